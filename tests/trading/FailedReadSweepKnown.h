#pragma once
// The failed-read sweep's cases that fail and are listed on purpose: kept so by a screen's own
// steps, mended on another branch, or found and left to a screen's owner. A listed case that holds
// is reported by the sweep, so that its line can go. Also the tables of a read that a screen does
// not use, which the sweep skips.

#include <QList>
#include <QString>

#include <utility>

namespace FailedReadSweepKnown {

using namespace Qt::StringLiterals;

// Cases the sweep would fail that are kept on purpose, each with its reason; the table prints them.
// A listed case that passes is reported, not failed, so that its line can go.
struct KnownFailure
{
    QString screen;
    QString read;    // "business/action", or a prefix of it ("business/")
    QString variant; // a prefix of the variant's description; empty: every variant
    QString why;
};
inline const QList<KnownFailure> &KnownFailures()
{
    static const QList<KnownFailure> known{
        // The vehicle-type details are a read-only dialog whose own steps open it empty and silent
        // when its read fails (nothing can be saved from it): kept so, and listed so the table says why.
        {u"TFrmEnquirySolution"_s,
         u"GetCarType/"_s,
         {},
         u"left as its steps say: the read-only vehicle-type details open empty, with no message"_s},
        {u"TFrmEnquiryDistribution"_s,
         u"GetCarType/"_s,
         {},
         u"left as its steps say: the read-only vehicle-type details open empty, with no message"_s},
        // The configuration confirmation's steps give their own words for a tick that cannot be read:
        // "错误代码004 请联系IT部" from the design state, "错误代码003 请联系IT部" from the configuration.
        {u"TFrmOfferPrice"_s, u"GetDesginInfo/18"_s, u"Dataset0.CfgCnfrm as the text x"_s,
         u"left as its steps say: a design state whose tick is no tick is told \"错误代码004 请联系IT部\""_s},
        {u"TFrmOfferPrice"_s, u"GetCofirmPartConfig/7"_s, u"Dataset0.sfqr as the text x"_s,
         u"left as its steps say: a configuration whose tick is no tick is told \"错误代码003 请联系IT部\""_s},
        // A department's empty parent key is a valid answer: a top-level department has none. Read
        // empty, the department is shown as top-level (the detail shows the parent its own record holds)
        // and what the user then does with it differs from the whole reply's:
        {u"TFrmCompanyDepartDetail"_s, u"GetCompanyDepartMent/2"_s, u"Dataset0.ParentID empty"_s,
         u"kept: a record read without a parent is a top-level department, shown so; the parent chosen then "
         u"is written"_s},
        {u"TFrmCompanyDepartDetail"_s, u"GetCompanyDepartMent/4"_s, u"Dataset0.ParentID empty"_s,
         u"kept: the parent picker's rows without parent keys are top-level departments, shown flat; the row "
         u"chosen is another department"_s},
        {u"TFrmCompanyDepartment"_s, u"GetCompanyDepartMent/3"_s, u"Dataset0.ParentID empty"_s,
         u"kept: list rows without parent keys are top-level departments, shown flat; the first row edited is "
         u"another department, and its picker left makes it a top-level one"_s},
        // An empty list is a valid answer, and what follows from it differs from the whole reply's:
        // an enquiry read with no lines (设为可分配 takes the lock for the lines shown, none, then
        // refuses), no recipients read (the first line ticked is another user than the good run's).
        // A parent picker's list read and shown empty, confirmed by the user, clears the parent.
        {u"TFrmCompanyDepartDetail"_s, u"GetCompanyDepartMent/4"_s, u"Dataset0 empty"_s,
         u"kept: the parent picker's list read empty and confirmed leaves the department without a parent"_s},
        {u"TFrmEnquirySolution"_s, u"GetEnquirySolutionSP/2"_s, u"Dataset1 empty"_s,
         u"kept: an enquiry with no lines is a valid answer; 设为可分配 locks the lines shown, none"_s},
        {u"TFrmSetHintUser"_s, u"GetHintUserForSP/1"_s, u"Dataset1 empty"_s,
         u"kept: no recipients is a valid answer; the line ticked then adds another user"_s},
    };
    return known;
}

// Tables of a command's read that the command does not use ("read/table"), with why: a reply
// without one is another reply, not a failed one.
//
// The picture manager of vehicle and part pictures shows one page: the links' second table is the
// second page of a purchase part's pictures.
inline QList<std::pair<QString, QString>> PictureSpareTables()
{
    return {{u"GetImageListSP/1/Dataset1"_s, u"only a purchase part's pictures have a second page"_s}};
}

// The new-assignment poll counts "newnum" of its second table; its first is not the poll's. The
// configuration confirmation is built from the first and fifth tables of its read.
inline QList<std::pair<QString, QString>> WorkbenchSpareTables()
{
    QList<std::pair<QString, QString>> spare{
        {u"GetEnquiryInputPriceSP/9/Dataset0"_s, u"the poll reads its count from Dataset1 alone"_s}};
    for (const QString &table : {u"Dataset1"_s, u"Dataset2"_s, u"Dataset3"_s})
        spare.append({u"GetCofirmPartConfig/7/"_s + table, u"the confirmation shows Dataset0 and Dataset4"_s});
    return spare + PictureSpareTables();
}

inline const KnownFailure *knownFailure(const QString &screen, const QString &read, const QString &variant)
{
    for (const KnownFailure &k : KnownFailures())
        if (k.screen == screen && read.startsWith(k.read) && variant.startsWith(k.variant))
            return &k;
    return nullptr;
}

} // namespace FailedReadSweepKnown
