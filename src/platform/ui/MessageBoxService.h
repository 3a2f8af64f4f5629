#pragma once
// Every message box of the program goes through here, so that tests can read and answer them.

#include <QMessageBox>
#include <QString>

struct MessageBoxRequest
{
    QString caption;
    QString text; // line breaks already "\n"; cut to a readable length, shown as plain text
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

class MessageBoxService
{
public:
    virtual ~MessageBoxService() = default;
    virtual QMessageBox::StandardButton show(const MessageBoxRequest &request) = 0;
};

// Shows a real QMessageBox, application-modal.
class WidgetMessageBoxService : public MessageBoxService
{
public:
    QMessageBox::StandardButton show(const MessageBoxRequest &request) override;
};

namespace MessageBoxes {
MessageBoxService &service();
// Installs a service (nullptr restores the real one). The caller keeps ownership.
void setService(MessageBoxService *service);

// The system's texts carry "\r" line breaks (sometimes "\r\n"); they become "\n" here and nowhere else.
QString normalizeLineBreaks(const QString &text);

// A box without an icon of its own gets the icon of its kind: a question when it asks yes or no,
// otherwise information.
// Once the program is ending (RemoteCallGuard::isQuitting: the user said "是" to leaving, the log-in
// window was left, a forced log-off) no box is shown: it would hold the ending until closed, and
// tell of calls given up for nobody. The text is logged instead ("varno.boxes") and the box is
// answered with its declining button (Cancel, No, Close, Abort; else its only one). Boxes that belong
// to the leaving itself are shown under a Leaving.
QMessageBox::StandardButton show(const QString &caption, const QString &text, QMessageBox::Icon icon,
                                 QMessageBox::StandardButtons buttons,
                                 QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
// The program's title, the caption of showMessage and showError. Kept here rather than as the
// toolkit's application display name, which the window system would add to every window's title.
void setProgramCaption(const QString &caption);
QString programCaption();
// A plain message captioned with the program's title and an OK button.
void showMessage(const QString &text);
// A failure (a refused or broken call, an error raised by a command): as showMessage, with the
// error icon.
void showError(const QString &text);
// A failed call told as showMessage, unless calls are refused while the screen is being taken down
// (RemoteCallGuard::Refusal): such a call failed for nobody.
void showCallFailure(const QString &text);

// While a Leaving lives, boxes are shown although the program is ending: what the leaving itself
// has to say (the forced log-off's notice). Nests.
class Leaving
{
public:
    Leaving();
    ~Leaving();
    Leaving(const Leaving &) = delete;
    Leaving &operator=(const Leaving &) = delete;
};
} // namespace MessageBoxes
