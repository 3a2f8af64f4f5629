#pragma once
// The dialog "无法报价": asks whether a part line is to be declared impossible to quote, and why.
// Closes with 1 when a reason was given.

#include "core/TFrmBase.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TFrmStopOfferPrice : public TFrmBase
{
    Q_OBJECT

public:
    static constexpr int ConfirmedResult = 1;
    static constexpr int CancelledResult = 2;

    explicit TFrmStopOfferPrice(QWidget *parent = nullptr);

    // The reason chosen: a listed one, or the text typed for "&3.其它" (trimmed).
    QString Reason() const;
    // The first thing missing, or empty; the box concerned gets the focus.
    QString CheckInput();
    void Confirm();
    // A reason was chosen: the text box is for "&3.其它" only.
    void ReasonClicked();

    QLabel *lblShow = nullptr;
    QGroupBox *grpReason = nullptr;
    QRadioButton *rbShortage = nullptr;
    QRadioButton *rbUnclear = nullptr;
    QRadioButton *rbOther = nullptr;
    QLineEdit *edtother = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
};
