#pragma once
// A one-line label that draws as much of its text as its width shows, ending in "…" when the text
// is longer, and tells the whole text as its tool tip then. The text itself stays whole (text());
// only what is drawn is shortened, so that a layout may give the label less room than its text
// needs without a part of a character showing at the edge.

#include <QLabel>

class ElidedLabel : public QLabel
{
    Q_OBJECT
public:
    explicit ElidedLabel(const QString &text, QWidget *parent = nullptr);
    explicit ElidedLabel(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The text as drawn at the label's width: on one line, shortened with "…" when it does not fit.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    QString oneLine() const;
    QSize withMargins(int textWidth) const;
};
