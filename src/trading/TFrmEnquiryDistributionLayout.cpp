// The layout of the distribution workbench: the card list at the left, the enquiry panel at the
// right, the part grid and, under a splitter, the prices or the refusal of the focused line.

#include "TFrmEnquiryDistribution.h"

#include "PartConfigRules.h"
#include "core/uTools.h"
#include "platform/memtable/MemTable.h"
#include "platform/ui/DataGrid.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace DistributionRules;

namespace {

// A small square badge with one character, drawn once.
QIcon badge(const QString &character, const QColor &colour)
{
    // The picture starts transparent so only the rounded square shows; the square is inset by half
    // a pixel and is 15 wide, so its antialiased edge stays inside the 16 by 16 picture.
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
    QFont font = painter.font();
    font.setPixelSize(11);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(picture.rect(), Qt::AlignCenter, character);
    return QIcon(picture);
}

// "需求品质": the buyer's wish for a new or a used part as a badge before the grade's name.
QIcon wishIcon(const MemRow &row)
{
    // Both badges are function-local statics: they are painted on the first call and the same
    // icons are returned for every later row.
    static const QIcon fresh = badge(u"新"_s, QColor(0x2e, 0x8b, 0x57));
    static const QIcon used = badge(u"旧"_s, QColor(0xd9, 0x82, 0x2b));
    // The grade is trimmed and compared without case against PartConfigRules::NewPart and
    // UsedPart. Any other grade, an empty one included, gets a null icon, so the cell shows no
    // badge.
    const QString grade = row.asString(u"CstQlt").trimmed();
    if (grade.compare(QStringView(PartConfigRules::NewPart), Qt::CaseInsensitive) == 0)
        return fresh;
    if (grade.compare(QStringView(PartConfigRules::UsedPart), Qt::CaseInsensitive) == 0)
        return used;
    return {};
}

// Plain text format keeps a value that happens to contain markup from being shown as rich text.
QLabel *plainLabel(const QString &name, QWidget *parent, const QString &text = {})
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QPushButton *button(const QString &name, const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

// The standard icon comes from the parent's style, so a parent is required here.
QToolButton *icon(const QString &name, QStyle::StandardPixmap pixmap, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setIcon(parent->style()->standardIcon(pixmap));
    b->setAutoRaise(true);
    return b;
}

QLineEdit *readOnlyBox(const QString &name, QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    return box;
}

} // namespace

// The splitter's children are indexed by the order of addWidget: the card list is 0, pnlRight is 1
// and pnlNoEnquiry is 2. The stretch factors and setSizes below use those indices, so reordering
// the addWidget calls changes which pane grows.
void TFrmEnquiryDistribution::BuildLayout()
{
    auto *layout = new QHBoxLayout(this);
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    layout->addWidget(splitter);
    splitter->addWidget(BuildList(splitter));

    // Right: the enquiry panel.
    pnlRight = new QWidget(splitter);
    pnlRight->setObjectName(u"pnlRight"_s);
    auto *right = new QVBoxLayout(pnlRight);
    right->setContentsMargins(0, 0, 0, 0);
    // BuildHeader, BuildStateRow, BuildCommandStrip and BuildLines all parent their widgets to
    // pnlRight, so they can only run once pnlRight has been assigned just above.
    right->addLayout(BuildHeader());
    // BuildStateRow places lblCmplDate and lblAgent, which BuildHeader creates; with the two calls
    // swapped, those labels would still be null when added.
    right->addLayout(BuildStateRow());
    right->addLayout(BuildCommandStrip());
    // Stretch 1 gives the lines all spare height, while the three rows above keep their natural
    // height.
    right->addWidget(BuildLines(), 1);
    splitter->addWidget(pnlRight);
    pnlNoEnquiry = new QWidget(splitter);
    pnlNoEnquiry->setObjectName(u"pnlNoEnquiry"_s);
    splitter->addWidget(pnlNoEnquiry);
    // The list does not grow with the window; the extra width goes to the enquiry panel or to the
    // empty pane holding its room.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setStretchFactor(2, 1);
    // These are starting sizes only; the list's 280 lies within the 220 to 360 limits that
    // BuildList sets.
    splitter->setSizes({280, 1000, 1000});

    // The timer gets a 100 ms interval but is not started here.
    tmrRfrPart = new QTimer(this);
    tmrRfrPart->setObjectName(u"tmrRfrPart"_s);
    tmrRfrPart->setInterval(100);
}

// Left: the search strip and the cards.
QWidget *TFrmEnquiryDistribution::BuildList(QWidget *parent)
{
    auto *left = new QWidget(parent);
    // The cards keep their width when the panel at the right is hidden (no enquiry listed).
    left->setMinimumWidth(220);
    left->setMaximumWidth(360);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(BuildSearch(left));

    grdOrder = new DataGrid(left);
    grdOrder->setObjectName(u"grdOrder"_s);
    grdOrder->setEmptyText(u"没有符合条件的数据"_s);
    // Three text lines per row match the card text: customer name, vehicle type name and document
    // number, joined by line feeds.
    grdOrder->setRowLines(3);
    // The single card column reads DocNum, has an empty title and cannot be sorted, because its
    // header is hidden just below.
    grdOrder->setColumns({DataGridColumn::text(u"Card"_s, u"DocNum"_s, QString(), 260)
                              .notSortable()
                              .shows([](const MemRow &row) -> QString {
                                  return row.asString(u"CustName") + u'\n' + row.asString(u"CarTypeName") + u'\n'
                                         + row.asString(u"DocNum");
                              })});
    grdOrder->view()->horizontalHeader()->hide();
    // With one column and a stretching last section, the card fills the whole grid width.
    grdOrder->view()->horizontalHeader()->setStretchLastSection(true);
    // With a custom policy the view shows no default menu and emits a request instead; pmOrder is
    // only built here.
    grdOrder->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu is parented to the form rather than to the grid, so it lives as long as the form
    // does.
    pmOrder = new QMenu(this);
    pmOrder->addAction(u"查看客户信息"_s, this, &TFrmEnquiryDistribution::ShowCustomerInfo);
    leftLayout->addWidget(grdOrder, 1);
    return left;
}

// The search page of the open lists and the refresh page of the history, one shown at a time.
QWidget *TFrmEnquiryDistribution::BuildSearch(QWidget *parent)
{
    // Page 0 (search) and page 1 (history) follow the order of addWidget at the end. The fixed
    // height keeps the card list from moving when the page changes.
    pgcSearch = new QStackedWidget(parent);
    pgcSearch->setObjectName(u"pgcSearch"_s);
    pgcSearch->setFixedHeight(60);
    auto *searchPage = new QWidget(pgcSearch);
    auto *searchLayout = new QVBoxLayout(searchPage);
    edtSearch = new QLineEdit(searchPage);
    edtSearch->setObjectName(u"edtSearch"_s);
    edtSearch->setPlaceholderText(u"搜索单号/车型名称"_s);
    edtSearch->setMaxLength(50);
    // Both refresh buttons carry the same &Q mnemonic; they sit on different pages of the stack,
    // one shown at a time.
    btnRefreshOrder = button(u"btnRefreshOrder"_s, u"刷新单据(&Q)"_s, searchPage);
    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(edtSearch, 1);
    searchRow->addWidget(btnRefreshOrder);
    searchLayout->addLayout(searchRow);
    auto *historyPage = new QWidget(pgcSearch);
    auto *historyLayout = new QVBoxLayout(historyPage);
    btnRefreshHistory = button(u"btnRefreshHistory"_s, u"刷新历史(&Q)"_s, historyPage);
    historyLayout->addWidget(btnRefreshHistory);
    pgcSearch->addWidget(searchPage);
    pgcSearch->addWidget(historyPage);
    return pgcSearch;
}

QLayout *TFrmEnquiryDistribution::BuildHeader()
{
    auto *header1 = new QHBoxLayout;
    lblBillType = plainLabel(u"lblBillType"_s, pnlRight, u"开票类型："_s);
    edtCarTypeName = readOnlyBox(u"edtCarTypeName"_s, pnlRight);
    edtVIN = readOnlyBox(u"edtVIN"_s, pnlRight);
    // The VIN box is held between 170 and 200 pixels, and the vehicle name (stretch 1) takes the
    // rest of the row.
    edtVIN->setMinimumWidth(170);
    edtVIN->setMaximumWidth(200);
    lblCmplDate = plainLabel(u"lblCmplDate"_s, pnlRight);
    lblAgent = plainLabel(u"lblAgent"_s, pnlRight, u"【代】"_s);
    header1->addWidget(lblBillType);
    header1->addWidget(new QLabel(u"QV车型简称："_s, pnlRight));
    header1->addWidget(edtCarTypeName, 1);
    header1->addWidget(new QLabel(u"车架号码："_s, pnlRight));
    header1->addWidget(edtVIN);
    return header1;
}

// The state, the contact, the line count and the picture, origin and correction links.
QLayout *TFrmEnquiryDistribution::BuildStateRow()
{
    auto *header2 = new QHBoxLayout;
    lblState = plainLabel(u"lblState"_s, pnlRight, u"单据状态："_s);
    lblContact = plainLabel(u"lblContact"_s, pnlRight, u"联系客户："_s);
    btnContact = icon(u"btnContact"_s, QStyle::SP_MessageBoxInformation, pnlRight);
    lblCount = plainLabel(u"lblCount"_s, pnlRight, u"项目数量："_s);
    imgCarPicture = icon(u"imgCarPicture"_s, QStyle::SP_DirIcon, pnlRight);
    imgOrigin = icon(u"imgOrigin"_s, QStyle::SP_FileDialogInfoView, pnlRight);
    imgOrigin->setToolTip(u"此单由解决方案生成，点击可查看原单"_s);
    imgCorrected = icon(u"imgCorrected"_s, QStyle::SP_MessageBoxWarning, pnlRight);
    imgCorrected->setToolTip(u"此车型信息有误，已校正"_s);
    header2->addWidget(lblState);
    header2->addWidget(lblContact);
    header2->addWidget(btnContact);
    header2->addWidget(lblCount);
    header2->addWidget(imgCarPicture);
    header2->addWidget(imgOrigin);
    header2->addWidget(imgCorrected);
    // The stretch pushes the submission time and the agent mark to the right end of the row.
    header2->addStretch(1);
    // The submission time on this row leaves the vehicle's name the room it needs above.
    header2->addWidget(new QLabel(u"提交时间："_s, pnlRight));
    header2->addWidget(lblCmplDate);
    header2->addWidget(lblAgent);
    return header2;
}

QLayout *TFrmEnquiryDistribution::BuildCommandStrip()
{
    auto *commands = new QHBoxLayout;
    btnCarImage = button(u"btnCarImage"_s, u"车型图片(&3)"_s, pnlRight);
    btnCarInfo = button(u"btnCarInfo"_s, u"车型信息(&4)"_s, pnlRight);
    btnSolution = button(u"btnSolution"_s, u"需要解决方案(&J)"_s, pnlRight);
    btnDistribute = button(u"btnDistribute"_s, u"分配报价(&5)"_s, pnlRight);
    btnCorrect = button(u"btnCorrect"_s, u"校正车型(&J)"_s, pnlRight);
    btnRefreshPart = button(u"btnRefreshPart"_s, u"刷新配件(&M)"_s, pnlRight);
    chkShowQuoted = new QCheckBox(u"显示已报价的配件"_s, pnlRight);
    chkShowQuoted->setObjectName(u"chkShowQuoted"_s);
    chkAll = new QCheckBox(u"全选"_s, pnlRight);
    chkAll->setObjectName(u"chkAll"_s);
    // Each pointer is cast to QWidget* so the braced list has a single element type; the buttons
    // appear in this order.
    for (QWidget *w :
         {static_cast<QWidget *>(btnCarImage), static_cast<QWidget *>(btnCarInfo), static_cast<QWidget *>(btnSolution),
          static_cast<QWidget *>(btnDistribute), static_cast<QWidget *>(btnCorrect)})
        commands->addWidget(w);
    // The stretch keeps the commands at the left, apart from the refresh button and the two check
    // boxes at the right.
    commands->addStretch(1);
    commands->addWidget(btnRefreshPart);
    commands->addWidget(chkShowQuoted);
    commands->addWidget(chkAll);
    return commands;
}

// The part lines over, under a splitter, the prices or the refusal of the focused line.
QWidget *TFrmEnquiryDistribution::BuildLines()
{
    auto *lower = new QSplitter(Qt::Vertical, pnlRight);
    grdPart = new DataGrid(lower);
    grdPart->setObjectName(u"grdPart"_s);
    // The rows are numbered in the grid's own number column.
    grdPart->setRowNumberStyle(RowNumberStyle::RowNumber);
    // Long names, numbers and descriptions wrap; each row is as tall as its longest text.
    grdPart->setRowsFitText(true);
    BuildPartColumns();
    // The part menu copies the PartName or the Remark field through CopyPartText.
    grdPart->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    pmPart = new QMenu(this);
    pmPart->addAction(u"复制配件名称"_s, this, [this] { CopyPartText(u"PartName"_s); });
    pmPart->addAction(u"复制配件描述"_s, this, [this] { CopyPartText(u"Remark"_s); });
    lower->addWidget(grdPart);

    // Page 0 holds the prices and page 1 the refusal reason, following the order in which they are
    // added.
    pgcBottom = new QStackedWidget(lower);
    pgcBottom->setObjectName(u"pgcBottom"_s);
    pgcBottom->addWidget(BuildPrices(pgcBottom));
    pgcBottom->addWidget(BuildRefusal(pgcBottom));
    lower->addWidget(pgcBottom);
    // The lines get three parts of the height for each one part given to the prices or refusal
    // page.
    lower->setStretchFactor(0, 3);
    lower->setStretchFactor(1, 1);
    return lower;
}

QWidget *TFrmEnquiryDistribution::BuildPrices(QWidget *parent)
{
    tsPrice = new QWidget(parent);
    auto *priceLayout = new QVBoxLayout(tsPrice);
    priceLayout->setContentsMargins(0, 0, 0, 0);
    priceLayout->addWidget(new QLabel(u"售价信息"_s, tsPrice));
    grdPrice = new DataGrid(tsPrice);
    grdPrice->setObjectName(u"grdPrice"_s);
    grdPrice->setEmptyText(u"暂无进价信息"_s);
    grdPrice->setRowLines(2);
    using C = DataGridColumn;
    grdPrice->setColumns({
        C::text(u"SDocNum"_s, u"SDocNum"_s, u"供应商\r\n配件编码"_s, 100),
        C::text(u"InPrice"_s, u"InPrice"_s, u"录入售价"_s, 70),
        C::text(u"DsctRate"_s, u"DsctRate"_s, u"优惠率\r\n(%)"_s, 60),
        C::text(u"Price"_s, u"Price"_s, u"平台优惠价"_s, 80),
        C::text(u"OutPrice"_s, u"OutPrice"_s, u"客户显示售价"_s, 90),
        C::text(u"Quality"_s, u"Quality"_s, u"报价\r\n品质"_s, 70).shows([](const MemRow &row) {
            // The stored quality code is shown through uTools::QualityText rather than as its raw
            // value.
            return uTools::QualityText(row.asString(u"Quality"));
        }),
        C::text(u"QltBak"_s, u"QltBak"_s, u"品质说明"_s, 90),
        C::text(u"OdStat"_s, u"OdStat"_s, u"是否订货"_s, 60).shows([](const MemRow &row) {
            // Only "1", after trimming, shows as ordered; every other value, an empty one
            // included, shows as not ordered.
            return row.asString(u"OdStat").trimmed() == u"1"_s ? u"是"_s : u"否"_s;
        }),
        C::text(u"ODDay"_s, u"ODDay"_s, u"订货期\r\n(天)"_s, 60),
        C::text(u"Remark"_s, u"Remark"_s, u"报价说明"_s, 120),
        C::text(u"CreManName"_s, u"CreManName"_s, u"报价人"_s, 70),
        C::text(u"EndDate"_s, u"EndDate"_s, u"提交时间"_s, 130),
    });
    priceLayout->addWidget(grdPrice, 1);
    return tsPrice;
}

QWidget *TFrmEnquiryDistribution::BuildRefusal(QWidget *parent)
{
    tsRefusal = new QWidget(parent);
    auto *refusalLayout = new QHBoxLayout(tsRefusal);
    refusalLayout->addWidget(new QLabel(u"无法报价原因："_s, tsRefusal));
    lblBrkReson = plainLabel(u"lblBrkReson"_s, tsRefusal);
    // Word wrap lets a long refusal reason run over several lines instead of widening the page.
    lblBrkReson->setWordWrap(true);
    refusalLayout->addWidget(lblBrkReson, 1);
    return tsRefusal;
}

void TFrmEnquiryDistribution::BuildPartColumns()
{
    using C = DataGridColumn;
    // A line whose InqStats equals Unquotable is drawn in magenta. For every other line an invalid
    // QColor is returned, which leaves the default colour.
    const auto magenta = [](const MemRow &row) {
        return row.asString(u"InqStats") == QStringView(Unquotable) ? QColor(255, 0, 255) : QColor();
    };
    // QHash::value returns a copy and, for a DocEntry that m_texts does not hold, a default
    // LineTexts with empty texts. This is how the grid reads the texts kept for each line.
    const auto texts = [this](const MemRow &row) { return m_texts.value(row.asString(u"DocEntry")); };
    QList<DataGridColumn> columns;
    // A line can only be ticked while its DstbStat equals Undistributed, so lines that are already
    // distributed cannot be selected again.
    columns << C::text(u"Sele"_s, u"Sele"_s, u"选中"_s, 40)
                   .kindOf(GridCellKind::CheckBox)
                   .notSortable()
                   .checkableWhen(
                       [](const MemRow &row) { return row.asString(u"DstbStat") == QStringView(Undistributed); });
    columns << C::text(u"InqStats"_s, u"InqStats"_s, u"配件\r\n状态"_s, 60)
                   .shows([](const MemRow &row) {
                       // The state shown is built from both the enquiry state and the distribution
                       // state of the line.
                       return LineStateText(row.asString(u"InqStats"), row.asString(u"DstbStat"));
                   })
                   .coloured(magenta);
    columns << C::text(u"CstQlt"_s, u"CstQlt"_s, u"需求\r\n品质"_s, 70)
                   .shows([](const MemRow &row) {
                       const QString grade = row.asString(u"CstQlt");
                       // An empty grade shows an empty cell rather than being passed to
                       // QualityText.
                       return grade.isEmpty() ? QString() : uTools::QualityText(grade);
                   })
                   .iconed(wishIcon)
                   .coloured(magenta);
    columns << C::text(u"PartImg"_s, u"PartImg"_s, u"配件\r\n图片"_s, 46).kindOf(GridCellKind::ImageCheck);
    columns << C::text(u"LastKind"_s, u"LastKind"_s, u"解决\r\n方案"_s, 50)
                   .shows([](const MemRow &row) {
                       // A null LastKind shows nothing, while any stored value, an empty one
                       // included, goes through LastKindText.
                       return row.isNull(u"LastKind") ? QString() : LastKindText(row.asString(u"LastKind"));
                   })
                   .coloured(magenta);
    columns << C::text(u"PartName"_s, u"PartName"_s, u"QV配件名称\r\n(自定义配件双击修改)"_s, 150)
                   .coloured([magenta](const MemRow &row) {
                       const QColor unquotable = magenta(row);
                       if (unquotable.isValid())
                           return unquotable;
                       return row.asString(u"PartType").trimmed() == u"1"_s ? QColor(Qt::red) : QColor();
                   });
    columns << C::text(u"CstPartNO"_s, u"CstPartNO"_s, u"客户及平台编码\r\n(双击修改)"_s, 170)
                   .shows([texts](const MemRow &row) {
                       // The carriage return between the two numbers is a line break in the cell.
                       QString shown = texts(row).partNumbers;
                       // shown holds a copy, so the replace changes only the text displayed, not
                       // the entry kept in m_texts.
                       return shown.replace(u'\r', u'\n');
                   })
                   .coloured(magenta);
    columns << C::text(u"Config"_s, u"Config"_s, u"功能配置及描述\r\n(双击查看更多)"_s, 220)
                   .shows([texts](const MemRow &row) { return texts(row).config; })
                   .coloured(magenta);
    columns << C::text(u"EnqMan"_s, u"EnqMan"_s, u"报价人\r\n"_s, 160)
                   .shows([texts](const MemRow &row) { return texts(row).enqMan; })
                   .coloured(magenta);
    // This column reads no field; it holds a button cell and starts hidden.
    columns << C::text(u"Operate"_s, QString(), u"操作"_s, 80).button(u"联系客户"_s).hidden();
    // The grid's column order is the order in which the columns were appended above.
    grdPart->setColumns(columns);
}
