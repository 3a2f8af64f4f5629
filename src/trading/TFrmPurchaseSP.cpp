/*
 * Shows the corporation's purchase lines in one of three states: pending (1), refused (2) or
 * accepted (4). It also lets the user accept or refuse pending lines in a batch. The constructor
 * builds the layout and the grid columns, then starts on the pending list. RunRibbonCommand maps
 * the ribbon captions to SetState. SetState takes the label, colour and visible controls from
 * PurchaseRules::PurchaseViewOf, stores Selstatus and rereads the list. ListLines passes
 * Selstatus, the current search and the corporation GUID to PurchaseRules::PurchaseListLines.
 * BatchClicked gets the decision from TFrmSpReason and writes it for every chosen line.
 */
#include "TFrmPurchaseSP.h"

#include "TFrmSpReason.h"

#include "core/TdmRemoteAccess.h"
#include "core/uConst.h"
#include "core/uTools.h"
#include "platform/memtable/MemTable.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/MessageBoxService.h"
#include "platform/ui/ModalDialogs.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

TFrmPurchaseSP::TFrmPurchaseSP(QWidget *parent)
    : PurchaseListForm(parent)
{
    setObjectName(u"FrmPurchaseSP"_s);
    setWindowTitle(u"开单管理"_s);
    BuildLayout(u"开单发送日期   始："_s, u"止："_s, u"批量接受或拒绝"_s, false);
    BuildColumns();
    FormCreate();
    // Set before StartWith, which receives the same state 1 and the caption that RunRibbonCommand
    // maps to it.
    Selstatus = 1;
    StartWith(1, u"待处理"_s);
}

TFrmPurchaseSP::~TFrmPurchaseSP() = default;

void TFrmPurchaseSP::BuildColumns()
{
    using C = DataGridColumn;
    const Qt::Alignment centre = Qt::AlignCenter;
    QList<DataGridColumn> columns;
    // The tick column that chooses lines for the batch; SetState shows it only in views with an
    // action bar.
    columns << C::text(u"sele"_s, u"sele"_s, u"选择"_s, 40).kindOf(GridCellKind::CheckBox).notSortable();
    columns << C::text(u"SendTime"_s, u"SendTime"_s, u"开单发送日期"_s, 130).footed(GridFooterKind::Text, u"合计"_s);
    columns << C::text(u"PartDsc"_s, u"PartDsc"_s, u"PartDsc"_s, 80).hidden();
    // An empty field name: the column holds only the chat button, not data.
    columns << C::text(u"Chat"_s, QString(), u"沟通联系"_s, 76).button(u"开单沟通"_s).notSortable();
    // The shared line columns of the purchase lists sit between the chat button and the quality
    // note.
    columns << LineColumns();
    columns << C::text(u"QltBak"_s, u"QltBak"_s, u"品质说明"_s, 90);
    columns << C::text(u"InPrice"_s, u"InPrice"_s, u"开单价"_s, 70).aligned(Qt::AlignRight | Qt::AlignVCenter);
    columns << C::text(u"DsctRate"_s, u"DsctRate"_s, u"优惠\r\n率"_s, 46).aligned(centre);
    columns << C::text(u"Price"_s, u"Price"_s, u"实际\r\n开单价"_s, 70).aligned(Qt::AlignRight | Qt::AlignVCenter);
    columns << C::text(u"num"_s, u"num"_s, u"数量"_s, 46).aligned(centre);
    columns << C::text(u"remark"_s, u"remark"_s, u"开单备注"_s, 110);
    // The cell shows the text PurchaseRules makes from the stored odstat value, not the value
    // itself; odday below works the same way.
    columns << C::text(u"odstat"_s, u"odstat"_s, u"是否\r\n订货"_s, 70).shows([](const MemRow &row) {
        return PurchaseRules::OrderStatText(row.asString(u"odstat"));
    });
    columns << C::text(u"odday"_s, u"odday"_s, u"订货\r\n天数"_s, 50).shows([](const MemRow &row) {
        return PurchaseRules::OrderDaysText(row.asString(u"odday"));
    });
    columns << C::text(u"spprice"_s, u"spprice"_s, u"重新\r\n报价"_s, 60);
    columns << C::text(u"SpRemark"_s, u"SpRemark"_s, u"拒绝理由"_s, 110);
    // Captures this because the reply man's text is looked up in the form's Users() list when the
    // cell text is made.
    columns << C::text(u"SPReplyMan"_s, u"SPReplyMan"_s, u"回复人"_s, 80).shows([this](const MemRow &row) {
        return PurchaseRules::ReplyManText(row.asString(u"SPReplyMan"), Users());
    });
    columns << C::text(u"SpReplyTime"_s, u"SpReplyTime"_s, u"回复时间"_s, 130);
    grdList->setColumns(columns);
    grdList->setTable(kbmtblList);
}

QStringList TFrmPurchaseSP::RibbonCommands()
{
    return {u"待处理"_s, u"已接受"_s, u"已拒绝"_s};
}

bool TFrmPurchaseSP::RunRibbonCommand(const QString &caption)
{
    // Captions are compared exactly, and the states do not follow the ribbon order: 已拒绝 is 2 and
    // 已接受 is 4. An unknown caption returns false and changes nothing.
    if (caption == u"待处理"_s)
        SetState(1);
    else if (caption == u"已拒绝"_s)
        SetState(2);
    else if (caption == u"已接受"_s)
        SetState(4);
    else
        return false;
    return true;
}

void TFrmPurchaseSP::SetState(int state)
{
    Selstatus = state;
    // One view record decides the label, colour, action bar, start tick and which column groups
    // show.
    const PurchaseRules::PurchaseView view = PurchaseRules::PurchaseViewOf(state);
    ShowState(view.label, view.colour);
    pnlAction->setVisible(view.actionBar);
    SetColumnShown(u"sele"_s, view.actionBar);
    chkStart->setChecked(view.startTicked);
    SetColumnShown(u"spprice"_s, view.refusalColumns);
    SetColumnShown(u"SpRemark"_s, view.refusalColumns);
    SetColumnShown(u"SPReplyMan"_s, view.replyColumns);
    SetColumnShown(u"SpReplyTime"_s, view.replyColumns);
    // After the columns are shown or hidden, so that the shown ones share the width.
    grdList->setAutoColumnWidths(view.autoColumnWidths);
    ReadList();
}

void TFrmPurchaseSP::ClearConditions()
{
    // The first argument is true for the two history lists (refused, accepted) and false for the
    // pending one.
    ClearSearch(Selstatus != 1, 1);
}

QStringList TFrmPurchaseSP::ListLines() const
{
    // With no remote access module an empty QString is passed instead of dereferencing a null
    // pointer.
    return PurchaseRules::PurchaseListLines(dmRemoteAccess ? dmRemoteAccess->CorpGUID : QString(), CurrentSearch(),
                                            Selstatus);
}

void TFrmPurchaseSP::BatchClicked()
{
    // An empty selection ends the batch here, with nothing written and no reread.
    const QList<MemRow> chosen = BatchRows(u"请选择要批量接受或者拒绝的配件!"_s);
    if (chosen.isEmpty())
        return;
    TFrmSpReason dialog(this);
    // A single line shows its details and keeps the order and price options. With more lines,
    // ShowBatch hides the details and disables those two options.
    if (chosen.size() == 1) {
        const MemRow &line = chosen.first();
        dialog.ShowLine(line.asString(u"carname"), line.asString(u"QVPartName"), line.asString(u"Price"),
                        line.asString(u"num"), uTools::QualityText(line.asString(u"Quality")), line.asString(u"QltBak"),
                        line.asString(u"remark"), line.asString(u"odstat"), line.asString(u"odday"));
    } else {
        dialog.ShowBatch();
    }
    if (ModalDialogs::exec(dialog) != 1)
        return;
    PurchaseRules::Decision decision;
    decision.accept = dialog.accepted;
    decision.reason = dialog.strreason;
    // The re-quoted price and the order days only apply to a single line. With several lines an
    // empty Currency and 0 days are sent, since ShowBatch has disabled the options that set them.
    decision.price = chosen.size() == 1 ? dialog.jg : Currency();
    decision.days = chosen.size() == 1 ? dialog.odday : 0;
    QList<PurchaseRules::ChosenLine> lines;
    // Each line is identified by its DatarowId, DstbID, DocEntry and PurchaseID; the same decision
    // goes to every one.
    for (const MemRow &row : chosen)
        lines.append({row.asString(u"DatarowId"), row.asString(u"DstbID"), row.asString(u"DocEntry"),
                      row.asString(u"PurchaseID")});
    // A failed write shows the query error. The list is reread either way, so the grid reflects
    // what the server holds.
    if (!Write(PurchaseRules::DecisionLines(decision, lines)))
        TdmRemoteAccess::ShowQueryError();
    ReadList();
}

void TFrmPurchaseSP::CellDoubleClicked(const QString &column)
{
    OpenCommonColumn(column);
}

void TFrmPurchaseSP::ChatClicked(int row)
{
    ChatAbout(row, 12);
}
