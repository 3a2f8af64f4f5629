#pragma once
// The input methods installed for the user, so that a preferred one from the server can be checked.

#include <QStringList>

class InputMethodService
{
public:
    virtual ~InputMethodService() = default;
    virtual QStringList installedInputMethods() const = 0;
    // Makes the named input method the active one for the program's edit boxes; false when unknown.
    virtual bool activate(const QString &name) = 0;
};

namespace InputMethods {
InputMethodService &service();
// Installs a service (nullptr restores the default). The caller keeps ownership.
void setService(InputMethodService *service);
// Case-insensitive membership, as input method names are matched on Windows.
bool isInstalled(const QString &name);
} // namespace InputMethods
