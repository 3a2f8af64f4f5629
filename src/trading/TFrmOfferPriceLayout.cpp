// Layout of the quotation workbench: the form's two pages and the pending page, built in small named
// parts, and the wiring of their controls to the handlers.

#include "TFrmOfferPrice.h"

#include "core/TdmApplicationDatabase.h"
#include "platform/memtable/MemTable.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/SplitterMemory.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Creates a button under the given parent, with an object name so it can be found by name, and
// auto-default off so it does not become the button that Enter presses in a dialog when focused.
QPushButton *makeButton(QWidget *parent, const QString &name, const QString &caption)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

QLabel *makeLabel(QWidget *parent, const QString &name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

// The table is a QObject child of the given parent, so Qt deletes it along with that parent.
MemTable *makeTable(QObject *parent, const QString &name)
{
    auto *table = new MemTable(parent);
    table->setObjectName(name);
    return table;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The form: two pages without tabs; the ribbon switches between them.

void TFrmOfferPrice::BuildLayout()
{
    // Zero margins let the stacked pages fill the whole form.
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    pgcOfferPrice = new QStackedWidget(this);
    pgcOfferPrice->setObjectName(u"pgcOfferPrice"_s);
    root->addWidget(pgcOfferPrice);
    // A QStackedWidget makes the first widget added its current one, so the pending page is what
    // the form shows first; the history page becomes index 1.
    pgcOfferPrice->addWidget(m_pending);
    pgcOfferPrice->addWidget(m_history);
}

void TFrmOfferPrice::Wire()
{
    // F5 refreshes the pending page; Tab anywhere on the screen goes to the pending list.
    auto *refresh = new QShortcut(QKeySequence(Qt::Key_F5), this);
    // The shortcut only fires while focus is inside this form or one of its children, so other
    // windows keep F5 for themselves.
    refresh->setContext(Qt::WidgetWithChildrenShortcut);
    connect(refresh, &QShortcut::activated, this, [this] {
        // On the history page F5 does nothing.
        if (pgcOfferPrice->currentWidget() == m_pending)
            m_pending->Refresh();
    });
    auto *toList = new QShortcut(QKeySequence(Qt::Key_Tab), this);
    toList->setContext(Qt::WidgetWithChildrenShortcut);
    // Tab moves focus to the pending list; the currentChanged connection below turns this shortcut
    // off whenever the history page is current.
    connect(toList, &QShortcut::activated, m_pending->grdQVPart, qOverload<>(&QWidget::setFocus));
    // On the history page Tab keeps its ordinary meaning.
    connect(pgcOfferPrice, &QStackedWidget::currentChanged, toList,
            [this, toList] { toList->setEnabled(pgcOfferPrice->currentWidget() == m_pending); });
}

// ---------------------------------------------------------------------------------------------
// The pending page

void OfferPricePendingPage::BuildTables()
{
    // All tables are children of the page, so they live exactly as long as it does; the column
    // builders at the end of BuildLayout bind grids to them, so BuildTables must run before
    // BuildLayout.
    kbmtblQVPart = makeTable(this, u"kbmtblQVPart"_s);
    kbmtblQVPConfig = makeTable(this, u"kbmtblQVPConfig"_s);
    kbmtblDocImgNum = makeTable(this, u"kbmtblDocImgNum"_s);
    kbmtblPartImgNum = makeTable(this, u"kbmtblPartImgNum"_s);
    kbmtblPrcNum = makeTable(this, u"kbmtblPrcNum"_s);
    kbmtblInPrice = makeTable(this, u"kbmtblInPrice"_s);
    kbmtblTemp = makeTable(this, u"kbmtblTemp"_s);
    kbmtblResult = makeTable(this, u"kbmtblResult"_s);
}

void OfferPricePendingPage::BuildLayout(QGroupBox *vehiclePanel)
{
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(4, 4, 4, 4);
    page->setSpacing(4);
    // Top to bottom: the title bar, the tool bar, then the splitter, which takes all the remaining
    // height through its stretch of 1.
    page->addWidget(BuildTitleBar());
    page->addLayout(BuildToolBar());

    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(u"splPending"_s);
    // Neither area can be dragged down to nothing.
    splitter->setChildrenCollapsible(false);
    page->addWidget(splitter, 1);
    QWidget *listArea = BuildListArea(splitter);
    QWidget *bottom = BuildBottomArea(splitter, vehiclePanel);
    // The explicit adds fix the order: the list is index 0 and the bottom area index 1, which the
    // stretch factors and sizes below refer to.
    splitter->addWidget(listArea);
    splitter->addWidget(bottom);
    // The list gets the room first; the user can move the line, and finds it where it was left.
    splitter->setStretchFactor(0, 4);
    splitter->setStretchFactor(1, 1);
    // Starting split: 640 pixels for the list and the bottom area's minimum size hint height for
    // the rest.
    splitter->setSizes({640, bottom->minimumSizeHint().height()});
    // SplitterMemory gets the state saved under the splitter's object name and a callback that
    // writes new states under that same name; without the application database it gets an empty
    // state and nothing is written.
    new SplitterMemory(
        splitter, dmApplicationDatabase ? dmApplicationDatabase->ReadUserLayout(splitter->objectName()) : QByteArray(),
        [name = splitter->objectName()](const QByteArray &state) {
            if (dmApplicationDatabase)
                dmApplicationDatabase->WriteUserLayout(name, state);
        });

    // The menu must exist before Wire, which connects each of its actions.
    BuildMenu();
    // The timer only gets its interval here; it is not started.
    tmrNewParts = new QTimer(this);
    tmrNewParts->setObjectName(u"tmrNewParts"_s);
    tmrNewParts->setInterval(TFrmOfferPrice::NewPartsInterval);
    // Both column builders need the grids from BuildListArea and BuildPricePage and the tables
    // from BuildTables, so they come last.
    BuildPendingColumns();
    BuildPriceColumns();
}

QWidget *OfferPricePendingPage::BuildTitleBar()
{
    auto *titleBar = new QFrame(this);
    titleBar->setObjectName(u"pnlPendingTitle"_s);
    titleBar->setFrameShape(QFrame::StyledPanel);
    auto *titleLayout = new QHBoxLayout(titleBar);
    titleLayout->setContentsMargins(6, 2, 6, 2);
    QLabel *title = makeLabel(titleBar, u"lblPendingTitle"_s, u"待报价配件"_s);
    QFont titleFont = title->font();
    titleFont.setBold(true);
    titleFont.setPixelSize(14);
    title->setFont(titleFont);
    // Starts empty and red; its stretch of 1 gives it all the width left over beside the title.
    lblPollMessage = makeLabel(titleBar, u"lblPollMessage"_s, QString());
    lblPollMessage->setStyleSheet(u"color: #c00000;"_s);
    titleLayout->addWidget(title);
    titleLayout->addSpacing(24);
    titleLayout->addWidget(lblPollMessage, 1);
    return titleBar;
}

QHBoxLayout *OfferPricePendingPage::BuildToolBar()
{
    auto *toolBar = new QHBoxLayout();
    toolBar->addWidget(makeLabel(this, u"lblSearch"_s, u"搜索配件"_s));
    edtSearchQVP = new QLineEdit(this);
    edtSearchQVP->setObjectName(u"edtSearchQVP"_s);
    edtSearchQVP->setMaximumWidth(180);
    toolBar->addWidget(edtSearchQVP);
    // The "&" in each caption makes the following letter an Alt mnemonic, e.g. Alt+R for refresh.
    btnRefresh = makeButton(this, u"btnRefresh"_s, u"刷新配件(&R)"_s);
    btnBatchFinish = makeButton(this, u"btnBatchFinish"_s, u"批量完成报价(&W)"_s);
    btnCarImage = makeButton(this, u"btnCarImage"_s, u"车型图片(&C)"_s);
    btnPartImage = makeButton(this, u"btnPartImage"_s, u"配件图片(&P)"_s);
    btnConfig = makeButton(this, u"btnConfig"_s, u"配置详情(&T)"_s);
    btnExport = makeButton(this, u"btnExport"_s, u"导出到Excel(&L)"_s);
    btnExport->setToolTip(u"导出当前车型所有配件记录"_s);
    btnBatchPause = makeButton(this, u"btnBatchPause"_s, u"批量暂停报价(&Q)"_s);
    for (QPushButton *button :
         {btnRefresh, btnBatchFinish, btnCarImage, btnPartImage, btnConfig, btnExport, btnBatchPause})
        toolBar->addWidget(button);
    toolBar->addStretch(1);
    // Both batch buttons start disabled; nothing in this layout code enables them.
    btnBatchFinish->setEnabled(false);
    btnBatchPause->setEnabled(false);
    // Not part of the standard layout.
    btnExport->setVisible(false);
    return toolBar;
}

QWidget *OfferPricePendingPage::BuildListArea(QSplitter *splitter)
{
    // The pending list and its status line.
    auto *listArea = new QWidget(splitter);
    auto *listLayout = new QVBoxLayout(listArea);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(2);
    grdQVPart = new DataGrid(listArea);
    grdQVPart->setObjectName(u"grdQVPart"_s);
    grdQVPart->setEmptyText(u"暂无需要报价的配件"_s);
    grdQVPart->setRowLines(2);
    // The grid itself asks for a custom menu, while its inner view gets none for now; Wire later
    // switches the view to a custom menu too, once the handler is connected.
    grdQVPart->setContextMenuPolicy(Qt::CustomContextMenu);
    grdQVPart->view()->setContextMenuPolicy(Qt::NoContextMenu);
    listLayout->addWidget(grdQVPart, 1);
    listLayout->addLayout(BuildStatusLine(listArea));
    return listArea;
}

QHBoxLayout *OfferPricePendingPage::BuildStatusLine(QWidget *listArea)
{
    auto *status = new QHBoxLayout();
    // The selection label starts with the text for zero selected lines.
    lblSelected = makeLabel(listArea, u"lblSelected"_s, TFrmOfferPrice::SelectedCountText(0));
    lblCount = makeLabel(listArea, u"lblCount"_s, QString());
    status->addWidget(lblSelected);
    status->addSpacing(16);
    status->addWidget(lblCount);
    status->addSpacing(16);
    status->addWidget(makeLabel(listArea, u"lblVIN"_s, u"车架号码："_s));
    edtVIN = new QLineEdit(listArea);
    edtVIN->setObjectName(u"edtVIN"_s);
    // The VIN and the allocation time are display-only fields for the current line.
    edtVIN->setReadOnly(true);
    edtVIN->setMinimumWidth(170);
    status->addWidget(edtVIN);
    QLabel *credateLabel = makeLabel(listArea, u"lblCredate"_s, u"分配时间："_s);
    credateLabel->setToolTip(u"平台给您分配此询价信息的时间"_s);
    status->addWidget(credateLabel);
    edtCredate = new QLineEdit(listArea);
    edtCredate->setObjectName(u"edtCredate"_s);
    edtCredate->setReadOnly(true);
    edtCredate->setToolTip(u"平台给您分配此询价信息的时间"_s);
    edtCredate->setMinimumWidth(140);
    status->addWidget(edtCredate);
    status->addStretch(1);
    // The two select-all boxes sit at the right end, after the stretch.
    chkAllQuote = new QCheckBox(u"报价全选"_s, listArea);
    chkAllQuote->setObjectName(u"chkAllQuote"_s);
    chkAllPause = new QCheckBox(u"暂停全选"_s, listArea);
    chkAllPause->setObjectName(u"chkAllPause"_s);
    status->addWidget(chkAllQuote);
    status->addWidget(chkAllPause);
    return status;
}

QWidget *OfferPricePendingPage::BuildBottomArea(QSplitter *splitter, QGroupBox *vehiclePanel)
{
    // The focused line's prices (or the hint) and the vehicle panel.
    auto *bottom = new QWidget(splitter);
    // The row is kept in m_bottom; the prices get three parts of its width and the vehicle panel
    // one.
    m_bottom = new QHBoxLayout(bottom);
    m_bottom->setContentsMargins(0, 0, 0, 0);
    pgcPrice = new QStackedWidget(bottom);
    pgcPrice->setObjectName(u"pgcPrice"_s);
    m_bottom->addWidget(pgcPrice, 3);
    // Index 0 is the price page and index 1 the hint page; Wire switches to index 1 when a check
    // box in the list is toggled.
    pgcPrice->addWidget(BuildPricePage());
    pgcPrice->addWidget(BuildHintPage());
    m_bottom->addWidget(vehiclePanel, 1);
    return bottom;
}

QWidget *OfferPricePendingPage::BuildPricePage()
{
    auto *pricePage = new QWidget(pgcPrice);
    pricePage->setObjectName(u"tsPriceList"_s);
    auto *priceLayout = new QHBoxLayout(pricePage);
    priceLayout->setContentsMargins(0, 0, 0, 0);
    auto *priceColumn = new QVBoxLayout();
    grdInPrice = new DataGrid(pricePage);
    grdInPrice->setObjectName(u"grdInPrice"_s);
    grdInPrice->setEmptyText(u"当前配件还没有进行报价"_s);
    priceColumn->addWidget(grdInPrice, 1);
    mmoRemark = new QPlainTextEdit(pricePage);
    mmoRemark->setObjectName(u"mmoRemark"_s);
    mmoRemark->setReadOnly(true);
    mmoRemark->setMaximumHeight(48);
    // The remark box starts hidden and stays at most 48 pixels high.
    mmoRemark->setVisible(false);
    priceColumn->addWidget(mmoRemark);
    priceLayout->addLayout(priceColumn, 1);
    priceLayout->addWidget(BuildOperatePanel(pricePage));
    return pricePage;
}

QGroupBox *OfferPricePendingPage::BuildOperatePanel(QWidget *pricePage)
{
    pnlOperate = new QGroupBox(u"报价操作"_s, pricePage);
    pnlOperate->setObjectName(u"pnlOperate"_s);
    // Buttons three to a row: the panel stays low, so that the list above keeps its room.
    auto *operate = new QGridLayout(pnlOperate);
    operate->setVerticalSpacing(4);
    operate->setContentsMargins(6, 4, 6, 4);
    chkAutoNext = new QCheckBox(u"添加价格后自动跳转到下一配件"_s, pnlOperate);
    chkAutoNext->setObjectName(u"chkAutoNext"_s);
    // The checkbox spans all three columns of row 0 and starts checked.
    chkAutoNext->setChecked(true);
    operate->addWidget(chkAutoNext, 0, 0, 1, 3);
    btnAddPrice = makeButton(pnlOperate, u"btnAddPrice"_s, u"添加价格(&A)"_s);
    btnDeletePrice = makeButton(pnlOperate, u"btnDeletePrice"_s, u"删除价格(&D)"_s);
    btnEditPrice = makeButton(pnlOperate, u"btnEditPrice"_s, u"修改价格(&E)"_s);
    btnFinishQuote = makeButton(pnlOperate, u"btnFinishQuote"_s, u"完成报价(&B)"_s);
    btnCannotQuote = makeButton(pnlOperate, u"btnCannotQuote"_s, u"无法报价(&J)"_s);
    const QList<QPushButton *> operations{btnAddPrice, btnDeletePrice, btnEditPrice, btnFinishQuote, btnCannotQuote};
    // Row is 1 + i/3 and column i%3: for the five buttons, i = 0..4 give rows 1,1,1,2,2 and
    // columns 0,1,2,0,1.
    for (qsizetype i = 0; i < operations.size(); ++i)
        operate->addWidget(operations.at(i), 1 + int(i) / 3, int(i) % 3);
    // For five buttons, 1 + (5+2)/3 = 3 is the first row below the last button row; stretching it
    // gathers spare height there, so the buttons stay at the top.
    operate->setRowStretch(1 + int(operations.size() + 2) / 3, 1);
    // Delete and edit start disabled; add, finish and cannot-quote are usable from the start.
    btnDeletePrice->setEnabled(false);
    btnEditPrice->setEnabled(false);
    return pnlOperate;
}

QWidget *OfferPricePendingPage::BuildHintPage()
{
    auto *hintPage = new QWidget(pgcPrice);
    hintPage->setObjectName(u"tsPriceHint"_s);
    auto *hintLayout = new QVBoxLayout(hintPage);
    QLabel *hint =
        makeLabel(hintPage, u"lblPriceHint"_s, u"点击“选择”列，不读取价格信息；点击其它列可查看并操作价格信息"_s);
    hint->setAlignment(Qt::AlignCenter);
    hintLayout->addWidget(hint);
    return hintPage;
}

void OfferPricePendingPage::BuildMenu()
{
    // Each action copies one column of the focused line; the column is the action's data.
    pmQVPart = new QMenu(this);
    pmQVPart->setObjectName(u"pmQVPart"_s);
    // Each tuple holds the action name, its caption, and the grid column whose text it copies; the
    // columns match column names in BuildPendingColumns.
    const QList<std::tuple<QString, QString, QString>> copies = {
        {u"actCopyCarName"_s, u"复制QV车型简称"_s, u"CarName"_s},
        {u"actCopyPartNo"_s, u"复制配件编码"_s, u"PartNo"_s},
        {u"actCopyPartName"_s, u"复制配件名称"_s, u"QVPartName"_s},
        {u"actCopyConfig"_s, u"复制配件描述"_s, u"Config"_s},
    };
    for (const auto &[name, caption, column] : copies) {
        QAction *action = pmQVPart->addAction(caption);
        action->setObjectName(name);
        // The column is stored as data because Wire reads it back when it connects each action.
        action->setData(column);
    }
}

void OfferPricePendingPage::BuildPendingColumns()
{
    using C = DataGridColumn;
    const Qt::Alignment centre = Qt::AlignCenter;
    QList<DataGridColumn> columns;
    // CstPartNO and PartDsc are hidden but stay in the grid; the PartNo column reads CstPartNO
    // from the same row.
    columns << C::text(u"CstPartNO"_s, u"CstPartNO"_s, u"CstPartNO"_s, 80).hidden();
    columns << C::text(u"PartDsc"_s, u"PartDsc"_s, u"配件描述"_s, 120).hidden();
    // The selection column is a check box and cannot be sorted.
    columns << C::text(u"sele"_s, u"sele"_s, u"选择"_s, 40).kindOf(GridCellKind::CheckBox).notSortable();
    columns << C::text(u"PrcNum"_s, u"PrcNum"_s, u"已有\r\n报价"_s, 46).aligned(centre);
    // Credate's footer holds the text 合计, while CarName's footer shows a count.
    columns << C::text(u"Credate"_s, u"Credate"_s, u"分配时间"_s, 132).footed(GridFooterKind::Text, u"合计"_s);
    columns << C::text(u"CarImg"_s, u"CarImg"_s, u"车型图片"_s, 58).kindOf(GridCellKind::ImageCheck);
    columns << C::text(u"PartImg"_s, u"PartImg"_s, u"配件图片"_s, 58).kindOf(GridCellKind::ImageCheck);
    columns << C::text(u"CarName"_s, u"CarName"_s, u"QV车型简称(双击查看详情)"_s, 190)
                   .merged()
                   .footed(GridFooterKind::Count, u"# 项"_s);
    columns << C::text(u"PartNo"_s, u"PartNo"_s, u"客户及平台配件编码"_s, 190).shows([](const MemRow &row) {
        return TFrmOfferPrice::PartNumberText(row.asString(u"CstPartNO"), row.asString(u"PartNo"));
    });
    columns << C::text(u"QVPartName"_s, u"QVPartName"_s, u"配件名称"_s, 130);
    // Unlike the others, this column passes DocEntry rather than Config as its second argument,
    // and its shown text comes from ConfigText of the row.
    columns << C::text(u"Config"_s, u"DocEntry"_s, u"功能配置及配件描述\r\n(双击查看详情)"_s, 230)
                   .shows([this](const MemRow &row) { return ConfigText(row); });
    columns << C::text(u"Num"_s, u"Num"_s, u"数量"_s, 46).aligned(centre);
    columns << C::text(u"CstQlt"_s, u"CstQlt"_s, u"客户需求品质"_s, 90).shows([](const MemRow &row) {
        return TFrmOfferPrice::QualityName(row.asString(u"CstQlt"));
    });
    // A button column with an empty second argument; Wire opens the chat when a button in the
    // column named Chat is clicked.
    columns << C::text(u"Chat"_s, QString(), u"沟通\r\n联系"_s, 76).button(u"询价沟通"_s).notSortable();
    // The columns are set first, then the table they show.
    grdQVPart->setColumns(columns);
    grdQVPart->setTable(kbmtblQVPart);
}

void OfferPricePendingPage::BuildPriceColumns()
{
    using C = DataGridColumn;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    QList<DataGridColumn> columns;
    columns << C::text(u"SDocNum"_s, u"SDocNum"_s, u"配件编码"_s, 100);
    columns << C::text(u"InPrice"_s, u"InPrice"_s, u"录入\r\n售价"_s, 64).aligned(right);
    columns << C::text(u"DsctRate"_s, u"DsctRate"_s, u"优惠率(%)"_s, 64).aligned(right);
    columns << C::text(u"Price"_s, u"Price"_s, u"平台\r\n优惠价"_s, 64).aligned(right);
    columns << C::text(u"EftvTime"_s, u"EftvTime"_s, u"有效期(天)"_s, 70).aligned(Qt::AlignCenter);
    columns
        << C::text(u"OdStat"_s, u"OdStat"_s, u"是否订货"_s, 60).aligned(Qt::AlignCenter).shows([](const MemRow &row) {
               return TFrmOfferPrice::OrderText(row.asString(u"OdStat"));
           });
    columns << C::text(u"ODDay"_s, u"ODDay"_s, u"订货期(天)"_s, 70).aligned(Qt::AlignCenter);
    columns << C::text(u"Quality"_s, u"Quality"_s, u"报价品质"_s, 80).shows([](const MemRow &row) {
        return TFrmOfferPrice::QualityName(row.asString(u"Quality"));
    });
    columns << C::text(u"QltBak"_s, u"QltBak"_s, u"品质说明"_s, 100);
    columns << C::text(u"Remark"_s, u"Remark"_s, u"报价说明"_s, 140);
    grdInPrice->setColumns(columns);
    // The price grid shows kbmtblInPrice, the table for the focused line's prices.
    grdInPrice->setTable(kbmtblInPrice);
}

void OfferPricePendingPage::Wire()
{
    connect(btnRefresh, &QPushButton::clicked, this, &OfferPricePendingPage::Refresh);
    connect(edtSearchQVP, &QLineEdit::textChanged, this, &OfferPricePendingPage::SearchChanged);
    // Pressing Enter in the search box hands focus to the list.
    connect(edtSearchQVP, &QLineEdit::returnPressed, grdQVPart, qOverload<>(&QWidget::setFocus));
    connect(btnCarImage, &QPushButton::clicked, this, [this] { OpenPictures(true); });
    connect(btnPartImage, &QPushButton::clicked, this, [this] { OpenPictures(false); });
    connect(btnConfig, &QPushButton::clicked, this, &OfferPricePendingPage::OpenPartConfirm);
    connect(btnExport, &QPushButton::clicked, this, &OfferPricePendingPage::ExportCommand);
    connect(tmrNewParts, &QTimer::timeout, this, &OfferPricePendingPage::NewPartsTimerTick);

    connect(grdQVPart, &DataGrid::focusedRowChanged, this, &OfferPricePendingPage::FocusedRowChanged);
    // A click passes only the column name on to LineClicked; the row index is ignored.
    connect(grdQVPart, &DataGrid::cellClicked, this, [this](int, const QString &column) { LineClicked(column); });
    // Toggling a selection check shows the hint page instead of prices, then recounts the
    // selection.
    connect(grdQVPart, &DataGrid::checkToggled, this, [this] {
        pgcPrice->setCurrentIndex(1);
        UpdateSelection();
    });
    connect(grdQVPart, &DataGrid::buttonClicked, this, [this](int row, const QString &column) {
        // Only the Chat column's buttons are handled; buttons in any other column do nothing.
        if (column == u"Chat"_s)
            OpenChat(row);
    });
    connect(grdQVPart, &DataGrid::cellDoubleClicked, this,
            [this](int, const QString &column) { PendingCellDoubleClicked(column); });
    connect(grdQVPart, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { pmQVPart->popup(grdQVPart->mapToGlobal(pos)); });
    connect(grdQVPart->view(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { pmQVPart->popup(grdQVPart->view()->viewport()->mapToGlobal(pos)); });
    // Turned on only here, after the handler is connected, so a right click on the rows never
    // finds no handler.
    grdQVPart->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    for (QAction *action : pmQVPart->actions())
        connect(action, &QAction::triggered, this,
                [this, column = action->data().toString()] { CopyFocusedText(column); });
    // Whenever the table's current record changes, the status-line fields follow it, whatever
    // moved it.
    connect(kbmtblQVPart, &MemTable::currentChanged, this, &OfferPricePendingPage::ShowCurrentLineFields);

    connect(btnAddPrice, &QPushButton::clicked, this, &OfferPricePendingPage::AddPrice);
    connect(btnEditPrice, &QPushButton::clicked, this, &OfferPricePendingPage::EditPrice);
    connect(btnDeletePrice, &QPushButton::clicked, this, &OfferPricePendingPage::DeletePrice);
    connect(btnFinishQuote, &QPushButton::clicked, this, &OfferPricePendingPage::FinishQuote);
    connect(btnCannotQuote, &QPushButton::clicked, this, &OfferPricePendingPage::CannotQuote);
    connect(btnBatchFinish, &QPushButton::clicked, this, &OfferPricePendingPage::BatchFinish);
    connect(btnBatchPause, &QPushButton::clicked, this, &OfferPricePendingPage::BatchPause);
    // clicked is emitted only on a user click or click(), not on setChecked, so setting these
    // boxes from code does not run the select-all handlers.
    connect(chkAllQuote, &QCheckBox::clicked, this, &OfferPricePendingPage::SelectAllQuote);
    connect(chkAllPause, &QCheckBox::clicked, this, &OfferPricePendingPage::SelectAllPause);
}
