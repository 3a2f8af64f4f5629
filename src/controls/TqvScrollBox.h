#pragma once
// A scroll box that hosts a panel grid between an optional head and footer panel. Its children sit
// at absolute positions on a content widget whose size follows them; the grid is kept centred
// horizontally. The wheel scrolls by the wheel's distance in pixels; swipe gestures page up and
// down.

#include <QPointer>
#include <QScrollArea>

class TqvPanelGrid;

class TqvScrollBox : public QScrollArea
{
    Q_OBJECT

public:
    explicit TqvScrollBox(QWidget *parent = nullptr);

    // The widget that holds the head, the grid and the footer (their parent).
    QWidget *content() const { return m_content; }

    QPointer<QWidget> Head;
    QPointer<QWidget> Footer;
    QPointer<TqvPanelGrid> PanelGrid;

    // Builders for screens written in code: a white grid 10 pixels smaller than the box at the top
    // left, a head panel (30 high, at the top) and a footer panel (30 high, at the bottom).
    TqvPanelGrid *ItemsAppen();
    QWidget *ItemsAppenHead();
    QWidget *ItemsAppenFooter();

    // The box that shows the grid directly on its content, or none.
    static TqvScrollBox *boxOf(const QWidget *grid);

    // Centres the grid and lines the head and footer up with it.
    void arrangeChildren();
    // Fits the content to its children (at least the visible area).
    void updateContentSize();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    QWidget *m_content;
    int m_gridNumber = 0;
};
