/*
 * Lists the description log entries of one part line and shows the chosen entry's full text. When
 * the caller allows it, the user can add an entry, and for SearchKind "1" the configuration the
 * buyer chose is shown as well. All data comes from PartDescLogRead. The current record of its
 * kbmtblPartLog follows the grid's current row, and ShowCurrentRemark reads the remark from that
 * record. FormShow runs once, on first show: it passes SearchKind and pPartID to the reader, then
 * fills the configuration and the log. Edit mode is exactly the time btnCancel is visible: the
 * first Add click enters it and the second one saves. The close result tells the caller whether
 * anything was added.
 */
#include "TfrmPartDescLog.h"

#include "core/TdmRemoteAccess.h"
#include "platform/memtable/MemTable.h"
#include "platform/ui/GridRowNumbers.h"
#include "platform/ui/ServerText.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// Text limit passed to ServerText::readable for the full remark in the memo.
constexpr int RemarkChars = 4000;
// Used when CaptionsOf gives an empty column caption or window title.
const QString DefaultColumn = u"配件描述"_s;
const QString DefaultWindow = u"配件描述日志"_s;
} // namespace

TfrmPartDescLog::TfrmPartDescLog(QWidget *parent)
    : TFrmBase(parent, Style::Dialog)
    , m_read(new PartDescLogRead(this))
{
    setObjectName(u"frmPartDescLog"_s);
    setWindowTitle(DefaultWindow);
    resize(900, 520);

    auto *layout = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    grdLog = new QTableWidget(this);
    grdLog->setObjectName(u"grdLog"_s);
    // Row numbers under a "序号" corner cell.
    m_rowNumbers = new RowNumberHeader(RowNumberStyle::IndicatorCell, grdLog);
    grdLog->setVerticalHeader(m_rowNumbers);
    // The corner button is found as the table's first QAbstractButton child; eventFilter paints
    // the 序号 caption on it.
    if (auto *corner = grdLog->findChild<QAbstractButton *>())
        corner->installEventFilter(this);
    grdLog->setColumnCount(3);
    grdLog->setHorizontalHeaderLabels({u"录入时间"_s, u"录入人"_s, DefaultColumn});
    grdLog->horizontalHeader()->setFixedHeight(30);
    grdLog->horizontalHeader()->setStretchLastSection(true);
    grdLog->verticalHeader()->setDefaultSectionSize(24);
    // With the corner button disabled, clicking it does not select all rows, but it is still
    // painted through the filter.
    grdLog->setCornerButtonEnabled(false);
    grdLog->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdLog->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdLog->setSelectionMode(QAbstractItemView::SingleSelection);
    grdLog->setColumnWidth(0, 140);
    grdLog->setColumnWidth(1, 90);
    connect(grdLog, &QTableWidget::currentCellChanged, this, [this](int row) {
        m_rowNumbers->setFocusedRow(row);
        // row is -1 when the current cell is cleared. Records count from 1, so grid row 0 is
        // record 1.
        if (row >= 0 && row < m_read->kbmtblPartLog->recordCount()) {
            m_read->kbmtblPartLog->setRecNo(row + 1);
            // While the user is typing a new entry, moving the selection does not overwrite the
            // typed text.
            if (!InEditMode())
                ShowCurrentRemark();
        }
    });
    left->addWidget(grdLog, 3);
    auto *memoLabel = new QLabel(u"描述内容："_s, this);
    left->addWidget(memoLabel);
    mmoRemark = new QPlainTextEdit(this);
    mmoRemark->setObjectName(u"mmoRemark"_s);
    mmoRemark->setReadOnly(true);
    left->addWidget(mmoRemark, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnAdd = new QPushButton(u"添加(&A)"_s, this);
    btnAdd->setObjectName(u"btnAdd"_s);
    btnCancel = new QPushButton(u"取消(&C)"_s, this);
    btnCancel->setObjectName(u"btnCancel"_s);
    btnCancel->hide();
    // Hidden, it keeps its place: showing it moves no other button under the user's pointer.
    QSizePolicy keepsPlace = btnCancel->sizePolicy();
    keepsPlace.setRetainSizeWhenHidden(true);
    btnCancel->setSizePolicy(keepsPlace);
    btnClose = new QPushButton(u"关闭(&G)"_s, this);
    btnClose->setObjectName(u"btnClose"_s);
    buttons->addWidget(btnAdd);
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnClose);
    left->addLayout(buttons);
    layout->addLayout(left, 3);

    pnlConfig = new QWidget(this);
    pnlConfig->setObjectName(u"pnlConfig"_s);
    auto *configLayout = new QVBoxLayout(pnlConfig);
    configLayout->setContentsMargins(0, 0, 0, 0);
    auto *category = new QLabel(u"功能配置   "_s, pnlConfig);
    category->setStyleSheet(u"font-weight: bold; background: #dde6f0; padding: 4px;"_s);
    configLayout->addWidget(category);
    grdConfig = new QTableWidget(pnlConfig);
    grdConfig->setObjectName(u"grdConfig"_s);
    grdConfig->setColumnCount(2);
    grdConfig->horizontalHeader()->hide();
    grdConfig->verticalHeader()->hide();
    // Default row height. ShowConfig enlarges rows whose options need more lines.
    grdConfig->verticalHeader()->setDefaultSectionSize(25);
    // PlaceOptions subtracts this caption column's width from the room it has for options.
    grdConfig->setColumnWidth(0, 101);
    grdConfig->horizontalHeader()->setStretchLastSection(true);
    grdConfig->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdConfig->setSelectionMode(QAbstractItemView::NoSelection);
    configLayout->addWidget(grdConfig, 1);
    // setFixedWidth also sets maximumWidth to 340, and PlaceOptions computes its room from that.
    pnlConfig->setFixedWidth(340);
    // Hidden until ShowConfig finds configuration records.
    pnlConfig->hide();
    layout->addWidget(pnlConfig);

    connect(btnAdd, &QPushButton::clicked, this, [this] { AddClicked(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { CancelClicked(); });
    connect(btnClose, &QPushButton::clicked, this, [this] { CloseClicked(); });
    FormCreate();
}

bool TfrmPartDescLog::eventFilter(QObject *watched, QEvent *event)
{
    // The corner is looked up on every paint. The filter draws the cell itself and returns true,
    // so the default painting is skipped.
    if (event->type() == QEvent::Paint && watched == grdLog->findChild<QAbstractButton *>()) {
        auto *corner = static_cast<QWidget *>(watched);
        QPainter painter(corner);
        GridRowNumbers::drawCornerCell(&painter, corner->rect(), u"序号"_s, corner);
        return true;
    }
    return TFrmBase::eventFilter(watched, event);
}

void TfrmPartDescLog::showEvent(QShowEvent *event)
{
    TFrmBase::showEvent(event);
    // The flag limits FormShow to the first show. FormShow sets it too, so calling FormShow before
    // showing also stops a second run.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TfrmPartDescLog::FormShow()
{
    m_shown = true;
    m_read->SearchKind = SearchKind;
    m_read->pPartID = pPartID;
    // CanAdd is read here, so the caller sets it before the dialog is shown.
    btnAdd->setEnabled(CanAdd);
    mmoRemark->setReadOnly(true);
    const PartDescLogRead::KindCaptions captions = PartDescLogRead::CaptionsOf(SearchKind);
    // Header item 2 exists because the constructor set all three labels.
    grdLog->horizontalHeaderItem(2)->setText(captions.column.isEmpty() ? DefaultColumn : captions.column);
    setWindowTitle(captions.window.isEmpty() ? DefaultWindow : captions.window);
    // Only kind "1" loads the configuration; for any other kind the panel stays hidden.
    if (SearchKind == u"1"_s) {
        m_read->LoadQVPartConfig();
        ShowConfig();
    } else {
        pnlConfig->hide();
    }
    // If ReadLog fails, the grid is left as it is and only the query error is shown.
    if (m_read->ReadLog())
        FillLog();
    else
        TdmRemoteAccess::ShowQueryError();
}

void TfrmPartDescLog::FillLog()
{
    const MemTable &log = *m_read->kbmtblPartLog;
    // Signals are blocked while the grid is rebuilt, so currentCellChanged does not fire. For that
    // reason the record number is set and ShowCurrentRemark is called explicitly below.
    const QSignalBlocker quiet(grdLog);
    grdLog->clearContents();
    grdLog->setRowCount(log.recordCount());
    const char16_t *fields[] = {u"CreDate", u"Name", u"Remark"};
    for (int c = 0; c < 3; ++c) {
        const QStringView field(fields[c]);
        // A field the log lacks leaves its column empty instead of failing.
        if (log.findField(field) < 0)
            continue;
        for (int r = 0; r < log.recordCount(); ++r) {
            // A cell is one line: an entry's line breaks (U+000B) become blanks there.
            QString text = log.row(r).asString(field);
            text.replace(u'\v', u' ');
            grdLog->setItem(r, c, new QTableWidgetItem(ServerText::readable(text, 200, 1)));
        }
    }
    // With an empty log the record number is not touched; ShowCurrentRemark then clears the memo
    // if no record is current.
    if (log.recordCount() > 0) {
        m_read->kbmtblPartLog->setRecNo(1);
        grdLog->setCurrentCell(0, 0);
    }
    ShowCurrentRemark();
}

void TfrmPartDescLog::ShowCurrentRemark()
{
    const MemTable &log = *m_read->kbmtblPartLog;
    // If there is no current record or no Remark field, the memo is cleared instead of showing
    // stale text.
    if (log.recNo() <= 0 || log.findField(u"Remark") < 0) {
        mmoRemark->clear();
        return;
    }
    // Entries carry their line breaks as U+000B.
    QString text = log.asString(u"Remark");
    text.replace(u'\v', u'\n');
    mmoRemark->setPlainText(ServerText::readable(text, RemarkChars, 200));
}

bool TfrmPartDescLog::InEditMode() const
{
    // Uses isVisibleTo instead of isVisible so the answer does not depend on the dialog itself
    // being shown.
    return btnCancel->isVisibleTo(this);
}

void TfrmPartDescLog::AddClicked()
{
    // Checked again here, besides the disabled button, so that direct calls respect CanAdd as
    // well.
    if (!CanAdd)
        return;
    // The first click only opens an empty, editable memo and turns Add into Save.
    if (!InEditMode()) {
        mmoRemark->setReadOnly(false);
        mmoRemark->clear();
        mmoRemark->setFocus();
        btnCancel->show();
        btnAdd->setText(u"保存(&S)"_s);
        return;
    }
    // Blank text is ignored, and the dialog stays in edit mode.
    if (mmoRemark->toPlainText().trimmed().isEmpty())
        return;
    // Disabled during the save so a second click cannot send the entry twice.
    btnAdd->setEnabled(false);
    const bool saved = m_read->AddEntry(mmoRemark->toPlainText());
    btnAdd->setEnabled(true);
    if (!saved) {
        // The typed text stays, so the user can try again.
        TdmRemoteAccess::ShowQueryError();
        return;
    }
    // Makes Close return ResultAdded.
    HasAppend = true;
    LeaveEditMode();
    // Rebuilds the grid from the reader's log table and selects its first entry.
    FillLog();
}

void TfrmPartDescLog::CancelClicked()
{
    LeaveEditMode();
    // Puts back the current entry's text, since entering edit mode cleared the memo.
    ShowCurrentRemark();
}

void TfrmPartDescLog::LeaveEditMode()
{
    mmoRemark->setReadOnly(true);
    btnCancel->hide();
    btnAdd->setText(u"添加(&A)"_s);
}

void TfrmPartDescLog::CloseClicked()
{
    // Returns 1 (ResultAdded) when an entry was added while the dialog was open, otherwise 8.
    done(HasAppend ? ResultAdded : ResultNothingAdded);
}

void TfrmPartDescLog::reject()
{
    // Esc and the window's close box go through the same path, so the caller still learns of
    // additions.
    CloseClicked();
}

void TfrmPartDescLog::PlaceOptions(QWidget *cell, const QList<QAbstractButton *> &buttons) const
{
    // As many columns as the narrow panel holds whole captions; the rest go to further lines, and
    // the row grows to hold them.
    constexpr int Spacing = 6;
    constexpr int Margin = 4;
    // Example: with a frame width of 1 and a scroll bar 17 wide, room = 340 - 2 - 101 - 17 - 8 =
    // 212.
    const int room = pnlConfig->maximumWidth() - 2 * grdConfig->frameWidth() - grdConfig->columnWidth(0)
                     - grdConfig->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grdConfig) - 2 * Margin;
    int widest = 1;
    for (const QAbstractButton *button : buttons)
        widest = qMax(widest, button->sizeHint().width());
    // Example: with room 212 and a widest caption of 60, (212 + 6) / 66 gives 3 columns, so 7
    // options fill rows 0 to 2. widest starts at 1 and columns is at least 1, so there is no
    // division by zero.
    const int columns = qMax(1, (room + Spacing) / (widest + Spacing));
    auto *layout = new QGridLayout(cell);
    layout->setContentsMargins(Margin, 2, Margin, 2);
    layout->setHorizontalSpacing(Spacing);
    layout->setVerticalSpacing(2);
    for (qsizetype i = 0; i < buttons.size(); ++i)
        layout->addWidget(buttons[i], int(i / columns), int(i % columns));
    // The stretch column after the last one keeps the options packed to the left.
    layout->setColumnStretch(columns, 1);
}

void TfrmPartDescLog::ShowConfig()
{
    const QList<PartDescLogRead::ConfigRow> rows = m_read->ConfigRows();
    grdConfig->clearContents();
    grdConfig->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const PartDescLogRead::ConfigRow &row = rows[r];
        auto *caption = new QTableWidgetItem(ServerText::readable(row.caption, 40, 1));
        caption->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The caption item also carries the row's value.
        caption->setData(Qt::UserRole, row.value);
        grdConfig->setItem(r, 0, caption);
        // selModel 0 gets exclusive radio buttons and 1 gets check boxes. Rows with any other
        // model show only their caption.
        if (row.selModel != 0 && row.selModel != 1)
            continue;
        auto *cell = new QWidget;
        auto *group = new QButtonGroup(cell);
        group->setExclusive(row.selModel == 0);
        QList<QAbstractButton *> buttons;
        for (const PartDescLogRead::ConfigOption &option : row.options) {
            QAbstractButton *button = nullptr;
            const QString text = ServerText::readable(option.caption, 40, 1);
            if (row.selModel == 0)
                button = new QRadioButton(text, cell);
            else
                button = new QCheckBox(text, cell);
            button->setChecked(option.chosen);
            // Read-only: the buyer's choice is shown, not changed.
            button->setAttribute(Qt::WA_TransparentForMouseEvents);
            button->setFocusPolicy(Qt::NoFocus);
            group->addButton(button);
            buttons.append(button);
        }
        PlaceOptions(cell, buttons);
        // The table takes ownership of the cell widget, and with it the group and buttons.
        grdConfig->setCellWidget(r, 1, cell);
        // A row never gets shorter than the default 25.
        grdConfig->setRowHeight(r, qMax(grdConfig->verticalHeader()->defaultSectionSize(), cell->sizeHint().height()));
    }
    // Visibility depends on the reader's configuration table, not on how many rows ConfigRows
    // gave.
    pnlConfig->setVisible(m_read->kbmtblConfig->recordCount() > 0);
}
