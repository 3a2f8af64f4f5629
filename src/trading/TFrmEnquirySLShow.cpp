/*
 * Shows, in a fixed-size dialog, the lines of an enquiry next to the solution lines built from
 * them, with the enquiry's head above and an unquotable line's reason below. The constructor
 * creates the four tables first, so BuildGrids can bind them, and then builds and wires the
 * widgets. GetInquirySL, which needs EOrderID and ELastLkID set first, fills every table and label
 * from one remote call. A click on either grid stores a link key in m_seleLinkID, moves the other
 * table to the partner line and repaints. Both grids' colour functions read that key at paint
 * time.
 */
#include "TFrmEnquirySLShow.h"

#include "DistributionRules.h"

#include "core/TdmRemoteAccess.h"
#include "core/uTools.h"
#include "platform/memtable/MemTable.h"
#include "platform/remote/RemoteValue.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/MessageBoxService.h"
#include "platform/ui/ServerText.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Gives an empty string when the table is closed, lacks the field or has no rows, so the header
// labels clear instead of failing when Dataset0 comes back empty.
QString text(const MemTable &table, QStringView name)
{
    return table.isActive() && table.findField(name) >= 0 && table.recordCount() > 0 ? table.asString(name) : QString();
}

// The columns of one side. Rows linked to the line clicked (the key in selected) show white on the
// highlight colour, their "序号" white on red.
QList<DataGridColumn> linkedColumns(const QString *selected, QStringView linkField, QStringView kindField,
                                    const QString &numberCaption, const QString &numberField)
{
    // The key is read through the pointer each time a cell is painted, so these columns, built
    // once, follow every later click. An empty key links nothing, so lines with an empty link
    // field are never highlighted.
    const auto isLinked = [selected, linkField](const MemRow &row) {
        return !selected->isEmpty() && !row.isNull(linkField) && row.asString(linkField) == *selected;
    };
    const auto white = [isLinked](const MemRow &row) { return isLinked(row) ? QColor(Qt::white) : QColor(); };
    const auto highlight = [isLinked](const MemRow &row) {
        return isLinked(row) ? QPalette().color(QPalette::Highlight) : QColor();
    };
    const auto red = [isLinked](const MemRow &row) { return isLinked(row) ? QColor(Qt::red) : QColor(); };
    using C = DataGridColumn;
    // The lambda below outlives this call, so it keeps its own copy of the name rather than the
    // view.
    const QString kindName = kindField.toString();
    QList<DataGridColumn> columns;
    columns << C::text(u"Kind"_s, kindName, u"处理 状态"_s, 70)
                   .shows([kindName](const MemRow &row) {
                       // A null kind is passed on as an empty string, not read as text.
                       return DistributionRules::SolutionKindText(row.isNull(kindName) ? QString()
                                                                                       : row.asString(kindName));
                   })
                   .coloured(white)
                   .backed(highlight);
    columns << C::text(u"SerialNo"_s, u"SerialNo"_s, u"序号"_s, 40).coloured(white).backed(red);
    columns << C::text(u"PartName"_s, u"PartName"_s, u"配件名称"_s, 130).coloured(white).backed(highlight);
    columns << C::text(numberField, numberField, numberCaption, 110).coloured(white).backed(highlight);
    columns << C::text(u"CstQlt"_s, u"CstQlt"_s, u"需求品质"_s, 80)
                   .shows([](const MemRow &row) {
                       const QString grade = row.asString(u"CstQlt");
                       // An empty grade shows as an empty cell rather than whatever QualityText
                       // makes of an empty code.
                       return grade.isEmpty() ? QString() : uTools::QualityText(grade);
                   })
                   .coloured(white)
                   .backed(highlight);
    columns << C::text(u"Remark"_s, u"Remark"_s, u"配件描述"_s, 160).coloured(white).backed(highlight).fills();
    return columns;
}

} // namespace

TFrmEnquirySLShow::TFrmEnquirySLShow(QWidget *parent)
    : TFrmBase(parent, Style::Dialog)
{
    setObjectName(u"FrmEnquirySLShow"_s);
    setWindowTitle(u"询价解决方案"_s);
    // With CustomizeWindowHint and only WindowTitleHint the title bar has no close button, so
    // btnClose is the way out.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    kbmtblOrder = new MemTable(this);
    kbmtblPart = new MemTable(this);
    kbmtblPartSL = new MemTable(this);
    kbmtblConfig = new MemTable(this);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(BuildHeader());
    layout->addLayout(BuildGrids(), 1);
    layout->addWidget(BuildReason());
    layout->addLayout(BuildButtons());
    Wire();
    resize(1100, 520);
    FormCreate();
}

QBoxLayout *TFrmEnquirySLShow::BuildHeader()
{
    auto *header = new QHBoxLayout;
    const auto label = [this](const QString &name) {
        auto *l = new QLabel(this);
        l->setObjectName(name);
        l->setTextFormat(Qt::PlainText);
        return l;
    };
    lblCarType = label(u"lblCarType"_s);
    lblVIN = label(u"lblVIN"_s);
    lblDocNum = label(u"lblDocNum"_s);
    lblCmplDate = label(u"lblCmplDate"_s);
    lblAgent = label(u"lblAgent"_s);
    lblAgent->setText(u"【代】"_s);
    lblAgent->hide();
    header->addWidget(lblCarType);
    header->addWidget(new QLabel(u"车架号码："_s, this));
    header->addWidget(lblVIN);
    header->addWidget(new QLabel(u"询价单号："_s, this));
    header->addWidget(lblDocNum);
    header->addWidget(new QLabel(u"提交时间："_s, this));
    header->addWidget(lblCmplDate);
    header->addWidget(lblAgent);
    header->addStretch(1);
    return header;
}

QBoxLayout *TFrmEnquirySLShow::BuildGrids()
{
    auto *grids = new QHBoxLayout;
    auto *oldBox = new QGroupBox(u"  原 单 信 息   "_s, this);
    auto *oldLayout = new QVBoxLayout(oldBox);
    grdPart = new DataGrid(oldBox);
    grdPart->setObjectName(u"grdPart"_s);
    // Both grids get the same key: the old side matches it against NextLkID, the solution side
    // against LastLkID, so one click highlights a line and its partners on both sides.
    grdPart->setColumns(linkedColumns(&m_seleLinkID, u"NextLkID", u"NextKind", u"客户配件编码"_s, u"CstPartNO"_s));
    grdPart->setTable(kbmtblPart);
    grdPart->view()->verticalHeader()->hide(); // "序号" is a column of its own
    oldLayout->addWidget(grdPart);
    auto *newBox = new QGroupBox(u"  解 决 方 案 信 息  (新单) "_s, this);
    auto *newLayout = new QVBoxLayout(newBox);
    grdPartSL = new DataGrid(newBox);
    grdPartSL->setObjectName(u"grdPartSL"_s);
    grdPartSL->setColumns(linkedColumns(&m_seleLinkID, u"LastLkID", u"LastKind", u"平台配件编码"_s, u"PartNO"_s));
    grdPartSL->setTable(kbmtblPartSL);
    grdPartSL->view()->verticalHeader()->hide();
    newLayout->addWidget(grdPartSL);
    grids->addWidget(oldBox, 1);
    grids->addWidget(newBox, 1);
    return grids;
}

QWidget *TFrmEnquirySLShow::BuildReason()
{
    pnlReason = new QWidget(this);
    pnlReason->setObjectName(u"pnlReason"_s);
    auto *reason = new QHBoxLayout(pnlReason);
    reason->setContentsMargins(0, 0, 0, 0);
    reason->addWidget(new QLabel(u"无法报价原因："_s, pnlReason));
    mmoReason = new QPlainTextEdit(pnlReason);
    mmoReason->setObjectName(u"mmoReason"_s);
    mmoReason->setReadOnly(true);
    mmoReason->setMaximumHeight(60);
    reason->addWidget(mmoReason, 1);
    pnlReason->hide();
    return pnlReason;
}

QBoxLayout *TFrmEnquirySLShow::BuildButtons()
{
    auto *bottom = new QHBoxLayout;
    btnClose = new QPushButton(u"关闭"_s, this);
    btnClose->setObjectName(u"btnClose"_s);
    bottom->addStretch(1);
    bottom->addWidget(btnClose);
    return bottom;
}

void TFrmEnquirySLShow::Wire()
{
    // Ends the dialog with result code 8.
    connect(btnClose, &QPushButton::clicked, this, [this] { done(8); });
    connect(grdPart, &DataGrid::cellClicked, this, [this](int row, const QString &) { OldLineClicked(row); });
    connect(grdPartSL, &DataGrid::cellClicked, this, [this](int row, const QString &) { SolutionLineClicked(row); });
}

bool TFrmEnquirySLShow::GetInquirySL(int kind)
{
    RemoteValue reply;
    if (!dmRemoteAccess
        || !dmRemoteAccess->GetData(u"BusinessName;Params"_s,
                                    {RemoteValue(u"GetInquiryDocumentsPT"_s),
                                     RemoteValue(TdmRemoteAccess::JoinParamLines(
                                         DistributionRules::SolutionHistoryLines(kind, EOrderID, ELastLkID)))},
                                    reply)) {
        // A server error is shown as readable text cut to message length, any other failure as the
        // fixed read-failure text. The tables and labels keep what they held and false is
        // returned.
        MessageBoxes::showCallFailure(reply.isError()
                                          ? ServerText::readable(reply.errorText(), ServerText::MessageChars)
                                          : QString::fromUtf16(DistributionRules::ReadFailure));
        return false;
    }
    // Dataset0 holds the head, Dataset1 the old lines, Dataset2 the configuration and Dataset3 the
    // solution lines.
    kbmtblConfig->copyFromDataSet(replyTable(reply, u"Dataset2"_s));
    kbmtblPart->copyFromDataSet(replyTable(reply, u"Dataset1"_s));
    kbmtblPartSL->copyFromDataSet(replyTable(reply, u"Dataset3"_s));
    kbmtblOrder->copyFromDataSet(replyTable(reply, u"Dataset0"_s));
    ServerText::setLabelText(lblVIN, text(*kbmtblOrder, u"VIN"));
    ServerText::setLabelText(lblDocNum, text(*kbmtblOrder, u"DocNum"));
    ServerText::setLabelText(lblCmplDate, text(*kbmtblOrder, u"CmplDate"));
    // Only an InputKind of "1" shows the 【代】 mark; the trim lets padded server values match.
    lblAgent->setVisible(text(*kbmtblOrder, u"InputKind").trimmed() == u"1"_s);
    lblAgent->setToolTip(u"供应商代录入"_s);
    // The new lines carry other keys, so the old selection and its reason strip are dropped.
    m_seleLinkID.clear();
    pnlReason->hide();
    return true;
}

void TFrmEnquirySLShow::OldLineClicked(int row)
{
    // Clicks outside the rows, or on a table without its link field, change nothing.
    if (!kbmtblPart->isActive() || row < 0 || row >= kbmtblPart->recordCount()
        || kbmtblPart->findField(u"NextLkID") < 0)
        return;
    // Record numbers are 1-based: row 0 is record 1.
    if (kbmtblPart->recNo() != row + 1)
        kbmtblPart->setRecNo(row + 1);
    m_seleLinkID = kbmtblPart->row(row).asString(u"NextLkID");
    // ShowReason reads the solution table's current record, so the partner must be located first
    // for the strip to follow a click on the old side.
    if (kbmtblPartSL->isActive() && kbmtblPartSL->findField(u"LastLkID") >= 0)
        kbmtblPartSL->locate(u"LastLkID", m_seleLinkID);
    ShowReason();
    Repaint();
}

void TFrmEnquirySLShow::SolutionLineClicked(int row)
{
    if (!kbmtblPartSL->isActive() || row < 0 || row >= kbmtblPartSL->recordCount()
        || kbmtblPartSL->findField(u"LastLkID") < 0)
        return;
    // The clicked line is the one whose reason shows, whoever called.
    if (kbmtblPartSL->recNo() != row + 1)
        kbmtblPartSL->setRecNo(row + 1);
    m_seleLinkID = kbmtblPartSL->row(row).asString(u"LastLkID");
    ShowReason();
    // Here the reason depends only on the solution table, already on the clicked line, so it can
    // be shown before the old side is moved.
    if (kbmtblPart->isActive() && kbmtblPart->findField(u"NextLkID") >= 0)
        kbmtblPart->locate(u"NextLkID", m_seleLinkID);
    Repaint();
}

void TFrmEnquirySLShow::ShowReason()
{
    // The strip belongs to the solution line the table stands on.
    const bool onLinked = kbmtblPartSL->recordCount() > 0 && kbmtblPartSL->findField(u"LastLkID") >= 0
                          && kbmtblPartSL->asString(u"LastLkID") == m_seleLinkID;
    // Only a linked line whose LastKind is "4" shows the strip, with its BrkReson text, or empty
    // text if the field is missing.
    const bool unquotable = onLinked && kbmtblPartSL->findField(u"LastKind") >= 0
                            && kbmtblPartSL->asString(u"LastKind").trimmed() == u"4"_s;
    mmoReason->setPlainText(
        unquotable && kbmtblPartSL->findField(u"BrkReson") >= 0 ? kbmtblPartSL->asString(u"BrkReson") : QString());
    pnlReason->setVisible(unquotable);
}

// The data has not changed, only the key the colour functions read, so the viewports must be told
// to repaint.
void TFrmEnquirySLShow::Repaint()
{
    grdPart->view()->viewport()->update();
    grdPartSL->view()->viewport()->update();
}
