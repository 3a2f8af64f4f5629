/*
 * Shows the company's account with the platform: four balance labels, a note, and a tab holding a
 * movement grid filtered by a date range. The constructor builds the widgets, sets the range from
 * CorpAccount::DefaultRange and reads the supplier key. FormShow then reads the balances and runs
 * Query, both under that key, and does neither when the key is empty. Query fills kbmtblBCPL12,
 * and UpdateFooter recomputes the money sums that the grid's footer shows as texts. Each read goes
 * through CompanyReads::ReadOrSay with the fields every dataset must carry.
 */
#include "TFrmCorpAccount.h"

#include "CompanyReads.h"
#include "CorpAccount.h"
#include "RecordWidgets.h"
#include "platform/memtable/MemTable.h"
#include "platform/remote/RemoteValue.h"
#include "platform/ui/DataGrid.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString BusinessName = QString::fromUtf16(CorpAccount::BusinessName);
// Shown before any read, and in place of a balance that comes back empty.
const QString ZeroBalance = u"￥0.00"_s;

// The money columns whose sums the footer shows.
const QStringList SummedFields{u"Credits"_s, u"Debits"_s, u"OrdMoney1"_s, u"GwhMny1"_s};

QLabel *BalanceLabel(QWidget *parent, const QString &name)
{
    auto *label = new QLabel(ZeroBalance, parent);
    label->setObjectName(name);
    // Plain text, so the money text is never read as rich text.
    label->setTextFormat(Qt::PlainText);
    return label;
}

QDateEdit *DateBox(QWidget *parent, const QString &name, const QDate &date)
{
    auto *box = new QDateEdit(date, parent);
    box->setObjectName(name);
    box->setCalendarPopup(true);
    // Dates use the long format of the default locale.
    box->setDisplayFormat(QLocale().dateFormat(QLocale::LongFormat));
    return box;
}

// The text of a field in a row, empty when the table has no such field.
QString FieldText(const MemRow &row, const MemTable &table, QStringView field)
{
    // findField gives a negative index for a missing field, so a column over an absent field shows
    // empty text instead of failing.
    const int index = table.findField(field);
    return index >= 0 ? row.asString(index) : QString();
}

} // namespace

TFrmCorpAccount::TFrmCorpAccount(QWidget *parent)
    : TFrmBase(parent, Style::Dialog)
{
    setObjectName(u"FrmCorpAccount"_s);
    setWindowTitle(u"我的账目"_s);
    kbmtblBCPL12 = new MemTable(this);
    kbmtblBCPL12->setObjectName(u"kbmtblBCPL12"_s);

    lblNowBalance = BalanceLabel(this, u"lblNowBalance"_s);
    lblVirBalance = BalanceLabel(this, u"lblVirBalance"_s);
    lblGwhMny = BalanceLabel(this, u"lblGwhMny"_s);
    lblCountBalance = BalanceLabel(this, u"lblCountBalance"_s);
    auto *balances = new QGridLayout;
    // Two caption/value pairs go on each grid row: row position/2, caption at column
    // (position%2)*2 and value just right of it. For example, the third entry (position 2) lands
    // in row 1, columns 0 and 1, and the fourth in row 1, columns 2 and 3.
    const struct
    {
        const char16_t *caption;
        QLabel *value;
    } rows[] = {{u"账户余额：", lblNowBalance},
                {u"冲数/订金余额：", lblVirBalance},
                {u"退货挂账余额：", lblGwhMny},
                {u"合计余额：", lblCountBalance}};
    int position = 0;
    for (const auto &row : rows) {
        balances->addWidget(new QLabel(QString::fromUtf16(row.caption), this), position / 2, (position % 2) * 2,
                            Qt::AlignRight);
        balances->addWidget(row.value, position / 2, (position % 2) * 2 + 1);
        ++position;
    }
    auto *note = new QLabel(u"注：由于各类单据的处理时间不同，以上数据仅供参考，一切以Tollan平台的记录为准。"_s, this);
    note->setObjectName(u"lblNote"_s);
    note->setWordWrap(true);
    note->setStyleSheet(u"color: #808080;"_s);

    const CorpAccount::DateRange range = CorpAccount::DefaultRange(QDate::currentDate());
    pages = new QTabWidget(this);
    pages->setObjectName(u"pages"_s);
    auto *movements = new QWidget(pages);
    dtpStart = DateBox(movements, u"dtpStart"_s, range.from);
    dtpEnd = DateBox(movements, u"dtpEnd"_s, range.to);
    btnQuery = RecordWidgets::Button(movements, u"查询"_s, u"btnQuery"_s);
    grdMovements = new DataGrid(movements);
    grdMovements->setObjectName(u"grdMovements"_s);
    grdMovements->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdMovements->view()->verticalHeader()->setDefaultSectionSize(25);
    // SetColumns ends with UpdateFooter, which sums kbmtblBCPL12. The table is still empty here,
    // so the footers start out blank.
    SetColumns();
    grdMovements->setTable(kbmtblBCPL12);
    grdMovements->setFooterVisible(true);
    auto *filter = new QHBoxLayout;
    filter->addWidget(new QLabel(u"开始日期："_s, movements));
    filter->addWidget(dtpStart);
    filter->addWidget(new QLabel(u"结束日期："_s, movements));
    filter->addWidget(dtpEnd);
    filter->addWidget(btnQuery);
    filter->addStretch(1);
    auto *pageLayout = new QVBoxLayout(movements);
    pageLayout->addLayout(filter);
    pageLayout->addWidget(grdMovements, 1);
    pages->addTab(movements, u"  往来明细  "_s);
    pages->setCurrentWidget(movements);

    btnClose = RecordWidgets::Button(this, u"关闭"_s, u"btnClose"_s);
    connect(btnQuery, &QPushButton::clicked, this, &TFrmCorpAccount::Query);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(balances);
    layout->addWidget(note);
    layout->addWidget(pages, 1);
    layout->addLayout(bottom);
    resize(980, 600);
    FormCreate();

    // If this read fails, its message is shown and the key stays empty, so FormShow later skips
    // the balances and movements.
    ReadSupplier();
}

void TFrmCorpAccount::SetColumns()
{
    const MemTable *table = kbmtblBCPL12;
    // Builds a display function for a coded column: it reads the field's text by name (empty if
    // the field is absent) and passes it through the given CorpAccount text function.
    const auto mapped = [table](const QString &field, QString (*map)(const QString &)) {
        return [table, field, map](const MemRow &row) { return map(FieldText(row, *table, field)); };
    };
    const auto money = [](const QString &field, const QString &caption) {
        // Money columns are 90 wide and right-aligned.
        return DataGridColumn::text(field, field, caption, 90).aligned(Qt::AlignRight | Qt::AlignVCenter);
    };
    QList<DataGridColumn> columns{
        DataGridColumn::text(u"CreDate"_s, u"CreDate"_s, u"录入时间"_s, 140),
        DataGridColumn::text(u"EventDate"_s, u"EventDate"_s, u"业务日期"_s, 100),
        DataGridColumn::text(u"EventKind"_s, u"EventKind"_s, u"业务类型"_s, 90)
            .shows(mapped(u"EventKind"_s, &CorpAccount::EventKindText)),
        money(u"Credits"_s, u"销售"_s),
        money(u"Debits"_s, u"回款"_s),
        DataGridColumn::text(u"CDKind"_s, u"CDKind"_s, u"借贷方向"_s, 60)
            .shows(mapped(u"CDKind"_s, &CorpAccount::CDKindText))
            .hidden(),
        money(u"balance"_s, u"账户余额"_s),
        money(u"OrdMoney1"_s, u"冲数/订金"_s),
        money(u"GwhMny1"_s, u"退货挂账"_s),
        DataGridColumn::text(u"EventBak"_s, u"EventBak"_s, u"备注说明"_s, 200).fills(),
        DataGridColumn::text(u"LnkDocKd"_s, u"LnkDocKd"_s, u"关联单据"_s, 80)
            .shows(mapped(u"LnkDocKd"_s, &CorpAccount::LnkDocKdText)),
        DataGridColumn::text(u"AprMan"_s, u"AprMan"_s, u"审核状态"_s, 70)
            .shows(mapped(u"AprMan"_s, &CorpAccount::AprManText))
            .hidden(),
        DataGridColumn::text(u"IsClose"_s, u"IsClose"_s, u"月结标志"_s, 70)
            .shows(mapped(u"IsClose"_s, &CorpAccount::IsCloseText)),
    };
    // Every column is made unsortable.
    for (DataGridColumn &column : columns)
        column.notSortable();
    grdMovements->setColumns(columns);
    UpdateFooter();
}

void TFrmCorpAccount::UpdateFooter()
{
    // The sums are made here, in exact decimals, and handed to the grid as texts.
    QList<DataGridColumn> columns = grdMovements->columns();
    for (DataGridColumn &column : columns) {
        if (column.field == u"EventKind"_s) {
            column.footed(GridFooterKind::Text, u"合计"_s);
        } else if (SummedFields.contains(column.field)) {
            const std::optional<Currency> sum = CorpAccount::Sum(*kbmtblBCPL12, column.field);
            // An empty optional from Sum leaves a blank footer instead of a zero.
            column.footed(GridFooterKind::Text, sum ? sum->toString() : QString());
        }
    }
    grdMovements->setColumns(columns);
}

QString TFrmCorpAccount::FooterText(const QString &field) const
{
    return grdMovements->footerText(field);
}

bool TFrmCorpAccount::ReadSupplier()
{
    RemoteValue reply;
    if (!CompanyReads::ReadOrSay(BusinessName, CorpAccount::SupplierLines(), reply, {{u"Dataset0"_s, {u"DocEntry"_s}}}))
        return false;
    MemTable supplier;
    CompanyReads::CopyTable(reply, u"Dataset0"_s, supplier);
    const int key = supplier.findField(u"DocEntry");
    // The key is the first row's DocEntry. No rows or no such field gives an empty key, yet the
    // method still returns true because the read itself succeeded.
    FNowSupplyID = key >= 0 && !supplier.isEmpty() ? supplier.row(0).asString(key) : QString();
    return true;
}

void TFrmCorpAccount::FormShow()
{
    // The balances and movements are the supplier's: without its key (its read failed and said so,
    // or the company has none) they are not asked for.
    if (FNowSupplyID.isEmpty())
        return;
    ReadBalances();
    Query();
}

bool TFrmCorpAccount::ReadBalances()
{
    RemoteValue reply;
    if (!CompanyReads::ReadOrSay(
            BusinessName, CorpAccount::BalanceLines(FNowSupplyID), reply,
            {{u"Dataset0"_s, {u"BlcMny"_s}}, {u"Dataset1"_s, {u"TmpBL"_s}}, {u"Dataset2"_s, {u"TmpBL"_s}}}))
        return false;
    const struct
    {
        const char16_t *dataSet;
        const char16_t *field;
        QLabel *label;
    } shown[] = {{u"Dataset0", u"BlcMny", lblNowBalance},
                 {u"Dataset1", u"TmpBL", lblVirBalance},
                 {u"Dataset2", u"TmpBL", lblGwhMny}};
    QList<CorpAccount::Balance> balances;
    for (const auto &item : shown) {
        MemTable table;
        CompanyReads::CopyTable(reply, QString::fromUtf16(item.dataSet), table);
        const CorpAccount::Balance balance = CorpAccount::FirstBalance(table, item.field);
        // An empty balance shows "￥0.00", and the total is built from all three balances, empty
        // ones included.
        item.label->setText(balance.text.isEmpty() ? ZeroBalance : CorpAccount::BalanceText(balance.text));
        balances.append(balance);
    }
    lblCountBalance->setText(CorpAccount::TotalText(balances));
    return true;
}

bool TFrmCorpAccount::Query()
{
    // A query asked for while this one waits (other dates) is the one shown.
    const quint64 read = ++FQueries;
    RemoteValue reply;
    if (!CompanyReads::ReadOrSay(
            BusinessName, CorpAccount::MovementLines(dtpStart->date(), dtpEnd->date(), FNowSupplyID), reply,
            {{u"Dataset0"_s,
              {u"CreDate"_s, u"EventDate"_s, u"EventKind"_s, u"Debits"_s, u"Credits"_s, u"CDKind"_s, u"balance"_s,
               u"OrdMoney1"_s, u"GwhMny1"_s, u"EventBak"_s, u"LnkDocKd"_s, u"AprMan"_s, u"IsClose"_s}}})
        || read != FQueries)
        return false;
    // The rows of the chosen range go into the grid's table, and the footer sums are recomputed
    // from them.
    CompanyReads::CopyTable(reply, u"Dataset0"_s, *kbmtblBCPL12);
    UpdateFooter();
    return true;
}
