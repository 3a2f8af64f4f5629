#pragma once
// How the log-in dialog opens the company registration screen, which belongs to the company
// administration and is registered by the program entry. Until a screen is registered, a
// stand-in says that registration is not available yet.

#include <QDialog>

#include <functional>
#include <memory>

namespace CompanyRegisterScreen {

// Makes a new registration screen; the caller shows it modally and frees it.
using Factory = std::function<std::unique_ptr<QDialog>()>;

// Registers the screen (an empty factory restores the stand-in).
void setFactory(Factory factory);
std::unique_ptr<QDialog> create();

} // namespace CompanyRegisterScreen
