/*
 * Keeps one process-wide Module record holding the installed loader, the main-window factory, the
 * closer and the load state. setLoader puts the state back to NotLoaded. ensureLoaded then runs
 * the loader at most once, turns its returned text into Loaded or Failed, and shows the stored
 * error again on every later call. libraryLoader builds the loader that opens the screen library
 * and calls its entry with the interface and program versions.
 */
#include "ScreenModule.h"

#include "platform/ui/MessageBoxService.h"
#include "uConst.h"

#include <QFileInfo>
#include <QLibrary>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace ScreenModule {

namespace {

enum class State { NotLoaded, Loaded, Failed };

struct Module
{
    Loader loader;
    MainWindowFactory mainWindow;
    std::function<void()> closeMainWindow;
    State state = State::NotLoaded;
    QString error; // why the load failed
};

Module &module()
{
    static Module instance;
    return instance;
}

} // namespace

void setLoader(Loader loader)
{
    module().loader = std::move(loader);
    module().state = State::NotLoaded;
    module().error.clear();
}

bool ensureLoaded()
{
    Module &m = module();
    if (m.state == State::NotLoaded) {
        // A loader that throws counts as a failed load, not as a crash of the log-in.
        try {
            // Without a loader the text stays empty, so the state becomes Loaded: nothing to load
            // counts as success.
            m.error = m.loader ? m.loader() : QString();
        } catch (const std::exception &e) {
            m.error = QString::fromUtf8(e.what());
            // An exception with an empty message would otherwise read as a successful load; the
            // placeholder keeps it a failure.
            if (m.error.isEmpty())
                m.error = u"?"_s;
        }
        m.state = m.error.isEmpty() ? State::Loaded : State::Failed;
    }
    if (m.state == State::Failed)
        MessageBoxes::showError(LoadFailedText(m.error));
    return m.state == State::Loaded;
}

bool hasFailed()
{
    return module().state == State::Failed;
}

void setMainWindowFactory(MainWindowFactory factory)
{
    module().mainWindow = std::move(factory);
}

QWidget *createMainWindow()
{
    QWidget *window = module().mainWindow ? module().mainWindow() : nullptr;
    if (!window)
        MessageBoxes::showError(LoadFailedText(u"没有主窗口。"_s));
    return window;
}

void setMainWindowCloser(std::function<void()> closer)
{
    module().closeMainWindow = std::move(closer);
}

void closeMainWindowWithoutAsking()
{
    if (module().closeMainWindow)
        module().closeMainWindow();
}

QString LoadFailedText(const QString &reason)
{
    return u"系统功能模块加载失败，请重新安装Tollan系统或者联系Tollan客服（"_s
           + QString::fromUtf16(uConst::ServiceTelephone) + u"）。\r\r"_s + reason;
}

Loader libraryLoader(const QString &path)
{
    return [path]() -> QString {
        // Said plainly: the loader's own text would name the variants of the name it tried.
        if (!QFileInfo(path).isFile())
            return path + u"：找不到文件"_s;
        // Never unloaded: the screens' code runs until the program ends.
        QLibrary library(path);
        library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
        if (!library.load())
            return library.errorString();
        // resolve answers null when the library has no such symbol, and errorString then carries
        // the reason.
        const auto entry = reinterpret_cast<Entry>(library.resolve(EntryName));
        if (!entry)
            return library.errorString();
        // The entry refuses a library built for another program; the reason given is the path
        // followed by this program's version.
        if (!entry(InterfaceVersion, VARNO_VERSION))
            return path + u": "_s + ProgramVersion();
        return QString();
    };
}

QString ProgramVersion()
{
    return QStringLiteral(VARNO_VERSION);
}

} // namespace ScreenModule
