/*
 * Exercises the uTools helpers group by group: text conversions and checks, MDI window activation,
 * file deletion and resource saving, the installation-bound cipher of remembered log-ins, the HTTP
 * fetch with its size, time, encoding and redirect limits, version texts and the self-update shell
 * script. Local servers take the network's place: TinyHttpServer answers one request per
 * connection from a handler, and FakePlatformServer serves static, trickled and redirected files.
 * Tests that change process-wide state, such as the default locale, uConst::InstallID or
 * uConst::AppPath, put it back before they end.
 */
#include "core/uTools.h"
#include "core/uConst.h"
#include "support/ExitRecorder.h"
#include "support/ScriptedMessageBoxes.h"

#include "FakePlatformServer.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Creates the parent folders first so fixtures can name nested paths; a failed open ends only this
// helper through ASSERT_TRUE, not the calling test.
void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(content);
}

// Gives an empty array for a missing or unreadable file, so tests can compare the contents of
// files that may not exist.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// --- Texts and checks -------------------------------------------------------------------------------

TEST(QualityText, MapsGradesBothWaysAndLeavesAnythingElseAlone)
{
    // Each row is an input and its expected answer; grade texts and GUIDs map in both directions,
    // so one table covers both lookups.
    const struct
    {
        QString in;
        QString out;
    } cases[] = {
        {u"AF7BF6D2-30C8-49B6-B6C6-7D71FAAD9D05"_s, u"原厂品质"_s},
        {u"F4756355-B17D-4F08-8B0C-73D72FC07614"_s, u"配套品牌"_s},
        {u"AE3CE50B-BC91-4662-A8BF-721BDCB91C45"_s, u"进口品牌"_s},
        {u"8B45DECB-07BE-416C-87D8-4C41208E1211"_s, u"台湾品牌"_s},
        {u"E8FABB86-F822-4990-867C-F64E3E3392E2"_s, u"国产品牌"_s},
        {u"F1D0ACDC-EC99-4652-93C4-9508FB21FCA3"_s, u"旧件品质"_s},
        {u"D60F2B01-550D-4FD9-B6AC-E944D3546390"_s, u"新件"_s},
        {u"67C20AF6-E447-4B46-8D27-CC8D77FD2727"_s, u"旧件"_s},
        {u"原厂品质"_s, u"AF7BF6D2-30C8-49B6-B6C6-7D71FAAD9D05"_s},
        {u"配套品牌"_s, u"F4756355-B17D-4F08-8B0C-73D72FC07614"_s},
        {u"进口品牌"_s, u"AE3CE50B-BC91-4662-A8BF-721BDCB91C45"_s},
        {u"台湾品牌"_s, u"8B45DECB-07BE-416C-87D8-4C41208E1211"_s},
        {u"国产品牌"_s, u"E8FABB86-F822-4990-867C-F64E3E3392E2"_s},
        {u"旧件品质"_s, u"F1D0ACDC-EC99-4652-93C4-9508FB21FCA3"_s},
        // The new/used split answers with the grades' GUIDs, not its own.
        {u"新件"_s, u"AF7BF6D2-30C8-49B6-B6C6-7D71FAAD9D05"_s},
        {u"旧件"_s, u"F1D0ACDC-EC99-4652-93C4-9508FB21FCA3"_s},
        // Exact comparison: other case, blanks or unknown texts come back unchanged.
        {u"af7bf6d2-30c8-49b6-b6c6-7d71faad9d05"_s, u"af7bf6d2-30c8-49b6-b6c6-7d71faad9d05"_s},
        {u" 新件"_s, u" 新件"_s},
        {u"副厂件"_s, u"副厂件"_s},
        {QString(), QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(uTools::QualityText(c.in), c.out) << c.in.toStdString();
    // The new-part text maps to the first grade's GUID, and that GUID maps back to the grade's own
    // text, so two conversions do not return the input.
    EXPECT_EQ(uTools::QualityText(uTools::QualityText(u"新件"_s)), u"原厂品质"_s);
}

TEST(NewGUIDText, ThirtySixUpperCaseCharactersWithoutBracesAndNeverTheSame)
{
    // Upper-case hex in the 8-4-4-4-12 grouping, anchored at both ends, so braces or lower case
    // fail the match.
    static const QRegularExpression form(u"^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"_s);
    QSet<QString> seen;
    for (int i = 0; i < 100; ++i) {
        const QString id = uTools::NewGUIDText();
        EXPECT_TRUE(form.match(id).hasMatch()) << id.toStdString();
        seen.insert(id);
    }
    // A hundred distinct entries in the set means no call in the run repeated an identifier.
    EXPECT_EQ(seen.size(), 100);
}

TEST(IsMobileNumber, OnlyLengthAndPrefixCount)
{
    // From these rows, length and prefix decide: 13, 14, 15 and 18 pass, 17 and 12 fail, and ten
    // characters fail. A non-digit in eleventh place or a twelfth digit still passes, and a
    // leading blank shifts the prefix and fails.
    const struct
    {
        QString text;
        bool expected;
    } cases[] = {
        {u"13912345678"_s, true},  {u"14912345678"_s, true},  {u"15912345678"_s, true},
        {u"18912345678"_s, true},  {u"1391234567"_s, false}, // 10 characters
        {u"17912345678"_s, false}, {u"12912345678"_s, false}, {u"1391234567x"_s, true},
        {u"139123456789"_s, true}, {QString(), false},        {u" 13912345678"_s, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(uTools::IsMobileNumber(c.text), c.expected) << c.text.toStdString();
}

TEST(IsEmail, NeedsANameAndAPointInsideTheDomain)
{
    const struct
    {
        QString text;
        bool expected;
    } cases[] = {
        {u"a@b.c"_s, true},  {u"zhang.san@mail.example.com"_s, true},
        {u"@b.c"_s, false},                        // nothing before "@"
        {u"a@.bc"_s, false},                       // "." straight after "@"
        {u"a@bc."_s, false},                       // the only "." is the last character
        {u"a@bc"_s, false},                        // no "."
        {u"abc"_s, false},                         // no "@"
        {u"a.b"_s, false},   {u"a@b.c@d"_s, true}, // only the first "@" counts
        {QString(), false},
    };
    // The last two rows show that a text without an @ fails, and that with two @ signs the part
    // after the first one is the domain.
    for (const auto &c : cases)
        EXPECT_EQ(uTools::IsEmail(c.text), c.expected) << c.text.toStdString();
}

TEST(GetCharKinds, DigitsLettersOrBothWithEverythingElseIgnored)
{
    // The answer is 1 for ASCII digits alone, 3 for ASCII digits mixed with ASCII letters and 2
    // otherwise. Text with no ASCII digit, even symbols, full-width forms or the empty text,
    // therefore counts as letters.
    const struct
    {
        QString text;
        int expected;
    } cases[] = {
        {u"123456"_s, 1}, {u"abcdef"_s, 2}, {u"ABCdef"_s, 2},  {u"abc123"_s, 3}, {u"!@#$%^"_s, 2},
        {QString(), 2},   {u"12-34"_s, 1},  {u"密码123"_s, 1}, // Chinese characters are not letters here
        {u"ｑ１"_s, 2},                                        // nor are full-width forms
    };
    for (const auto &c : cases)
        EXPECT_EQ(uTools::GetCharKinds(c.text), c.expected) << c.text.toStdString();
}

TEST(FormatByteSize, UpToTwoDecimalsWithAPointWhateverTheLocale)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); // a decimal comma must not leak in
    // Units step by 1024 and the number is rounded to at most two decimals, with trailing zeros
    // dropped. 1234567 / 1048576 is about 1.177, shown as 1.18 MB; 1048575 / 1024 is about
    // 1023.999, rounded up to 1024 KB rather than 1 MB. GB is the largest unit, so 5 TiB prints as
    // 5120 GB.
    const struct
    {
        qint64 size;
        QString expected;
    } cases[] = {
        {0, u"0 B"_s},
        {1023, u"1023 B"_s},
        {1024, u"1 KB"_s},
        {1536, u"1.5 KB"_s},
        {1025, u"1 KB"_s},
        {1048575, u"1024 KB"_s},
        {1048576, u"1 MB"_s},
        {1234567, u"1.18 MB"_s},
        {1073741824, u"1 GB"_s},
        {1610612736, u"1.5 GB"_s},
        {5497558138880, u"5120 GB"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(uTools::FormatByteSize(c.size), c.expected) << c.size;
    QLocale::setDefault(before);
}

TEST(ReplaceLineBreaks, EveryKindOfBreakBecomesAVerticalTab)
{
    const struct
    {
        QString text;
        QString expected;
    } cases[] = {
        {u"a\r\nb"_s, u"a\vb"_s},       {u"a\rb"_s, u"a\vb"_s},     {u"a\nb"_s, u"a\vb"_s}, // what Qt's text boxes give
        {u"a\r\n\r\nb"_s, u"a\v\vb"_s}, {u"a\n\rb"_s, u"a\v\vb"_s}, {u"\r\n前\n后\r"_s, u"\v前\v后\v"_s},
        {u"no break"_s, u"no break"_s}, {QString(), QString()},
    };
    // \r\n counts as one break but \n\r as two, because a \r joins only with a \n that follows it.
    for (const auto &c : cases)
        EXPECT_EQ(uTools::ReplaceLineBreaks(c.text), c.expected) << c.text.toStdString();
}

TEST(ShowInfo, AnInformationBoxCaptionedTiShi)
{
    // ScriptedMessageBoxes collects the boxes asked for, and they are read back through shown().
    ScriptedMessageBoxes boxes;
    // The bare \r in the text reaches the box as \n.
    uTools::ShowInfo(u"保存成功！\r请刷新。"_s);
    ASSERT_EQ(boxes.shown().size(), 1);
    const MessageBoxRequest &box = boxes.shown().first();
    EXPECT_EQ(box.caption, u"提示"_s);
    EXPECT_EQ(box.text, u"保存成功！\n请刷新。"_s);
    EXPECT_EQ(box.icon, QMessageBox::Information);
    EXPECT_EQ(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
}

// --- Windows ----------------------------------------------------------------------------------------

TEST(ActivateMDIChild, BringsTheOpenFormsOfAClassToTheFrontTopmostLast)
{
    // The area is shown so that activation and minimizing act on visible sub-windows.
    QMdiArea area;
    area.resize(800, 600);
    area.show();
    auto *first = area.addSubWindow(new QLabel(u"first"_s));
    auto *second = area.addSubWindow(new QLabel(u"second"_s));
    auto *edit = area.addSubWindow(new QLineEdit);
    for (QMdiSubWindow *window : {first, second, edit})
        window->show();
    // Stacking from the bottom: second, first, edit.
    area.setActiveSubWindow(second);
    area.setActiveSubWindow(first);
    area.setActiveSubWindow(edit);
    second->showMinimized();
    area.setActiveSubWindow(edit);

    // Both label windows come forward, the topmost last: first was above second, so first ends
    // active, and second is restored from minimized on the way.
    EXPECT_TRUE(uTools::ActivateMDIChild<QLabel>(&area));
    EXPECT_EQ(area.activeSubWindow(), first);
    EXPECT_FALSE(second->isMinimized());

    // A base class finds its derived forms too.
    area.setActiveSubWindow(edit);
    // QLabel derives from QFrame and QLineEdit does not, so the match by meta-object picks a label
    // window rather than the edit.
    EXPECT_TRUE(uTools::ActivateMDIChild(&area, QFrame::staticMetaObject));
    EXPECT_NE(area.activeSubWindow(), edit);

    // None of the class open: nothing changes.
    area.setActiveSubWindow(edit);
    EXPECT_FALSE(uTools::ActivateMDIChild<QTextEdit>(&area));
    EXPECT_EQ(area.activeSubWindow(), edit);
    // A null area answers false.
    EXPECT_FALSE(uTools::ActivateMDIChild<QLabel>(nullptr));
}

// --- Files ------------------------------------------------------------------------------------------

class DeleteFolderFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The tree mixes the case of extensions and holds a hidden file, nested folders, a double
        // extension and a folder named like a .txt file. It also holds two symbolic links into a
        // second temporary folder, whose file must survive every deletion.
        const QStringList files = {u"a.TXT"_s,
                                   u"b.log"_s,
                                   u"noext"_s,
                                   u".hidden.txt"_s,
                                   u"sub/c.txt"_s,
                                   u"sub/e.dat"_s,
                                   u"sub/deeper/d.Txt"_s,
                                   u"sub/deeper/f.txt.bak"_s};
        for (const QString &file : files)
            writeFile(root(file), "x");
        QDir().mkpath(root(u"empty.txt"_s)); // a folder named like a wanted file
        writeFile(m_outside.filePath(u"keep.txt"_s), "outside");
        ASSERT_TRUE(QFile::link(m_outside.path(), root(u"linkdir"_s)));
        ASSERT_TRUE(QFile::link(m_outside.filePath(u"keep.txt"_s), root(u"sub/link.txt"_s)));
    }

    QString root(const QString &relative = QString()) const { return m_root.filePath(relative); }

    // Lists every entry below the root, relative to it, with folders given a trailing slash. A
    // link to a folder is listed as a plain entry and not entered, so the listing never walks into
    // m_outside.
    QStringList remaining() const
    {
        QStringList files;
        const std::function<void(const QString &, const QString &)> walk = [&](const QString &folder,
                                                                               const QString &prefix) {
            const QFileInfoList entries = QDir(folder).entryInfoList(
                QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
            for (const QFileInfo &entry : entries) {
                if (entry.isDir() && !entry.isSymLink()) {
                    files << prefix + entry.fileName() + u'/';
                    walk(entry.absoluteFilePath(), prefix + entry.fileName() + u'/');
                } else {
                    files << prefix + entry.fileName();
                }
            }
        };
        walk(root(), QString());
        files.sort();
        return files;
    }

    QTemporaryDir m_root;
    QTemporaryDir m_outside;
};

TEST_F(DeleteFolderFilesTest, DeletesTheWantedExtensionEverywhereWithoutRegardToCase)
{
    // The match is on the last extension with case ignored: a.TXT, .hidden.txt, c.txt, d.Txt and
    // the link sub/link.txt go, while f.txt.bak and the folder empty.txt stay.
    EXPECT_TRUE(uTools::DeleteFolderFiles(root(), u"txt"_s));
    const QStringList expected = {u"b.log"_s,       u"empty.txt/"_s,           u"linkdir"_s,  u"noext"_s, u"sub/"_s,
                                  u"sub/deeper/"_s, u"sub/deeper/f.txt.bak"_s, u"sub/e.dat"_s};
    EXPECT_EQ(remaining(), expected);
    // The link was deleted, not what it pointed to.
    EXPECT_EQ(readFile(m_outside.filePath(u"keep.txt"_s)), QByteArray("outside"));

    // A leading point and upper case in the argument give the same match as the bare lower-case
    // extension.
    EXPECT_TRUE(uTools::DeleteFolderFiles(root(), u".LOG"_s));
    EXPECT_FALSE(remaining().contains(u"b.log"_s));
}

TEST_F(DeleteFolderFilesTest, StarEmptiesEveryFolderButKeepsTheFoldersAndNeverFollowsLinks)
{
    // With * every entry that is not a real folder goes, links included: linkdir is removed as a
    // link, not emptied, and only the three real folders remain.
    EXPECT_TRUE(uTools::DeleteFolderFiles(root(), u"*"_s));
    EXPECT_EQ(remaining(), (QStringList{u"empty.txt/"_s, u"sub/"_s, u"sub/deeper/"_s}));
    EXPECT_EQ(readFile(m_outside.filePath(u"keep.txt"_s)), QByteArray("outside"));
    // A root that does not exist still answers true.
    EXPECT_TRUE(uTools::DeleteFolderFiles(root(u"no such folder"_s), u"*"_s));
}

TEST(SaveResourceToFile, WritesTheResourceWholeAndRefusesAnythingElse)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(u"CA001.DAT"_s);
    // The test's own Qt resource is read directly to get the bytes the saved file must equal.
    QFile resource(u":/uToolsTest/district.bin"_s);
    ASSERT_TRUE(resource.open(QIODevice::ReadOnly));
    const QByteArray expected = resource.readAll();
    ASSERT_GT(expected.size(), 1000);

    // An older, longer file is replaced, not written over in part.
    writeFile(target, QByteArray(4000, 'z'));
    // The target starts as 4000 bytes of z, so any tail of the old content left behind would show
    // in the comparison.
    EXPECT_TRUE(uTools::SaveResourceToFile(target, u":/uToolsTest/district.bin"_s));
    EXPECT_EQ(readFile(target), expected);

    // A missing resource, a file on disk rather than under :/ and a target in a folder that does
    // not exist each answer false, and the first two leave the earlier good file as it was.
    EXPECT_FALSE(uTools::SaveResourceToFile(target, u":/uToolsTest/missing.bin"_s));
    writeFile(dir.filePath(u"disk.bin"_s), "from disk");
    EXPECT_FALSE(uTools::SaveResourceToFile(target, dir.filePath(u"disk.bin"_s)));
    EXPECT_EQ(readFile(target), expected);
    EXPECT_FALSE(uTools::SaveResourceToFile(dir.filePath(u"no/such/folder/x.dat"_s), u":/uToolsTest/district.bin"_s));
}

// --- Cipher of the remembered log-ins ---------------------------------------------------------------

class LoginCipherTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The key is derived from InstallID, so each test fixes a known identifier, and TearDown
        // restores the process's own.
        m_saved = uConst::InstallID;
        uConst::InstallID = u"1F0C3A52-9D4E-4B7A-8C21-5E6F7A8B9C0D"_s;
    }
    void TearDown() override { uConst::InstallID = m_saved; }

    // Made with openssl (des-ecb, no padding) from: key = the first 8 characters of the upper-case
    // MD5 of the identifier above ("68FE5D62"); plain = the first 8 bytes of MD5(UTF-8 text), then
    // the UTF-8 text, zero-filled to a multiple of 8.
    struct Vector
    {
        QString plain;
        QString cipher;
    };
    const Vector m_vectors[3] = {
        {u"admin"_s, u"598ae35843a71e468075b3ca2eb4d306"_s},
        {u"张三李四"_s, u"9968637e5cdaee8044e928812eeb32148ca94d7a1199a408"_s},
        {u"abcdefgh"_s, u"6a0c24e46bc1f9b26b6ede981ee0ee94"_s}, // exactly one block: no filling
    };

private:
    QString m_saved;
};

TEST_F(LoginCipherTest, MatchesTheKnownAnswersAndReadsThemBack)
{
    for (const Vector &v : m_vectors) {
        EXPECT_EQ(uTools::EncryptText(v.plain), v.cipher) << v.plain.toStdString();
        EXPECT_EQ(uTools::DecryptText(v.cipher), v.plain) << v.plain.toStdString();
        // Decryption also accepts upper-case hex, while encryption gives lower case.
        EXPECT_EQ(uTools::DecryptText(v.cipher.toUpper()), v.plain);
    }
}

TEST_F(LoginCipherTest, RoundTripsAnyTextAndLeavesTheEmptyTextEmpty)
{
    for (const QString &text : {u"密码Pa55"_s, u"王五 wang wu"_s, u"😀 emoji"_s, u"1234567"_s, u"12345678"_s,
                                u"a\tb\nc"_s, QString(100, u'长')}) {
        const QString cipher = uTools::EncryptText(text);
        EXPECT_EQ(cipher, cipher.toLower());
        // Sixteen hex digits make one 8-byte block. 1234567 is 8 + 7 bytes, filled with one zero
        // to 16, and 12345678 is 8 + 8, needing no filling, so each sits on one side of a block
        // edge.
        EXPECT_EQ(cipher.size() % 16, 0);
        EXPECT_EQ(uTools::DecryptText(cipher), text) << text.toStdString();
    }
    EXPECT_EQ(uTools::EncryptText(QString()), QString());
    EXPECT_EQ(uTools::DecryptText(QString()), QString());
}

TEST_F(LoginCipherTest, AValueFromAnotherInstallationOrDamagedReadsAsEmpty)
{
    for (const Vector &v : m_vectors) {
        uConst::InstallID = u"0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9"_s;
        // Under another identifier the key differs, and the value reads as empty rather than as
        // garbled text.
        EXPECT_EQ(uTools::DecryptText(v.cipher), QString()) << v.plain.toStdString();
        uConst::InstallID = u"1F0C3A52-9D4E-4B7A-8C21-5E6F7A8B9C0D"_s;

        QString flipped = v.cipher;
        // Choosing 1 when the digit is 0, and 0 otherwise, makes sure the digit really changes.
        flipped[flipped.size() - 1] = flipped.back() == u'0' ? u'1' : u'0';
        QString firstBlockFlipped = v.cipher;
        firstBlockFlipped[0] = firstBlockFlipped.front() == u'0' ? u'1' : u'0';
        // The damaged forms are a changed digit in the last block or in the first, one digit cut
        // off, only the first block, two extra zero digits, non-hex digits at the start, and
        // blanks in place of the first block's last two digits.
        for (const QString &bad :
             QStringList{flipped, firstBlockFlipped, v.cipher.left(v.cipher.size() - 1), v.cipher.left(16),
                         v.cipher + u"00"_s, u"zz"_s + v.cipher.mid(2), v.cipher.left(14) + u"  "_s + v.cipher.mid(16)})
            EXPECT_EQ(uTools::DecryptText(bad), QString()) << bad.toStdString();
    }
    // No installation identifier: nothing is enciphered under a key that anyone could make.
    uConst::InstallID.clear();
    EXPECT_EQ(uTools::EncryptText(u"admin"_s), QString());
    EXPECT_EQ(uTools::DecryptText(m_vectors[0].cipher), QString());
}

// --- Network ----------------------------------------------------------------------------------------

// Just enough of an HTTP server for the fetch: one request per connection, answered and closed.
class TinyHttpServer : public QTcpServer
{
public:
    struct Reply
    {
        int status = 200;
        QByteArray body;
        QByteArray extraHeaders;
    };
    using Handler = std::function<Reply(const QByteArray &method, const QByteArray &path, const QByteArray &body)>;

    explicit TinyHttpServer(Handler handler)
        : m_handler(std::move(handler))
    {
        // Every pending connection is served, since several may be queued by the time
        // newConnection fires.
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection())
                serve(socket);
        });
    }

private:
    // Gathers a connection's bytes in a buffer shared with the lambda until the head and
    // Content-Length bytes of body have arrived, then answers once and closes. A request without
    // Content-Length is taken as having no body.
    void serve(QTcpSocket *socket)
    {
        auto buffer = std::make_shared<QByteArray>();
        // The socket deletes itself on disconnect, which follows each answer.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            buffer->append(socket->readAll());
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            const QList<QByteArray> lines = buffer->left(end).split('\n');
            qsizetype length = 0;
            for (const QByteArray &line : lines) {
                // Header names are matched without regard to case, and mid(15) skips the 15
                // characters of "content-length:".
                if (line.toLower().startsWith("content-length:"))
                    length = line.mid(15).trimmed().toLongLong();
            }
            // end + 4 is the first byte after the blank line, where the body begins.
            if (buffer->size() < end + 4 + length)
                return;
            const QList<QByteArray> requestLine = lines.first().split(' ');
            const Reply reply = m_handler(requestLine.value(0), requestLine.value(1), buffer->mid(end + 4, length));
            // Content-Length always comes from the body's size, and extraHeaders lets a route add
            // its own lines, such as Content-Encoding.
            socket->write("HTTP/1.1 " + QByteArray::number(reply.status)
                          + " X\r\nContent-Length: " + QByteArray::number(reply.body.size())
                          + "\r\nConnection: close\r\n" + reply.extraHeaders + "\r\n" + reply.body);
            socket->disconnectFromHost();
        });
    }

    Handler m_handler;
};

class GetHttpStreamTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_server.listen(QHostAddress::LocalHost, 0)); }

    // Routes by path: a plain manifest, a deflate-encoded body, an echo of the method and body, a
    // highly compressed bomb, and 404 for anything else.
    static TinyHttpServer::Reply answer(const QByteArray &method, const QByteArray &path, const QByteArray &body)
    {
        if (path == "/update/GS/Update.inf")
            return {200, "[Base]\r\nVersion=2016.2\r\n", {}};
        if (path == "/deflated") // qCompress gives a zlib stream behind a 4-byte length
            return {200, qCompress(QByteArray(5000, 'v')).mid(4), "Content-Encoding: deflate\r\n"};
        if (path == "/form")
            return {200, method + ' ' + body, {}};
        if (path == "/bomb") { // 16 MiB of zeros in a few kilobytes
            // Being static, the bomb is compressed on the first request only.
            static const QByteArray bomb = qCompress(QByteArray(16 * 1024 * 1024, '\0'), 9).mid(4);
            return {200, bomb, "Content-Encoding: deflate\r\n"};
        }
        return {404, "not here", {}};
    }

    QUrl url(const QString &path) const
    {
        // Listening on port 0 lets the system pick a free port, which is read back here for each
        // address.
        return QUrl(u"http://127.0.0.1:%1%2"_s.arg(m_server.serverPort()).arg(path));
    }

    TinyHttpServer m_server{&GetHttpStreamTest::answer};
};

TEST_F(GetHttpStreamTest, FetchesPlainRepliesAndRefusesEncodedOnesItNeverAskedFor)
{
    // Stale values in stream and error show that a success replaces both.
    QByteArray stream = "stale";
    QString error = u"stale"_s;
    ASSERT_TRUE(uTools::GetHttpStream(url(u"/update/GS/Update.inf"_s), stream, nullptr, &error));
    EXPECT_EQ(stream, QByteArray("[Base]\r\nVersion=2016.2\r\n"));
    EXPECT_TRUE(error.isEmpty());

    // The size limit is of the bytes as they come; a reply in an encoding would be inflated past it
    // (a bomb of a few kilobytes is 16 MiB of zeros).
    for (const QString &path : {u"/deflated"_s, u"/bomb"_s}) {
        SCOPED_TRACE(path.toStdString());
        stream = "stale";
        // 1024 * 1024 is the limit here: the bomb's compressed bytes stay under it, while its
        // inflated 16 MiB would not.
        EXPECT_FALSE(uTools::GetHttpStream(url(path), stream, nullptr, &error, 30000, 1024 * 1024));
        EXPECT_TRUE(stream.isEmpty());
        EXPECT_TRUE(error.contains(u"encoding"_s)) << error.toStdString();
    }
}

TEST_F(GetHttpStreamTest, PostsTheFieldsAsAFormWhenGiven)
{
    const QStringList fields = {u"Code=GS"_s, u"Name=张 三&Co"_s, u"Flag"_s};
    QByteArray stream;
    ASSERT_TRUE(uTools::GetHttpStream(url(u"/form"_s), stream, &fields));
    // Fields are percent-encoded as UTF-8 and joined by &. A field without = gets an empty value,
    // and the blank becomes %20 rather than +.
    EXPECT_EQ(stream, QByteArray("POST Code=GS&Name=%E5%BC%A0%20%E4%B8%89%26Co&Flag="));
    ASSERT_TRUE(uTools::GetHttpStream(url(u"/form"_s), stream));
    // Without fields the same address is fetched with GET and an empty body.
    EXPECT_EQ(stream, QByteArray("GET "));
}

TEST_F(GetHttpStreamTest, FailuresAnswerFalseWithAnEmptyStreamAndAReason)
{
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    // Listening and then closing yields a port that was just free, so a connection there is
    // refused.
    const quint16 deadPort = closed.serverPort();
    closed.close();

    // A 404, a port no one listens on, a non-HTTP scheme and an empty address are each expected to
    // fail.
    const QUrl failing[] = {
        url(u"/no/such/file"_s),
        QUrl(u"http://127.0.0.1:%1/update/GS/Update.inf"_s.arg(deadPort)),
        QUrl(u"file:///etc/hostname"_s),
        QUrl(),
    };
    for (const QUrl &address : failing) {
        QByteArray stream = "stale";
        QString error;
        EXPECT_FALSE(uTools::GetHttpStream(address, stream, nullptr, &error)) << address.toString().toStdString();
        EXPECT_TRUE(stream.isEmpty());
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(GetHttpStreamLimits, AReplyTooLargeTooSlowOrFromAnotherHostIsRefused)
{
    FakePlatformServer server;
    ASSERT_TRUE(server.start());
    const QByteArray manifest = "[Base]\r\nVersion=2017.1\r\n";
    server.setStaticFile(u"/m"_s, manifest);
    server.setStaticFile(u"/big"_s, QByteArray(4096, 'x'));
    server.setStaticFile(u"/slow"_s, manifest);
    server.setStaticTrickle(u"/slow"_s, std::chrono::milliseconds(50));
    server.setStaticRedirect(u"/same"_s, server.baseUrl().toString() + u"/m"_s);
    // The same server under another host name.
    server.setStaticRedirect(u"/away"_s, u"http://localhost:%1/m"_s.arg(server.port()));
    struct Case
    {
        const char *path;
        bool ok;
        bool cutOff;
    };
    const Case cases[] = {
        {"/m", true, false},    {"/same", true, false},  {"/big", false, true},
        {"/slow", false, true}, {"/away", false, false}, {"/none", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        QByteArray stream = "stale";
        // cutOff starts opposite to the expected value, so the call must set it in either
        // direction.
        bool cutOff = !c.cutOff;
        const qsizetype before = server.staticFileRequests().size();
        // With the limits 400 and 1024, /big at 4096 bytes passes the byte bound, and /slow, sent
        // in pieces 50 ms apart, outlasts the time bound. Both report cutOff; a 404 and a refused
        // redirect fail without it.
        EXPECT_EQ(uTools::GetHttpStream(QUrl(server.baseUrl().toString() + QString::fromLatin1(c.path)), stream,
                                        nullptr, nullptr, 400, 1024, &cutOff),
                  c.ok);
        EXPECT_EQ(cutOff, c.cutOff);
        // A failed fetch leaves stream empty even when some bytes had arrived.
        EXPECT_EQ(stream, c.ok ? manifest : QByteArray());
        // A redirect elsewhere is not followed: the server sees no second request.
        if (QByteArray(c.path) == "/away") {
            EXPECT_EQ(server.staticFileRequests().mid(before), QStringList{u"/away"_s});
        }
    }
}

// --- Version ----------------------------------------------------------------------------------------

TEST(GetVersionText, KindsAndPrefixComeFromTheOneBuildVersion)
{
    // Starting each part at -1 shows that the call wrote all four.
    int major = -1, minor = -1, release = -1, build = -1;
    uTools::GetFileVersion(major, minor, release, build);
    for (int part : {major, minor, release, build})
        EXPECT_GE(part, 0);
    EXPECT_GT(major * 1000 + minor, 0) << "a version of 0.0 would never be older than any update";

    const QString full = u"%1.%2.%3.%4"_s.arg(major).arg(minor).arg(release).arg(build);
    const QString shortForm = u"%1.%2"_s.arg(major).arg(minor);
    // 0 gives the four-part form and 1 the major.minor form, and true puts GS in front of either.
    EXPECT_EQ(uTools::GetVersionText(0, false), full);
    EXPECT_EQ(uTools::GetVersionText(0, true), u"GS"_s + full);
    EXPECT_EQ(uTools::GetVersionText(1, false), shortForm);
    EXPECT_EQ(uTools::GetVersionText(1, true), u"GS"_s + shortForm);
}

// --- Self-update ------------------------------------------------------------------------------------

class UpdateBatchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Quotes, blanks and a dollar in the path: the script must keep them literal.
        m_folder = m_dir.filePath(u"it's a $HOME \"dir\""_s);
        ASSERT_TRUE(QDir().mkpath(m_folder + u"/Update"_s));
        writeProgram(program(), "old");
    }

    QString program() const { return m_folder + u"/varno"_s; }
    QString batch() const { return m_folder + u"/~~Update.sh"_s; }
    QString started() const { return m_folder + u"/started"_s; }

    // A stand-in program that tells which version of it was started, and from where.
    static void writeProgram(const QString &path, const QByteArray &version)
    {
        writeFile(path, "#!/bin/sh\necho " + version + " \"$(pwd)\" > \"$(dirname \"$0\")/started\"\n");
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    void runBatch(qint64 waitForPid)
    {
        // The script is written to the very path it is given as its own, so its self-removal can
        // be checked; waitForPid is handed straight to UpdateBatchText.
        writeFile(batch(), uTools::UpdateBatchText(program(), m_folder + u"/Update/"_s, batch(), waitForPid).toUtf8());
        QProcess shell;
        shell.start(u"/bin/sh"_s, {batch()});
        // The started file may be written after the shell exits, so it is polled until its line
        // ends in a newline, which means the write is complete.
        ASSERT_TRUE(shell.waitForFinished(10000));
        EXPECT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();
        ASSERT_TRUE(QTest::qWaitFor([&] { return readFile(started()).endsWith('\n'); }, 5000));
    }

    QTemporaryDir m_dir;
    QString m_folder;
};

TEST_F(UpdateBatchTest, PutsTheNewProgramInPlaceStartsItAndRemovesItself)
{
    writeProgram(m_folder + u"/Update/varno"_s, "new");
    // The old process has already ended.
    QProcess old;
    // cat ends as soon as its input closes, which gives the pid of a process that has already
    // exited.
    old.start(u"/bin/cat"_s, QStringList());
    ASSERT_TRUE(old.waitForStarted(5000));
    const qint64 oldPid = old.processId();
    old.closeWriteChannel();
    ASSERT_TRUE(old.waitForFinished(5000));

    runBatch(oldPid);

    // The new copy ran with the program folder as its working folder, even with quotes, blanks and
    // a dollar in the path.
    EXPECT_EQ(readFile(started()), "new " + m_folder.toUtf8() + '\n');
    EXPECT_EQ(readFile(program()), readFile(m_folder + u"/Update/varno"_s));
    EXPECT_TRUE(QFileInfo(program()).isExecutable());
    // Neither a leftover .new copy nor the script remains afterwards.
    EXPECT_FALSE(QFileInfo::exists(program() + u".new"_s));
    EXPECT_FALSE(QFileInfo::exists(batch()));
}

TEST_F(UpdateBatchTest, TheScreenLibraryIsReplacedWithTheProgramWhenTheUpdateBringsOne)
{
    const QString library = m_folder + u"/libvarno_screens.so"_s;
    for (const bool brought : {true, false}) {
        SCOPED_TRACE(brought ? "brought" : "not brought");
        writeFile(library, "old library");
        writeProgram(m_folder + u"/Update/varno"_s, "new");
        QFile::remove(m_folder + u"/Update/libvarno_screens.so"_s);
        if (brought)
            writeFile(m_folder + u"/Update/libvarno_screens.so"_s, "new library");
        QFile::remove(started());

        runBatch(0);

        EXPECT_EQ(readFile(started()), "new " + m_folder.toUtf8() + '\n');
        // The library is replaced only when the update folder holds one; otherwise the old one
        // stays.
        EXPECT_EQ(readFile(library), brought ? QByteArray("new library") : QByteArray("old library"));
        EXPECT_FALSE(QFileInfo::exists(library + u".new"_s));
        EXPECT_FALSE(QFileInfo::exists(program() + u".new"_s));
    }
}

TEST_F(UpdateBatchTest, AMissingDownloadLeavesTheOldProgramAndStartsIt)
{
    // With no program in Update, the script keeps the old program and starts it.
    runBatch(0);
    EXPECT_EQ(readFile(started()), "old " + m_folder.toUtf8() + '\n');
    EXPECT_TRUE(QFileInfo(program()).isExecutable());
    EXPECT_FALSE(QFileInfo::exists(program() + u".new"_s));
    EXPECT_FALSE(QFileInfo::exists(batch()));
}

TEST(RunUpdateBatch, AScriptThatCannotBeWrittenKeepsTheProcessRunning)
{
    // ExitRecorder notes any request to end the process, which is read back through ended().
    ExitRecorder exits;
    const QString saved = uConst::AppPath;
    // New folders cannot be made under /proc, so the script cannot be written there, and
    // RunUpdateBatch must answer false without ending the process.
    uConst::AppPath = u"/proc/no-such-folder/"_s;
    EXPECT_EQ(uTools::UpdateBatchFileName(), u"/proc/no-such-folder/~~Update.sh"_s);
    EXPECT_FALSE(uTools::RunUpdateBatch());
    EXPECT_FALSE(exits.ended());
    uConst::AppPath = saved;
}
