#pragma once
// The full-window view behind a ribbon's application button: a column of page buttons on the left,
// the chosen page on the right. It covers its parent window while open; the back button or Escape
// closes it.

#include <QList>
#include <QWidget>

class QAbstractButton;
class QButtonGroup;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

class BackstageView : public QWidget
{
    Q_OBJECT

public:
    // Covers the parent (usually the main window) while open; hidden until openView() is called.
    explicit BackstageView(QWidget *parent);

    // Adds a page; the view takes ownership. Answers its index.
    int addPage(const QString &caption, QWidget *page);
    int pageCount() const;
    QStringList pageCaptions() const;
    QWidget *page(int index) const;
    // The page button of a page (nullptr for a bad index).
    QAbstractButton *pageButton(int index) const;
    int currentPage() const;
    void setCurrentPage(int index);

    void openView();
    void closeView();
    bool isOpen() const { return m_open; }
    QToolButton *backButton() const { return m_back; }

signals:
    void currentPageChanged(int index);
    void opened();
    void closed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void fitParent();

    QToolButton *m_back = nullptr;
    QVBoxLayout *m_buttons = nullptr;
    QButtonGroup *m_group = nullptr;
    QStackedWidget *m_pages = nullptr;
    QList<QAbstractButton *> m_pageButtons;
    bool m_open = false;
};
