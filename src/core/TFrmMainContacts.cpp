// The contact list on the " PompoVellik " page of the right-hand panel: groups and their members on
// a panel grid, filled by the messaging client, with search and conversations on double click.

#include "TFrmMain.h"

#include "MessagingFacade.h"
#include "TdmRemoteAccess.h"
#include "controls/KeyReleaseFilter.h"
#include "controls/PersonPresence.h"
#include "controls/PictureList.h"
#include "controls/TqvBand.h"
#include "controls/TqvDBLable.h"
#include "controls/TqvImage.h"
#include "controls/TqvPanelGrid.h"
#include "controls/TqvScrollBox.h"
#include "platform/memtable/MemTable.h"
#include "platform/ui/SlidePanel.h"
#include "uTools.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Gives an empty text when the table lacks the field or the row holds null there.
QString fieldText(const MemTable &table, const MemRow &row, const QString &field)
{
    const int index = table.findField(field);
    return index < 0 || row.isNull(index) ? QString() : row.asString(index);
}

} // namespace

void TFrmMain::BuildContactList(QWidget *page)
{
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(2, 4, 2, 2);
    auto *search = new QHBoxLayout;
    edtSearchContact = new QLineEdit(page);
    edtSearchContact->setObjectName(u"edtSearchContact"_s);
    edtSearchContact->setPlaceholderText(u"输入昵称或姓名搜索"_s);
    // Each key release searches again with the whole current text.
    edtSearchContact->installEventFilter(
        new KeyReleaseFilter(edtSearchContact, [this] { SearchContacts(edtSearchContact->text()); }));
    search->addWidget(edtSearchContact, 1);
    btnNextContact = new QPushButton(u"下一个"_s, page);
    btnNextContact->setObjectName(u"btnNextContact"_s);
    // NextContact moves on to the next hit of the same text.
    connect(btnNextContact, &QPushButton::clicked, this, &TFrmMain::NextContact);
    search->addWidget(btnNextContact);
    layout->addLayout(search);

    // The list is as tall as its bands; the box scrolls it and brings a search hit into view.
    boxContacts = new TqvScrollBox(page);
    boxContacts->setObjectName(u"boxContacts"_s);
    boxContacts->setMinimumHeight(200);
    boxContacts->setFrameShape(QFrame::NoFrame);
    // The grid lives in the scroll box's content, and PanelGrid tells the box which grid to scroll
    // to a hit.
    grdContacts = new TqvPanelGrid(boxContacts->content());
    grdContacts->setObjectName(u"grdContacts"_s);
    boxContacts->PanelGrid = grdContacts;
    // Viewport resizes go to eventFilter, which keeps the grid as wide as the viewport.
    boxContacts->viewport()->installEventFilter(this);
    layout->addWidget(boxContacts, 1);
    // Keeps the search box at the top while the list is hidden.
    layout->addStretch(0);

    // Group band: the group's name; a click opens or folds its members.
    TqvBand *group = grdContacts->ItemsAppen();
    group->setGeometry(2, 2, 220, 24);
    // Group bands come from kbmtblGroupList, with CorpID as their GuidField.
    group->DataSource = kbmtblGroupList;
    group->GuidField = u"CorpID"_s;
    group->ShowTreeBtn = true;
    group->events.OnClick = [](QObject *sender) {
        if (TqvBand *band = TqvBand::Of(sender))
            band->DoCtlLBclick();
    };
    TqvDBLable *groupName = group->ItemsAppen(grdContacts->LBNameNum);
    groupName->qvFieldName = u"Name"_s;
    groupName->setGeometry(24, 4, 180, 16);
    groupName->SetTransparent(true);
    groupName->DoParentClick = true;

    // Member band: picture, name and shown name.
    TqvBand *member = grdContacts->ItemsAppen();
    member->setGeometry(12, 40, 210, 38);
    // BandLevel 1 places this band under a group band. Its rows come from kbmtblUserList, keyed by
    // DepID against the parent's CorpID.
    member->BandLevel = 1;
    member->DataSource = kbmtblUserList;
    member->KeyField = u"DepID"_s;
    member->KeyFieldParent = u"CorpID"_s;
    // ContactBandAppended uses this value to tell a member band from a group band.
    member->CountUserData1 = u"3"_s;
    member->Gradient = true;
    member->GradientEndColor = QvColors::White;
    member->GradientPosition = TGradientPosition::gpLeftToRight;
    // The band and its picture share this handler. The labels pass their double clicks on to the
    // band.
    const auto doubleClick = [this](QObject *sender) {
        if (TqvBand *band = TqvBand::Of(sender))
            ContactDoubleClicked(band);
    };
    member->events.OnDblClick = doubleClick;
    TqvImage *picture = member->ItemsAppenImage(grdContacts->ImageNameNum);
    picture->setGeometry(3, 3, 32, 32);
    picture->events.OnDblClick = doubleClick;
    TqvDBLable *memberName = member->ItemsAppen(grdContacts->LBNameNum);
    memberName->qvFieldName = u"Name"_s;
    memberName->setGeometry(40, 3, 160, 16);
    // On the band's own colour: yellow for a person on line, grey otherwise.
    memberName->SetTransparent(true);
    memberName->DoParentDBLClick = true;
    TqvDBLable *shownName = member->ItemsAppen(grdContacts->LBNameNum);
    shownName->qvFieldName = u"ShowName"_s;
    shownName->setGeometry(40, 20, 160, 14);
    shownName->SetFontColor(QvColors::Gray);
    shownName->SetTransparent(true);
    shownName->DoParentDBLClick = true;
    // Makes the member band the group band's sub band.
    group->BSubBand = member;

    // The grid follows kbmtblGroupList, and each band it adds goes to ContactBandAppended.
    grdContacts->SetMasterDataSource(kbmtblGroupList);
    grdContacts->OnAppenBand = [this](TqvBand *band) { ContactBandAppended(band); };
    grdContacts->installEventFilter(this);
    // The grid stays hidden until ReadContactList finds users.
    grdContacts->hide();
}

bool TFrmMain::eventFilter(QObject *watched, QEvent *event)
{
    // A resize of the grid refits the bands.
    if (watched == grdContacts && event->type() == QEvent::Resize)
        FitContactBands();
    // The list spans the visible width; only its height scrolls.
    if (boxContacts && watched == boxContacts->viewport() && event->type() == QEvent::Resize)
        grdContacts->resize(boxContacts->viewport()->width(), grdContacts->height());
    // Each event also goes on to the base filter, so nothing is consumed here.
    return QMainWindow::eventFilter(watched, event);
}

void TFrmMain::FitContactBands()
{
    // Every band spans the panel, and its names the band: nothing is cut at a fixed width.
    const int room = grdContacts->width() - grdContacts->Leftwidth - grdContacts->Rightwidth - 4;
    // For example, a grid 300 wide with side widths of 10 and 10 leaves room 276. A band at x 12
    // becomes 264 wide, and a label at x 40 in it becomes 220 wide. No band goes below 120 and no
    // label below 20.
    const QList<TqvBand *> bands = grdContacts->findChildren<TqvBand *>();
    for (TqvBand *band : bands) {
        const int width = qMax(120, room - band->x());
        // Bands already at the right width are skipped, along with their labels.
        if (band->width() == width)
            continue;
        band->resize(width, band->height());
        for (TqvDBLable *label : band->findChildren<TqvDBLable *>(Qt::FindDirectChildrenOnly))
            label->resize(qMax(20, width - label->x() - 4), label->height());
    }
}

void TFrmMain::OpenContactPanel()
{
    // Page 0 of the slide panel is the contact list. The list is read again on each opening.
    slidePanel->setOpen(true);
    slidePanel->setCurrentPage(0);
    ReadContactList();
}

void TFrmMain::ReadContactList()
{
    // The grid stays hidden unless users come back.
    grdContacts->hide();
    // Without the messaging client there is no one to list yet.
    if (MessagingFacade *client = Messaging::client())
        client->OpenUserData(*kbmtblUserList, *kbmtblGroupList, u"1"_s);
    if (kbmtblUserList->isActive() && kbmtblUserList->recordCount() > 0) {
        kbmtblGroupList->first();
        // Closing and opening the grid rebuilds its bands, starting from the first group row.
        grdContacts->close();
        grdContacts->open();
        grdContacts->show();
        FitContactBands();
    }
}

void TFrmMain::ContactBandAppended(TqvBand *band)
{
    // Only member bands, marked by CountUserData1 "3", that have a data source are filled.
    if (!band || band->CountUserData1 != u"3"_s || !band->DataSource)
        return;
    const MemTable &users = *band->DataSource;
    // The band's row is found by its bookmark; if the bookmark is no longer in the table, the band
    // is left as it is.
    const int position = users.positionOf(band->rowBookmark());
    if (position < 0)
        return;
    const MemRow row = users.row(position);
    band->UserData6 = fieldText(users, row, u"USERTYPE"_s);
    // USERTYPE 1 stores state, id, shown name and the own company; any other type stores the
    // conversation fields in their place.
    if (band->UserData6 == u"1"_s) {
        band->UserData1 = fieldText(users, row, u"state"_s);
        band->UserData2 = fieldText(users, row, u"USERGUID"_s);
        band->UserData3 = fieldText(users, row, u"SHOWNAME"_s);
        band->UserData4 = dmRemoteAccess ? dmRemoteAccess->CorpGUID : QString();
    } else {
        band->UserData1 = fieldText(users, row, u"ChatGUID"_s);
        band->UserData2 = fieldText(users, row, u"CropGUID"_s);
        band->UserData3 = fieldText(users, row, u"lever"_s);
        band->UserData4 = fieldText(users, row, u"Chattype"_s);
        band->UserData5 = fieldText(users, row, u"ChatCropGUID"_s);
    }
    // A shown name that only repeats the name is not written a second time.
    const QString name = fieldText(users, row, u"Name"_s).trimmed();
    for (TqvDBLable *label : band->findChildren<TqvDBLable *>(Qt::FindDirectChildrenOnly)) {
        if (label->qvFieldName == u"ShowName"_s && label->Caption().trimmed() == name)
            label->hide();
    }
    // The band counts as on line when state is "1"; ShowPersonPresence colours the band.
    const bool online = fieldText(users, row, u"state"_s) == u"1"_s;
    ShowPersonPresence(band, online);
    band->update();
}

void TFrmMain::ContactDoubleClicked(TqvBand *band)
{
    MessagingFacade *client = Messaging::client();
    // Nothing happens without a band or the messaging client.
    if (!band || !client)
        return;
    const QString ownCorp = dmRemoteAccess ? dmRemoteAccess->CorpGUID : QString();
    // A band whose UserData6 is not "2" starts a conversation under a new GUID, addressed to the
    // id in UserData2.
    if (band->UserData6 != u"2"_s) {
        client->Chat(uTools::NewGUIDText(), ownCorp, band->UserData2, QString(), 1, 0, band->UserData5, QString());
        return;
    }
    // The own company's conversation of kind 2 is not opened from here.
    if (band->UserData3 == u"2"_s && band->UserData2 == ownCorp)
        return;
    // Kind and level are parsed from text, and a value that is not a number gives 0.
    client->Chat(band->UserData1, band->UserData2, QString(), QString(), band->UserData3.toInt(),
                 band->UserData4.toInt(), band->UserData5, QString());
}

void TFrmMain::SearchContacts(const QString &text)
{
    // Earlier marks are cancelled before the new text is marked; NextContact keeps them.
    grdContacts->MarkCanel();
    grdContacts->Mark(nullptr, text, false);
}

void TFrmMain::NextContact()
{
    const QString text = edtSearchContact->text();
    // An empty search shows a hint and marks nothing.
    if (text.isEmpty()) {
        uTools::ShowInfo(u"请先输入搜索关键字再进行操作。"_s);
        return;
    }
    grdContacts->Mark(nullptr, text, true);
}
