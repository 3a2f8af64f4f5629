/*
 * Reports which input methods are installed and switches to one, through a service that tests can
 * replace. The default service gets its list by running the ibus command once and caching the
 * engine names. isInstalled trims the name and matches it case-insensitively against the service
 * in use. The default service's activate depends on that check before it starts ibus to switch
 * engines.
 */
#include "InputMethods.h"

#include <QProcess>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {

// Lists the IBus engines when IBus is present; other frameworks offer no portable listing,
// and then no preference can be honoured (it is cleared, as for a method that is not installed).
class SystemInputMethodService : public InputMethodService
{
public:
    QStringList installedInputMethods() const override
    {
        // The list is built once per process. After the first call, even one that failed or timed
        // out, the cached list is returned, possibly empty, without running ibus again.
        if (m_loaded)
            return m_names;
        m_loaded = true;
        const QString ibus = QStandardPaths::findExecutable(u"ibus"_s);
        if (ibus.isEmpty())
            return m_names;
        QProcess process;
        process.start(ibus, {u"list-engine"_s, u"--name-only"_s});
        // If ibus hangs, it is killed after two seconds and given half a second to end, and the
        // list stays empty.
        if (!process.waitForFinished(2000)) {
            process.kill();
            process.waitForFinished(500);
            return m_names;
        }
        const QString output = QString::fromUtf8(process.readAllStandardOutput());
        for (const QString &line : output.split(u'\n', Qt::SkipEmptyParts)) {
            const QString name = line.trimmed();
            if (!name.isEmpty())
                m_names.append(name);
        }
        return m_names;
    }

    bool activate(const QString &name) override
    {
        // The check goes through service(), so when a test has installed a service, that service's
        // list decides.
        if (!InputMethods::isInstalled(name))
            return false;
        const QString ibus = QStandardPaths::findExecutable(u"ibus"_s);
        return !ibus.isEmpty() && QProcess::startDetached(ibus, {u"engine"_s, name});
    }

private:
    mutable bool m_loaded = false;
    mutable QStringList m_names;
};

SystemInputMethodService &defaultService()
{
    static SystemInputMethodService service;
    return service;
}
InputMethodService *installed = nullptr;

} // namespace

namespace InputMethods {

InputMethodService &service()
{
    return installed ? *installed : static_cast<InputMethodService &>(defaultService());
}

void setService(InputMethodService *service)
{
    installed = service;
}

bool isInstalled(const QString &name)
{
    if (name.trimmed().isEmpty())
        return false;
    const QStringList names = service().installedInputMethods();
    return names.contains(name.trimmed(), Qt::CaseInsensitive);
}

} // namespace InputMethods
