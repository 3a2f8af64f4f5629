#pragma once
// Small constructors for the boxes and buttons of the company dialogs.

#include <QString>

class QLineEdit;
class QPushButton;
class QWidget;

namespace RecordWidgets {

// A line edit with an object name and a maximum length; digits only when asked (typed or pasted).
QLineEdit *LineEdit(QWidget *parent, const QString &name, int maxLength, bool digitsOnly = false);
// A read-only line edit.
QLineEdit *ReadOnlyEdit(QWidget *parent, const QString &name);
// A push button that is never the default button (Enter moves the focus in these dialogs).
QPushButton *Button(QWidget *parent, const QString &caption, const QString &name);

} // namespace RecordWidgets
