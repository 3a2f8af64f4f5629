#include "TFrmQvMsgHint.h"

#include "platform/ui/ModalDialogs.h"
#include "platform/ui/SoundService.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {
constexpr int ClientWidth = 295;
constexpr int ClientHeight = 206;
constexpr int HeaderHeight = 25;
constexpr int FooterHeight = 29;

QRect workArea()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

// The toasts on screen, each in its place of the stack at the bottom right (0 is the lowest): a
// new toast takes the lowest free place, so that none hides another.
QList<QPointer<TFrmQvMsgHint>> &stack()
{
    static QList<QPointer<TFrmQvMsgHint>> toasts;
    return toasts;
}

// The windows the toasts keep clear of.
QList<QPointer<QWidget>> &keptClear()
{
    static QList<QPointer<QWidget>> windows;
    return windows;
}

// Risen toasts take their places again: one that would cover a window it keeps clear of steps
// aside, one that no longer would comes back. A toast still waiting to rise rises on its timer.
void replaceToasts()
{
    const QList<QPointer<TFrmQvMsgHint>> toasts = stack();
    for (const QPointer<TFrmQvMsgHint> &toast : toasts)
        if (toast && toast->isVisible() && !toast->TmrPopup->isActive())
            toast->TmrPopupTimer();
}

// Tells the toasts when a window they keep clear of is shown, hidden, moved or resized.
class KeptClearWatcher : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::Move:
        case QEvent::Resize:
            replaceToasts();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }
};
} // namespace

TFrmQvMsgHint::TFrmQvMsgHint(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(u"FrmQvMsgHint"_s);
    // The program ends with its main window; this window does not keep it running.
    setAttribute(Qt::WA_QuitOnClose, false);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(u"新消息提示"_s);
    setFixedSize(ClientWidth, ClientHeight);
    QFont f = font();
    f.setFamilies({u"宋体"_s, u"Noto Sans CJK SC"_s});
    setFont(f);

    LblTitle = new QLabel(u"Tollan汽配交易平台"_s, this);
    LblTitle->setObjectName(u"LblTitle"_s);
    LblTitle->setGeometry(8, 0, ClientWidth - 16, HeaderHeight);
    LblTitle->setStyleSheet(u"color: white; font-weight: bold;"_s);

    LblText = new QLabel(u"您有新的消息"_s, this);
    LblText->setObjectName(u"LblText"_s);
    LblText->setTextFormat(Qt::PlainText);
    LblText->setWordWrap(true);
    LblText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    LblText->setGeometry(5, HeaderHeight + 5, ClientWidth - 10, ClientHeight - HeaderHeight - FooterHeight - 10);

    BtnView = new QPushButton(u"查看"_s, this);
    BtnView->setObjectName(u"BtnView"_s);
    BtnClose = new QPushButton(u"关闭"_s, this);
    BtnClose->setObjectName(u"BtnClose"_s);
    for (QPushButton *button : {BtnView, BtnClose}) {
        button->setFlat(true);
        button->setFixedSize(68, 21);
        button->setFocusPolicy(Qt::NoFocus);
    }
    connect(BtnView, &QPushButton::clicked, this, &TFrmQvMsgHint::BtnViewClick);
    connect(BtnClose, &QPushButton::clicked, this, &TFrmQvMsgHint::BtnCloseClick);

    TmrPopup = new QTimer(this);
    TmrPopup->setObjectName(u"TmrPopup"_s);
    TmrPopup->setInterval(500);
    TmrPopup->setSingleShot(true);
    connect(TmrPopup, &QTimer::timeout, this, &TFrmQvMsgHint::TmrPopupTimer);
    // A modal window blocks the toast: it steps below the screen's edge while one is up, so that it
    // covers none of its buttons, and comes back to its place once the last one is gone.
    connect(&ModalWindows::instance(), &ModalWindows::firstUp, this, [this] {
        if (isVisible())
            move(x(), workArea().y() + workArea().height());
    });
    connect(&ModalWindows::instance(), &ModalWindows::allGone, this, [this] {
        if (isVisible() && !TmrPopup->isActive())
            TmrPopupTimer();
    });
    ShowButton(0);
}

TFrmQvMsgHint::~TFrmQvMsgHint()
{
    leaveStack();
}

void TFrmQvMsgHint::ShowButton(int Kind)
{
    if (Kind != 0 && Kind != 1)
        return;
    QPushButton *shown = Kind == 0 ? BtnView : BtnClose;
    QPushButton *hidden = Kind == 0 ? BtnClose : BtnView;
    hidden->hide();
    shown->move(6, ClientHeight - FooterHeight + 7 - 4);
    shown->show();
}

int TFrmQvMsgHint::StackPlace() const
{
    const qsizetype place = stack().indexOf(const_cast<TFrmQvMsgHint *>(this));
    return place < 0 ? -1 : int(place);
}

void TFrmQvMsgHint::KeepClearOf(QWidget *window)
{
    if (!window || keptClear().contains(window))
        return;
    keptClear().removeAll(nullptr);
    keptClear().append(window);
    // Owned by the window: it goes with it.
    window->installEventFilter(new KeptClearWatcher(window));
}

bool TFrmQvMsgHint::wouldCoverAKeptClearWindow(const QRect &place) const
{
    for (const QPointer<QWidget> &window : std::as_const(keptClear()))
        if (window && window->isVisible() && window->frameGeometry().intersects(place))
            return true;
    return false;
}

void TFrmQvMsgHint::takeStackPlace()
{
    QList<QPointer<TFrmQvMsgHint>> &toasts = stack();
    if (toasts.contains(this))
        return;
    for (QPointer<TFrmQvMsgHint> &place : toasts) {
        if (place.isNull()) {
            place = this;
            return;
        }
    }
    toasts.append(this);
}

void TFrmQvMsgHint::leaveStack()
{
    QList<QPointer<TFrmQvMsgHint>> &toasts = stack();
    const qsizetype place = toasts.indexOf(this);
    if (place >= 0)
        toasts[place] = nullptr;
    while (!toasts.isEmpty() && toasts.last().isNull())
        toasts.removeLast();
}

void TFrmQvMsgHint::Popup(int buttonKind)
{
    takeStackPlace();
    const QRect area = workArea();
    move(area.x() + area.width() - width() - 1, area.y() + area.height());
    ShowButton(buttonKind);
    Sounds::play(u"message-new-instant"_s);
    show();
    TmrPopup->start();
}

void TFrmQvMsgHint::TmrPopupTimer()
{
    TmrPopup->stop();
    // Risen once the modal windows are gone.
    if (ModalWindows::anyUp())
        return;
    const QRect area = workArea();
    // Above the toasts below it in the stack; the highest places may leave the work area's top.
    const int place = qMax(0, StackPlace());
    const QPoint risen(x(), area.y() + area.height() - height() * (place + 1));
    // Out of the way of a window it keeps clear of, until that window goes or moves.
    move(wouldCoverAKeptClearWindow(QRect(risen, size())) ? QPoint(x(), area.y() + area.height()) : risen);
}

void TFrmQvMsgHint::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    leaveStack();
}

void TFrmQvMsgHint::BtnViewClick()
{
    QWidget *linked = AssociateFrm.data();
    close();
    if (!linked)
        return;
    if (linked->objectName().compare(u"frmTZHint"_s, Qt::CaseInsensitive) != 0 && linked->isMinimized())
        linked->showNormal();
    linked->show();
    linked->raise();
}

void TFrmQvMsgHint::BtnCloseClick()
{
    close();
}

void TFrmQvMsgHint::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    QLinearGradient header(0, 0, 0, HeaderHeight);
    header.setColorAt(0, QColor(0x4a, 0x90, 0xd9));
    header.setColorAt(1, QColor(0x2a, 0x6a, 0xb0));
    p.fillRect(QRect(0, 0, width(), HeaderHeight), header);
    p.fillRect(QRect(0, height() - FooterHeight, width(), FooterHeight), QColor(0xe9, 0xf0, 0xf8));
    p.setPen(QColor(0x80, 0x80, 0x80));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}
