/*
 * Shows the outcome of one VIN lookup. SearchVin asks the remote VIN service and sorts the reply
 * with VinRules::Interpret. Depending on the result it shows an error message, the no-result page,
 * or a card for each possible car type read into kbmtblDataSel by datasel; the last two cases also
 * log the lookup through SaveVinLog. The selected card moves the table's current record, so
 * HasCurrent and CurrentValue give what the user picked. OK closes with ResultChosen only while
 * there is a current record; "取消" and "重新查询" close with ResultClosed, and "转为无车架号码查询" with
 * ResultManual.
 */
#include "TFrmVINSearchResult.h"

#include "TradingScreens.h"
#include "VinRules.h"

#include "core/TdmRemoteAccess.h"
#include "core/uConst.h"
#include "platform/memtable/MemTable.h"
#include "platform/ui/MessageBoxService.h"
#include "platform/ui/ProgressWindow.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Card rows: caption, field.
const QList<std::pair<QString, QString>> &CardRows()
{
    // Each card lists these captions with their values in this order. A field missing from the
    // table shows an empty value.
    static const QList<std::pair<QString, QString>> rows{
        {u"销售名称"_s, u"QVSelNam"_s},  {u"QV车型简称"_s, u"Name"_s},     {u"车型"_s, u"CarType"_s},
        {u"年款"_s, u"ModlYear"_s},      {u"发动机型号"_s, u"EnginTyp"_s}, {u"排量"_s, u"OutpVolu"_s},
        {u"变速箱种类"_s, u"GboxTyp"_s}, {u"生产年份"_s, u"ProdYear"_s},   {u"品牌（生产厂）"_s, u"BrandVed"_s},
        {u"车型颜色"_s, u"CarColor"_s}};
    return rows;
}

// The gateway's table read; a failure shows the query-error message.
bool readGateway(const QString &business, const QStringList &lines, RemoteValue &reply)
{
    if (!dmRemoteAccess) {
        TdmRemoteAccess::ShowQueryError();
        return false;
    }
    return dmRemoteAccess->ReadTable(business, lines, reply);
}

} // namespace

TFrmVINSearchResult::TFrmVINSearchResult(QWidget *parent)
    : TFrmBase(parent, Style::Dialog)
    , kbmtblDataSel(new MemTable(this))
{
    setObjectName(u"FrmVINSearchResult"_s);
    setWindowTitle(u"车架号码查询结果"_s);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(824, 528);

    pages = new QStackedWidget(this);
    pages->setObjectName(u"pgcResult"_s);

    tsMulti = new QWidget;
    tsMulti->setObjectName(u"tsMulti"_s);
    auto *multi = new QVBoxLayout(tsMulti);
    auto *heading = new QLabel(
        u"很抱歉，您输入的车架号码无法确定唯一的车型，系统为您找到了以下可能的车型，请从中选择一个："_s, tsMulti);
    heading->setWordWrap(true);
    heading->setStyleSheet(u"font-weight: bold; color: #2b579a;"_s);
    multi->addWidget(heading);
    auto *body = new QHBoxLayout;
    cardList = new QListWidget(tsMulti);
    cardList->setObjectName(u"cardList"_s);
    cardList->setStyleSheet(u"QListWidget::item { border: 1px solid #b8c8dc; border-radius: 4px; margin: 3px; "
                            "padding: 4px; } QListWidget::item:selected { background: #dbe8f8; color: black; "
                            "border: 1px solid #2b579a; }"_s);
    // List rows count from 0 and table records from 1, so row 2 selects record 3. The -1 sent
    // while the list is cleared is ignored.
    connect(cardList, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && row < kbmtblDataSel->recordCount())
            kbmtblDataSel->setRecNo(row + 1);
    });
    connect(cardList, &QListWidget::itemDoubleClicked, this, [this] { ShowDetails(); });
    lblNoCards = new QLabel(u"当前没有相关车型信息"_s, tsMulti);
    lblNoCards->setObjectName(u"lblNoCards"_s);
    lblNoCards->setAlignment(Qt::AlignCenter);
    lblNoCards->setStyleSheet(u"background: white; border: 1px solid #b8c8dc;"_s);
    cardList->hide(); // no cards until a search fills them
    auto *cards = new QVBoxLayout;
    cards->addWidget(cardList, 1);
    cards->addWidget(lblNoCards, 1);
    body->addLayout(cards, 3);
    auto *advice =
        new QLabel(u"双击显示车型详细信息\n\n选择车型建议：\n1、年款是代表这个车款年份，而不是生产年份，您需要留意。\n"
                   u"2、排量如有不同，您需要留意。\n3、变速箱种类如有不同，您需要留意。\n"
                   u"4、建议查看原厂资料后，根据实际情况做出选择。"_s,
                   tsMulti);
    advice->setWordWrap(true);
    advice->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    body->addWidget(advice, 2);
    multi->addLayout(body, 1);
    auto *multiButtons = new QHBoxLayout;
    multiButtons->addStretch(1);
    btnOk = new QPushButton(u"确定"_s, tsMulti);
    btnOk->setObjectName(u"btnOk"_s);
    // Enabled by datasel only once at least one type is read.
    btnOk->setEnabled(false);
    btnCancel = new QPushButton(u"取消"_s, tsMulti);
    btnCancel->setObjectName(u"btnCancel"_s);
    multiButtons->addWidget(btnOk);
    multiButtons->addWidget(btnCancel);
    multi->addLayout(multiButtons);
    connect(btnOk, &QPushButton::clicked, this, [this] {
        if (HasCurrent())
            done(ResultChosen);
    });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(ResultClosed); });

    tsNone = new QWidget;
    tsNone->setObjectName(u"tsNone"_s);
    auto *none = new QVBoxLayout(tsNone);
    none->addStretch(1);
    lblNoResult = new QLabel(QString::fromUtf16(VinRules::NoResultText), tsNone);
    lblNoResult->setObjectName(u"lblNoResult"_s);
    lblNoResult->setAlignment(Qt::AlignCenter);
    lblNoResult->setStyleSheet(u"font-size: 16pt; font-weight: bold; color: #c0392b;"_s);
    none->addWidget(lblNoResult);
    auto *promise = new QLabel(u"我们将会不断完善数据，以便为用户提供更好的服务。"_s, tsNone);
    promise->setAlignment(Qt::AlignCenter);
    none->addWidget(promise);
    none->addStretch(1);
    auto *noneButtons = new QHBoxLayout;
    noneButtons->addStretch(1);
    btnAgain = new QPushButton(u"重新查询"_s, tsNone);
    btnAgain->setObjectName(u"btnAgain"_s);
    btnManual = new QPushButton(u"转为无车架号码查询"_s, tsNone);
    btnManual->setObjectName(u"btnManual"_s);
    noneButtons->addWidget(btnAgain);
    noneButtons->addWidget(btnManual);
    noneButtons->addStretch(1);
    none->addLayout(noneButtons);
    connect(btnAgain, &QPushButton::clicked, this, [this] { done(ResultClosed); });
    connect(btnManual, &QPushButton::clicked, this, [this] { done(ResultManual); });

    pages->addWidget(tsMulti);
    pages->addWidget(tsNone);
    pages->setCurrentWidget(tsMulti);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pages);
    FormCreate();
}

void TFrmVINSearchResult::setManualOffered(bool offered)
{
    // The caller decides whether the no-result page offers the switch to a search without a VIN.
    btnManual->setVisible(offered);
}

void TFrmVINSearchResult::showEvent(QShowEvent *event)
{
    TFrmBase::showEvent(event);
    // The focus goes to the card list or to "重新查询", depending on which page is current when the
    // dialog appears.
    if (pages->currentWidget() == tsMulti)
        cardList->setFocus();
    else
        btnAgain->setFocus();
}

void TFrmVINSearchResult::ShowNoResult(const QString &text)
{
    lblNoResult->setText(text);
    pages->setCurrentWidget(tsNone);
}

void TFrmVINSearchResult::SearchVin(const QString &VIN, const QString &OldVIN)
{
    RemoteValue reply;
    // Without the remote module the reply stays as constructed and goes to Interpret unchanged.
    if (dmRemoteAccess)
        dmRemoteAccess->VINSearch(VIN, reply);
    // The VIN and LiYangID are reset before the reply is read, so an earlier lookup's ids cannot
    // reach the log or the details screen.
    FNowVIN = VIN;
    LiYangID.clear();
    // The progress window is optional; when present it moves to 50 and processEvents lets it
    // repaint before the slower steps.
    if (m_progress)
        m_progress->setPosition(50);
    QApplication::processEvents();

    const VinRules::Decoded decoded = VinRules::Interpret(reply);
    switch (decoded.kind) {
    case VinRules::Decoded::Kind::NoReply:
        // Nothing came back: the call failed, and a lookup that never happened is not logged.
        TdmRemoteAccess::ShowQueryError();
        return;
    // An error message ends the lookup without logging it and without changing the page.
    case VinRules::Decoded::Kind::ErrorText:
        MessageBoxes::showMessage(decoded.message);
        return;
    case VinRules::Decoded::Kind::NoResult:
        FLiYangResult = decoded.liYangResult;
        // The page is set before logging, because SaveVinLog writes the shown text only while the
        // no-result page is current.
        ShowNoResult(decoded.message);
        SaveVinLog(OldVIN, VIN);
        return;
    case VinRules::Decoded::Kind::Identifiers:
        FLiYangResult = decoded.liYangResult;
        LiYangID = decoded.liYangID;
        // datasel can still end on the no-result page with the catalogue message, and the log that
        // follows records that text.
        datasel();
        SaveVinLog(OldVIN, VIN);
        return;
    }
}

void TFrmVINSearchResult::datasel()
{
    RemoteValue reply;
    // A failed read leaves the table, the cards and OK as they were.
    if (!readGateway(u"GetCarType"_s, VinRules::TypesLines(LiYangID), reply))
        return;
    const RemoteDataSet rows = replyTable(reply, u"Dataset0");
    // The DocEntry field is needed because the chosen type is identified by it, both for the
    // caller and for ShowDetails.
    if (rows.rowCount() > 0 && rows.fieldIndex(u"DocEntry") >= 0) {
        kbmtblDataSel->copyFromDataSet(rows);
        // FillCards then selects card 0, which through currentRowChanged sets record 1 again.
        kbmtblDataSel->first();
        FillCards();
        btnOk->setEnabled(true);
        pages->setCurrentWidget(tsMulti);
    } else {
        // The table is emptied only if it is active; FillCards then shows the empty-list text.
        if (kbmtblDataSel->isActive())
            kbmtblDataSel->empty();
        FillCards();
        ShowNoResult(QString::fromUtf16(VinRules::NoCatalogueType));
        btnOk->setEnabled(false);
    }
}

void TFrmVINSearchResult::SaveVinLog(const QString &OldVIN, const QString &VIN)
{
    // The message is logged only when the no-result page is shown; otherwise an empty text is
    // sent.
    const QString shown = pages->currentWidget() == tsNone ? lblNoResult->text() : QString();
    RemoteValue reply;
    // The reply is not read; a failed log write does not affect the dialog.
    readGateway(u"GetCarOwner"_s, VinRules::LogLines(OldVIN, VIN, FLiYangResult, shown, LiYangID), reply);
}

bool TFrmVINSearchResult::SingleType() const
{
    return kbmtblDataSel->isActive() && kbmtblDataSel->recordCount() == 1;
}

bool TFrmVINSearchResult::HasCurrent() const
{
    // All three checks are needed: an inactive or empty table, or no positioned record, has no
    // current row to read.
    return kbmtblDataSel->isActive() && kbmtblDataSel->recordCount() > 0 && kbmtblDataSel->recNo() > 0;
}

QString TFrmVINSearchResult::CurrentValue(QStringView field) const
{
    // An unknown field gives an empty text instead of a failed read.
    if (!HasCurrent() || kbmtblDataSel->findField(field) < 0)
        return {};
    return kbmtblDataSel->asString(field).trimmed();
}

void TFrmVINSearchResult::FillCards()
{
    cardList->clear();
    // The list's empty text stands in its place while there are no cards.
    const auto showEmptyText = qScopeGuard([this] {
        const bool any = cardList->count() > 0;
        cardList->setVisible(any);
        lblNoCards->setVisible(!any);
    });
    if (!kbmtblDataSel->isActive())
        return;
    for (int i = 0; i < kbmtblDataSel->recordCount(); ++i) {
        const MemRow row = kbmtblDataSel->row(i);
        QStringList text;
        for (const auto &[caption, field] : CardRows()) {
            const QString value = kbmtblDataSel->findField(field) >= 0 ? row.asString(field).trimmed() : QString();
            text << (caption + u"："_s + value);
        }
        cardList->addItem(text.join(u'\n'));
    }
    // Selecting the first card also sets the table's current record, through the currentRowChanged
    // connection.
    if (cardList->count() > 0)
        cardList->setCurrentRow(0);
}

void TFrmVINSearchResult::ShowDetails()
{
    if (!HasCurrent())
        return;
    // The card list is disabled while the details screen runs, so the selection and the record it
    // shows stay fixed.
    cardList->setEnabled(false);
    TradingScreens::showCarTypeDetails(this, {CurrentValue(u"DocEntry"), 0, FNowVIN});
    cardList->setEnabled(true);
}
