/*
 * Shows the stock-preparation list on top of PurchaseListForm, opening in state 1 "待备货". A ribbon
 * caption becomes a state from 1 to 5 through SetState. SetState takes captions and which columns
 * and bars show from PurchaseRules::StockViewOf, then reads the list again. SelStatus is the state
 * every other method reads: ListLines builds the query from it, ClearConditions passes on whether
 * it is past 3, and Advance sends the move-on lines for it. A line moves on either as a batch of
 * ticked rows or by a double click on one row. Each move needs a Yes answer first and is followed
 * by a fresh read.
 */
#include "TFrmSpStock.h"

#include "core/uConst.h"
#include "core/uTools.h"
#include "platform/memtable/MemTable.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/MessageBoxService.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

TFrmSpStock::TFrmSpStock(QWidget *parent)
    : PurchaseListForm(parent)
{
    setObjectName(u"FrmSpStock"_s);
    setWindowTitle(u"备货管理"_s);
    BuildLayout(u"完成开单日期："_s, u"终止日期："_s, u"批量备货"_s, true);
    BuildColumns();
    // No FormCreate(): this screen leaves the input method as it is.
    SelStatus = 1;
    StartWith(7, u"待备货"_s);
}

TFrmSpStock::~TFrmSpStock() = default;

void TFrmSpStock::BuildColumns()
{
    using C = DataGridColumn;
    const Qt::Alignment centre = Qt::AlignCenter;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    QList<DataGridColumn> columns;
    // The tick column is shown only in states whose view has an action bar (see SetState).
    columns << C::text(u"sele"_s, u"sele"_s, u"选择"_s, 40).kindOf(GridCellKind::CheckBox).notSortable();
    columns << C::text(u"kadate"_s, u"kadate"_s, u"完成开单\r\n日期"_s, 130).footed(GridFooterKind::Text, u"合计"_s);
    columns << C::text(u"PartDsc"_s, u"PartDsc"_s, u"PartDsc"_s, 80).hidden();
    columns << LineColumns();
    columns << C::text(u"qltbak"_s, u"qltbak"_s, u"品质说明"_s, 90);
    columns << C::text(u"KPrice"_s, u"KPrice"_s, u"开单价"_s, 70).aligned(right);
    columns << C::text(u"KRate"_s, u"KRate"_s, u"优惠\r\n率"_s, 46).aligned(centre);
    columns << C::text(u"KRtPric"_s, u"KRtPric"_s, u"实际\r\n开单价"_s, 70).aligned(right);
    columns << C::text(u"num"_s, u"num"_s, u"数量"_s, 46).aligned(centre);
    columns << C::text(u"KRtMny"_s, u"KRtMny"_s, u"金额"_s, 70).aligned(right);
    columns << C::text(u"KPriceBak"_s, u"KPriceBak"_s, u"开单备注"_s, 110);
    // The row keeps the raw order days; only the text shown goes through
    // PurchaseRules::OrderDaysText.
    columns << C::text(u"odday"_s, u"odday"_s, u"订货期"_s, 60).shows([](const MemRow &row) {
        return PurchaseRules::OrderDaysText(row.asString(u"odday"));
    });
    // The stored value is passed through UserName for display; sorting and the row data keep the
    // stored value.
    columns << C::text(u"StockMan"_s, u"StockMan"_s, u"备货人"_s, 80).shows([this](const MemRow &row) {
        return UserName(row.asString(u"StockMan"));
    });
    columns << C::text(u"StockDate"_s, u"StockDate"_s, u"备货时间"_s, 130);
    // A column with no field, only a button; CellDoubleClicked ignores double clicks on it.
    columns << C::text(u"Chat"_s, QString(), u"沟通联系"_s, 76).button(u"备货沟通"_s).notSortable();
    grdList->setColumns(columns);
    grdList->setTable(kbmtblList);
}

QStringList TFrmSpStock::RibbonCommands()
{
    return {u"待备货"_s, u"备货中"_s, u"备货完成"_s, u"交易完成"_s, u"交易已取消"_s};
}

bool TFrmSpStock::RunRibbonCommand(const QString &caption)
{
    // indexOf gives -1 for an unknown caption, so the state becomes 0 and the call reports false;
    // "备货中" is at index 1 and gives state 2.
    const int state = int(RibbonCommands().indexOf(caption)) + 1;
    if (state <= 0)
        return false;
    SetState(state);
    return true;
}

void TFrmSpStock::SetState(int state)
{
    SelStatus = state;
    const PurchaseRules::StockView view = PurchaseRules::StockViewOf(state);
    ShowState(view.label, view.colour);
    // The columns are edited as a copy, so the whole list must be set back for the new "StockDate"
    // caption to show.
    QList<DataGridColumn> columns = grdList->columns();
    for (DataGridColumn &column : columns) {
        if (column.key() == u"StockDate"_s)
            column.caption = view.stockTimeCaption;
    }
    grdList->setColumns(columns);
    pnlAction->setVisible(view.actionBar);
    // The tick column appears and disappears with the action bar, because ticks only feed the
    // batch button on that bar.
    SetColumnShown(u"sele"_s, view.actionBar);
    chkStart->setChecked(view.startTicked);
    SetColumnShown(u"StockMan"_s, view.stockColumns);
    SetColumnShown(u"StockDate"_s, view.stockColumns);
    // The shown columns share the list's width in every state.
    grdList->setAutoColumnWidths(true);
    ReadList();
}

void TFrmSpStock::ClearConditions()
{
    // The first argument is true only in states 4 and 5, the finished and cancelled trades.
    ClearSearch(SelStatus > 3, 7);
}

QStringList TFrmSpStock::ListLines() const
{
    return PurchaseRules::StockListLines(CurrentSearch(), SelStatus);
}

void TFrmSpStock::Advance(const QStringList &rowIds)
{
    if (!Write(PurchaseRules::StockAdvanceLines(rowIds, SelStatus)))
        MessageBoxes::showMessage(u"备货状态设置失败，请稍后重试或者联系Tollan："_s
                                  + QString::fromUtf16(uConst::ServiceTelephone));
    ReadList();
}

void TFrmSpStock::BatchClicked()
{
    // Nothing chosen ends the batch here, before any question is asked.
    const QList<MemRow> chosen = BatchRows(u"请选择要批量备货的配件!"_s);
    if (chosen.isEmpty())
        return;
    if (MessageBoxes::show(
            u"提醒"_s, u"您确定要将选中的配件批量设置为【"_s + PurchaseRules::AdvanceTarget(SelStatus) + u"】吗？"_s,
            QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    // Lines are sent by their DatarowId, one id for each ticked row.
    QStringList ids;
    for (const MemRow &row : chosen)
        ids << row.asString(u"DatarowId");
    Advance(ids);
}

void TFrmSpStock::CellDoubleClicked(const QString &column)
{
    // The tick column is a plain column here: its double click moves the line on as well.
    if (OpenCommonColumn(column) || column == u"Chat"_s)
        return;
    // Only states whose view allows it move a line on by double click; the others just ignore the
    // double click. The line moved is the list table's current record.
    if (!PurchaseRules::StockViewOf(SelStatus).advanceOnDoubleClick)
        return;
    if (MessageBoxes::show(u"提醒"_s,
                           u"您确定要将配件【"_s + kbmtblList->asString(u"qvpartname") + u"】设置为【"_s
                               + PurchaseRules::AdvanceTarget(SelStatus) + u"】吗？"_s,
                           QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    Advance({kbmtblList->asString(u"DatarowId")});
}

void TFrmSpStock::ChatClicked(int row)
{
    ChatAbout(row, 13);
}
