#pragma once
// The VIN box shared by the quick VIN lookup and the model selection: the edit itself, what its
// labels and "搜索" show while typing, and the lookup with its progress steps.

#include <QString>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QEvent;
class QWidget;
class VinSuggestionList;
class TFrmVINSearchResult;

namespace VinBox {

// The VIN edit: 17 characters at most, no input method, typed letters shown in capitals.
QLineEdit *NewEdit(QWidget *parent);
// Length label, correction notice and "搜索" after the text changed.
void ShowTyped(const QLineEdit *edit, QLabel *length, QLabel *notice, QPushButton *search);

// Looks the typed VIN up. A VIN of fewer than 17 characters is refused with a message. Otherwise
// `prepare` runs with the normalised and the typed text before the lookup, and `finish` with the
// dialog's answer once the progress window is gone. "搜索" is offered again afterwards as the text
// allows.
void Search(QWidget *owner, QLineEdit *edit, QPushButton *search, bool manualOffered,
            const std::function<void(const QString &vin, const QString &typed)> &prepare,
            const std::function<void(int answer, TFrmVINSearchResult &dialog, const QString &vin)> &finish);

// A key on the VIN edit: Return or Enter searches (or takes the highlighted suggestion), the arrows
// move in the suggestions. The answer for the event filter, or nothing when the event is not one
// of these keys.
std::optional<bool> KeyPressed(const QEvent *event, VinSuggestionList *suggestions, const QPushButton *search,
                               const std::function<void()> &runSearch);

} // namespace VinBox
