#pragma once
// The message history window: the user's conversations with their messages page by page, and the
// notices and reminders received, grouped by type, page by page; both searched by topic or type,
// content and dates. A conversation is reopened by a double-click.

#include <QAbstractTableModel>
#include <QDate>
#include <QDialog>
#include <QLocale>
#include <QPointer>

#include <functional>

class MemTable;
class RemoteValue;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QTableView;
class TMessageEditor;
class THistoryPager;
class QHBoxLayout;
class TqvBand;
class TqvPanelGrid;

// The parameter lines of "VLK_MsgListNew", one function per operation.
namespace MsgListLines {

struct Search
{
    QString caption;
    QString content;
    QDate from;
    QDate to;
    // How the start-date box shows its date (its locale and display format; no format: the
    // locale's short one), which "Fromdate" repeats.
    QLocale fromLocale;
    QString fromFormat;
};
// Fromdate as the start-date box shows it.
QString FromdateText(const QDate &from, const QLocale &locale = QLocale(), const QString &format = QString());
// Todate: the day after the end date, so the whole end day is in.
QString TodateText(const QDate &to);

QStringList Conversations(const QString &user, const QString &corp, const Search &s);
QStringList ChatCount(const QString &user, const QString &chatCropGuid);
QStringList ChatPage(const QString &user, const QString &chatCropGuid, int TopNum, int MaxNum);
QStringList NoticeTypes(const QString &user, const Search &s);
QStringList NoticeCount(const QString &user, const Search &s, const QString &hintId);
QStringList NoticePage(const QString &user, const Search &s, const QString &hintId, int TopNum, int MaxNum);

} // namespace MsgListLines

// The notice grid's rows: "状态" ("已接收" for "1", else "未接收"), "通知内容", "发送时间"; rows whose
// state is "0" in red.
class NoticeModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit NoticeModel(MemTable *table, QObject *parent = nullptr);
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void Reload();
    void SetSelectedRow(int row);

private:
    QString cell(int row, const QString &field) const;
    MemTable *FTable;
    int FSelected = -1;
};

class TFrmVLKMsgList : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmVLKMsgList(QWidget *parent = nullptr);
    ~TFrmVLKMsgList() override;

    // The one history window, made when there is none, shown and brought to the front.
    static TFrmVLKMsgList *ShowFrmMsgList();
    static TFrmVLKMsgList *Current();

    // Opens a conversation in the chat window (the messaging client's by default): -1 when it
    // could not be opened.
    std::function<int(const QString &chatguid, const QString &CorpGUID, int lever, int chattype,
                      const QString &ChatCropGUID)>
        Onopenchat;

    void SearchConversations();
    void SelectConversation(TqvBand *band);
    void OpenConversation(TqvBand *band);
    void QueryChatMessagesCount();
    bool QueryChatMessagesPage(int TopNum, int MaxNum);
    void SearchNoticeCaptions();
    void SelectNoticeCaption(TqvBand *band);
    void QueryNoticesCount();
    bool QueryNoticesPage(int TopNum, int MaxNum);
    void TabChanged(int index);

    QString NowChatCropGUID;
    QString NowHintID;
    bool isShow = false;

    MemTable *kbmChat = nullptr;
    MemTable *kbmMsg = nullptr;
    MemTable *kbmtblCaption = nullptr;
    MemTable *kbmtblHint = nullptr;

    QWidget *Titlepanel = nullptr;
    QTabBar *tabTop = nullptr;
    QPushButton *btnClose = nullptr;
    QStackedWidget *pgcMain = nullptr;
    // Conversations.
    QLineEdit *edtChatCaption = nullptr;
    QLineEdit *edtChatContent = nullptr;
    QDateEdit *dtChatFrom = nullptr;
    QDateEdit *dtChatTo = nullptr;
    QPushButton *btnSearchChat = nullptr;
    TqvPanelGrid *grdChat = nullptr;
    TMessageEditor *rvMsg = nullptr;
    THistoryPager *pnlPage = nullptr;
    // Notices.
    QLineEdit *edtHintCaption = nullptr;
    QLineEdit *edtHintContent = nullptr;
    QDateEdit *dtHintFrom = nullptr;
    QDateEdit *dtHintTo = nullptr;
    QPushButton *btnSearchHint = nullptr;
    TqvPanelGrid *grdCaption = nullptr;
    QTableView *grdHint = nullptr;
    NoticeModel *mdlHint = nullptr;
    QLabel *lblHintEmpty = nullptr;
    THistoryPager *pnlPage2 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The search boxes above each page's list, made by buildSearchStrip.
    struct SearchBoxes
    {
        QLineEdit **caption;
        QLineEdit **content;
        QDateEdit **from;
        QDateEdit **to;
        QPushButton **search;
    };
    QHBoxLayout *buildSearchStrip(QWidget *page, const QString &kind, const QString &captionHint,
                                  const QString &contentHint, const SearchBoxes &boxes);
    QWidget *buildChatPage();
    QWidget *buildNoticePage();
    bool Read(const QStringList &lines, RemoteValue &reply);
    // Reads a search list into its table and grid: its first band, or nullptr when the read failed
    // or found nothing (the user told so, except on the silent first search of a page).
    // The list a search reads; a read that fails, lacks `fields` or has a line without one of `keys`
    // is told with `failed`, and the list shown before is kept.
    TqvBand *LoadSearchList(const QStringList &lines, const QStringList &fields, const QStringList &keys,
                            MemTable &table, TqvPanelGrid *grid, const QString &noneFound, const QString &failed);
    MsgListLines::Search ChatSearch() const;
    MsgListLines::Search NoticeSearch() const;
    bool FCanMove = false;
    QPoint FDownPoint;
    // Reads of each tab, counted: a count or page is shown only when no read of its tab started
    // after it (another conversation or notice type chosen meanwhile, or another page).
    quint64 FChatReads = 0;
    quint64 FNoticeReads = 0;
};
