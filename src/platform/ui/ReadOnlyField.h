#pragma once
// A box that only shows a value: read-only, and it looks it (the window's colour instead of the
// white of an edit box, a thin frame that does not change with the focus). Its text can still be
// selected and copied.

class QLineEdit;

namespace ReadOnlyField {
void apply(QLineEdit *box);
}
