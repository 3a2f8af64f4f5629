#pragma once
// The common base of the work screens and of the dialogs built like them.

#include <QDialog>

class QLineEdit;

class TFrmBase : public QDialog
{
    Q_OBJECT
public:
    enum class Style {
        // A child window of the main window's work area, freed when closed.
        MdiChild,
        // A normal window shown modally by its caller, which also frees it.
        Dialog,
    };

    explicit TFrmBase(QWidget *parent = nullptr, Style style = Style::MdiChild);
    ~TFrmBase() override;

    Style windowStyle() const { return m_style; }

    // The owned component with this name (compared without regard to case), or nullptr.
    QObject *GetComponent(const QString &ComponentName) const;

    // Enter in these edit boxes moves the focus on like Tab.
    void EnterMovesFocus(const QList<QWidget *> &editors);

    // The input-method name an edit box asks for when it gets the focus (empty: none).
    static QString InputMethodName(const QWidget *editor);
    static void SetInputMethodName(QWidget *editor, const QString &name);

protected:
    // Descendants call this at the end of their constructor, once their controls exist: gives every
    // plain edit box and memo the user's preferred input method.
    void FormCreate();

    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    Style m_style;
};
