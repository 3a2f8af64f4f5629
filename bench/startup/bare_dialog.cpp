// The yardstick of the start-up benchmark: a bare Qt dialog, shown the way the program shows its
// log-in window (QApplication, one dialog, its modal loop).

#include <QApplication>
#include <QDialog>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("bare dialog"));
    dialog.resize(420, 300);
    return dialog.exec();
}
