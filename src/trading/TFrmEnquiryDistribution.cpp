/*
 * MDI screen that hands enquiry lines out to quoting staff. Ribbon commands set a list mode and
 * read the enquiry list. Focusing a card reads its lines, configuration, staff and car data;
 * focusing a line reads its purchase prices or shows why it cannot be quoted. Each read remembers
 * the key it asked for and drops its reply if the focus moved while it waited. m_partsOrderID
 * marks which enquiry the shown lines belong to, so Distribute sends only the focused card's
 * lines. The m_loadingOrders and m_loadingParts flags mute the focus handlers while tables are
 * refilled.
 */
#include "TFrmEnquiryDistribution.h"

#include "TFrmAccessoriesEnquiryAdvancedQuery.h"
#include "TFrmCarModelSelection.h"
#include "TFrmEditPartName.h"
#include "TFrmEditPartNo.h"
#include "TFrmEnqManSel.h"
#include "TFrmEnquirySLShow.h"
#include "TradingScreens.h"

#include "core/MessagingFacade.h"
#include "core/TFrmInformation.h"
#include "core/TdmRemoteAccess.h"
#include "core/uTools.h"
#include "platform/memtable/MemTable.h"
#include "platform/remote/RemoteValue.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/MessageBoxService.h"
#include "platform/ui/ModalDialogs.h"
#include "platform/ui/ProgressWindow.h"
#include "platform/ui/ServerText.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace DistributionRules;

namespace {

// Freezes the drawing of the screen for as long as it lives, released on every way out.
class DrawingFrozen
{
public:
    // The previous updates state is kept so nested freezes restore correctly: an inner freeze sees
    // false and leaves drawing off for the outer one.
    explicit DrawingFrozen(QWidget *window)
        : m_window(window)
        , m_was(window->updatesEnabled())
    {
        m_window->setUpdatesEnabled(false);
    }
    ~DrawingFrozen()
    {
        m_window->setUpdatesEnabled(m_was);
        // Everything that changed while frozen is drawn once now.
        if (m_was)
            m_window->update();
    }
    DrawingFrozen(const DrawingFrozen &) = delete;
    DrawingFrozen &operator=(const DrawingFrozen &) = delete;

private:
    QWidget *m_window;
    bool m_was;
};

// Turns the rule constants, held as UTF-16 literals, into QStrings for comparisons and calls.
QString G(const char16_t *guid)
{
    return QString::fromUtf16(guid);
}

} // namespace

TFrmEnquiryDistribution::TFrmEnquiryDistribution(QWidget *parent)
    : TFrmBase(parent, Style::MdiChild)
{
    setObjectName(u"FrmEnquiryDistribution"_s);
    setWindowTitle(u"报价分配"_s);
    kbmtblOrderList = new MemTable(this);
    kbmtblPart = new MemTable(this);
    kbmtblConfig = new MemTable(this);
    kbmtblEnqMan = new MemTable(this);
    kbmtblChkCarType = new MemTable(this);
    kbmtblBuyPrice = new MemTable(this);
    kbmtblCust = new MemTable(this);
    kbmtblTemp = new MemTable(this);
    kbmtblResult = new MemTable(this);
    // The screen starts in the undistributed mode until a ribbon command sets another.
    DisStatus = G(Undistributed);
    BuildLayout();
    grdOrder->setTable(kbmtblOrderList);
    grdPart->setTable(kbmtblPart);
    grdPrice->setTable(kbmtblBuyPrice);
    // The right panel stays hidden until a read returns at least one enquiry.
    pnlRight->hide();
    pnlNoEnquiry->show();
    Wire();
    resize(1280, 760);
    FormCreate();
}

TFrmEnquiryDistribution::~TFrmEnquiryDistribution() = default;

void TFrmEnquiryDistribution::Wire()
{
    connect(edtSearch, &QLineEdit::returnPressed, this, &TFrmEnquiryDistribution::RefreshList);
    connect(btnRefreshOrder, &QPushButton::clicked, this, &TFrmEnquiryDistribution::RefreshList);
    connect(btnRefreshHistory, &QPushButton::clicked, this, &TFrmEnquiryDistribution::RefreshList);
    // Focus changes caused by refilling the table are ignored; the loader calls OrderFocused once
    // itself afterwards.
    connect(grdOrder, &DataGrid::focusedRowChanged, this, [this] {
        if (!m_loadingOrders)
            OrderFocused();
    });
    // A right-click first makes the card under the pointer current, which loads its lines. The
    // menu pops up only if there are enquiries.
    connect(grdOrder->view(), &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        const int row = grdOrder->view()->indexAt(pos).row();
        CardMenuRequested(row);
        if (HasOrder())
            pmOrder->popup(grdOrder->view()->viewport()->mapToGlobal(pos));
    });
    connect(grdPart, &DataGrid::focusedRowChanged, this, [this] {
        if (!m_loadingParts)
            PartFocused();
    });
    connect(grdPart, &DataGrid::cellDoubleClicked, this, &TFrmEnquiryDistribution::PartDoubleClicked);
    // The handler receives the row of the clicked button's cell, which need not be the current
    // record.
    connect(grdPart, &DataGrid::buttonClicked, this, [this](int row, const QString &) { LineChatClicked(row); });
    connect(grdPart->view(), &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        if (HasParts())
            pmPart->popup(grdPart->view()->viewport()->mapToGlobal(pos));
    });
    connect(btnRefreshPart, &QPushButton::clicked, this, &TFrmEnquiryDistribution::RefreshParts);
    // Toggling show-quoted rereads the detail, and the reread applies the quoted filter again.
    connect(chkShowQuoted, &QCheckBox::clicked, this, [this] { LoadOrderDetail(); });
    connect(chkAll, &QCheckBox::clicked, this, &TFrmEnquiryDistribution::SelectAll);
    connect(btnDistribute, &QPushButton::clicked, this, &TFrmEnquiryDistribution::Distribute);
    connect(btnSolution, &QPushButton::clicked, this, &TFrmEnquiryDistribution::RequestSolution);
    connect(btnCorrect, &QPushButton::clicked, this, &TFrmEnquiryDistribution::CorrectModel);
    connect(btnCarImage, &QPushButton::clicked, this, [this] { OpenCarPictures(btnCarImage); });
    connect(imgCarPicture, &QToolButton::clicked, this, [this] { OpenCarPictures(imgCarPicture); });
    connect(btnCarInfo, &QPushButton::clicked, this, &TFrmEnquiryDistribution::OpenCarInfo);
    connect(btnContact, &QToolButton::clicked, this, &TFrmEnquiryDistribution::OpenContact);
    connect(imgOrigin, &QToolButton::clicked, this, &TFrmEnquiryDistribution::OpenSolutionHistory);
    connect(tmrRfrPart, &QTimer::timeout, this, &TFrmEnquiryDistribution::RefreshTimerTick);
}

QStringList TFrmEnquiryDistribution::PendingCommands()
{
    return {G(PendingCommand), G(DistributedCommand)};
}

QStringList TFrmEnquiryDistribution::HistoryCommands()
{
    return {G(FinishedCommand)};
}

// Returns false for captions this screen does not handle, so the caller can route them elsewhere.
bool TFrmEnquiryDistribution::RunRibbonCommand(const QString &caption)
{
    if (caption == QStringView(PendingCommand))
        ShowPending();
    else if (caption == QStringView(DistributedCommand))
        ShowDistributed();
    else if (caption == QStringView(FinishedCommand))
        ShowFinished();
    else
        return false;
    return true;
}

// --- List commands --------------------------------------------------------------------------

void TFrmEnquiryDistribution::SetListMode(const QString &docKind, const QString &disStatus, bool finished)
{
    DocKind = docKind;
    DisStatus = disStatus;
    edtSearch->clear();
    pgcSearch->setCurrentIndex(finished ? 1 : 0);
    // The distribute and solution buttons appear only in the pending undistributed mode. The
    // Operate column is shown only in the finished list.
    const bool pending = !finished && disStatus == QStringView(Undistributed);
    chkShowQuoted->setVisible(!finished);
    btnDistribute->setVisible(pending);
    btnSolution->setVisible(pending);
    lblContact->setVisible(!finished);
    btnContact->setVisible(!finished);
    const int operate = grdPart->columnOf(u"Operate");
    if (operate >= 0)
        grdPart->view()->setColumnHidden(operate, !finished);
}

void TFrmEnquiryDistribution::ShowPending()
{
    // Doc kind "1" is the finished list, and it is the only mode that sends the advanced search
    // parameters.
    SetListMode(u"0"_s, G(Undistributed), false);
    RefreshList();
}

void TFrmEnquiryDistribution::ShowDistributed()
{
    SetListMode(u"0"_s, G(Distributed), false);
    RefreshList();
}

void TFrmEnquiryDistribution::ShowFinished()
{
    // Cancelling the advanced query leaves the current mode and list untouched.
    TFrmAccessoriesEnquiryAdvancedQuery query(this);
    if (ModalDialogs::exec(query) != 1)
        return;
    SearchPaxParem = query.spaxparem;
    SearchPPCount = int(SearchPaxParem.size());
    // The distribution status stays as it was; only the doc kind and the search parameters change.
    SetListMode(u"1"_s, DisStatus, true);
    RefreshList();
}

void TFrmEnquiryDistribution::RefreshList()
{
    // The progress window is a local object, so it stays up until the read returns.
    ProgressWindow progress(u"读取单据列表信息："_s, 100, this);
    RefreshOrderList();
}

void TFrmEnquiryDistribution::RefreshOrderList()
{
    // The two panels swap depending on whether an enquiry is now present. If the read failed, this
    // reflects the rows still shown.
    LoadOrderList();
    pnlRight->setVisible(HasOrder());
    pnlNoEnquiry->setVisible(!HasOrder());
}

bool TFrmEnquiryDistribution::Read(const QStringList &lines, RemoteValue &reply, const QString &business)
{
    // The screen's own business name is used when none is given, and the parameter lines are
    // joined into one string. Any failure shows a message, with the server's error text when the
    // reply carries one.
    if (dmRemoteAccess
        && dmRemoteAccess->GetData(u"BusinessName;Params"_s,
                                   {RemoteValue(business.isEmpty() ? G(Business) : business),
                                    RemoteValue(TdmRemoteAccess::JoinParamLines(lines))},
                                   reply))
        return true;
    MessageBoxes::showCallFailure(reply.isError() ? ServerText::readable(reply.errorText(), ServerText::MessageChars)
                                                  : G(ReadFailure));
    return false;
}

bool TFrmEnquiryDistribution::HasOrder() const
{
    return kbmtblOrderList->isActive() && kbmtblOrderList->recordCount() > 0;
}

bool TFrmEnquiryDistribution::HasParts() const
{
    return kbmtblPart->isActive() && kbmtblPart->recordCount() > 0;
}

QString TFrmEnquiryDistribution::Order(QStringView field) const
{
    // Returns empty when there is no enquiry or no such field, so callers can compare against
    // literals without checking first.
    return HasOrder() && kbmtblOrderList->findField(field) >= 0 ? kbmtblOrderList->asString(field) : QString();
}

QString TFrmEnquiryDistribution::Part(QStringView field) const
{
    return HasParts() && kbmtblPart->findField(field) >= 0 ? kbmtblPart->asString(field) : QString();
}

bool TFrmEnquiryDistribution::LoadOrderList()
{
    // Each call takes a number, and its reply is used only if no later list request started during
    // the wait. For example, request 3 returning after request 4 began is dropped.
    const quint64 request = ++m_listRequest;
    RemoteValue reply;
    const bool read = Read(
        ListLines(DocKind, DisStatus, edtSearch->text(), DocKind == u"0"_s ? QStringList() : SearchPaxParem), reply);
    // Another list (a mode, a search, a refresh) was asked for while this one waited: that one is shown.
    if (request != m_listRequest || !read)
        return false;
    const RemoteDataSet list = replyTable(reply, u"Dataset0"_s);
    if (!replyHas(reply, ListNeeds())) {
        // A reply without the list's key cannot be shown; what is shown stays.
        MessageBoxes::showMessage(G(ReadFailure));
        return false;
    }
    {
        QScopedValueRollback hold(m_loadingOrders, true);
        if (list.rowCount() > 0) {
            kbmtblOrderList->copyFromDataSet(list);
            // The enquiry focused before is kept when it is still in the new list; otherwise the
            // first card is focused.
            if (NowOrderID.isEmpty() || !kbmtblOrderList->locate(u"DocEntry", NowOrderID))
                kbmtblOrderList->first();
        } else {
            kbmtblOrderList->copyFromDataSet(list);
        }
    }
    // OrderFocused runs once after the hold ends, because the grid's focus signal was muted during
    // the copy.
    if (HasOrder())
        OrderFocused();
    else {
        NowOrderID.clear();
        NowPartID.clear();
        ClearParts();
    }
    return true;
}

void TFrmEnquiryDistribution::ClearParts()
{
    // Muted so that emptying the line table does not run PartFocused and start a price read.
    QScopedValueRollback hold(m_loadingParts, true);
    m_partsOrderID.clear();
    if (kbmtblPart->isActive())
        kbmtblPart->empty();
    m_texts.clear();
    if (kbmtblBuyPrice->isActive())
        kbmtblBuyPrice->empty();
    NowPartID.clear();
    lblCount->setText(u"项目数量："_s);
    // What the lost reply would have told about the vehicle is not known either.
    imgCorrected->hide();
    imgCarPicture->hide();
}

void TFrmEnquiryDistribution::OrderFocused()
{
    if (!HasOrder())
        return;
    NowOrderID = Order(u"DocEntry");
    // A CarType other than "0" marks a user-defined model, which is shown in red with a tooltip.
    const bool custom = Order(u"CarType").trimmed() != u"0"_s;
    edtCarTypeName->setStyleSheet(custom ? u"color: red"_s : QString());
    edtCarTypeName->setToolTip(custom ? u"此车型为用户自定义，非系统标准车型！"_s : QString());
    edtCarTypeName->setText(Order(u"CarTypeName"));
    edtCarTypeName->setCursorPosition(0);
    edtVIN->setText(Order(u"VIN"));
    edtVIN->setCursorPosition(0);
    ServerText::setLabelText(lblCmplDate, Order(u"CmplDate"));
    // In the pending mode, the solution button is hidden for enquiries whose CorpID equals the
    // user's own company key.
    if (DocKind == u"0"_s && DisStatus == QStringView(Undistributed))
        btnSolution->setVisible(Order(u"CorpID") != (dmRemoteAccess ? dmRemoteAccess->CorpGUID : QString()));
    btnCorrect->setVisible(Order(u"DstbStat") == QStringView(Undistributed));
    lblAgent->setVisible(Order(u"InputKind").trimmed() == u"1"_s);
    lblAgent->setToolTip(u"平台代录入"_s);
    imgOrigin->setVisible(!Order(u"LastLkID").isEmpty());
    lblState->setText(StateLabel(Order(u"InqStats"), Order(u"DstbStat")));
    lblBillType->setText(InvoiceLabel(Order(u"BillType")));
    // Cleared so the new enquiry focuses its first line rather than hunting for another enquiry's
    // line key.
    NowPartID.clear();
    LoadOrderDetail();
}

void TFrmEnquiryDistribution::RefreshParts()
{
    ProgressWindow progress(u"读取单据明细信息："_s, 100, this);
    LoadOrderDetail();
}

bool TFrmEnquiryDistribution::LoadOrderDetail()
{
    DrawingFrozen frozen(this);
    chkAll->setChecked(false);
    // Lines that belong to another enquiry than the focused one are dropped when this one's cannot
    // be read, so no command can send one enquiry's key with another's lines.
    const auto dropForeignLines = qScopeGuard([this] {
        if (m_partsOrderID != NowOrderID)
            ClearParts();
    });
    const QString orderId = NowOrderID;
    RemoteValue reply;
    const bool read = Read(DetailLines(orderId), reply);
    // The window stays live while the call waits: when another enquiry was focused meanwhile, its
    // own load has shown its lines, and this reply belongs to no enquiry shown any more.
    if (NowOrderID != orderId)
        return false;
    if (!read)
        return false;
    const RemoteDataSet parts = replyTable(reply, u"Dataset0"_s);
    if (!DetailReadable(reply)) {
        MessageBoxes::showMessage(G(ReadFailure));
        return false;
    }
    // Set only after a readable reply. This disarms the guard above for this enquiry, so its lines
    // stay.
    m_partsOrderID = NowOrderID;
    kbmtblChkCarType->copyFromDataSet(replyTable(reply, u"Dataset4"_s));
    imgCorrected->setVisible(kbmtblChkCarType->recordCount() > 0);
    kbmtblEnqMan->copyFromDataSet(replyTable(reply, u"Dataset2"_s));
    kbmtblConfig->copyFromDataSet(replyTable(reply, u"Dataset1"_s));
    {
        QScopedValueRollback hold(m_loadingParts, true);
        // Every line first: the count, the solution check and the texts see the hidden ones too.
        kbmtblPart->clearFilter();
        kbmtblPart->copyFromDataSet(parts);
        kbmtblPart->first();
        const RemoteDataSet pictures = replyTable(reply, u"Dataset3"_s);
        // The picture count comes from the first row. With no rows or no count field, the picture
        // button is hidden.
        const int pictureCount = pictures.fieldIndex(u"CarImgNum");
        if (pictures.rowCount() == 0 || pictureCount < 0) {
            imgCarPicture->hide();
        } else {
            imgCarPicture->setToolTip(ServerText::plainToolTip(
                QString(u"此车型上传图片："_s + pictures.value(0, pictureCount).asText() + u"张"_s)));
            imgCarPicture->show();
        }
        // The display columns are filled from the configuration and staff tables. The returned
        // texts live in m_texts and are cleared together with the lines.
        m_texts = FillPartColumns(*kbmtblPart, *kbmtblConfig, *kbmtblEnqMan);
        // Counted and judged over every line, before quoted lines are hidden.
        const int lineCount = kbmtblPart->recordCount();
        lblCount->setText(u"项目数量："_s + QString::number(lineCount));
        // Any line already distributed or held disables requesting a solution. For example, one
        // held line among ten blocks it.
        if (!btnSolution->isHidden()) {
            bool blocked = false;
            for (int i = 0; i < lineCount && !blocked; ++i) {
                const QString state = kbmtblPart->row(i).asString(u"DstbStat");
                blocked = state == QStringView(Distributed) || state == QStringView(Held);
            }
            btnSolution->setEnabled(!blocked);
        }
        if (!chkShowQuoted->isHidden())
            ApplyQuotedFilter();
        // The remembered line is located after the filter is applied. If it is hidden or gone, the
        // first visible line is focused.
        if (NowPartID.isEmpty() || !kbmtblPart->locate(u"DocEntry", NowPartID))
            kbmtblPart->first();
    }
    // Called once after the hold, so the focused line's prices or refusal reason are shown.
    PartFocused();
    return true;
}

void TFrmEnquiryDistribution::ApplyQuotedFilter()
{
    if (chkShowQuoted->isChecked())
        kbmtblPart->clearFilter();
    else
        kbmtblPart->setFilter([](const MemRow &row) { return row.asString(u"InqStats") != QStringView(Quoted); });
}

void TFrmEnquiryDistribution::PartFocused()
{
    if (!HasParts()) {
        NowPartID.clear();
        kbmtblBuyPrice->empty();
        return;
    }
    NowPartID = Part(u"DocEntry");
    // Unquotable lines show the refusal-reason page and read no prices.
    if (Part(u"InqStats") == QStringView(Unquotable)) {
        lblBrkReson->setText(ServerText::readable(Part(u"BrkReson"), ServerText::MessageChars));
        pgcBottom->setCurrentWidget(tsRefusal);
    } else {
        pgcBottom->setCurrentWidget(tsPrice);
        LoadPartPrices();
    }
}

bool TFrmEnquiryDistribution::LoadPartPrices()
{
    const QString partId = NowPartID;
    RemoteValue reply;
    const bool read = Read(PriceLines(partId), reply);
    // Another line focused while the call waited has read its own prices.
    if (NowPartID != partId)
        return false;
    if (!read) {
        // The prices of the line focused before are not this line's.
        if (kbmtblBuyPrice->isActive())
            kbmtblBuyPrice->empty();
        return false;
    }
    kbmtblBuyPrice->copyFromDataSet(replyTable(reply, u"Dataset0"_s));
    return true;
}

// --- Ticks and distribution -----------------------------------------------------------------

void TFrmEnquiryDistribution::SelectAll(bool checked)
{
    // Without the tick field there is nothing to tick.
    if (!HasParts() || kbmtblPart->findField(u"Sele") < 0)
        return;
    DrawingFrozen frozen(this);
    QScopedValueRollback hold(m_loadingParts, true);
    // The bookmark returns the cursor to the line the user was on, and the hold keeps the walk
    // from firing PartFocused for every row.
    const MemBookmark place = kbmtblPart->bookmark();
    kbmtblPart->beginBulkUpdate();
    for (kbmtblPart->first(); !kbmtblPart->eof(); kbmtblPart->next()) {
        // Only undistributed lines are ticked or unticked; all other lines keep their tick as it
        // was.
        if (kbmtblPart->asString(u"DstbStat") != QStringView(Undistributed))
            continue;
        kbmtblPart->edit();
        kbmtblPart->setValue(u"Sele", checked);
        kbmtblPart->post();
    }
    kbmtblPart->endBulkUpdate();
    kbmtblPart->gotoBookmark(place);
}

void TFrmEnquiryDistribution::Distribute()
{
    // The window stays live while its calls wait: a second press meanwhile would hand the same
    // lines out again.
    if (m_distributing)
        return;
    // The flag is reset on every return, including the early ones.
    QScopedValueRollback busy(m_distributing, true);
    // While the focused card's lines are read, the lines shown are still the card's before.
    if (!HasParts() || m_partsOrderID.isEmpty() || m_partsOrderID != NowOrderID) {
        MessageBoxes::showMessage(u"没有数据可以处理！"_s);
        return;
    }
    // A pending edit, such as a tick just clicked, is posted so the copy includes it.
    if (kbmtblPart->state() != MemTableState::Browse)
        kbmtblPart->post();
    // Only the lines of the focused enquiry, as the user sees them ticked.
    kbmtblTemp->copyFromDataSet(kbmtblPart->toDataSet());
    // The filter keeps ticked lines that are still undistributed. A copy without the tick field
    // keeps none, which leads to the please-select message.
    if (kbmtblTemp->findField(u"Sele") >= 0) {
        kbmtblTemp->setFilter([](const MemRow &row) {
            return row.asBoolean(u"Sele") && row.asString(u"DstbStat") == QStringView(Undistributed);
        });
    } else {
        kbmtblTemp->setFilter([](const MemRow &) { return false; });
    }
    if (kbmtblTemp->recordCount() == 0) {
        MessageBoxes::showMessage(u"请选择要分配报价的配件!"_s);
        return;
    }
    // The enquiry of the copied lines: the picker reads its list while the window stays live, and a
    // card focused meanwhile must not lend its key to these lines.
    const QString orderId = m_partsOrderID;
    TFrmEnqManSel picker(this);
    picker.setWindowTitle(u"报价人"_s);
    picker.btnOK->setText(u"确定"_s);
    // The picker reads its staff list before showing. If that read fails, its OK button is
    // disabled and only cancelling remains.
    picker.datasel();
    if (ModalDialogs::exec(picker) != TFrmEnqManSel::ResultChosen || picker.EnqManid.isEmpty())
        return;
    // The captured key goes with the copied lines, not whichever card is focused when the picker
    // closes.
    DistributeParts(orderId, picker.EnqManid);
    // The enquiry's own state follows its lines: its card is read again with them (a finished
    // enquiry leaves the pending list).
    ProgressWindow progress(u"读取单据明细信息："_s, 100, this);
    RefreshOrderList();
}

void TFrmEnquiryDistribution::DistributeParts(const QString &orderId, const QString &enqMan)
{
    // Each key is paired with its line name for ReadDistribution, which turns them and the
    // refusals into messages and an assigned count.
    QList<SentLine> sent;
    QStringList keys;
    for (int i = 0, n = kbmtblTemp->recordCount(); i < n; ++i) {
        const MemRow row = kbmtblTemp->row(i);
        sent << SentLine{row.asString(u"DocEntry"),
                         kbmtblTemp->findField(u"PartName") >= 0 ? row.asString(u"PartName") : QString()};
        keys << sent.last().key;
    }
    RemoteValue reply;
    // A fresh GUID goes with each distribution call. If the call fails, Read shows the error and
    // no notice is sent.
    if (!Read(DistributeLines(orderId, enqMan, uTools::NewGUIDText(), keys), reply))
        return;
    kbmtblResult->copyFromDataSet(replyTable(reply, u"Dataset0"_s));
    QHash<QString, Refusal> refused;
    // Returned rows are keyed by DocEntry together with their state and quoting person. A missing
    // field gives a blank value rather than skipping the row.
    if (kbmtblResult->findField(u"DocEntry") >= 0) {
        const bool hasState = kbmtblResult->findField(u"InqStats") >= 0;
        const bool hasMan = kbmtblResult->findField(u"EnqMan") >= 0;
        for (int i = 0, n = kbmtblResult->recordCount(); i < n; ++i) {
            const MemRow row = kbmtblResult->row(i);
            refused.insert(row.asString(u"DocEntry"), Refusal{hasState ? row.asString(u"InqStats") : QString(),
                                                              hasMan ? row.asString(u"EnqMan") : QString()});
        }
    }
    const DistributionOutcome outcome = ReadDistribution(sent, refused);
    for (const QString &message : outcome.messages)
        MessageBoxes::showMessage(ServerText::readable(message, ServerText::MessageChars));
    // The chosen person is notified only when at least one line was assigned.
    if (outcome.assigned > 0) {
        if (MessagingFacade *client = Messaging::client())
            client->VLKOutSend(u"报价任务"_s, u"系统给您分配了报价任务,请尽快完成！"_s, QString(), 1, enqMan, 1);
    }
}

// --- Other commands -------------------------------------------------------------------------

void TFrmEnquiryDistribution::RequestSolution()
{
    if (!HasOrder())
        return;
    if (MessageBoxes::show(u" 询问 "_s, u"是否确定此单需要解决方案？"_s, QMessageBox::Question,
                           QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    RemoteValue reply;
    if (!Read(SolutionRequestLines(NowOrderID), reply))
        return;
    const RemoteDataSet table = replyTable(reply, u"Dataset0"_s);
    const int msg = table.fieldIndex(u"Msg");
    if (msg < 0) {
        // No answer came: the order has not changed as far as anyone knows. The list shows what the
        // server now holds.
        MessageBoxes::showCallFailure(G(ReadFailure));
    } else {
        // Only an answer of "1" counts as success. An empty table or any other value reports that
        // the state changed.
        const QString answer = table.rowCount() > 0 ? table.value(0, msg).asText().trimmed() : QString();
        MessageBoxes::showMessage(answer == u"1"_s ? u"已成功设置为解决方案！"_s
                                                   : u"此单状态发生变化，无法设置为解决方案！"_s);
    }
    // The list is reread whatever the answer was.
    RefreshList();
}

void TFrmEnquiryDistribution::CorrectModel()
{
    if (!HasOrder() || !dmRemoteAccess)
        return;
    const QString vin = Order(u"VIN");
    const QString carId = Order(u"CarID");
    const QString carType = Order(u"CarType").trimmed();
    const QString qvOwnId = Order(u"QVOwnID");
    // Captured before the modal dialog, so the correction is sent for the enquiry it was opened
    // on.
    const QString orderId = NowOrderID;
    dmRemoteAccess->CustDocEntry = Order(u"CorpID");
    dmRemoteAccess->CustAdmin = dmRemoteAccess->UserGUID;
    TFrmCarModelSelection dialog(this);
    dialog.setWindowTitle(u"校正询价车型"_s);
    dialog.edtVIN->setText(vin);
    if (ModalDialogs::exec(dialog) != 1)
        return;
    // Saving is refused when the VIN, the model id and the model kind all match the card's values.
    // For example, the same VIN and model with org 0 against CarType "0" is refused.
    if (dialog.vin == vin && dialog.CTid == carId && QString::number(dialog.org) == carType) {
        MessageBoxes::showMessage(u"校正后的车型及VIN与原车型及VIN相同，不能保存"_s);
        return;
    }
    if (!dmRemoteAccess->UpdateTable(
            CorrectionLines(qvOwnId, dialog.vin, dialog.VOrg, dialog.CTid, dialog.org, orderId), G(ApproveBusiness))) {
        MessageBoxes::showMessage(G(SaveFailure));
        return;
    }
    MessageBoxes::showMessage(u"已成功校正车型及VIN"_s);
    // The list is reread so the card shows the corrected model and VIN.
    RefreshOrderList();
}

void TFrmEnquiryDistribution::OpenCarPictures(QWidget *clicked)
{
    if (!HasOrder())
        return;
    TradingScreens::ImageManage request;
    request.caption = u"车型图片管理"_s;
    request.DocID = NowOrderID;
    request.ImageGroup = G(TradingScreens::VehiclePictureGroup);
    // The clicked control is disabled while the image screen is open, and the guard re-enables it
    // on every return. The detail is reread only when the screen reports a change.
    clicked->setEnabled(false);
    const auto enable = qScopeGuard([clicked] { clicked->setEnabled(true); });
    if (TradingScreens::showImageManage(this, request))
        LoadOrderDetail();
}

void TFrmEnquiryDistribution::OpenCarInfo()
{
    if (!HasOrder())
        return;
    TradingScreens::CarTypeDetails request;
    request.cartypeid = Order(u"CarID");
    // CarType text that is not a number gives 0 through toInt.
    request.IDSign = Order(u"CarType").trimmed().toInt();
    request.SVIN = Order(u"VIN");
    btnCarInfo->setEnabled(false);
    const auto enable = qScopeGuard([this] { btnCarInfo->setEnabled(true); });
    TradingScreens::showCarTypeDetails(this, request);
}

void TFrmEnquiryDistribution::OpenContact()
{
    MessagingFacade *client = Messaging::client();
    if (!HasOrder() || !client)
        return;
    client->Chat(Order(u"ChatGUID"), Order(u"CorpID"), Order(u"CreMan"), NowOrderID, 11, 2, QString(),
                 Order(u"DocNum"));
}

void TFrmEnquiryDistribution::LineChatClicked(int row)
{
    MessagingFacade *client = Messaging::client();
    if (!HasOrder() || !client || row < 0 || row >= kbmtblPart->recordCount())
        return;
    const MemRow line = kbmtblPart->row(row);
    const auto field = [this, &line](QStringView name) {
        return kbmtblPart->findField(name) >= 0 ? line.asString(name) : QString();
    };
    // Clicking a line's chat button also makes that line the remembered one for the next detail
    // reload.
    NowPartID = field(u"DocEntry");
    const int level = field(u"InqStats") == QStringView(Quoted) ? 3 : 11;
    client->Chat(field(u"ChatGUID"), Order(u"CorpID"), field(u"CreMan"), NowOrderID, level, 2, Order(u"CorpID"),
                 Order(u"DocNum"));
}

void TFrmEnquiryDistribution::OpenSolutionHistory()
{
    if (!HasOrder() || Order(u"LastLkID").isEmpty())
        return;
    imgOrigin->setEnabled(false);
    const auto enable = qScopeGuard([this] { imgOrigin->setEnabled(true); });
    TFrmEnquirySLShow dialog(this);
    dialog.EOrderID = Order(u"DocEntry");
    dialog.ELastLkID = Order(u"LastLkID");
    ServerText::setLabelText(dialog.lblCarType, u"QV车型简称："_s + edtCarTypeName->text());
    dialog.GetInquirySL(1);
    ModalDialogs::exec(dialog);
}

void TFrmEnquiryDistribution::CardMenuRequested(int row)
{
    if (!HasOrder() || row < 0 || row >= kbmtblOrderList->recordCount())
        return;
    // The card under the pointer becomes the focused one (its lines load) before its menu acts.
    if (kbmtblOrderList->recNo() != row + 1)
        kbmtblOrderList->setRecNo(row + 1);
}

void TFrmEnquiryDistribution::ShowCustomerInfo()
{
    if (!HasOrder())
        return;
    RemoteValue reply;
    if (!Read(ContactLines(NowOrderID), reply))
        return;
    kbmtblCust->copyFromDataSet(replyTable(reply, u"Dataset0"_s));
    // With no customer row, nothing is shown.
    if (kbmtblCust->recordCount() == 0)
        return;
    TFrmInformation information(this);
    information.DisplayCaption = u"客户信息"_s;
    information.DisplayText = CustomerText(kbmtblCust->row(0));
    ModalDialogs::exec(information);
}

void TFrmEnquiryDistribution::PartDoubleClicked(int row, const QString &column)
{
    if (!HasParts() || row < 0 || row >= kbmtblPart->recordCount())
        return;
    // The double-clicked line is the one acted on (and shown).
    if (kbmtblPart->recNo() != row + 1)
        kbmtblPart->setRecNo(row + 1);
    NowPartID = Part(u"DocEntry");
    bool changed = false;
    if (column == u"PartImg"_s) {
        TradingScreens::ImageManage request;
        request.caption = u"配件图片管理"_s;
        request.DocID = NowPartID;
        request.ImageGroup = G(TradingScreens::EnquiryPartPictureGroup);
        changed = TradingScreens::showImageManage(this, request);
    } else if (column == u"CstPartNO"_s) {
        TFrmEditPartNo dialog(this);
        dialog.edtVIN->setText(edtVIN->text());
        dialog.ENowPartID = NowPartID;
        // The editor numbers lines from the grid row, so row 0 shows as 1.
        dialog.ENowxh = row + 1;
        // The lines as the grid shows them, so the numbering matches what the user sees.
        dialog.kbmtblPartEP->copyFromDataSet(kbmtblPart->toDataSet());
        ModalDialogs::exec(dialog);
        changed = dialog.HasChange;
    } else if (column == u"PartName"_s) {
        // Only custom lines (PartType not "0") that are still in the confirming state can be
        // renamed; any other column click does nothing.
        if (Part(u"PartType").trimmed() == u"0"_s || Part(u"InqStats") != QStringView(Confirming))
            return;
        TFrmEditPartName dialog(this);
        dialog.edtOldName->setText(Part(u"PartName"));
        dialog.EDocEntry = NowPartID;
        dialog.EQVPartID = Part(u"QVPartID");
        changed = ModalDialogs::exec(dialog) == 1;
    } else if (column == u"Config"_s) {
        TradingScreens::PartDescLog request;
        // Adding descriptions is allowed only in the current lists (doc kind "0").
        request.CanAdd = DocKind == u"0"_s;
        request.SearchKind = u"1"_s;
        request.pPartID = NowPartID;
        request.pPartName = Part(u"PartName");
        changed = TradingScreens::showPartDescLog(this, request) == 1;
    }
    // A change reloads the lines through the timer rather than at once.
    if (changed)
        StartRefreshTimer();
}

void TFrmEnquiryDistribution::StartRefreshTimer()
{
    tmrRfrPart->start();
}

void TFrmEnquiryDistribution::RefreshTimerTick()
{
    // The timer keeps running while the user is not logged in, so the reload waits for a tick that
    // finds a login.
    if (!dmRemoteAccess || !dmRemoteAccess->UserLogin())
        return;
    tmrRfrPart->stop();
    RefreshParts();
}

void TFrmEnquiryDistribution::CopyPartText(const QString &field)
{
    // Copies the trimmed value from the focused line. A missing field sets the clipboard to empty
    // text.
    if (HasParts())
        QGuiApplication::clipboard()->setText(Part(field).trimmed());
}
