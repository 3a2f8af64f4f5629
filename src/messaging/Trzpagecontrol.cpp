/*
 * Keeps a list of pages in step with the tab strip of the base tab control. Pages join and leave
 * on their own through Addpage and Removepage, and report every property change through
 * Pagechanged. Only the active page is shown, placed over the page area. A tab chosen on the strip
 * reaches Change, which activates the matching page; the Fsyncing flag blocks this while the
 * control itself moves the tab index. Newpage reuses an open page for the same conversation or
 * builds a new one that loads its conversation. Every server read goes through Opendatacall to
 * Onopendata or up the Fowner chain, and the Flast* fields record why the last Newpage, Vlk_check
 * or Openuserdata gave nothing.
 */
#include "Trzpagecontrol.h"

#include "Tchartpanel.h"
#include "Trztabsheet.h"

#include "controls/qvPublic.h"
#include "core/TdmRemoteAccess.h"
#include "platform/memtable/MemTable.h"
#include "platform/remote/ReplyNeeds.h"

#include <QPainter>
#include <QShortcut>

using namespace Qt::StringLiterals;

namespace {

// A field the table lacks, or a row past its end, gives an empty string, so reading row 0 of an
// empty table yields "" rather than an out-of-range value.
QString text(const RemoteDataSet &ds, qsizetype row, QStringView field)
{
    const int column = ds.fieldIndex(field);
    return column < 0 || row >= ds.rowCount() ? QString() : ds.value(row, column).asText();
}

// What the contact lists read of a reply: the member picker its colleagues under their groups, the
// main window's list people and conversations under theirs.
QList<ReplyNeed> userdataNeeds(bool picker)
{
    // The picker is the Dataaction "2" read. Its group table is keyed by DocEntry; the main list's
    // group table is keyed by CorpID.
    if (picker)
        return {{u"Dataset0"_s, {u"DepID"_s, u"USERGUID"_s, u"Name"_s, u"ShowName"_s, u"state"_s}},
                {u"Dataset1"_s, {u"DocEntry"_s, u"Name"_s}}};
    return {{u"Dataset0"_s,
             {u"DepID"_s, u"USERTYPE"_s, u"state"_s, u"USERGUID"_s, u"SHOWNAME"_s, u"Name"_s, u"ChatGUID"_s,
              u"CropGUID"_s, u"lever"_s, u"Chattype"_s, u"ChatCropGUID"_s}},
            {u"Dataset1"_s, {u"CorpID"_s, u"Name"_s}}};
}

// Every row names what it is: a group its key, a contact its group and its own key (a person's
// user key, a conversation's key); a row without one could only be shown nowhere, or opened as none.
bool userdataKeyed(const RemoteValue &reply, bool picker)
{
    // The group table's key and every contact row's DepID must be present before the contact keys
    // are checked.
    if (!replyKeyed(reply, u"Dataset1"_s, picker ? u"DocEntry"_s : u"CorpID"_s)
        || !replyKeyed(reply, u"Dataset0"_s, u"DepID"_s))
        return false;
    if (picker)
        return replyKeyed(reply, u"Dataset0"_s, u"USERGUID"_s);
    // In the main list the key a row needs depends on its USERTYPE: "1" needs USERGUID and any
    // other type needs ChatGUID. A type other than "1" or "2" fails the whole reply, and so does a
    // USERTYPE "2" row with an empty ChatGUID.
    const RemoteDataSet ds = replyTable(reply, u"Dataset0");
    for (qsizetype row = 0; row < ds.rowCount(); ++row) {
        const QString type = text(ds, row, u"USERTYPE");
        const QString key = text(ds, row, type == u"1"_s ? u"USERGUID" : u"ChatGUID");
        if ((type != u"1"_s && type != u"2"_s) || key.isEmpty())
            return false;
    }
    return true;
}

} // namespace

Trzpagecontrol::Trzpagecontrol(QWidget *parent)
    : Trzcustomtabcontrol(parent)
{
    resize(width(), 150);
    SetUsecoloredtabs(false);
    SetEndcolor(QvColors::BtnFace);
    // Ctrl+Tab moves forward. Backward is bound twice, because Shift+Tab arrives as Backtab, with
    // or without Shift reported. The WidgetWithChildrenShortcut context limits all three to when
    // the focus is inside this control or its pages.
    auto *next = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), this);
    next->setContext(Qt::WidgetWithChildrenShortcut);
    connect(next, &QShortcut::activated, this, [this] { Selectnextpage(true); });
    auto *previous = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), this);
    previous->setContext(Qt::WidgetWithChildrenShortcut);
    connect(previous, &QShortcut::activated, this, [this] { Selectnextpage(false); });
    auto *previous2 = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Backtab), this);
    previous2->setContext(Qt::WidgetWithChildrenShortcut);
    connect(previous2, &QShortcut::activated, this, [this] { Selectnextpage(false); });
}

Trzpagecontrol::~Trzpagecontrol()
{
    // Pages remove themselves from the list as they go.
    while (!Fpages.isEmpty())
        delete Fpages.last();
}

TLoginData Trzpagecontrol::Logininfo() const
{
    // A source that has been set wins; side-page controls get one that reads their chat window's
    // control. Otherwise the values are read from the gateway, and with no gateway a default
    // TLoginData is returned, which callers test through UserLogin.
    if (Flogininfosource)
        return Flogininfosource();
    TLoginData d;
    if (!dmRemoteAccess)
        return d;
    d.UserLogin = dmRemoteAccess->UserLogin();
    d.UserGUID = dmRemoteAccess->UserGUID;
    d.UserName = dmRemoteAccess->UserName;
    d.UserShortName = dmRemoteAccess->UserShowName;
    d.CorpAccount = dmRemoteAccess->CorpAccount;
    d.CorpGUID = dmRemoteAccess->CorpGUID;
    d.CorpName = dmRemoteAccess->CorpName;
    d.CorpShortName = dmRemoteAccess->CorpShortName;
    return d;
}

// Turning coloured tabs off repaints every page in the control's colour. Turning them on leaves
// each page's colour as it was.
void Trzpagecontrol::SetUsecoloredtabs(bool v)
{
    Trzcustomtabcontrol::SetUsecoloredtabs(v);
    if (!v)
        for (Trztabsheet *page : Fpages)
            page->SetColor(Color());
}

void Trzpagecontrol::SetColor(BgrColor v)
{
    Trzcustomtabcontrol::SetColor(v);
    if (!Usecoloredtabs())
        for (Trztabsheet *page : Fpages)
            page->SetColor(Color());
}

void Trzpagecontrol::Paintpagearea(QPainter &painter, int /*row*/, const QRect &area)
{
    // The row argument is unused. With no active page, the control's own colour fills the area.
    painter.fillRect(area, qvColor(Factivepage ? Factivepage->Color() : Color()));
}

// --- pages ---

int Trzpagecontrol::Indexofpage(const Trztabsheet *page) const
{
    // The const_cast only lets the const page match the list's element type. The result is -1 for
    // a page that is not in this control.
    return int(Fpages.indexOf(const_cast<Trztabsheet *>(page)));
}

// This runs from Trztabsheet's constructor, before the page is built, so the tab at the end takes
// the page's initial caption and indices. The page stays hidden until SetActivepage shows it.
void Trzpagecontrol::Addpage(Trztabsheet *page)
{
    Fpages.append(page);
    Addtab(page->Caption());
    Settabvisible(Tabcount() - 1, page->Tabvisible());
    Settabimageindex(Tabcount() - 1, page->Imageindex());
    Settabdisabledindex(Tabcount() - 1, page->Disabledindex());
    page->hide();
    layoutPages();
}

void Trzpagecontrol::Removepage(Trztabsheet *page)
{
    const int index = Indexofpage(page);
    if (index < 0)
        return;
    Fpages.removeAt(index);
    // Fsyncing keeps any Change raised by deleting the tab from activating another page
    // mid-removal. Choosing the next page is left to Doclosetab.
    Fsyncing = true;
    Deletetab(index);
    Fsyncing = false;
    if (Factivepage == page)
        Factivepage = nullptr;
}

void Trzpagecontrol::Pagechanged(Trztabsheet *page)
{
    const int index = Indexofpage(page);
    if (index < 0)
        return;
    // Every tab property is pushed again, whichever one changed, so a single entry point covers
    // all the page's setters.
    Settabcaption(index, page->Caption());
    Settabvisible(index, page->Tabvisible());
    Settabenabled(index, page->Tabenabled());
    Settabcolor(index, page->Color());
    Settabmsghint(index, page->Msghint());
    Settabimageindex(index, page->Imageindex());
    Settabdisabledindex(index, page->Disabledindex());
    update();
}

void Trzpagecontrol::Movepage(Trztabsheet *page, int newIndex)
{
    const int from = Indexofpage(page);
    if (from < 0 || from == newIndex)
        return;
    // The page list and the tab data move together, so page i keeps matching tab i.
    Fpages.move(from, newIndex);
    Movetabdata(from, newIndex);
}

void Trzpagecontrol::Domovetab(int from, int to)
{
    // A tab dragged on the strip goes through SetPageindex, which checks the range and then comes
    // back to Movepage.
    if (Trztabsheet *page = Getpage(from))
        page->SetPageindex(to);
}

void Trzpagecontrol::SetActivepage(Trztabsheet *page)
{
    // Re-activating the current page, or activating a page of another control, does nothing.
    if (page == Factivepage || (page && Indexofpage(page) < 0))
        return;
    // The new page is sized to the page area and shown before the old one is hidden.
    if (page) {
        page->SetMsghint(false);
        page->setGeometry(Pagearea());
        page->raise();
        page->show();
    }
    if (Factivepage)
        Factivepage->hide();
    Factivepage = page;
    // Fsyncing keeps the Change raised by SetTabindex from calling back into SetActivepage.
    // activePageChanged is emitted even when no page is left.
    Fsyncing = true;
    SetTabindex(page ? Indexofpage(page) : -1);
    Fsyncing = false;
    emit activePageChanged(page);
    if (!page)
        return;
    // Activations made while a conversation is built only mark the page; the user's first one
    // loads it, whether the conversation was opened in front or in the background.
    if (Building()) {
        page->SetFirstactive(true);
        return;
    }
    // Outside a build, Onactive runs on each activation, so the shared-file and history side pages
    // reload every time their tab is chosen.
    page->SetFirstactive(true);
    if (page->Onactive)
        page->Onactive(page);
}

void Trzpagecontrol::Change()
{
    // Only a change coming from the strip activates a page; index changes made by this control are
    // already handled by their caller.
    if (!Fsyncing)
        SetActivepage(Getpage(Tabindex()));
    Trzcustomtabcontrol::Change();
}

void Trzpagecontrol::Doclosetab()
{
    Trztabsheet *page = Factivepage;
    if (!page)
        return;
    // The index is taken before deleting, because the page's destructor removes it from Fpages.
    // For example, closing page 2 of 4 activates page 1, and closing page 0 activates the page
    // that is now 0. Closing the last page closes the window.
    const int index = Indexofpage(page);
    delete page;
    if (Fpages.isEmpty()) {
        if (Ffrm)
            Ffrm->close();
        return;
    }
    SetActivepage(Getpage(std::max(0, index - 1)));
}

Trztabsheet *Trzpagecontrol::Findnextpage(Trztabsheet *Curpage, bool Goforward, bool Checktabvisible) const
{
    const int n = Pagecount();
    if (n == 0)
        return nullptr;
    // When Curpage is not found, the start is set so that the first step lands on page 0 going
    // forward, or on the last page going backward. Steps wrap, so with three pages, forward from
    // index 2 goes to 0. After a full loop Curpage itself is returned if it is the only visible
    // page. With Checktabvisible set and no visible page, the result is null.
    int start = Indexofpage(Curpage);
    if (start < 0)
        start = Goforward ? n - 1 : 0;
    int i = start;
    for (int k = 0; k < n; ++k) {
        i = Goforward ? (i + 1) % n : (i - 1 + n) % n;
        Trztabsheet *page = Fpages.at(i);
        if (!Checktabvisible || page->Tabvisible())
            return page;
    }
    return nullptr;
}

void Trzpagecontrol::Selectnextpage(bool Goforward)
{
    if (Trztabsheet *page = Findnextpage(Factivepage, Goforward, true))
        SetActivepage(page);
}

Trztabsheet *Trzpagecontrol::Pagefortab(int Atabindex) const
{
    // A tab index counts only visible pages. With pages A (visible), B (hidden) and C (visible),
    // tab 1 maps to C; the && keeps hidden pages from advancing the count.
    int visible = -1;
    for (Trztabsheet *page : Fpages) {
        if (page->Tabvisible() && ++visible == Atabindex)
            return page;
    }
    return nullptr;
}

void Trzpagecontrol::Makecontrolvisible(QWidget *Acontrol)
{
    for (Trztabsheet *page : Fpages) {
        // The page that is the control or holds it is activated. For a control on no page the
        // first page is activated, or no page when the list is empty, since Getpage returns null
        // past the end.
        if (page == Acontrol || page->isAncestorOf(Acontrol)) {
            SetActivepage(page);
            return;
        }
    }
    SetActivepage(Getpage(0));
}

void Trzpagecontrol::Hidealltabs()
{
    for (Trztabsheet *page : Fpages)
        page->SetTabvisible(false);
}

void Trzpagecontrol::Showalltabs()
{
    for (Trztabsheet *page : Fpages)
        page->SetTabvisible(true);
}

void Trzpagecontrol::focusInEvent(QFocusEvent *event)
{
    Trzcustomtabcontrol::focusInEvent(event);
    // Without a tab to show the focus on, the page's first control that takes it gets it.
    if (Factivepage && !Factivepage->Tabvisible()) {
        for (QWidget *child : Factivepage->findChildren<QWidget *>()) {
            if (child->focusPolicy() & Qt::TabFocus && child->isEnabled() && child->isVisibleTo(Factivepage)) {
                child->setFocus(Qt::OtherFocusReason);
                return;
            }
        }
    }
}

void Trzpagecontrol::mousePressEvent(QMouseEvent *event)
{
    // A QPointer, so a page deleted during the press compares as null instead of dangling.
    const QPointer<Trztabsheet> before = Factivepage;
    Trzcustomtabcontrol::mousePressEvent(event);
    // A conversation chosen with the mouse is one the user is about to write in; the arrow keys
    // still move between the tabs once the strip has the focus by the keyboard.
    if (Factivepage != before)
        Focuseditor(Factivepage);
}

// Every page is given the area, whether shown or not, so a later activation needs no resize.
void Trzpagecontrol::layoutPages()
{
    const QRect area = Pagearea();
    for (Trztabsheet *page : Fpages)
        page->setGeometry(area);
}

void Trzpagecontrol::Pageareachanged()
{
    // Only pages whose geometry differs are touched, which avoids needless resize events.
    const QRect area = Pagearea();
    for (Trztabsheet *page : Fpages)
        if (page->geometry() != area)
            page->setGeometry(area);
}

// --- opening pages ---

Trztabsheet *Trzpagecontrol::Newpage(const TInitSheetData &InitSheetData, const TChatData &InitChat)
{
    // Both flags are reset so that they describe only this call.
    Flastrefusal = 0;
    Flastloadfailed = false;
    // For a conversation page (AddType 1), an open page for the same chat is reused instead of
    // building a second one.
    if (InitSheetData.AddType == 1) {
        for (Trztabsheet *page : Fpages) {
            if (!page->Ischat(InitSheetData.ChatID))
                continue;
            if (InitSheetData.InitType == 1 || InitSheetData.InitType == 2) {
                SetActivepage(page);
                // InitType 1 keeps only the first destination user; for example, users [u1, u2,
                // u3] become [u1]. InitType 2 passes them all.
                QStringList users = InitChat.DestUserIDs;
                if (InitSheetData.InitType == 1 && users.size() > 1)
                    users = users.mid(0, 1);
                QPointer<Trztabsheet> guard(page);
                page->Regetuser(page->Fcropinfoa.ChatTopicID, page->Fcropinfob.ChatTopicID, users,
                                InitSheetData.InitType);
                // Regetuser can show a message box, and the page may be closed meanwhile; a null
                // return then tells the caller no page exists.
                if (!guard)
                    return nullptr;
                Focuseditor(page);
            } else if (page != Factivepage) {
                page->SetMsghint(true);
            }
            if (page->ChartPanel)
                page->ChartPanel->Addmsgto(InitSheetData.MsgData);
            return page;
        }
    }
    // The constructor registers the page, so it already has a tab and is in Fpages before it is
    // built.
    auto *page = new Trztabsheet(this);
    QPointer<Trztabsheet> guard(page);
    if (InitSheetData.AddType == 1 && !InitSheetData.CallerKey)
        page->Fopenedfor = InitSheetData.ChatID;
    // If building throws, the half-built page is deleted (which also removes its tab) and the
    // exception is rethrown.
    try {
        page->NewSheet(InitSheetData, InitChat);
        if (InitSheetData.AddType == 1 && InitSheetData.NeedOpenData && !page->Opendata(InitChat)) {
            // A page whose conversation did not load would be found by no key (every message of
            // it would open one more) and would send without one. A page the user closed while
            // it loaded (the window's close) did not fail: nothing is said about it.
            Flastloadfailed = Flastrefusal == 0 && guard;
            // guard.data() is null when the page is already gone, and deleting null does nothing.
            delete guard.data();
            // A failed page that was the window's only page closes the window.
            if (Fpages.isEmpty() && Ffrm)
                Ffrm->close();
            return nullptr;
        }
        if (InitSheetData.AddType == 1 && page->ChartPanel)
            page->ChartPanel->Addmsgto(InitSheetData.MsgData);
    } catch (...) {
        delete guard.data();
        throw;
    }
    // InitType 1 brings the new page to the front with the editor focused; otherwise it is marked
    // unless it is already in front.
    if (InitSheetData.InitType == 1) {
        SetActivepage(page);
        Focuseditor(page);
    } else if (page != Factivepage) {
        page->SetMsghint(true);
    }
    return page;
}

void Trzpagecontrol::Focuseditor(Trztabsheet *page)
{
    // A conversation brought to the front is one the user is about to write in. In a window that
    // is not active this only chooses where the focus goes once it is.
    if (page && page->ChartPanel && page == Factivepage)
        page->ChartPanel->FMsgEditor->setFocus(Qt::OtherFocusReason);
}

bool Trzpagecontrol::Opendatacall(Trztabsheet *Sender, const QString &Business, const QStringList &Lines,
                                  RemoteValue &Reply)
{
    // A control without its own handler hands the call up the Fowner chain. With neither, the call
    // counts as failed.
    if (!Onopendata)
        return Fowner ? Fowner->Opendatacall(Sender, Business, Lines, Reply) : false;
    TOpenData info;
    info.IsThread = false;
    info.ParamsName = u"BusinessName;Params"_s;
    info.Business = Business;
    Onopendata(Sender, info, Lines, Reply);
    // Success needs both the handler's Result and a reply that is not an error value.
    return info.Result && !Reply.isError();
}

TCheckData Trzpagecontrol::Vlk_check(const TChatData &Newchat)
{
    TCheckData answer;
    const TLoginData login = Logininfo();
    // With nobody logged in, the answer stays not Ok and Flastcheckfailed keeps whatever the
    // caller set.
    if (!login.UserLogin)
        return answer;
    QStringList lines{u"ChatMe="_s + login.UserGUID,
                      u"CropGUID="_s + login.CorpGUID,
                      u"DESCropGUID="_s + Newchat.DestCorpID,
                      u"Order="_s + Newchat.Order,
                      u"Lever="_s + QString::number(Newchat.Level),
                      u"Chattype="_s + QString::number(Newchat.ChatType),
                      u"ChatGUID="_s + Newchat.ChatID,
                      u"ResultDataset=1"_s};
    // Only the first destination user is sent.
    if (Newchat.DestUserCount() > 0)
        lines << u"Chatto="_s + Newchat.DestUserIDs.first();
    RemoteValue reply;
    // The flag is set before the call, so every failed path from here on leaves it true.
    Flastcheckfailed = true;
    if (!Opendatacall(nullptr, u"VLK_Check"_s, lines, reply))
        return answer;
    // A row without the conversation's key would open another conversation (the server makes a
    // new one for an empty key): a failed check, like a failed call.
    const RemoteDataSet ds = replyTable(reply, u"Dataset0");
    if (!replyHas(reply, {{u"Dataset0"_s, {u"ChatGUID"_s, u"ChatCropGUID"_s}}})
        || (ds.rowCount() > 0 && !replyKeyed(reply, u"Dataset0"_s, u"ChatGUID"_s)))
        return answer;
    Flastcheckfailed = false;
    answer.Ok = true;
    // An empty table is still a good check: the answer keeps the requested ChatID. Otherwise the
    // server's ChatGUID and ChatCropGUID from row 0 are used.
    if (ds.rowCount() == 0) {
        answer.CorpAID = Newchat.ChatID;
        return answer;
    }
    answer.CorpAID = text(ds, 0, u"ChatGUID");
    answer.CorpBID = text(ds, 0, u"ChatCropGUID");
    return answer;
}

bool Trzpagecontrol::Openuserdata(MemTable &Dataset1, MemTable &Dataset2, const QString &Dataaction)
{
    const TLoginData login = Logininfo();
    // There is no logged-in check here; with nobody logged in, the corporation key sent is
    // whatever Logininfo returns.
    const QStringList lines{u"ChatCorpGUID="_s + login.CorpGUID, u"ResultDataset=1"_s, u"DataAction="_s + Dataaction};
    RemoteValue reply;
    // The flag stays true until the reply has been validated. An empty table then returns false
    // with the flag cleared, which tells callers "nothing listed" apart from "read failed".
    Flastuserdatafailed = true;
    if (!Opendatacall(nullptr, u"ChatDoMYclNew"_s, lines, reply))
        return false;
    const bool picker = Dataaction == u"2"_s;
    if (!replyHas(reply, userdataNeeds(picker)) || !userdataKeyed(reply, picker))
        return false;
    Flastuserdatafailed = false;
    if (replyTable(reply, u"Dataset0").rowCount() == 0 || replyTable(reply, u"Dataset1").rowCount() == 0)
        return false;
    qvPublic::LoadMemTableFromRecord(reply, Dataset1, u"Dataset0"_s);
    qvPublic::LoadMemTableFromRecord(reply, Dataset2, u"Dataset1"_s);
    return true;
}
