/*
 * Staff picker dialog. datasel asks EnqManList to read the list, applies the kept search text and
 * fills the two-column grid from kbmtblDataSel. Typing in the search box refilters through
 * ApplyFilter. The grid's current row is copied into the table's record number, so ConfirmClicked
 * reads DocEntry and ShowName from the table's current record. The result is ResultChosen only
 * when the id is not blank; Cancel and reject both end with ResultCancelled.
 */
#include "TFrmEnqManSel.h"

#include "core/TdmRemoteAccess.h"
#include "platform/memtable/MemTable.h"
#include "platform/ui/MessageBoxService.h"
#include "platform/ui/ServerText.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFrmEnqManSel::TFrmEnqManSel(QWidget *parent)
    : TFrmBase(parent, Style::Dialog)
    , m_list(new EnqManList(this))
{
    setObjectName(u"FrmEnqManSel"_s);
    setWindowTitle(u"报价人"_s);
    resize(420, 460);
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(u"关键字（用户名/对外显示名）："_s, this));
    edtSearch = new QLineEdit(this);
    edtSearch->setObjectName(u"edtSearch"_s);
    edtSearch->setMaxLength(20);
    top->addWidget(edtSearch, 1);
    btnRefresh = new QPushButton(u"刷新"_s, this);
    btnRefresh->setObjectName(u"btnRefresh"_s);
    top->addWidget(btnRefresh);
    layout->addLayout(top);

    grdStaff = new QTableWidget(this);
    grdStaff->setObjectName(u"grdStaff"_s);
    grdStaff->setColumnCount(2);
    grdStaff->setHorizontalHeaderLabels({u"用户名"_s, u"昵称"_s});
    grdStaff->horizontalHeader()->setStretchLastSection(true);
    grdStaff->verticalHeader()->hide();
    grdStaff->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdStaff->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdStaff->setSelectionMode(QAbstractItemView::SingleSelection);
    grdStaff->setColumnWidth(0, 160);
    // The filter routes Enter from the grid to the OK button instead of letting the grid act on
    // it.
    grdStaff->installEventFilter(this);
    layout->addWidget(grdStaff, 1);
    // The label lives on the viewport, and FillGrid finds it by object name to show it only when
    // the table has no rows.
    auto *emptyText = new QLabel(u"没有职员信息"_s, grdStaff->viewport());
    emptyText->setObjectName(u"lblNoStaff"_s);
    emptyText->move(12, 12);
    emptyText->adjustSize();

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnOK = new QPushButton(u"确定"_s, this);
    btnOK->setObjectName(u"btnOK"_s);
    // Neither button is auto-default, so Enter is left to the event filter. The filter walks from
    // the search box to the grid to OK rather than confirming at once.
    btnOK->setAutoDefault(false);
    btnCancel = new QPushButton(u"取消"_s, this);
    btnCancel->setObjectName(u"btnCancel"_s);
    btnCancel->setAutoDefault(false);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);

    edtSearch->installEventFilter(this);
    connect(edtSearch, &QLineEdit::textChanged, this, [this](const QString &text) { SearchChanged(text); });
    connect(btnRefresh, &QPushButton::clicked, this, [this] { RefreshClicked(); });
    // After the view has finished with the click, which would take the focus back.
    connect(
        grdStaff, &QTableWidget::cellDoubleClicked, this, [this] { btnOK->setFocus(); }, Qt::QueuedConnection);
    // Grid rows start at 0 and record numbers at 1, so grid row 0 is record 1. Rows beyond the
    // table are ignored.
    connect(grdStaff, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (row >= 0 && row < m_list->kbmtblDataSel->recordCount())
            m_list->kbmtblDataSel->setRecNo(row + 1);
    });
    connect(btnOK, &QPushButton::clicked, this, [this] { ConfirmClicked(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(ResultCancelled); });
    FormCreate();
}

bool TFrmEnqManSel::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == edtSearch) {
                grdStaff->setFocus();
                return true;
            }
            if (watched == grdStaff) {
                btnOK->setFocus();
                return true;
            }
        }
    }
    return TFrmBase::eventFilter(watched, event);
}

void TFrmEnqManSel::reject()
{
    done(ResultCancelled);
}

void TFrmEnqManSel::datasel()
{
    // When the read fails, the grid is not refilled and OK is disabled.
    if (!m_list->Read()) {
        TdmRemoteAccess::ShowQueryError();
        // Nothing read: nothing to choose from.
        btnOK->setEnabled(false);
        return;
    }
    if (m_list->kbmtblDataSel->recordCount() > 0) {
        // The kept search text is applied again, so a reread does not undo the filter the user
        // typed.
        m_list->ApplyFilter(FSearchText);
        FillGrid();
        btnOK->setEnabled(true);
        return;
    }
    MessageBoxes::showMessage(QString::fromUtf16(EnqManList::NoStaffText));
    // The table is emptied so FillGrid shows zero rows together with the empty-state label.
    m_list->kbmtblDataSel->empty();
    FillGrid();
    btnOK->setEnabled(false);
}

void TFrmEnqManSel::SearchChanged(const QString &text)
{
    // ApplyFilter returns the text it used. That text is stored so datasel can apply it again
    // after a reread.
    FSearchText = m_list->ApplyFilter(text);
    FillGrid();
}

void TFrmEnqManSel::FillGrid()
{
    const MemTable &table = *m_list->kbmtblDataSel;
    // Signals are blocked during the rebuild, so clearing and setCurrentCell do not fire
    // currentCellChanged part-way through. The record number is set directly below instead.
    const QSignalBlocker quiet(grdStaff);
    grdStaff->clearContents();
    grdStaff->setRowCount(table.recordCount());
    // If either field is missing, the rows are created empty, so the grid's row count still
    // matches the table.
    const bool fields = table.findField(u"Name") >= 0 && table.findField(u"ShowName") >= 0;
    for (int r = 0; fields && r < table.recordCount(); ++r) {
        const MemRow row = table.row(r);
        grdStaff->setItem(r, 0, new QTableWidgetItem(ServerText::readable(row.asString(u"Name"), 60, 1)));
        grdStaff->setItem(r, 1, new QTableWidgetItem(ServerText::readable(row.asString(u"ShowName"), 60, 1)));
    }
    if (table.recordCount() > 0) {
        m_list->kbmtblDataSel->setRecNo(1);
        grdStaff->setCurrentCell(0, 0);
    }
    if (auto *emptyText = grdStaff->viewport()->findChild<QLabel *>(u"lblNoStaff"_s))
        emptyText->setVisible(table.recordCount() == 0);
}

void TFrmEnqManSel::RefreshClicked()
{
    btnRefresh->setEnabled(false);
    datasel();
    // If the box held text, clearing it refilters through SearchChanged with empty text, so the
    // full list shows after a refresh.
    edtSearch->clear();
    grdStaff->setFocus();
    btnRefresh->setEnabled(true);
}

void TFrmEnqManSel::ConfirmClicked()
{
    const MemTable &table = *m_list->kbmtblDataSel;
    // A record number of 0 means there is no current record. Both results are then blank and the
    // no-choice message is shown.
    const bool current = table.recNo() > 0 && table.findField(u"DocEntry") >= 0;
    EnqManid = current ? table.asString(u"DocEntry") : QString();
    EnqManName = current && table.findField(u"ShowName") >= 0 ? table.asString(u"ShowName") : QString();
    if (EnqManid.trimmed().isEmpty()) {
        MessageBoxes::showMessage(QString::fromUtf16(EnqManList::NoChoiceText));
        return;
    }
    done(ResultChosen);
}
