#include "platform/ui/IconTheme.h"
#include "platform/ui/ScreenGate.h"
#include "support/ScriptedFileDialogs.h"

#include <QApplication>
#include <QStandardPaths>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    // Nothing a test writes may land in the real user's folders.
    QStandardPaths::setTestModeEnabled(true);
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    // The screens under test see their input through the gate, as in the program.
    GatedApplication app(argc, argv);
    // The screens under test show the icons the program shows (the setup script installs the theme).
    IconTheme::install(IconTheme::defaultFolders(QString()));
    // A file dialog a test did not script fails that test instead of waiting for a user.
    ScriptedFileDialogs unscriptedFileDialogs;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
