/*
 * Shows the user's message history in one frameless window with two pages: conversations and
 * notices. Each page has a search strip, a grid of bands fed by a MemTable, and a paged pane on
 * the right. Showing the window switches the tab strip to the first tab, and TabChanged then runs
 * that page's search. The search goes through LoadSearchList and Read, then selects the first
 * band, whose count read sets the pager; the pager then asks for pages through the Query*Page
 * methods. Reads can let other events run and can even take the window down, so each read is
 * guarded by a QPointer, and the counters FChatReads and FNoticeReads drop replies that a later
 * read has overtaken. MsgListLines builds the parameter lines for DataAction 1 to 6.
 */
#include "TFrmVLKMsgList.h"

#include "HistoryPaging.h"
#include "Tchartpanel.h"
#include "TfrmQvShowPIC.h"
#include "Trztabsheet.h"

#include "controls/TqvBand.h"
#include "controls/TqvDBLable.h"
#include "controls/TqvPanelGrid.h"
#include "controls/qvPublic.h"
#include "core/MessagingFacade.h"
#include "core/TdmRemoteAccess.h"
#include "platform/memtable/MemTable.h"
#include "platform/remote/ReplyNeeds.h"
#include "platform/ui/MessageBoxService.h"
#include "platform/ui/ServerText.h"

#include <QApplication>
#include <QDateEdit>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Every read names this one business; the lines tell the actions apart by their DataAction.
constexpr char16_t Business[] = u"VLK_MsgListNew";
constexpr char16_t ChatsFailed[] = u"沟通记录读取失败，请稍后再试。";
constexpr char16_t NoticesFailed[] = u"通知提醒读取失败，请稍后再试。";

// Whether every row of the reply's list holds each of the keys: a line without one would open,
// or search under, no record of its own.
bool keyedRows(const RemoteValue &reply, const QStringList &keys)
{
    // Only the rows of Dataset0 are checked. An empty list passes, and an empty string in a key
    // column fails the whole list.
    const RemoteDataSet rows = replyTable(reply, u"Dataset0");
    for (const QString &key : keys) {
        // The missing-column test sits inside the row loop, so a reply with no rows passes even
        // when a key column is absent. With rows, a missing column or a value such as "  " (empty
        // once trimmed) returns false.
        const int column = rows.fieldIndex(key);
        for (qsizetype r = 0; r < rows.rowCount(); ++r)
            if (column < 0 || rows.value(r, column).asText().trimmed().isEmpty())
                return false;
    }
    return true;
}
// The one history window. The QPointer turns null when the window is deleted, so ShowFrmMsgList
// builds a fresh one.
QPointer<TFrmVLKMsgList> theWindow;

// Search texts travel as one line each.
QString oneLine(const QString &text)
{
    // Keeps the first 100 characters: a 150-character caption is sent as its first 100.
    return text.left(100);
}

} // namespace

namespace MsgListLines {

// An empty display format falls back to the locale's short date format; otherwise the box's own
// format is used.
QString FromdateText(const QDate &from, const QLocale &locale, const QString &format)
{
    // The box's own locale (the program's, not the system's): the server gets the date the user sees.
    return format.isEmpty() ? locale.toString(from, QLocale::ShortFormat) : locale.toString(from, format);
}

QString TodateText(const QDate &to)
{
    // Sends the day after the chosen end date, always in yyyy-MM-dd whatever the locale, unlike
    // Fromdate.
    return to.addDays(1).toString(u"yyyy-MM-dd"_s);
}

// The conversation list for the user and company, filtered by the search boxes; isLoadUser is
// always 0 here.
QStringList Conversations(const QString &user, const QString &corp, const Search &s)
{
    return {u"DataAction=1"_s,
            u"MyUserGUID="_s + user,
            u"MyCropGUID="_s + corp,
            u"SechCaption="_s + oneLine(s.caption),
            u"SechContent="_s + oneLine(s.content),
            u"Fromdate="_s + FromdateText(s.from, s.fromLocale, s.fromFormat),
            u"Todate="_s + TodateText(s.to),
            u"isLoadUser=0"_s,
            u"ResultDataset=1"_s};
}

// The message count of one conversation, keyed by its ChatCropGUID.
QStringList ChatCount(const QString &user, const QString &chatCropGuid)
{
    return {u"DataAction=2"_s, u"MyUserGUID="_s + user, u"NowChatCropGUID="_s + chatCropGuid, u"ResultDataset=1"_s};
}

// TopNum and MaxNum come unchanged from the pager's Onloadpage call.
QStringList ChatPage(const QString &user, const QString &chatCropGuid, int TopNum, int MaxNum)
{
    return {u"DataAction=3"_s,
            u"MyUserGUID="_s + user,
            u"NowChatCropGUID="_s + chatCropGuid,
            u"TopNum="_s + QString::number(TopNum),
            u"MaxNum="_s + QString::number(MaxNum),
            u"ResultDataset=1"_s};
}

// The notice types (captions) matching the search; unlike conversations, no company is sent.
QStringList NoticeTypes(const QString &user, const Search &s)
{
    return {u"DataAction=4"_s,
            u"MyUserGUID="_s + user,
            u"SechCaption="_s + oneLine(s.caption),
            u"SechContent="_s + oneLine(s.content),
            u"Fromdate="_s + FromdateText(s.from, s.fromLocale, s.fromFormat),
            u"Todate="_s + TodateText(s.to),
            u"ResultDataset=1"_s};
}

// The count repeats the search fields. They are read from the boxes when the count is asked for,
// not when the type list was loaded.
QStringList NoticeCount(const QString &user, const Search &s, const QString &hintId)
{
    return {u"DataAction=5"_s,
            u"MyUserGUID="_s + user,
            u"SechCaption="_s + oneLine(s.caption),
            u"SechContent="_s + oneLine(s.content),
            u"Fromdate="_s + FromdateText(s.from, s.fromLocale, s.fromFormat),
            u"Todate="_s + TodateText(s.to),
            u"NowHintID="_s + hintId,
            u"ResultDataset=1"_s};
}

// Same fields as the count, plus the pager's TopNum and MaxNum.
QStringList NoticePage(const QString &user, const Search &s, const QString &hintId, int TopNum, int MaxNum)
{
    return {u"DataAction=6"_s,
            u"MyUserGUID="_s + user,
            u"SechCaption="_s + oneLine(s.caption),
            u"SechContent="_s + oneLine(s.content),
            u"Fromdate="_s + FromdateText(s.from, s.fromLocale, s.fromFormat),
            u"Todate="_s + TodateText(s.to),
            u"NowHintID="_s + hintId,
            u"TopNum="_s + QString::number(TopNum),
            u"MaxNum="_s + QString::number(MaxNum),
            u"ResultDataset=1"_s};
}

} // namespace MsgListLines

// --- notice grid ---

NoticeModel::NoticeModel(MemTable *table, QObject *parent)
    : QAbstractTableModel(parent)
    , FTable(table)
{
}

// An inactive table shows no rows, so the view never reads a closed table.
int NoticeModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !FTable->isActive() ? 0 : FTable->recordCount();
}

int NoticeModel::columnCount(const QModelIndex &parent) const
{
    // Always three columns: state, content and send time.
    return parent.isValid() ? 0 : 3;
}

QString NoticeModel::cell(int row, const QString &field) const
{
    // Returns empty for an unknown field, a row out of range or a null value, so a reply lacking a
    // column shows blank cells.
    const int column = FTable->findField(field);
    if (column < 0 || row < 0 || row >= FTable->recordCount())
        return QString();
    const MemRow r = FTable->row(row);
    return r.isNull(column) ? QString() : r.asString(column);
}

QVariant NoticeModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    // The state is read for every role, since both the text and the colour depend on it.
    const QString state = cell(index.row(), u"DatarowState"_s);
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case 0:
            // Only "1" reads as received; any other value, empty included, reads as not received.
            return state == u"1"_s ? u"已接收"_s : u"未接收"_s;
        case 1:
            // A notice is read in its row: a huge one is cut rather than laid out in full.
            return ServerText::readable(cell(index.row(), u"Content"_s), ServerText::MessageChars);
        default:
            return cell(index.row(), u"Credate"_s);
        }
    }
    if (role == Qt::ForegroundRole)
        return state == u"0"_s ? QColor(Qt::red) : QColor(Qt::black);
    return {};
}

QVariant NoticeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        static const QString captions[] = {u"状态"_s, u"通知内容"_s, u"发送时间"_s};
        // Sections outside 0 to 2 get no caption.
        return section >= 0 && section < 3 ? captions[section] : QVariant();
    }
    if (orientation == Qt::Vertical) {
        // Rows are numbered from 1 in the vertical header.
        if (role == Qt::DisplayRole)
            return section + 1;
        // The row FSelected is marked red and bold in the vertical header only; the cells keep
        // their colours.
        if (role == Qt::ForegroundRole && section == FSelected)
            return QColor(Qt::red);
        if (role == Qt::FontRole && section == FSelected) {
            QFont bold = QApplication::font();
            bold.setBold(true);
            return bold;
        }
    }
    return {};
}

void NoticeModel::Reload()
{
    // A reset invalidates old row numbers, so the marked row is dropped with it.
    beginResetModel();
    FSelected = -1;
    endResetModel();
}

void NoticeModel::SetSelectedRow(int row)
{
    FSelected = row;
    // Repaints the whole vertical header so the old mark goes too; with no rows it still signals
    // section 0 to 0.
    emit headerDataChanged(Qt::Vertical, 0, std::max(0, rowCount() - 1));
}

// --- window ---

TFrmVLKMsgList::TFrmVLKMsgList(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"TFrmVLKMsgList"_s);
    setWindowTitle(u"我的沟通记录"_s);
    // Frameless, so the window is dragged through Titlepanel's event filter and closed through
    // btnClose.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    resize(765, 546);
    setStyleSheet(u"TFrmVLKMsgList { border: 1px solid #008080; }"_s);
    // The four tables are children of the window and go with it.
    kbmChat = new MemTable(this);
    kbmMsg = new MemTable(this);
    kbmtblCaption = new MemTable(this);
    kbmtblHint = new MemTable(this);
    // By default a conversation opens through the messaging client, with empty user, order and
    // caption. Without a client the result is -1, which OpenConversation reports as expired.
    Onopenchat = [](const QString &chatguid, const QString &corp, int lever, int chattype, const QString &chatCrop) {
        MessagingFacade *client = Messaging::client();
        return client ? client->Chat(chatguid, corp, QString(), QString(), lever, chattype, chatCrop, QString()) : -1;
    };

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    Titlepanel = new QWidget(this);
    Titlepanel->setObjectName(u"Titlepanel"_s);
    Titlepanel->setFixedHeight(25);
    Titlepanel->setStyleSheet(u"#Titlepanel { background: #008080; }"_s);
    // Mouse events of the title bar go to eventFilter, which moves the window.
    Titlepanel->installEventFilter(this);
    auto *title = new QHBoxLayout(Titlepanel);
    title->setContentsMargins(0, 0, 2, 0);
    tabTop = new QTabBar(Titlepanel);
    tabTop->setObjectName(u"tabTop"_s);
    tabTop->addTab(u"我的沟通记录"_s);
    tabTop->addTab(u"我的通知/提醒"_s);
    tabTop->setStyleSheet(u"QTabBar::tab { width: 160px; height: 24px; }"_s);
    title->addWidget(tabTop);
    title->addStretch(1);
    btnClose = new QPushButton(u"×"_s, Titlepanel);
    btnClose->setObjectName(u"btnClose"_s);
    btnClose->setFixedSize(24, 22);
    // Closing only hides; the window and its tables stay for the next showing.
    connect(btnClose, &QPushButton::clicked, this, &QDialog::hide);
    title->addWidget(btnClose);
    layout->addWidget(Titlepanel);

    pgcMain = new QStackedWidget(this);
    pgcMain->addWidget(buildChatPage());
    pgcMain->addWidget(buildNoticePage());
    layout->addWidget(pgcMain, 1);

    // The strip starts on its second tab, so the first showing is a change to the first.
    tabTop->setCurrentIndex(1);
    // The page is kept in step with the tab while the signal is not yet connected.
    pgcMain->setCurrentIndex(1);
    // Connected after both indexes are set, so building the window runs no search.
    connect(tabTop, &QTabBar::currentChanged, this, &TFrmVLKMsgList::TabChanged);
}

TFrmVLKMsgList::~TFrmVLKMsgList() = default;

TFrmVLKMsgList *TFrmVLKMsgList::ShowFrmMsgList()
{
    // Built on first use and kept. WA_QuitOnClose is off so hiding it never ends the program.
    if (!theWindow) {
        theWindow = new TFrmVLKMsgList();
        theWindow->setAttribute(Qt::WA_QuitOnClose, false);
        // The window has no parent, so it is deleted when the application object is destroyed.
        QObject::connect(qApp, &QObject::destroyed, [] { delete theWindow.data(); });
        // Centred on the primary screen only when it is created; later showings keep where it was
        // dragged.
        if (QScreen *screen = QGuiApplication::primaryScreen())
            theWindow->move(screen->availableGeometry().center() - theWindow->rect().center());
    }
    theWindow->show();
    // Showing it again searches its tab again; the window may be taken down while that read waits.
    if (theWindow) {
        theWindow->raise();
        theWindow->activateWindow();
    }
    // Can be null if the window was destroyed during the read that show() started.
    return theWindow;
}

TFrmVLKMsgList *TFrmVLKMsgList::Current()
{
    // Null while no window exists or after it was destroyed.
    return theWindow;
}

QHBoxLayout *TFrmVLKMsgList::buildSearchStrip(QWidget *page, const QString &kind, const QString &captionHint,
                                              const QString &contentHint, const SearchBoxes &boxes)
{
    // The widgets are written through the pointers in boxes, so the caller's members are set once
    // this returns; the connect calls after it rely on that.
    auto *strip = new QHBoxLayout;
    *boxes.caption = new QLineEdit(page);
    (*boxes.caption)->setObjectName(u"edt"_s + kind + u"Caption"_s);
    (*boxes.caption)->setPlaceholderText(captionHint);
    *boxes.content = new QLineEdit(page);
    (*boxes.content)->setObjectName(u"edt"_s + kind + u"Content"_s);
    (*boxes.content)->setPlaceholderText(contentHint);
    *boxes.from = new QDateEdit(QDate::currentDate(), page);
    (*boxes.from)->setObjectName(u"dt"_s + kind + u"From"_s);
    (*boxes.from)->setCalendarPopup(true);
    *boxes.to = new QDateEdit(QDate::currentDate(), page);
    (*boxes.to)->setObjectName(u"dt"_s + kind + u"To"_s);
    (*boxes.to)->setCalendarPopup(true);
    *boxes.search = new QPushButton(u"搜索"_s, page);
    (*boxes.search)->setObjectName(u"btnSearch"_s + kind);
    strip->addWidget(*boxes.caption);
    strip->addWidget(*boxes.content);
    strip->addWidget(new QLabel(u"查询日期"_s, page));
    strip->addWidget(*boxes.from);
    strip->addWidget(new QLabel(u"~"_s, page));
    strip->addWidget(*boxes.to);
    strip->addWidget(*boxes.search);
    return strip;
}

QWidget *TFrmVLKMsgList::buildChatPage()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(buildSearchStrip(page, u"Chat"_s, u"搜索沟通话题"_s, u"搜索沟通内容"_s,
                                       {&edtChatCaption, &edtChatContent, &dtChatFrom, &dtChatTo, &btnSearchChat}));
    // btnSearchChat is valid here only because buildSearchStrip has just assigned it.
    connect(btnSearchChat, &QPushButton::clicked, this, &TFrmVLKMsgList::SearchConversations);

    auto *body = new QHBoxLayout;
    grdChat = new TqvPanelGrid(page);
    grdChat->setObjectName(u"grdChat"_s);
    grdChat->setFixedWidth(270);
    grdChat->MaxRow = 12;
    // The band is a template. OnAppenBand fills each band made from it with its record's keys.
    TqvBand *band = grdChat->ItemsAppen();
    band->setGeometry(2, 2, 250, 28);
    band->DataSource = kbmChat;
    band->setToolTip(u"双击我进入沟通"_s);
    band->BottomLime = true;
    TqvDBLable *caption = band->ItemsAppen(grdChat->LBNameNum);
    caption->qvFieldName = u"aboutCaption"_s;
    caption->setGeometry(6, 6, 240, 17);
    caption->DoParentClick = true;
    caption->DoParentDBLClick = true;
    // A click shows the conversation's history; a double click opens it in the chat window.
    band->events.OnClick = [this](QObject *sender) { SelectConversation(TqvBand::Of(sender)); };
    band->events.OnDblClick = [this](QObject *sender) { OpenConversation(TqvBand::Of(sender)); };
    // Copies the record's ChatGUID, CropGUID, Chattype, lever and ChatCropGUID into UserData1 to
    // UserData5, which SelectConversation and OpenConversation read back.
    grdChat->OnAppenBand = [this](TqvBand *made) {
        made->UserData1 = made->RecordText(*kbmChat, u"ChatGUID");
        made->UserData2 = made->RecordText(*kbmChat, u"CropGUID");
        made->UserData3 = made->RecordText(*kbmChat, u"Chattype");
        made->UserData4 = made->RecordText(*kbmChat, u"lever");
        made->UserData5 = made->RecordText(*kbmChat, u"ChatCropGUID");
        made->setToolTip(u"双击我进入沟通"_s);
    };
    grdChat->SetMasterDataSource(kbmChat);
    body->addWidget(grdChat);
    auto *right = new QVBoxLayout;
    rvMsg = new TMessageEditor(page);
    rvMsg->setObjectName(u"rvMsg"_s);
    rvMsg->Onpicturedoubleclick = [this](const QImage &picture) { TfrmQvShowPIC::ShowFromView(rvMsg, picture); };
    right->addWidget(rvMsg, 1);
    pnlPage = new THistoryPager({u"< 上一页"_s, u"下一页 >"_s, u"已经是第一页了"_s, u"已经是尾页了"_s}, page);
    pnlPage->setObjectName(u"pnlPage"_s);
    // The pager loads a page through the read below; its result is whether the page was shown.
    pnlPage->Onloadpage = [this](int top, int max) { return QueryChatMessagesPage(top, max); };
    right->addWidget(pnlPage);
    body->addLayout(right, 1);
    layout->addLayout(body, 1);
    return page;
}

QWidget *TFrmVLKMsgList::buildNoticePage()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(buildSearchStrip(page, u"Hint"_s, u"搜索通知/提醒类型"_s, u"搜索通知/提醒内容"_s,
                                       {&edtHintCaption, &edtHintContent, &dtHintFrom, &dtHintTo, &btnSearchHint}));
    connect(btnSearchHint, &QPushButton::clicked, this, &TFrmVLKMsgList::SearchNoticeCaptions);

    auto *body = new QHBoxLayout;
    grdCaption = new TqvPanelGrid(page);
    grdCaption->setObjectName(u"grdCaption"_s);
    grdCaption->setFixedWidth(270);
    grdCaption->MaxRow = 12;
    TqvBand *band = grdCaption->ItemsAppen();
    band->setGeometry(2, 2, 250, 28);
    band->DataSource = kbmtblCaption;
    band->BottomLime = true;
    TqvDBLable *caption = band->ItemsAppen(grdCaption->LBNameNum);
    caption->qvFieldName = u"HintCaption"_s;
    caption->setGeometry(6, 6, 240, 17);
    caption->DoParentClick = true;
    band->events.OnClick = [this](QObject *sender) { SelectNoticeCaption(TqvBand::Of(sender)); };
    grdCaption->OnAppenBand = [this](TqvBand *made) {
        // The type's caption text is kept as its key and later sent as NowHintID.
        made->UserData1 = made->RecordText(*kbmtblCaption, u"HintCaption");
    };
    grdCaption->SetMasterDataSource(kbmtblCaption);
    body->addWidget(grdCaption);
    auto *right = new QVBoxLayout;
    grdHint = new QTableView(page);
    grdHint->setObjectName(u"grdHint"_s);
    // The model is a child of the grid; it reads kbmtblHint directly, so Reload must follow every
    // change to that table.
    mdlHint = new NoticeModel(kbmtblHint, grdHint);
    grdHint->setModel(mdlHint);
    grdHint->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdHint->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdHint->setWordWrap(true);
    grdHint->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The content column takes the spare width; the state and time columns fit their text.
    grdHint->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    grdHint->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    grdHint->verticalHeader()->setFixedWidth(25);
    // Moving the current row moves the red header mark.
    connect(grdHint->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { mdlHint->SetSelectedRow(current.row()); });
    // Lies over the grid's viewport; callers show it whenever the notice table is empty.
    lblHintEmpty = new QLabel(u"暂无历史通知"_s, grdHint->viewport());
    lblHintEmpty->setObjectName(u"lblHintEmpty"_s);
    lblHintEmpty->move(10, 10);
    lblHintEmpty->adjustSize();
    right->addWidget(grdHint, 1);
    pnlPage2 = new THistoryPager({u"< 上一页"_s, u"下一页 >"_s, u"已经是第一页了"_s, u"已经是尾页了"_s}, page);
    pnlPage2->setObjectName(u"pnlPage2"_s);
    pnlPage2->Onloadpage = [this](int top, int max) { return QueryNoticesPage(top, max); };
    right->addWidget(pnlPage2);
    body->addLayout(right, 1);
    layout->addLayout(body, 1);
    return page;
}

bool TFrmVLKMsgList::Read(const QStringList &lines, RemoteValue &reply)
{
    // Fails without the remote access module; succeeds only when GetData succeeds and the reply is
    // no error value.
    if (!dmRemoteAccess)
        return false;
    return dmRemoteAccess->GetData(
               u"BusinessName;Params"_s,
               {RemoteValue(QString::fromUtf16(Business)), RemoteValue(TdmRemoteAccess::JoinParamLines(lines))}, reply)
           && !reply.isError();
}

MsgListLines::Search TFrmVLKMsgList::ChatSearch() const
{
    // The from-box's locale and format travel with the search, so FromdateText sends the date as
    // the box displays it.
    return {edtChatCaption->text(), edtChatContent->text(), dtChatFrom->date(),
            dtChatTo->date(),       dtChatFrom->locale(),   dtChatFrom->displayFormat()};
}

MsgListLines::Search TFrmVLKMsgList::NoticeSearch() const
{
    return {edtHintCaption->text(), edtHintContent->text(), dtHintFrom->date(),
            dtHintTo->date(),       dtHintFrom->locale(),   dtHintFrom->displayFormat()};
}

void TFrmVLKMsgList::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Marks the coming search as the one made on showing, which stays silent when it finds
    // nothing.
    isShow = true;
    // The switch emits currentChanged only when another tab is current, so it searches on the
    // first showing (the strip starts on tab 1) and after the window was hidden on the notice tab.
    tabTop->setCurrentIndex(0);
}

void TFrmVLKMsgList::TabChanged(int index)
{
    pgcMain->setCurrentIndex(index);
    // Each tab switch also marks its search as silent when empty.
    isShow = true;
    if (index == 0)
        SearchConversations();
    else
        SearchNoticeCaptions();
}

void TFrmVLKMsgList::SearchConversations()
{
    if (!dmRemoteAccess)
        return;
    // Painting is off during the read; LoadSearchList turns it back on once the read ends, unless
    // the window has gone.
    setUpdatesEnabled(false);
    rvMsg->clear();
    pnlPage->hide();
    // LoadSearchList can take the window down; nothing is selected then.
    QPointer<TFrmVLKMsgList> guard(this);
    // Every field a conversation's line keeps for opening it.
    static const QStringList fields{u"aboutCaption"_s, u"ChatGUID"_s, u"CropGUID"_s,
                                    u"Chattype"_s,     u"lever"_s,    u"ChatCropGUID"_s};
    // Only the three GUIDs must be non-empty in every row. Chattype and lever may be empty; they
    // read as 0 when a conversation is opened.
    TqvBand *first =
        LoadSearchList(MsgListLines::Conversations(dmRemoteAccess->UserGUID, dmRemoteAccess->CorpGUID, ChatSearch()),
                       fields, {u"ChatGUID"_s, u"CropGUID"_s, u"ChatCropGUID"_s}, *kbmChat, grdChat,
                       u"没有符合条件的沟通记录。"_s, QString::fromUtf16(ChatsFailed));
    // The first conversation found is selected at once, so its history shows without a click.
    if (guard && first)
        SelectConversation(first);
}

TqvBand *TFrmVLKMsgList::LoadSearchList(const QStringList &lines, const QStringList &fields, const QStringList &keys,
                                        MemTable &table, TqvPanelGrid *grid, const QString &noneFound,
                                        const QString &failed)
{
    RemoteValue reply;
    QPointer<TFrmVLKMsgList> guard(this);
    // Evaluation stops at the first failing check, so the table is loaded only from a reply that
    // holds the needed fields and keys in every row.
    const bool ok = Read(lines, reply) && replyHas(reply, {{u"Dataset0"_s, fields}}) && keyedRows(reply, keys)
                    && qvPublic::LoadMemTableFromRecord(reply, table, u"Dataset0"_s);
    // The window was destroyed during the read; nothing of it may be touched.
    if (!guard)
        return nullptr;
    setUpdatesEnabled(true);
    if (!ok) {
        MessageBoxes::showMessage(failed);
        return nullptr;
    }
    table.first();
    // Closing and reopening the grid rebuilds its bands from the table, starting at the first
    // record.
    grid->close();
    grid->open();
    raise();
    if (!table.isActive() || table.recordCount() == 0) {
        // The search a page makes when it is first shown finds nothing silently.
        if (isShow) {
            isShow = false;
            return nullptr;
        }
        MessageBoxes::show(u"提示"_s, noneFound, QMessageBox::Information, QMessageBox::Ok);
        return nullptr;
    }
    // The first band made for the table, or null if the grid made none.
    const QList<TqvBand *> bands = grid->masterBands();
    return bands.isEmpty() ? nullptr : bands.first();
}

void TFrmVLKMsgList::SelectConversation(TqvBand *band)
{
    if (!band)
        return;
    // The history of a conversation is keyed by its ChatCropGUID (UserData5), not its ChatGUID.
    NowChatCropGUID = band->UserData5;
    rvMsg->clear();
    // The pages of the conversation before are not this one's, whatever its count brings.
    pnlPage->Clear();
    QueryChatMessagesCount();
}

void TFrmVLKMsgList::QueryChatMessagesCount()
{
    if (!dmRemoteAccess)
        return;
    RemoteValue reply;
    QPointer<TFrmVLKMsgList> guard(this);
    // The window's first showing takes input while it reads (its reads run inside the command
    // that opened it): a conversation chosen meanwhile is the one shown.
    const quint64 read = ++FChatReads;
    // Each read takes the next number. If count read 3 is still waiting when a click starts read
    // 4, read 3 finds FChatReads at 4 and is dropped.
    const bool ok = Read(MsgListLines::ChatCount(dmRemoteAccess->UserGUID, NowChatCropGUID), reply);
    int count = 0;
    if (!guard || read != FChatReads)
        return;
    // A failed read and a reply without a readable count get the same message, and the pager keeps
    // no count.
    if (!ok || !HistoryPaging::CountOf(reply, count)) {
        MessageBoxes::showMessage(QString::fromUtf16(Messaging::MessagesNotReadText));
        return;
    }
    // The pager now knows how many messages this conversation has.
    pnlPage->SetCount(count);
}

bool TFrmVLKMsgList::QueryChatMessagesPage(int TopNum, int MaxNum)
{
    if (!dmRemoteAccess)
        return false;
    RemoteValue reply;
    QPointer<TFrmVLKMsgList> guard(this);
    // Page reads share the counter with count reads, so choosing another conversation also drops a
    // page still on its way.
    const quint64 read = ++FChatReads;
    const bool ok = Read(MsgListLines::ChatPage(dmRemoteAccess->UserGUID, NowChatCropGUID, TopNum, MaxNum), reply);
    // A page that did not come, or came for a conversation or page no longer asked for, keeps the
    // rows shown and their page number.
    if (!guard || read != FChatReads)
        return false;
    // Every field a message's line shows.
    static const QList<ReplyNeed> needs{
        {u"Dataset0"_s, {u"showname"_s, u"Content"_s, u"credate"_s, u"ShortName"_s, u"sendmanGUID"_s}}};
    // The reply must hold every listed field before the table is loaded and the editor is
    // refilled.
    if (!ok || !replyHas(reply, needs) || !qvPublic::LoadMemTableFromRecord(reply, *kbmMsg, u"Dataset0"_s)) {
        MessageBoxes::showMessage(QString::fromUtf16(Messaging::MessagesNotReadText));
        return false;
    }
    // The messages are shown from the reply itself, with ShortName as the sender's company, and
    // the own company's short name passed beside them.
    HistoryPaging::ShowMessages(rvMsg, HistoryPaging::Messages(replyTable(reply, u"Dataset0"), u"ShortName"_s),
                                dmRemoteAccess->CorpShortName);
    rvMsg->setFocus();
    return true;
}

void TFrmVLKMsgList::OpenConversation(TqvBand *band)
{
    if (!band)
        return;
    const QString chatguid = band->UserData1;
    const QString corp = band->UserData2;
    // Trimmed text that is no number reads as 0 for both chattype and lever.
    const int chattype = band->UserData3.trimmed().toInt();
    const int lever = band->UserData4.trimmed().toInt();
    const QString ownCorp = dmRemoteAccess ? dmRemoteAccess->CorpGUID : QString();
    // The own company's conversation between companies is not opened from here.
    if (chattype == 2 && corp.compare(ownCorp, Qt::CaseInsensitive) == 0)
        return;
    // Without a handler the result counts as refused.
    const int result = Onopenchat ? Onopenchat(chatguid, corp, lever, chattype, band->UserData5) : -1;
    // -2: the conversation could not be loaded, and the chat window has said so.
    if (result == -1)
        MessageBoxes::showMessage(u"此沟通话题已经过期,请点击配件里的沟通图标进入另一个话题"_s);
}

void TFrmVLKMsgList::SearchNoticeCaptions()
{
    if (!dmRemoteAccess)
        return;
    // The notices, their empty label and pager are cleared before the read, so a failed search
    // leaves no rows of the old type.
    setUpdatesEnabled(false);
    kbmtblHint->empty();
    mdlHint->Reload();
    lblHintEmpty->show();
    pnlPage2->hide();
    QPointer<TFrmVLKMsgList> guard(this);
    // The caption is both the only field needed and the only key, since it is what selects a type.
    TqvBand *first = LoadSearchList(MsgListLines::NoticeTypes(dmRemoteAccess->UserGUID, NoticeSearch()),
                                    {u"HintCaption"_s}, {u"HintCaption"_s}, *kbmtblCaption, grdCaption,
                                    u"没有符合条件的通知提醒记录。"_s, QString::fromUtf16(NoticesFailed));
    if (guard && first)
        SelectNoticeCaption(first);
}

void TFrmVLKMsgList::SelectNoticeCaption(TqvBand *band)
{
    if (!band)
        return;
    // The caption text itself is sent as the notice type's id.
    NowHintID = band->UserData1;
    // Neither the notices nor the pages of the type before belong to this one.
    kbmtblHint->empty();
    mdlHint->Reload();
    lblHintEmpty->show();
    pnlPage2->Clear();
    QueryNoticesCount();
}

void TFrmVLKMsgList::QueryNoticesCount()
{
    if (!dmRemoteAccess)
        return;
    RemoteValue reply;
    QPointer<TFrmVLKMsgList> guard(this);
    // Shared with page reads. The latest count or page read wins, as with FChatReads.
    const quint64 read = ++FNoticeReads;
    // Edits to the search boxes since the type list loaded take effect here.
    const bool ok = Read(MsgListLines::NoticeCount(dmRemoteAccess->UserGUID, NoticeSearch(), NowHintID), reply);
    int count = 0;
    if (!guard || read != FNoticeReads)
        return;
    if (!ok || !HistoryPaging::CountOf(reply, count)) {
        MessageBoxes::showMessage(QString::fromUtf16(NoticesFailed));
        return;
    }
    pnlPage2->SetCount(count);
}

bool TFrmVLKMsgList::QueryNoticesPage(int TopNum, int MaxNum)
{
    if (!dmRemoteAccess)
        return false;
    RemoteValue reply;
    QPointer<TFrmVLKMsgList> guard(this);
    const quint64 read = ++FNoticeReads;
    const bool ok =
        Read(MsgListLines::NoticePage(dmRemoteAccess->UserGUID, NoticeSearch(), NowHintID, TopNum, MaxNum), reply);
    if (!guard || read != FNoticeReads)
        return false;
    // Only the presence of Dataset0 is checked. A missing column shows as blank cells through
    // NoticeModel::cell.
    if (!ok || !reply.value(u"Dataset0").isDataSet()
        || !qvPublic::LoadMemTableFromRecord(reply, *kbmtblHint, u"Dataset0"_s)) {
        MessageBoxes::showMessage(QString::fromUtf16(NoticesFailed));
        return false;
    }
    mdlHint->Reload();
    // The empty label shows over the grid only when the page brought no rows.
    lblHintEmpty->setVisible(kbmtblHint->recordCount() == 0);
    return true;
}

bool TFrmVLKMsgList::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Titlepanel) {
        if (event->type() == QEvent::MouseButtonPress) {
            FCanMove = true;
            // Any button press starts a drag. It keeps the cursor's offset from the window's
            // corner so the window moves with the cursor instead of jumping to it.
            FDownPoint = static_cast<QMouseEvent *>(event)->globalPosition().toPoint() - pos();
        } else if (event->type() == QEvent::MouseMove && FCanMove) {
            // Moving keeps that offset: a press 10 pixels right of the corner keeps the corner 10
            // pixels left of the cursor.
            move(static_cast<QMouseEvent *>(event)->globalPosition().toPoint() - FDownPoint);
        } else if (event->type() == QEvent::MouseButtonRelease) {
            FCanMove = false;
        }
    }
    // Events are always passed on, so the title bar's own children still get their clicks.
    return QDialog::eventFilter(watched, event);
}
