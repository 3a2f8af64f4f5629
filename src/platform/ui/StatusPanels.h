#pragma once
// The panels of a window's status bar: a row of text panels, any of which can be shown as a link
// (bold, underlined, a hand cursor) that reports clicks while it shows text.

#include <QList>
#include <QWidget>

class QLabel;

class StatusPanels : public QWidget
{
    Q_OBJECT

public:
    explicit StatusPanels(QWidget *parent = nullptr);

    // Adds a panel at the right end; stretch as for a box layout (0: as wide as its text).
    int addPanel(int stretch = 0);
    int panelCount() const { return int(m_panels.size()); }

    void setPanelText(int index, const QString &text);
    QString panelText(int index) const;
    // A link panel is drawn bold and underlined and reports clicks.
    void setPanelLink(int index, bool link);
    bool isPanelLink(int index) const;
    QLabel *panel(int index) const;

    // What a click on the panel does: emits panelClicked when the panel is a link showing text.
    void clickPanel(int index);

signals:
    void panelClicked(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<QLabel *> m_panels;
    QList<bool> m_links;
};
