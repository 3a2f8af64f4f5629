#pragma once
// The stable keys the demo gives its records: the same name always gives the same key, so that
// areas that speak of one record (a part, its configuration items) agree without sharing state.

#include <QDate>
#include <QString>

namespace DemoKeys {

// The key of whatever `name` stands for ("qvpart/…", "cfgitem/…"), upper case without braces.
QString stable(const QString &name);
// The key of the catalogue part with this platform number.
QString part(const QString &platformNo);

// An enquiry's number as every area shows it: "XJ", the day it was issued ("yyyyMMdd", daysAgo
// before the day the demo started) and its place among that day's enquiries on the platform.
QString enquiryNumber(int daysAgo, int sequence);
// The numbers of the areas' own enquiries, all handed out here so that none is given twice and
// each dates its enquiry as the lists do: the distribution's 40 (index 0 to 39, issued daysAgo),
// the quotation workbench's three waiting and three quoted earlier (0 to 5), the solutions' three
// (0 to 2).
QString distributionEnquiryNumber(int index, int daysAgo);
QString quotationEnquiryNumber(int index);
QString solutionEnquiryNumber(int index);
// A purchase order's number: "CG", the day it was sent ("yyyyMMdd") and its place among that
// day's purchase orders.
QString purchaseNumber(const QDate &sent, int sequence);

} // namespace DemoKeys
