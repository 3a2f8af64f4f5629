// The log-in dialog's update check: the check page, the download page and the replacement of the
// program.

#include "TFrmLogin.h"

#include "IniText.h"
#include "TdmApplicationDatabase.h"
#include "TdmRemoteAccess.h"
#include "platform/system/ProcessExit.h"
#include "platform/ui/MessageBoxService.h"
#include "platform/ui/ServerText.h"
#include "uConst.h"
#include "uTools.h"
#include "uUpdate.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTimer>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Keeps the dialog from closing while the check runs.
class BusyScope
{
public:
    // Records the flag's previous value and sets it true. The destructor restores that previous
    // value rather than false, so DownloadUpdate's scope, nested in CheckUpdate's, leaves the flag
    // set.
    explicit BusyScope(bool &busy)
        : m_busy(busy)
        , m_was(busy)
    {
        m_busy = true;
    }
    ~BusyScope() { m_busy = m_was; }
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;

private:
    bool &m_busy;
    bool m_was;
};

QString servicePhone()
{
    return QString::fromUtf16(uConst::ServiceTelephone);
}

void showInformation(const QString &text)
{
    MessageBoxes::show(u"信息"_s, text, QMessageBox::Information, QMessageBox::Ok);
}

QString manifestTooLargeText()
{
    // The limit is shown in KB, using integer division of MaxManifestBytes by 1024.
    return u"新版本的更新清单超过%1 KB，本次未进行更新。\r\r请稍后重新运行本系统再试；如需协助，请联系Tollan客服 %2。"_s
        .arg(uUpdate::MaxManifestBytes / 1024)
        .arg(servicePhone());
}

// Anyone can sign with the demo key: a build that still carries it takes updates from this machine only.
QString demoKeyText()
{
    return u"本版本程序使用演示签名密钥，不能接受本机以外的更新，本次未进行更新。\r\r如需协助，请联系Tollan客服 %1。"_s
        .arg(servicePhone());
}

} // namespace

// Writes the running version into both labels, resets the check bar, shows the check page and
// starts the one-second timer that triggers CheckUpdate.
void TFrmLogin::FormActivate()
{
    const QString version = uTools::GetVersionText(1, true);
    lbl10->setText(version);
    lbl9->setText(u"当前版本："_s + version + u"   "_s);
    pbCheckUpdate->setValue(0);
    pcLogin->setCurrentWidget(cxtbshtCheckVersion);
    tmrCheckUpdate->start();
}

void TFrmLogin::tmrCheckUpdateTimer()
{
    // The timer is stopped first because CheckUpdate opens modal message boxes. Their nested event
    // loops would otherwise let a running timer fire the check again.
    tmrCheckUpdate->stop();
    CheckUpdate();
}

// Fetches the signed manifest over HTTP and hands it to DownloadUpdate, then asks the platform for
// its version. That answer can carry a manifest of its own, which is tried only if the first
// attempt found nothing newer. If the platform cannot be reached, the dialog shows a message and
// closes; otherwise FinishCheck moves on to the log-in page.
void TFrmLogin::CheckUpdate()
{
    bool closeAfterwards = false;
    {
        BusyScope busy(m_busy);
        pbCheckUpdate->setValue(10);
        pbCheckUpdate->setValue(20);
        QByteArray manifest;
        UpdateOutcome outcome = UpdateOutcome::NoUpdate;
        bool cutOff = false;
        // The fetch is bounded by a timeout and by MaxManifestBytes. cutOff tells a reply stopped
        // at one of these limits apart from no reply at all.
        if (uTools::GetHttpStream(uUpdate::UpdateAddress(uUpdate::ManifestPath), manifest, nullptr, nullptr,
                                  uUpdate::environment().timeoutMs, uUpdate::MaxManifestBytes, &cutOff)) {
            pbCheckUpdate->setValue(50);
            outcome = DownloadUpdate(manifest);
        } else if (cutOff) {
            // A server that is not there says nothing; one that answers too slowly or too much is
            // worth a word, since an update it offers would not arrive either.
            MessageBoxes::show(
                u"信息"_s,
                u"更新服务器没有在限定时间内完整应答，本次未能检查新版本。\r\r如需协助，请联系Tollan客服 %1。"_s.arg(
                    servicePhone()),
                QMessageBox::Warning, QMessageBox::Ok);
        }
        // Returning inside the block still restores m_busy through BusyScope's destructor. Once
        // the process is ending, nothing more is shown.
        if (outcome == UpdateOutcome::ProcessEnded)
            return;

        // Also after a failed download: an outage of the platform must still be noticed.
        {
            double version = 0;
            QDateTime credate;
            QString info;
            bool processEnded = false;
            bool infoTooLarge = false;
            if (uUpdate::CheckVersion(*dmRemoteAccess, version, credate, info, &processEnded, &infoTooLarge)) {
                pbCheckUpdate->setValue(65);
                // A download that just failed is not tried a second time.
                if (outcome == UpdateOutcome::NoUpdate && infoTooLarge)
                    GiveUpUpdate(manifestTooLargeText());
                else if (outcome == UpdateOutcome::NoUpdate && !info.isEmpty()
                         && DownloadUpdate(info.toUtf8()) == UpdateOutcome::ProcessEnded)
                    return;
            } else {
                // When CheckVersion reports that it ended the process, no message and no
                // FinishCheck follow.
                if (processEnded)
                    return;
                showInformation(u"连接不到Tollan平台，请检查本地网络连接状况是否正常。\r\r如需协助，请联系Tollan "_s
                                + servicePhone() + u" \r\r按【确定】后将自动关闭本程序。"_s);
                // The close waits until after the block, when BusyScope has put m_busy back.
                closeAfterwards = true;
            }
        }
        FinishCheck();
    }
    if (closeAfterwards)
        reject();
}

void TFrmLogin::FinishCheck()
{
    m_notesScroll->stop();
    // The bar reaches 100 in two steps before the page changes.
    pbCheckUpdate->setValue(80);
    pbCheckUpdate->setValue(100);
    ClearWorkFolders();
    ShowLoginPage();
    const QString last = dmApplicationDatabase->LastCorpAccount;
    if (!last.isEmpty()) {
        {
            // The blocker keeps textChanged from running CorpAccountRule during setText. The rule
            // is then called once by hand, with the account fully in place.
            const QSignalBlocker quiet(edtCorpAccount);
            edtCorpAccount->setText(last);
        }
        CorpAccountRule();
    }
}

// Empties the update folder, creating it when absent. The temp folder is emptied only when it
// already exists and is never created here.
void TFrmLogin::ClearWorkFolders()
{
    // An unset folder would name the current directory.
    if (!uConst::UpdatePath.isEmpty()) {
        if (QDir(uConst::UpdatePath).exists())
            uTools::DeleteFolderFiles(uConst::UpdatePath, u"*"_s);
        else
            QDir().mkpath(uConst::UpdatePath);
    }
    if (!uConst::TempPath.isEmpty() && QDir(uConst::TempPath).exists())
        uTools::DeleteFolderFiles(uConst::TempPath, u"*"_s);
}

void TFrmLogin::DownloadProgress(qint64 received, qint64 total)
{
    // A total of 0 or less leaves the bar unchanged and never divides by zero. For example, 512 of
    // 2048 bytes gives 25.
    if (total > 0)
        pbDownloadSingle->setValue(int(std::lround(double(received) * 100.0 / double(total))));
}

TFrmLogin::UpdateOutcome TFrmLogin::GiveUpUpdate(const QString &text)
{
    MessageBoxes::show(u"信息"_s, text, QMessageBox::Warning, QMessageBox::Ok);
    return UpdateOutcome::Failed;
}

bool TFrmLogin::DownloadWithAttempts(const uUpdate::UpdateFileEntry &entry, const QString &target)
{
    // A configured count of 0 or less still makes one attempt.
    const int attempts = qMax(1, uUpdate::environment().downloadAttempts);
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        // Each attempt restarts the file bar from 0. The entry's size and SHA-256 are passed to
        // DownloadFile together with the URL.
        pbDownloadSingle->setValue(0);
        if (uUpdate::DownloadFile(QUrl(entry.url), target, entry.size, entry.sha256,
                                  [this](qint64 received, qint64 total) { DownloadProgress(received, total); }))
            return true;
    }
    return false;
}

// Returns NoUpdate when nothing newer is offered. Refuses, with a warning and Failed, a manifest
// that is too large, fails verification, has an entry that cannot be checked, or may not be
// applied under a demo key. Otherwise it shows the download page, fetches every file into the
// update folder, checks that the new program arrived and starts the replacement.
TFrmLogin::UpdateOutcome TFrmLogin::DownloadUpdate(const QByteArray &text)
{
    if (text.size() > uUpdate::MaxManifestBytes)
        return GiveUpUpdate(manifestTooLargeText());
    int major = 0, minor = 0;
    uUpdate::RunningVersion(major, minor);
    const QString unverified =
        u"新版本的更新清单未通过校验，本次未进行更新。\r\r请稍后重新运行本系统再试；如需协助，请联系Tollan客服 %1。"_s
            .arg(servicePhone());
    // The signature is checked over the bytes as they came, before anything of them is read. Of an
    // unverified manifest only the version is looked at, to tell whether there is anything to refuse.
    if (!uUpdate::VerifyManifest(text, uUpdate::PublicKey())) {
        // An unverified manifest that offers nothing newer is ignored silently; only a newer one
        // leads to the refusal message.
        if (!uUpdate::IsNewerVersion(uUpdate::ManifestVersion(text), major, minor))
            return UpdateOutcome::NoUpdate;
        return GiveUpUpdate(unverified);
    }
    // Only what the signature covers is read.
    QByteArray signedPart, signature;
    uUpdate::SplitManifest(text, signedPart, signature);
    const uUpdate::UpdateManifest manifest = uUpdate::UpdateManifest::parse(IniText::fromUtf8(signedPart));
    if (!uUpdate::IsNewerVersion(manifest.version, major, minor))
        return UpdateOutcome::NoUpdate;
    for (const uUpdate::UpdateFileEntry &entry : manifest.files) {
        // A single non-blank entry that cannot be checked refuses the whole update before any
        // download starts.
        if (!entry.isBlank() && !entry.isCheckable())
            return GiveUpUpdate(unverified);
    }
    if (!uUpdate::MayApplyUpdate(uUpdate::environment().updateServer, manifest.files, uUpdate::KeyIsDemo()))
        return GiveUpUpdate(demoKeyText());

    // From here until the function returns, the flag stays set, even though CheckUpdate already
    // holds its own scope.
    BusyScope busy(m_busy);
    ServerText::setLabelText(lblNewVersion, manifest.version);
    jvscrltxt1->setPlainText(uUpdate::NotesText(manifest.notes));
    m_notesScroll->start();
    lblTotalProgress->setText(u"70%"_s);
    lblSingleFile->clear();
    lblDownloadState->setText(u"准备下载"_s);
    pbDownloadTotal->setValue(70);
    pbDownloadSingle->setValue(0);
    pcLogin->setCurrentWidget(cxtbshtDownload);
    // Processing events once lets the download page paint before the downloads block the thread.
    QCoreApplication::processEvents();

    const QString folder = uConst::UpdatePath;
    // An empty UpdatePath counts as failure. An existing folder must be emptied successfully, and
    // a missing one must be created.
    const bool ready = !folder.isEmpty()
                       && (QDir(folder).exists() ? uTools::DeleteFolderFiles(folder, u"*"_s) : QDir().mkpath(folder));
    if (!ready) {
        MessageBoxes::showMessage(u"更新目录建立失败，请通过管理员权限运行本系统。"_s);
        // The process is halted with code 999. ProcessEnded tells CheckUpdate to do nothing
        // further.
        ProcessExit::halt(999);
        return UpdateOutcome::ProcessEnded;
    }

    lblDownloadState->setText(u"正在下载"_s);
    for (int i = 0; i < manifest.fileCount; ++i) {
        pbDownloadSingle->setValue(0);
        const uUpdate::UpdateFileEntry &entry = manifest.files[i];
        // A name with a path in it would write outside the update folder: such an entry is
        // left out like a blank one.
        if (entry.isBlank() || !uUpdate::IsPlainFileName(entry.fileName))
            continue;
        ServerText::setLabelText(lblSingleFile, entry.fileName);
        if (!DownloadWithAttempts(entry, QDir(folder).filePath(entry.fileName))) {
            // A failed file empties the whole update folder, so no partial set of files is left
            // behind.
            uTools::DeleteFolderFiles(folder, u"*"_s);
            return GiveUpUpdate(
                u"新版本文件“%1”下载失败，本次未进行更新。\r\r请稍后重新运行本系统再试；如需协助，请联系Tollan客服 %2。"_s
                    .arg(entry.fileName, servicePhone()));
        }
        pbDownloadSingle->setValue(100);
        // Maps file progress onto 20 to 80 of the total bar. With 4 files, the first gives 1/4 ×
        // 60 + 20 = 35 and the last gives 80. Inside the loop fileCount is at least 1, so this
        // never divides by zero.
        const int total = int(std::lround(double(i + 1) / manifest.fileCount * 60 + 20));
        pbDownloadTotal->setValue(total);
        lblTotalProgress->setText(QString::number(total) + u'%');
    }
    pbDownloadSingle->setValue(100);
    pbDownloadTotal->setValue(80);
    lblTotalProgress->setText(u"80%"_s);
    pbDownloadTotal->setValue(100);
    lblSingleFile->clear();

    // Replace only what arrived: without the new program the old one stays.
    const QFileInfo program(QDir(folder).filePath(QFileInfo(uUpdate::ProgramFile()).fileName()));
    // The program's file name is looked up in the update folder. A missing or empty file empties
    // the folder and refuses the update.
    if (!program.isFile() || program.size() == 0) {
        uTools::DeleteFolderFiles(folder, u"*"_s);
        return GiveUpUpdate(
            u"下载的更新中没有新版本程序，本次未进行更新。\r\r如需协助，请联系Tollan客服 %1。"_s.arg(servicePhone()));
    }

    showInformation(
        u"您好，Tollan系统已经完成新版本软件的下载。\r\r点击【确认】按钮后将自动关闭当前软件并自动重新运行。\r\r谢谢您对Tollan系统服务的支持和使用。"_s);
    const std::function<bool()> &start = uUpdate::environment().startReplacement;
    // An installed startReplacement function, when set, starts the replacement in place of
    // RunUpdateBatch.
    const bool started = start ? start() : uTools::RunUpdateBatch();
    if (!started)
        return GiveUpUpdate(
            u"无法启动更新程序，本次未进行更新。\r\r请稍后重新运行本系统再试；如需协助，请联系Tollan客服 %1。"_s.arg(
                servicePhone()));
    // ProcessEnded is returned once the replacement has started, so the dialog goes no further.
    return UpdateOutcome::ProcessEnded;
}
