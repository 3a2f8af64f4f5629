/*
 * Builds the small widgets that the company dialogs share, and converts yes/no values to and from
 * text. Each widget is created with the given parent, so Qt's parent-child ownership deletes it
 * with that parent. AlignLabelColumns gives several form layouts one label width, so their boxes
 * line up.
 */
#include "RecordWidgets.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

using namespace Qt::StringLiterals;

namespace RecordWidgets {

QLineEdit *LineEdit(QWidget *parent, const QString &name, int maxLength, bool digitsOnly)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMaxLength(maxLength);
    // The validator is parented to the edit, so it is deleted with it. The pattern also accepts
    // empty text, so a required box still needs its own check.
    if (digitsOnly)
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]*"_s), edit));
    return edit;
}

QLineEdit *ReadOnlyEdit(QWidget *parent, const QString &name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setReadOnly(true);
    return edit;
}

QPushButton *Button(QWidget *parent, const QString &caption, const QString &name)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    // With auto-default off, pressing Enter in the dialog does not click this button.
    button->setAutoDefault(false);
    return button;
}

QString YesNoText(bool yes)
{
    return yes ? u"✔ 是"_s : u"否"_s;
}

bool IsTrueText(const QString &text)
{
    // "TRUE" and "True" count as true. "yes", "2" and " 1" do not, because only "1" is compared
    // exactly.
    return text.compare(u"true"_s, Qt::CaseInsensitive) == 0 || text == u"1"_s;
}

void AlignLabelColumns(const QList<QFormLayout *> &forms)
{
    QList<QWidget *> labels;
    int width = 0;
    for (QFormLayout *form : forms) {
        for (int row = 0; row < form->rowCount(); ++row) {
            QLayoutItem *item = form->itemAt(row, QFormLayout::LabelRole);
            // Rows without a label item, such as a widget spanning both columns, are skipped.
            // Example: labels with hint widths 60, 84 and 72 all get a minimum width of 84.
            if (QWidget *label = item ? item->widget() : nullptr) {
                labels.append(label);
                width = qMax(width, label->sizeHint().width());
            }
        }
    }
    for (QWidget *label : labels)
        label->setMinimumWidth(width);
}

} // namespace RecordWidgets
