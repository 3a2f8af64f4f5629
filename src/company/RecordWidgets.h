#pragma once
// Small constructors for the boxes and buttons of the company dialogs.

#include <QList>
#include <QString>

class QFormLayout;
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

// How the lists show a yes/no field: "✔ 是" or "否".
QString YesNoText(bool yes);
// A Boolean's text form as a table gives it ("true" in any case, or "1").
bool IsTrueText(const QString &text);
// One label width for the form layouts of one dialog (some sit on panels that come and go), so that
// their boxes start at one x.
void AlignLabelColumns(const QList<QFormLayout *> &forms);

} // namespace RecordWidgets
