#pragma once
// Registers the trading screens with the main window's form registry; the program's entry calls it
// once at start.

namespace TradingForms {

void Register();

} // namespace TradingForms
