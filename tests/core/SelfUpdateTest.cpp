// The update check before log-in: manifests, the version record, downloads, the service status,
// and the replacement of the program by its update script.

#include "LoginTestSupport.h"

#include "core/IniText.h"
#include "core/uConst.h"
#include "core/uTools.h"

#include "DemoPlatform.h"
#include "UpdateSigning.h"
#include "platform/ui/ServerText.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

using namespace Qt::StringLiterals;

namespace {

// One file entry of a test manifest: url becomes Ui, name becomes Fi, and stated only supplies the
// Si size and Hi hash, so a case can state content that differs from what the server really serves
// under that address.
struct ManifestFile
{
    QString url;
    QString name;
    QByteArray stated; // the manifest gives this content's size and SHA-256
};

// Builds the manifest body as INI text with CRLF line breaks: a Base section, a Message section
// with Count and M0…Mn, and a Url section with Count and, per file, the keys U, F, S and H. The
// bytes returned are exactly what signing covers, so any change after signing shows up as a bad
// signature.
QByteArray unsignedManifest(const QString &version, const QStringList &notes = {},
                            const QList<ManifestFile> &files = {})
{
    QString text = u"[Base]\r\n"_s;
    // A null version leaves the Version key out altogether, which is how the "version absent" case
    // is built; an empty but non-null string would still write "Version=".
    if (!version.isNull())
        text += u"Version=%1\r\n"_s.arg(version);
    // Count always matches the list given; two notes give Count=2, M0 and M1, and blank notes are
    // written as they are, leaving the reader to drop them.
    text += u"[Message]\r\nCount=%1\r\n"_s.arg(notes.size());
    for (qsizetype i = 0; i < notes.size(); ++i)
        text += u"M%1=%2\r\n"_s.arg(i).arg(notes[i]);
    text += u"[Url]\r\nCount=%1\r\n"_s.arg(files.size());
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString index = QString::number(i);
        // For {url, "varno", "new"} at index 0 this writes U0=url, F0=varno, S0=3 and H0 as the
        // lowercase hex SHA-256 of "new", each on its own CRLF line.
        text += u"U"_s + index + u'=' + files[i].url + u"\r\nF"_s + index + u'=' + files[i].name + u"\r\nS"_s + index
                + u'=' + QString::number(files[i].stated.size()) + u"\r\nH"_s + index + u'='
                + QString::fromLatin1(QCryptographicHash::hash(files[i].stated, QCryptographicHash::Sha256).toHex())
                + u"\r\n"_s;
    }
    // Encoded as UTF-8 so the Chinese notes and file names go through to the byte-level signature
    // unchanged.
    return text.toUtf8();
}

// Signed with the key the fixture's client trusts.
QByteArray manifestText(const QString &version, const QStringList &notes = {}, const QList<ManifestFile> &files = {})
{
    // Any byte changed in the returned text afterwards breaks the signature, which the tampering
    // cases further down rely on.
    return UpdateSigning::sign(unsignedManifest(version, notes, files), LoginDialogFixture::signingSeed());
}

// Every file below root, with a digest of its content, leaving out one sub-folder.
QStringList treeSnapshot(const QString &root, const QString &leaveOut)
{
    QStringList entries;
    // Hidden and System entries are included so dot files also count, and Subdirectories makes the
    // walk reach every level below root.
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(root).relativeFilePath(path);
        // leaveOut is matched as a whole path segment: with "varno-1" both "varno-1" and
        // "varno-1/…" are skipped, but "varno-10" would still be listed.
        if (relative == leaveOut || relative.startsWith(leaveOut + u'/'))
            continue;
        QFile file(path);
        QByteArray digest;
        // Folders and files that cannot be opened get an empty digest, so they still appear as
        // entries and a folder that appears or vanishes is noticed.
        if (it.fileInfo().isFile() && file.open(QIODevice::ReadOnly))
            digest = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1).toHex();
        entries << relative + u' ' + QString::fromLatin1(digest);
    }
    // Sorted because QDirIterator gives no fixed order; two snapshots then compare equal only when
    // names and contents match.
    entries.sort();
    return entries;
}

// The exact text expected when the platform cannot be reached and no stopped service is reported;
// it is built from uConst::ServiceTelephone so it follows that constant.
const QString NoPlatform = u"连接不到Tollan平台，请检查本地网络连接状况是否正常。\n\n如需协助，请联系Tollan "_s
                           + QString::fromUtf16(uConst::ServiceTelephone) + u" \n\n按【确定】后将自动关闭本程序。"_s;
// The exact message shown once the new program has been downloaded, just before the replacement
// starts.
const QString Downloaded =
    u"您好，Tollan系统已经完成新版本软件的下载。\n\n点击【确认】按钮后将自动关闭当前软件并自动重新运行。\n\n谢谢您对Tollan系统服务的支持和使用。"_s;

} // namespace

TEST(UpdateVersion, MajorAndMinorAreComparedAsWholeNumbers)
{
    struct Case
    {
        const char *manifest;
        int major, minor;
        bool newer;
    };
    // Worked rows: "2017" against 2016.9 is newer on the major part alone; "2016" is not newer,
    // since a missing minor cannot exceed 9; " 2016.11 " is newer once the spaces are trimmed;
    // negative, non-numeric, three-part and exponent forms are never newer; ".5" beats 0.1, so an
    // empty major part counts as 0.
    const Case cases[] = {
        {"", 2016, 9, false},        {"0", 2016, 9, false},      {"0.0", 0, 0, false},
        {"2016.9", 2016, 9, false},  {"2016.8", 2016, 9, false}, {"2015.12", 2016, 9, false},
        {"2016.10", 2016, 9, true},  {"2016.10", 2016, 1, true}, {"2016.1", 2016, 10, false},
        {"2017", 2016, 9, true},     {"2016", 2016, 9, false},   {" 2016.11 ", 2016, 9, true},
        {"-2017.1", 2016, 9, false}, {"abc", 2016, 9, false},    {"2017.1.2", 2016, 9, false},
        {".5", 0, 1, true},          {"1e3", 2016, 9, false},
    };
    for (const Case &c : cases) {
        // Each failure names its row, for example "2016.10 against 2016.1".
        SCOPED_TRACE(u"%1 against %2.%3"_s.arg(QString::fromUtf8(c.manifest)).arg(c.major).arg(c.minor).toStdString());
        EXPECT_EQ(uUpdate::IsNewerVersion(QString::fromUtf8(c.manifest), c.major, c.minor), c.newer);
    }
}

TEST(UpdateManifest, ReadsTheListsOfAManifestWithinBounds)
{
    // A UTF-8 byte order mark, a comment line and section and key names in other letter cases are
    // mixed in to show that the parser skips or folds them.
    const IniText ini = IniText::fromUtf8(QByteArray("\xEF\xBB\xBF")
                                          + "; comment\r\n[base]\r\nversion = 2016.10 \r\nVersion=1.0\r\n"
                                            "[Message]\r\nCOUNT=4\r\nM0=  第一行 \r\nM1=   \r\nM3=第四行\r\n"
                                            "[Url]\r\nCount=99999999\r\nU0=http://h/a\r\nF0=a.bin\r\n");
    const uUpdate::UpdateManifest manifest = uUpdate::UpdateManifest::parse(ini);
    EXPECT_EQ(manifest.version, u"2016.10"_s); // names without regard to case, the first one wins
    // COUNT=4 yields only two notes: M1 is blank and dropped, M2 is absent and skipped, and
    // surrounding spaces are trimmed.
    EXPECT_EQ(manifest.notes, (QStringList{u"第一行"_s, u"第四行"_s}));
    // A Count of 99999999 is clamped to MaxListedItems rather than trusted.
    EXPECT_EQ(manifest.fileCount, uUpdate::MaxListedItems);
    EXPECT_EQ(manifest.files.first().url, u"http://h/a"_s);
    EXPECT_EQ(manifest.files.first().fileName, u"a.bin"_s);
    // files is filled up to fileCount, so index 1 exists, but without a url, because the manifest
    // lists only U0.
    EXPECT_TRUE(manifest.files[1].url.isEmpty());
    // A Count that is not a number falls back to the default passed in, here 7.
    EXPECT_EQ(IniText(u"[Url]\nCount=zwei\n"_s).readInteger(u"Url"_s, u"Count"_s, 7), 7);
}

TEST(UpdateDemoKey, TheDemoKeyTakesAnUpdateOnlyFromThisMachine)
{
    const auto entry = [](const QString &url) {
        uUpdate::UpdateFileEntry e;
        e.url = url;
        e.fileName = u"varno"_s;
        return e;
    };
    // An entry with no url: beside a local file in the "this machine" row it still lets the update
    // through, so entries with no url do not block the demo key.
    const uUpdate::UpdateFileEntry blank;
    // The update server's address on the loopback interface, used as the server in most demo-key
    // rows.
    const QUrl here(u"http://127.0.0.1:7890"_s);
    const struct
    {
        const char *name;
        QUrl server;
        QList<uUpdate::UpdateFileEntry> files;
        bool demoKey;
        bool applied;
    } cases[] = {
        {"own key, anywhere", QUrl(u"http://updates.example"_s), {entry(u"http://198.51.100.4/varno"_s)}, false, true},
        {"demo key, this machine", here, {entry(u"http://127.0.0.1:7890/u/varno"_s), blank}, true, true},
        {"demo key, other loopback forms",
         QUrl(u"http://LOCALHOST:80"_s),
         {entry(u"http://[::1]/varno"_s), entry(u"http://127.8.0.1/varno"_s)},
         true,
         true},
        {"demo key, a file elsewhere",
         here,
         {entry(u"http://127.0.0.1/a"_s), entry(u"http://updates.example/varno"_s)},
         true,
         false},
        {"demo key, a name that only starts like this machine",
         here,
         {entry(u"http://127.0.0.1.example/varno"_s)},
         true,
         false},
        {"demo key, a name that only ends like this machine",
         QUrl(u"http://xlocalhost:7890"_s),
         {entry(u"http://xlocalhost/varno"_s)},
         true,
         false},
        {"demo key, a name under this machine's", here, {entry(u"http://localhost.example/varno"_s)}, true, false},
        {"demo key, another address", here, {entry(u"http://10.0.0.1/varno"_s)}, true, false},
        {"demo key, any address", here, {entry(u"http://0.0.0.0/varno"_s)}, true, false},
        {"demo key, an address without host", here, {entry(u"varno"_s)}, true, false},
        {"demo key, the update server elsewhere",
         QUrl(u"http://updates.example:7890"_s),
         {entry(u"http://127.0.0.1/varno"_s)},
         true,
         false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(uUpdate::MayApplyUpdate(c.server, c.files, c.demoKey), c.applied) << c.name;
}

// Exactly MaxNotesLines lines come back joined by newlines; one line more cuts the text to the
// first MaxNotesLines lines and appends an ellipsis directly, with no newline before it.
TEST(UpdateNotes, AreShownUpToTheirLineBound)
{
    const auto lines = [](int count) {
        QStringList notes;
        for (int i = 0; i < count; ++i)
            notes << u"第%1行"_s.arg(i + 1);
        return notes;
    };
    const QStringList exactly = lines(uUpdate::MaxNotesLines);
    EXPECT_EQ(uUpdate::NotesText(exactly), exactly.join(u'\n'));
    const QString cut = uUpdate::NotesText(lines(uUpdate::MaxNotesLines + 1));
    EXPECT_EQ(cut, exactly.join(u'\n') + u'…');
}

// Spaces, leading dots other than "." and "..", and non-ASCII letters are allowed; an empty name,
// "." or "..", any slash or backslash, and a line break are refused.
TEST(UpdateFileNames, OnlyPlainNamesAreAccepted)
{
    for (const QString &name : {u"varno"_s, u"Varno.exe"_s, u"data 1.bin"_s, u"..x"_s, u"中文.dat"_s})
        EXPECT_TRUE(uUpdate::IsPlainFileName(name)) << name.toStdString();
    for (const QString &name : {QString(), u"."_s, u".."_s, u"../x"_s, u"/tmp/x"_s, u"a/b"_s, u"a\\b"_s, u"x\ny"_s})
        EXPECT_FALSE(uUpdate::IsPlainFileName(name)) << name.toStdString();
}

// Adds to the log-in fixture two helpers for the update folder and the fake server's file
// addresses.
class SelfUpdateTest : public LoginDialogFixture
{
protected:
    // An address on the fake server under /update/GS/files/, the same path that setStaticFile
    // serves, so listed files can be fetched.
    QString fileUrl(const QString &name) const { return server.baseUrl().toString() + u"/update/GS/files/"_s + name; }
    // Lists one level of a folder, hidden entries included and "." and ".." left out; used to
    // check that the update folder is empty or holds only the download.
    static QStringList folderEntries(const QString &folder)
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }
};

TEST_F(SelfUpdateTest, TheManifestDecidesWhetherAnUpdateIsTried)
{
    struct Case
    {
        const char *name;
        std::optional<QByteArray> manifest; // none: the server has no such file
        bool update;
    };
    // The client's own version is 2016.9, as the "equal" row shows; only the last two rows are
    // newer. Those list no files, so a newer version alone leads to the no-new-program message.
    const Case cases[] = {
        {"no manifest", std::nullopt, false},
        {"version absent", manifestText(QString()), false},
        {"equal", manifestText(u"2016.9"_s), false},
        {"lower", manifestText(u"2016.8"_s), false},
        {"zero", manifestText(u"0"_s), false},
        {"higher", manifestText(u"2017.0"_s), true},
        {"2016.10 against 2016.9", manifestText(u"2016.10"_s), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A case with no manifest removes the file, so the server answers as if it were missing.
        if (c.manifest)
            server.setStaticFile(u"/update/GS/Update.inf"_s, *c.manifest);
        else
            server.removeStaticFile(u"/update/GS/Update.inf"_s);
        // Requests and message boxes are cleared per case, so the counts below cover only this run
        // of the dialog.
        server.clearRequests();
        boxes.clear();

        // openChecked runs the whole check before log-in; the log-in page with a full check bar
        // means the check finished without leaving.
        TFrmLogin &login = openChecked();
        EXPECT_EQ(login.pcLogin->currentWidget(), login.cxtbshtLogin);
        EXPECT_EQ(login.pbCheckUpdate->value(), 100);
        EXPECT_FALSE(exits.ended());
        // The platform's version record is asked, once, without a session: also after an update
        // that came to nothing, so that an outage of the platform is still noticed.
        const QList<FakeRequest> checks = server.requests(FakeRoute::call(u"CheckUpdate"_s));
        ASSERT_EQ(checks.size(), 1);
        EXPECT_EQ(checks[0].modulePath, u"/$System"_s);
        EXPECT_EQ(checks[0].text(u"Code"), u"GS"_s);
        EXPECT_FALSE(checks[0].hasParam(u"SessionKey"));
        // A newer version fills in the version label; the message then says that the download held
        // no new program.
        if (c.update) {
            // Nothing listed, so no new program arrived: told, and nothing replaced.
            EXPECT_FALSE(login.lblNewVersion->text().isEmpty());
            ASSERT_EQ(boxes.texts().size(), 1);
            EXPECT_TRUE(boxes.texts()[0].startsWith(u"下载的更新中没有新版本程序"_s));
        } else {
            EXPECT_TRUE(login.lblNewVersion->text().isEmpty());
            EXPECT_TRUE(boxes.shown().isEmpty());
        }
        // No case starts the replacement, since no case lists the program file.
        EXPECT_EQ(replacementsStarted, 0);
    }
    // The manifest path is the first static file fetched.
    EXPECT_EQ(server.staticFileRequests().first(), u"/update/GS/Update.inf"_s);
}

TEST_F(SelfUpdateTest, TheDownloadPageShowsNotesAndBarsThenTheReplacementStarts)
{
    // Offered by the platform's version record; the second file has no address.
    answerVersion(QString::fromUtf8(manifestText(
        u"2016.10"_s, {u"新增报价品质提示"_s, u"  "_s, u" 修正若干问题 "_s},
        {{fileUrl(u"varno"_s), u"varno"_s, "#!/bin/sh\necho new\n"}, {QString(), u"data.bin"_s, "data"}})));
    // Both files are served, but data.bin has no address in the manifest, so only varno is
    // requested, as the request check below confirms.
    server.setStaticFile(u"/update/GS/files/varno"_s, QByteArray("#!/bin/sh\necho new\n"));
    server.setStaticFile(u"/update/GS/files/data.bin"_s, QByteArray("data"));
    dialog = std::make_unique<TFrmLogin>();
    // The spy is connected before show, so every value the total bar takes is recorded.
    QSignalSpy totals(dialog->pbDownloadTotal, &QProgressBar::valueChanged);
    dialog->show();
    auto *warning = dialog->findChild<QLabel *>(u"updateWarningLabel"_s);
    ASSERT_NE(warning, nullptr);
    // The height kept for the warning is read before any text is put in, to show that writing the
    // text does not resize the layout.
    const int reservedHeight = warning->minimumHeight();
    // Runs the update check through the timer's handler directly, without waiting for the timer to
    // fire.
    dialog->tmrCheckUpdateTimer();

    TFrmLogin &login = *dialog;
    EXPECT_EQ(login.pcLogin->currentWidget(), login.cxtbshtDownload);
    // The warning is written once its page shows, on the line kept for it from the start.
    EXPECT_EQ(warning->text(), u"正在更新，请勿关闭系统。"_s);
    EXPECT_EQ(warning->sizeHint().height(), reservedHeight);
    EXPECT_EQ(login.lblNewVersion->text(), u"2016.10"_s);
    // The note of spaces only is dropped and the third is trimmed, leaving two lines.
    EXPECT_EQ(login.jvscrltxt1->toPlainText(), u"新增报价品质提示\n修正若干问题"_s);
    QList<int> values;
    for (const QList<QVariant> &signal : totals)
        values << signal.first().toInt();
    // The total bar takes exactly these values in this order, ending full while its label reads
    // 80%.
    EXPECT_EQ(values, (QList<int>{70, 50, 80, 100}));
    EXPECT_EQ(login.lblTotalProgress->text(), u"80%"_s);
    EXPECT_EQ(login.pbDownloadSingle->value(), 100);
    EXPECT_TRUE(login.lblSingleFile->text().isEmpty());
    EXPECT_EQ(login.lblDownloadState->text(), u"正在下载"_s);

    EXPECT_EQ(server.staticFileRequests(), (QStringList{u"/update/GS/Update.inf"_s, u"/update/GS/files/varno"_s}));
    // Only varno lands in the update folder; the entry without an address writes nothing.
    EXPECT_EQ(folderEntries(uConst::UpdatePath), QStringList{u"varno"_s});
    QFile fresh(uConst::UpdatePath + u"varno"_s);
    ASSERT_TRUE(fresh.open(QIODevice::ReadOnly));
    EXPECT_EQ(fresh.readAll(), QByteArray("#!/bin/sh\necho new\n"));
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].caption, u"信息"_s);
    EXPECT_EQ(boxes.shown()[0].text, Downloaded);
    // The replacement is started once and the program ends with exit code 1.
    EXPECT_EQ(replacementsStarted, 1);
    EXPECT_EQ(exits.firstCode(), 1);
}

TEST_F(SelfUpdateTest, NotesOfAnyShapeAreShownCutToABound)
{
    const QString longLine(300 * 1024, u'新'); // 900 KiB in UTF-8
    QStringList manyLines;
    // MaxListedItems lines of about 285 characters each, to exceed the character bound through
    // many lines.
    for (int i = 0; i < uUpdate::MaxListedItems; ++i)
        manyLines << u"第%1行 "_s.arg(i) + QString(280, u'x');
    QStringList manyShortLines;
    // MaxListedItems lines of one letter each, cycling a to z, to exceed the line bound rather
    // than the character bound.
    for (int i = 0; i < uUpdate::MaxListedItems; ++i)
        manyShortLines << QString(1, QChar(u'a' + i % 26));
    const struct
    {
        const char *name;
        QStringList notes;
    } cases[] = {
        {"one endless line", {longLine}}, {"many long lines", manyLines}, {"many short lines", manyShortLines}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray manifest = manifestText(u"2017.1"_s, c.notes);
        // Each manifest must still fit MaxManifestBytes, so the cut seen comes from the notes
        // bounds, not from the manifest being refused as too large.
        ASSERT_LE(manifest.size(), uUpdate::MaxManifestBytes);
        server.setStaticFile(u"/update/GS/Update.inf"_s, manifest);
        boxes.clear();
        TFrmLogin &login = openChecked();
        const QString shown = login.jvscrltxt1->toPlainText();
        // One over MaxNotesChars leaves room for the trailing ellipsis.
        EXPECT_LE(shown.size(), uUpdate::MaxNotesChars + 1);
        EXPECT_LE(login.jvscrltxt1->document()->blockCount(), uUpdate::MaxNotesLines);
        // The cut keeps the start: the first 100 characters of the first note lead the shown text.
        EXPECT_TRUE(shown.startsWith(c.notes.first().left(100)));
        EXPECT_TRUE(shown.endsWith(u'…'));
        // Nothing listed, so nothing replaced; the log-in page follows.
        ASSERT_EQ(boxes.texts().size(), 1);
        EXPECT_TRUE(boxes.texts()[0].startsWith(u"下载的更新中没有新版本程序"_s));
        EXPECT_EQ(login.pcLogin->currentWidget(), login.cxtbshtLogin);
    }
}

TEST_F(SelfUpdateTest, NamesWithAPathAreNeverFetchedOrWritten)
{
    // Three entries carry a path (climbing up, absolute under the test folder, and nested); only
    // the fourth is a plain name.
    server.setStaticFile(u"/update/GS/Update.inf"_s,
                         manifestText(u"2017"_s, {},
                                      {{fileUrl(u"x"_s), u"../x"_s, "x"},
                                       {fileUrl(u"x"_s), folder.filePath(u"abs.bin"_s), "x"},
                                       {fileUrl(u"x"_s), u"a/b"_s, "x"},
                                       {fileUrl(u"varno"_s), u"varno"_s, "new"}}));
    server.setStaticFile(u"/update/GS/files/x"_s, QByteArray("x"));
    server.setStaticFile(u"/update/GS/files/varno"_s, QByteArray("new"));
    openChecked();

    // Entries named with a path are left out before downloading: their shared address is never
    // requested, even though the server serves it.
    EXPECT_EQ(server.staticFileRequests(), (QStringList{u"/update/GS/Update.inf"_s, u"/update/GS/files/varno"_s}));
    EXPECT_FALSE(QFile::exists(folder.filePath(u"x"_s)));
    EXPECT_FALSE(QFile::exists(folder.filePath(u"abs.bin"_s)));
    EXPECT_EQ(folderEntries(uConst::UpdatePath), QStringList{u"varno"_s});
    // The plain entry still arrives and starts the replacement.
    EXPECT_EQ(replacementsStarted, 1);
}

TEST_F(SelfUpdateTest, WhenTheNewProgramDoesNotArriveNothingIsReplaced)
{
    struct Case
    {
        const char *name;
        QList<ManifestFile> files;
        QString message;
        // How often the first listed file's path is requested; 3 for a file the server lacks, 0
        // for an address the server never sees.
        int firstFileRequests;
    };
    server.setStaticFile(u"/update/GS/files/empty"_s, QByteArray());
    server.setStaticFile(u"/update/GS/files/data.bin"_s, QByteArray("data"));
    // "never arrives" asks for a missing file and fails with the download message; "arrives empty"
    // and "not listed" arrive but do not give a new program; a file: address is never fetched and
    // fails like a missing download.
    const Case cases[] = {
        {"never arrives", {{fileUrl(u"gone"_s), u"varno"_s, "new"}}, u"新版本文件“varno”下载失败"_s, 3},
        {"arrives empty", {{fileUrl(u"empty"_s), u"varno"_s, QByteArray()}}, u"下载的更新中没有新版本程序"_s, 1},
        {"not listed", {{fileUrl(u"data.bin"_s), u"data.bin"_s, "data"}}, u"下载的更新中没有新版本程序"_s, 1},
        {"not an HTTP address", {{u"file:///etc/hostname"_s, u"varno"_s, "new"}}, u"新版本文件“varno”下载失败"_s, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server.setStaticFile(u"/update/GS/Update.inf"_s, manifestText(u"2017.1"_s, {}, c.files));
        boxes.clear();
        server.clearRequests();
        // Static requests are counted from here, so only this case's fetches are checked.
        const qsizetype before = server.staticFileRequests().size();

        TFrmLogin &login = openChecked();
        ASSERT_EQ(boxes.texts().size(), 1);
        EXPECT_TRUE(boxes.texts()[0].startsWith(c.message)) << boxes.texts()[0].toStdString();
        const QStringList fetched = server.staticFileRequests().mid(before);
        // The path is taken from the listed URL; for the file: row it is /etc/hostname, which the
        // server never receives, hence 0.
        EXPECT_EQ(fetched.count(QUrl(c.files[0].url).path()), c.firstFileRequests);
        // The platform is still asked for its version record; on to the log-in page with an empty
        // update folder.
        EXPECT_EQ(server.requests(FakeRoute::call(u"CheckUpdate"_s)).size(), 1);
        EXPECT_EQ(login.pcLogin->currentWidget(), login.cxtbshtLogin);
        EXPECT_TRUE(folderEntries(uConst::UpdatePath).isEmpty());
        EXPECT_EQ(replacementsStarted, 0);
        EXPECT_FALSE(exits.ended());
    }
}

TEST_F(SelfUpdateTest, AnUnreachablePlatformEndsInTheServiceMessageOrTheConnectionMessage)
{
    struct Case
    {
        const char *name;
        bool errorValue; // an error value instead of a dropped connection
        std::optional<QByteArray> status;
        int exitCode; // -1: the dialog closes with the connection message
        QString message;
    };
    // A status file for a stopped service with two message lines; they are shown joined by a blank
    // line.
    const QByteArray stopped =
        QStringLiteral("[Status]\r\nService=0\r\nMessageCount=2\r\nMessage0=平台系统升级维护中\r\n"
                       "Message1=预计今日18:00恢复服务\r\n")
            .toUtf8();
    // Markup and 824 KB of text from the status file come out as short plain text.
    const QByteArray hostile =
        "[Status]\r\nService=0\r\nMessageCount=2\r\nMessage0=<a href='http://evil'><b>维护</b></a>\r\n"
        "Message1="
        + QByteArray(824 * 1024, 'x') + "\r\n";
    // Markup is shown as plain characters, and the two messages are joined by a blank line; the
    // second message is then cut.
    const QString hostileShown = u"<a href='http://evil'><b>维护</b></a>\n\n"_s;
    // The "hostile" row expects the text padded with x up to ServerText::MessageChars characters
    // plus an ellipsis. Exit code 99 marks a stopped service; -1 means no exit was recorded and
    // the dialog closed with the connection message.
    const Case cases[] = {
        {"service stopped", false, stopped, 99, u"平台系统升级维护中\n\n预计今日18:00恢复服务"_s},
        {"service stopped, hostile text", false, hostile, 99,
         hostileShown + QString(ServerText::MessageChars - hostileShown.size(), u'x') + u'…'},
        {"error value, service stopped", true, stopped, 99, u"平台系统升级维护中\n\n预计今日18:00恢复服务"_s},
        {"no status file", false, std::nullopt, -1, NoPlatform},
        {"service running", false, QByteArray("[Status]\r\nService=1\r\n"), -1, NoPlatform},
        {"unreadable status", false, QByteArray("[Status]\r\nService=abc\r\n"), -1, NoPlatform},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype exitsBefore = exits.exits().size();
        RemoteCallGuard::reset(); // an exit of the case before stops every remote call
        boxes.clear();
        // The version record call either answers with an error value or has its connection
        // dropped; both lead to the status file being read.
        if (c.errorValue)
            server.queueError(FakeRoute::call(u"CheckUpdate"_s), u"E0500"_s);
        else
            server.queueDrop(FakeRoute::call(u"CheckUpdate"_s));
        if (c.status)
            server.setStaticFile(u"/update/status/Service.inf"_s, *c.status);
        else
            server.removeStaticFile(u"/update/status/Service.inf"_s);
        // Files are put into the temporary and update folders so the rows that close can show that
        // these folders are emptied.
        writeFile(uConst::TempPath + u"upload.jpg"_s, "x");
        writeFile(uConst::UpdatePath + u"old/varno"_s, "x");

        TFrmLogin &login = openChecked();
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_EQ(boxes.shown()[0].text, c.message);
        const QList<ExitRecorder::Exit> ended = exits.exits().mid(exitsBefore);
        // With no exit recorded since this case began, the code reads as -1, which is what the
        // connection-message rows expect.
        EXPECT_EQ(ended.isEmpty() ? -1 : ended.first().code, c.exitCode);
        if (c.exitCode < 0) {
            EXPECT_EQ(boxes.shown()[0].caption, u"信息"_s);
            EXPECT_FALSE(login.isVisible());
            EXPECT_EQ(login.result(), QDialog::Rejected);
            // The work folders were emptied on the way out; folders stay.
            EXPECT_TRUE(folderEntries(uConst::TempPath).isEmpty());
            // The old subfolder stays but is emptied; only files are removed.
            EXPECT_EQ(folderEntries(uConst::UpdatePath), QStringList{u"old"_s});
            EXPECT_TRUE(folderEntries(uConst::UpdatePath + u"old"_s).isEmpty());
        }
        // In no row is a log-in sent.
        EXPECT_EQ(server.requests(FakeRoute::call(u"Login"_s)).size(), 0);
    }
}

TEST_F(SelfUpdateTest, AFailedDownloadStillFindsAStoppedService)
{
    server.setStaticFile(u"/update/GS/Update.inf"_s,
                         manifestText(u"2017.1"_s, {}, {{fileUrl(u"gone"_s), u"varno"_s, QByteArray("new program")}}));
    // The version record call is dropped after the download fails, so the status file is what
    // decides the outcome.
    server.queueDrop(FakeRoute::call(u"CheckUpdate"_s));
    server.setStaticFile(
        u"/update/status/Service.inf"_s,
        QStringLiteral("[Status]\r\nService=0\r\nMessageCount=1\r\nMessage0=平台系统升级维护中\r\n").toUtf8());

    openChecked();
    // Two boxes in order: the download failure, then the stopped-service message, followed by exit
    // 99.
    ASSERT_EQ(boxes.texts().size(), 2);
    EXPECT_TRUE(boxes.texts()[0].startsWith(u"新版本文件“varno”下载失败"_s)) << boxes.texts()[0].toStdString();
    EXPECT_EQ(boxes.texts()[1], u"平台系统升级维护中"_s);
    ASSERT_FALSE(exits.exits().isEmpty());
    EXPECT_EQ(exits.exits().first().code, 99);
    EXPECT_EQ(server.requests(FakeRoute::call(u"Login"_s)).size(), 0);
}

TEST_F(SelfUpdateTest, AfterAFailedDownloadTheVersionRecordStartsNoSecondDownload)
{
    // The manifest names a missing file, while the version record names another one; after the
    // first download fails, the second is never asked for.
    server.setStaticFile(u"/update/GS/Update.inf"_s,
                         manifestText(u"2017.1"_s, {}, {{fileUrl(u"gone"_s), u"varno"_s, QByteArray("new program")}}));
    answerVersion(QString::fromUtf8(
        manifestText(u"2017.1"_s, {}, {{fileUrl(u"other"_s), u"varno"_s, QByteArray("new program")}})));
    const qsizetype before = server.staticFileRequests().size();

    TFrmLogin &login = openChecked();
    EXPECT_EQ(boxes.texts().size(), 1);
    EXPECT_EQ(server.staticFileRequests().mid(before).count(u"/update/GS/files/other"_s), 0);
    EXPECT_EQ(login.pcLogin->currentWidget(), login.cxtbshtLogin);
}

TEST_F(SelfUpdateTest, AnUpdateFolderThatCannotBeMadeEndsWith999)
{
    // A file takes the place of a folder, so an update folder below it cannot be created.
    writeFile(folder.filePath(u"blocker"_s), "a file where a folder should be");
    uConst::UpdatePath = folder.filePath(u"blocker/Update/"_s);
    server.setStaticFile(u"/update/GS/Update.inf"_s,
                         manifestText(u"2017"_s, {}, {{fileUrl(u"varno"_s), u"varno"_s, "new"}}));
    openChecked();
    // Only the folder message is shown, the program ends with 999, and nothing is fetched after
    // the manifest.
    EXPECT_EQ(boxes.texts(), QStringList{u"更新目录建立失败，请通过管理员权限运行本系统。"_s});
    EXPECT_EQ(exits.firstCode(), 999);
    EXPECT_EQ(server.staticFileRequests(), QStringList{u"/update/GS/Update.inf"_s});
}

TEST_F(SelfUpdateTest, MakingTheDialogDeletesALeftOverScriptAndWritesTheDistrictFiles)
{
    // A leftover update script from an earlier replacement; constructing the dialog removes it.
    writeFile(uTools::UpdateBatchFileName(), "#!/bin/sh\n");
    dialog = std::make_unique<TFrmLogin>();
    EXPECT_FALSE(QFile::exists(uTools::UpdateBatchFileName()));
    // Construction also writes the three district files into the data folder.
    EXPECT_EQ(folderEntries(uConst::DataPath), (QStringList{u"CA001.DAT"_s, u"CA002.DAT"_s, u"CA003.DAT"_s}));
    EXPECT_EQ(dialog->windowTitle(), u"Tollan系统 - 供应商端"_s);
}

TEST_F(SelfUpdateTest, TheUpdateScriptReplacesTheProgramInsideItsFolderOnly)
{
    QTemporaryDir sandbox;
    ASSERT_TRUE(sandbox.isValid());
    // The program folder sits inside a sandbox, so anything written next to it can be watched.
    const QString programFolder = sandbox.filePath(u"varno-1"_s);
    // InitFolders points AppPath and the other work folders into programFolder, so the script
    // works only there.
    uConst::InitFolders(programFolder);
    const QString program = uConst::AppPath + u"varno"_s;
    writeFile(program, "#!/bin/sh\necho old\n");
    // The old program is marked executable; the replaced one must stay executable.
    QFile::setPermissions(program, QFile::permissions(program) | QFile::ExeOwner);
    writeFile(sandbox.filePath(u"neighbour/keep.txt"_s), "keep");
    writeFile(uConst::DataPath + u"CA001.DAT"_s, "districts");
    // Everything in the sandbox outside the program folder, taken before the update, to prove that
    // the update leaves it untouched.
    const QStringList outside = treeSnapshot(sandbox.path(), u"varno-1"_s);
    // Points the update at the sandbox program instead of the running test binary.
    uUpdate::environment().programFile = program;

    // The new program, once started, leaves a mark beside itself.
    const QByteArray fresh = "#!/bin/sh\ncd \"$(dirname \"$0\")\" && echo started > started-new.txt\n";
    server.setStaticFile(u"/update/GS/Update.inf"_s,
                         manifestText(u"2016.10"_s, {u"新版本"_s}, {{fileUrl(u"varno"_s), u"varno"_s, fresh}}));
    server.setStaticFile(u"/update/GS/files/varno"_s, fresh);
    // Replaces the real start of the replacement: writes the script, runs it with /bin/sh in the
    // program folder, waits up to ten seconds, then records exit 1. It returns false when the
    // script cannot be written or does not finish in time.
    uUpdate::environment().startReplacement = [&] {
        // As the program does, without waiting for a process to end (this one goes on).
        const QString script = uTools::UpdateBatchFileName();
        QFile file(script);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        // The script is built from the program to replace, the update folder holding the download,
        // and its own file name.
        file.write(uTools::UpdateBatchText(program, uConst::UpdatePath, script, 0).toUtf8());
        file.close();
        QProcess shell;
        shell.setWorkingDirectory(uConst::AppPath);
        shell.start(u"/bin/sh"_s, {script});
        if (!shell.waitForFinished(10000))
            return false;
        // Records exit code 1 without ending the test process, as the check below expects.
        ProcessExit::halt(1);
        return true;
    };
    openChecked();

    EXPECT_EQ(exits.firstCode(), 1);
    QFile replaced(program);
    ASSERT_TRUE(replaced.open(QIODevice::ReadOnly));
    EXPECT_EQ(replaced.readAll(), fresh);
    EXPECT_TRUE(QFileInfo(program).isExecutable());
    // The mark is written by the new program after the script starts it, so this waits for it for
    // up to five seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(uConst::AppPath + u"started-new.txt"_s); }, 5000));
    // The script no longer exists once it has run.
    EXPECT_FALSE(QFile::exists(uTools::UpdateBatchFileName()));
    // Nothing outside the program folder changed, the neighbour's file included.
    EXPECT_EQ(treeSnapshot(sandbox.path(), u"varno-1"_s), outside);
    // The district file that was there is left as it was.
    QFile districts(uConst::DataPath + u"CA001.DAT"_s);
    ASSERT_TRUE(districts.open(QIODevice::ReadOnly));
    EXPECT_EQ(districts.readAll(), QByteArray("districts"));
}

TEST(UpdateSignature, OnlyTheKeysHalfSignsAndNothingMayFollowTheSignature)
{
    const QByteArray seed = LoginDialogFixture::signingSeed();
    const QByteArray key = UpdateSigning::publicKey(seed);
    const QByteArray body = unsignedManifest(u"2017.1"_s, {u"说明"_s}, {{u"http://h/varno"_s, u"varno"_s, "new"}});
    const QByteArray good = UpdateSigning::sign(body, seed);
    QByteArray flipped = good;
    // Changes the last character of "2017.1", so the signed body no longer matches.
    flipped[flipped.indexOf("2017.1") + 5] = '2';
    // The signature section as the signer wrote it, from its header to the end of the text.
    QByteArray signatureOnly = good.mid(good.indexOf("[Signature]"));
    struct Case
    {
        const char *name;
        QByteArray manifest;
        QByteArray key;
        bool valid;
    };
    // A section name in capitals still verifies; another key, an empty key, a missing or altered
    // body, anything after the signature, a second Ed25519 line, bad base64, a short signature and
    // empty input all fail.
    const Case cases[] = {
        {"signed", good, key, true},
        {"section name in another case, LF line breaks", QByteArray(good).replace("[Signature]", "[SIGNATURE]"), key,
         true},
        {"another key", good, UpdateSigning::publicKey(QByteArray(32, 'k')), false},
        {"no key", good, QByteArray(), false},
        {"unsigned", body, key, false},
        {"a byte changed", flipped, key, false},
        {"a key added after the signature", good + "U1=http://evil/x\r\n", key, false},
        {"a section added after the signature", good + "[Url]\r\nCount=2\r\n", key, false},
        {"two signatures", good + signatureOnly.mid(signatureOnly.indexOf("Ed25519")), key, false},
        {"signature not base64", body + "[Signature]\r\nEd25519=!!!\r\n", key, false},
        {"signature too short", body + "[Signature]\r\nEd25519=AAAA\r\n", key, false},
        {"empty", QByteArray(), key, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(uUpdate::VerifyManifest(c.manifest, c.key), c.valid);
    }
    // What the signature covers is the text before its section.
    QByteArray signedPart, signature;
    // SplitManifest gives back the body exactly as signed and a 64-byte raw signature, the size of
    // an Ed25519 signature.
    ASSERT_TRUE(uUpdate::SplitManifest(good, signedPart, signature));
    EXPECT_EQ(signedPart, body);
    EXPECT_EQ(signature.size(), 64);
}

TEST(UpdateSignature, TheDemoSignsWithTheKeyItPublishesAndTheDefaultBuildTrustsIt)
{
    const QByteArray demoKey = UpdateSigning::publicKey(DemoPlatform::updateSigningSeed());
    // The demo seed gives a public key of the size the client expects.
    ASSERT_EQ(demoKey.size(), uUpdate::PublicKeySize);
    EXPECT_TRUE(uUpdate::VerifyManifest(DemoPlatform::updateManifest(), demoKey));
    EXPECT_EQ(uUpdate::CompiledPublicKey().size(), uUpdate::PublicKeySize);
    // The compiled key equals the demo key exactly when CompiledKeyIsDemo says so.
    EXPECT_EQ(uUpdate::CompiledPublicKey() == demoKey, uUpdate::CompiledKeyIsDemo());
}

// A build that trusts the compiled demo key knows it is the demo key: anyone may sign with it, so an
// update that names a file on another machine is not taken.
TEST_F(SelfUpdateTest, TheCompiledDemoKeyTakesNoUpdateFromAnotherMachine)
{
    // Only meaningful when the build carries the demo key; a build with a key of its own skips.
    const QByteArray demoKey = UpdateSigning::publicKey(DemoPlatform::updateSigningSeed());
    if (uUpdate::CompiledPublicKey() != demoKey)
        GTEST_SKIP() << "built with a key of its own";
    // With the environment's key cleared and its demo flag off, KeyIsDemo is still true, so the
    // compiled key alone decides.
    uUpdate::environment().publicKey.clear();
    uUpdate::environment().publicKeyIsDemo = false; // ignored: the compiled key says
    // Keeps any wait in this test to one second.
    uUpdate::environment().timeoutMs = 1000;
    EXPECT_TRUE(uUpdate::KeyIsDemo());
    const QByteArray program = "#!/bin/sh\necho new\n";
    // Signed with the demo seed, which the compiled key accepts, but the file is on a
    // documentation-range address rather than on this machine.
    server.setStaticFile(
        u"/update/GS/Update.inf"_s,
        UpdateSigning::sign(unsignedManifest(u"2017.1"_s, {u"新版本"_s},
                                             {{u"http://198.51.100.4/update/GS/files/varno"_s, u"varno"_s, program}}),
                            DemoPlatform::updateSigningSeed()));
    // The version record offers nothing, so the static manifest is the only one in play.
    answerVersion(QString());
    TFrmLogin &login = openChecked();
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts()[0].startsWith(u"本版本程序使用演示签名密钥，不能接受本机以外的更新"_s))
        << boxes.texts()[0].toStdString();
    EXPECT_EQ(login.pcLogin->currentWidget(), login.cxtbshtLogin);
    EXPECT_TRUE(folderEntries(uConst::UpdatePath).isEmpty());
    // The refusal comes before any download: the update folder stays empty and nothing is
    // replaced.
    EXPECT_EQ(replacementsStarted, 0);
}

TEST(UpdateSignature, TheToolDescribesAFolderAndItsManifestReadsBack)
{
    QTemporaryDir release;
    ASSERT_TRUE(release.isValid());
    const QByteArray program = "#!/bin/sh\necho 2017.1\n";
    // A program file and an empty file whose name holds a space and non-ASCII letters.
    for (const auto &[name, bytes] : {std::pair{u"varno"_s, program}, std::pair{u"数据 1.bin"_s, QByteArray()}}) {
        QFile file(release.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    UpdateSigning::Release manifest;
    manifest.version = u"2017.1"_s;
    // "%1" in a note is kept literally and not replaced.
    manifest.notes = {u"新增 %1 提示"_s};
    QString error;
    // Fills manifest.files with each file's name, size and hash, and an address under the base URL
    // given.
    ASSERT_TRUE(UpdateSigning::describeFolder(release.path(), u"http://h:81/files"_s, manifest.files, &error))
        << error.toStdString();
    const QByteArray seed = LoginDialogFixture::signingSeed();
    const QByteArray text = UpdateSigning::sign(UpdateSigning::manifestBody(manifest), seed);
    ASSERT_TRUE(uUpdate::VerifyManifest(text, UpdateSigning::publicKey(seed)));

    const uUpdate::UpdateManifest read = uUpdate::UpdateManifest::parse(IniText::fromUtf8(text));
    EXPECT_EQ(read.version, u"2017.1"_s);
    EXPECT_EQ(read.notes, QStringList{u"新增 %1 提示"_s});
    ASSERT_EQ(read.fileCount, 2);
    EXPECT_EQ(read.files[0].fileName, u"varno"_s);
    EXPECT_EQ(read.files[0].url, u"http://h:81/files/varno"_s);
    EXPECT_EQ(read.files[0].size, program.size());
    EXPECT_EQ(read.files[0].sha256, QCryptographicHash::hash(program, QCryptographicHash::Sha256));
    EXPECT_EQ(read.files[1].fileName, u"数据 1.bin"_s);
    // The address's last segment reads back as the file name, space and non-ASCII letters
    // included.
    EXPECT_EQ(QUrl(read.files[1].url).fileName(), u"数据 1.bin"_s);
    EXPECT_EQ(read.files[1].size, 0);
    // A file of size 0 with its hash still counts as checkable.
    EXPECT_TRUE(read.files[1].isCheckable());

    // A key file holds one seed; the tool refuses anything else.
    const QString keyFile = release.filePath(u"k/release.key"_s);
    QDir().mkpath(release.filePath(u"k"_s));
    QByteArray fresh;
    // Writes a new seed to a new file and hands back the bytes written, which reading the file
    // must return.
    ASSERT_TRUE(UpdateSigning::writeNewSeedFile(keyFile, &fresh, &error)) << error.toStdString();
    EXPECT_EQ(UpdateSigning::readSeedFile(keyFile), fresh);
    EXPECT_FALSE(UpdateSigning::writeNewSeedFile(keyFile, nullptr)); // never over an existing key
    QFile broken(release.filePath(u"k/broken.key"_s));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // A comment and text that is not a valid seed; reading it gives nothing and an error.
    broken.write("# comment\nabcd\n");
    broken.close();
    EXPECT_TRUE(UpdateSigning::readSeedFile(broken.fileName(), &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(SelfUpdateTest, AHostileUpdateReplacesNothingAndTheLogInGoesOn)
{
    const QByteArray program = "#!/bin/sh\necho new\n";
    const QByteArray other = "#!/bin/sh\necho bad\n"; // as long as the program
    server.setStaticFile(u"/update/GS/files/varno"_s, program);
    server.setStaticFile(u"/update/GS/files/other"_s, other);
    // The program followed by 4 MiB more, served at a different path so its stated size and hash
    // belong to the program.
    server.setStaticFile(u"/update/GS/files/big"_s, program + QByteArray(4 * 1024 * 1024, 'x'));
    server.setStaticFile(u"/update/GS/files/slow"_s, program);
    // The slow copy is sent a byte every 50 ms.
    server.setStaticTrickle(u"/update/GS/files/slow"_s, std::chrono::milliseconds(50));
    server.setStaticFile(u"/update/GS/files/elsewhere"_s, program);
    // Same server, another host name: a redirect there must not be followed.
    const QString elsewhere = u"http://localhost:%1/update/GS/files/elsewhere"_s.arg(server.port());
    // The path "moved" answers with a redirect to the same server under the name localhost;
    // "elsewhere" must then never be requested.
    server.setStaticRedirect(u"/update/GS/files/moved"_s, elsewhere);
    const QList<ManifestFile> files = {{fileUrl(u"varno"_s), u"varno"_s, program}};
    const QByteArray good = manifestText(u"2017.1"_s, {u"新版本"_s}, files);
    // The file address is swapped after signing, so the signature fails and "other" is never
    // fetched.
    QByteArray tampered = good;
    tampered.replace(fileUrl(u"varno"_s).toUtf8(), fileUrl(u"other"_s).toUtf8());
    // A correctly signed manifest naming the given path while stating the program's size and hash,
    // so any content other than the program fails once downloaded.
    const auto listing = [&](const QString &path) {
        return manifestText(u"2017.1"_s, {}, {{fileUrl(path), u"varno"_s, program}});
    };
    // Each row's single box must start with one of these texts.
    const QString badManifest = u"新版本的更新清单未通过校验"_s;
    const QString badFile = u"新版本文件“varno”下载失败"_s;
    const QString noAnswer = u"更新服务器没有在限定时间内完整应答"_s;
    const QString demoKeyElsewhere = u"本版本程序使用演示签名密钥，不能接受本机以外的更新"_s;

    struct Case
    {
        const char *name;
        QByteArray manifest;
        bool viaVersionRecord; // the manifest comes as "Info" of the version record
        QString message;
        // Paths that must not appear among this case's requests.
        QStringList neverFetched;
        bool trickleManifest = false;
        bool demoKey = false; // the client trusts the key as the demo key
    };
    // Signature failures stop before any download; "right signature, wrong file hash", oversize,
    // redirect and trickle rows fail at the download; the trickling manifest fails while it is
    // being read.
    const Case cases[] = {
        {"forged signature",
         UpdateSigning::sign(unsignedManifest(u"2017.1"_s, {}, files), QByteArray(32, 'f')),
         false,
         badManifest,
         {u"/update/GS/files/varno"_s}},
        {"forged signature in the version record",
         UpdateSigning::sign(unsignedManifest(u"2017.1"_s, {}, files), QByteArray(32, 'f')),
         true,
         badManifest,
         {u"/update/GS/files/varno"_s}},
        {"unsigned", unsignedManifest(u"2017.1"_s, {}, files), false, badManifest, {u"/update/GS/files/varno"_s}},
        {"address changed after signing", tampered, false, badManifest, {u"/update/GS/files/other"_s}},
        {"keys added after the signature",
         good + "U0=" + fileUrl(u"other"_s).toUtf8() + "\r\n",
         false,
         badManifest,
         {u"/update/GS/files/other"_s}},
        {"signed without sizes and hashes",
         UpdateSigning::sign("[Base]\r\nVersion=2017.1\r\n[Url]\r\nCount=1\r\nU0=" + fileUrl(u"varno"_s).toUtf8()
                                 + "\r\nF0=varno\r\n",
                             LoginDialogFixture::signingSeed()),
         false,
         badManifest,
         {u"/update/GS/files/varno"_s}},
        {"right signature, wrong file hash", listing(u"other"_s), false, badFile, {}},
        {"oversize download", listing(u"big"_s), false, badFile, {}},
        {"redirect to another host", listing(u"moved"_s), false, badFile, {u"/update/GS/files/elsewhere"_s}},
        {"trickling download", listing(u"slow"_s), false, badFile, {}},
        {"trickling manifest", good, false, noAnswer, {u"/update/GS/files/varno"_s}, true},
        // Anyone can sign with the demo key: a file from another machine is not fetched at all.
        {"demo key, a file on another machine",
         manifestText(u"2017.1"_s, {u"新版本"_s},
                      {{u"http://198.51.100.4/update/GS/files/varno"_s, u"varno"_s, program}}),
         true,
         demoKeyElsewhere,
         {},
         false,
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Limits are set again in every case, since the trickle rows below tighten them.
        uUpdate::environment().timeoutMs = 5000;
        uUpdate::environment().minimumBytesPerSecond = 4096;
        uUpdate::environment().publicKeyIsDemo = c.demoKey;
        if (c.trickleManifest || QByteArray(c.name).startsWith("trickling")) {
            // The trickles send a byte every 20 or 50 ms: far too slow for these limits.
            uUpdate::environment().timeoutMs = 300;
            uUpdate::environment().minimumBytesPerSecond = 1024 * 1024;
        }
        // Only the trickling-manifest row slows the manifest; every other row resets it to full
        // speed, since the setting carries over from the case before.
        server.setStaticTrickle(u"/update/GS/Update.inf"_s, std::chrono::milliseconds(c.trickleManifest ? 20 : 0));
        // The manifest text is given as the version record's answer, with the static manifest
        // removed so that only that path can be taken.
        if (c.viaVersionRecord) {
            server.removeStaticFile(u"/update/GS/Update.inf"_s);
            answerVersion(QString::fromUtf8(c.manifest));
        } else {
            server.setStaticFile(u"/update/GS/Update.inf"_s, c.manifest);
            answerVersion(QString());
        }
        server.clearRequests();
        boxes.clear();
        const qsizetype before = server.staticFileRequests().size();

        TFrmLogin &login = openChecked();
        ASSERT_EQ(boxes.texts().size(), 1);
        EXPECT_TRUE(boxes.texts()[0].startsWith(c.message)) << boxes.texts()[0].toStdString();
        // No case ever reaches the download page; each one ends on the log-in page.
        EXPECT_NE(login.pcLogin->currentWidget(), login.cxtbshtDownload);
        EXPECT_EQ(login.pcLogin->currentWidget(), login.cxtbshtLogin);
        EXPECT_TRUE(login.jvscrltxt1->toPlainText().isEmpty()); // no notes of a manifest that failed
        EXPECT_TRUE(folderEntries(uConst::UpdatePath).isEmpty());
        EXPECT_EQ(replacementsStarted, 0);
        EXPECT_FALSE(exits.ended());
        const QStringList fetched = server.staticFileRequests().mid(before);
        // A request among neverFetched would mean a file was taken from a manifest or an address
        // that should have been refused.
        for (const QString &path : c.neverFetched)
            EXPECT_FALSE(fetched.contains(path)) << path.toStdString();
        // A manifest that never arrived whole still leaves the version record to be asked.
        if (c.trickleManifest) {
            EXPECT_EQ(server.requests(FakeRoute::call(u"CheckUpdate"_s)).size(), 1);
        }
    }

    // The same server, signed right: the program is replaced, with the demo key too, since the
    // update server and its files are on this machine.
    uUpdate::environment().timeoutMs = 5000;
    // The demo key is trusted here; the update still goes ahead because the update server and its
    // file are both on this machine.
    uUpdate::environment().publicKeyIsDemo = true;
    // Resets the manifest trickle left by the last case.
    server.setStaticTrickle(u"/update/GS/Update.inf"_s, std::chrono::milliseconds(0));
    server.setStaticFile(u"/update/GS/Update.inf"_s, good);
    boxes.clear();
    openChecked();
    // Only the downloaded message is shown, and the file written matches the program exactly.
    EXPECT_EQ(boxes.texts(), QStringList{Downloaded});
    QFile fresh(uConst::UpdatePath + u"varno"_s);
    ASSERT_TRUE(fresh.open(QIODevice::ReadOnly));
    EXPECT_EQ(fresh.readAll(), program);
    EXPECT_EQ(replacementsStarted, 1);
}
