/*
 * Implements the pages of a tab control: either a conversation page (AddType 1) or one of four
 * side pages (members, documents, shared files, history). A conversation page builds the side
 * pages into a nested Trzpagecontrol of its own. Each page registers with its control on
 * construction and unregisters on destruction, and each setter reports changes through
 * Pagechanged. A conversation's Opendata reads the conversation through the control's Opendatacall
 * and spreads the reply's tables over the side pages. Regetuser refreshes the member lists and
 * Showmembercard opens a member's card. Tmovebasepanel is the caption bar whose drag moves the
 * chat window.
 */
#include "Trztabsheet.h"

#include "ElidedLabel.h"
#include "Tchartpanel.h"
#include "TfrmShowUserInfo.h"
#include "Trzpagecontrol.h"

#include "controls/BuiltInPictures.h"
#include "controls/TQvSpeedButton.h"
#include "controls/TqvBand.h"
#include "controls/TqvDBLable.h"
#include "controls/TqvPanelGrid.h"
#include "controls/qvPublic.h"
#include "platform/memtable/MemTable.h"
#include "platform/remote/ReplyNeeds.h"
#include "platform/ui/MessageBoxService.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QString text(const RemoteDataSet &ds, qsizetype row, QStringView field)
{
    const int column = ds.fieldIndex(field);
    return column < 0 || row >= ds.rowCount() ? QString() : ds.value(row, column).asText();
}

// Missing, blank or non-numeric text reads as 0, so a reply without "result" counts as no refusal.
int number(const RemoteDataSet &ds, qsizetype row, QStringView field)
{
    return text(ds, row, field).trimmed().toInt();
}

// The product's name, shown until the conversation has loaded.
constexpr char16_t ProductName[] = u"PompoVellik";

} // namespace

// --- caption bar ---

Tmovebasepanel::Tmovebasepanel(QWidget *parent)
    : QWidget(parent)
{
}

void Tmovebasepanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // A horizontal gradient from StartColor at the left to EndColor at the right.
    QLinearGradient g(0, 0, width(), 0);
    g.setColorAt(0, qvColor(StartColor));
    g.setColorAt(1, qvColor(EndColor));
    painter.fillRect(rect(), g);
}

void Tmovebasepanel::mousePressEvent(QMouseEvent *event)
{
    // Only a left press starts a drag, and only when there is a window to move.
    if (event->button() != Qt::LeftButton || !LinkForm)
        return;
    Fcanmove = true;
    FDonwpoint = event->globalPosition().toPoint();
    FFormAtPress = LinkForm->pos();
}

void Tmovebasepanel::mouseMoveEvent(QMouseEvent *event)
{
    // The window moves by the pointer's offset since the press. For example, a press at (100,100)
    // with the window at (50,40), followed by a move to (130,90), puts the window at (80,30).
    if (Fcanmove && LinkForm)
        LinkForm->move(FFormAtPress + (event->globalPosition().toPoint() - FDonwpoint));
}

void Tmovebasepanel::mouseReleaseEvent(QMouseEvent *)
{
    // Any release ends the drag, whichever button it was.
    Fcanmove = false;
}

// --- page ---

Trztabsheet::Trztabsheet(Trzpagecontrol *pageControl)
    : QWidget(pageControl)
    , Fpagecontrol(pageControl)
{
    setAutoFillBackground(false);
    // A new page starts in its control's colour.
    Fcolor = pageControl->Color();
    // Registering happens before any building, so the tab exists while the page is filled.
    pageControl->Addpage(this);
}

Trztabsheet::~Trztabsheet()
{
    // Unregistering keeps the control's list free of a deleted page.
    if (Fpagecontrol)
        Fpagecontrol->Removepage(this);
}

int Trztabsheet::Pageindex() const
{
    return Fpagecontrol ? Fpagecontrol->Indexofpage(this) : -1;
}

void Trztabsheet::SetPageindex(int index)
{
    if (!Fpagecontrol)
        return;
    const int last = Fpagecontrol->Pagecount() - 1;
    // Out-of-range indices throw. For example, with four pages, index 4 throws "…between 0 and 3".
    if (index < 0 || index > last)
        throw Erztabcontrolerror(QStringLiteral("%1 is an invalid PageIndex value. PageIndex must be between 0 and %2")
                                     .arg(index)
                                     .arg(last));
    Fpagecontrol->Movepage(this, index);
}

int Trztabsheet::Tabindex() const
{
    // A hidden tab has no index. Otherwise the result counts the visible pages up to and including
    // this one, so a page after one hidden page at position 2 gets index 1.
    if (!Fpagecontrol || !Ftabvisible)
        return -1;
    int visible = -1;
    for (int i = 0; i < Fpagecontrol->Pagecount(); ++i) {
        Trztabsheet *page = Fpagecontrol->Getpage(i);
        if (page->Tabvisible())
            ++visible;
        if (page == this)
            return visible;
    }
    return -1;
}

void Trztabsheet::SetCaption(const QString &caption)
{
    // Each setter returns early on an unchanged value, so the full re-push in Pagechanged runs
    // only on a real change.
    if (Fcaption == caption)
        return;
    Fcaption = caption;
    if (Fpagecontrol)
        Fpagecontrol->Pagechanged(this);
}

void Trztabsheet::SetTabvisible(bool v)
{
    if (Ftabvisible == v)
        return;
    Ftabvisible = v;
    if (Fpagecontrol)
        Fpagecontrol->Pagechanged(this);
}

void Trztabsheet::SetTabenabled(bool v)
{
    if (Ftabenabled == v)
        return;
    Ftabenabled = v;
    if (Fpagecontrol)
        Fpagecontrol->Pagechanged(this);
}

void Trztabsheet::SetColor(BgrColor v)
{
    if (Fcolor == v)
        return;
    Fcolor = v;
    update();
    if (Fpagecontrol)
        Fpagecontrol->Pagechanged(this);
}

void Trztabsheet::SetImageindex(int v)
{
    if (Fimageindex == v)
        return;
    Fimageindex = v;
    if (Fpagecontrol)
        Fpagecontrol->Pagechanged(this);
}

void Trztabsheet::SetDisabledindex(int v)
{
    if (Fdisabledindex == v)
        return;
    Fdisabledindex = v;
    if (Fpagecontrol)
        Fpagecontrol->Pagechanged(this);
}

void Trztabsheet::SetMsghint(bool v)
{
    if (Fmsghint == v)
        return;
    Fmsghint = v;
    if (Fpagecontrol)
        Fpagecontrol->Pagechanged(this);
}

void Trztabsheet::SetVisible(bool)
{
    // Showing and hiding belong to the control (through SetActivepage), so setting visibility
    // directly always throws.
    throw Erztabcontrolerror(QStringLiteral("You cannot change the Visible property of a page"));
}

void Trztabsheet::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    bool handled = false;
    // The handler may take over the painting by setting handled; the gradient is drawn only when
    // it does not.
    if (Onpaintbackground)
        Onpaintbackground(painter, rect(), handled);
    if (handled)
        return;
    QLinearGradient g(0, 0, width(), 0);
    g.setColorAt(0, qvColor(Fcolor));
    g.setColorAt(1, QColor(218, 233, 239));
    painter.fillRect(rect(), g);
}

Trztabsheet *Trztabsheet::Sidepage(int index) const
{
    return FPagectlinfo ? FPagectlinfo->Getpage(index) : nullptr;
}

Trztabsheet *Trztabsheet::Conversation() const
{
    // A conversation page is its own conversation. A side page walks up its parents to the
    // conversation page that holds its control, or returns null when there is none.
    if (Faddtype == 1)
        return const_cast<Trztabsheet *>(this);
    // A side page's control sits in its conversation page.
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (auto *page = qobject_cast<Trztabsheet *>(w); page && page->AddType() == 1)
            return page;
    return nullptr;
}

// --- building ---

void Trztabsheet::NewSheet(const TInitSheetData &InitSheet, const TChatData &InitChat)
{
    Faddtype = InitSheet.AddType;
    switch (Faddtype) {
    case 1:
        buildConversation(InitSheet, InitChat);
        break;
    case 2:
        SetCaption(u"参与人员"_s);
        buildMembers();
        break;
    case 3:
        SetCaption(u"单据信息"_s);
        FOrderlistkbmtablemaster = new MemTable(this);
        FOrderlistkbmtable = new MemTable(this);
        buildDocuments();
        break;
    case 4:
        SetCaption(u"共享文件"_s);
        FSharelistkbmtable = new MemTable(this);
        buildSharedFiles();
        // The shared-file and history pages load when activated, so their reads are not made while
        // the conversation is built.
        Onactive = [](Trztabsheet *page) { page->LoadSharedFiles(); };
        break;
    case 5:
        SetCaption(u"消息记录"_s);
        FMsglistkbmtable = new MemTable(this);
        buildHistory();
        Onactive = [](Trztabsheet *page) { page->QueryMessagesCount(); };
        break;
    default:
        break;
    }
}

void Trztabsheet::buildConversation(const TInitSheetData &InitSheet, const TChatData &InitChat)
{
    SetCaption(QString::fromUtf16(ProductName));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Fcaptionpanel = new Tmovebasepanel(this);
    Fcaptionpanel->setObjectName(u"captionPanel"_s);
    Fcaptionpanel->setFixedHeight(40);
    // The bar takes its colours from the control, and it drags the window the control is set with
    // (Frm).
    Fcaptionpanel->StartColor = Fpagecontrol->Endcolor();
    Fcaptionpanel->EndColor = Fpagecontrol->Color();
    Fcaptionpanel->LinkForm = Fpagecontrol->Frm();
    // The heading keeps to the panel's width: a long one ends in "…".
    FLbcropshortname = new ElidedLabel(QString::fromUtf16(ProductName), Fcaptionpanel);
    FLbcropshortname->setObjectName(u"captionLabel"_s);
    QFont f = FLbcropshortname->font();
    f.setBold(true);
    f.setPointSize(15);
    FLbcropshortname->setFont(f);
    // The heading takes the pointer for its tool tip; its presses go on to the bar, which drags.
    FLbcropshortname->setTextInteractionFlags(Qt::NoTextInteraction);
    auto *heading = new QHBoxLayout(Fcaptionpanel);
    heading->setContentsMargins(10, 0, 10, 6);
    heading->addWidget(FLbcropshortname, 1, Qt::AlignVCenter);
    layout->addWidget(Fcaptionpanel);

    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    Falclientpanel = new QWidget(this);
    Falclientpanel->setObjectName(u"clientPanel"_s);
    body->addWidget(Falclientpanel, 1);

    FPagectlinfo = new Trzpagecontrol(this);
    FPagectlinfo->setObjectName(u"sidePages"_s);
    FPagectlinfo->setFixedWidth(295);
    // The side control sends its calls through this page's control. Its identity is read through a
    // QPointer, so once that control is gone it yields an empty login.
    FPagectlinfo->SetOnopendataFrom(Fpagecontrol);
    FPagectlinfo->SetLogininfosource(
        [control = QPointer<Trzpagecontrol>(Fpagecontrol)] { return control ? control->Logininfo() : TLoginData(); });
    FPagectlinfo->SetBackgroundcolor(Fpagecontrol->Endcolor());
    FPagectlinfo->SetColor(Fpagecontrol->Endcolor());
    FPagectlinfo->SetEndcolor(Fpagecontrol->Endcolor());
    FPagectlinfo->SetGradientalign(Trzcustomtabcontrol::gpLeftToRight);
    FPagectlinfo->SetTabstyle(Trzcustomtabcontrol::Tsroundcorners);
    FPagectlinfo->SetTabheight(25);
    FPagectlinfo->SetUsecoloredtabs(true);
    FPagectlinfo->SetBoldcurrenttab(true);
    FPagectlinfo->SetUsegradients(false);
    FPagectlinfo->SetShowfullframe(false);
    FPagectlinfo->SetShowshadow(false);
    FPagectlinfo->SetLockmove(true);
    body->addWidget(FPagectlinfo);
    layout->addLayout(body, 1);

    // Side pages are built from a copy of the conversation's data, but they make no read and carry
    // no message of their own; the conversation's Opendata fills them.
    TInitSheetData side = InitSheet;
    side.NeedOpenData = false;
    side.MsgData = TMsgData();
    // While building, activations only mark pages and run no Onactive. The pages at indices 0 to 3
    // are, in order, the members, documents, shared-file and history pages.
    FPagectlinfo->Beginbuild();
    for (int kind = 2; kind <= 5; ++kind) {
        side.AddType = kind;
        FPagectlinfo->Newpage(side, InitChat);
    }
    // The documents tab starts hidden.
    if (Trztabsheet *document = FPagectlinfo->Getpage(1))
        document->SetTabvisible(false);
    FPagectlinfo->SetActivepage(FPagectlinfo->Getpage(0));
    FPagectlinfo->Endbuild();

    auto *clientLayout = new QVBoxLayout(Falclientpanel);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    // The chat panel is built last, after the side pages it may reach.
    ChartPanel = new Tchartpanel(Falclientpanel);
    ChartPanel->setObjectName(u"chartPanel"_s);
    ChartPanel->SetSheetControl(this);
    clientLayout->addWidget(ChartPanel);
}

TqvPanelGrid *Trztabsheet::buildMemberGrid(MemTable *table, int height, int bandsPerPage)
{
    // MaxRow sets how many bands the grid shows. The single band here acts as the template for
    // each member row.
    auto *grid = new TqvPanelGrid(this);
    grid->setFixedHeight(height);
    grid->MaxRow = bandsPerPage;
    TqvBand *band = grid->ItemsAppen();
    band->setGeometry(2, 2, 280, 46);
    band->DataSource = table;
    TQvSpeedButton *picture = band->ItemsAppenButton(grid->ButtonNameNum);
    picture->setGeometry(6, 6, 34, 34);
    picture->SetCaption(QString());
    picture->SetPngImage(qvPublic::BuiltInPng(8));
    picture->SetFlat(true);
    picture->setEnabled(false);
    TqvDBLable *name = band->ItemsAppen(grid->LBNameNum);
    name->qvFieldName = u"userCaption"_s;
    name->FieldCaption = u"昵称:"_s;
    name->setGeometry(46, 14, 220, 18);
    QFont f = name->font();
    f.setBold(true);
    f.setPointSize(10);
    name->setFont(f);
    name->DoParentClick = true;
    // A click can come from a child of the band, so the handler walks up to the band and opens the
    // card for the key that band holds.
    band->events.OnClick = [this](QObject *sender) {
        for (QObject *o = sender; o; o = o->parent())
            if (auto *b = qobject_cast<TqvBand *>(o)) {
                Showmembercard(b->UserData1);
                return;
            }
    };
    // Each band made for a row stores that row's UserGUID in UserData1. A band whose row cannot be
    // found, or a table without the field, leaves UserData1 unset.
    grid->OnAppenBand = [table](TqvBand *made) {
        if (!made || !made->DataSource)
            return;
        const int position = table->positionOf(made->rowBookmark());
        if (position < 0)
            return;
        const int column = table->findField(u"UserGUID");
        if (column >= 0)
            made->UserData1 = table->row(position).asString(column);
    };
    grid->SetMasterDataSource(table);
    return grid;
}

void Trztabsheet::buildMembers()
{
    // The page has two sections, the other side's and the own side's, each a 50-high header over a
    // member grid (220 high with 4 bands, then 158 high with 2 bands).
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto header = [this](QLabel *&label) {
        auto *panel = new QWidget(this);
        panel->setFixedHeight(50);
        auto *row = new QHBoxLayout(panel);
        auto *button = new TQvSpeedButton(panel);
        button->setFixedSize(40, 40);
        button->SetCaption(QString());
        button->SetPngImage(qvPublic::BuiltInPng(6));
        button->SetFlat(true);
        button->setEnabled(false);
        row->addWidget(button);
        // A long company name or conversation caption ends in "…" at the side page's width.
        label = new ElidedLabel(panel);
        QFont f = label->font();
        f.setBold(true);
        f.setPointSize(12);
        label->setFont(f);
        row->addWidget(label, 1);
        return panel;
    };
    FGropkbmtablea = new MemTable(this);
    FGropkbmtableb = new MemTable(this);
    FGropcaptiona = header(FGroplbshortnamea);
    FGroplbshortnamea->setObjectName(u"sideACompany"_s);
    layout->addWidget(FGropcaptiona);
    FGropgridpanela = buildMemberGrid(FGropkbmtablea, 220, 4);
    FGropgridpanela->setObjectName(u"sideAMembers"_s);
    layout->addWidget(FGropgridpanela);
    FGropcaptionb = header(FGroplbshortnameb);
    FGroplbshortnameb->setObjectName(u"sideBCompany"_s);
    layout->addWidget(FGropcaptionb);
    FGropgridpanelb = buildMemberGrid(FGropkbmtableb, 158, 2);
    FGropgridpanelb->setObjectName(u"sideBMembers"_s);
    layout->addWidget(FGropgridpanelb);
    layout->addStretch(1);
}

void Trztabsheet::applyOwnSideLayout()
{
    // This runs only once, and only on a members page.
    if (Fownside || !FGropgridpanelb)
        return;
    Fownside = true;
    // Only the own side is listed: its header on top, its list taking the room of both.
    FGropcaptiona->hide();
    FGropgridpanela->hide();
    auto *box = static_cast<QVBoxLayout *>(layout());
    // The own side's header and grid are moved to the top of the layout.
    box->removeWidget(FGropcaptionb);
    box->removeWidget(FGropgridpanelb);
    box->insertWidget(0, FGropcaptionb);
    box->insertWidget(1, FGropgridpanelb);
    // The grid takes the height of both grids plus the hidden header: 158 + 220 + 50 = 428, with
    // room for 8 bands.
    FGropgridpanelb->setFixedHeight(158 + 220 + 50);
    FGropgridpanelb->MaxRow = 8;
}

void Trztabsheet::rebuildGrid(TqvPanelGrid *grid)
{
    // A reply without the member names is not shown rather than failing the whole page.
    if (!grid || !grid->MasterDataSource() || grid->MasterDataSource()->recordCount() == 0
        || grid->MasterDataSource()->findField(u"userCaption") < 0)
        return;
    // Going back to the first record and reopening the grid redraws its bands from the reloaded
    // table.
    grid->MasterDataSource()->first();
    grid->close();
    grid->open();
}

void Trztabsheet::Setcropinfoa(const TCorpData &side)
{
    Fcropinfoa = side;
    // On a members page, the side's caption also becomes the conversation page's heading and tab
    // caption.
    if (Faddtype == 2) {
        FGroplbshortnamea->setText(side.ChatCaption);
        if (Trztabsheet *conversation = Conversation()) {
            conversation->Fcropinfoa = side;
            if (conversation->FLbcropshortname)
                conversation->FLbcropshortname->setText(side.ChatCaption);
            conversation->SetCaption(side.ChatCaption);
        }
    }
}

void Trztabsheet::Setcropinfob(const TCorpData &side)
{
    Fcropinfob = side;
    // On a members page, the own side's header shows the side's short name.
    if (Faddtype == 2)
        FGroplbshortnameb->setText(side.CorpShortName);
}

// --- server calls ---

bool Trztabsheet::Opendata(const TChatData &Newchat)
{
    const TLoginData login = Fpagecontrol->Logininfo();
    // With nobody logged in there is no read and the conversation counts as not loaded.
    if (!login.UserLogin)
        return false;
    QStringList lines{u"chattype="_s + QString::number(Newchat.ChatType),
                      u"Lever="_s + QString::number(Newchat.Level),
                      u"ChatGUID="_s + Newchat.ChatID,
                      u"OrderCaption="_s + Newchat.OrderCaption,
                      u"CropGUID="_s + login.CorpGUID,
                      u"DESCropGUID="_s + Newchat.DestCorpID,
                      u"addUserCropGUID="_s + Newchat.AddUserCorpID,
                      u"MYUserGuid="_s + login.UserGUID,
                      u"UserLever=1"_s,
                      u"DESUserCount="_s + QString::number(Newchat.DestUserCount()),
                      u"ResultDataset=1"_s};
    // One numbered line per destination user; for example, two users give DESUserGuid0=… and
    // DESUserGuid1=….
    for (int i = 0; i < Newchat.DestUserCount(); ++i)
        lines << u"DESUserGuid"_s + QString::number(i) + u'=' + Newchat.DestUserIDs.at(i);
    RemoteValue reply;
    // The call can outlast the page; if the page is gone afterwards, false is returned and nothing
    // here is touched.
    QPointer<Trztabsheet> guard(this);
    if (!Fpagecontrol->Opendatacall(this, u"VLK_NewChat"_s, lines, reply) || !guard)
        return false;
    const RemoteDataSet ds0 = replyTable(reply, u"Dataset0");
    const int refusal = number(ds0, 0, u"result");
    // Result 1 or 2 is recorded on the control, so Newpage's caller can tell a refusal from a
    // failure, and the user is told.
    if (refusal == 1 || refusal == 2) {
        Fpagecontrol->SetLastrefusal(refusal);
        MessageBoxes::showMessage(refusal == 1 ? u"您没有权限进入此沟通话题"_s : u"此询价沟通话题已经过期!"_s);
        return false;
    }
    // The conversation's sides: without them the page would send with no conversation key, or
    // leave with none; such a reply is a conversation that could not be loaded.
    static const QList<ReplyNeed> needs{
        {u"Dataset2"_s,
         {u"ChatCropItemGUID"_s, u"ChatCropGUID"_s, u"ShortName"_s, u"CropGUID"_s, u"Caption"_s, u"Lever"_s}},
        {u"Dataset4"_s, {u"ChatCropItemGUID"_s, u"ChatCropGUID"_s, u"ShortName"_s, u"CropGUID"_s}}};
    if (!replyHas(reply, needs) || replyTable(reply, u"Dataset2").rowCount() == 0
        || !replyKeyed(reply, u"Dataset2"_s, u"ChatCropGUID"_s))
        return false;
    const RemoteDataSet ds2 = replyTable(reply, u"Dataset2");
    TCorpData a;
    a.ChatTopicID = text(ds2, 0, u"ChatCropItemGUID");
    a.ChatCorpID = text(ds2, 0, u"ChatCropGUID");
    a.CorpShortName = text(ds2, 0, u"ShortName");
    a.CorpID = text(ds2, 0, u"CropGUID");
    a.OrderNum = text(ds2, 0, u"DocNum");
    a.ChatID = text(ds2, 0, u"ChatGuid");
    const QString caption = text(ds2, 0, u"Caption");
    a.Level = number(ds2, 0, u"Lever");
    a.OrderID = text(ds2, 0, u"Order");
    a.ChatType = Newchat.ChatType;
    // The heading is the topic prefix, then the short name for a companies conversation, then the
    // caption. The tab caption is the caption alone at level 1; otherwise it is the prefix plus
    // the short name.
    const QString prefix = Messaging::TopicPrefix(a.Level);
    a.ChatCaption = prefix;
    if (a.ChatType == Messaging::ChatTypeCompanies)
        a.ChatCaption += a.CorpShortName;
    if (!caption.isEmpty())
        a.ChatCaption += caption;
    Trztabsheet *members = Sidepage(0);
    Fcropinfoa = a;
    if (members)
        members->Setcropinfoa(a);
    SetCaption(a.Level == 1 ? caption : prefix + a.CorpShortName);
    if (a.ChatType == Messaging::ChatTypeOneToOne && ChartPanel)
        ChartPanel->SetLeavevisible(false);
    if (members)
        qvPublic::LoadMemTableFromRecord(reply, *members->FGropkbmtablea, u"Dataset3"_s);

    const RemoteDataSet ds4 = replyTable(reply, u"Dataset4");
    // The own side starts as a copy of the other side, so level, type, caption and order carry
    // over; only its four keys and name come from Dataset4.
    TCorpData b = a;
    b.ChatTopicID = text(ds4, 0, u"ChatCropItemGUID");
    b.ChatCorpID = text(ds4, 0, u"ChatCropGUID");
    b.CorpShortName = text(ds4, 0, u"ShortName");
    b.CorpID = text(ds4, 0, u"CropGUID");
    Fcropinfob = b;
    // Leaving names the own side's entry: without one read, there is nothing to leave with.
    if (ChartPanel)
        ChartPanel->FOutbtn->setEnabled(!b.ChatTopicID.isEmpty());
    if (members) {
        members->Setcropinfob(b);
        // Conversation types below companies list only the own side. Otherwise the other side's
        // grid, already loaded from Dataset3, is redrawn.
        if (a.ChatType < Messaging::ChatTypeCompanies)
            members->applyOwnSideLayout();
        else
            rebuildGrid(members->FGropgridpanela);
        qvPublic::LoadMemTableFromRecord(reply, *members->FGropkbmtableb, u"Dataset5"_s);
        rebuildGrid(members->FGropgridpanelb);
        // In a one-to-one conversation, the other side shows as the other person: the first
        // own-side row whose userguid differs, ignoring case, from the logged-in user's key gives
        // its caption.
        if (a.ChatType == Messaging::ChatTypeOneToOne) {
            MemTable &own = *members->FGropkbmtableb;
            const int userColumn = own.findField(u"userguid");
            const int captionColumn = own.findField(u"userCaption");
            for (int i = 0; userColumn >= 0 && i < own.recordCount(); ++i) {
                const MemRow row = own.row(i);
                if (row.asString(userColumn).compare(login.UserGUID, Qt::CaseInsensitive) == 0)
                    continue;
                TCorpData side = b;
                side.ChatCaption = captionColumn >= 0 ? row.asString(captionColumn) : QString();
                Fcropinfoa = side;
                members->Setcropinfoa(side);
                break;
            }
        }
    }
    // Dataset6 and Dataset7 fill the documents page's master and detail tables.
    if (Trztabsheet *document = Sidepage(1)) {
        qvPublic::LoadMemTableFromRecord(reply, *document->FOrderlistkbmtablemaster, u"Dataset6"_s);
        qvPublic::LoadMemTableFromRecord(reply, *document->FOrderlistkbmtable, u"Dataset7"_s);
        document->ShowDocuments();
    }
    return true;
}

void Trztabsheet::Regetuser(const QString &Cciga, const QString &Ccigb, const QStringList &User, int Addtype)
{
    const TLoginData login = Fpagecontrol->Logininfo();
    // With nobody logged in, nothing is read and the lists stay as they are.
    if (!login.UserLogin)
        return;
    QStringList lines{u"ChatCropItemGUIDB="_s + Ccigb, u"ChatCropItemGUIDA="_s + Cciga,
                      u"DESuserguidCount="_s + QString::number(User.size()), u"ADDTYPE="_s + QString::number(Addtype),
                      u"ResultDataset=1"_s};
    for (qsizetype i = 0; i < User.size(); ++i)
        lines << u"DESuserguid"_s + QString::number(i) + u'=' + User.at(i);
    RemoteValue reply;
    QPointer<Trztabsheet> guard(this);
    const bool ok = Fpagecontrol->Opendatacall(this, u"VLK_ReGetUser"_s, lines, reply);
    if (!guard)
        return;
    if (!ok) {
        // The lists shown stay; the user knows they were not brought up to date.
        MessageBoxes::showCallFailure(u"参与人员读取失败，请稍后再试。"_s);
        return;
    }
    Trztabsheet *members = Sidepage(0);
    if (!members)
        return;
    // A table without rows leaves its list as it was, so a partial reply updates only the side it
    // carries.
    if (replyTable(reply, u"Dataset0").rowCount() > 0) {
        qvPublic::LoadMemTableFromRecord(reply, *members->FGropkbmtablea, u"Dataset0"_s);
        rebuildGrid(members->FGropgridpanela);
    }
    if (replyTable(reply, u"Dataset1").rowCount() > 0) {
        qvPublic::LoadMemTableFromRecord(reply, *members->FGropkbmtableb, u"Dataset1"_s);
        rebuildGrid(members->FGropgridpanelb);
    }
}

void Trztabsheet::Showmembercard(const QString &userGuid)
{
    const QStringList lines{u"MyUserGuid="_s + userGuid, u"ResultDataset=1"_s};
    RemoteValue reply;
    QPointer<Trztabsheet> guard(this);
    const bool ok = Fpagecontrol->Opendatacall(nullptr, u"VLK_GetUserInfo"_s, lines, reply);
    if (!guard)
        return;
    // A card that cannot be read or filled is told, not left unopened without a word.
    static const QString failed = u"人员资料读取失败，请稍后再试。"_s;
    if (!ok) {
        MessageBoxes::showCallFailure(failed);
        return;
    }
    // The card is handled by the top-level control. Without a handler there, a dialog is filled
    // from the reply, and a reply it cannot fill is reported.
    Trzpagecontrol *root = Fpagecontrol->Root();
    if (root->Onmembercard)
        root->Onmembercard(reply);
    else if (!TfrmShowUserInfo::ShowFromReply(reply, root->Frm()))
        MessageBoxes::showMessage(failed);
}
