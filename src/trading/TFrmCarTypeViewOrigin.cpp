/*
 * Browses catalogue vehicle types in four stacked steps: origins on a map and a list, then the
 * brand tiles of one origin, then model tiles of one brand with a few sale names each, then one
 * sale model's attribute grid. Every server read goes through Read, and each reply is copied into
 * MemTables owned by the form. Clickable labels carry a kind and a hint as dynamic properties. The
 * form filters their events, so eventFilter turns a left press into OriginClicked, BrandClicked or
 * SaleModelClicked, back labels step one page back, and the wheel over a tile view scrolls one
 * step. Brand and model pages are paged through a combo box of page numbers, and FPageReads counts
 * reads so that only the newest reply is used.
 */
#include "TFrmCarTypeViewOrigin.h"

#include "VehiclePictures.h"

#include "core/TdmRemoteAccess.h"
#include "core/uConst.h"
#include "core/uTools.h"
#include "platform/memtable/MemTable.h"
#include "platform/remote/ReplyNeeds.h"
#include "platform/ui/MessageBoxService.h"
#include "platform/ui/ProgressWindow.h"
#include "platform/ui/ServerText.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

using namespace Qt::StringLiterals;
using namespace CarBrowserRules;

namespace {

// Names of the dynamic properties that Clickable sets and eventFilter reads back.
const char *const HintProperty = "browserHint";
const char *const KindProperty = "browserKind";
// The kinds eventFilter dispatches on; any other label has an empty kind and is ignored.
const QString OriginKind = u"origin"_s;
const QString BrandKind = u"brand"_s;
const QString SaleKind = u"sale"_s;
// Space below the last tile row.
constexpr int TilesBottomMargin = 24;

} // namespace

TFrmCarTypeViewOrigin::TFrmCarTypeViewOrigin(QWidget *parent)
    : TFrmBase(parent, Style::Dialog)
    , kbmtblOrigin(new MemTable(this))
    , kbmtblBrand(new MemTable(this))
    , kbmFLDCH(new MemTable(this))
    , kbmtblCarType(new MemTable(this))
    , kbmtblCarTypeSale(new MemTable(this))
{
    setObjectName(u"FrmCarTypeViewOrigin"_s);
    setWindowTitle(u"车型数据"_s);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(1018, 540);

    pages = new QStackedWidget(this);
    pages->setObjectName(u"pgcCarType"_s);
    tsOrigin = BuildOriginPage();
    // BuildTilePage writes the header, scroll area, pager, page box and back label through its
    // reference parameters, so these members exist once it returns.
    tsBrand = BuildTilePage(u"tsBrand"_s, lblBrandHeader, scrBrand, brandPager, cmbBrandPage, backFromBrand, true);
    tsModel = BuildTilePage(u"tsModel"_s, lblModelHeader, scrModel, modelPager, cmbModelPage, backFromModel, false);
    tsSale = BuildSalePage();
    for (QWidget *page : {tsOrigin, tsBrand, tsModel, tsSale})
        pages->addWidget(page);
    pages->setCurrentWidget(tsOrigin);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pages);
    FormCreate();
    // The origin counts are read while the form is built; on failure a message shows and the
    // counts stay empty.
    LoadOrigins();
}

QLabel *TFrmCarTypeViewOrigin::Clickable(QLabel *label, const QString &hint, const QString &kind)
{
    // The hint is what the click handlers receive: a country, a brand, or "model|DocEntry" for a
    // sale link.
    label->setProperty(HintProperty, hint);
    label->setProperty(KindProperty, kind);
    label->setToolTip(ServerText::plainToolTip(hint));
    label->setCursor(Qt::PointingHandCursor);
    // The form filters the label's events; eventFilter recognises it by its kind property.
    label->installEventFilter(this);
    return label;
}

QWidget *TFrmCarTypeViewOrigin::BuildOriginPage()
{
    auto *page = new QWidget;
    page->setObjectName(u"tsOrigin"_s);
    auto *layout = new QHBoxLayout(page);
    auto *left = new QVBoxLayout;
    auto *title = new QLabel(u"按产地浏览车型数据"_s, page);
    title->setStyleSheet(u"font-size: 16px; font-weight: bold; color: #2b579a;"_s);
    left->addWidget(title);
    map = new OriginMap(page);
    map->setObjectName(u"originMap"_s);
    left->addWidget(map, 1);
    layout->addLayout(left, 3);
    connect(map, &OriginMap::originClicked, this, [this](const QString &origin) { OriginClicked(origin); });

    auto *list = new QFrame(page);
    list->setObjectName(u"originList"_s);
    list->setStyleSheet(u"#originList { background: #f7f9fc; border: 1px solid #c9d6e6; }"_s);
    auto *grid = new QGridLayout(list);
    grid->setVerticalSpacing(2);
    int row = 0;
    // Count label n belongs to country n of OriginMap::Countries(), the index CountLabel relies
    // on.
    for (const QString &country : OriginMap::Countries()) {
        auto *picture = new QLabel(list);
        picture->setPixmap(NameBadge(country, QSize(26, 26)));
        auto *name = new QLabel(country, list);
        name->setStyleSheet(u"font-weight: bold;"_s);
        auto *count = new QLabel(list);
        count->setObjectName(u"lblCount"_s + QString::number(row));
        count->setStyleSheet(u"color: #666;"_s);
        // Picture, name and count all carry the country as hint, so a press on any of them opens
        // that origin.
        Clickable(picture, country, OriginKind);
        Clickable(name, country, OriginKind);
        Clickable(count, country, OriginKind);
        m_countLabels << count;
        grid->addWidget(picture, row, 0);
        grid->addWidget(name, row, 1);
        grid->addWidget(count, row, 2);
        ++row;
    }
    layout->addWidget(list, 1);
    return page;
}

QWidget *TFrmCarTypeViewOrigin::BuildTilePage(const QString &name, QLabel *&header, QScrollArea *&area, QWidget *&pager,
                                              QComboBox *&pageBox, QLabel *&back, bool brands)
{
    auto *page = new QWidget;
    page->setObjectName(name);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(2, 6, 2, 4);
    auto *top = new QHBoxLayout;
    header = new QLabel(page);
    header->setTextFormat(Qt::PlainText);
    header->setStyleSheet(u"font-size: 16px; font-weight: bold; color: #2b579a;"_s);
    top->addWidget(header, 1);
    back = new QLabel(page);
    back->setObjectName(name + u"Back"_s);
    back->setPixmap(BackPicture(30));
    back->setToolTip(u"返回"_s);
    back->setCursor(Qt::PointingHandCursor);
    back->installEventFilter(this);
    top->addWidget(back);
    layout->addLayout(top);

    area = new QScrollArea(page);
    area->setObjectName(name + u"Tiles"_s);
    // The tiles take the view's width, so a vertical scroll bar never forces a horizontal one.
    area->setWidgetResizable(true);
    area->setFocusPolicy(Qt::StrongFocus);
    // An empty placeholder; PlaceTiles replaces it with each page of tiles.
    area->setWidget(new QWidget);
    // The viewport is filtered so eventFilter can turn each wheel event into one single-step
    // scroll.
    area->viewport()->installEventFilter(this);
    layout->addWidget(area, 1);

    pager = new QWidget(page);
    pager->setObjectName(name + u"Pager"_s);
    auto *bar = new QHBoxLayout(pager);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->addStretch(1);
    const struct
    {
        const char16_t *caption;
        PagerButton button;
    } buttons[] = {{u"首页", PagerButton::First}, {u"上一页", PagerButton::Prior}};
    for (const auto &b : buttons) {
        auto *button = new QToolButton(pager);
        button->setText(QString::fromUtf16(b.caption));
        button->setObjectName(name + QString::number(int(b.button)));
        const PagerButton which = b.button;
        // The bound brands flag decides whether the brand or the model page box is moved.
        connect(button, &QToolButton::clicked, this, [this, brands, which] { PagerClicked(brands, which); });
        bar->addWidget(button);
    }
    pageBox = new QComboBox(pager);
    pageBox->setObjectName(name + u"PageBox"_s);
    bar->addWidget(pageBox);
    const struct
    {
        const char16_t *caption;
        PagerButton button;
    } after[] = {{u"下一页", PagerButton::Next}, {u"尾页", PagerButton::Last}};
    for (const auto &b : after) {
        auto *button = new QToolButton(pager);
        button->setText(QString::fromUtf16(b.caption));
        button->setObjectName(name + QString::number(int(b.button)));
        const PagerButton which = b.button;
        connect(button, &QToolButton::clicked, this, [this, brands, which] { PagerClicked(brands, which); });
        bar->addWidget(button);
    }
    bar->addStretch(1);
    // Choosing a page in the box starts its read; FillPageBox blocks the box's signals, so
    // refilling it reads nothing.
    connect(pageBox, &QComboBox::currentIndexChanged, this, [this, brands](int index) { PageSelected(brands, index); });
    // Hidden until FillPageBox finds at least two pages.
    pager->hide();
    layout->addWidget(pager);
    return page;
}

QWidget *TFrmCarTypeViewOrigin::BuildSalePage()
{
    auto *page = new QWidget;
    page->setObjectName(u"tsSale"_s);
    auto *layout = new QVBoxLayout(page);
    auto *top = new QHBoxLayout;
    lblSaleHeader = new QLabel(page);
    lblSaleHeader->setTextFormat(Qt::PlainText);
    lblSaleHeader->setStyleSheet(u"font-size: 16px; font-weight: bold; color: #2b579a;"_s);
    top->addWidget(lblSaleHeader, 1);
    backFromSale = new QLabel(page);
    backFromSale->setObjectName(u"tsSaleBack"_s);
    backFromSale->setPixmap(BackPicture(30));
    backFromSale->setToolTip(u"返回"_s);
    backFromSale->setCursor(Qt::PointingHandCursor);
    backFromSale->installEventFilter(this);
    top->addWidget(backFromSale);
    layout->addLayout(top);
    auto *body = new QHBoxLayout;
    lstSale = new QListWidget(page);
    lstSale->setObjectName(u"lstSale"_s);
    lstSale->setStyleSheet(u"QListWidget::item:selected { color: blue; background: white; }"_s);
    lstSale->setFixedWidth(250);
    // Each user selection redraws the grid; SaleModelClicked blocks the list's signals while it
    // refills it.
    connect(lstSale, &QListWidget::currentRowChanged, this, [this](int row) { ShowSaleRow(row); });
    body->addWidget(lstSale);
    grdAttributes = new QTableWidget(page);
    grdAttributes->setObjectName(u"grdAttributes"_s);
    grdAttributes->setColumnCount(4);
    grdAttributes->horizontalHeader()->hide();
    grdAttributes->verticalHeader()->hide();
    grdAttributes->verticalHeader()->setDefaultSectionSize(27);
    grdAttributes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    const int widths[] = {120, 270, 120, 270};
    for (int i = 0; i < 4; ++i)
        grdAttributes->setColumnWidth(i, widths[i]);
    // The values share what the captions leave: the grid fits its view instead of scrolling sideways.
    grdAttributes->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    grdAttributes->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    body->addWidget(grdAttributes, 1);
    layout->addLayout(body, 1);
    return page;
}

QLabel *TFrmCarTypeViewOrigin::CountLabel(const QString &origin) const
{
    const int index = int(OriginMap::Countries().indexOf(origin));
    // Null for an origin outside the country list; value() also gives null for an index past the
    // labels.
    return index >= 0 ? m_countLabels.value(index) : nullptr;
}

bool TFrmCarTypeViewOrigin::Read(const QStringList &lines, RemoteValue &reply)
{
    // Fails without a remote access module; the message then falls back to the generic query text
    // because the reply holds no error.
    if (dmRemoteAccess
        && dmRemoteAccess->GetData(
            u"BusinessName;Params"_s,
            {RemoteValue(QString::fromUtf16(Business)), RemoteValue(TdmRemoteAccess::JoinParamLines(lines))}, reply))
        return true;
    MessageBoxes::showCallFailure(reply.isError() ? reply.errorText() : uConst::QueryErrorText());
    return false;
}

void TFrmCarTypeViewOrigin::LoadOrigins()
{
    RemoteValue reply;
    if (!Read(OriginLines(), reply))
        return;
    // The origins, brands and spellings come together: without one of them nothing changes.
    if (!replyHas(reply, {{u"Dataset0"_s, {u"Origin"_s, u"Brand"_s}}, {u"Dataset1"_s, {}}, {u"Dataset2"_s, {}}})) {
        TdmRemoteAccess::ShowQueryError();
        return;
    }
    try {
        kbmtblOrigin->copyFromDataSet(replyTable(reply, u"Dataset0"));
        kbmtblBrand->copyFromDataSet(replyTable(reply, u"Dataset1"));
        kbmFLDCH->copyFromDataSet(replyTable(reply, u"Dataset2"));
    } catch (const MemTableError &) {
        TdmRemoteAccess::ShowQueryError();
        return;
    }
    if (kbmtblOrigin->findField(u"Origin") < 0 || kbmtblOrigin->findField(u"Brand") < 0)
        return;
    for (int i = 0; i < kbmtblOrigin->recordCount(); ++i) {
        const MemRow row = kbmtblOrigin->row(i);
        // Rows for origins missing from the country list find no label and are skipped; the Brand
        // column is shown as the number of brands.
        if (QLabel *label = CountLabel(row.asString(u"Origin").trimmed()))
            label->setText(ServerText::readable(row.asString(u"Brand").trimmed(), 12) + u"个汽车品牌"_s);
    }
}

// ---------------------------------------------------------------------------------------------
// Brands

bool TFrmCarTypeViewOrigin::ReadBrandPage(int page)
{
    // The browser takes clicks while a page is read: a page asked for meanwhile is the one shown.
    const quint64 read = ++FPageReads;
    RemoteValue reply;
    // When another read has started in the meantime the counter has moved, and this reply is
    // dropped with false and no message.
    if (!Read(BrandPageLines(pOrigin, page), reply) || read != FPageReads)
        return false;
    // Dataset0 holds the page's brands, and the first row of Dataset1 holds the total in its "cut"
    // column.
    const RemoteDataSet brands = replyTable(reply, u"Dataset0");
    const RemoteDataSet count = replyTable(reply, u"Dataset1");
    const int cut = count.fieldIndex(u"cut");
    if (brands.fieldIndex(u"Brand") < 0 || brands.fieldIndex(u"rowid") < 0 || cut < 0 || count.rowCount() == 0) {
        TdmRemoteAccess::ShowQueryError();
        return false;
    }
    kbmtblBrand->copyFromDataSet(brands);
    // The brand count is kept for PageCount, which sizes the page box.
    pCountBrand = CountFromCut(count.value(0, cut).toInteger(), BrandsPerPage);
    return true;
}

void TFrmCarTypeViewOrigin::FillPageBox(QComboBox *box, QWidget *pager, int pageCount)
{
    // Signals are blocked so clearing and refilling fire no PageSelected read.
    const QSignalBlocker quiet(box);
    box->clear();
    // Pages are numbered from 1 in the box but indexed from 0: three pages give "1", "2", "3" with
    // index 0. With one page or none, the box stays empty at index -1 and the pager hides.
    if (pageCount >= 2) {
        for (int i = 1; i <= pageCount; ++i)
            box->addItem(QString::number(i));
        box->setCurrentIndex(0);
        pager->show();
    } else {
        pager->hide();
    }
}

void TFrmCarTypeViewOrigin::OriginClicked(const QString &origin)
{
    ProgressWindow progress(u"正在加载品牌数据"_s, 100, this);
    // The old origin is kept so a failed read can put it back.
    const QString previous = pOrigin;
    pOrigin = origin;
    // The counter value ReadBrandPage is about to take; if it still holds afterwards, no later
    // read started and restoring is right.
    const quint64 read = FPageReads + 1;
    if (!ReadBrandPage(0)) {
        // A click made while the page was read has chosen its own origin.
        if (FPageReads == read)
            pOrigin = previous;
        return;
    }
    progress.setPosition(30);
    // The box is filled before the tiles, with its signals blocked, so page 0 is read once.
    FillPageBox(cmbBrandPage, brandPager, PageCount(pCountBrand, BrandsPerPage));
    BuildBrandTiles(0);
    // The page on show, which PageSelected puts back into the box when a read fails.
    FBrandPageShown = 0;
    progress.setPosition(80);
    lblBrandHeader->setText(pOrigin);
    pages->setCurrentWidget(tsBrand);
    scrBrand->setFocus();
}

void TFrmCarTypeViewOrigin::BuildBrandTiles(int page)
{
    // Names arrive as rows of BrandsPerRow; empty names, as in a short last row, get no tile.
    myBrandArray = TileRowNames(*kbmtblBrand, u"Brand", page, BrandsPerRow, BrandsPerPage);
    auto *tiles = new QWidget;
    int bottom = 0;
    int right = 0;
    for (int i = 0; i < myBrandArray.size(); ++i) {
        for (int j = 0; j < myBrandArray[i].size(); ++j) {
            const QString brand = myBrandArray[i][j];
            if (brand.isEmpty())
                continue;
            auto *tile = new QFrame(tiles);
            tile->setObjectName(u"brandTile"_s);
            tile->setGeometry(BrandTile(i, j));
            auto *picture = new QLabel(tile);
            picture->setGeometry(0, 0, 206, 86);
            picture->setFrameShape(QFrame::Box);
            picture->setAlignment(Qt::AlignCenter);
            picture->setStyleSheet(u"background: #f4f7fb; border: 1px solid #c9d6e6;"_s);
            picture->setPixmap(NameBadge(brand, QSize(72, 72)));
            auto *name = new QLabel(tile);
            name->setObjectName(u"brandName"_s);
            name->setTextFormat(Qt::PlainText);
            name->setText(ServerText::readable(brand, 40));
            name->setGeometry(0, 101, 206, 20);
            name->setAlignment(Qt::AlignCenter);
            QFont font(u"宋体"_s);
            font.setPointSize(11);
            font.setBold(true);
            name->setFont(font);
            name->setStyleSheet(u"color: grey;"_s);
            Clickable(picture, brand, BrandKind);
            Clickable(name, brand, BrandKind);
            // The far right and bottom edges of all tiles size the scrolling widget in PlaceTiles.
            bottom = std::max(bottom, tile->geometry().bottom());
            right = std::max(right, tile->geometry().right());
        }
    }
    PlaceTiles(scrBrand, tiles, right, bottom);
}

void TFrmCarTypeViewOrigin::PlaceTiles(QScrollArea *area, QWidget *tiles, int right, int bottom)
{
    // QRect's right and bottom are inclusive, hence the +1: a tile 130 pixels high at y 0 has
    // bottom 129, giving a minimum height of 130 plus the margin.
    tiles->setMinimumSize(right + 1, bottom + 1 + TilesBottomMargin);
    // The old tile widget is deleted along with every tile and label on it before the new one is
    // placed.
    delete area->takeWidget();
    area->setWidget(tiles);
}

// ---------------------------------------------------------------------------------------------
// Models

bool TFrmCarTypeViewOrigin::ReadModelPage(int page)
{
    const quint64 read = ++FPageReads;
    RemoteValue reply;
    if (!Read(ModelPageLines(pOrigin, pBrand, page), reply) || read != FPageReads)
        return false;
    // Dataset0 holds the models, Dataset1 their sale models, and the first row of Dataset2 the
    // total in "cut".
    const RemoteDataSet models = replyTable(reply, u"Dataset0");
    const RemoteDataSet sales = replyTable(reply, u"Dataset1");
    const RemoteDataSet count = replyTable(reply, u"Dataset2");
    const int cut = count.fieldIndex(u"cut");
    if (models.fieldIndex(u"CarType") < 0 || models.fieldIndex(u"rowid") < 0 || sales.fieldIndex(u"CarTypeName") < 0
        || sales.fieldIndex(u"SaleName") < 0 || sales.fieldIndex(u"DocEntry") < 0 || cut < 0 || count.rowCount() == 0) {
        TdmRemoteAccess::ShowQueryError();
        return false;
    }
    kbmtblCarType->copyFromDataSet(models);
    // The filter set by SaleModelClicked is dropped before the new sale rows are copied.
    kbmtblCarTypeSale->clearFilter();
    kbmtblCarTypeSale->copyFromDataSet(sales);
    pCountCar = CountFromCut(count.value(0, cut).toInteger(), ModelsPerPage);
    return true;
}

void TFrmCarTypeViewOrigin::BrandClicked(const QString &brand)
{
    ProgressWindow progress(u"正在加载车型数据"_s, 100, this);
    const QString previous = pBrand;
    pBrand = brand;
    // Same restore rule as OriginClicked: the brand goes back only when no later read has started.
    const quint64 read = FPageReads + 1;
    if (!ReadModelPage(0)) {
        if (FPageReads == read)
            pBrand = previous;
        return;
    }
    progress.setPosition(30);
    FillPageBox(cmbModelPage, modelPager, PageCount(pCountCar, ModelsPerPage));
    BuildModelTiles(0);
    FModelPageShown = 0;
    progress.setPosition(80);
    lblModelHeader->setText(pOrigin + u" / "_s + pBrand);
    pages->setCurrentWidget(tsModel);
    scrModel->setFocus();
}

void TFrmCarTypeViewOrigin::BuildModelTiles(int page)
{
    myCarTypeArray = TileRowNames(*kbmtblCarType, u"CarType", page, ModelsPerRow, ModelsPerPage);
    auto *tiles = new QWidget;
    int bottom = 0;
    int right = 0;
    for (int i = 0; i < myCarTypeArray.size(); ++i) {
        for (int j = 0; j < myCarTypeArray[i].size(); ++j) {
            const QString model = myCarTypeArray[i][j];
            if (model.isEmpty())
                continue;
            auto *tile = new QFrame(tiles);
            tile->setObjectName(u"modelTile"_s);
            tile->setFrameShape(QFrame::Box);
            tile->setStyleSheet(u"#modelTile { border: 1px solid #c9d6e6; background: white; }"_s);
            tile->setGeometry(ModelTile(i, j));
            auto *picture = new QLabel(tile);
            picture->setGeometry(1, 1, 110, 123);
            picture->setPixmap(ModelPicture(model, QSize(110, 123)));
            auto *name = new QLabel(tile);
            name->setObjectName(u"modelName"_s);
            name->setTextFormat(Qt::PlainText);
            name->setText(ServerText::readable(model, 40));
            name->setGeometry(120, 13, 190, 18);
            QFont bold(u"宋体"_s);
            bold.setPixelSize(14);
            bold.setBold(true);
            name->setFont(bold);
            // The model's sale models: a predicate, so that no name can break the filter.
            kbmtblCarTypeSale->setFilter(
                [model](const MemRow &row) { return row.asString(u"CarTypeName").trimmed() == model; });
            const int shown = std::min(kbmtblCarTypeSale->recordCount(), SaleModelsPerTile);
            for (int s = 0; s < shown; ++s) {
                const MemRow row = kbmtblCarTypeSale->row(s);
                auto *sale = new QLabel(tile);
                sale->setObjectName(u"saleLink"_s);
                sale->setTextFormat(Qt::PlainText);
                sale->setText(u"> "_s + ServerText::readable(row.asString(u"SaleName").trimmed(), 60));
                sale->setGeometry(120, SaleLabelTops[s], 190, 16);
                QFont plain(u"宋体"_s);
                plain.setPixelSize(12);
                sale->setFont(plain);
                sale->setStyleSheet(u"color: blue;"_s);
                // The hint joins model and DocEntry with '|', which SaleModelClicked splits again.
                Clickable(sale, model + u"|"_s + row.asString(u"DocEntry"), SaleKind);
            }
            bottom = std::max(bottom, tile->geometry().bottom());
            right = std::max(right, tile->geometry().right());
        }
    }
    // The filter is cleared so later readers of the sale table see all its rows.
    kbmtblCarTypeSale->clearFilter();
    PlaceTiles(scrModel, tiles, right, bottom);
}

// ---------------------------------------------------------------------------------------------
// Sale models

void TFrmCarTypeViewOrigin::SaleModelClicked(const QString &hint)
{
    // The model is the text before the first '|', and the DocEntry key is what follows it.
    const qsizetype bar = hint.indexOf(u'|');
    if (bar < 0)
        return;
    const QString model = hint.left(bar);
    const QString key = hint.mid(bar + 1);
    kbmtblCarTypeSale->setFilter(
        [model](const MemRow &row) { return row.asString(u"CarTypeName").trimmed() == model; });
    // The first row whose DocEntry equals the key becomes current; with none, the page stays as it
    // was.
    int current = -1;
    // The blocker holds until return, so setCurrentRow calls no ShowSaleRow; the record and grid
    // are set explicitly below.
    const QSignalBlocker quiet(lstSale);
    lstSale->clear();
    for (int i = 0; i < kbmtblCarTypeSale->recordCount(); ++i) {
        const MemRow row = kbmtblCarTypeSale->row(i);
        lstSale->addItem(ServerText::readable(row.asString(u"SaleName").trimmed(), 80));
        if (current < 0 && row.asString(u"DocEntry") == key)
            current = i;
    }
    if (current < 0)
        return;
    lstSale->setCurrentRow(current);
    // Record numbers run one above the list rows: row 0 is record 1.
    kbmtblCarTypeSale->setRecNo(current + 1);
    FillAttributes();
    lblSaleHeader->setText(pOrigin + u" / "_s + pBrand + u" / "_s + lstSale->item(current)->text());
    pages->setCurrentWidget(tsSale);
}

void TFrmCarTypeViewOrigin::ShowSaleRow(int row)
{
    // List rows match the filtered table's rows one for one, since the list was built from it in
    // order.
    if (row < 0 || row >= kbmtblCarTypeSale->recordCount())
        return;
    kbmtblCarTypeSale->setRecNo(row + 1);
    // Here the header holds only the sale name, whereas SaleModelClicked also puts origin and
    // brand before it.
    lblSaleHeader->setText(lstSale->item(row)->text());
    FillAttributes();
}

void TFrmCarTypeViewOrigin::FillAttributes()
{
    QList<Attribute> attributes = BaseAttributes(*kbmtblCarTypeSale);
    attributes += ExtendedAttributes(*kbmtblCarTypeSale, kbmFLDCH, QString::fromUtf16(ExcludedColumns));
    grdAttributes->clearContents();
    // Two attributes per row, rounded up: seven attributes need four rows, and the last right-hand
    // pair stays empty.
    grdAttributes->setRowCount(int((attributes.size() + 1) / 2));
    const QColor captionColour(234, 234, 234);
    for (int i = 0; i < attributes.size(); ++i) {
        const int row = i / 2;
        const int column = (i % 2) * 2;
        auto *caption =
            new QTableWidgetItem(attributes[i].caption.isEmpty() ? QString() : attributes[i].caption + u" "_s);
        caption->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        caption->setBackground(captionColour);
        auto *value = new QTableWidgetItem(u" "_s + ServerText::readable(attributes[i].value, 200));
        value->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        grdAttributes->setItem(row, column, caption);
        grdAttributes->setItem(row, column + 1, value);
    }
    grdAttributes->scrollToTop();
}

// ---------------------------------------------------------------------------------------------
// Pager and navigation

void TFrmCarTypeViewOrigin::PagerClicked(bool brands, PagerButton button)
{
    QComboBox *box = brands ? cmbBrandPage : cmbModelPage;
    // An empty box (index -1) means one page or none, so the buttons do nothing.
    if (box->currentIndex() < 0)
        return;
    // Step gives the target index, or a negative index with a message to show, as when already on
    // that page.
    const PagerStep step = Step(button, box->currentIndex(), box->count());
    if (step.index < 0) {
        uTools::ShowInfo(step.message);
        return;
    }
    // A change of index fires currentIndexChanged, and PageSelected reads the page; setting the
    // same index fires nothing.
    box->setCurrentIndex(step.index);
}

void TFrmCarTypeViewOrigin::PageSelected(bool brands, int index)
{
    // The index is -1 while the box is cleared, which is no page to read.
    if (index < 0)
        return;
    ProgressWindow progress(brands ? u"正在加载品牌数据"_s : u"正在加载车型数据"_s, 100, this);
    const quint64 read = FPageReads + 1;
    const bool ok = brands ? ReadBrandPage(index) : ReadModelPage(index);
    int &shown = brands ? FBrandPageShown : FModelPageShown;
    QComboBox *box = brands ? cmbBrandPage : cmbModelPage;
    if (ok) {
        if (brands)
            BuildBrandTiles(index);
        else
            BuildModelTiles(index);
        // Only a successful read updates the page on show.
        shown = index;
    } else if (FPageReads == read) {
        // The tiles are still those of the page shown before: the box says so again. (A page
        // asked for meanwhile has set the box itself.)
        const QSignalBlocker quiet(box);
        // The shown page goes back with signals blocked, so no second read starts; -1 if it lies
        // past the box's pages.
        box->setCurrentIndex(shown < box->count() ? shown : -1);
    }
    (brands ? scrBrand : scrModel)->setFocus();
}

bool TFrmCarTypeViewOrigin::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        // Back labels are checked first: each goes one step back and focuses that page for the
        // keyboard.
        if (watched == backFromBrand) {
            pages->setCurrentWidget(tsOrigin);
            map->setFocus();
            return true;
        }
        if (watched == backFromModel) {
            pages->setCurrentWidget(tsBrand);
            scrBrand->setFocus();
            return true;
        }
        if (watched == backFromSale) {
            pages->setCurrentWidget(tsModel);
            scrModel->setFocus();
            return true;
        }
        // Labels without properties give empty strings, which match no kind, so their presses go
        // on to the base filter.
        const QString kind = watched->property(KindProperty).toString();
        const QString hint = watched->property(HintProperty).toString();
        if (kind == OriginKind) {
            OriginClicked(hint);
            return true;
        }
        if (kind == BrandKind) {
            BrandClicked(hint);
            return true;
        }
        if (kind == SaleKind) {
            SaleModelClicked(hint);
            return true;
        }
    }
    // Each wheel event scrolls one single step, down for a negative vertical delta and up
    // otherwise, whatever its size; returning true keeps the scroll area from scrolling as well.
    if (event->type() == QEvent::Wheel && (watched == scrBrand->viewport() || watched == scrModel->viewport())) {
        QScrollBar *bar =
            watched == scrBrand->viewport() ? scrBrand->verticalScrollBar() : scrModel->verticalScrollBar();
        bar->triggerAction(static_cast<QWheelEvent *>(event)->angleDelta().y() < 0
                               ? QAbstractSlider::SliderSingleStepAdd
                               : QAbstractSlider::SliderSingleStepSub);
        return true;
    }
    return TFrmBase::eventFilter(watched, event);
}
