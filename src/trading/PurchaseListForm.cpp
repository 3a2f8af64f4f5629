/*
 * An MDI list form for purchase lines, whose search bar, tick-all box, batch button and grid are
 * built by BuildLayout with captions given by the caller. ReadList asks the server for the list
 * and checks the reply. It then fills the user, description and configuration tables and the maps
 * drawn from them before the lines themselves. The grid's configuration column reads those maps
 * through ConfigText. ListLines, IsStockList, KeepsPlace and the click handlers are called here
 * but defined elsewhere. StartWith sets up the search and is meant to run after BuildLayout, since
 * it uses its widgets.
 */
#include "PurchaseListForm.h"

#include "TradingScreens.h"

#include "company/PictureRules.h"
#include "core/MessagingFacade.h"
#include "core/TdmRemoteAccess.h"
#include "core/uConst.h"
#include "core/uTools.h"
#include "platform/memtable/MemTable.h"
#include "platform/remote/RemoteValue.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/MessageBoxService.h"
#include "platform/ui/ProgressWindow.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

PurchaseListForm::PurchaseListForm(QWidget *parent)
    : TFrmBase(parent, Style::MdiChild)
{
    // The form owns all five tables; they live as long as it does.
    kbmtblList = new MemTable(this);
    kbmtblUser = new MemTable(this);
    kbmtblQVPConfig = new MemTable(this);
    kbmtblQVPDsc = new MemTable(this);
    kbmtblTemp = new MemTable(this);
}

PurchaseListForm::~PurchaseListForm() = default;

void PurchaseListForm::BuildLayout(const QString &startCaption, const QString &endCaption, const QString &batchCaption,
                                   bool hintVisible)
{
    // Every widget pointer used by the other methods is created here, so BuildLayout must run
    // before any of them.
    auto *layout = new QVBoxLayout(this);
    auto *search = new QHBoxLayout;
    chkStart = new QCheckBox(startCaption, this);
    chkStart->setObjectName(u"chkStart"_s);
    dtpStart = new QDateEdit(this);
    dtpStart->setObjectName(u"dtpStart"_s);
    dtpStart->setCalendarPopup(true);
    dtpStart->setDisplayFormat(u"yyyy-MM-dd"_s);
    dtpEnd = new QDateEdit(this);
    dtpEnd->setObjectName(u"dtpEnd"_s);
    dtpEnd->setCalendarPopup(true);
    dtpEnd->setDisplayFormat(u"yyyy-MM-dd"_s);
    edtCarName = new QLineEdit(this);
    edtCarName->setObjectName(u"edtCarName"_s);
    edtCarName->setMaxLength(50);
    edtPartName = new QLineEdit(this);
    edtPartName->setObjectName(u"edtPartName"_s);
    edtPartName->setMaxLength(50);
    lblState = new QLabel(this);
    lblState->setObjectName(u"lblState"_s);
    btnQuery = new QPushButton(u"查询"_s, this);
    btnQuery->setObjectName(u"btnQuery"_s);
    btnClear = new QPushButton(u"清空查询条件"_s, this);
    btnClear->setObjectName(u"btnClear"_s);
    search->addWidget(chkStart);
    search->addWidget(dtpStart);
    search->addWidget(new QLabel(endCaption, this));
    search->addWidget(dtpEnd);
    search->addWidget(new QLabel(u"车型名称："_s, this));
    search->addWidget(edtCarName);
    search->addWidget(new QLabel(u"配件名称："_s, this));
    search->addWidget(edtPartName);
    search->addWidget(new QLabel(u"当前状态："_s, this));
    search->addWidget(lblState);
    search->addWidget(btnQuery);
    search->addWidget(btnClear);
    search->addStretch(1);
    layout->addLayout(search);

    pnlAction = new QWidget(this);
    pnlAction->setObjectName(u"pnlAction"_s);
    auto *action = new QHBoxLayout(pnlAction);
    action->setContentsMargins(0, 0, 0, 0);
    chkAll = new QCheckBox(u"全选"_s, pnlAction);
    chkAll->setObjectName(u"chkAll"_s);
    btnBatch = new QPushButton(batchCaption, pnlAction);
    btnBatch->setObjectName(u"btnBatch"_s);
    lblHint = new QLabel(u"双击【配件名称】直接进入当前配件处理界面"_s, pnlAction);
    lblHint->setVisible(hintVisible);
    action->addWidget(chkAll);
    action->addWidget(btnBatch);
    action->addWidget(lblHint);
    action->addStretch(1);
    layout->addWidget(pnlAction);

    grdList = new DataGrid(this);
    grdList->setObjectName(u"grdList"_s);
    grdList->setEmptyText(u"没有符合条件的配件记录"_s);
    grdList->setRowNumberStyle(RowNumberStyle::RowNumber);
    grdList->setRowLines(2);
    grdList->setFooterVisible(true);
    layout->addWidget(grdList, 1);

    // Enter in the car name field moves on, while Enter in the part name field runs the query.
    EnterMovesFocus({edtCarName});
    connect(btnQuery, &QPushButton::clicked, this, [this] { ReadList(); });
    connect(edtPartName, &QLineEdit::returnPressed, this, [this] { ReadList(); });
    connect(chkAll, &QCheckBox::clicked, this, [this](bool on) { SelectAll(on); });
    connect(btnBatch, &QPushButton::clicked, this, [this] { BatchClicked(); });
    connect(grdList, &DataGrid::cellDoubleClicked, this, [this](int, const QString &column) {
        // An empty grid may still report a double click, which must not reach the handler with no
        // current line.
        if (kbmtblList->recordCount() > 0)
            CellDoubleClicked(column);
    });
    connect(grdList, &DataGrid::buttonClicked, this, [this](int row, const QString &) { ChatClicked(row); });
}

PurchaseRules::Search PurchaseListForm::CurrentSearch() const
{
    PurchaseRules::Search search;
    search.startTicked = chkStart->isChecked();
    search.start = dtpStart->date();
    search.end = dtpEnd->date();
    search.carName = edtCarName->text();
    search.partName = edtPartName->text();
    return search;
}

void PurchaseListForm::StartWith(int daysBack, const QString &stateLabel)
{
    // The start date is filled in but left unticked, so the first search does not filter on it.
    ClearSearch(false, daysBack);
    ShowState(stateLabel, QColor());
    // Connected here rather than in BuildLayout.
    connect(btnClear, &QPushButton::clicked, this, &PurchaseListForm::ClearConditions);
    resize(1200, 700);
}

QList<DataGridColumn> PurchaseListForm::LineColumns() const
{
    using C = DataGridColumn;
    QList<DataGridColumn> columns;
    // The image columns show a check picture for the "carimg" and "partimg" fields; their keys
    // match the column names OpenCommonColumn tests.
    columns << C::text(u"carimg"_s, u"carimg"_s, u"单据\r\n图片"_s, 46).kindOf(GridCellKind::ImageCheck);
    columns << C::text(u"partimg"_s, u"partimg"_s, u"配件\r\n图片"_s, 46).kindOf(GridCellKind::ImageCheck);
    columns << C::text(u"carname"_s, u"carname"_s, u"QV车型简称\r\n(双击查看详情)"_s, 170)
                   .merged()
                   .footed(GridFooterKind::Count, u"# 项"_s);
    columns << C::text(u"PartNO"_s, u"PartNO"_s, u"平台配件编码"_s, 110);
    columns << C::text(u"QVPartName"_s, u"QVPartName"_s, u"配件名称"_s, 110);
    // Bound to "InqPartID" but shown through ConfigText, which looks that key up in the loaded
    // configuration and descriptions.
    columns << C::text(u"Config"_s, u"InqPartID"_s, u"功能配置及描述\r\n(双击查看)"_s, 200)
                   .shows([this](const MemRow &row) { return ConfigText(row); });
    columns << C::text(u"CGRemark"_s, u"CGRemark"_s, u"客户采购要求\r\n(双击查看)"_s, 130);
    columns << C::text(u"Quality"_s, u"Quality"_s, u"品质"_s, 70).shows([](const MemRow &row) {
        return uTools::QualityText(row.asString(u"Quality"));
    });
    return columns;
}

void PurchaseListForm::ClearSearch(bool startTicked, int daysBack)
{
    edtCarName->clear();
    edtPartName->clear();
    // With daysBack 30 the range runs from thirty days before today up to today.
    dtpStart->setDate(QDate::currentDate().addDays(-daysBack));
    dtpEnd->setDate(QDate::currentDate());
    chkStart->setChecked(startTicked);
}

bool PurchaseListForm::ColumnShown(const QString &key) const
{
    const int column = grdList->columnOf(key);
    // An unknown key counts as hidden.
    return column >= 0 && !grdList->view()->isColumnHidden(column);
}

void PurchaseListForm::SetColumnShown(const QString &key, bool shown)
{
    const int column = grdList->columnOf(key);
    if (column >= 0)
        grdList->view()->setColumnHidden(column, !shown);
}

void PurchaseListForm::ShowState(const QString &label, const QColor &colour)
{
    lblState->setText(label);
    // An invalid colour clears the style sheet, which restores the label's default colour.
    lblState->setStyleSheet(colour.isValid() ? u"color: "_s + colour.name() : QString());
}

bool PurchaseListForm::Write(const QStringList &lines)
{
    if (!dmRemoteAccess)
        return false;
    RemoteValue reply;
    // Only whether the call succeeded is returned; the reply itself is dropped.
    return dmRemoteAccess->GetData(
        u"BusinessName;Params"_s,
        {RemoteValue(QString::fromUtf16(PurchaseRules::Business)), RemoteValue(TdmRemoteAccess::JoinParamLines(lines))},
        reply);
}

bool PurchaseListForm::ReadList()
{
    // The progress window lives on the stack and closes when ReadList returns, whatever path it
    // takes.
    ProgressWindow progress(u"正在加载数据："_s, 100, this);
    RemoteValue reply;
    if (!dmRemoteAccess) {
        TdmRemoteAccess::ShowQueryError();
        return false;
    }
    // A list asked for while this one waits (another state, another search) is the one shown.
    const quint64 read = ++m_listReads;
    if (!dmRemoteAccess->ReadTable(QString::fromUtf16(PurchaseRules::Business), ListLines(), reply)
        || read != m_listReads)
        return false;
    // Halfway once the reply is in; the checks and copies follow.
    progress.setPosition(50);
    // A list without what it shows, or with ticks that are no ticks, is a failed read: the lines
    // shown stay.
    if (!replyHas(reply, PurchaseRules::ListNeeds(IsStockList())) || !replyTicks(reply, u"Dataset0"_s, u"sele"_s)) {
        TdmRemoteAccess::ShowQueryError();
        return false;
    }
    // The current line's key is taken before the refill so KeepsPlace can bring the cursor back to
    // it.
    const QString current = kbmtblList->recordCount() > 0 && kbmtblList->findField(u"DatarowId") >= 0
                                ? kbmtblList->asString(u"DatarowId")
                                : QString();
    try {
        // These fill before the lines, so that ConfigText already finds users, descriptions and
        // configuration when the lines are copied in.
        kbmtblUser->copyFromDataSet(replyTable(reply, u"Dataset1"));
        kbmtblQVPDsc->copyFromDataSet(replyTable(reply, u"Dataset3"));
        kbmtblQVPConfig->copyFromDataSet(replyTable(reply, u"Dataset2"));
        m_users.clear();
        for (int i = 0; i < kbmtblUser->recordCount(); ++i) {
            const MemRow row = kbmtblUser->row(i);
            m_users.insert(row.asString(u"DocEntry"), row.asString(u"ShowName"));
        }
        m_descriptions.clear();
        for (int i = 0; i < kbmtblQVPDsc->recordCount(); ++i) {
            const MemRow row = kbmtblQVPDsc->row(i);
            // Only the first remark of each part is kept, trimmed.
            if (!m_descriptions.contains(row.asString(u"InqPartID")))
                m_descriptions.insert(row.asString(u"InqPartID"), row.asString(u"Remark").trimmed());
        }
        m_config.load(*kbmtblQVPConfig);
        kbmtblList->copyFromDataSet(replyTable(reply, u"Dataset0"));
    } catch (const std::exception &) {
        // The list is emptied instead of left half-filled; the tables copied before the throw keep
        // the new reply.
        kbmtblList->empty();
        TdmRemoteAccess::ShowQueryError();
        return false;
    }
    kbmtblList->first();
    if (KeepsPlace() && !current.isEmpty())
        kbmtblList->locate(u"DatarowId", current);
    // A fresh list starts with nothing ticked, so the tick-all box is cleared to match.
    chkAll->setChecked(false);
    return true;
}

QString PurchaseListForm::ConfigText(const MemRow &row) const
{
    const QString key = row.asString(u"InqPartID");
    return m_config.text(key, m_descriptions.value(key));
}

void PurchaseListForm::SelectAll(bool checked)
{
    if (kbmtblList->recordCount() == 0 || kbmtblList->findField(u"sele") < 0)
        return;
    // Controls stay off during the loop so the grid does not redraw for every row.
    kbmtblList->disableControls();
    for (int i = 0; i < kbmtblList->recordCount(); ++i) {
        // Record numbers start at 1, hence i + 1.
        kbmtblList->setRecNo(i + 1);
        kbmtblList->edit();
        kbmtblList->setValue(u"sele", checked);
        kbmtblList->post();
    }
    kbmtblList->first();
    kbmtblList->enableControls();
}

QList<MemRow> PurchaseListForm::ChosenRows()
{
    QList<MemRow> rows;
    // Posts an edit still open, such as a tick just clicked in the grid, so that it counts.
    if (kbmtblList->state() != MemTableState::Browse)
        kbmtblList->post();
    if (kbmtblList->findField(u"sele") < 0)
        return rows;
    for (int i = 0; i < kbmtblList->recordCount(); ++i) {
        const MemRow row = kbmtblList->row(i);
        if (row.asBoolean(u"sele"))
            rows << row;
    }
    return rows;
}

QList<MemRow> PurchaseListForm::BatchRows(const QString &noneTicked)
{
    if (kbmtblList->recordCount() == 0) {
        MessageBoxes::showMessage(u"没有数据可以处理！"_s);
        return {};
    }
    // Both failures give an empty list after their message, so callers only need to check isEmpty.
    const QList<MemRow> chosen = ChosenRows();
    if (chosen.isEmpty())
        MessageBoxes::showMessage(noneTicked);
    return chosen;
}

void PurchaseListForm::ChatAbout(int row, int chatKind)
{
    MessagingFacade *client = Messaging::client();
    // Nothing happens without a messaging client or with a row outside the list.
    if (!client || row < 0 || row >= kbmtblList->recordCount())
        return;
    const MemRow line = kbmtblList->row(row);
    const QString platform = QString::fromUtf16(PurchaseRules::PlatformCorp);
    client->Chat(line.asString(u"ChatGUID"), platform, line.asString(u"CreMan"), line.asString(u"PurchaseID"), chatKind,
                 2, platform, line.asString(u"DocNum"));
}

bool PurchaseListForm::OpenCommonColumn(const QString &column)
{
    // The list is read again only when the opened window reports a change, and the car details
    // window never triggers one.
    const auto reread = [this](bool changed) {
        if (changed)
            ReadList();
    };
    if (column == u"carimg"_s) {
        TradingScreens::ImageManage request;
        request.caption = u"单据图片管理"_s;
        request.DocID = kbmtblList->asString(u"PurchaseID");
        request.ImageGroup = QString::fromUtf16(PictureGroups::PurchaseDocument);
        reread(TradingScreens::showImageManage(this, request));
        return true;
    }
    if (column == u"partimg"_s) {
        TradingScreens::ImageManage request;
        request.caption = u"配件图片管理"_s;
        request.DocID = kbmtblList->asString(u"DocEntry");
        request.DocID2 = kbmtblList->asString(u"InqPartID");
        request.ImageGroup = QString::fromUtf16(PictureGroups::PurchasePart);
        request.ImgGrp2 = QString::fromUtf16(PictureGroups::EnquiryPart);
        reread(TradingScreens::showImageManage(this, request));
        return true;
    }
    if (column == u"carname"_s) {
        TradingScreens::CarTypeDetails request;
        request.cartypeid = kbmtblList->asString(u"CarID");
        request.IDSign = int(kbmtblList->asInteger(u"CarType"));
        request.SVIN = kbmtblList->asString(u"VIN");
        TradingScreens::showCarTypeDetails(this, request);
        return true;
    }
    // Both open the log read-only: "Config" with kind 1 keyed by "InqPartID", "CGRemark" with kind
    // 2 keyed by "Docentry". Only a result of 1 counts as a change.
    if (column == u"Config"_s || column == u"CGRemark"_s) {
        TradingScreens::PartDescLog request;
        request.CanAdd = false;
        request.SearchKind = column == u"Config"_s ? u"1"_s : u"2"_s;
        request.pPartID = kbmtblList->asString(column == u"Config"_s ? u"InqPartID" : u"Docentry");
        reread(TradingScreens::showPartDescLog(this, request) == 1);
        return true;
    }
    // Columns not handled here return false, so the caller can handle its own.
    return false;
}
