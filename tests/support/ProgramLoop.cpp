/*
 * Runs the application's event loop under a 30-second watchdog, and clicks the ribbon button whose
 * action is a main-window command.
 */
#include "ProgramLoop.h"

#include "core/TFrmMain.h"
#include "platform/ui/RibbonBar.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <chrono>

bool RunProgramLoop(const std::function<void()> &first)
{
    bool hung = false;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, [&hung] {
        hung = true;
        // exec then returns 1, and the `hung` flag tells the watchdog apart from the program's own
        // exit code.
        QCoreApplication::exit(1);
    });
    limit.start(std::chrono::seconds(30));
    // A zero-delay single shot runs `first` once exec has started the loop.
    QTimer::singleShot(0, first);
    const int code = QApplication::exec();
    return !hung && code == 0;
}

void ClickRibbonCommand(TFrmMain *main, const QString &caption)
{
    const QAction *action = main->command(caption);
    const QList<RibbonTab *> tabs = main->ribbon->tabs();
    for (RibbonTab *tab : tabs) {
        const QList<QToolButton *> buttons = tab->findChildren<QToolButton *>();
        for (QToolButton *button : buttons) {
            // A button matches when its default action is the command's own action; a null action
            // matches none, and the failure below is reported.
            if (action && button->defaultAction() == action) {
                // The tab is made current first, so that the button is shown before it is clicked.
                main->ribbon->setCurrentTab(tab);
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        }
    }
    ADD_FAILURE() << "no ribbon button for " << caption.toStdString();
}
