// The yardstick of the start-up benchmark: a bare Qt dialog, shown the way the program shows its
// log-in window (QApplication, one dialog, its modal loop). With --text it shows a line of Chinese
// text in regular and in bold weight, as the log-in window does, which loads the CJK font faces.

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QVBoxLayout>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("bare dialog"));
    dialog.resize(420, 300);
    if (QCoreApplication::arguments().contains(QStringLiteral("--text"))) {
        auto *layout = new QVBoxLayout(&dialog);
        auto *title = new QLabel(QStringLiteral("汽车配件在线交易平台"), &dialog);
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        layout->addWidget(title);
        layout->addWidget(new QLabel(QStringLiteral("企业账号、用户名和密码，登录后即可报价。"), &dialog));
    }
    return dialog.exec();
}
