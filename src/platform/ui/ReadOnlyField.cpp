#include "ReadOnlyField.h"

#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace ReadOnlyField {

void apply(QLineEdit *box)
{
    if (!box)
        return;
    box->setReadOnly(true);
    // Reached by a click (to select and copy), never by the Tab key like an edit box.
    box->setFocusPolicy(Qt::ClickFocus);
    box->setStyleSheet(u"QLineEdit { background: palette(window); border: 1px solid #d4d4d4; border-radius: 2px;"
                       " padding: 1px 3px; }"
                       "QLineEdit:focus { border: 1px solid #d4d4d4; }"_s);
}

} // namespace ReadOnlyField
