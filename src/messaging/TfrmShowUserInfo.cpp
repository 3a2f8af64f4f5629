/*
 * Shows a member card: a fixed-size frameless tool dialog with a gradient head (banner, logo,
 * name) over a grid of caption and value rows. ShowFromReply makes the single card when none is
 * open and fills it through Fill from the first record of the reply's Dataset0. It shows the card,
 * centring only one it has just made, and discards a new card when the reply has no record. The
 * banner is the handle for dragging the window.
 */
#include "TfrmShowUserInfo.h"

#include "MessagingPictures.h"

#include "controls/qvPublic.h"
#include "platform/memtable/MemTable.h"
#include "platform/ui/ServerText.h"
#include "platform/ui/WindowShadow.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Cleared by QPointer when the card deletes itself on close.
QPointer<TfrmShowUserInfo> TfrmShowUserInfo::FInstance;

namespace {

// The platform's own company account, shown by the platform's name.
constexpr char16_t PlatformAccount[] = u"7359284613";
constexpr char16_t PlatformDisplayName[] = u"Tollan在线汽配平台";

} // namespace

TfrmShowUserInfo::TfrmShowUserInfo(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"TfrmShowUserInfo"_s);
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_DeleteOnClose);
    // The fixed size is enlarged by the shadow margin further down when a shadow is installed.
    setFixedSize(467, 490);
    // A 1-pixel frame around a white card.
    setStyleSheet(u"TfrmShowUserInfo { border: 1px solid #5B9BD5; background: white; }"_s);
    kbmMemTable1 = new MemTable(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    auto *head = new QWidget(this);
    head->setObjectName(u"cardHead"_s);
    head->setFixedHeight(163);
    // The gradient belongs to the head alone: its labels stay transparent over it.
    head->setAttribute(Qt::WA_StyledBackground);
    head->setStyleSheet(
        u"#cardHead { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #E9F3FC, stop:1 #7CAFE9); }"_s);
    auto *banner = new QLabel(head);
    banner->setObjectName(u"cardBanner"_s);
    // The banner covers the head beneath the logo and name. Those two let mouse events through, so
    // presses anywhere on the head reach the banner for dragging.
    banner->setGeometry(0, 0, 465, 157);
    banner->setPixmap(QPixmap::fromImage(MessagingPictures::CardBanner(banner->size())));
    banner->installEventFilter(this);
    Banner = banner;
    auto *logo = new QLabel(head);
    logo->setObjectName(u"cardLogo"_s);
    logo->setGeometry(20, 52, 56, 56);
    logo->setPixmap(QPixmap::fromImage(MessagingPictures::CardLogo(56)));
    logo->setAttribute(Qt::WA_TransparentForMouseEvents);
    lbl1 = new QLabel(head);
    lbl1->setObjectName(u"lbl1"_s);
    // Plain text keeps server strings from being read as rich text.
    lbl1->setTextFormat(Qt::PlainText);
    QFont big = lbl1->font();
    big.setBold(true);
    big.setPointSize(18);
    lbl1->setFont(big);
    lbl1->setGeometry(90, 60, 360, 40);
    lbl1->setAttribute(Qt::WA_TransparentForMouseEvents);
    btnClose = new QPushButton(u"×"_s, head);
    btnClose->setObjectName(u"btnClose"_s);
    // The close button sits 4 pixels in from the card's right edge.
    btnClose->setGeometry(467 - 30, 2, 26, 22);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::close);
    layout->addWidget(head);

    auto *body = new QWidget(this);
    auto *grid = new QGridLayout(body);
    grid->setContentsMargins(30, 16, 20, 16);
    // Each caption is paired with the member it fills. The loop makes the labels in this order,
    // stores them into dblb1…dblb7 and puts them in grid rows 0–6.
    const struct
    {
        const char16_t *caption;
        QLabel **value;
        const char16_t *name;
    } rows[] = {{u"企业账号:", &dblb1, u"dblb1"}, {u"个性签名:", &dblb2, u"dblb2"}, {u"昵　　称:", &dblb3, u"dblb3"},
                {u"电　　话:", &dblb4, u"dblb4"}, {u"传　　真:", &dblb5, u"dblb5"}, {u"企业名称:", &dblb6, u"dblb6"},
                {u"地　　址:", &dblb7, u"dblb7"}};
    int r = 0;
    for (const auto &row : rows) {
        auto *caption = new QLabel(QString::fromUtf16(row.caption), body);
        QFont bold = caption->font();
        bold.setBold(true);
        caption->setFont(bold);
        grid->addWidget(caption, r, 0);
        auto *value = new QLabel(body);
        value->setObjectName(QString::fromUtf16(row.name));
        value->setTextFormat(Qt::PlainText);
        // Word wrap keeps long addresses within the value column, which takes all spare width
        // below.
        value->setWordWrap(true);
        grid->addWidget(value, r, 1, 1, 1);
        *row.value = value;
        ++r;
    }
    grid->setColumnStretch(1, 1);
    layout->addWidget(body, 1);

    // The drop shadow, where the desktop can show one: it paints the frame and background then.
    if (const int margin = WindowShadow::install(this, QColor(0x5B, 0x9B, 0xD5), Qt::white); margin > 0) {
        setStyleSheet(QString());
        setFixedSize(467 + 2 * margin, 490 + 2 * margin);
        layout->setContentsMargins(1 + margin, 1 + margin, 1 + margin, 1 + margin);
    }
}

// Matches after trimming and ignoring case. Any other account, including an empty one, comes back
// unchanged and untrimmed.
QString TfrmShowUserInfo::AccountText(const QString &docNum)
{
    if (docNum.trimmed().compare(QString::fromUtf16(PlatformAccount), Qt::CaseInsensitive) == 0)
        return QString::fromUtf16(PlatformDisplayName);
    return docNum;
}

bool TfrmShowUserInfo::Fill(const RemoteValue &reply)
{
    // False when the reply yields no Dataset0 or it has no rows; the labels then keep their
    // earlier contents.
    if (!qvPublic::LoadMemTableFromRecord(reply, *kbmMemTable1, u"Dataset0"_s) || kbmMemTable1->recordCount() == 0)
        return false;
    const MemRow row = kbmMemTable1->row(0);
    // A missing column or a null value reads as an empty string, so the row shows blank instead of
    // failing.
    const auto field = [this, &row](const char16_t *name) -> QString {
        const int column = kbmMemTable1->findField(QString::fromUtf16(name));
        return column < 0 || row.isNull(column) ? QString() : row.asString(column);
    };
    // Server texts, cut to what a person reads: a huge one would keep the card busy laying it out.
    ServerText::setLabelText(lbl1, field(u"showname"));
    ServerText::setLabelText(dblb1, AccountText(field(u"DocNum")));
    // The signature row is always emptied; no field is read for it.
    dblb2->clear();
    ServerText::setLabelText(dblb3, field(u"showname"));
    ServerText::setLabelText(dblb4, field(u"Mobile1"));
    ServerText::setLabelText(dblb5, field(u"Telephone"));
    ServerText::setLabelText(dblb6, field(u"Name"));
    ServerText::setLabelText(dblb7, field(u"Address"));
    return true;
}

TfrmShowUserInfo *TfrmShowUserInfo::ShowFromReply(const RemoteValue &reply, QWidget *parent)
{
    // An error reply shows nothing and leaves an open card as it was.
    if (reply.isError())
        return nullptr;
    const bool made = !FInstance;
    if (made)
        FInstance = new TfrmShowUserInfo(parent);
    // Only a card made by this call is deleted on failure. An open card stays, still showing the
    // previous member.
    if (!FInstance->Fill(reply)) {
        if (made)
            delete FInstance.data();
        return nullptr;
    }
    // Only a new card is centred, on the primary screen's work area; an open one stays where the
    // user put it.
    if (made) {
        QScreen *screen = QGuiApplication::primaryScreen();
        if (screen)
            FInstance->move(screen->availableGeometry().center()
                            - QPoint(FInstance->width() / 2, FInstance->height() / 2));
    }
    FInstance->show();
    FInstance->raise();
    return FInstance;
}

bool TfrmShowUserInfo::eventFilter(QObject *watched, QEvent *event)
{
    // Only the banner drags the card.
    if (watched == Banner)
        m_drag.follow(this, event);
    return QDialog::eventFilter(watched, event);
}
