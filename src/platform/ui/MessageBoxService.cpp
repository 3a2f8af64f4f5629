#include "MessageBoxService.h"

#include "ModalDialogs.h"
#include "ScreenGate.h"
#include "ServerText.h"
#include "TitleRoom.h"
#include "platform/remote/client/RemoteCallGuard.h"

#include <QApplication>
#include <QGridLayout>
#include <QLoggingCategory>
#include <QSpacerItem>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcBoxes, "varno.boxes")

QMessageBox::StandardButton WidgetMessageBoxService::show(const MessageBoxRequest &request)
{
    // A box asked for without a caption shows the program's title, not the window system's name
    // of the executable.
    const QString caption = request.caption.isEmpty() ? MessageBoxes::programCaption() : request.caption;
    QMessageBox box(request.icon, caption, request.text, request.buttons, QApplication::activeWindow());
    // Texts often carry what a server said: never rendered as markup.
    box.setTextFormat(Qt::PlainText);
    // A short text makes a box narrower than its caption: keep room for the caption and the title
    // bar's buttons, which the window system would otherwise cut the caption for.
    // (A message box sets its own size when shown: the room is a spacer in its grid.)
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout()))
        grid->addItem(new QSpacerItem(TitleRoom::neededWidth(&box), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    if (request.defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(request.defaultButton);
    box.setWindowModality(Qt::ApplicationModal);
    const int answer = box.exec();
    return static_cast<QMessageBox::StandardButton>(answer);
}

namespace {

MessageBoxService *installed = nullptr;

QString &programTitle()
{
    static QString title;
    return title;
}
WidgetMessageBoxService &widgetService()
{
    static WidgetMessageBoxService service;
    return service;
}
// Main thread only, as every box.
int leavingDepth = 0;

// The answer of a box the user never saw, as Esc would close it: the one that lets nothing go on
// (Cancel, else No, ...), else the only button of a message.
QMessageBox::StandardButton declined(QMessageBox::StandardButtons buttons)
{
    for (const QMessageBox::StandardButton button :
         {QMessageBox::Cancel, QMessageBox::No, QMessageBox::Close, QMessageBox::Abort, QMessageBox::Ok})
        if (buttons & button)
            return button;
    const int bits = buttons.toInt();
    return bits != 0 && (bits & (bits - 1)) == 0 ? static_cast<QMessageBox::StandardButton>(bits)
                                                 : QMessageBox::NoButton;
}
} // namespace

namespace MessageBoxes {

MessageBoxService &service()
{
    return installed ? *installed : static_cast<MessageBoxService &>(widgetService());
}

void setService(MessageBoxService *service)
{
    installed = service;
}

QString normalizeLineBreaks(const QString &text)
{
    QString result = text;
    result.replace(u"\r\n"_s, u"\n"_s);
    result.replace(u'\r', u'\n');
    return result;
}

QMessageBox::StandardButton show(const QString &caption, const QString &text, QMessageBox::Icon icon,
                                 QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton)
{
    MessageBoxRequest request;
    request.caption = caption;
    request.text = ServerText::readable(normalizeLineBreaks(text), ServerText::MessageChars, ServerText::MessageLines);
    request.icon = icon;
    if (icon == QMessageBox::NoIcon)
        request.icon =
            buttons & (QMessageBox::Yes | QMessageBox::No) ? QMessageBox::Question : QMessageBox::Information;
    request.buttons = buttons;
    request.defaultButton = defaultButton;
    if (RemoteCallGuard::isQuitting() && leavingDepth == 0) {
        qCInfo(lcBoxes).noquote() << "Not shown, the program is ending:" << request.caption << '|' << request.text;
        return declined(buttons);
    }
    if (ScreenGate::actingForClosedScreen()) {
        // The user closed the screen whose handler asks: nobody is there to answer.
        qCInfo(lcBoxes).noquote() << "Not shown, its screen was closed:" << request.caption << '|' << request.text;
        return declined(buttons);
    }
    const ModalWindows::Up up;
    return service().show(request);
}

void setProgramCaption(const QString &caption)
{
    programTitle() = caption;
}

QString programCaption()
{
    return programTitle().isEmpty() ? QGuiApplication::applicationDisplayName() : programTitle();
}

void showMessage(const QString &text)
{
    show(programCaption(), text, QMessageBox::Information, QMessageBox::Ok);
}

void showError(const QString &text)
{
    show(programCaption(), text, QMessageBox::Critical, QMessageBox::Ok);
}

void showCallFailure(const QString &text)
{
    if (!RemoteCallGuard::refusesCalls())
        showMessage(text);
}

Leaving::Leaving()
{
    ++leavingDepth;
}

Leaving::~Leaving()
{
    --leavingDepth;
}

} // namespace MessageBoxes
