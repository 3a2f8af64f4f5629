#pragma once
// The toolkit's own texts in Chinese: standard buttons, the file dialog and its list.

namespace ToolkitTexts {

// Installs the toolkit's Chinese translation file and the few texts that file lacks (the file
// dialog's "Folder" type, for one). Once per program; true when the translation file was found.
// The file dialog's dates follow the user's system locale, as the toolkit writes them.
bool install();

} // namespace ToolkitTexts
