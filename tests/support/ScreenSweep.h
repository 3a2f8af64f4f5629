#pragma once
// The sweep over a screen: every button a user sees and can press is pressed twice with real input,
// the second press while the first press's first call is held at the fake server; every list whose
// choice starts a read gets a second choice while that read is held. What the second press or the
// second choice sent is recorded: a screen that does one thing at a time sends nothing for it.
// Questions are answered "是"; dialogs opened through ModalDialogs are swept the same way (once per
// class) and then closed; any other window a press leaves open is closed and recorded, and a file
// dialog is cancelled and recorded.

#include "FakePlatformServer.h"
#include "ScriptedFileDialogs.h"

#include "platform/ui/MessageBoxService.h"
#include "platform/ui/ModalDialogs.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTimer>
#include <QtTest/QTest>

#include <functional>

namespace ScreenSweep {

using namespace Qt::StringLiterals;

// What happened to one command (a button, or a list's choice) of a screen.
struct Row
{
    QString screen;
    QString command;
    QString outcome; // "once", "no call", "skipped: <reason>", "TWICE: <what the second one sent>"
    bool failed = false;
};

// Commands left out, by screen class (empty: any screen) and caption or objectName, with the reason.
struct Skip
{
    QString screen;
    QString command;
    QString reason;
};

// Answers a question "是", anything else with its OK (or its default button).
class YesBoxes : public MessageBoxService
{
public:
    YesBoxes() { MessageBoxes::setService(this); }
    ~YesBoxes() override { MessageBoxes::setService(nullptr); }
    YesBoxes(const YesBoxes &) = delete;
    YesBoxes &operator=(const YesBoxes &) = delete;
    QMessageBox::StandardButton show(const MessageBoxRequest &request) override
    {
        texts << request.text;
        for (const QMessageBox::StandardButton answer : {QMessageBox::Yes, QMessageBox::Ok})
            if (request.buttons.testFlag(answer))
                return answer;
        return request.defaultButton;
    }
    QStringList texts;
};

class Sweeper
{
public:
    Sweeper(FakePlatformServer &server, QList<Skip> skips)
        : m_server(server)
        , m_skips(std::move(skips))
    {
        ModalDialogs::setHandler([this](QDialog &dialog) { DialogShown(dialog); });
        m_fileDialogs.answerEvery([this](const FileDialogRequest &request) {
            // Named by what it asks for: its caption, else the files it offers.
            const QString what = request.caption.isEmpty() ? request.filter : request.caption;
            m_stray << QString(u"QFileDialog ("_s + what + u')');
            return QString();
        });
    }
    ~Sweeper() { ModalDialogs::setHandler({}); }
    Sweeper(const Sweeper &) = delete;
    Sweeper &operator=(const Sweeper &) = delete;

    const QList<Row> &rows() const { return m_rows; }
    QStringList failures() const
    {
        QStringList lines;
        for (const Row &row : m_rows)
            if (row.failed)
                lines << row.screen + u" / "_s + row.command + u": "_s + row.outcome;
        return lines;
    }
    QStringList table() const
    {
        QStringList lines;
        for (const Row &row : m_rows)
            lines << row.screen + u" | "_s + row.command + u" | "_s + row.outcome;
        return lines;
    }

    static QString CaptionOf(const QObject *object)
    {
        QString caption;
        if (const auto *button = qobject_cast<const QAbstractButton *>(object))
            caption = button->text();
        caption.remove(u'&');
        caption = caption.simplified();
        if (caption.isEmpty())
            if (const auto *widget = qobject_cast<const QWidget *>(object))
                caption = widget->toolTip().simplified();
        if (caption.isEmpty())
            caption = object->objectName();
        return caption.isEmpty() ? QString::fromLatin1(object->metaObject()->className()) : caption;
    }

    // Sweeps the screen's lists, then its buttons. The screen is shown.
    void Sweep(QWidget *screen, const QString &name)
    {
        QPointer<QWidget> alive(screen);
        // The lists first: a choice of record comes before the commands on it.
        for (QPointer<QAbstractItemView> view : screen->findChildren<QAbstractItemView *>()) {
            if (!alive)
                return;
            if (!view || !view->isVisible() || !view->isEnabled() || !view->model() || view->model()->rowCount() < 2
                || view->inherits("QHeaderView") || qobject_cast<QComboBox *>(view->parentWidget()))
                continue;
            const QString caption = view->objectName().isEmpty() ? QString::fromLatin1(view->metaObject()->className())
                                                                 : view->objectName();
            if (const QString reason = SkipReason(name, view); !reason.isEmpty()) {
                m_rows.append({name, caption, u"skipped: "_s + reason, false});
                continue;
            }
            MoveTwice(
                name, caption, view, view->model()->rowCount(), [view](int row) { ClickRow(view, row); },
                [view] { return view && view->currentIndex().isValid() ? view->currentIndex().row() : -1; });
        }
        for (QPointer<QComboBox> box : screen->findChildren<QComboBox *>()) {
            if (!alive)
                return;
            if (!box || !box->isVisible() || !box->isEnabled() || box->isEditable() || box->count() < 2)
                continue;
            const QString caption = box->objectName().isEmpty() ? u"QComboBox"_s : box->objectName();
            if (const QString reason = SkipReason(name, box); !reason.isEmpty()) {
                m_rows.append({name, caption, u"skipped: "_s + reason, false});
                continue;
            }
            MoveTwice(
                name, caption, box, box->count(),
                [box](int row) {
                    if (!box)
                        return;
                    // The keyboard moves the choice as the user's arrow keys do.
                    const int from = box->currentIndex();
                    if (from < 0 && row == 0) {
                        QTest::keyClick(box, Qt::Key_Down); // the first entry, from none chosen
                        return;
                    }
                    const Qt::Key key = row > from ? Qt::Key_Down : Qt::Key_Up;
                    for (int i = 0; i < std::abs(row - from); ++i)
                        QTest::keyClick(box, key);
                },
                [box] { return box ? box->currentIndex() : -1; });
        }
        if (!alive)
            return;
        // Then every button, as they come to be shown and enabled (editing shows its save).
        QSet<const QAbstractButton *> pressed;
        const QList<QPointer<QAbstractButton>> all = AllButtons(screen);
        for (int presses = 0; presses < 200; ++presses) {
            if (!alive)
                return;
            QPointer<QAbstractButton> button;
            for (const QPointer<QAbstractButton> &candidate : Pressable(screen)) {
                if (candidate && !pressed.contains(candidate.data())) {
                    button = candidate;
                    break;
                }
            }
            if (!button)
                break;
            pressed.insert(button.data());
            const QString caption = CaptionOf(button);
            if (const QString reason = SkipReason(name, button); !reason.isEmpty()) {
                m_rows.append({name, caption, u"skipped: "_s + reason, false});
                continue;
            }
            PressTwice(name, caption, [button] {
                if (button)
                    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
            });
        }
        for (const QPointer<QAbstractButton> &button : all) {
            if (!button || pressed.contains(button.data()) || button->inherits("QTableCornerButton"))
                continue;
            const QString reason = !button->isVisibleTo(screen)
                                       ? u"not pressed: on a page, panel or line state the sweep did not show"_s
                                       : u"not pressed: disabled in every state the sweep reached"_s;
            m_rows.append({name, CaptionOf(button), reason, false});
        }
    }

    // A click on a row, in a column near the middle (the first columns often hold a tick box).
    static void ClickRow(QAbstractItemView *view, int row)
    {
        if (!view)
            return;
        QAbstractItemModel *model = view->model();
        const int columns = model->columnCount();
        for (int step = 0; step < columns; ++step) {
            const int column = (columns / 2 + step) % columns;
            const QRect cell = view->visualRect(model->index(row, column));
            if (cell.isValid() && !cell.isEmpty() && view->viewport()->rect().contains(cell.center())) {
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
                return;
            }
        }
    }

private:
    // Every button of the screen's own window that a user could come to press.
    static QList<QPointer<QAbstractButton>> AllButtons(QWidget *screen)
    {
        QList<QPointer<QAbstractButton>> buttons;
        for (QAbstractButton *button : screen->findChildren<QAbstractButton *>()) {
            const QObject *parent = button->parent();
            if (button->window() == screen->window() && !(parent && parent->inherits("QTabBar")))
                buttons.append(button);
        }
        return buttons;
    }

public:
    // The enabled buttons of the screen's own window in the order a sweep presses them: tick boxes,
    // commands, those that may close the screen, those that cancel or close.
    static QList<QPointer<QAbstractButton>> Pressable(QWidget *screen)
    {
        QList<QPointer<QAbstractButton>> ticks; // tick boxes first: they choose what the commands act on
        QList<QPointer<QAbstractButton>> buttons;
        QList<QPointer<QAbstractButton>> last;    // buttons that may close the screen go after the rest
        QList<QPointer<QAbstractButton>> leaving; // and those that cancel or close after them
        for (QAbstractButton *button : screen->findChildren<QAbstractButton *>()) {
            if (!button->isVisible() || !button->isEnabled() || button->window() != screen->window())
                continue;
            // Tab bars' scroll arrows and the like are not commands.
            const QObject *parent = button->parent();
            if (parent && parent->inherits("QTabBar"))
                continue;
            const QString caption = CaptionOf(button);
            if (button->isCheckable() && !qobject_cast<QPushButton *>(button))
                ticks.append(button);
            else if (caption.startsWith(u"取消"_s) || caption.startsWith(u"关闭"_s) || caption.startsWith(u"退出"_s))
                leaving.append(button);
            else
                (ClosesScreen(button) ? last : buttons).append(button);
        }
        return ticks + buttons + last + leaving;
    }

    static bool ClosesScreen(const QAbstractButton *button)
    {
        const QString caption = CaptionOf(button);
        for (const QString &word : {u"确定"_s, u"保存"_s, u"确认"_s, u"选择"_s, u"完成"_s})
            if (caption.startsWith(word))
                return true;
        return false;
    }

private:
    QString SkipReason(const QString &screen, const QObject *object) const
    {
        if (!object)
            return {};
        const QString caption = CaptionOf(object);
        for (const Skip &skip : m_skips) {
            if ((skip.screen.isEmpty() || skip.screen == screen)
                && (skip.command == caption || skip.command == object->objectName()))
                return skip.reason;
        }
        return {};
    }

    // Presses, holds the first call the press makes, presses again meanwhile, lets the call go.
    void PressTwice(const QString &screen, const QString &caption, const std::function<void()> &press)
    {
        YesBoxes boxes;
        QStringList secondSent;
        const bool held = WhileFirstCallHeld(press, [&] {
            const qsizetype from = m_server.requestCount();
            press();
            secondSent = Sent(from);
        });
        if (!held)
            m_rows.append({screen, caption, u"no call"_s, false});
        else if (secondSent.isEmpty())
            m_rows.append({screen, caption, u"once"_s, false});
        else
            m_rows.append({screen, caption, u"TWICE: "_s + secondSent.join(u", "_s), true});
    }

    // Chooses another row of the list; while the read that starts is held, chooses a third one.
    void MoveTwice(const QString &screen, const QString &caption, QObject *list, int rows,
                   const std::function<void(int)> &choose, const std::function<int()> &current)
    {
        YesBoxes boxes;
        // One move away from where the list stands, then another while the first one's read waits
        // (back where it stood, with two rows: the first record again).
        const int start = current();
        const int first = start < 0 ? 0 : start + 1 < rows ? start + 1 : start - 1;
        const int second = start >= 0 ? start : (first + 1) % rows;
        QStringList secondSent;
        int afterSecond = -1;
        QPointer<QObject> alive(list);
        const bool held = WhileFirstCallHeld([&] { choose(first); },
                                             [&] {
                                                 const qsizetype from = m_server.requestCount();
                                                 choose(second);
                                                 afterSecond = current();
                                                 secondSent = Sent(from);
                                             });
        // Back where the list stood, so that the buttons are pressed on the record the screen opened on.
        if (alive && start >= 0 && current() != start) {
            YesBoxes quiet;
            choose(start);
        }
        const QString command = caption + u" (choice)"_s;
        if (!held)
            m_rows.append({screen, command, u"no call: the choice starts no read"_s, false});
        else if (!secondSent.isEmpty() || (alive && afterSecond != first))
            m_rows.append({screen, command,
                           u"MOVED during the read (rows "_s + QString::number(start) + u" > "_s
                               + QString::number(first) + u" > "_s + QString::number(second) + u", now "_s
                               + QString::number(afterSecond) + u"): "_s
                               + (secondSent.isEmpty() ? u"nothing sent"_s : secondSent.join(u", "_s)),
                           true});
        else
            m_rows.append({screen, command, u"once"_s, false});
    }

    QStringList Sent(qsizetype from) const
    {
        QStringList sent;
        const QList<FakeRequest> all = m_server.requests();
        for (qsizetype i = from; i < all.size(); ++i) {
            const FakeRequest &r = all[i];
            sent << (r.businessName.isEmpty() ? r.function : r.businessName + u' ' + r.paramsValue(u"DataAction"_s));
        }
        return sent;
    }

    // Runs `start` with the next call held; `meanwhile` runs once that call reached the server, and
    // then the call is let go. Windows left open are closed. True when a call was held.
    bool WhileFirstCallHeld(const std::function<void()> &start, const std::function<void()> &meanwhile)
    {
        const qsizetype before = m_server.requestCount();
        const QSet<QWidget *> windowsBefore = Windows();
        m_server.queueHold(FakeRoute{});
        bool held = false;
        // A dialog swept inside this press has its own presses: only the innermost one acts.
        const int level = m_level++;
        m_held.append(&held);
        QTimer poll;
        poll.setInterval(1);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (m_level != level + 1)
                return;
            CloseStrayWindows();
            if (held || m_server.requestCount() <= before)
                return;
            held = true;
            meanwhile();
            m_server.releaseHeld();
        });
        poll.start();
        start();
        poll.stop();
        --m_level;
        m_held.removeLast();
        if (!held) {
            // No call came: the hold is withdrawn, and queued again for the presses around this one
            // (a dialog's sweep inside a press) that are still waiting for their first call.
            m_server.withdrawHolds(FakeRoute{});
            for (const bool *outer : std::as_const(m_held))
                if (!*outer)
                    m_server.queueHold(FakeRoute{});
        }
        m_server.releaseHeld();
        for (QWidget *window : Windows() - windowsBefore)
            if (window && window->isVisible())
                window->close();
        return held;
    }

    static QSet<QWidget *> Windows()
    {
        QSet<QWidget *> windows;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible())
                windows.insert(w);
        return windows;
    }

    // A menu or a window modal outside ModalDialogs (a file dialog) would wait for ever.
    void CloseStrayWindows()
    {
        if (QWidget *popup = QApplication::activePopupWidget()) {
            m_stray << QString::fromLatin1(popup->metaObject()->className());
            popup->close();
        }
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal == m_modal && !m_sweepingDialogs.contains(qobject_cast<QDialog *>(modal))) {
            // Still up many turns of the loop after it opened: nobody answers it.
            if (++m_modalTurns < 200)
                return;
            m_stray << QString::fromLatin1(modal->metaObject()->className());
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
            else
                modal->close();
        }
        if (modal != m_modal) {
            m_modal = modal;
            m_modalTurns = 0;
        }
    }

    void DialogShown(QDialog &dialog)
    {
        const QString name = QString::fromLatin1(dialog.metaObject()->className());
        m_sweepingDialogs.insert(&dialog);
        if (!m_sweptDialogs.contains(name) && m_depth < 2) {
            m_sweptDialogs.insert(name);
            ++m_depth;
            // Swept from the dialog's own loop, as the user would use it; its own calls are held
            // as the screen's are. The press that opened it is held meanwhile only if it had called.
            Sweep(&dialog, name);
            --m_depth;
        }
        m_sweepingDialogs.remove(&dialog);
        dialog.reject();
    }

public:
    // Class names of menus and windows that were closed because they would have waited for ever,
    // and the captions of the file dialogs cancelled.
    QStringList Stray() const { return m_stray; }

private:
    FakePlatformServer &m_server;
    QList<bool *> m_held; // per press under way, outermost first: whether its first call came
    QList<Skip> m_skips;
    QList<Row> m_rows;
    QSet<QString> m_sweptDialogs;
    QSet<QDialog *> m_sweepingDialogs;
    QStringList m_stray;
    ScriptedFileDialogs m_fileDialogs;
    int m_depth = 0;
    int m_level = 0;
    QPointer<QWidget> m_modal;
    int m_modalTurns = 0;
};

} // namespace ScreenSweep
