// The layout of the enquiry solution workbench.

#include "TFrmEnquirySolution.h"
#include "core/uTools.h"
#include "platform/memtable/MemTable.h"
#include "platform/ui/DataGrid.h"

#include <QAction>
#include <QCheckBox>
#include <QColor>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Turns the solution-kind field into its display text through SolutionRules::KindText, passing
// whether the value counts as missing. For example, a field holding " 2 " trims to "2" and parses,
// so KindText gets (false, 2); a null field, an empty text or "abc" makes the flag true, and on a
// failed parse toLongLong leaves the number at 0.
QString kindOf(const MemRow &row, QStringView field)
{
    // Nullness is taken apart from the parse, so a null field counts as missing whatever its text
    // reads as.
    const bool isNull = row.isNull(field);
    bool ok = false;
    // Trimming lets padded values still parse, and an empty text fails the parse, so it is treated
    // like a null.
    const qint64 kind = row.asString(field).trimmed().toLongLong(&ok);
    return SolutionRules::KindText(isNull || !ok, kind);
}

// An empty grade stays blank rather than being passed to uTools::QualityText.
QString qualityOf(const MemRow &row)
{
    const QString value = row.asString(u"CstQlt");
    return value.isEmpty() ? QString() : uTools::QualityText(value);
}

// Shows the picture count as a link-like caption: "3" gives "图片(3)". An empty count, or one that
// trims to "0", gives a blank cell, so lines without pictures show nothing.
QString pictureOf(const MemRow &row)
{
    const QString count = row.asString(u"PartImg").trimmed();
    return count.isEmpty() || count == u"0"_s ? QString() : u"图片("_s + count + u')';
}

// The "序号" column of the three grids: white on red.
DataGridColumn serialColumn()
{
    // The same serial column is reused by the open, processed and solution grids, so all three
    // number their lines alike.
    return DataGridColumn::text(u"SerialNo"_s, u"SerialNo"_s, u"序号"_s, 40)
        .coloured([](const MemRow &) { return QColor(Qt::white); })
        .backed([](const MemRow &) { return QColor(Qt::red); });
}

// Builds the columns shared by the two old-line grids. Only the open-lines grid asks for the tick
// column, which then comes first. nameCaption tells the open and processed part-name columns
// apart.
QList<DataGridColumn> oldLineColumns(bool withTick, const QString &nameCaption)
{
    QList<DataGridColumn> columns;
    if (withTick)
        columns.append(DataGridColumn::text(u"sele"_s, u"sele"_s, u"选择"_s, 40).kindOf(GridCellKind::CheckBox));
    columns.append(serialColumn());
    columns.append(DataGridColumn::text(u"PartImg"_s, u"PartImg"_s, u"配件图片"_s, 60).shows(pictureOf));
    // Old lines show their NextKind, while the solution grid shows LastKind, both through kindOf.
    columns.append(DataGridColumn::text(u"NextKind"_s, u"NextKind"_s, u"处理 状态"_s, 62).shows([](const MemRow &row) {
        return kindOf(row, u"NextKind");
    }));
    columns.append(DataGridColumn::text(u"PartName"_s, u"PartName"_s, nameCaption, 130));
    columns.append(DataGridColumn::text(u"CstPartNO"_s, u"CstPartNO"_s, u"客户配件编码"_s, 100));
    columns.append(DataGridColumn::text(u"CstQlt"_s, u"CstQlt"_s, u"需求品质"_s, 70).shows(qualityOf));
    // The description column takes whatever width the fixed columns leave.
    columns.append(DataGridColumn::text(u"Remark"_s, u"Remark"_s, u"配件描述"_s, 140).fills());
    return columns;
}

// Makes a read-only header box whose widest size is the given width and whose least is a third of
// it, using integer division. For example, 260 gives 86, 170 gives 56 and 140 gives 46.
QLineEdit *readOnlyBox(const QString &name, QWidget *parent, int width)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    // Its width on a wide screen; narrower with the window (the text scrolls in the box), so that
    // the commands to the right keep their room.
    box->setMaximumWidth(width);
    box->setMinimumWidth(width / 3);
    return box;
}

// Labels are plain text, so values copied into them from the data are never read as rich-text
// markup.
QLabel *plainLabel(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Gives each button the object name it is looked up by.
QPushButton *button(const QString &name, const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

} // namespace

// Builds the two splitter panes. pnlRight must exist before the Build calls below, because they
// parent their widgets on it.
void TFrmEnquirySolution::BuildLayout()
{
    auto *layout = new QHBoxLayout(this);
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    layout->addWidget(splitter);
    BuildList(splitter);

    // The enquiry on the right.
    pnlRight = new QWidget(splitter);
    pnlRight->setObjectName(u"pnlRight"_s);
    auto *right = new QVBoxLayout(pnlRight);
    right->setContentsMargins(0, 0, 0, 0);
    // The header and the two strips keep their natural height. Only the lines get stretch 1, so
    // they take the extra vertical room.
    right->addLayout(BuildHeader());
    right->addLayout(BuildCommandStrip());
    right->addLayout(BuildLockStrip());
    right->addLayout(BuildLines(), 1);

    // The list pane keeps its width while the window widens, and the enquiry pane takes the
    // growth, starting from 230 and 1000.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({230, 1000});
}

// The enquiry list.
void TFrmEnquirySolution::BuildList(QWidget *parent)
{
    // The left pane holds the refresh button and search box above the enquiry list, and a notice
    // below it.
    auto *left = new QWidget(parent);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    auto *searchRow = new QHBoxLayout;
    btnRefreshList = button(u"btnRefreshList"_s, u"刷新单据(&Q)"_s, left);
    edtSearch = new QLineEdit(left);
    edtSearch->setObjectName(u"edtSearch"_s);
    edtSearch->setPlaceholderText(u"搜索单号/车型名称"_s);
    // Search text is capped at 100 characters.
    edtSearch->setMaxLength(100);
    searchRow->addWidget(btnRefreshList);
    searchRow->addWidget(edtSearch, 1);
    leftLayout->addLayout(searchRow);
    lstOrders = new QListWidget(left);
    lstOrders->setObjectName(u"lstOrders"_s);
    lstOrders->setSpacing(2);
    // With ActionsContextMenu, the list's pop-up shows the actions added to the list, here only
    // actCustomer. The action is parented to the list.
    lstOrders->setContextMenuPolicy(Qt::ActionsContextMenu);
    actCustomer = new QAction(u"查看客户信息"_s, lstOrders);
    actCustomer->setObjectName(u"actCustomer"_s);
    lstOrders->addAction(actCustomer);
    leftLayout->addWidget(lstOrders, 1);
    lblNoOrders = new QLabel(u"没有符合条件的数据"_s, left);
    lblNoOrders->setObjectName(u"lblNoOrders"_s);
    lblNoOrders->setAlignment(Qt::AlignCenter);
    leftLayout->addWidget(lblNoOrders);
    // Sets the least width the left pane asks of the layout.
    left->setMinimumWidth(160);
}

// Lays out the header as a grid of four rows and six columns. Cell positions, not the order of the
// addWidget calls, decide where each item sits.
QLayout *TFrmEnquirySolution::BuildHeader()
{
    auto *header = new QGridLayout;
    // The invoice and state labels carry their caption in their own text, unlike the boxes, which
    // have a separate caption label.
    lblInvoice = plainLabel(u"lblInvoice"_s, pnlRight);
    lblInvoice->setText(u"开票类型："_s);
    header->addWidget(lblInvoice, 0, 0, 1, 2);
    header->addWidget(new QLabel(u"QV车型简称："_s, pnlRight), 1, 0);
    edtCarTypeName = readOnlyBox(u"edtCarTypeName"_s, pnlRight, 260);
    header->addWidget(edtCarTypeName, 1, 1);
    header->addWidget(new QLabel(u"车架号码："_s, pnlRight), 1, 2);
    edtVIN = readOnlyBox(u"edtVIN"_s, pnlRight, 170);
    header->addWidget(edtVIN, 1, 3);
    header->addWidget(new QLabel(u"询价单号："_s, pnlRight), 1, 4);
    edtDocNum = readOnlyBox(u"edtDocNum"_s, pnlRight, 140);
    header->addWidget(edtDocNum, 1, 5);
    header->addWidget(new QLabel(u"提交时间："_s, pnlRight), 2, 0);
    lblCmplDate = plainLabel(u"lblCmplDate"_s, pnlRight);
    header->addWidget(lblCmplDate, 2, 1);
    lblAgent = plainLabel(u"lblAgent"_s, pnlRight);
    lblAgent->setText(u"【代】"_s);
    lblAgent->setToolTip(u"供应商代录入"_s);
    // The agent marker starts hidden.
    lblAgent->setVisible(false);
    header->addWidget(lblAgent, 2, 2);
    header->addWidget(new QLabel(u"预计完成报价时间："_s, pnlRight), 3, 0);
    lblExpEdDat = plainLabel(u"lblExpEdDat"_s, pnlRight);
    header->addWidget(lblExpEdDat, 3, 1);
    header->addWidget(new QLabel(u"内部询价限定时间："_s, pnlRight), 3, 2);
    lblInqLmTim = plainLabel(u"lblInqLmTim"_s, pnlRight);
    header->addWidget(lblInqLmTim, 3, 3);
    // The state label sits at row 2, column 3, though it is added after the row-3 items.
    lblState = plainLabel(u"lblState"_s, pnlRight);
    lblState->setText(u"单据状态："_s);
    header->addWidget(lblState, 2, 3);
    // The contact row spans rows 2 and 3 and columns 4 and 5 of the grid.
    header->addLayout(BuildContactRow(), 2, 4, 2, 2);
    return header;
}

// The contact link, the line count and the vehicle picture and correction links.
QLayout *TFrmEnquirySolution::BuildContactRow()
{
    auto *contactRow = new QHBoxLayout;
    contactRow->addWidget(new QLabel(u"联系客户："_s, pnlRight));
    btnContact = new QToolButton(pnlRight);
    btnContact->setObjectName(u"btnContact"_s);
    btnContact->setText(u"联系"_s);
    // The tool buttons use auto-raise and an underlined colour, so they look like links rather
    // than buttons.
    btnContact->setStyleSheet(u"color: #1a5fb4; text-decoration: underline;"_s);
    btnContact->setAutoRaise(true);
    contactRow->addWidget(btnContact);
    lblCount = plainLabel(u"lblCount"_s, pnlRight);
    lblCount->setText(u"项目数量："_s);
    contactRow->addWidget(lblCount);
    btnCarPicIcon = new QToolButton(pnlRight);
    btnCarPicIcon->setObjectName(u"btnCarPicIcon"_s);
    btnCarPicIcon->setText(u"车型图片"_s);
    btnCarPicIcon->setStyleSheet(u"color: #1a5fb4; text-decoration: underline;"_s);
    btnCarPicIcon->setAutoRaise(true);
    contactRow->addWidget(btnCarPicIcon);
    btnChkCarType = new QToolButton(pnlRight);
    btnChkCarType->setObjectName(u"btnChkCarType"_s);
    btnChkCarType->setText(u"车型已校正"_s);
    btnChkCarType->setStyleSheet(u"color: #c01c28; text-decoration: underline;"_s);
    btnChkCarType->setToolTip(u"此车型信息有误，平台已校正"_s);
    btnChkCarType->setAutoRaise(true);
    // The correction link starts hidden.
    btnChkCarType->setVisible(false);
    contactRow->addWidget(btnChkCarType);
    // The stretch keeps the row's items packed to the left.
    contactRow->addStretch();
    return contactRow;
}

QLayout *TFrmEnquirySolution::BuildCommandStrip()
{
    // The stretch splits the strip: vehicle picture, vehicle info and release commands on the
    // left, parts refresh and no-solution on the right.
    auto *commands = new QHBoxLayout;
    btnCarImage = button(u"btnCarImage"_s, u"车型图片(&3)"_s, pnlRight);
    btnCarInfo = button(u"btnCarInfo"_s, u"车型信息(&4)"_s, pnlRight);
    btnRelease = button(u"btnRelease"_s, u"设为可分配(&F)"_s, pnlRight);
    // The release command starts hidden.
    btnRelease->setVisible(false);
    btnRefreshParts = button(u"btnRefreshParts"_s, u"刷新配件(&M)"_s, pnlRight);
    btnNoSolution = button(u"btnNoSolution"_s, u"无需方案"_s, pnlRight);
    commands->addWidget(btnCarImage);
    commands->addWidget(btnCarInfo);
    commands->addWidget(btnRelease);
    commands->addStretch();
    commands->addWidget(btnRefreshParts);
    commands->addWidget(btnNoSolution);
    return commands;
}

QLayout *TFrmEnquirySolution::BuildLockStrip()
{
    auto *lockRow = new QHBoxLayout;
    lockRow->addWidget(new QLabel(u"当前方案处理人："_s, pnlRight));
    lblHolder = plainLabel(u"lblHolder"_s, pnlRight);
    lblHolder->setMinimumWidth(80);
    lockRow->addWidget(lblHolder);
    lockRow->addWidget(new QLabel(u"右键点击“删除”菜单可以删除解决方案"_s, pnlRight));
    lblWarning = plainLabel(u"lblWarning"_s, pnlRight);
    lblWarning->setText(u"此单尚未锁定，不能进行解决方案的编辑处理"_s);
    lblWarning->setStyleSheet(u"color: red;"_s);
    // Locking hides the warning; its room stays, so that nothing on the screen moves.
    QSizePolicy keepRoom = lblWarning->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    lblWarning->setSizePolicy(keepRoom);
    lockRow->addWidget(lblWarning);
    // The stretch pushes the lock button and the select-all tick to the right end of the strip.
    lockRow->addStretch();
    btnLock = button(u"btnLock"_s, u"锁定"_s, pnlRight);
    chkAll = new QCheckBox(u"全选"_s, pnlRight);
    chkAll->setObjectName(u"chkAll"_s);
    lockRow->addWidget(btnLock);
    lockRow->addWidget(chkAll);
    return lockRow;
}

// The old lines, the column of solution kinds and the solution lines, side by side.
QLayout *TFrmEnquirySolution::BuildLines()
{
    // The two grids share extra width 5 to 4. The kind column is added without stretch and keeps
    // the fixed width of its buttons.
    auto *areas = new QHBoxLayout;
    areas->addWidget(BuildOldLines(), 5);
    areas->addLayout(BuildKindColumn());
    areas->addWidget(BuildSolutionLines(), 4);
    return areas;
}

// Open lines, with ticks, take the group's spare height with stretch 1. Processed lines, without
// ticks, get stretch 0 and stay at their own size.
QWidget *TFrmEnquirySolution::BuildOldLines()
{
    auto *oldBox = new QGroupBox(u"  原 单 信 息   "_s, pnlRight);
    auto *oldLayout = new QVBoxLayout(oldBox);
    grdPart = new DataGrid(oldBox);
    grdPart->setObjectName(u"grdPart"_s);
    grdPart->setColumns(oldLineColumns(true, u"未处理配件名称"_s));
    grdPart1 = new DataGrid(oldBox);
    grdPart1->setObjectName(u"grdPart1"_s);
    grdPart1->setColumns(oldLineColumns(false, u"已处理配件名称"_s));
    oldLayout->addWidget(grdPart, 1);
    oldLayout->addWidget(grdPart1);
    return oldBox;
}

// The stretches above and below centre the kind buttons vertically between the grids.
QLayout *TFrmEnquirySolution::BuildKindColumn()
{
    auto *column = new QVBoxLayout;
    btnMerge = button(u"btnMerge"_s, u"合并"_s, pnlRight);
    btnSplit = button(u"btnSplit"_s, u"拆分"_s, pnlRight);
    btnReplace = button(u"btnReplace"_s, u"替换"_s, pnlRight);
    btnBreak = button(u"btnBreak"_s, u" 无法   报价"_s, pnlRight);
    btnNormal = button(u"btnNormal"_s, u"正常"_s, pnlRight);
    column->addStretch();
    // One width for the column, wide enough for its longest caption.
    int columnWidth = 56;
    for (QPushButton *b : {btnMerge, btnSplit, btnReplace, btnBreak, btnNormal})
        columnWidth = qMax(columnWidth, b->sizeHint().width());
    for (QPushButton *b : {btnMerge, btnSplit, btnReplace, btnBreak, btnNormal}) {
        b->setFixedWidth(columnWidth);
        // Every kind button starts disabled.
        b->setEnabled(false);
        column->addWidget(b);
    }
    column->addStretch();
    return column;
}

// The solution grid has no tick column. It shows the platform part code where the old lines show
// the customer's code.
QWidget *TFrmEnquirySolution::BuildSolutionLines()
{
    auto *newBox = new QGroupBox(u" 解 决 方 案 信 息   "_s, pnlRight);
    auto *newLayout = new QVBoxLayout(newBox);
    grdPartSL = new DataGrid(newBox);
    grdPartSL->setObjectName(u"grdPartSL"_s);
    grdPartSL->setColumns({
        DataGridColumn::text(u"LastKind"_s, u"LastKind"_s, u"处理 状态"_s, 62).shows([](const MemRow &row) {
            return kindOf(row, u"LastKind");
        }),
        serialColumn(),
        DataGridColumn::text(u"PartName"_s, u"PartName"_s, u"配件名称"_s, 130),
        DataGridColumn::text(u"PartNO"_s, u"PartNO"_s, u"平台配件编码"_s, 100),
        DataGridColumn::text(u"CstQlt"_s, u"CstQlt"_s, u"需求品质"_s, 70).shows(qualityOf),
        DataGridColumn::text(u"Remark"_s, u"Remark"_s, u"配件描述"_s, 140).fills(),
    });
    // The grid's pop-up lists its two actions, delete solution and edit platform code, both
    // parented to the grid.
    grdPartSL->setContextMenuPolicy(Qt::ActionsContextMenu);
    actDeleteSolution = new QAction(u"删除配件（重新设计对应配件方案）"_s, grdPartSL);
    actDeleteSolution->setObjectName(u"actDeleteSolution"_s);
    actEditCode = new QAction(u"修改平台编码"_s, grdPartSL);
    actEditCode->setObjectName(u"actEditCode"_s);
    grdPartSL->addAction(actDeleteSolution);
    grdPartSL->addAction(actEditCode);
    newLayout->addWidget(grdPartSL);
    return newBox;
}
