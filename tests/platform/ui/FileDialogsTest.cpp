// The file-dialog service: the real one hands each request to the toolkit's dialog unchanged, and
// the scripted one answers from its queue, records what was asked, fails a test on a dialog nobody
// answers and puts back the service installed before it.

#include "platform/ui/FileDialogService.h"
#include "support/ScriptedFileDialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// What the toolkit's dialog showed.
struct Shown
{
    // Stays false unless a QFileDialog was found; the test asserts on it before comparing any
    // other field, so these defaults are never compared after a miss.
    bool found = false;
    QString title;
    QFileDialog::AcceptMode acceptMode = QFileDialog::AcceptOpen;
    QFileDialog::FileMode fileMode = QFileDialog::AnyFile;
    QStringList nameFilters;
    QString directory;
    bool confirmsOverwrite = true;
};

// Runs the real service on the request; from inside the dialog's own loop, notes what it shows and
// chooses `answer`. Any other window that comes up is closed, so the test cannot hang.
QString RunRealDialog(const FileDialogRequest &request, const QString &answer, Shown &shown)
{
    // The timer only fires once an event loop runs, which here is the loop that real.choose
    // enters. Without it, choose would wait for a user who never comes.
    QTimer inspect;
    // Counts ticks seen with no modal widget at all, because the dialog may not be up on the first
    // tick; past 10000 ticks the test gives up instead of polling forever.
    int turns = 0;
    QObject::connect(&inspect, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        if (!dialog) {
            // A modal widget that is not a file dialog fails the test at once and is closed so its
            // loop ends; an absent one is only a failure after the tick limit.
            if (modal || ++turns > 10000) {
                ADD_FAILURE() << "no file dialog came up";
                inspect.stop();
                if (modal)
                    modal->close();
            }
            return;
        }
        // Stopped before touching the dialog, so the lambda does not run again while accept is
        // being handled.
        inspect.stop();
        shown.found = true;
        shown.title = dialog->windowTitle();
        shown.acceptMode = dialog->acceptMode();
        shown.fileMode = dialog->fileMode();
        shown.nameFilters = dialog->nameFilters();
        // Read as an absolute path so it compares equal to folder, which was built the same way.
        shown.directory = dialog->directory().absolutePath();
        // The option stores the opposite meaning, so it is inverted to match confirmsOverwrite.
        shown.confirmsOverwrite = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
        dialog->selectFile(answer);
        // accept() is the dialog's own slot: it takes the choice as the "open"/"save" button does.
        QMetaObject::invokeMethod(dialog, "accept");
        // If the dialog refused the selection it is still open; rejecting it ends its loop, so
        // choose returns and the answer comparison fails rather than the test hanging.
        if (dialog->isVisible())
            dialog->reject();
    });
    inspect.start(0);
    WidgetFileDialogService real;
    return real.choose(nullptr, request);
}

} // namespace

TEST(FileDialogsTest, TheRealServiceShowsTheToolkitDialogAsAsked)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The file must exist on disk because the open case runs the dialog in ExistingFile mode,
    // which only accepts a file that is already there.
    const QString existing = dir.filePath(u"photo.jpg"_s);
    {
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("jpg");
    }
    // The folder case picks this subfolder in Directory mode, so it has to exist before that
    // dialog runs.
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"报价"_s));
    // Every case expects the dialog to open here. That includes the first save case: its startPath
    // names a file inside this folder, and the dialog opens in that file's folder.
    const QString folder = QDir(dir.path()).absolutePath();

    struct Case
    {
        const char *name;
        FileDialogRequest::Kind kind;
        QString caption;
        QString startPath;
        QString filter;
        FileDialogRequest::Overwrite overwrite;
        QString answer;
        QFileDialog::AcceptMode acceptMode;
        QFileDialog::FileMode fileMode;
        QStringList nameFilters;
        bool confirmsOverwrite;
    };
    // Each row gives the request fields, the path to pick, and what the toolkit dialog must show.
    // Overwrite::CallerAsks is the only row that expects no overwrite confirmation; DialogAsks
    // expects the dialog to confirm.
    const QList<Case> cases{
        {"open",
         FileDialogRequest::Kind::Open,
         u"选择图片"_s,
         folder,
         u"图片文件 (*.jpg *.png)"_s,
         FileDialogRequest::Overwrite::DialogAsks,
         existing,
         QFileDialog::AcceptOpen,
         QFileDialog::ExistingFile,
         {u"图片文件 (*.jpg *.png)"_s},
         true},
        {"save, the dialog asks before replacing",
         FileDialogRequest::Kind::Save,
         u"保存图片为"_s,
         dir.filePath(u"截图.jpg"_s),
         u"图片格式 (*.jpg)"_s,
         FileDialogRequest::Overwrite::DialogAsks,
         dir.filePath(u"截图.jpg"_s),
         QFileDialog::AcceptSave,
         QFileDialog::AnyFile,
         {u"图片格式 (*.jpg)"_s},
         true},
        {"save, the caller asks",
         FileDialogRequest::Kind::Save,
         QString(),
         folder,
         u"Excel 工作簿 (*.xlsx)"_s,
         FileDialogRequest::Overwrite::CallerAsks,
         dir.filePath(u"导出.xlsx"_s),
         QFileDialog::AcceptSave,
         QFileDialog::AnyFile,
         {u"Excel 工作簿 (*.xlsx)"_s},
         false},
        {"folder",
         FileDialogRequest::Kind::Folder,
         u"选择文件夹"_s,
         folder,
         QString(),
         FileDialogRequest::Overwrite::DialogAsks,
         dir.filePath(u"报价"_s),
         QFileDialog::AcceptOpen,
         QFileDialog::Directory,
         {},
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FileDialogRequest request;
        request.kind = c.kind;
        request.caption = c.caption;
        request.startPath = c.startPath;
        request.filter = c.filter;
        request.overwrite = c.overwrite;
        Shown shown;
        const QString chosen = RunRealDialog(request, c.answer, shown);
        ASSERT_TRUE(shown.found);
        EXPECT_EQ(chosen, c.answer);
        // An empty caption leaves the title to the toolkit, so the title is only compared when a
        // caption was given.
        if (!c.caption.isEmpty()) {
            EXPECT_EQ(shown.title, c.caption);
        }
        EXPECT_EQ(shown.acceptMode, c.acceptMode);
        EXPECT_EQ(shown.fileMode, c.fileMode);
        // The folder case gives no filter, and whatever filters the toolkit shows by default are
        // not asserted.
        if (!c.nameFilters.isEmpty()) {
            EXPECT_EQ(shown.nameFilters, c.nameFilters);
        }
        EXPECT_EQ(shown.directory, folder);
        // Overwrite confirmation only matters when saving, so it is checked for Save requests
        // alone.
        if (c.kind == FileDialogRequest::Kind::Save) {
            EXPECT_EQ(shown.confirmsOverwrite, c.confirmsOverwrite);
        }
    }
}

TEST(FileDialogsTest, ScriptedAnswersComeInOrderAndWhatWasAskedIsKept)
{
    ScriptedFileDialogs dialogs;
    dialogs.queueAnswer(u"/tmp/a.jpg"_s);
    // An answer can be a function of the request: here "/tmp/out/" plus startPath "报价单.xlsx" gives
    // "/tmp/out/报价单.xlsx".
    dialogs.queueAnswer([](const FileDialogRequest &request) -> QString { return u"/tmp/out/"_s + request.startPath; });
    dialogs.queueAnswer(QString()); // the user cancels

    EXPECT_EQ(FileDialogs::openFile(nullptr, u"选择图片"_s, QString(), u"图片 (*.jpg)"_s), u"/tmp/a.jpg"_s);
    EXPECT_EQ(FileDialogs::saveFile(nullptr, QString(), u"报价单.xlsx"_s, u"保存文件 (*.xlsx)"_s,
                                    FileDialogRequest::Overwrite::CallerAsks),
              u"/tmp/out/报价单.xlsx"_s);
    EXPECT_EQ(FileDialogs::folder(nullptr, u"选择文件夹"_s, u"/tmp"_s), QString());

    // The cancelled third request is recorded too, in call order.
    ASSERT_EQ(dialogs.asked().size(), 3);
    const FileDialogRequest &open = dialogs.asked()[0];
    EXPECT_EQ(open.kind, FileDialogRequest::Kind::Open);
    EXPECT_EQ(open.caption, u"选择图片"_s);
    EXPECT_EQ(open.filter, u"图片 (*.jpg)"_s);
    const FileDialogRequest &save = dialogs.asked()[1];
    EXPECT_EQ(save.kind, FileDialogRequest::Kind::Save);
    EXPECT_EQ(save.startPath, u"报价单.xlsx"_s);
    EXPECT_EQ(save.overwrite, FileDialogRequest::Overwrite::CallerAsks);
    const FileDialogRequest &folder = dialogs.asked()[2];
    EXPECT_EQ(folder.kind, FileDialogRequest::Kind::Folder);
    EXPECT_EQ(folder.startPath, u"/tmp"_s);

    // The queue first; the standing answer when it is empty.
    dialogs.clear();
    dialogs.answerEvery([](const FileDialogRequest &) { return u"/tmp/every.png"_s; });
    dialogs.queueAnswer(u"/tmp/queued.png"_s);
    EXPECT_EQ(FileDialogs::openFile(nullptr, QString(), QString(), QString()), u"/tmp/queued.png"_s);
    EXPECT_EQ(FileDialogs::openFile(nullptr, QString(), QString(), QString()), u"/tmp/every.png"_s);
    EXPECT_EQ(dialogs.asked().size(), 2);
}

TEST(FileDialogsTest, ADialogNobodyAnswersFailsTheTestAndIsCancelled)
{
    ScriptedFileDialogs dialogs;
    ::testing::TestPartResultArray failures;
    QString chosen = u"not asked"_s;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        // No answer is queued and none is standing, so the scripted service has nothing to give.
        chosen = FileDialogs::saveFile(nullptr, u"保存图片为"_s, u"1.jpg"_s, u"图片格式 (*.jpg)"_s);
    }
    // An unanswered dialog returns an empty path, the same result as a cancel.
    EXPECT_TRUE(chosen.isEmpty());
    ASSERT_EQ(failures.size(), 1);
    // The failure is non-fatal, so the code that opened the dialog goes on running.
    EXPECT_TRUE(failures.GetTestPartResult(0).nonfatally_failed());
    const std::string message = failures.GetTestPartResult(0).message();
    // The message carries the caption and the filter, so a reader can tell which dialog went
    // unanswered.
    EXPECT_NE(message.find("保存图片为"), std::string::npos) << message;
    EXPECT_NE(message.find("图片格式 (*.jpg)"), std::string::npos) << message;
    EXPECT_EQ(dialogs.asked().size(), 1);
}

TEST(FileDialogsTest, EachScriptedServicePutsBackTheOneBeforeIt)
{
    // Building a ScriptedFileDialogs installs it, and destroying it reinstalls whatever was
    // current before, so nested instances unwind like a stack.
    FileDialogService *before = &FileDialogs::service();
    {
        ScriptedFileDialogs outer;
        outer.queueAnswer(u"/tmp/outer"_s);
        EXPECT_EQ(&FileDialogs::service(), &outer);
        {
            ScriptedFileDialogs inner;
            inner.queueAnswer(u"/tmp/inner"_s);
            EXPECT_EQ(&FileDialogs::service(), &inner);
            EXPECT_EQ(FileDialogs::openFile(nullptr, QString(), QString(), QString()), u"/tmp/inner"_s);
        }
        EXPECT_EQ(&FileDialogs::service(), &outer);
        // The inner instance's call left outer's queued answer untouched.
        EXPECT_EQ(FileDialogs::openFile(nullptr, QString(), QString(), QString()), u"/tmp/outer"_s);
    }
    EXPECT_EQ(&FileDialogs::service(), before);
}
