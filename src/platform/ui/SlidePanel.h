#pragma once
// A panel at the right edge of a window that slides open and shut: a narrow handle that is always
// there, and beside it a body of tabbed pages shown only while the panel is open.

#include <QWidget>

class QTabWidget;
class QToolButton;

class SlidePanel : public QWidget
{
    Q_OBJECT

public:
    explicit SlidePanel(QWidget *parent = nullptr);

    // Adds a page; the panel takes ownership. Answers its index.
    int addPage(QWidget *page, const QString &caption);
    QTabWidget *pages() const { return m_pages; }
    int currentPage() const;
    void setCurrentPage(int index);

    bool isOpen() const { return m_open; }
    void setOpen(bool open);
    void toggle() { setOpen(!m_open); }
    // Width of the body while open.
    void setOpenWidth(int width);
    QToolButton *handle() const { return m_handle; }

signals:
    void openChanged(bool open);

private:
    void updateHandle();

    QToolButton *m_handle = nullptr;
    QTabWidget *m_pages = nullptr;
    bool m_open = true;
    int m_openWidth = 240;
};
