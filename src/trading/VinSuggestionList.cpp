#include "VinSuggestionList.h"

#include "platform/remote/RemoteValue.h"
#include "platform/ui/ScreenGate.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>

using namespace Qt::StringLiterals;

namespace {
// The list shows at most this many suggestions; a server that sends more is cut.
constexpr int MaxSuggestions = 200;
constexpr int VisibleRows = 8;
} // namespace

VinSuggestionList::VinSuggestionList(QLineEdit *edit, QWidget *host, Reader reader)
    : QObject(host)
    , m_edit(edit)
    , m_host(host)
    , m_list(new QListWidget(host))
    , m_reader(std::move(reader))
{
    m_list->setObjectName(edit->objectName() + u"Suggestions"_s);
    m_list->hide();
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->viewport()->installEventFilter(this);
    m_edit->installEventFilter(this);
    // Typing goes on while earlier lookups are read: Read() drops replies for text typed over.
    ScreenGate::setOptedOut(m_edit);
    Place();
}

void VinSuggestionList::Place()
{
    // Before the edit box's page is put into the host there is nowhere to place the list.
    if (!m_host->isAncestorOf(m_edit))
        return;
    const QPoint at = m_edit->mapTo(m_host, QPoint(0, 0));
    const int rowHeight = m_list->fontMetrics().height() + 6;
    m_list->setGeometry(at.x() + 1, at.y() + m_edit->height() + 1, m_edit->width(), rowHeight * VisibleRows + 4);
}

bool VinSuggestionList::IsShown() const
{
    return !m_list->isHidden();
}

void VinSuggestionList::Hide()
{
    m_list->hide();
}

void VinSuggestionList::Dismiss()
{
    Hide();
    ++m_dismissals;
}

void VinSuggestionList::Read()
{
    const QString text = m_edit->text();
    const int dismissals = m_dismissals;
    RemoteDataSet rows;
    const bool read = m_reader(text, rows);
    // Typing goes on while the read waits: a reply for a text the box no longer holds is dropped
    // (the read for the text now in the box shows its own suggestions), and so is one for a text
    // searched meanwhile, whose list would open over the search's result.
    if (!read || m_edit->text() != text || m_dismissals != dismissals)
        return;
    const int vinColumn = rows.fieldIndex(u"VINOld");
    const int keyColumn = rows.fieldIndex(u"CarTypeID");
    m_list->clear();
    if (vinColumn < 0 || rows.rowCount() == 0) {
        Hide();
        m_searchCount = 0;
        m_selName.clear();
        m_cLiYangID.clear();
        return;
    }
    const int count = int(std::min<qsizetype>(rows.rowCount(), MaxSuggestions));
    for (int i = 0; i < count; ++i) {
        auto *item = new QListWidgetItem(rows.value(i, vinColumn).asText().trimmed(), m_list);
        if (keyColumn >= 0)
            item->setData(Qt::UserRole, rows.value(i, keyColumn).asText());
    }
    m_searchCount = m_list->count();
    m_selName.clear();
    m_cLiYangID.clear();
    if (m_edit->text() == m_list->item(0)->text()) {
        m_selName = m_list->item(0)->text();
        m_cLiYangID = m_list->item(0)->data(Qt::UserRole).toString();
        m_list->setCurrentRow(0);
    }
    Place();
    m_list->show();
    m_list->raise();
}

void VinSuggestionList::TextChanged()
{
    if (m_edit->text().isEmpty()) {
        Hide();
        m_edit->setFocus();
        m_searchCount = 0;
        Read();
    } else if (m_edit->text() != m_selName) {
        Read();
    }
}

bool VinSuggestionList::EnterPressed(bool searchEnabled)
{
    if (m_edit->text().trimmed().isEmpty())
        return false;
    if (!m_selName.isEmpty()) {
        Hide();
        m_searchCount = 0;
        return true;
    }
    return searchEnabled;
}

bool VinSuggestionList::MoveSelection(int step)
{
    if (!IsShown() || m_searchCount <= 0)
        return false;
    const int index = m_list->currentRow();
    int next = -1;
    if (step > 0 && index < m_searchCount - 1)
        next = index + 1;
    else if (step < 0 && index > 0)
        next = index - 1;
    if (next >= 0)
        TakeRow(next);
    return true;
}

void VinSuggestionList::TakeRow(int row)
{
    QListWidgetItem *item = m_list->item(row);
    if (!item)
        return;
    m_list->setCurrentRow(row);
    // The taken caption is what the box holds now, so the change does not read again.
    m_selName = item->text();
    m_cLiYangID = item->data(Qt::UserRole).toString();
    m_edit->setText(m_selName);
    m_edit->setCursorPosition(int(m_edit->text().size()));
}

bool VinSuggestionList::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton) {
            Hide();
            return true;
        }
        QListWidgetItem *item = m_list->itemAt(mouse->position().toPoint());
        if (!item) {
            Hide();
            return true;
        }
        TakeRow(m_list->row(item));
        Hide();
        m_searchCount = 0;
        emit searchRequested();
        return true;
    }
    if (watched == m_edit) {
        if (event->type() == QEvent::FocusOut) {
            // Leaving for the list itself keeps it open (the list takes no focus anyway).
            if (!m_list->underMouse())
                Hide();
        } else if (event->type() == QEvent::MouseButtonPress) {
            Read();
        }
    }
    return QObject::eventFilter(watched, event);
}
