#pragma once
// The small window that rises at the bottom right of the screen: a new chat message, new notices
// or a new document notice. It never takes the focus.

#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;
class QTimer;

class TFrmQvMsgHint : public QWidget
{
    Q_OBJECT
public:
    explicit TFrmQvMsgHint(QWidget *parent = nullptr);
    ~TFrmQvMsgHint() override;

    QLabel *LblTitle = nullptr;
    QLabel *LblText = nullptr;
    QPushButton *BtnView = nullptr;
    QPushButton *BtnClose = nullptr;
    QTimer *TmrPopup = nullptr;

    // The window "查看" shows; none for document toasts.
    QPointer<QWidget> AssociateFrm;
    int OrderType = -1;

    // 0: only "查看"; 1: only "关闭"; other values change nothing.
    void ShowButton(int Kind);
    // Places the toast just below the primary screen's work area at its right edge, plays the
    // new-message sound, shows it without activating it and starts the rise.
    void Popup(int buttonKind);
    // The rise: the toast comes into view at the bottom right corner, above the toasts shown
    // before it; while a modal window is up it stays out of view and rises when the last one goes.
    void TmrPopupTimer();
    // The toast's place in the stack of toasts on screen (0 the lowest), -1 while hidden.
    int StackPlace() const;
    // A window the toasts keep clear of, as of a modal window (the notice window, whose only button
    // is at its bottom right): while it is shown, a toast whose place would cover it stays out of
    // view, and rises when the window is hidden or moved out of its way.
    static void KeepClearOf(QWidget *window);

    void BtnViewClick();
    void BtnCloseClick();

protected:
    void paintEvent(QPaintEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void takeStackPlace();
    void leaveStack();
    // Whether the toast at its place would cover a window it keeps clear of.
    bool wouldCoverAKeptClearWindow(const QRect &place) const;
};
