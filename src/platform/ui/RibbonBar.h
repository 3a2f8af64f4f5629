#pragma once
// A ribbon built from plain Qt widgets: an application button, a quick-access toolbar, tabs of
// groups holding large and small command buttons, tabs and groups that can be hidden, and
// contextual tab groups that a window adds for the screen in front and removes again.
//
// Commands are QActions, so one command can sit in a group and on the quick-access toolbar at once;
// hiding or disabling the action hides or disables every button of it. The bar never owns the
// actions it shows.

#include <QColor>
#include <QFrame>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

class QAction;
class QHBoxLayout;
class QLabel;
class QStackedWidget;
class QToolBar;
class QToolButton;
class QVBoxLayout;
class RibbonBar;
class RibbonContextGroup;
class RibbonTabBar;

// A titled box of command buttons on a tab.
class RibbonGroup : public QFrame
{
    Q_OBJECT

public:
    explicit RibbonGroup(const QString &caption, QWidget *parent = nullptr);

    QString caption() const;

    // A large button: its picture above its caption, the full height of the group.
    QToolButton *addLargeButton(QAction *command);
    // A small button: picture beside caption; three of them stack in one column.
    QToolButton *addSmallButton(QAction *command);

    // The commands in the order they were added.
    QList<QAction *> commands() const { return m_commands; }
    // The group's button of a command (nullptr when the command is not in this group).
    QToolButton *buttonFor(const QAction *command) const;

private:
    QToolButton *makeButton(QAction *command, bool large);

    QLabel *m_caption = nullptr;
    QHBoxLayout *m_buttons = nullptr;
    QVBoxLayout *m_smallColumn = nullptr;
    int m_smallInColumn = 0;
    QList<QAction *> m_commands;
    QHash<const QAction *, QToolButton *> m_buttonOf;
};

// One page of the ribbon: its groups side by side.
class RibbonTab : public QWidget
{
    Q_OBJECT

public:
    RibbonTab(const QString &caption, RibbonContextGroup *context, QWidget *parent = nullptr);

    QString caption() const { return m_caption; }
    // The contextual group the tab belongs to (nullptr for the bar's own tabs).
    RibbonContextGroup *contextGroup() const { return m_context; }

    RibbonGroup *addGroup(const QString &caption);
    QList<RibbonGroup *> groups() const { return m_groups; }
    // The first group with this caption, or nullptr.
    RibbonGroup *group(const QString &caption) const;

private:
    QString m_caption;
    RibbonContextGroup *m_context;
    QHBoxLayout *m_layout = nullptr;
    QList<RibbonGroup *> m_groups;
};

// A coloured set of tabs that belong to one screen. Removed with RibbonBar::removeContextGroup
// (or by deleting it), which takes its tabs away.
class RibbonContextGroup : public QObject
{
    Q_OBJECT

public:
    QString caption() const { return m_caption; }
    QColor color() const { return m_color; }
    QList<RibbonTab *> tabs() const;
    RibbonBar *bar() const { return m_bar; }

    ~RibbonContextGroup() override;

private:
    friend class RibbonBar;
    RibbonContextGroup(RibbonBar *bar, const QString &caption, const QColor &color);

    QPointer<RibbonBar> m_bar;
    QString m_caption;
    QColor m_color;
    QList<QPointer<RibbonTab>> m_tabs;
};

class RibbonBar : public QWidget
{
    Q_OBJECT

public:
    explicit RibbonBar(QWidget *parent = nullptr);
    ~RibbonBar() override;

    // --- Tabs
    RibbonTab *addTab(const QString &caption);
    QList<RibbonTab *> tabs() const;
    // The first tab with this caption (hidden ones included), or nullptr.
    RibbonTab *tab(const QString &caption) const;
    void setTabVisible(RibbonTab *tab, bool visible);
    bool isTabVisible(const RibbonTab *tab) const;
    // Captions of the tabs a user can click, in order.
    QStringList visibleTabCaptions() const;
    RibbonTab *currentTab() const;
    void setCurrentTab(RibbonTab *tab);

    // --- Contextual tab groups
    RibbonContextGroup *addContextGroup(const QString &caption, const QColor &color);
    // A tab at the end of the bar that belongs to the group.
    RibbonTab *addContextTab(RibbonContextGroup *group, const QString &caption);
    // Takes the group and its tabs off the bar and frees them.
    void removeContextGroup(RibbonContextGroup *group);
    QList<RibbonContextGroup *> contextGroups() const;
    // Shows the first tab of the group.
    void activateContextGroup(RibbonContextGroup *group);

    // --- Application button and quick-access toolbar
    QToolButton *applicationButton() const { return m_appButton; }
    void addQuickAccess(QAction *command);
    QToolBar *quickAccessBar() const { return m_quickAccess; }

    // The first command with this caption ("&" ignored) on a tab of the bar, or nullptr.
    QAction *findCommand(const QString &caption) const;

signals:
    void currentTabChanged(RibbonTab *tab);
    void applicationButtonClicked();

private:
    friend class RibbonContextGroup;
    void insertTab(RibbonTab *tab);
    void forgetTab(RibbonTab *tab);
    int indexOf(const RibbonTab *tab) const;
    void tabIndexChanged(int index);
    void updateContextHeader();
    // Puts each contextual group's caption right above its tabs.
    void placeContextHeaders();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QToolButton *m_appButton = nullptr;
    QToolBar *m_quickAccess = nullptr;
    QList<QLabel *> m_contextHeaders; // one per contextual group, in the order of m_contexts
    RibbonTabBar *m_tabBar = nullptr;
    QStackedWidget *m_pages = nullptr;
    QList<RibbonTab *> m_tabs; // in the order of the tab bar
    QList<RibbonContextGroup *> m_contexts;
    bool m_changingTabs = false;
};

// A caption without its keyboard accelerator, as a user reads it: "刷新配件(&M)" gives "刷新配件",
// "&Save" gives "Save" and "A&&B" gives "A&B".
QString RibbonPlainCaption(const QString &caption);
