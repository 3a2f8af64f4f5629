// The workbench's second page "已报价配件": the lines a quoting person already quoted within a date
// range, their prices, and the late-entry prices added to them afterwards.

#include "TFrmOfferPriceHistory.h"

#include "QuotedHistory.h"
#include "TFrmEnqManSel.h"
#include "TFrmOfferPrice.h"
#include "TradingScreens.h"

#include "core/MessagingFacade.h"
#include "core/TdmRemoteAccess.h"
#include "platform/memtable/MemTable.h"
#include "platform/memtable/ReadRow.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/MessageBoxService.h"
#include "platform/ui/ModalDialogs.h"
#include "platform/ui/ProgressWindow.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// autoDefault is off so that Enter in the search bar does not press a button; Enter moves the
// focus instead.
QPushButton *makeButton(QWidget *parent, const QString &name, const QString &caption)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

// Every search box takes at most 50 characters and keeps a fixed width.
QLineEdit *makeEdit(QWidget *parent, const QString &name, int width)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMaxLength(50);
    edit->setFixedWidth(width);
    return edit;
}

// Dates are picked from a calendar popup and shown with the Chinese year, month and day marks.
QDateEdit *makeDate(QWidget *parent, const QString &name)
{
    auto *date = new QDateEdit(parent);
    date->setObjectName(name);
    date->setCalendarPopup(true);
    date->setDisplayFormat(u"yyyy'年'M'月'd'日'"_s);
    return date;
}

// An amount of the late-entry list.
QString amountText(const MemRow &row, QStringView field)
{
    // A null amount shows as an empty cell rather than as a zero.
    return row.isNull(field) ? QString() : QuotedHistory::AmountText(row.asCurrency(field));
}

// The price columns both lists of the page share.
QList<DataGridColumn> priceColumns(bool late)
{
    using C = DataGridColumn;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    // In the late-entry list the amounts are shown through amountText; in the history list they
    // are shown as stored.
    auto amount = [late, right](const QString &field, const QString &caption) {
        C column = C::text(field, field, caption, 72).aligned(right);
        if (late)
            column.shows([field](const MemRow &row) { return amountText(row, field); });
        return column;
    };
    QList<DataGridColumn> columns;
    columns << C::text(u"SDocNum"_s, u"SDocNum"_s, u"配件编码"_s, 100);
    // The hidden "FshStat" column belongs to the history list only.
    if (!late)
        columns << C::text(u"FshStat"_s, u"FshStat"_s, u"FshStat"_s, 40).hidden();
    columns << amount(u"InPrice"_s, u"售价"_s);
    columns << C::text(u"DsctRate"_s, u"DsctRate"_s, u"优惠率(%)"_s, 64).aligned(right);
    columns << amount(u"Price"_s, u"优惠价"_s);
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
    return columns;
}

// A field of the current history line; empty when the reply did not bring it.
QString lineText(const MemTable &lines, QStringView field)
{
    // Checking for the field first keeps a reply that lacks a column from failing the lookup.
    return lines.findField(field) >= 0 ? lines.asString(field) : QString();
}

MemTable *makeTable(QObject *parent, const QString &name)
{
    auto *table = new MemTable(parent);
    table->setObjectName(name);
    return table;
}

} // namespace

OfferPriceHistoryPage::OfferPriceHistoryPage(TFrmOfferPrice &form)
    : QWidget(&form)
    , m_form(form)
{
    // The tables are made before the layout, because the column builders attach the grids to them.
    // Wire comes last, because it connects widgets the layout creates.
    setObjectName(u"tsHistory"_s);
    BuildTables();
    BuildLayout();
    Wire();
    // Opening: the logged-in user's history of today, the prices tab in front.
    FNowEnqManID = dmRemoteAccess ? dmRemoteAccess->UserGUID : QString();
    edtEnqMan->setText(dmRemoteAccess ? dmRemoteAccess->UserShowName : QString());
    pgcHisPrice->setCurrentWidget(tsHisPrices);
    // Both dates start on today, so the first search covers one day.
    dtpHisStart->setDate(QDate::currentDate());
    dtpHisEnd->setDate(QDate::currentDate());
}

void OfferPriceHistoryPage::DetachGrids()
{
    // After this the three grids show no table.
    for (DataGrid *grid : {grdQVPartHis, grdInPriceHis, grdInPriceBL})
        grid->setTable(nullptr);
}

// ---------------------------------------------------------------------------------------------
// Layout, one part each

void OfferPriceHistoryPage::BuildTables()
{
    kbmtblQVPartHis = makeTable(this, u"kbmtblQVPartHis"_s);
    kbmtblQVPConfigHis = makeTable(this, u"kbmtblQVPConfigHis"_s);
    kbmtblInPriceHis = makeTable(this, u"kbmtblInPriceHis"_s);
    kbmtblInPriceBL = makeTable(this, u"kbmtblInPriceBL"_s);
}

void OfferPriceHistoryPage::BuildLayout()
{
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(4, 4, 4, 4);
    page->setSpacing(4);
    // The search bar comes first, above a splitter that holds the line list over the price area.
    BuildSearchBar(page);

    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(u"splHistory"_s);
    splitter->setChildrenCollapsible(false);
    page->addWidget(splitter, 1);
    QWidget *listArea = BuildListArea(splitter);
    QWidget *bottom = BuildBottomArea(splitter);
    splitter->addWidget(listArea);
    splitter->addWidget(bottom);
    // The list takes three parts of the height and the price area two.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    // The columns are set after both areas exist, since they configure grids made there.
    BuildLineColumns();
    BuildPriceColumns();
}

void OfferPriceHistoryPage::BuildSearchBar(QVBoxLayout *page)
{
    auto *bar = new QHBoxLayout();
    chkHisStart = new QCheckBox(u"起始日期："_s, this);
    chkHisStart->setObjectName(u"chkHisStart"_s);
    chkHisStart->setChecked(true);
    dtpHisStart = makeDate(this, u"dtpHisStart"_s);
    dtpHisEnd = makeDate(this, u"dtpHisEnd"_s);
    edtHisVIN = makeEdit(this, u"edtHisVIN"_s, 150);
    edtHisCarName = makeEdit(this, u"edtHisCarName"_s, 120);
    edtHisPartName = makeEdit(this, u"edtHisPartName"_s, 110);
    edtEnqMan = makeEdit(this, u"edtEnqMan"_s, 80);
    // The box only shows the chosen name; a search uses FNowEnqManID, which only ChooseEnqMan
    // changes.
    edtEnqMan->setEnabled(false);
    btnEnqMan = makeButton(this, u"btnEnqMan"_s, u"..."_s);
    btnEnqMan->setFixedWidth(28);
    btnSearchHistory = makeButton(this, u"btnSearchHistory"_s, u"查询历史(&R)"_s);
    btnClearHistory = makeButton(this, u"btnClearHistory"_s, u"清空条件(&C)"_s);
    // Two rows, so that the bar fits a narrow window whole: the dates and the vehicle, then the part,
    // the quoting person and the commands.
    auto *bar2 = new QHBoxLayout();
    bar->addWidget(chkHisStart);
    bar->addWidget(dtpHisStart);
    const QList<std::pair<QString, QWidget *>> boxes = {
        {u"终止日期："_s, dtpHisEnd},      {u"车架号码："_s, edtHisVIN}, {u"车型名称："_s, edtHisCarName},
        {u"配件名称："_s, edtHisPartName}, {u"报价人："_s, edtEnqMan},
    };
    for (const auto &[caption, box] : boxes) {
        // The part name and the quoting person go to the second row; all other boxes go to the
        // first.
        QHBoxLayout *row = box == edtHisPartName || box == edtEnqMan ? bar2 : bar;
        row->addWidget(new QLabel(caption, this));
        row->addWidget(box);
    }
    bar2->addWidget(btnEnqMan);
    bar2->addWidget(btnSearchHistory);
    bar2->addWidget(btnClearHistory);
    bar->addStretch(1);
    bar2->addStretch(1);
    page->addLayout(bar);
    page->addLayout(bar2);
    // Enter walks the bar in this order, ending on the search button.
    QWidget::setTabOrder(dtpHisStart, dtpHisEnd);
    QWidget::setTabOrder(dtpHisEnd, edtHisVIN);
    QWidget::setTabOrder(edtHisVIN, edtHisCarName);
    QWidget::setTabOrder(edtHisCarName, edtHisPartName);
    QWidget::setTabOrder(edtHisPartName, btnSearchHistory);
    QWidget::setTabOrder(btnSearchHistory, btnClearHistory);
    QWidget::setTabOrder(btnClearHistory, btnEnqMan);
    m_form.EnterMovesFocus({dtpHisStart, dtpHisEnd, edtHisVIN, edtHisCarName, edtHisPartName});
}

QWidget *OfferPriceHistoryPage::BuildListArea(QSplitter *splitter)
{
    auto *listArea = new QWidget(splitter);
    auto *listLayout = new QVBoxLayout(listArea);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(2);
    auto *title = new QLabel(u"已报价配件"_s, listArea);
    title->setObjectName(u"lblHistoryTitle"_s);
    QFont titleFont = title->font();
    titleFont.setBold(true);
    titleFont.setPixelSize(14);
    title->setFont(titleFont);
    listLayout->addWidget(title);
    grdQVPartHis = new DataGrid(listArea);
    grdQVPartHis->setObjectName(u"grdQVPartHis"_s);
    grdQVPartHis->setEmptyText(u"没有符合条件的报价历史"_s);
    // Each line of the list shows two text rows.
    grdQVPartHis->setRowLines(2);
    listLayout->addWidget(grdQVPartHis, 1);
    auto *status = new QHBoxLayout();
    // The count starts from the pending page's wording at zero; SearchHistory later writes
    // QuotedHistory's count text.
    lblHisCount = new QLabel(TFrmOfferPrice::PendingCountText(0), listArea);
    lblHisCount->setObjectName(u"lblHisCount"_s);
    status->addWidget(lblHisCount);
    status->addSpacing(16);
    status->addWidget(new QLabel(u"车架号码："_s, listArea));
    edtHisLineVIN = new QLineEdit(listArea);
    edtHisLineVIN->setObjectName(u"edtHisLineVIN"_s);
    // Read-only: it follows the current line through the table's currentChanged connection made in
    // Wire.
    edtHisLineVIN->setReadOnly(true);
    edtHisLineVIN->setMinimumWidth(170);
    status->addWidget(edtHisLineVIN);
    status->addStretch(1);
    listLayout->addLayout(status);
    return listArea;
}

QWidget *OfferPriceHistoryPage::BuildBottomArea(QSplitter *splitter)
{
    // Prices and late-entry prices, and the vehicle panel while this page is shown.
    auto *bottom = new QWidget(splitter);
    // The layout is kept as a member so that the form's vehicle panel can be placed beside the
    // tabs while this page is shown.
    m_bottom = new QHBoxLayout(bottom);
    m_bottom->setContentsMargins(0, 0, 0, 0);
    pgcHisPrice = new QTabWidget(bottom);
    pgcHisPrice->setObjectName(u"pgcHisPrice"_s);
    m_bottom->addWidget(pgcHisPrice, 3);
    pgcHisPrice->addTab(BuildPricesTab(), u"报价历史"_s);
    pgcHisPrice->addTab(BuildLateEntryTab(), u"补录报价"_s);
    return bottom;
}

QWidget *OfferPriceHistoryPage::BuildPricesTab()
{
    tsHisPrices = new QWidget(pgcHisPrice);
    tsHisPrices->setObjectName(u"tsHisPrices"_s);
    auto *pricesLayout = new QVBoxLayout(tsHisPrices);
    pricesLayout->setContentsMargins(0, 0, 0, 0);
    grdInPriceHis = new DataGrid(tsHisPrices);
    grdInPriceHis->setObjectName(u"grdInPriceHis"_s);
    grdInPriceHis->setEmptyText(u"当前配件没有报价"_s);
    pricesLayout->addWidget(grdInPriceHis);
    return tsHisPrices;
}

QWidget *OfferPriceHistoryPage::BuildLateEntryTab()
{
    tsLateEntry = new QWidget(pgcHisPrice);
    tsLateEntry->setObjectName(u"tsLateEntry"_s);
    auto *lateLayout = new QVBoxLayout(tsLateEntry);
    lateLayout->setContentsMargins(0, 0, 0, 0);
    pnlLateEntry = new QWidget(tsLateEntry);
    pnlLateEntry->setObjectName(u"pnlLateEntry"_s);
    auto *buttons = new QHBoxLayout(pnlLateEntry);
    buttons->setContentsMargins(4, 2, 4, 2);
    btnAddLatePrice = makeButton(pnlLateEntry, u"btnAddLatePrice"_s, u"添加价格(&A)"_s);
    btnDeleteLatePrice = makeButton(pnlLateEntry, u"btnDeleteLatePrice"_s, u"删除价格(&D)"_s);
    btnEditLatePrice = makeButton(pnlLateEntry, u"btnEditLatePrice"_s, u"修改价格(&E)"_s);
    btnFinishLate = makeButton(pnlLateEntry, u"btnFinishLate"_s, u"完成补录(&B)"_s);
    for (QPushButton *button : {btnAddLatePrice, btnDeleteLatePrice, btnEditLatePrice, btnFinishLate})
        buttons->addWidget(button);
    buttons->addStretch(1);
    // Edit and delete stay off until a line's late-entry prices are loaded, and the whole button
    // panel stays hidden until a line is focused.
    btnDeleteLatePrice->setEnabled(false);
    btnEditLatePrice->setEnabled(false);
    pnlLateEntry->setVisible(false);
    lateLayout->addWidget(pnlLateEntry);
    grdInPriceBL = new DataGrid(tsLateEntry);
    grdInPriceBL->setObjectName(u"grdInPriceBL"_s);
    grdInPriceBL->setEmptyText(u"当前配件没有未完成补录价格"_s);
    lateLayout->addWidget(grdInPriceBL, 1);
    return tsLateEntry;
}

void OfferPriceHistoryPage::BuildLineColumns()
{
    using C = DataGridColumn;
    const Qt::Alignment centre = Qt::AlignCenter;
    QList<DataGridColumn> columns;
    // The hidden columns stay in the list: the part-number column reads "CstPartNO" and the
    // configuration text reads "PartDsc".
    columns << C::text(u"PrcNum"_s, u"PrcNum"_s, u"PrcNum"_s, 40).hidden();
    columns << C::text(u"CstPartNO"_s, u"CstPartNO"_s, u"CstPartNO"_s, 80).hidden();
    columns << C::text(u"PartDsc"_s, u"PartDsc"_s, u"配件描述"_s, 120).hidden();
    columns << C::text(u"CarImg"_s, u"CarImg"_s, u"车型图片"_s, 58)
                   .kindOf(GridCellKind::ImageCheck)
                   .footed(GridFooterKind::Text, u"合计"_s);
    columns << C::text(u"PartImg"_s, u"PartImg"_s, u"配件图片"_s, 58).kindOf(GridCellKind::ImageCheck);
    columns << C::text(u"CarName"_s, u"CarName"_s, u"QV车型简称(双击查看详情)"_s, 190)
                   .merged()
                   .footed(GridFooterKind::Count, u"# 项"_s);
    columns << C::text(u"PartNO"_s, u"PartNO"_s, u"客户及平台配件编码"_s, 190).shows([](const MemRow &row) {
        return TFrmOfferPrice::PartNumberText(row.asString(u"CstPartNO"), row.asString(u"PartNO"));
    });
    columns << C::text(u"QVPartName"_s, u"QVPartName"_s, u"配件名称"_s, 130);
    // The "Config" column is bound to "DocEntry"; its text comes from m_configHis, which
    // SearchHistory fills for that key.
    columns << C::text(u"Config"_s, u"DocEntry"_s, u"功能配置及配件描述\r\n(双击查看详情)"_s, 230)
                   .shows([this](const MemRow &row) { return HistoryConfigText(row); });
    columns << C::text(u"Num"_s, u"Num"_s, u"数量"_s, 46).aligned(centre);
    columns << C::text(u"CstQlt"_s, u"CstQlt"_s, u"客户需求品质"_s, 90).shows([](const MemRow &row) {
        return TFrmOfferPrice::QualityName(row.asString(u"CstQlt"));
    });
    columns << C::text(u"StatName"_s, u"StatName"_s, u"状态"_s, 80);
    columns << C::text(u"NoPrcRsn"_s, u"NoPrcRsn"_s, u"无法报价原因"_s, 120);
    // A button column with no field; its clicks reach OpenHistoryChat through buttonClicked.
    columns << C::text(u"Chat"_s, QString(), u"联系沟通"_s, 76).button(u"询价沟通"_s).notSortable();
    grdQVPartHis->setColumns(columns);
    // Lines that QuotedHistory::WithoutPrice marks are painted magenta; other lines keep the
    // grid's colour.
    grdQVPartHis->setRowColour(
        [](const MemRow &row) { return QuotedHistory::WithoutPrice(row) ? QColor(0xFF, 0x00, 0xFF) : QColor(); });
    grdQVPartHis->setTable(kbmtblQVPartHis);
}

void OfferPriceHistoryPage::BuildPriceColumns()
{
    using C = DataGridColumn;
    QList<DataGridColumn> history = priceColumns(false);
    history << C::text(u"CreManName"_s, u"CreManName"_s, u"报价人"_s, 70);
    history << C::text(u"Credate"_s, u"Credate"_s, u"录入时间"_s, 132);
    history << C::text(u"EndDate"_s, u"EndDate"_s, u"完成时间"_s, 132);
    grdInPriceHis->setColumns(history);
    grdInPriceHis->setTable(kbmtblInPriceHis);
    grdInPriceBL->setColumns(priceColumns(true));
    grdInPriceBL->setTable(kbmtblInPriceBL);
}

void OfferPriceHistoryPage::Wire()
{
    connect(btnSearchHistory, &QPushButton::clicked, this, [this] { SearchHistory(); });
    connect(btnClearHistory, &QPushButton::clicked, this, &OfferPriceHistoryPage::ClearHistoryConditions);
    connect(btnEnqMan, &QPushButton::clicked, this, &OfferPriceHistoryPage::ChooseEnqMan);
    connect(btnAddLatePrice, &QPushButton::clicked, this, &OfferPriceHistoryPage::AddLateEntryPrice);
    connect(btnEditLatePrice, &QPushButton::clicked, this, &OfferPriceHistoryPage::EditLateEntryPrice);
    connect(btnDeleteLatePrice, &QPushButton::clicked, this, &OfferPriceHistoryPage::DeleteLateEntryPrice);
    connect(btnFinishLate, &QPushButton::clicked, this, &OfferPriceHistoryPage::FinishLateEntry);
    // While a search fills the table, focus changes are ignored, so each line's prices are not
    // read along the way.
    connect(grdQVPartHis, &DataGrid::focusedRowChanged, this, [this] {
        if (!m_holdHistoryUpdates)
            UpdateFocusedHistoryLine();
    });
    connect(grdQVPartHis, &DataGrid::buttonClicked, this, [this](int row, const QString &column) {
        if (column == u"Chat"_s)
            OpenHistoryChat(row);
    });
    connect(grdQVPartHis, &DataGrid::cellDoubleClicked, this,
            [this](int, const QString &column) { HistoryCellDoubleClicked(column); });
    // The line's VIN box follows the current row, and is cleared when there is no current line.
    connect(kbmtblQVPartHis, &MemTable::currentChanged, this, [this] {
        const bool has = HasHistoryLines() && kbmtblQVPartHis->recNo() > 0;
        edtHisLineVIN->setText(has ? lineText(*kbmtblQVPartHis, u"VIN") : QString());
    });
}

// ---------------------------------------------------------------------------------------------
// Reads and commands

bool OfferPriceHistoryPage::HasHistoryLines() const
{
    // Inactive or empty tables count as having no lines; every command below checks this before
    // reading the current row.
    return kbmtblQVPartHis->isActive() && kbmtblQVPartHis->recordCount() > 0;
}

QString OfferPriceHistoryPage::HistoryConfigText(const MemRow &line) const
{
    return m_configHis.text(line.asString(u"DocEntry"), line.asString(u"PartDsc"));
}

bool OfferPriceHistoryPage::SearchHistory()
{
    QuotedHistory::Search search;
    // The search is built from the bar and QuotedHistory checks it before anything is read.
    search.startTicked = chkHisStart->isChecked();
    search.start = dtpHisStart->date();
    search.end = dtpHisEnd->date();
    search.enqMan = FNowEnqManID;
    search.partName = edtHisPartName->text();
    search.vin = edtHisVIN->text();
    search.carName = edtHisCarName->text();
    const QuotedHistory::SearchCheck check = QuotedHistory::Check(search);
    if (check != QuotedHistory::SearchCheck::Ready) {
        MessageBoxes::showMessage(QuotedHistory::CheckMessage(check));
        (check == QuotedHistory::SearchCheck::NoStart ? static_cast<QWidget *>(edtHisVIN) : dtpHisStart)->setFocus();
        return false;
    }

    // The progress window counts to 100 and is moved to 50, 60 and 90 as the steps succeed.
    ProgressWindow progress(u"正在加载数据："_s, 100, &m_form);
    bool loaded = false;
    RemoteValue reply;
    if (TFrmOfferPrice::Read(QuotedHistory::SearchLines(search), reply)) {
        progress.setPosition(50);
        {
            // Updates are held through the fill and the move to the first line; after release,
            // UpdateFocusedHistoryLine is called once, so the first line's prices are read a
            // single time.
            QScopedValueRollback hold(m_holdHistoryUpdates, true);
            loaded = QuotedHistory::FillLines(reply, *kbmtblQVPartHis, *kbmtblQVPConfigHis, m_configHis);
            if (loaded)
                kbmtblQVPartHis->first();
        }
        if (!loaded) {
            TdmRemoteAccess::ShowQueryError();
        } else {
            lblHisCount->setText(QuotedHistory::CountText(kbmtblQVPartHis->recordCount()));
            progress.setPosition(60);
            UpdateFocusedHistoryLine();
            progress.setPosition(90);
        }
    }
    // The pending page's poll message is cleared after every search, whether it loaded or not.
    m_form.pending()->lblPollMessage->clear();
    progress.close();
    // Pending painting runs before returning, while clicks and keys are left queued.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return loaded;
}

QString OfferPriceHistoryPage::FocusedHistoryLine() const
{
    // The "DatarowID" of the focused line, or empty when no line is focused.
    return HasHistoryLines() && kbmtblQVPartHis->recNo() > 0 ? kbmtblQVPartHis->asString(u"DatarowID") : QString();
}

bool OfferPriceHistoryPage::ShownHistoryPrices() const
{
    // True only when the loaded prices belong to the focused line; the edit, delete and finish
    // commands require it.
    return !FHisPricesLine.isEmpty() && FHisPricesLine == FocusedHistoryLine();
}

void OfferPriceHistoryPage::CloseHistoryPrices()
{
    FHisPricesLine.clear();
    // Defining no fields empties both price tables, so their grids show nothing.
    kbmtblInPriceHis->defineFields({});
    kbmtblInPriceBL->defineFields({});
    btnEditLatePrice->setEnabled(false);
    btnDeleteLatePrice->setEnabled(false);
    btnFinishLate->setVisible(false);
}

void OfferPriceHistoryPage::UpdateFocusedHistoryLine()
{
    // A focused line shows the late-entry panel, reads its prices and refreshes the vehicle panel;
    // without one, the prices are closed and the panel hidden.
    if (HasHistoryLines() && kbmtblQVPartHis->recNo() > 0) {
        pnlLateEntry->setVisible(true);
        LoadHistoryPrices(kbmtblQVPartHis->asString(u"DatarowID"));
        m_form.Commands().ShowVehicleInfo(m_form, 1);
    } else {
        CloseHistoryPrices();
        pnlLateEntry->setVisible(false);
    }
}

bool OfferPriceHistoryPage::LoadHistoryPrices(const QString &assignment)
{
    // Another line's late-entry prices are not shown (nor acted on) while this line's are read.
    if (FHisPricesLine != assignment)
        CloseHistoryPrices();
    RemoteValue reply;
    // The read is done even when the line is unchanged, so a reload after a command shows the
    // server's new prices.
    const bool read = TFrmOfferPrice::Read(QuotedHistory::PriceLines(assignment), reply);
    // The user moved to another line while the read waited: that line reads its own prices.
    if (FocusedHistoryLine() != assignment)
        return false;
    // The focused line's state decides on the price buttons even when its prices cannot be read:
    // the buttons of the line focused before must not offer a late entry to a line that takes none.
    const bool takesLateEntry =
        !(HasHistoryLines() && kbmtblQVPartHis->recNo() > 0
          && kbmtblQVPartHis->asString(u"status") == QString::fromUtf16(QuotedHistory::ClosedLine));
    // Prices count as loaded only when the read succeeded and both tables were filled; a failed
    // read has already shown its own message.
    const bool filled = read && QuotedHistory::FillPrices(reply, *kbmtblInPriceHis, *kbmtblInPriceBL);
    if (!filled) {
        if (read)
            TdmRemoteAccess::ShowQueryError();
        // Another line's prices must not stay under this one: a late-entry command would act on them.
        CloseHistoryPrices();
    } else {
        FHisPricesLine = assignment;
        // Edit, delete and finish are offered only while the line has late-entry prices.
        const bool open = kbmtblInPriceBL->recordCount() > 0;
        btnEditLatePrice->setEnabled(open);
        btnDeleteLatePrice->setEnabled(open);
        btnFinishLate->setVisible(open);
    }
    // Example: a line whose "status" is QuotedHistory::ClosedLine hides add, edit and delete. The
    // finish button follows the late-entry prices instead.
    for (QPushButton *button : {btnAddLatePrice, btnEditLatePrice, btnDeleteLatePrice})
        button->setVisible(takesLateEntry);
    return filled;
}

void OfferPriceHistoryPage::AddLateEntryPrice()
{
    // Adding needs only a focused line, not loaded prices.
    if (!HasHistoryLines() || kbmtblQVPartHis->recNo() <= 0)
        return;
    // The key is taken before the command; the reload then returns without filling if the focus
    // has moved to another line.
    const QString line = kbmtblQVPartHis->asString(u"DatarowID");
    if (AddLatePrice(*kbmtblQVPartHis))
        LoadHistoryPrices(line);
}

void OfferPriceHistoryPage::EditLateEntryPrice()
{
    // Edit and delete act on the loaded late-entry list, so they require it to belong to the
    // focused line.
    if (!ShownHistoryPrices())
        return;
    const QString line = kbmtblQVPartHis->asString(u"DatarowID");
    if (EditLatePrice(*kbmtblQVPartHis, *kbmtblInPriceBL))
        LoadHistoryPrices(line);
}

void OfferPriceHistoryPage::DeleteLateEntryPrice()
{
    if (!ShownHistoryPrices())
        return;
    const QString line = kbmtblQVPartHis->asString(u"DatarowID");
    if (DeleteLatePrice(*kbmtblInPriceBL))
        LoadHistoryPrices(line);
}

void OfferPriceHistoryPage::FinishLateEntry()
{
    if (!ShownHistoryPrices() || !kbmtblInPriceBL->isActive() || kbmtblInPriceBL->recordCount() == 0)
        return;
    // Both keys are read before anything is sent; if either is missing, the query error is shown
    // and nothing is written.
    ReadRow read(*kbmtblQVPartHis);
    const QString line = read.key(u"DatarowID");
    const QString part = read.key(u"DocEntry");
    if (!read.ok()) {
        TdmRemoteAccess::ShowQueryError();
        return;
    }
    RemoteValue reply;
    // Finishing is sent for the part's "DocEntry", while the reload is for the line's "DatarowID".
    if (!TFrmOfferPrice::Read(QuotedHistory::FinishLines(part), reply))
        return;
    MessageBoxes::showMessage(u"该配件已完成报价补录。"_s);
    LoadHistoryPrices(line);
    // Afterwards the prices tab is brought to the front.
    pgcHisPrice->setCurrentWidget(tsHisPrices);
}

void OfferPriceHistoryPage::ChooseEnqMan()
{
    TFrmEnqManSel dialog(&m_form);
    dialog.setWindowTitle(u"询价人"_s);
    dialog.btnOK->setText(u"确定"_s);
    dialog.datasel();
    // Only a chosen result changes the quoting person. An empty name keeps the old text in the box
    // while the key still changes.
    if (ModalDialogs::exec(dialog) == TFrmEnqManSel::ResultChosen) {
        FNowEnqManID = dialog.EnqManid;
        if (!dialog.EnqManName.isEmpty())
            edtEnqMan->setText(dialog.EnqManName);
    }
    // Focus moves to the car-name box whether or not someone was chosen.
    edtHisCarName->setFocus();
}

// Clearing resets the dates to today and empties the text boxes; the start-date tick and the
// quoting person stay as they were.
void OfferPriceHistoryPage::ClearHistoryConditions()
{
    dtpHisStart->setDate(QDate::currentDate());
    dtpHisEnd->setDate(QDate::currentDate());
    edtHisVIN->clear();
    edtHisCarName->clear();
    edtHisPartName->clear();
}

void OfferPriceHistoryPage::OpenHistoryChat(int row)
{
    MessagingFacade *client = Messaging::client();
    // Nothing opens without a messaging client or for a row outside the list.
    if (!client || row < 0 || row >= kbmtblQVPartHis->recordCount())
        return;
    const MemRow line = kbmtblQVPartHis->row(row);
    // The conversation is with the buyer's company: without its key it would open with nobody.
    auto text = [this, &line](QStringView field) -> QString {
        // A field the reply did not bring reads as empty.
        return kbmtblQVPartHis->findField(field) >= 0 ? line.asString(field) : QString();
    };
    const QString company = text(u"CorpID").trimmed();
    if (company.isEmpty()) {
        MessageBoxes::showMessage(u"该配件没有客户公司信息，无法发起询价沟通。"_s);
        return;
    }
    // The company key is passed twice; the other values are the line's own fields, empty where the
    // reply lacked them.
    client->Chat(text(u"ChatGUID"), company, text(u"CustInputMan"), text(u"OrderID"), 11, 2, company, text(u"DocNum"));
}

void OfferPriceHistoryPage::HistoryCellDoubleClicked(const QString &column)
{
    // Double-clicks act on the current line, and only when one is focused.
    if (!HasHistoryLines() || kbmtblQVPartHis->recNo() <= 0)
        return;
    const MemTable &line = *kbmtblQVPartHis;
    if (column == u"CarName"_s) {
        TradingScreens::CarTypeDetails request;
        request.cartypeid = lineText(line, u"CarID");
        // An empty or non-numeric "CarType" gives 0.
        request.IDSign = lineText(line, u"CarType").toInt();
        request.SVIN = lineText(line, u"VIN");
        TradingScreens::showCarTypeDetails(&m_form, request);
    } else if (column == u"CarImg"_s || column == u"PartImg"_s) {
        const bool vehicle = column == u"CarImg"_s;
        TradingScreens::ImageManage request;
        request.caption = vehicle ? u"车型图片管理"_s : u"配件图片管理"_s;
        // Vehicle pictures are filed under the enquiry's key, part pictures under the line's
        // "DocEntry".
        request.DocID = lineText(line, vehicle ? u"InquiryID" : u"DocEntry");
        request.ImageGroup =
            QString::fromUtf16(vehicle ? TradingScreens::VehiclePictureGroup : TradingScreens::EnquiryPartPictureGroup);
        // When the picture screen reports a change, the whole search is run again so the list
        // shows it.
        if (TradingScreens::showImageManage(&m_form, request))
            SearchHistory();
    } else if (column == u"Config"_s && !line.asString(u"DocEntry").isEmpty()) {
        TradingScreens::PartDescLog request;
        request.CanAdd = false;
        request.SearchKind = u"1"_s;
        request.pPartID = line.asString(u"DocEntry");
        if (TradingScreens::showPartDescLog(&m_form, request) == 1)
            SearchHistory();
    }
}
