/*
 * Shows one vehicle type in a fixed-size dialog with two stacked pages: a standard page, where
 * cards of sale names sit beside a four-column attribute grid, and a custom page of caption and
 * value labels. getcartype copies the caller's inputs into the CarTypeDetailsRead helper, lets it
 * read, and copies LiYangID back. It then fills both pages from the helper's kbmtblCarType table
 * and shows the page the helper names. The grid keeps BaseRows rows of base attributes, two pairs
 * per row, with the extended rows of the current record below them. Clicking a card moves that
 * table's current record and redraws only the extended rows.
 */
#include "TFrmCarTypeExpand.h"

#include "CaptionCardDelegate.h"

#include "platform/memtable/MemTable.h"
#include "platform/ui/ServerText.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Pairs the caption shown to the user with the column name read from the type table.
struct Caption
{
    const char16_t *caption;
    const char16_t *field;
};

// The order of the nine lines written on each card by FillCards.
const Caption CardRows[] = {
    {u"销售名称", u"QVSelNam"},  {u"QV车型简称", u"Name"},     {u"车型", u"CarType"},
    {u"年款", u"ModlYear"},      {u"发动机型号", u"EnginTyp"}, {u"排量", u"OutpVolu"},
    {u"变速箱种类", u"GboxTyp"}, {u"生产年份", u"ProdYear"},   {u"品牌（生产厂）", u"BrandVed"},
};

// Eight entries, laid out two per row by BuildCustomPage; customValues holds their value labels in
// this same order, and FillCustom indexes it by position.
const Caption CustomRows[] = {
    {u"车型：", u"CarType"}, {u"年款：", u"ModlYear"},     {u"发动机型号：", u"EnginTyp"}, {u"排量：", u"OutpVolu"},
    {u"品牌：", u"Brand"},   {u"生产年份：", u"ProdYear"}, {u"变速箱种类：", u"GboxTyp"},  {u"车型颜色：", u"CarColor"},
};

// The limit passed to ServerText::readable for every value on cards, the custom page and grid
// value cells; grid captions get 40.
constexpr int ValueChars = 200;

// Gives an empty string when the table has no current record (recNo of 0 or less, as with an empty
// table) or lacks the column, so such labels stay blank.
QString fieldText(const MemTable &table, const char16_t *field)
{
    const QStringView name(field);
    if (table.recNo() <= 0 || table.findField(name) < 0)
        return {};
    return ServerText::readable(table.asString(name).trimmed(), ValueChars, 1);
}

} // namespace

TFrmCarTypeExpand::TFrmCarTypeExpand(QWidget *parent)
    : TFrmBase(parent, Style::Dialog)
    , m_read(new CarTypeDetailsRead(this))
{
    setObjectName(u"FrmCarTypeExpand"_s);
    setWindowTitle(u"车型基本信息"_s);
    // CustomizeWindowHint with only a title hint leaves the title bar without system-menu or close
    // buttons; btnClose, which rejects, is the dialog's own way out.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    setFixedSize(969, 560);

    auto *layout = new QVBoxLayout(this);
    pgcCarType = new QStackedWidget(this);
    pgcCarType->setObjectName(u"pgcCarType"_s);
    tsStandard = BuildStandardPage();
    tsCustom = BuildCustomPage();
    pgcCarType->addWidget(tsStandard);
    pgcCarType->addWidget(tsCustom);
    // The standard page is the default; getcartype switches to the custom page when the reader
    // asks for it.
    pgcCarType->setCurrentWidget(tsStandard);
    layout->addWidget(pgcCarType, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnClose = new QPushButton(u"关闭"_s, this);
    btnClose->setObjectName(u"btnClose"_s);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(btnClose);
    layout->addLayout(buttons);
    FormCreate();
}

QWidget *TFrmCarTypeExpand::BuildStandardPage()
{
    auto *page = new QWidget;
    page->setObjectName(u"tsStandard"_s);
    page->setWindowTitle(u"QV标准车型信息"_s);
    auto *layout = new QHBoxLayout(page);

    auto *left = new QVBoxLayout;
    cardList = new QListWidget(page);
    cardList->setObjectName(u"cardList"_s);
    cardList->setFixedWidth(330);
    cardList->setWordWrap(true);
    cardList->setSpacing(4);
    cardList->setStyleSheet(u"QListWidget::item { border: 1px solid #c8c8c8; padding: 4px; }"
                            u"QListWidget::item:selected { background: #e8f3e0; color: black; }"_s);
    // Captions right-aligned before their values.
    cardList->setItemDelegate(new CaptionCardDelegate(cardList));
    connect(cardList, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { CardClicked(cardList->row(item)); });
    lblNoCards = new QLabel(u"当前没有相关车型信息"_s, page);
    lblNoCards->setObjectName(u"lblNoCards"_s);
    lblNoCards->setAlignment(Qt::AlignCenter);
    left->addWidget(cardList, 1);
    left->addWidget(lblNoCards);
    layout->addLayout(left);

    auto *right = new QVBoxLayout;
    auto *heading = new QLabel(u"基本参数"_s, page);
    heading->setObjectName(u"lblBaseHeading"_s);
    heading->setStyleSheet(u"font-size: 14px; font-weight: bold;"_s);
    right->addWidget(heading);
    grdAttributes = new QTableWidget(page);
    grdAttributes->setObjectName(u"grdAttributes"_s);
    grdAttributes->setColumnCount(4);
    // The base rows exist from the start, so ShowBaseAttributes has rows to write into before any
    // extended rows are added.
    grdAttributes->setRowCount(CarTypeDetailsRead::BaseRows);
    grdAttributes->horizontalHeader()->hide();
    grdAttributes->verticalHeader()->hide();
    grdAttributes->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grdAttributes->verticalHeader()->setDefaultSectionSize(27);
    grdAttributes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdAttributes->setSelectionMode(QAbstractItemView::NoSelection);
    grdAttributes->setFocusPolicy(Qt::NoFocus);
    grdAttributes->setWordWrap(false);
    const int widths[] = {100, 220, 100, 220};
    for (int i = 0; i < 4; ++i)
        grdAttributes->setColumnWidth(i, widths[i]);
    // The values share what the captions leave: the grid fits its window instead of scrolling.
    grdAttributes->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    grdAttributes->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    right->addWidget(grdAttributes, 1);
    layout->addLayout(right, 1);
    // The card list starts hidden and the "no types" label visible; FillCards swaps them once it
    // finds records.
    cardList->hide();
    return page;
}

QWidget *TFrmCarTypeExpand::BuildCustomPage()
{
    auto *page = new QWidget;
    page->setObjectName(u"tsCustom"_s);
    page->setWindowTitle(u"自定义车型信息"_s);
    auto *layout = new QVBoxLayout(page);
    auto *heading = new QLabel(u"自定义车型参数"_s, page);
    heading->setObjectName(u"lblCustomHeading"_s);
    heading->setStyleSheet(u"font-size: 14px; font-weight: bold;"_s);
    layout->addWidget(heading);
    auto *grid = new QGridLayout;
    // Entry i goes to row i / 2, captions in column 0 or 2 and values in 1 or 3: the sixth entry
    // (i = 5) lands in row 2, columns 2 and 3.
    int i = 0;
    for (const Caption &row : CustomRows) {
        auto *caption = new QLabel(QString::fromUtf16(row.caption), page);
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto *value = new QLabel(page);
        value->setObjectName(u"lblCustom"_s + QString::fromUtf16(row.field));
        // Plain text, so server values are never read as rich-text markup.
        value->setTextFormat(Qt::PlainText);
        customValues << value;
        grid->addWidget(caption, i / 2, (i % 2) * 2);
        grid->addWidget(value, i / 2, (i % 2) * 2 + 1);
        ++i;
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    layout->addLayout(grid);
    layout->addStretch(1);
    return page;
}

void TFrmCarTypeExpand::SearchVINHis()
{
    // Only the VIN is handed over; this call refreshes no widget here.
    m_read->SVIN = SVIN;
    m_read->SearchVINHis();
}

void TFrmCarTypeExpand::getcartype()
{
    // The inputs go to the reader before it reads; LiYangID is copied back afterwards because the
    // reader may change it.
    m_read->cartypeid = cartypeid;
    m_read->IDSign = IDSign;
    m_read->SVIN = SVIN;
    m_read->LiYangID = LiYangID;
    const CarTypeDetailsRead::Page page = m_read->getcartype();
    LiYangID = m_read->LiYangID;
    FillCards();
    FillCustom();
    // With a page other than Standard or Custom, the current page stays, though cards and custom
    // labels have already been refilled.
    if (page == CarTypeDetailsRead::Page::Standard) {
        pgcCarType->setCurrentWidget(tsStandard);
        ShowBaseAttributes();
        ShowExtendedAttributes();
    } else if (page == CarTypeDetailsRead::Page::Custom) {
        pgcCarType->setCurrentWidget(tsCustom);
    }
}

void TFrmCarTypeExpand::FillCards()
{
    cardList->clear();
    const MemTable &types = *m_read->kbmtblCarType;
    // One card per record, each holding the nine CardRows lines as "caption：value"; a column the
    // table lacks gives an empty value.
    for (int i = 0; i < types.recordCount(); ++i) {
        const MemRow row = types.row(i);
        QStringList lines;
        for (const Caption &card : CardRows) {
            const QStringView name(card.field);
            const QString value = types.findField(name) >= 0 ? row.asString(name).trimmed() : QString();
            lines << QString::fromUtf16(card.caption) + u"："_s + ServerText::readable(value, ValueChars, 1);
        }
        cardList->addItem(lines.join(u'\n'));
    }
    const bool any = cardList->count() > 0;
    cardList->setVisible(any);
    lblNoCards->setVisible(!any);
    // setCurrentRow only highlights the first card and emits no itemClicked, so the grid keeps
    // showing whichever record the reader left current.
    if (any)
        cardList->setCurrentRow(0);
}

void TFrmCarTypeExpand::FillCustom()
{
    int i = 0;
    for (const Caption &row : CustomRows)
        customValues[i++]->setText(fieldText(*m_read->kbmtblCarType, row.field));
}

void TFrmCarTypeExpand::SetPair(int row, int column, const CarBrowserRules::Attribute &attribute)
{
    // A trailing space on the caption and a leading space on the value pad the two cells apart; an
    // empty caption gives a coloured but empty cell.
    auto *caption = new QTableWidgetItem(
        attribute.caption.isEmpty() ? QString() : ServerText::readable(attribute.caption, 40, 1) + u" "_s);
    caption->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    caption->setBackground(QColor(128, 195, 105));
    caption->setForeground(Qt::white);
    auto *value = new QTableWidgetItem(attribute.caption.isEmpty() && attribute.value.isEmpty()
                                           ? QString()
                                           : u" "_s + ServerText::readable(attribute.value, ValueChars, 1));
    value->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    grdAttributes->setItem(row, column, caption);
    grdAttributes->setItem(row, column + 1, value);
}

void TFrmCarTypeExpand::ShowBaseAttributes()
{
    const QList<CarBrowserRules::Attribute> base = m_read->BaseAttributes();
    if (grdAttributes->rowCount() < CarTypeDetailsRead::BaseRows)
        grdAttributes->setRowCount(CarTypeDetailsRead::BaseRows);
    // Attribute i goes to row i / 2, pair column (i % 2) * 2, and at most BaseRows * 2 attributes
    // are placed: the fourth one (i = 3) fills row 1, columns 2 and 3.
    for (int i = 0; i < base.size() && i < CarTypeDetailsRead::BaseRows * 2; ++i)
        SetPair(i / 2, (i % 2) * 2, base[i]);
}

void TFrmCarTypeExpand::ShowExtendedAttributes()
{
    const QList<CarBrowserRules::Attribute> extended = m_read->ExtendedAttributes();
    // Rows of another card must not leave a half row behind.
    grdAttributes->setRowCount(CarTypeDetailsRead::BaseRows);
    // Shrinking to BaseRows first drops every old extended row with its items, so the new ones
    // start empty.
    grdAttributes->setRowCount(CarTypeDetailsRead::GridRows(int(extended.size())));
    // Extended pairs start right under the base rows: with five of them, the fifth sits at row
    // BaseRows + 2, columns 0 and 1, and its right-hand pair stays empty.
    for (int i = 0; i < extended.size(); ++i)
        SetPair(CarTypeDetailsRead::BaseRows + i / 2, (i % 2) * 2, extended[i]);
}

void TFrmCarTypeExpand::CardClicked(int row)
{
    // Out-of-range rows, such as -1, leave the record and the grid unchanged.
    if (row < 0 || row >= m_read->kbmtblCarType->recordCount())
        return;
    // The record number is the card's row plus one: the first card selects record 1.
    m_read->kbmtblCarType->setRecNo(row + 1);
    ShowExtendedAttributes();
}
