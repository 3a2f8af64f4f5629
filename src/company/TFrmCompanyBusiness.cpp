/*
 * Dialog listing the supplier's vehicle-model scope lines, each with a tick box. The constructor
 * reads the supplier's key with LoadSupplier but does not load the lines; GetSupplierBusiness does
 * that into kbmtblCar, and ShowLines rebuilds the grid. Adding or deleting sends a change whose
 * reply is the new list of lines, which replaces the table and is shown again. FShowing keeps the
 * ticked count from being recomputed while rows are ticked by code. Add and Delete are enabled
 * only while the supplier's key is known.
 */
#include "TFrmCompanyBusiness.h"

#include "CompanyReads.h"
#include "RecordWidgets.h"
#include "TFrmSupplierManageEditSel.h"
#include "core/TdmRemoteAccess.h"
#include "platform/memtable/MemTable.h"
#include "platform/memtable/ReadRow.h"
#include "platform/remote/RemoteValue.h"
#include "platform/ui/MessageBoxService.h"
#include "platform/ui/ModalDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Used in the delete prompts.
const QString KindName = u"经营车型"_s;

// The scope grid: shows its empty-list text when it has no lines.
class ScopeGrid : public QTableWidget
{
public:
    using QTableWidget::QTableWidget;

protected:
    // The text is drawn after the base paint, and only when the grid has no rows.
    void paintEvent(QPaintEvent *event) override
    {
        QTableWidget::paintEvent(event);
        if (rowCount() > 0)
            return;
        QPainter painter(viewport());
        painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
        // Centred horizontally and 8 pixels below the top of the viewport.
        painter.drawText(viewport()->rect().adjusted(0, 8, 0, 0), Qt::AlignHCenter | Qt::AlignTop,
                         u"暂无经营车型信息"_s);
    }
};

// The scope lines as the grid shows them: the reply of the lines' read and of every change.
QList<ReplyNeed> ScopeLinesNeeds()
{
    // The Dataset0 fields that each reply of the lines must hold, passed to every read and every
    // change of them.
    return {{u"Dataset0"_s, {u"TypeID"_s, u"FSTName"_s, u"Flag"_s, u"Source"_s}}};
}

} // namespace

TFrmCompanyBusiness::TFrmCompanyBusiness(QWidget *parent)
    : TFrmBase(parent, Style::Dialog)
{
    setObjectName(u"FrmCompanyBusiness"_s);
    setWindowTitle(u"企业经营车型信息"_s);
    kbmtblSupplier = new MemTable(this);
    kbmtblSupplier->setObjectName(u"kbmtblSupplier"_s);
    kbmtblCar = new MemTable(this);
    kbmtblCar->setObjectName(u"kbmtblCar"_s);

    grdCar = new ScopeGrid(this);
    grdCar->setObjectName(u"scopeGrid"_s);
    grdCar->setColumnCount(5);
    grdCar->setHorizontalHeaderLabels({u"选择"_s, u"主营副营"_s, u"经营车型名称"_s, u"审核情况"_s, u"录入方"_s});
    grdCar->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdCar->setSelectionMode(QAbstractItemView::SingleSelection);
    grdCar->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdCar->verticalHeader()->setVisible(false);
    grdCar->horizontalHeader()->setStretchLastSection(true);
    grdCar->setColumnWidth(0, 50);
    grdCar->setColumnWidth(1, 80);
    grdCar->setColumnWidth(2, 240);
    grdCar->setColumnWidth(3, 100);
    btnAdd = RecordWidgets::Button(this, u"新增车型"_s, u"addButton"_s);
    btnDelete = RecordWidgets::Button(this, u"删除车型"_s, u"deleteButton"_s);
    chkAll = new QCheckBox(u"全选"_s, this);
    chkAll->setObjectName(u"allCheckBox"_s);
    lblCount = new QLabel(BusinessScope::CountText(0), this);
    lblCount->setObjectName(u"countLabel"_s);
    btnClose = RecordWidgets::Button(this, u"关闭"_s, u"closeButton"_s);

    connect(btnAdd, &QPushButton::clicked, this, &TFrmCompanyBusiness::AddScopeLines);
    connect(btnDelete, &QPushButton::clicked, this, &TFrmCompanyBusiness::DeleteScopeLines);
    connect(chkAll, &QCheckBox::clicked, this, &TFrmCompanyBusiness::SelectAll);
    // Only changes to the tick column update the count, and none while FShowing is set.
    connect(grdCar, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (!FShowing && item->column() == 0)
            UpdateCount();
    });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);

    auto *side = new QVBoxLayout;
    side->addWidget(btnAdd);
    side->addWidget(btnDelete);
    side->addWidget(chkAll);
    side->addWidget(lblCount);
    side->addStretch(1);
    side->addWidget(btnClose);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(grdCar, 1);
    layout->addLayout(side);
    resize(760, 440);
    FormCreate();

    // Only the supplier's key is read here; the lines still need GetSupplierBusiness.
    LoadSupplier();
}

void TFrmCompanyBusiness::UpdateCommands()
{
    // Without the supplier's key every change would go out for nobody.
    const bool known = !FNowSupplyID.isEmpty();
    btnAdd->setEnabled(known);
    btnDelete->setEnabled(known);
}

bool TFrmCompanyBusiness::LoadSupplier()
{
    // Cleared first, so a failed read leaves Add and Delete disabled.
    FNowSupplyID.clear();
    RemoteValue reply;
    // The supplier's key is what every later read and write of the screen is made for.
    const bool read =
        CompanyReads::ReadOrSay(QString::fromUtf16(BusinessScope::BusinessName),
                                {u"DataAction=3"_s, u"ResultDataset=1"_s}, reply, {{u"Dataset0"_s, {u"DocEntry"_s}}});
    if (read) {
        CompanyReads::CopyTable(reply, u"Dataset0"_s, *kbmtblSupplier);
        // A company without its supplier row has nothing to change. The supplier's key, number and
        // name go out with every change: a row that does not hold them is a failed read.
        ReadRow supplier(*kbmtblSupplier);
        if (supplier.hasRow()) {
            const QString key = supplier.key(u"DocEntry");
            FSupplierItemID = supplier.text(u"FItemID");
            FSupplierName = supplier.text(u"ShortName");
            // The key is kept only when the key, number and name reads all succeeded. Otherwise
            // the query error is shown and the key stays empty.
            if (supplier.ok())
                FNowSupplyID = key;
            else
                TdmRemoteAccess::ShowQueryError();
        }
    }
    UpdateCommands();
    // True only when the read succeeded and the supplier's key is known.
    return read && !FNowSupplyID.isEmpty();
}

bool TFrmCompanyBusiness::GetSupplierBusiness()
{
    if (FNowSupplyID.isEmpty())
        return false;
    RemoteValue reply;
    if (!CompanyReads::ReadOrSay(QString::fromUtf16(BusinessScope::BusinessName),
                                 {u"DataAction=4"_s, u"ResultDataset=1"_s, u"DocEntry="_s + FNowSupplyID}, reply,
                                 ScopeLinesNeeds()))
        return false;
    CompanyReads::CopyTable(reply, u"Dataset0"_s, *kbmtblCar);
    ShowLines();
    return true;
}

void TFrmCompanyBusiness::ShowLines()
{
    // FShowing is set while rows are created, so itemChanged does not recount for every new item.
    FShowing = true;
    grdCar->setRowCount(0);
    const MemTable &lines = *kbmtblCar;
    // Looks the column up by name on each call, and answers an empty string when the field is
    // missing.
    const auto field = [&lines](const MemRow &row, QStringView name) {
        const int index = lines.findField(name);
        return index >= 0 ? row.asString(index) : QString();
    };
    grdCar->setRowCount(lines.recordCount());
    for (int position = 0; position < lines.recordCount(); ++position) {
        const MemRow row = lines.row(position);
        auto *tick = new QTableWidgetItem;
        tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        tick->setCheckState(Qt::Unchecked);
        grdCar->setItem(position, 0, tick);
        grdCar->setItem(position, 1, new QTableWidgetItem(BusinessScope::TypeText(field(row, u"TypeID"))));
        grdCar->setItem(position, 2, new QTableWidgetItem(field(row, u"FSTName")));
        grdCar->setItem(position, 3, new QTableWidgetItem(BusinessScope::FlagText(field(row, u"Flag"))));
        grdCar->setItem(position, 4, new QTableWidgetItem(BusinessScope::SourceText(field(row, u"Source"))));
    }
    FShowing = false;
    // Every new row starts unticked, so "全选" is cleared to match. setChecked does not emit
    // clicked, so SelectAll is not run again.
    chkAll->setChecked(false);
    UpdateCount();
}

int TFrmCompanyBusiness::TickedCount() const
{
    int ticked = 0;
    for (int row = 0; row < grdCar->rowCount(); ++row) {
        // ShowLines puts a tick item in every row, so item(row, 0) exists here.
        if (grdCar->item(row, 0)->checkState() == Qt::Checked)
            ++ticked;
    }
    return ticked;
}

void TFrmCompanyBusiness::UpdateCount()
{
    lblCount->setText(BusinessScope::CountText(TickedCount()));
}

void TFrmCompanyBusiness::SetTicked(int row, bool ticked)
{
    if (QTableWidgetItem *item = grdCar->item(row, 0))
        item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

void TFrmCompanyBusiness::SelectAll(bool ticked)
{
    // Keeps the box in step when SelectAll is called other than by a click.
    chkAll->setChecked(ticked);
    // Repainting and per-item recounts are held off while every row is ticked, and the count is
    // updated once at the end.
    grdCar->setUpdatesEnabled(false);
    FShowing = true;
    for (int row = 0; row < grdCar->rowCount(); ++row)
        SetTicked(row, ticked);
    FShowing = false;
    if (grdCar->rowCount() > 0)
        grdCar->setCurrentCell(0, 0);
    grdCar->setUpdatesEnabled(true);
    UpdateCount();
}

bool TFrmCompanyBusiness::SendScopeChange(const QStringList &lines)
{
    RemoteValue reply;
    // The reply is the full new list of lines. It replaces kbmtblCar and the grid, so every tick
    // is cleared.
    if (!CompanyReads::ReadOrSay(QString::fromUtf16(BusinessScope::BusinessName), lines, reply, ScopeLinesNeeds()))
        return false;
    CompanyReads::CopyTable(reply, u"Dataset0"_s, *kbmtblCar);
    ShowLines();
    return true;
}

bool TFrmCompanyBusiness::AddScopeLines()
{
    if (FNowSupplyID.isEmpty())
        return false;
    TFrmSupplierManageEditSel picker;
    picker.pStyle = BusinessScope::VehicleModels;
    picker.pDocEntry = FNowSupplyID;
    // The wait cursor covers only CreateData and is restored before the picker is shown.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    picker.CreateData();
    QApplication::restoreOverrideCursor();
    ModalDialogs::exec(picker);
    // Nothing is sent when no item was picked.
    if (picker.pSelItems.isEmpty())
        return false;
    return SendScopeChange(BusinessScope::AddLines(FNowSupplyID, picker.pStyle, picker.SelTypeID, FSupplierItemID,
                                                   FSupplierName, picker.pSelItems));
}

bool TFrmCompanyBusiness::DeleteScopeLines()
{
    if (FNowSupplyID.isEmpty())
        return false;
    if (grdCar->rowCount() == 0) {
        MessageBoxes::showMessage(u"没有数据可以处理！"_s);
        return false;
    }
    QStringList keys;
    // Bounded by both the grid and the table, in case their row counts differ.
    for (int row = 0; row < grdCar->rowCount() && row < kbmtblCar->recordCount(); ++row) {
        if (grdCar->item(row, 0)->checkState() != Qt::Checked)
            continue;
        // A line is deleted by its key: one without it could only be sent as none.
        ReadRow line(*kbmtblCar, row);
        keys.append(line.key(u"DatarowID"));
        // The first ticked line whose key cannot be read stops the whole delete before anything is
        // sent.
        if (!line.ok()) {
            TdmRemoteAccess::ShowQueryError();
            return false;
        }
    }
    if (keys.isEmpty()) {
        MessageBoxes::showMessage(u"请选择要删除的"_s + KindName);
        return false;
    }
    // Only Yes goes on; No or closing the box cancels the delete.
    if (MessageBoxes::show(u"信息"_s, u"您确定要删除选择的"_s + KindName + u"吗？"_s, QMessageBox::Warning,
                           QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return false;
    return SendScopeChange(BusinessScope::DeleteLines(FNowSupplyID, keys));
}
