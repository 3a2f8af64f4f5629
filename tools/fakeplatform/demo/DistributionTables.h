#pragma once
// The layouts of the distribution workbench's reply tables ("GetEnquiryDistributionSP"), shared by
// the demo and by the tests that script the same replies.

#include "platform/remote/RemoteValue.h"

namespace DistributionTables {

// The enquiry list ("Dataset0" of "DataAction=1").
QList<RemoteField> orderFields();
// The part lines ("Dataset0" of "DataAction=2").
QList<RemoteField> lineFields();
// Their configuration rows ("Dataset1") and assignments ("Dataset2").
QList<RemoteField> configFields();
QList<RemoteField> enqManFields();
// The prices of a line ("DataAction=7").
QList<RemoteField> priceFields();
// The refused lines of a distribution ("DataAction=4").
QList<RemoteField> refusalFields();

} // namespace DistributionTables
