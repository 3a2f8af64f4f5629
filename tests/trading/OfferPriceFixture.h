#pragma once
// The quotation workbench against the fake platform server through the real gateway, logged in,
// with message boxes, modal forms, progress windows and the messaging facade captured.
//
// The served data (pending lines, configuration, pictures, prices per assignment) lives in
// `served`; the handlers read it under a lock, and tests change it between calls.

#include "SupplierLoginFixture.h"
#include "core/MessagingFacade.h"
#include "platform/ui/ProgressWindow.h"
#include "trading/OfferPriceExport.h"
#include "trading/TFrmOfferPrice.h"
#include "trading/TradingScreens.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QMutex>
#include <QPointer>

#include <memory>

namespace OfferPriceData {

using namespace Qt::StringLiterals;

inline const QString Assigned = u"69CCD9AE-0AD5-484B-A3A5-D203162EB9D6"_s;
inline const QString Quoted = u"0D2F7A51-3C84-4E1B-9A60-5B7E2C9D8F14"_s; // any other line state
inline const QString VoidPrice = u"63A1E583-7503-4465-947F-1592AA1FA87D"_s;
inline const QString LivePrice = u"1C6B0E59-8F3A-4D27-9B45-6E2D8A7C0F13"_s;
inline const QString Original = u"AF7BF6D2-30C8-49B6-B6C6-7D71FAAD9D05"_s;
inline const QString Oem = u"F4756355-B17D-4F08-8B0C-73D72FC07614"_s;
inline const QString OrdinaryInvoice = u"692AA887-893F-4F11-9EEF-F43E3C78473F"_s;
inline const QString VatInvoice = u"BF90CC6F-1D4D-4713-9442-F41A065B8918"_s;
inline const QString NoInvoice = u"B71D9B92-7677-48FA-8FED-0FFEEC363E6C"_s;
// Quoted lines and late-entry prices.
inline const QString QuotedLine = u"3A7C9E12-5B4D-4F60-8E21-9D0C6B5A4F37"_s; // takes late entry
inline const QString ClosedLine = u"DF0D4366-84A3-46E3-9FF2-0AD91A957357"_s; // takes none
inline const QString OpenLate = u"42AC2BA1-E924-4DB5-8BBD-84CD9EA64A08"_s;
inline const QString FinishedLate = u"6D2E8F41-0A9B-4C73-B5E6-1F8D7C2A9E05"_s;

struct Line
{
    QString dstr;    // "DatarowID"
    QString part;    // "DocEntry"
    QString inquiry; // "InquiryID"
    QString carName;
    QString vin;
    QString name; // "QVPartName"
    QString partNo;
    QString customerNo;
    QString description;
    int num = 1;
    QString wish = Original;
    QString status = Assigned;
    QString remark;
    QString billType; // "BillType": none unless a test sets one
};

struct Price
{
    QString id;
    QString partNo;
    QString inPrice;
    QString status = LivePrice;
    int ordered = 0;
    QString quality = Original;
};

// A line of the quoted history.
struct HistoryLine
{
    QString dstr;
    QString part;
    QString inquiry;
    QString name;
    QString vin;
    QString carName;
    QString status = QuotedLine;
    int prcNum = 1;
    QString corp; // "CorpID"
};

// Everything the fake server answers for "GetEnquiryInputPriceSP".
struct Served
{
    QList<Line> lines;
    QList<std::pair<QString, std::pair<QString, QString>>> config; // part line -> (name, value)
    QStringList vehiclePictures;                                   // enquiry keys
    QStringList partPictures;                                      // part line keys
    QList<std::pair<QString, int>> priceCounts;                    // assignment -> count
    QHash<QString, QList<Price>> prices;                           // assignment -> prices
    QVariant maxCredate = u"2024-06-15 10:31:07.347"_s;            // as the server writes it
    QList<RemoteField> maxCredateField = {{u"MaxCredate"_s, FieldType::Text, 30}};
    QString supplierId = u"8E3D21C4-5A6B-4F70-9C12-3B4D5E6F7A80"_s;
    int newnum = 0;
    QStringList stillAssigned; // assignments "DataAction=14" still returns
    // Price writes ("DataAction=4") succeed and change `prices` as the server would.
    bool acceptPriceWrites = true;
    // The quoted history ("DataAction=5"), each line's prices and late-entry prices ("DataAction=8").
    QList<HistoryLine> history;
    QHash<QString, QList<Price>> historyPrices;
    QHash<QString, QList<Price>> latePrices;
    // "DataAction=1" ends a line's open late-entry prices.
    bool acceptFinish = true;
};

// Three lines over two enquiries: an ordinary invoice, none, a VAT invoice.
inline Served threeLines()
{
    Served s;
    s.lines = {
        {u"DSTR-1"_s, u"PART-1"_s, u"INQ-1"_s, u"大众朗逸 2019款 1.5L"_s, u"LSVNV2182K2123456"_s, u"前保险杠皮"_s,
         u"18G807217GRU"_s, u"QBXG-01"_s, u"原车喷漆件"_s, 1, Original, Assigned, QString(), OrdinaryInvoice},
        {u"DSTR-2"_s, u"PART-2"_s, u"INQ-1"_s, u"大众朗逸 2019款 1.5L"_s, u"LSVNV2182K2123456"_s, u"左前大灯总成"_s,
         u"18G941005B"_s, QString(), u"卤素大灯"_s, 2, Oem, Assigned, u"客户急用"_s, NoInvoice},
        {u"DSTR-3"_s, u"PART-3"_s, u"INQ-2"_s, u"丰田凯美瑞 2018款 2.5G"_s, u"LVGBV51E6JG012345"_s, u"机油滤清器"_s,
         u"90915-YZZE1"_s, u"JL-07"_s, QString(), 4, Original, Assigned, QString(), VatInvoice},
    };
    s.config = {{u"PART-2"_s, {u"灯光类型"_s, u"卤素"_s}}, {u"PART-2"_s, {u"随动转向"_s, u"  "_s}}};
    s.vehiclePictures = {u"INQ-2"_s};
    s.partPictures = {u"PART-1"_s};
    s.priceCounts = {{u"DSTR-2"_s, 2}, {u"DSTR-3"_s, 1}};
    s.prices[u"DSTR-2"_s] = {{u"P-21"_s, u"18G941005B"_s, u"680"_s}, {u"P-22"_s, u"TYC-20"_s, u"320.5"_s}};
    s.prices[u"DSTR-3"_s] = {{u"P-31"_s, u"90915-YZZE1"_s, u"38.5"_s, LivePrice, 1}};
    s.stillAssigned = {u"DSTR-1"_s, u"DSTR-2"_s, u"DSTR-3"_s};
    // Two quoted lines: one with late-entry prices in several states, one that takes no late entry.
    s.history = {
        {u"DSTR-H1"_s, u"PART-H1"_s, u"INQ-H1"_s, u"右后视镜片"_s, u"LFV2A21K5G3045678"_s, u"大众速腾 2016款 1.6L"_s,
         QuotedLine, 1, u"CORP-H1"_s},
        {u"DSTR-H2"_s, u"PART-H2"_s, u"INQ-H2"_s, u"雾灯总成"_s, u"LGBH52E03HY012345"_s, u"日产轩逸 2017款 1.6XL"_s,
         ClosedLine, 0, u"CORP-H2"_s},
    };
    s.historyPrices[u"DSTR-H1"_s] = {{u"P-H1"_s, u"5G0857521"_s, u"120"_s}};
    s.latePrices[u"DSTR-H1"_s] = {{u"BL-1"_s, u"BL-A"_s, u"99"_s, OpenLate},
                                  {u"BL-2"_s, u"BL-B"_s, u"88"_s, FinishedLate},
                                  {u"BL-3"_s, u"BL-C"_s, u"1234.5"_s, OpenLate}};
    s.latePrices[u"DSTR-H2"_s] = {{u"BL-4"_s, u"BL-D"_s, u"66"_s, OpenLate}};
    return s;
}

RemoteDataSet linesTable(const QList<Line> &lines);
RemoteValue pendingReply(const Served &served);
RemoteValue pricesReply(const QList<Price> &prices);
RemoteDataSet historyTable(const QList<HistoryLine> &lines);
RemoteValue historyPricesReply(const QList<Price> &prices, const QList<Price> &late);

} // namespace OfferPriceData

class OfferPriceTest : public SupplierLoginTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A new workbench (logged in, requests cleared after its opening read).
    TFrmOfferPrice &open();
    // Opens it and runs "待报价配件" like the main window does.
    TFrmOfferPrice &openAndLoad();

    void serve(const OfferPriceData::Served &data);
    // Parameter lines of the recorded "GetEnquiryInputPriceSP" reads, in order; with an action,
    // only those of that "DataAction".
    QList<QStringList> sent(const QString &action = QString()) const;
    // The "DstrID" of every price read, in order.
    QStringList priceReads() const;
    // Parameter lines of the recorded "GetEndEnquiryPriceSP" calls, in order.
    QList<QStringList> sentEnding() const;

    ProgressWindowRecorder progress;
    RecordingMessagingFacade messaging;
    QPointer<TFrmOfferPrice> form;

    mutable QMutex lock;
    OfferPriceData::Served served;
};
