/*
 * Splits a history's row count into pages of PageSize rows and maps a page to the TopNum/MaxNum
 * pair asked of the server. It also reads a count and message rows from reply datasets, and shows
 * one page in a text view. THistoryPager joins these: SetCount fills the page box and loads the
 * last page. The buttons only move the box's index, and PageChanged calls Onloadpage, so Fnowpage
 * always names the page actually shown. The box's signals are blocked wherever code changes it
 * without wanting a load.
 */
#include "HistoryPaging.h"

#include "qvChatBase.h"

#include "platform/ui/MessageBoxService.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextEdit>

using namespace Qt::StringLiterals;

namespace HistoryPaging {

Pages FromCount(int count, int pageSize)
{
    Pages p;
    if (count <= 0 || pageSize <= 0)
        return p;
    // Example: a count of 120 gives 2 whole pages and modnum 20, so total becomes 3. A count of
    // 100 gives 2 pages with modnum 0.
    p.total = count / pageSize;
    p.modnum = count % pageSize;
    if (p.modnum > 0)
        ++p.total;
    return p;
}

Window PageWindow(int page, const Pages &pages, int pageSize)
{
    // Pages count from 1. Example with 120 rows: page 3 gives TopNum 20 and MaxNum 120, and page 2
    // gives 50 and 100.
    if (page == pages.total && pages.modnum > 0)
        return {pages.modnum, (page - 1) * pageSize + pages.modnum};
    return {pageSize, page * pageSize};
}

bool CountOf(const RemoteValue &reply, int &count)
{
    const RemoteDataSet ds = replyTable(reply, u"Dataset0");
    const int column = ds.fieldIndex(u"CountNum");
    // On false the caller's count is left untouched.
    if (column < 0 || ds.rowCount() == 0)
        return false;
    bool ok = false;
    const qint64 n = ds.value(0, column).toInteger(&ok);
    if (!ok)
        return false;
    // A count beyond any real history would only fill the page box.
    count = int(std::clamp<qint64>(n, -1, MaxCount));
    return true;
}

QList<TMsgData> Messages(const RemoteDataSet &rows, const QString &corpField)
{
    // A missing field gives index -1, which reads as an empty string, or an invalid QDateTime for
    // credate.
    const auto column = [&rows](QStringView name) { return rows.fieldIndex(name); };
    const int sender = column(u"sendmanGUID");
    const int name = column(u"showname");
    const int chat = column(u"ChatCropGUID");
    const int content = column(u"Content");
    const int credate = column(u"credate");
    const int pic = column(u"picguid");
    const int file = column(u"GTfileguid");
    const int fileName = column(u"GTfileName");
    const int corp = column(corpField);
    const auto text = [&rows](qsizetype row, int c) -> QString {
        return c < 0 ? QString() : rows.value(row, c).asText();
    };
    QList<TMsgData> out;
    // A page holds 50 rows; a reply with far more is not rendered beyond a bound.
    const qsizetype count = std::min<qsizetype>(rows.rowCount(), MaxRowsShown);
    out.reserve(count);
    for (qsizetype r = 0; r < count; ++r) {
        TMsgData m;
        m.SenderID = text(r, sender);
        m.SenderName = text(r, name);
        m.ChatCorpID = text(r, chat);
        m.Content = text(r, content);
        m.Credate = credate < 0 ? QDateTime() : rows.value(r, credate).toDateTime();
        m.PicID = text(r, pic);
        m.FileID = text(r, file);
        m.FileName = text(r, fileName);
        m.CorpShortName = text(r, corp);
        // Received text is cut before any view lays it out.
        Messaging::BoundReceived(m);
        out.append(m);
    }
    return out;
}

void ShowMessages(QTextEdit *view, const QList<TMsgData> &messages, const QString &ownCorpShortName)
{
    // Repainting is off during the batch so the view is not redrawn for each message. The scroll
    // runs after re-enabling, so its maximum covers the new content.
    view->setUpdatesEnabled(false);
    view->clear();
    for (const TMsgData &m : messages)
        qvChatBase::AddMessageToView(view, m, ownCorpShortName);
    view->setUpdatesEnabled(true);
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
}

} // namespace HistoryPaging

THistoryPager::THistoryPager(const Texts &texts, QWidget *parent)
    : QWidget(parent)
    , Ftexts(texts)
{
    setFixedHeight(25);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(2, 0, 2, 0);
    row->setSpacing(2);
    auto button = [this, row](const QString &caption, const char16_t *name) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromUtf16(name));
        b->setFixedHeight(22);
        b->setMinimumWidth(40);
        row->addWidget(b);
        return b;
    };
    btnFirst = button(u"首页"_s, u"btnFirstPage");
    btnPrior = button(Ftexts.previousCaption, u"btnPriorPage");
    row->addWidget(new QLabel(u"第"_s, this));
    cbbPage = new QComboBox(this);
    cbbPage->setObjectName(u"cbbPage"_s);
    cbbPage->setFixedWidth(48);
    row->addWidget(cbbPage);
    row->addWidget(new QLabel(u"页"_s, this));
    lblPageCount = new QLabel(u"共0页"_s, this);
    lblPageCount->setObjectName(u"lblPageCount"_s);
    row->addWidget(lblPageCount);
    btnNext = button(Ftexts.nextCaption, u"btnNextPage");
    btnLast = button(u"尾页"_s, u"btnLastPage");
    row->addStretch(1);

    // Fires for a user's choice and for selectAndLoad alike, so every page change goes through
    // PageChanged.
    connect(cbbPage, &QComboBox::currentIndexChanged, this, [this] { PageChanged(); });
    connect(btnFirst, &QPushButton::clicked, this, [this] {
        // An index of -1 means an empty box (after Clear or a failed first load), and each button
        // then does nothing.
        if (cbbPage->currentIndex() < 0)
            return;
        if (cbbPage->currentIndex() == 0)
            MessageBoxes::showMessage(Ftexts.onFirstPage);
        else
            selectAndLoad(0);
    });
    connect(btnPrior, &QPushButton::clicked, this, [this] {
        if (cbbPage->currentIndex() < 0)
            return;
        if (cbbPage->currentIndex() == 0)
            MessageBoxes::showMessage(Ftexts.onFirstPage);
        else
            selectAndLoad(cbbPage->currentIndex() - 1);
    });
    connect(btnNext, &QPushButton::clicked, this, [this] {
        if (cbbPage->currentIndex() < 0)
            return;
        if (cbbPage->currentIndex() == cbbPage->count() - 1)
            MessageBoxes::showMessage(Ftexts.onLastPage);
        else
            selectAndLoad(cbbPage->currentIndex() + 1);
    });
    connect(btnLast, &QPushButton::clicked, this, [this] {
        if (cbbPage->currentIndex() < 0)
            return;
        if (cbbPage->currentIndex() == cbbPage->count() - 1)
            MessageBoxes::showMessage(Ftexts.onLastPage);
        else
            selectAndLoad(cbbPage->count() - 1);
    });
    // Stays hidden until SetCount finds more than one page.
    hide();
}

void THistoryPager::selectAndLoad(int index)
{
    // Setting the box runs the change handler.
    cbbPage->setCurrentIndex(index);
}

void THistoryPager::Clear()
{
    Fpages = {};
    Fnowpage = 0;
    {
        // Blocked so that emptying the box starts no load.
        const QSignalBlocker block(cbbPage);
        cbbPage->clear();
    }
    lblPageCount->setText(u"共0页"_s);
    hide();
}

void THistoryPager::SetCount(int count)
{
    Fpages = HistoryPaging::FromCount(count);
    // Resetting to 0 makes the later PageChanged load even when the last page number is the same
    // as before.
    Fnowpage = 0;
    if (Fpages.total == 0) {
        Clear();
        return;
    }
    {
        const QSignalBlocker block(cbbPage);
        cbbPage->clear();
        QStringList numbers;
        numbers.reserve(Fpages.total);
        for (int i = 1; i <= Fpages.total; ++i)
            numbers << QString::number(i);
        cbbPage->addItems(numbers);
        // Set while blocked; the load comes from the explicit PageChanged call below, exactly
        // once.
        cbbPage->setCurrentIndex(Fpages.total - 1);
    }
    // A single page still loads but shows no bar.
    setVisible(Fpages.total > 1);
    lblPageCount->setText(u"共"_s + QString::number(Fpages.total) + u"页"_s);
    PageChanged();
}

void THistoryPager::PageChanged()
{
    const int index = cbbPage->currentIndex();
    if (index < 0)
        return;
    const int page = index + 1;
    if (page == Fnowpage)
        return;
    const HistoryPaging::Window w = HistoryPaging::PageWindow(page, Fpages);
    // A missing Onloadpage counts as a failed read.
    const bool loaded = Onloadpage && Onloadpage(w.TopNum, w.MaxNum);
    if (loaded) {
        Fnowpage = page;
        return;
    }
    // The box shows the page whose rows are still shown.
    const QSignalBlocker block(cbbPage);
    // If the first load failed, Fnowpage is 0 and the index becomes -1, leaving no page selected.
    cbbPage->setCurrentIndex(Fnowpage - 1);
}
