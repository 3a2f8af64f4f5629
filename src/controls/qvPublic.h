#pragma once
// Helpers of the control package shared by other screens.

class QTextEdit;

namespace qvPublic {

// Gives every paragraph of the text one-and-a-half line spacing; nothing without a text box.
// The selection ends up empty, also when the format cannot be applied.
void SetRichEditLineSpacing(QTextEdit *edit);

} // namespace qvPublic
