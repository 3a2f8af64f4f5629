/*
 * Creates the shared buttons and context menu of a picker dialog, all parented to the dialog, and
 * wires cancel and the list's context menu. Row lays out the buttons, and the dialog connects
 * select, add and edit itself.
 */
#include "PickerButtons.h"

#include "CompanyReads.h"
#include "RecordWidgets.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>

using namespace Qt::StringLiterals;

PickerButtons::PickerButtons(QDialog *dialog, QAbstractScrollArea *list, const Captions &captions)
{
    select = RecordWidgets::Button(dialog, captions.select, u"selectButton"_s);
    select->setEnabled(false);
    quickAdd = RecordWidgets::Button(dialog, captions.quickAdd, u"quickAddButton"_s);
    quickEdit = RecordWidgets::Button(dialog, captions.quickEdit, u"quickEditButton"_s);
    cancel = RecordWidgets::Button(dialog, u"取消"_s, u"cancelButton"_s);
    popup = new QMenu(dialog);
    edit = popup->addAction(captions.menuEdit);
    edit->setObjectName(u"popupEditAction"_s);

    // The staff right is read once, here; the three entries keep the visibility they get now.
    const bool granted = CompanyReads::Granted(QString::fromUtf16(CompanyReads::RightStaff));
    quickAdd->setVisible(granted);
    quickEdit->setVisible(granted);
    edit->setVisible(granted);

    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    // The lambda captures these pointers by value rather than this, so it does not depend on the
    // PickerButtons value staying alive; the dialog is its context.
    QMenu *menu = popup;
    QAction *action = edit;
    QObject::connect(list, &QWidget::customContextMenuRequested, dialog, [menu, action, list](const QPoint &at) {
        // While the edit action is hidden, no menu opens. The point comes in viewport coordinates
        // for a scroll area, hence the mapping through the viewport.
        if (action->isVisible())
            menu->popup(list->viewport()->mapToGlobal(at));
    });
}

QHBoxLayout *PickerButtons::Row() const
{
    // The layout has no parent; the caller adds it to its own layout, which then owns it.
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(quickAdd);
    buttons->addWidget(quickEdit);
    buttons->addStretch(1);
    buttons->addWidget(select);
    buttons->addWidget(cancel);
    return buttons;
}

bool PickerButtons::IsEnter(const QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent *>(event)->key();
    // Both Return and the keypad Enter count.
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}
