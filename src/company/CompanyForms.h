#pragma once
// Registers the company screens with the main window's form registry; the program's entry calls
// it once at start.

namespace CompanyForms {

void Register();

} // namespace CompanyForms
