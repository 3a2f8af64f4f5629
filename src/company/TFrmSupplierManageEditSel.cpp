/*
 * Lets the user pick vehicle-model candidates read from the server into kbmtblST. CreateData
 * resets the answer and loads every candidate, Search reloads with the search box text, and
 * ShowItems rebuilds the grid from the table after each read. Row n of the grid is filled from
 * record n of the table, and ItemAt relies on that to turn a grid row back into an item. The
 * answer goes into pSelItems and SelTypeID, either from every ticked row through ChooseTicked or
 * from one double-clicked row through ChooseRow, and both then accept the dialog. pStyle and
 * pDocEntry must be set before CreateData, because LoadItems sends them with every read.
 */
#include "TFrmSupplierManageEditSel.h"

#include "CompanyReads.h"
#include "RecordWidgets.h"
#include "platform/memtable/MemTable.h"
#include "platform/remote/RemoteValue.h"
#include "platform/ui/MessageBoxService.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFrmSupplierManageEditSel::TFrmSupplierManageEditSel(QWidget *parent)
    : TFrmBase(parent, Style::Dialog)
{
    setObjectName(u"FrmSupplierManageEditSel"_s);
    kbmtblST = new MemTable(this);
    kbmtblST->setObjectName(u"kbmtblST"_s);
    edtSearch = RecordWidgets::LineEdit(this, u"searchEdit"_s, 100);
    btnSearch = RecordWidgets::Button(this, u"开始查询"_s, u"searchButton"_s);
    btnAll = RecordWidgets::Button(this, u"全选"_s, u"allButton"_s);
    grdItems = new QTableWidget(this);
    grdItems->setObjectName(u"itemGrid"_s);
    grdItems->setColumnCount(3);
    grdItems->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdItems->setSelectionMode(QAbstractItemView::SingleSelection);
    grdItems->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdItems->verticalHeader()->setVisible(false);
    grdItems->horizontalHeader()->setStretchLastSection(true);
    grdItems->setColumnWidth(0, 50);
    grdItems->setColumnWidth(1, 110);
    rbMain = new QRadioButton(u"主营车型"_s, this);
    rbMain->setObjectName(u"mainRadio"_s);
    rbMain->setChecked(true);
    rbSide = new QRadioButton(u"副营车型"_s, this);
    rbSide->setObjectName(u"sideRadio"_s);
    btnChoose = RecordWidgets::Button(this, u"选中"_s, u"chooseButton"_s);
    btnClose = RecordWidgets::Button(this, u"关闭"_s, u"closeButton"_s);

    connect(btnSearch, &QPushButton::clicked, this, &TFrmSupplierManageEditSel::Search);
    // Enter searches only when the box holds non-blank text, while the search button also runs
    // with an empty box.
    connect(edtSearch, &QLineEdit::returnPressed, this, [this] {
        if (!edtSearch->text().trimmed().isEmpty())
            Search();
    });
    connect(btnAll, &QPushButton::clicked, this, &TFrmSupplierManageEditSel::ToggleAll);
    connect(btnChoose, &QPushButton::clicked, this, &TFrmSupplierManageEditSel::ChooseTicked);
    // A double-click chooses that row alone, whatever the ticks say.
    connect(grdItems, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { ChooseRow(row); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);

    auto *search = new QHBoxLayout;
    search->addWidget(edtSearch, 1);
    search->addWidget(btnSearch);
    search->addWidget(btnAll);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(rbMain);
    buttons->addWidget(rbSide);
    buttons->addStretch(1);
    buttons->addWidget(btnChoose);
    buttons->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(search);
    layout->addWidget(grdItems, 1);
    layout->addLayout(buttons);
    resize(520, 480);
    FormCreate();
}

void TFrmSupplierManageEditSel::CreateData()
{
    // Clearing the answer first means a dialog closed without a choice leaves an empty pSelItems,
    // not one from an earlier run.
    pSelItems.clear();
    FpStyleName = u"经营车型"_s;
    setWindowTitle(u"选择经营车型"_s);
    edtSearch->setPlaceholderText(u"请输入车型名称进行查询"_s);
    grdItems->setHorizontalHeaderLabels({u"选择"_s, u"编号"_s, u"车型名称"_s});
    LoadItems(QString());
}

bool TFrmSupplierManageEditSel::LoadItems(const QString &searchText)
{
    RemoteValue reply;
    // The search text is trimmed before it is sent, so surrounding blanks never narrow the search:
    // "  ab " goes out as SearchName=ab, and an empty box as SearchName= with nothing after it.
    const QStringList lines{u"DataAction=7"_s, u"ResultDataset=1"_s, u"Style="_s + QString::number(pStyle),
                            u"DocEntry="_s + pDocEntry, u"SearchName="_s + searchText.trimmed()};
    // A choice is made of a candidate's key, number and name.
    if (!CompanyReads::ReadOrSay(QString::fromUtf16(BusinessScope::BusinessName), lines, reply,
                                 {{u"Dataset0"_s, {u"DocEntry"_s, u"FItemID"_s, u"Name"_s}}}))
        return false;
    // Only a successful read replaces the table, so after a failed one the grid keeps the previous
    // candidates.
    CompanyReads::CopyTable(reply, u"Dataset0"_s, *kbmtblST);
    ShowItems();
    return true;
}

void TFrmSupplierManageEditSel::Search()
{
    LoadItems(edtSearch->text());
}

void TFrmSupplierManageEditSel::ShowItems()
{
    // Dropping every row before setting the new count discards the old items, so no tick from the
    // previous list survives.
    grdItems->setRowCount(0);
    const MemTable &items = *kbmtblST;
    // findField gives -1 for a column the table lacks; each use checks for that and shows an
    // unticked box or an empty cell instead.
    const int check = items.findField(u"Check");
    const int number = items.findField(u"DocNum");
    const int name = items.findField(u"Name");
    grdItems->setRowCount(items.recordCount());
    for (int position = 0; position < items.recordCount(); ++position) {
        const MemRow row = items.row(position);
        auto *tick = new QTableWidgetItem;
        tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // A row starts ticked only when its Check value is the text 1; a null or any other value,
        // such as 0, leaves it unticked.
        tick->setCheckState(check >= 0 && !row.isNull(check) && row.asString(check) == u"1" ? Qt::Checked
                                                                                            : Qt::Unchecked);
        grdItems->setItem(position, 0, tick);
        grdItems->setItem(position, 1, new QTableWidgetItem(number >= 0 ? row.asString(number) : QString()));
        grdItems->setItem(position, 2, new QTableWidgetItem(name >= 0 ? row.asString(name) : QString()));
    }
}

void TFrmSupplierManageEditSel::ToggleAll()
{
    // The caption holds the toggle state: while it reads 全选 every box is ticked and the caption
    // flips to 不全选, otherwise every box is cleared and it flips back.
    const bool all = btnAll->text() == u"全选"_s;
    const int current = grdItems->currentRow();
    for (int row = 0; row < grdItems->rowCount(); ++row)
        grdItems->item(row, 0)->setCheckState(all ? Qt::Checked : Qt::Unchecked);
    // The current row read before the loop is set again afterwards, so the selection stays where
    // it was.
    grdItems->setCurrentCell(current, 0);
    btnAll->setText(all ? u"不全选"_s : u"全选"_s);
}

// Reads the key, number and name from the table record at the same position as the grid row; a
// field the table lacks gives an empty string.
BusinessScope::Item TFrmSupplierManageEditSel::ItemAt(int row) const
{
    const MemRow values = kbmtblST->row(row);
    const auto field = [&](QStringView name) {
        const int index = kbmtblST->findField(name);
        return index >= 0 ? values.asString(index) : QString();
    };
    return {field(u"DocEntry"), field(u"FItemID"), field(u"Name")};
}

// Returns false without a message on an empty grid, false with a message when rows exist but none
// is ticked, and true after accepting.
bool TFrmSupplierManageEditSel::ChooseTicked()
{
    if (grdItems->rowCount() == 0)
        return false;
    // The radio buttons decide one business kind for every item chosen in this pick.
    SelTypeID = QString::fromUtf16(rbMain->isChecked() ? BusinessScope::MainBusiness : BusinessScope::SideBusiness);
    QList<BusinessScope::Item> chosen;
    for (int row = 0; row < grdItems->rowCount(); ++row) {
        if (grdItems->item(row, 0)->checkState() == Qt::Checked)
            chosen.append(ItemAt(row));
    }
    if (chosen.isEmpty()) {
        MessageBoxes::showMessage(u"没有选中的"_s + FpStyleName + u"！"_s);
        return false;
    }
    // pSelItems is replaced only once at least one item is chosen, and it keeps table order.
    pSelItems = chosen;
    accept();
    return true;
}

void TFrmSupplierManageEditSel::ChooseRow(int row)
{
    // The bound check keeps a row outside the table, such as -1, from being turned into an item.
    if (row < 0 || row >= kbmtblST->recordCount())
        return;
    SelTypeID = QString::fromUtf16(rbMain->isChecked() ? BusinessScope::MainBusiness : BusinessScope::SideBusiness);
    pSelItems = {ItemAt(row)};
    accept();
}
