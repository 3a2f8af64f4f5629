// The main window: layout, creation, the delayed start, the news ticker and closing.

#include "TFrmMain.h"

#include "MessagingFacade.h"
#include "ScreenModule.h"
#include "StartupNotice.h"
#include "TFrmInformation.h"
#include "TFrmMenu.h"
#include "TFrmNewsDlg.h"
#include "TdmApplicationDatabase.h"
#include "TdmRemoteAccess.h"
#include "platform/memtable/MemTable.h"
#include "platform/remote/client/RemoteCallGuard.h"
#include "platform/ui/BackstageView.h"
#include "platform/ui/MessageBoxService.h"
#include "platform/ui/ModalDialogs.h"
#include "platform/ui/RibbonBar.h"
#include "platform/ui/ScreenGate.h"
#include "platform/ui/SlidePanel.h"
#include "platform/ui/StatusPanels.h"
#include "platform/ui/TabbedWorkArea.h"
#include "uConst.h"
#include "uTools.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QScreen>
#include <QShowEvent>
#include <QStatusBar>
#include <QTimer>

#include <memory>

using namespace Qt::StringLiterals;

TFrmMain *FrmMain = nullptr;

namespace {

// Status bar panels.
constexpr int VersionPanel = 0;
constexpr int TickerPanel = 1;
constexpr int LoginPanel = 2;

} // namespace

TFrmMain::TFrmMain(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(u"FrmMain"_s);
    setAttribute(Qt::WA_DeleteOnClose);
    // The gateway, which starts before this library is loaded, closes the window through this.
    ScreenModule::setMainWindowCloser([] {
        if (FrmMain)
            FrmMain->CloseWithoutAsking();
    });
    QFont baseFont(QStringList{u"Microsoft YaHei"_s, u"Noto Sans CJK SC"_s});
    baseFont.setPixelSize(12);
    setFont(baseFont);

    kbmtblUserList = new MemTable(this);
    kbmtblUserList->setObjectName(u"kbmtblUserList"_s);
    kbmtblGroupList = new MemTable(this);
    kbmtblGroupList->setObjectName(u"kbmtblGroupList"_s);

    BuildRibbon();

    auto *central = new QWidget(this);
    auto *layout = new QHBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    workArea = new TabbedWorkArea(central);
    layout->addWidget(workArea, 1);
    slidePanel = new SlidePanel(central);
    layout->addWidget(slidePanel);
    setCentralWidget(central);
    connect(workArea, &QMdiArea::subWindowActivated, this, &TFrmMain::WorkFormActivated);
    workArea->setEmptyText(u"主界面已关闭。<br><br><a href=\"home\">重新打开主界面</a>"_s);
    connect(workArea->emptyState(), &QLabel::linkActivated, this, [this] {
        if (!homePage())
            OpenHomePage();
    });

    BuildSlidePanel();
    BuildBackstage();
    BuildStatusBar();

    tmrDelayStartup = new QTimer(this);
    tmrDelayStartup->setObjectName(u"tmrDelayStartup"_s);
    tmrDelayStartup->setInterval(200);
    tmrDelayStartup->setSingleShot(true);
    connect(tmrDelayStartup, &QTimer::timeout, this, &TFrmMain::tmrDelayStartupTimer);
    tmrNotice = new QTimer(this);
    tmrNotice->setObjectName(u"tmrNotice"_s);
    tmrNotice->setInterval(5000);
    connect(tmrNotice, &QTimer::timeout, this, &TFrmMain::tmrNoticeTimer);

    FormCreate();
    // Restored, the window never outgrows the screen it opens on (a 1024×768 screen, or one
    // without a window manager to maximize it).
    const QScreen *shownOn = screen();
    resize(shownOn ? QSize(1280, 800).boundedTo(shownOn->availableGeometry().size()) : QSize(1280, 800));
    setWindowState(Qt::WindowMaximized);
}

QWidget *TFrmMain::CreateMainWindow()
{
    FrmMain = new TFrmMain;
    return FrmMain;
}

TFrmMain::~TFrmMain()
{
    // Nothing the window and its screens do as they go reaches the server.
    const RemoteCallGuard::Refusal noCalls;
    // Closing without the question (the program ending otherwise) still stops the work in the
    // background before the window's parts go.
    StopBackgroundWork();
    // The work screens go while the window is still whole: their going must not reach back into
    // a half-destroyed window (tab changes, the merge).
    ribbon->disconnect(this);
    workArea->disconnect(this);
    Unmerge();
    delete workArea;
    workArea = nullptr;
    if (FrmMain == this)
        FrmMain = nullptr;
}

void TFrmMain::FormCreate()
{
    lblUserDescription->setText(u"对使用Tollan系统的用户名进行添加、修改、删除等操作"_s);
    setWindowTitle(QString::fromUtf16(uConst::AppTitle));
    slidePanel->setOpen(false);
    if (!ribbon->tabs().isEmpty())
        ribbon->setCurrentTab(ribbon->tabs().first());
    backstage->setCurrentPage(0);

    statusPanels->setPanelText(VersionPanel,
                               QString::fromUtf16(uConst::AppTitle) + u' ' + uTools::GetVersionText(1, true));
    statusPanels->setPanelText(LoginPanel, u"已成功登录Tollan系统"_s);

    FillCompanyPage();
    LoadNews();
}

void TFrmMain::LoadNews()
{
    FslTitle.clear();
    FslStartDate.clear();
    FslNewsindex = 0;
    FHldCaption.clear();
    FHldContent.clear();
    MemTable *news = dmApplicationDatabase ? dmApplicationDatabase->kbmtblNews : nullptr;
    if (!news || !news->isActive())
        return;
    const int title = news->findField(u"Title");
    const int startDate = news->findField(u"StartDate");
    for (int i = 0; i < news->recordCount(); ++i) {
        const MemRow row = news->row(i);
        FslTitle.append(title < 0 || row.isNull(title) ? QString() : row.asString(title));
        FslStartDate.append(startDate < 0 || row.isNull(startDate) ? QDateTime() : row.asDateTime(startDate));
    }

    const int notice =
        StartupNotice::FindNoticeRow(*news, dmApplicationDatabase->LastEnterDate, dmApplicationDatabase->ServerDate);
    if (notice >= 0) {
        const MemRow row = news->row(notice);
        const int content = news->findField(u"Content");
        FHldCaption = title < 0 || row.isNull(title) ? QString() : row.asString(title);
        FHldContent = content < 0 || row.isNull(content) ? QString() : row.asString(content);
    }
}

void TFrmMain::BuildStatusBar()
{
    statusPanels = new StatusPanels(this);
    statusPanels->addPanel(0);
    statusPanels->addPanel(1);
    statusPanels->addPanel(0);
    statusPanels->setPanelLink(TickerPanel, true);
    statusPanels->panel(TickerPanel)->setObjectName(u"newsTicker"_s);
    connect(statusPanels, &StatusPanels::panelClicked, this, [this](int index) {
        if (index == TickerPanel)
            NewsPanelClick();
    });
    statusBar()->addWidget(statusPanels, 1);
}

// --- Start-up ------------------------------------------------------------------------------------

void TFrmMain::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TFrmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Being shown is the first activation, also where no window manager reports one.
    if (!event->spontaneous())
        FormActivate();
}

void TFrmMain::FormActivate()
{
    if (m_delayStartupTag == 0)
        tmrDelayStartup->start();
}

void TFrmMain::tmrDelayStartupTimer()
{
    tmrDelayStartup->stop();
    if (m_delayStartupTag != 0)
        return;
    m_delayStartupTag = 1;
    OpenHomePage();
    if (!FHldCaption.isEmpty()) {
        TFrmInformation notice;
        notice.DisplayCaption = FHldCaption;
        notice.DisplayText = FHldContent;
        ModalDialogs::exec(notice);
    }
    // The window may have been closed while the notice was open.
    if (!m_backgroundStopped)
        tmrNotice->start();
}

// --- News ticker -----------------------------------------------------------------------------------

QString TFrmMain::TickerText(const QDateTime &startDate, const QString &title)
{
    const QString date = startDate.isValid() ? startDate.date().toString(u"yyyy-MM-dd"_s) : QString();
    return u" >> "_s + date + u' ' + title;
}

void TFrmMain::tmrNoticeTimer()
{
    if (FslTitle.isEmpty())
        return;
    if (FslNewsindex >= FslTitle.size())
        FslNewsindex = 0;
    statusPanels->setPanelText(TickerPanel, TickerText(FslStartDate.value(FslNewsindex), FslTitle.at(FslNewsindex)));
    ++FslNewsindex;
}

void TFrmMain::NewsPanelClick()
{
    if (statusPanels->panelText(TickerPanel).isEmpty())
        return;
    MemTable *news = dmApplicationDatabase ? dmApplicationDatabase->kbmtblNews : nullptr;
    if (!news)
        return;
    if (FslNewsindex > 0 && FslNewsindex <= FslTitle.size() && news->findField(u"Title") >= 0)
        news->locate(u"Title", FslTitle.at(FslNewsindex - 1));
    TFrmNewsDlg dialog(news);
    ModalDialogs::exec(dialog);
}

// --- Closing -----------------------------------------------------------------------------------------

void TFrmMain::CloseWithoutAsking()
{
    m_closeConfirmed = true;
    RemoteCallGuard::beginQuitting();
    StopBackgroundWork();
    close();
}

bool TFrmMain::FormCloseQuery()
{
    if (m_closeConfirmed)
        return true;
    // Once the program is ending otherwise, there is nothing left to ask.
    if (!RemoteCallGuard::isQuitting()) {
        const auto answer = MessageBoxes::show(u"信息"_s, QString::fromUtf16(CloseQuestion), QMessageBox::Question,
                                               QMessageBox::Yes | QMessageBox::No);
        if (answer != QMessageBox::Yes)
            return false;
    }
    m_closeConfirmed = true;
    // The program ends: from here on nothing reaches the server, neither what the screens do as
    // they go nor what the threads hand over, and calls still waiting give up.
    RemoteCallGuard::beginQuitting();
    StopBackgroundWork();
    // Let what the threads posted on their way out reach their receivers while these still exist.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return true;
}

void TFrmMain::StopBackgroundWork()
{
    if (m_backgroundStopped)
        return;
    m_backgroundStopped = true;
    tmrNotice->stop();
    tmrDelayStartup->stop();
    // The messaging client stops its threads and waits for them (within its time limit) here, while
    // the window and the data modules they call back into still exist: a thread object destroyed
    // while its thread runs would abort the program.
    if (MessagingFacade *client = Messaging::client()) {
        try {
            client->ChatThreadClose();
        } catch (...) {
            // Ending the program must not fail because a thread did.
        }
    }
}

void TFrmMain::closeEvent(QCloseEvent *event)
{
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    if (ScreenGate::handlersUnderWay()) {
        // A handler is under way (a screen's call waits, or a dialog of it): the window, and its
        // screens with it, would be freed under that handler. It closes once they have returned,
        // without asking again.
        event->ignore();
        ScreenGate::whenHandlersReturned(this, [this] { close(); });
        return;
    }
    QMainWindow::closeEvent(event);
}
