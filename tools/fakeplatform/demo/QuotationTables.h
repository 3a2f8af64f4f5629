#pragma once
// The layouts of the quotation workbench's reply tables ("GetEnquiryInputPriceSP"), shared by the demo
// and by the tests that script the same replies.

#include "platform/remote/RemoteValue.h"

namespace QuotationTables {

// The pending part lines ("Dataset0" of "DataAction=2").
QList<RemoteField> lineFields();
// The prices of one line ("DataAction=6").
QList<RemoteField> priceFields();
// The quoted history ("Dataset0" of "DataAction=5"), with the buyer's company in "CorpID".
QList<RemoteField> historyFields();
// The prices of a quoted line ("Dataset0" of "DataAction=8") and its late-entry prices ("Dataset1").
QList<RemoteField> historyPriceFields();
QList<RemoteField> latePriceFields();

} // namespace QuotationTables
