#pragma once
// "手动录入配件信息": creates a custom part by hand when the catalogue has no suitable one. The
// name must not be a catalogue name; the part is created on the server before the dialog closes.

#include "core/TFrmBase.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

class TFrmPartManualEnter : public TFrmBase
{
    Q_OBJECT
public:
    explicit TFrmPartManualEnter(QWidget *parent = nullptr);

    // Key of the custom part created on "确定".
    QString Cpartid;

    static QString Placeholder();
    static QString QualityExplanation();

    // The catalogue's answer for a name: the standard-name text when it knows the name, else empty.
    // ok is false when the call failed (the failure has been shown).
    QString CheckStandardName(const QString &name, bool &ok);
    // The memo's text, empty while it shows the placeholder.
    QString Description() const;
    // The value of the chosen quality, empty when none is chosen.
    QString Quality() const;
    void ConfirmClicked();

    QLineEdit *edtPartNo = nullptr;
    QLineEdit *edtName = nullptr;
    QLabel *lblHint = nullptr;
    QLabel *lblQuality = nullptr;
    QRadioButton *rbNew = nullptr;
    QRadioButton *rbUsed = nullptr;
    QLineEdit *edtNum = nullptr;
    QPlainTextEdit *mmoDesc = nullptr;
    QLineEdit *edtRemark = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ShowPlaceholder();
    void MemoChanged();
    bool SaveCustomPart();

    QButtonGroup *m_quality = nullptr;
    bool m_placing = false;
};
