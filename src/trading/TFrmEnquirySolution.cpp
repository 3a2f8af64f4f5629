/*
 * Runs the workbench where pending enquiries get their solutions. LoadOrderList fills the card
 * list, and focusing a card makes LoadOrderDetail read that enquiry's lines, head, holder and car
 * data into the tables and set the commands from the lock state. Every command writes through
 * SolutionCalls and then reads the details or the list again, so the screen shows what the server
 * holds. NowOrderID is the focused card and FDetailOrderID the enquiry whose details are shown;
 * commands act only while they match. FBusy and the two read counters guard against re-entry while
 * the event loop turns during a call.
 */
#include "TFrmEnquirySolution.h"

#include "SolutionCalls.h"
#include "TFrmEditEnquirySolution.h"
#include "TfrmShowcheckCarType.h"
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

#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace SolutionRules;

namespace {

// Without a remote connection this is an empty key, which HolderOf then compares against.
QString userGuid()
{
    return dmRemoteAccess ? dmRemoteAccess->UserGUID : QString();
}

bool ask(const QString &text)
{
    return MessageBoxes::show(u" 询问 "_s, text, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No)
           == QMessageBox::Yes;
}

// Takes the first row only; no rows, a missing field or a null cell all give an empty string.
QString firstText(const RemoteDataSet &table, QStringView field)
{
    const int column = table.fieldIndex(field);
    if (table.isEmpty() || column < 0 || table.isNull(0, column))
        return QString();
    // Numbers and dates as text too: the server types some of these fields as it likes.
    return table.cell(0, column).toString();
}

} // namespace

TFrmEnquirySolution::TFrmEnquirySolution(QWidget *parent)
    : TFrmBase(parent, Style::MdiChild)
{
    setObjectName(u"FrmEnquirySolution"_s);
    setWindowTitle(u"询价解决方案"_s);
    kbmtblOrderList = new MemTable(this);
    kbmtblOrder = new MemTable(this);
    kbmtblPart = new MemTable(this);
    kbmtblConfig = new MemTable(this);
    kbmtblPartSL = new MemTable(this);
    kbmtblPart1 = new MemTable(this);
    kbmtblChkCarType = new MemTable(this);
    BuildLayout();
    grdPart->setTable(kbmtblPart);
    grdPart1->setTable(kbmtblPart1);
    grdPartSL->setTable(kbmtblPartSL);
    // Only the lines of the clicked link are highlighted, white on the highlight colour, their
    // "序号" cells staying white on red: a click selects nothing of its own, so a line without a
    // link never looks like a linked set.
    const std::pair<DataGrid *, QString> linkFields[] = {
        {grdPart, u"NextLkID"_s}, {grdPart1, u"NextLkID"_s}, {grdPartSL, u"LastLkID"_s}};
    for (const auto &[grid, field] : linkFields) {
        // The lines carry their own serial numbers.
        grid->view()->verticalHeader()->setVisible(false);
        grid->view()->setSelectionMode(QAbstractItemView::NoSelection);
        // The field index is looked up at each paint, -1 while the grid has no table, and
        // SeleLinkID is read then too, so a click needs only a repaint.
        const auto linked = [this, grid, field](const MemRow &row) {
            return IsLinked(row, grid->table() ? grid->table()->findField(field) : -1, SeleLinkID);
        };
        grid->setRowColour([linked](const MemRow &row) { return linked(row) ? QColor(Qt::white) : QColor(); });
        grid->setRowBackground([this, linked](const MemRow &row) {
            return linked(row) ? palette().color(QPalette::Active, QPalette::Highlight) : QColor();
        });
    }
    Wire();
    // The form starts with no holder, and the right panel stays hidden until a list with cards
    // arrives.
    SetHolder(QString(), QString());
    NowSelCount = 0;
    pnlRight->setVisible(false);
    FormCreate();
}

TFrmEnquirySolution::~TFrmEnquirySolution() = default;

void TFrmEnquirySolution::Wire()
{
    // The gateway keeps the event loop running while a call waits: a second click must not start a
    // second command on top of the first.
    const auto once = [this](void (TFrmEnquirySolution::*command)()) {
        return [this, command] {
            if (FBusy)
                return;
            FBusy = true;
            // The guard clears FBusy however the command leaves, so an early return cannot lock
            // out later clicks.
            const auto done = qScopeGuard([this] { FBusy = false; });
            (this->*command)();
        };
    };
    // Same guard for the four editor kinds, which take an argument and so cannot go through once.
    const auto onceKind = [this](int kind) {
        return [this, kind] {
            if (FBusy)
                return;
            FBusy = true;
            const auto done = qScopeGuard([this] { FBusy = false; });
            OpenSolutionEditor(kind);
        };
    };
    // The refreshes are not guarded by FBusy; their read counters drop superseded replies instead.
    connect(btnRefreshList, &QPushButton::clicked, this, &TFrmEnquirySolution::RefreshList);
    connect(edtSearch, &QLineEdit::returnPressed, this, &TFrmEnquirySolution::RefreshList);
    // A cleared list reports row -1, which must not focus anything.
    connect(lstOrders, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            FocusOrder(row);
    });
    connect(actCustomer, &QAction::triggered, this, &TFrmEnquirySolution::ShowCustomer);
    connect(btnRefreshParts, &QPushButton::clicked, this, &TFrmEnquirySolution::LoadOrderDetail);
    connect(btnLock, &QPushButton::clicked, this, once(&TFrmEnquirySolution::LockClicked));
    connect(btnNormal, &QPushButton::clicked, this, once(&TFrmEnquirySolution::NormalClicked));
    // Kinds 1 to 4 open the editor for merge, split, replace and cannot-quote respectively.
    connect(btnMerge, &QPushButton::clicked, this, onceKind(1));
    connect(btnSplit, &QPushButton::clicked, this, onceKind(2));
    connect(btnReplace, &QPushButton::clicked, this, onceKind(3));
    connect(btnBreak, &QPushButton::clicked, this, onceKind(4));
    connect(btnNoSolution, &QPushButton::clicked, this, once(&TFrmEnquirySolution::NoSolutionClicked));
    connect(btnRelease, &QPushButton::clicked, this, once(&TFrmEnquirySolution::ReleaseClicked));
    connect(actDeleteSolution, &QAction::triggered, this, once(&TFrmEnquirySolution::DeleteSolutionClicked));
    connect(chkAll, &QCheckBox::clicked, this, &TFrmEnquirySolution::SelectAllClicked);
    connect(grdPart, &DataGrid::checkToggled, this, [this](int row) { TickChanged(row); });
    connect(grdPartSL, &DataGrid::cellClicked, this, [this](int row) { SolutionLineClicked(row); });
    connect(grdPart1, &DataGrid::cellClicked, this, [this](int row) { ProcessedLineClicked(row); });
    // Only the PartImg column opens pictures; the solution grid has none.
    connect(grdPart, &DataGrid::cellDoubleClicked, this, [this](int row, const QString &column) {
        if (column == u"PartImg"_s)
            OpenPartPictures(grdPart, row);
    });
    connect(grdPart1, &DataGrid::cellDoubleClicked, this, [this](int row, const QString &column) {
        if (column == u"PartImg"_s)
            OpenPartPictures(grdPart1, row);
    });
    connect(btnCarImage, &QPushButton::clicked, this, &TFrmEnquirySolution::OpenCarPictures);
    connect(btnCarPicIcon, &QToolButton::clicked, this, &TFrmEnquirySolution::OpenCarPictures);
    connect(btnCarInfo, &QPushButton::clicked, this, &TFrmEnquirySolution::OpenCarInfo);
    connect(btnChkCarType, &QToolButton::clicked, this, &TFrmEnquirySolution::ShowCorrectedModel);
    connect(btnContact, &QToolButton::clicked, this, &TFrmEnquirySolution::OpenContact);
}

bool TFrmEnquirySolution::RunRibbonCommand(const QString &caption)
{
    // Returns false for any other caption, so the caller can offer it to other handlers.
    if (caption != QString::fromUtf16(PendingCommand))
        return false;
    ShowPending();
    return true;
}

void TFrmEnquirySolution::ShowPending()
{
    // The pending list is read again with an empty search text.
    edtSearch->clear();
    RefreshList();
}

void TFrmEnquirySolution::RefreshList()
{
    LoadOrderList();
    pnlRight->setVisible(kbmtblOrderList->isActive() && !kbmtblOrderList->isEmpty());
}

void TFrmEnquirySolution::LoadOrderList()
{
    // As for the details: a refresh asked for while this one waits is the one that counts.
    const quint64 read = ++FListReads;
    RemoteValue reply;
    const bool answered = SolutionCalls::ReadOrSay(QString::fromUtf16(Business), ListLines(edtSearch->text()), reply);
    if (read != FListReads || !answered)
        return;
    // A list without its table or a field it shows is a failed read: the cards shown stay.
    if (!replyHas(reply, ListNeeds())) {
        MessageBoxes::showError(QString::fromUtf16(ReadFailedText));
        return;
    }
    const RemoteDataSet rows = replyTable(reply, u"Dataset0"_s);
    // Clearing and refilling the list would emit currentRowChanged for each change; blocked here,
    // FocusOrder runs once, below.
    const QSignalBlocker quiet(lstOrders);
    try {
        kbmtblOrderList->copyFromDataSet(rows);
    } catch (const MemTableError &) {
        // A reply that cannot be copied leaves a table with no fields, shown as no cards.
        kbmtblOrderList->defineFields({});
    }
    ShowOrderList();
    if (kbmtblOrderList->isEmpty()) {
        NowOrderID.clear();
        return;
    }
    // Keeps focus on the same enquiry across a refresh: if it is now record 3, row 2 is chosen;
    // otherwise the first card.
    int position = 0;
    if (!NowOrderID.isEmpty() && kbmtblOrderList->locate(u"DocEntry", NowOrderID))
        position = kbmtblOrderList->recNo() - 1;
    lstOrders->setCurrentRow(position);
    FocusOrder(position);
}

void TFrmEnquirySolution::ShowOrderList()
{
    lstOrders->clear();
    const MemTable &list = *kbmtblOrderList;
    for (int i = 0; i < list.recordCount(); ++i) {
        const MemRow row = list.row(i);
        auto *item = new QListWidgetItem(row.asString(u"CustName") + u'\n' + row.asString(u"CarTypeName") + u'\n'
                                             + row.asString(u"DocNum"),
                                         lstOrders);
        // An OverTim of "1" colours the card magenta.
        if (list.findField(u"OverTim") >= 0 && row.asString(u"OverTim") == u"1"_s)
            item->setForeground(QColor(255, 0, 255));
    }
    lblNoOrders->setVisible(list.isEmpty());
}

void TFrmEnquirySolution::FocusOrder(int row)
{
    if (!kbmtblOrderList->isActive() || row < 0 || row >= kbmtblOrderList->recordCount())
        return;
    kbmtblOrderList->setRecNo(row + 1);
    NowOrderID = kbmtblOrderList->asString(u"DocEntry");
    // A CarType other than "0" marks a user-defined model, shown in red.
    const bool custom = kbmtblOrderList->asString(u"CarType") != u"0"_s;
    edtCarTypeName->setText(kbmtblOrderList->asString(u"CarTypeName"));
    edtCarTypeName->setStyleSheet(custom ? u"color: red;"_s : QString());
    edtCarTypeName->setToolTip(custom ? u"此车型为用户自定义，非系统标准车型！"_s : QString());
    // The old key belongs to the other enquiry's lines.
    SeleLinkID.clear();
    LoadOrderDetail();
}

QString TFrmEnquirySolution::HeaderText(QStringView field) const
{
    // Reads the first row of the head, whichever record is current.
    if (kbmtblOrder->isEmpty() || kbmtblOrder->findField(field) < 0)
        return QString();
    return kbmtblOrder->row(0).asString(field);
}

void TFrmEnquirySolution::DisableOrderCommands()
{
    // Clearing FDetailOrderID makes DetailShown false, and FColumnEnabled false keeps Recount from
    // turning the column buttons back on.
    FDetailOrderID.clear();
    FColumnEnabled = false;
    FSelfHolds = false;
    for (QWidget *control : std::initializer_list<QWidget *>{btnLock, btnRelease, btnNoSolution, chkAll, btnNormal,
                                                             btnMerge, btnSplit, btnReplace, btnBreak})
        control->setEnabled(false);
    actDeleteSolution->setEnabled(false);
}

bool TFrmEnquirySolution::DetailShown() const
{
    // Every write command checks this: the details on screen must be the focused card's.
    return !FDetailOrderID.isEmpty() && FDetailOrderID == NowOrderID;
}

void TFrmEnquirySolution::LoadOrderDetail()
{
    // The commands follow the state of the enquiry shown: while another enquiry is read, the state
    // shown is the one before, and no command may act on the new enquiry with it.
    const QString shownBefore = FDetailOrderID;
    DisableOrderCommands();
    ProgressWindow progress(u"读取原单据信息："_s, 100, this);
    // The gateway keeps the event loop turning while it waits: another card focused meanwhile
    // reads its own details, and only the latest read may fill the screen.
    const quint64 read = ++FDetailReads;
    RemoteValue reply;
    const bool answered = SolutionCalls::ReadOrSay(QString::fromUtf16(Business), DetailLines(NowOrderID), reply);
    // A superseded read leaves everything to the newer one, commands still disabled.
    if (read != FDetailReads)
        return;
    if (!answered) {
        ShowNoDetail();
        return;
    }
    progress.setPosition(80);
    // Details without what they show or act on are a failed read: the details shown stay, with no
    // command, when they are this enquiry's; another enquiry's are not left under its card.
    if (!DetailReadable(reply)) {
        MessageBoxes::showError(QString::fromUtf16(ReadFailedText));
        // Example: on a refresh of the same card the old details stay, commands off; after a
        // switch of card they are cleared.
        if (shownBefore != NowOrderID)
            ShowNoDetail();
        return;
    }
    try {
        kbmtblChkCarType->copyFromDataSet(replyTable(reply, u"Dataset7"_s));
        kbmtblConfig->copyFromDataSet(replyTable(reply, u"Dataset2"_s));
        // The unprocessed lines go through CopyWithTick; the ticks in their "sele" field drive
        // TickedKeys and the editor's selection.
        CopyWithTick(*kbmtblPart, replyTable(reply, u"Dataset1"_s));
        kbmtblPart1->copyFromDataSet(replyTable(reply, u"Dataset6"_s));
        kbmtblPartSL->copyFromDataSet(replyTable(reply, u"Dataset4"_s));
        kbmtblOrder->copyFromDataSet(replyTable(reply, u"Dataset0"_s));
    } catch (const MemTableError &) {
        MessageBoxes::showError(QString::fromUtf16(ReadFailedText));
        ShowNoDetail();
        return;
    }
    progress.setPosition(90);
    btnChkCarType->setVisible(!kbmtblChkCarType->isEmpty());

    const bool unprocessed = !kbmtblPart->isEmpty();
    grdPart->setVisible(unprocessed);
    chkAll->setVisible(unprocessed);
    grdPart1->setVisible(!kbmtblPart1->isEmpty());
    // Beside unprocessed lines the processed grid keeps 147 px; alone it loses the fixed height
    // and takes the space.
    if (unprocessed)
        grdPart1->setFixedHeight(147);
    else
        grdPart1->setMaximumHeight(QWIDGETSIZE_MAX), grdPart1->setMinimumHeight(0);

    const RemoteDataSet images = replyTable(reply, u"Dataset3"_s);
    btnCarPicIcon->setVisible(!images.isEmpty());
    btnCarPicIcon->setToolTip(
        ServerText::plainToolTip(u"此车型上传图片："_s + firstText(images, u"CarImgNum") + u"张"_s));

    lblAgent->setVisible(HeaderText(u"InputKind") == u"1"_s);
    edtVIN->setText(HeaderText(u"VIN"));
    edtDocNum->setText(HeaderText(u"DocNum"));
    lblCmplDate->setText(HeaderText(u"CmplDate"));
    lblExpEdDat->setText(HeaderText(u"ExpEdDat"));
    lblInqLmTim->setText(HeaderText(u"InqLmTim"));
    // The state text combines the enquiry state InqStats with the distribution state DstbStat.
    lblState->setText(StateText(HeaderText(u"InqStats"), HeaderText(u"DstbStat")));
    lblInvoice->setText(InvoiceText(HeaderText(u"BillType")));

    btnRelease->setVisible(AllLinesProcessed(*kbmtblPart));
    chkAll->setChecked(false);

    const RemoteDataSet holder = replyTable(reply, u"Dataset5"_s);
    SetHolder(firstText(holder, u"SLManName"), firstText(holder, u"SLMan"));
    // Set before ApplyLockState so the commands it enables see the details as shown.
    FDetailOrderID = NowOrderID;
    ApplyLockState(FHolderKey);

    // Example: 3 unprocessed and 5 processed lines show 8.
    lblCount->setText(u"项目数量："_s + QString::number(kbmtblPart->recordCount() + kbmtblPart1->recordCount()));
    progress.setPosition(100);
    PaintLinks();
}

void TFrmEnquirySolution::ShowNoDetail()
{
    // What is on screen may belong to the enquiry focused before, and its lock to someone else: no
    // line, no holder and no command that acts on the enquiry until a read succeeds ("刷新配件" retries).
    for (MemTable *table : {kbmtblPart, kbmtblPart1, kbmtblPartSL, kbmtblOrder, kbmtblChkCarType, kbmtblConfig})
        table->empty();
    SeleLinkID.clear();
    SetHolder(QString(), QString());
    DisableOrderCommands();
    for (QWidget *shown : std::initializer_list<QWidget *>{btnChkCarType, btnCarPicIcon, lblAgent, lblWarning})
        shown->setVisible(false);
    lblState->setText(u"单据状态："_s);
    for (QLineEdit *box : {edtVIN, edtDocNum})
        box->clear();
    for (QLabel *label : {lblCmplDate, lblExpEdDat, lblInqLmTim})
        label->clear();
    lblCount->setText(u"项目数量：0"_s);
    Recount();
    PaintLinks();
}

void TFrmEnquirySolution::SetHolder(const QString &name, const QString &key)
{
    ServerText::setLabelText(lblHolder, name);
    FHolderKey = key;
}

void TFrmEnquirySolution::ApplyLockState(const QString &holderKey)
{
    // HolderOf compares the holder from Dataset5 with this user; LockState turns that, the admin
    // flag and whether any solution line can be quoted into captions and enabled states.
    const Holder holder = HolderOf(holderKey, userGuid());
    const LockView view =
        LockState(holder, dmRemoteAccess && IsAdmin(dmRemoteAccess->UserAccount), HasQuotableSolution(*kbmtblPartSL));
    btnLock->setText(view.lockCaption);
    btnLock->setEnabled(view.lockEnabled);
    btnRelease->setEnabled(view.releaseEnabled);
    btnNoSolution->setEnabled(view.noSolutionEnabled);
    lblWarning->setVisible(view.warningVisible);
    chkAll->setEnabled(view.selectAllEnabled);
    FColumnEnabled = view.columnEnabled;
    // TickChanged lets only the holder keep ticks.
    FSelfHolds = holder == Holder::Self;
    actDeleteSolution->setEnabled(view.columnEnabled);
    Recount();
}

void TFrmEnquirySolution::Recount()
{
    // ButtonColumn picks the column buttons from the number of ticked lines, all off while
    // FColumnEnabled is false.
    NowSelCount = int(TickedKeys(*kbmtblPart).size());
    const ColumnButtons buttons = ButtonColumn(FColumnEnabled, NowSelCount);
    btnNormal->setEnabled(buttons.normal);
    btnBreak->setEnabled(buttons.cannotQuote);
    btnMerge->setEnabled(buttons.merge);
    btnSplit->setEnabled(buttons.split);
    btnReplace->setEnabled(buttons.replace);
}

void TFrmEnquirySolution::TickChanged(int row)
{
    // Toggles raised while this form itself writes "sele", here and in SelectAllClicked, are
    // ignored.
    if (FReverting)
        return;
    // Only the lock holder chooses lines.
    if (!FSelfHolds && row >= 0 && row < kbmtblPart->recordCount()) {
        FReverting = true;
        kbmtblPart->setRecNo(row + 1);
        kbmtblPart->edit();
        kbmtblPart->setValue(u"sele", false);
        kbmtblPart->post();
        FReverting = false;
    }
    Recount();
}

void TFrmEnquirySolution::SelectAllClicked(bool checked)
{
    if (!kbmtblPart->isActive() || kbmtblPart->findField(u"sele") < 0)
        return;
    // The current record is restored after the loop; 0 means there was none.
    const int current = kbmtblPart->recNo();
    FReverting = true;
    for (int i = 0; i < kbmtblPart->recordCount(); ++i) {
        kbmtblPart->setRecNo(i + 1);
        kbmtblPart->edit();
        kbmtblPart->setValue(u"sele", checked);
        kbmtblPart->post();
    }
    FReverting = false;
    if (current > 0)
        kbmtblPart->setRecNo(current);
    Recount();
}

void TFrmEnquirySolution::ShowSaveFailed()
{
    MessageBoxes::showError(QString::fromUtf16(SaveFailedText));
}

void TFrmEnquirySolution::LockClicked()
{
    if (!DetailShown())
        return;
    bool notify = false;
    QString former;
    // The holder the write asks for; the one shown is only ever what the server confirmed, read
    // back below, never what was asked for.
    QString wanted;
    // The caption decides the action: "锁定" asks for this user, any other caption releases, leaving
    // wanted empty.
    if (btnLock->text() == u"锁定"_s) {
        wanted = userGuid();
    } else {
        if (!ask(u"是否确定解锁此单？"_s))
            return;
        former = FHolderKey;
        // A message goes out only when someone else held the lock.
        notify = HolderOf(former, userGuid()) == Holder::Other;
    }
    // Read before LoadOrderDetail replaces the head.
    const QString docNum = HeaderText(u"DocNum");
    if (!SolutionCalls::Write(QString::fromUtf16(Business), LockLines(TickedKeys(*kbmtblPart), NowOrderID, wanted))) {
        ShowSaveFailed();
    } else if (notify) {
        if (MessagingFacade *messaging = Messaging::client())
            messaging->VLKOutSend(u"解锁方案"_s, UnlockNoticeText(docNum), QString(), 1, former, 1);
        MessageBoxes::showMessage(u"您已经解除了此单的锁定状态，同时已发送消息给原处理人。"_s);
    }
    // Read again even after a failed write, so the holder shown is the server's.
    LoadOrderDetail();
    // The lock's state could not be read back (the read said so): who holds it now is not known,
    // so no holder is shown, neither the one asked for nor the one read before.
    if (!DetailShown()) {
        SetHolder(QString(), QString());
        btnLock->setText(LockState(Holder::None, false, false).lockCaption);
    }
}

bool TFrmEnquirySolution::TakeLockFirst()
{
    if (!DetailShown())
        return false;
    // With no holder the lock is taken first; a holder other than this user ends in the message
    // below.
    if (FHolderKey.isEmpty()) {
        LockClicked();
        // The lock's state could not be read back: what it is now is not known (and was told).
        if (!DetailShown())
            return false;
    }
    if (HolderOf(FHolderKey, userGuid()) != Holder::Self) {
        MessageBoxes::showMessage(u"请先将此单处理人设为自己！"_s);
        return false;
    }
    return true;
}

void TFrmEnquirySolution::NormalClicked()
{
    if (!DetailShown() || !ask(u"是否确定将所选择配件设为正常？"_s))
        return;
    // The ticked lines' keys are sent, whatever the lock state.
    if (!SolutionCalls::Write(QString::fromUtf16(Business), NormalLines(TickedKeys(*kbmtblPart))))
        ShowSaveFailed();
    LoadOrderDetail();
}

void TFrmEnquirySolution::NoSolutionClicked()
{
    if (!TakeLockFirst() || !ask(u"是否确定此单无需方案？"_s))
        return;
    if (!SolutionCalls::Write(QString::fromUtf16(Business), NoSolutionLines(NowOrderID)))
        ShowSaveFailed();
    RefreshAfterEnding();
}

void TFrmEnquirySolution::ReleaseClicked()
{
    if (!TakeLockFirst())
        return;
    // Checked before the question, so a release with nothing to quote is refused at once.
    if (!HasQuotableSolution(*kbmtblPartSL)) {
        MessageBoxes::showMessage(u"此单的配件项目已全部设为无法报价，不能设为可分配。"_s);
        return;
    }
    if (!ask(u"是否将此单使用解决方案并直接设为可分配？"_s))
        return;
    // The kinds are counted on the processed lines, kept in the p*Num fields and sent with two new
    // GUIDs.
    const KindCounts counts = CountLineKinds(*kbmtblPart1);
    pNrlNum = counts.normal;
    pMrgNum = counts.merge;
    pSptNum = counts.split;
    pRplNum = counts.replace;
    pBrkNum = counts.cannotQuote;
    if (!SolutionCalls::Write(QString::fromUtf16(PostBusiness),
                              DistributableLines(NowOrderID, uTools::NewGUIDText(), uTools::NewGUIDText(), counts)))
        ShowSaveFailed();
    RefreshAfterEnding();
}

void TFrmEnquirySolution::RefreshAfterEnding()
{
    // The enquiry may have left the pending ones: its lock and lines are not offered again unless
    // the new list shows it (and its details are read again).
    DisableOrderCommands();
    RefreshList();
}

void TFrmEnquirySolution::DeleteSolutionClicked()
{
    // The line removed is the solution table's current record; record 0 means none.
    if (!DetailShown() || kbmtblPartSL->isEmpty() || kbmtblPartSL->recNo() == 0)
        return;
    if (!ask(u"是否确定要重新设计对应配件的方案？"_s))
        return;
    if (!SolutionCalls::Write(QString::fromUtf16(Business), DeleteLines(kbmtblPartSL->asString(u"LastLkID"))))
        ShowSaveFailed();
    LoadOrderDetail();
}

void TFrmEnquirySolution::OpenSolutionEditor(int kind)
{
    if (!dmRemoteAccess || !DetailShown())
        return;
    // The card's company and this user are put on the shared connection for the editor.
    dmRemoteAccess->CustDocEntry = kbmtblOrderList->isEmpty() ? QString() : kbmtblOrderList->asString(u"CorpID");
    dmRemoteAccess->CustAdmin = dmRemoteAccess->UserGUID;
    TFrmEditEnquirySolution editor(this);
    editor.ELastKind = kind;
    editor.EInquiryID = NowOrderID;
    // A new GUID becomes the link key for the solution the editor makes.
    editor.ELastLkID = uTools::NewGUIDText();
    // The filter exposes only ticked lines for the copy and is cleared at once so the grid shows
    // all lines again.
    kbmtblPart->setFilter([](const MemRow &row) { return !row.isNull(u"sele") && row.asBoolean(u"sele"); });
    const RemoteDataSet ticked = kbmtblPart->toDataSet();
    kbmtblPart->clearFilter();
    editor.kbmtblSel->copyFromDataSet(ticked);
    editor.GetEditDetail();
    // Only result 1 reads the details again.
    if (ModalDialogs::exec(editor) == 1)
        LoadOrderDetail();
}

void TFrmEnquirySolution::SolutionLineClicked(int row)
{
    if (row < 0 || row >= kbmtblPartSL->recordCount())
        return;
    // The key of the clicked solution line selects its processed partners, and the processed table
    // moves to the first of them.
    SeleLinkID = kbmtblPartSL->row(row).asString(u"LastLkID");
    if (kbmtblPart1->isActive() && kbmtblPart1->findField(u"NextLkID") >= 0)
        kbmtblPart1->locate(u"NextLkID", SeleLinkID);
    PaintLinks();
}

void TFrmEnquirySolution::ProcessedLineClicked(int row)
{
    if (row < 0 || row >= kbmtblPart1->recordCount())
        return;
    SeleLinkID = kbmtblPart1->row(row).asString(u"NextLkID");
    if (kbmtblPartSL->isActive() && kbmtblPartSL->findField(u"LastLkID") >= 0)
        kbmtblPartSL->locate(u"LastLkID", SeleLinkID);
    PaintLinks();
}

void TFrmEnquirySolution::PaintLinks()
{
    for (DataGrid *grid : {grdPart, grdPart1, grdPartSL})
        grid->view()->viewport()->update();
}

void TFrmEnquirySolution::OpenCarPictures()
{
    // Two buttons lead here; the one clicked stays disabled while the picture screen is open.
    auto *control = qobject_cast<QWidget *>(sender());
    if (control)
        control->setEnabled(false);
    const bool appended = TradingScreens::showImageManage(
        this, {u"车型图片管理"_s, NowOrderID, QString::fromUtf16(TradingScreens::VehiclePictureGroup), {}, {}});
    if (control)
        control->setEnabled(true);
    // True from showImageManage makes the details be read again.
    if (appended)
        LoadOrderDetail();
}

void TFrmEnquirySolution::OpenPartPictures(DataGrid *grid, int row)
{
    MemTable *table = grid->table();
    if (!table || row < 0 || row >= table->recordCount())
        return;
    // A line's pictures are keyed by its DocEntry.
    const QString key = table->row(row).asString(u"DocEntry");
    if (TradingScreens::showImageManage(
            this, {u"配件图片管理"_s, key, QString::fromUtf16(TradingScreens::EnquiryPartPictureGroup), {}, {}}))
        LoadOrderDetail();
}

void TFrmEnquirySolution::OpenCarInfo()
{
    btnCarInfo->setEnabled(false);
    TradingScreens::showCarTypeDetails(this,
                                       {HeaderText(u"CarID"), HeaderText(u"CarType").toInt(), HeaderText(u"VIN")});
    btnCarInfo->setEnabled(true);
}

void TFrmEnquirySolution::ShowCorrectedModel()
{
    // Only an enquiry with a correction record has a comparison to show.
    if (kbmtblChkCarType->isEmpty())
        return;
    TfrmShowcheckCarType comparison(this);
    comparison.pCarTypeID = HeaderText(u"CarID");
    comparison.pCarTpOrg = HeaderText(u"CarType").toInt();
    comparison.edtLVIN->setText(HeaderText(u"VIN"));
    comparison.edtLCarType->setText(edtCarTypeName->text());
    comparison.edtLCarTpOrg->setText(TfrmShowcheckCarType::OriginText(comparison.pCarTpOrg));
    // The correction's first row fills the comparison's N fields.
    const MemRow corrected = kbmtblChkCarType->row(0);
    comparison.pChkCarTypeID = corrected.asString(u"OldCarID");
    comparison.pChkCarTpOrg = corrected.asString(u"OldCarType").toInt();
    comparison.edtNVIN->setText(corrected.asString(u"OldVIN"));
    comparison.edtNCarType->setText(corrected.asString(u"CarTypeName"));
    comparison.edtNCarTpOrg->setText(TfrmShowcheckCarType::OriginText(comparison.pChkCarTpOrg));
    ModalDialogs::exec(comparison);
}

void TFrmEnquirySolution::OpenContact()
{
    if (MessagingFacade *messaging = Messaging::client())
        messaging->Chat(HeaderText(u"ChatGUID"), HeaderText(u"CorpID"), HeaderText(u"CreMan"), NowOrderID, 11, 2,
                        QString(), HeaderText(u"DocNum"));
}

void TFrmEnquirySolution::ShowCustomer()
{
    // The customer is the current card's, which also becomes NowOrderID here.
    const int row = lstOrders->currentRow();
    if (kbmtblOrderList->isEmpty() || row < 0)
        return;
    NowOrderID = kbmtblOrderList->row(row).asString(u"DocEntry");
    RemoteValue reply;
    if (!SolutionCalls::ReadOrSay(QString::fromUtf16(Business), ContactLines(NowOrderID), reply))
        return;
    const RemoteDataSet contact = replyTable(reply, u"Dataset0"_s);
    if (contact.isEmpty())
        return;
    // A field missing from the reply shows as empty text in the message.
    const auto field = [&contact](QStringView name) -> QString { return firstText(contact, name); };
    TFrmInformation information(this);
    information.DisplayCaption = u"客户信息"_s;
    information.DisplayText = u"客户简称："_s + field(u"CustName") + u"\n\n车辆称呼："_s + field(u"QVOwnName")
                              + u"\n\n    联系人："_s + field(u"Linkman") + u"\n\n        手机："_s
                              + field(u"LinkPhone") + u"\n\n        电话："_s + field(u"AreaCode") + u' '
                              + field(u"LinkTel") + u' ' + field(u"ExtsNum") + u"\n\n"_s;
    ModalDialogs::exec(information);
}
