/*
 * Lets the user tick contacts to add to a conversation, through one shared picker dialog made on
 * first use. InviteMembers drives it: it builds the chat data from the page's corp data and
 * current members, sets addtype (1 when a one-to-one chat must become a new group), calls GetUser
 * for the header, refills both tables through the root page control, calls ShowUsers to open the
 * grid and tick present members, runs the dialog modally, and on Added opens a new page. The grid
 * shows group bands from kbmtbl3 with member bands from kbmtbl4 under them, joined by DepID and
 * DocEntry. Member bands carry CountUserData1 "3", and BandMade puts each member's guid in
 * UserData2, which ShowUsers and AddClick compare case-folded.
 */
#include "TfrmQvSelectUser.h"

#include "Trzpagecontrol.h"
#include "Trztabsheet.h"

#include "controls/KeyReleaseFilter.h"
#include "controls/PersonPresence.h"
#include "controls/TqvBand.h"
#include "controls/TqvDBLable.h"
#include "controls/TqvImage.h"
#include "controls/TqvPanelGrid.h"
#include "controls/TqvScrollBox.h"
#include "platform/memtable/MemTable.h"
#include "platform/ui/MessageBoxService.h"
#include "platform/ui/ModalDialogs.h"
#include "platform/ui/WindowShadow.h"

#include <QDateTime>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Finds the row behind a band through its bookmark. It returns an empty string when the row or the
// field is missing or the value is null, so callers can compare the result directly.
QString fieldText(const MemTable &table, const TqvBand *band, QStringView field)
{
    const int position = table.positionOf(band->rowBookmark());
    const int column = table.findField(field);
    if (position < 0 || column < 0)
        return QString();
    const MemRow row = table.row(position);
    return row.isNull(column) ? QString() : row.asString(column);
}

// A QPointer, so Instance makes a new dialog once the old one has been destroyed; the dialog has
// no parent.
QPointer<TfrmQvSelectUser> thePicker;

} // namespace

TfrmQvSelectUser::TfrmQvSelectUser(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"TfrmQvSelectUser"_s);
    setWindowTitle(u"用户选择"_s);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(488, 395);
    setStyleSheet(u"TfrmQvSelectUser { border: 1px solid #5B9BD5; background: white; }"_s);
    kbmtbl3 = new MemTable(this);
    kbmtbl4 = new MemTable(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    Toppanel = new QWidget(this);
    Toppanel->setFixedHeight(71);
    Toppanel->setObjectName(u"Toppanel"_s);
    Toppanel->setStyleSheet(u"#Toppanel { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #E9F3FC, "
                            u"stop:1 #7CAFE9); }"_s);
    // The header is watched so dragging it moves the frameless window (see eventFilter).
    Toppanel->installEventFilter(this);
    auto *product = new QLabel(u"PompoVellik"_s, Toppanel);
    QFont big = product->font();
    big.setBold(true);
    big.setPointSize(16);
    product->setFont(big);
    product->setGeometry(12, 6, 300, 30);
    product->setAttribute(Qt::WA_TransparentForMouseEvents);
    lblHint = new QLabel(u"添加成员至:"_s, Toppanel);
    lblHint->setObjectName(u"lblHint"_s);
    lblHint->setGeometry(12, 42, 160, 20);
    lblCaption = new QLabel(Toppanel);
    lblCaption->setObjectName(u"lblCaption"_s);
    lblCaption->setTextFormat(Qt::PlainText);
    lblCaption->setGeometry(90, 42, 380, 20);
    edtCaption = new QLineEdit(Toppanel);
    edtCaption->setObjectName(u"edtCaption"_s);
    edtCaption->setPlaceholderText(u"输入交流话题"_s);
    edtCaption->setMaxLength(50);
    edtCaption->setGeometry(90, 40, 280, 24);
    btnClose = new QPushButton(u"×"_s, Toppanel);
    btnClose->setObjectName(u"btnClose"_s);
    btnClose->setGeometry(486 - 28, 2, 26, 22);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(Toppanel);

    auto *searchBar = new QWidget(this);
    searchBar->setFixedHeight(32);
    auto *search = new QHBoxLayout(searchBar);
    search->setContentsMargins(6, 3, 6, 3);
    Edit2 = new QLineEdit(searchBar);
    Edit2->setObjectName(u"Edit2"_s);
    Edit2->setPlaceholderText(u"输入昵称或姓名搜索"_s);
    // Every key release reruns the search from the start.
    Edit2->installEventFilter(new KeyReleaseFilter(Edit2, [this] { Edit2KeyUp(); }));
    search->addWidget(Edit2, 1);
    Button2 = new QPushButton(u"下一个"_s, searchBar);
    Button2->setObjectName(u"Button2"_s);
    connect(Button2, &QPushButton::clicked, this, &TfrmQvSelectUser::Button2Click);
    search->addWidget(Button2);
    layout->addWidget(searchBar);

    // The list is as tall as its bands; the box scrolls it and brings a search hit into view.
    boxUsers = new TqvScrollBox(this);
    boxUsers->setObjectName(u"boxUsers"_s);
    boxUsers->setFrameShape(QFrame::NoFrame);
    grdUsers = new TqvPanelGrid(boxUsers->content());
    grdUsers->setObjectName(u"grdUsers"_s);
    boxUsers->PanelGrid = grdUsers;
    // Watching the viewport's resizes keeps the grid as wide as the visible area.
    boxUsers->viewport()->installEventFilter(this);
    TqvBand *group = grdUsers->ItemsAppen();
    group->setGeometry(2, 2, 450, 24);
    group->DataSource = kbmtbl3;
    group->GuidField = u"DocEntry"_s;
    group->ShowTreeBtn = true;
    group->showCheckBtn = true;
    TqvDBLable *groupName = group->ItemsAppen(grdUsers->LBNameNum);
    groupName->qvFieldName = u"Name"_s;
    groupName->setGeometry(44, 4, 300, 16);
    groupName->SetTransparent(true);
    TqvBand *member = grdUsers->ItemsAppen();
    member->setGeometry(14, 40, 438, 38);
    member->BandLevel = 1;
    member->DataSource = kbmtbl4;
    member->KeyField = u"DepID"_s;
    member->KeyFieldParent = u"DocEntry"_s;
    member->GuidField = u"USERGUID"_s;
    // "3" marks member bands; BandMade, ShowUsers and AddClick test it to tell members from
    // groups.
    member->CountUserData1 = u"3"_s;
    member->showCheckBtn = true;
    member->Gradient = true;
    member->GradientEndColor = QvColors::White;
    member->GradientPosition = TGradientPosition::gpLeftToRight;
    TqvImage *picture = member->ItemsAppenImage(grdUsers->ImageNameNum);
    picture->setGeometry(24, 3, 32, 32);
    TqvDBLable *name = member->ItemsAppen(grdUsers->LBNameNum);
    name->qvFieldName = u"Name"_s;
    name->setGeometry(62, 3, 200, 16);
    name->SetTransparent(true);
    TqvDBLable *shown = member->ItemsAppen(grdUsers->LBNameNum);
    shown->qvFieldName = u"ShowName"_s;
    shown->setGeometry(62, 20, 200, 14);
    shown->SetFontColor(QvColors::Gray);
    shown->SetTransparent(true);
    group->BSubBand = member;
    grdUsers->SetMasterDataSource(kbmtbl3);
    grdUsers->OnAppenBand = [this](TqvBand *band) { BandMade(band); };
    layout->addWidget(boxUsers, 1);

    auto *bottom = new QWidget(this);
    bottom->setFixedHeight(32);
    auto *buttons = new QHBoxLayout(bottom);
    buttons->setContentsMargins(6, 3, 6, 3);
    buttons->addStretch(1);
    btnAdd = new QPushButton(u"添加"_s, bottom);
    btnAdd->setObjectName(u"btnAdd"_s);
    connect(btnAdd, &QPushButton::clicked, this, &TfrmQvSelectUser::AddClick);
    buttons->addWidget(btnAdd);
    layout->addWidget(bottom);

    // The drop shadow, where the desktop can show one: it paints the frame and background then.
    if (const int margin = WindowShadow::install(this, QColor(0x5B, 0x9B, 0xD5), Qt::white); margin > 0) {
        setStyleSheet(QString());
        setFixedSize(488 + 2 * margin, 395 + 2 * margin);
        layout->setContentsMargins(1 + margin, 1 + margin, 1 + margin, 1 + margin);
    }
}

TfrmQvSelectUser *TfrmQvSelectUser::Instance()
{
    // Each call returns the same dialog, so its tables, addtype and NewChat remain from the last
    // use until refilled.
    if (!thePicker)
        thePicker = new TfrmQvSelectUser();
    return thePicker;
}

void TfrmQvSelectUser::GetUser(const TChatData &_NewChat)
{
    edtCaption->clear();
    NewChat = _NewChat;
    ordercaption = NewChat.OrderCaption.trimmed();
    FAdded = false;
    // addtype must be set before this call. 0 shows the existing topic, or a general hint when
    // there is none; 1 shows the field for a new topic.
    if (addtype == 0) {
        edtCaption->hide();
        if (!ordercaption.isEmpty()) {
            lblHint->setText(u"添加成员至:"_s);
            lblCaption->setText(ordercaption);
            lblCaption->show();
        } else {
            lblHint->setText(u"添加成员至当前沟通话题"_s);
            lblCaption->hide();
        }
    } else {
        lblHint->setText(u"添加成员至:"_s);
        edtCaption->show();
        lblCaption->hide();
    }
}

void TfrmQvSelectUser::ShowUsers()
{
    // Earlier search marks are cleared, and the grid is closed and reopened so its bands are
    // rebuilt from the refilled tables.
    grdUsers->MarkCanel();
    kbmtbl3->first();
    grdUsers->close();
    // Lists without their keys are not shown rather than failing the picker.
    if (kbmtbl3->recordCount() > 0 && kbmtbl3->findField(u"DocEntry") >= 0
        && (!kbmtbl4->isActive() || (kbmtbl4->findField(u"USERGUID") >= 0 && kbmtbl4->findField(u"DepID") >= 0)))
        grdUsers->open();
    // The present members arrive ticked (the grid sets its boxes once a band is complete).
    QSet<QString> present;
    present.reserve(NewChat.DestUserIDs.size());
    for (const QString &user : std::as_const(NewChat.DestUserIDs))
        present.insert(user.toCaseFolded());
    for (TqvBand *band : grdUsers->createdBands())
        if (band->CountUserData1 == u"3"_s && !band->UserData2.isEmpty()
            && present.contains(band->UserData2.toCaseFolded()))
            band->setChecked(true);
}

void TfrmQvSelectUser::BandMade(TqvBand *band)
{
    // The grid calls this for each band it appends. A state of "1" means online; anything else,
    // including a missing field, means offline.
    if (!band || band->CountUserData1 != u"3"_s)
        return;
    const bool online = fieldText(*kbmtbl4, band, u"state") == u"1"_s;
    ShowPersonPresence(band, online);
    band->UserData1 = online ? u"1"_s : u"0"_s;
    band->UserData2 = fieldText(*kbmtbl4, band, u"USERGUID");
    band->update();
}

void TfrmQvSelectUser::Edit2KeyUp()
{
    grdUsers->MarkCanel();
    // Marks are cleared before each new search; Button2 searches again with true and keeps the
    // earlier marks.
    grdUsers->Mark(nullptr, Edit2->text(), false);
}

void TfrmQvSelectUser::Button2Click()
{
    if (Edit2->text().isEmpty()) {
        MessageBoxes::showMessage(u"请输入搜索关键字"_s);
        return;
    }
    grdUsers->Mark(nullptr, Edit2->text(), true);
}

void TfrmQvSelectUser::AddClick()
{
    if (addtype == 1) {
        // For a new group an empty topic becomes a default one followed by the current time in
        // yyMMdd HH:mm form.
        if (edtCaption->text().trimmed().isEmpty())
            edtCaption->setText(u"临时沟通"_s + QDateTime::currentDateTime().toString(u"yyMMdd HH:mm"_s));
        ordercaption = edtCaption->text();
        NewChat.OrderCaption = ordercaption;
    }
    // The list is made anew from the ticked contacts, each once.
    QStringList chosen;
    QSet<QString> seen;
    for (TqvBand *band : grdUsers->createdBands()) {
        if (band->CountUserData1 == u"3"_s && band->isChecked() && !band->UserData2.isEmpty()) {
            QString key = band->UserData2.toCaseFolded();
            if (!seen.contains(key)) {
                seen.insert(std::move(key));
                chosen << band->UserData2;
            }
        }
    }
    // The list replaces the previous DestUserIDs: a present member left unticked is dropped, and a
    // guid seen twice (case-folded) is kept once, in its first spelling.
    NewChat.DestUserIDs = chosen;
    FAdded = true;
    accept();
}

void TfrmQvSelectUser::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Centred on the available area of the window's screen at every showing.
    if (QWidget *w = window(); w && w->screen())
        move(w->screen()->availableGeometry().center() - rect().center());
}

bool TfrmQvSelectUser::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Toppanel)
        m_drag.follow(this, event);
    // The list spans the visible width; only its height scrolls.
    if (boxUsers && watched == boxUsers->viewport() && event->type() == QEvent::Resize)
        grdUsers->resize(boxUsers->viewport()->width(), grdUsers->height());
    return QDialog::eventFilter(watched, event);
}

void TfrmQvSelectUser::InviteMembers(Trztabsheet *page)
{
    // Only pages of add type 1 with a page control can invite.
    if (!page || page->AddType() != 1 || !page->Pagecontrol())
        return;
    // The question box, the table load and the modal run all run event loops that can destroy the
    // page, so guard is checked after each of them.
    QPointer<Trztabsheet> guard(page);
    const TCorpData a = page->Fcropinfoa;
    const TCorpData b = page->Fcropinfob;
    TInitSheetData building;
    building.AddType = 1;
    building.InitType = 2;
    building.NeedOpenData = true;
    TChatData chat;
    // A one-to-one chat becomes a new group with a fresh GUID; any other chat keeps its ids.
    chat.ChatType = a.ChatType == Messaging::ChatTypeOneToOne ? Messaging::ChatTypeGroup : a.ChatType;
    chat.Level = a.Level;
    if (a.ChatType != Messaging::ChatTypeOneToOne) {
        chat.ChatID = a.ChatID;
        building.ChatID = a.ChatCorpID;
    } else {
        chat.ChatID = Messaging::NewGuidText();
    }
    chat.DestCorpID = a.CorpID;
    chat.AddUserCorpID = b.CorpID;
    if (Trztabsheet *members = page->Sidepage(0); members && members->FGropkbmtableb) {
        const MemTable &own = *members->FGropkbmtableb;
        // The current members come from side page 0's userguid column; empty values are skipped,
        // and a missing column leaves the list empty.
        const int column = own.findField(u"userguid");
        for (int i = 0; column >= 0 && i < own.recordCount(); ++i) {
            const QString user = own.row(i).asString(column);
            if (!user.isEmpty())
                chat.DestUserIDs << user;
        }
    }
    TfrmQvSelectUser *picker = Instance();
    if (a.ChatType == Messaging::ChatTypeOneToOne) {
        if (MessageBoxes::show(u"确认信息"_s, u"当前对话不能直接添加成员,您要建立新群吗？"_s, QMessageBox::Question,
                               QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
            != QMessageBox::Yes)
            return;
        picker->addtype = 1;
    } else {
        picker->addtype = 0;
    }
    picker->GetUser(chat);
    if (!guard)
        return;
    // Refilled for every showing, never from the last one.
    picker->kbmtbl3->empty();
    picker->kbmtbl4->empty();
    Trzpagecontrol *root = page->Pagecontrol()->Root();
    // Fills the member table and the group table in one call; the results are checked before the
    // picker is shown.
    root->Openuserdata(*picker->kbmtbl4, *picker->kbmtbl3, u"2"_s);
    if (!guard)
        return;
    if (root->Lastuserdatafailed()) {
        // No list was read: the picker offers nothing to confirm, and no member list is sent.
        MessageBoxes::showCallFailure(QString::fromUtf16(Messaging::ContactsNotReadText));
        return;
    }
    picker->ShowUsers();
    ModalDialogs::exec(*picker);
    // Closed without "添加": nothing is sent and no group is made.
    if (!picker->Added() || !guard)
        return;
    // The new page gets the picker's NewChat: the ticked members and, for a new group, its topic.
    page->Pagecontrol()->Root()->Newpage(building, picker->NewChat);
}
