/*
 * Builds the VIN edit box and runs the lookup behind it. NewEdit makes the edit. ShowTyped
 * refreshes the length label, the correction notice and the search button from the current text.
 * Search marks the edit as busy through a dynamic property, checks the length, normalises the
 * text, calls `prepare`, fills a TFrmVINSearchResult dialog under a progress window and passes its
 * answer to `finish`. KeyPressed turns Return, Enter and the arrow keys into calls on
 * VinSuggestionList for an event filter.
 */
#include "VinBox.h"

#include "TFrmVINSearchResult.h"
#include "VinRules.h"
#include "VinSuggestionList.h"

#include "platform/ui/MessageBoxService.h"
#include "platform/ui/ModalDialogs.h"
#include "platform/ui/ProgressWindow.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>

using namespace Qt::StringLiterals;

namespace VinBox {

namespace {
// Kept as a dynamic property on the edit itself, so every Search call on the same edit sees that a
// search is already under way.
constexpr char SearchingProperty[] = "vinSearching";
} // namespace

QLineEdit *NewEdit(QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(u"edtVIN"_s);
    edit->setMaxLength(VinRules::VinLength);
    // With input methods off, composed input does not reach the box.
    edit->setAttribute(Qt::WA_InputMethodEnabled, false);
    edit->setMinimumWidth(260);
    QFont vinFont = edit->font();
    vinFont.setPixelSize(15);
    vinFont.setBold(true);
    edit->setFont(vinFont);
    // textEdited fires only for user edits and not for setText, so the setText below does not
    // trigger this handler again. The caret is restored because setText moves it to the end. For
    // example, typing "a" at position 2 of "ABC" gives "ABaC", then "ABAC" with the caret at 3.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString &text) {
        const QString upper = text.toUpper();
        if (upper != text) {
            const int caret = edit->cursorPosition();
            edit->setText(upper);
            edit->setCursorPosition(caret);
        }
    });
    return edit;
}

void ShowTyped(const QLineEdit *edit, QLabel *length, QLabel *notice, QPushButton *search)
{
    length->setText(VinRules::LengthText(edit->text()));
    // The notice shows whenever normalising would change the text, for example a typed "O" or "q".
    notice->setVisible(VinRules::Normalise(edit->text()) != edit->text());
    search->setEnabled(VinRules::SearchEnabled(edit->text()));
}

void Search(QWidget *owner, QLineEdit *edit, QPushButton *search, bool manualOffered,
            const std::function<void(const QString &vin, const QString &typed)> &prepare,
            const std::function<void(int answer, TFrmVINSearchResult &dialog, const QString &vin)> &finish)
{
    // The box takes keys while the search waits (type-ahead): Enter meanwhile starts no second search.
    if (edit->property(SearchingProperty).toBool())
        return;
    edit->setProperty(SearchingProperty, true);
    // A QPointer is used because the edit can be destroyed while the modal dialog runs. The guard
    // clears the flag on every return path only if the edit still exists.
    const QPointer<QLineEdit> box(edit);
    const auto searched = qScopeGuard([box] {
        if (box)
            box->setProperty(SearchingProperty, false);
    });
    search->setEnabled(false);
    ProgressWindow progress(u"正在为您查询车架号码信息"_s, 100, owner);
    const QString typed = edit->text();
    // The length is counted after trimming, so trailing blanks do not make up the length. The
    // edit's maximum length keeps the text at 17 characters or fewer.
    if (typed.trimmed().size() < VinRules::VinLength) {
        MessageBoxes::showMessage(QString::fromUtf16(VinRules::TooShort));
        edit->setFocus();
        progress.close();
        search->setEnabled(VinRules::SearchEnabled(edit->text()));
        return;
    }
    const QString vin = VinRules::Normalise(typed);
    prepare(vin, typed);
    progress.setPosition(20);
    TFrmVINSearchResult dialog(owner);
    if (!manualOffered)
        dialog.setManualOffered(false);
    dialog.setProgress(&progress);
    progress.setPosition(30);
    dialog.SearchVin(vin, typed);
    progress.setPosition(80);
    progress.close();
    // When SingleType() is true, the dialog is never shown and the answer counts as ResultChosen.
    const int answer = dialog.SingleType() ? TFrmVINSearchResult::ResultChosen : ModalDialogs::exec(dialog);
    finish(answer, dialog, vin);
    search->setEnabled(VinRules::SearchEnabled(edit->text()));
}

std::optional<bool> KeyPressed(const QEvent *event, VinSuggestionList *suggestions, const QPushButton *search,
                               const std::function<void()> &runSearch)
{
    if (event->type() != QEvent::KeyPress)
        return std::nullopt;
    const int key = static_cast<const QKeyEvent *>(event)->key();
    // Return and Enter are always consumed, even when EnterPressed decides that no search runs.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (suggestions->EnterPressed(search->isEnabled()))
            runSearch();
        return true;
    }
    if (key == Qt::Key_Down || key == Qt::Key_Up)
        return suggestions->MoveSelection(key == Qt::Key_Down ? 1 : -1);
    return std::nullopt;
}

} // namespace VinBox
