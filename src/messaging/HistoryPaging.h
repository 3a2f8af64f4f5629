#pragma once
// Paging of a message history: a count asked of the server gives the pages, a page gives the rows
// it asks for, and the pager bar below a history view lets the user step through them. Shared by
// the history side page of a conversation and the message history window.

#include "MessagingRecords.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QComboBox;
class QTextEdit;
class QLabel;
class QPushButton;

namespace HistoryPaging {

inline constexpr int PageSize = 50;
// Bounds on what a reply may make the client do.
inline constexpr int MaxCount = 1000000;
inline constexpr int MaxRowsShown = 500;

struct Pages
{
    int total = 0;  // number of pages
    int modnum = 0; // rows on the last page when it is partial, else 0
};

// The pages of a count; a count of 0 or less has none.
Pages FromCount(int count, int pageSize = PageSize);

// The rows a page asks for: TopNum is the number of rows on the page, MaxNum the position of its
// last row counted from the first row of the whole result.
struct Window
{
    int TopNum = 0;
    int MaxNum = 0;
};
Window PageWindow(int page, const Pages &pages, int pageSize = PageSize);

// "CountNum" of the first row of "Dataset0"; false when the reply has no such value.
bool CountOf(const RemoteValue &reply, int &count);

// The messages of a history page ("Dataset0"); the company's short name comes from the field
// corpField ("CropShortName" on a conversation's history page, "ShortName" in the history window).
QList<TMsgData> Messages(const RemoteDataSet &rows, const QString &corpField);

// Clears the view and shows the messages in one batch, scrolled to the end.
void ShowMessages(QTextEdit *view, const QList<TMsgData> &messages, const QString &ownCorpShortName);

} // namespace HistoryPaging

// "首页", "上一页", "第 [page] 页", "共N页", "下一页", "尾页". The page shown changes only when the
// page's read succeeded: after a failure the box goes back to the page still shown, so the same
// page can be asked again.
class THistoryPager : public QWidget
{
    Q_OBJECT
public:
    struct Texts
    {
        QString previousCaption;
        QString nextCaption;
        QString onFirstPage; // shown by "首页" or "上一页" on the first page
        QString onLastPage;
    };
    explicit THistoryPager(const Texts &texts, QWidget *parent = nullptr);

    // Reads one page (TopNum, MaxNum); true when it was read and shown.
    std::function<bool(int TopNum, int MaxNum)> Onloadpage;

    // Takes a new count: refills the page box and loads the last page (always, even when its
    // number did not change). A count of 0 or less empties the box and hides the bar.
    void SetCount(int count);
    // Forgets the pages (a count that could not be read): nothing can be selected.
    void Clear();

    int Nowpage() const { return Fnowpage; }
    int Totalpage() const { return Fpages.total; }
    int Modnum() const { return Fpages.modnum; }

    QPushButton *btnFirst = nullptr;
    QPushButton *btnPrior = nullptr;
    QComboBox *cbbPage = nullptr;
    QLabel *lblPageCount = nullptr;
    QPushButton *btnNext = nullptr;
    QPushButton *btnLast = nullptr;

    // The page box's change: loads the selected page unless it is the one shown.
    void PageChanged();

private:
    void selectAndLoad(int index);
    Texts Ftexts;
    HistoryPaging::Pages Fpages;
    int Fnowpage = 0;
};
