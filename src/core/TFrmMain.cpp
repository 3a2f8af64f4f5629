#include "TFrmMain.h"

#include "TdmRemoteAccess.h"
#include "uConst.h"

#include <QLabel>
#include <QStatusBar>

using namespace Qt::StringLiterals;

TFrmMain *FrmMain = nullptr;

TFrmMain::TFrmMain(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(u"FrmMain"_s);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString::fromUtf16(uConst::AppTitle));
    welcomeLabel = new QLabel(this);
    welcomeLabel->setObjectName(u"welcomeLabel"_s);
    welcomeLabel->setAlignment(Qt::AlignCenter);
    welcomeLabel->setText(u"%1（%2），欢迎使用Tollan系统。"_s.arg(dmRemoteAccess->UserShowName, dmRemoteAccess->CorpName));
    setCentralWidget(welcomeLabel);
    statusBar()->showMessage(u"%1  %2"_s.arg(dmRemoteAccess->CorpShortName, dmRemoteAccess->UserName));
    resize(1024, 700);
}
