#pragma once
// The failed-read sweep's cases that fail and are listed on purpose: kept so by a screen's own
// steps, mended on another branch, or found and left to a screen's owner. A listed case that holds
// is reported by the sweep, so that its line can go.

#include <QList>
#include <QString>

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
        // Found by the widened sweep and left for the screens' owners: a dialog's own read whose
        // table is missing opens it empty and silent (no write follows in the sweep).
        {u"TFrmCompanyDepartment"_s, u"GetCompanyDepartMent/1"_s, u"Dataset0 missing"_s,
         u"open: a new department's detail opens without its table, silent"_s},
        {u"TFrmCompanyDepartment"_s, u"GetCompanyStaffKH/"_s, u"Dataset"_s,
         u"open: the staff detail opens without its table, silent"_s},
        {u"TFrmCompanyBankManage"_s, u"GetCompanyBank/1"_s, u"Dataset0 missing"_s,
         u"open: a new bank account's detail opens without its table, silent"_s},
        {u"TFrmCompanyBusiness"_s, u"GetSupplierManageSP/"_s, u"Dataset0 missing"_s,
         u"open: the vehicle-type picker of the business scope opens without its table, silent"_s},
        {u"TFrmCompanyDlvAdressManage"_s, u"GetCompanyDlvAddress/1"_s, u"Dataset"_s,
         u"open: a new address's detail opens without its tables, silent"_s},
        {u"TFrmCompanyDlvAdressManage"_s, u"GetCompanyStaffKH/4"_s, u"Dataset0 missing"_s,
         u"open: the staff picker opens without its table, silent"_s},
        {u"TFrmUserInfoManage"_s, u"GetCompanyStaffKH/4"_s, u"Dataset0 missing"_s,
         u"open: the staff picker opens without its table, silent"_s},
        {u"TFrmOfferPrice"_s, u"GetImageListSP/1"_s, u"Dataset1 missing"_s,
         u"open: the picture manager shows no pictures without its table, silent"_s},
        {u"TFrmEnquiryDistribution"_s, u"GetImageListSP/1"_s, u"Dataset1 missing"_s,
         u"open: the picture manager shows no pictures without its table, silent"_s},
        {u"TFrmEnquirySolution"_s, u"GetImageListSP/1"_s, u"Dataset1 missing"_s,
         u"open: the picture manager shows no pictures without its table, silent"_s},
        {u"TFrmOfferPrice"_s, u"GetCofirmPartConfig/7"_s, u"Dataset"_s,
         u"open: the configuration confirmation opens without its tables, silent"_s},
        {u"TFrmOfferPrice"_s, u"GetDesginInfo/18"_s, u"Dataset0 missing"_s,
         u"open: the configuration confirmation's layout read without its table, silent"_s},
    };
    return known;
}

inline const KnownFailure *knownFailure(const QString &screen, const QString &read, const QString &variant)
{
    for (const KnownFailure &k : KnownFailures())
        if (k.screen == screen && read.startsWith(k.read) && variant.startsWith(k.variant))
            return &k;
    return nullptr;
}

} // namespace FailedReadSweepKnown
