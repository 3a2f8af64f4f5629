/*
 * Keeps the screens of other subsystems in one name-keyed table of Entry records and runs their
 * optional hooks. create tags each new screen with its name in a dynamic property, and prepare,
 * open, runCommand and ribbonOf read that tag back to find the entry, so a widget made any other
 * way gets no registered hook. runCommand and ribbonOf fall back to searching the screen's own
 * actions, buttons and RibbonBar when no hook is set; open and runCommand pass through ScreenGate
 * first. addNotAvailable registers an entry whose screen only says it cannot be used yet.
 */
#include "FormRegistry.h"

#include "TFrmBase.h"
#include "platform/ui/RibbonBar.h"
#include "platform/ui/ScreenGate.h"

#include <QAbstractButton>
#include <QAction>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Dynamic property carrying the registered name on each created screen; nameOf reads it back.
constexpr char NameProperty[] = "varnoFormName";

QHash<QString, FormRegistry::Entry> &entries()
{
    // Function-local static, so registration at start does not depend on the order in which
    // globals are built.
    static QHash<QString, FormRegistry::Entry> registered;
    return registered;
}

// Says that the screen is not part of the program yet, in the place where it would open.
class NotAvailableForm : public TFrmBase
{
public:
    // A modal request gets Dialog style with a close button wired to reject; otherwise MdiChild
    // style with only the centred text.
    NotAvailableForm(const QString &caption, bool modal)
        : TFrmBase(nullptr, modal ? Style::Dialog : Style::MdiChild)
    {
        setObjectName(u"notAvailableForm"_s);
        setWindowTitle(caption);
        auto *text = new QLabel(FormRegistry::NotAvailableText(), this);
        text->setObjectName(u"notAvailableText"_s);
        text->setAlignment(Qt::AlignCenter);
        text->setWordWrap(true);
        auto *layout = new QVBoxLayout(this);
        layout->addStretch(1);
        layout->addWidget(text);
        layout->addStretch(1);
        if (modal) {
            auto *close = new QPushButton(u"关闭"_s, this);
            close->setObjectName(u"btnClose"_s);
            connect(close, &QPushButton::clicked, this, &QDialog::reject);
            auto *row = new QHBoxLayout;
            row->addStretch(1);
            row->addWidget(close);
            layout->addLayout(row);
            resize(360, 160);
        }
        // Called last, once the layout is complete.
        FormCreate();
    }
};

} // namespace

namespace FormRegistry {

void add(const QString &name, const Entry &entry)
{
    // insert replaces an entry already under the name, so the last registration wins.
    entries().insert(name, entry);
}

void remove(const QString &name)
{
    entries().remove(name);
}

void clear()
{
    entries().clear();
}

bool contains(const QString &name)
{
    return entries().contains(name);
}

QWidget *create(const QString &name)
{
    const auto found = entries().constFind(name);
    // An entry without create counts as no entry.
    if (found == entries().constEnd() || !found->create)
        return nullptr;
    QWidget *form = found->create();
    // Only made screens are tagged, and the tag is what every later lookup goes by.
    if (form)
        form->setProperty(NameProperty, name);
    return form;
}

QString nameOf(const QObject *form)
{
    return form ? form->property(NameProperty).toString() : QString();
}

void prepare(QWidget *form, const FormRequest &request)
{
    if (!form)
        return;
    const auto found = entries().constFind(nameOf(form));
    if (found != entries().constEnd() && found->prepare)
        found->prepare(form, request);
}

void open(QWidget *form)
{
    if (!form)
        return;
    const auto found = entries().constFind(nameOf(form));
    if (found == entries().constEnd() || !found->open)
        return;
    // The first reads run only when the gate lets them act for this screen; otherwise they are
    // skipped.
    const ScreenGate::ActingFor acting(form);
    if (acting.allowed())
        found->open(form);
}

bool runCommand(QWidget *form, const QString &caption)
{
    if (!form)
        return false;
    // A command from outside a busy screen is dropped like a second press on it.
    const ScreenGate::ActingFor acting(form);
    // The gate is checked before any runner, so a registered runner is refused the same way.
    if (!acting.allowed())
        return false;
    const auto found = entries().constFind(nameOf(form));
    if (found != entries().constEnd() && found->runCommand)
        return found->runCommand(form, caption);

    // Both sides go through RibbonPlainCaption, so the accelerator mark does not matter; actions
    // are searched before buttons and the first match wins.
    const QString wanted = RibbonPlainCaption(caption);
    const QList<QAction *> actions = form->findChildren<QAction *>();
    for (QAction *action : actions) {
        if (action->isEnabled() && RibbonPlainCaption(action->text()) == wanted) {
            action->trigger();
            return true;
        }
    }
    const QList<QAbstractButton *> buttons = form->findChildren<QAbstractButton *>();
    for (QAbstractButton *button : buttons) {
        // A button that only shows a command belongs to the command, which was not enabled.
        const auto *tool = qobject_cast<QToolButton *>(button);
        if (button->isEnabled() && !(tool && tool->defaultAction()) && RibbonPlainCaption(button->text()) == wanted) {
            button->click();
            return true;
        }
    }
    // False also when a matching action or button exists but is disabled.
    return false;
}

QList<FormRibbonTab> ribbonOf(QWidget *form)
{
    if (!form)
        return {};
    const auto found = entries().constFind(nameOf(form));
    if (found != entries().constEnd() && found->ribbon)
        return found->ribbon(form);

    QList<FormRibbonTab> tabs;
    // Only the first RibbonBar found among the screen's children is read.
    const RibbonBar *own = form->findChild<RibbonBar *>();
    if (!own)
        return tabs;
    for (const RibbonTab *tab : own->tabs()) {
        if (!own->isTabVisible(tab))
            continue;
        // Hints stay empty here; only a registered ribbon gives them. A tab whose groups are all
        // hidden is still listed, without groups.
        FormRibbonTab tabLayout{tab->caption(), {}};
        for (const RibbonGroup *group : tab->groups()) {
            if (group->isHidden())
                continue;
            FormRibbonGroup groupSpec{group->caption(), {}};
            for (const QAction *command : group->commands()) {
                if (command->isVisible())
                    groupSpec.commands.append(command->text());
            }
            tabLayout.groups.append(groupSpec);
        }
        tabs.append(tabLayout);
    }
    return tabs;
}

QString NotAvailableText()
{
    return u"此功能尚未完成，暂时不能使用。"_s;
}

void addNotAvailable(const QString &name, const QString &caption, bool modal)
{
    // Only create is set, so prepare and open do nothing and ribbonOf answers empty for this form,
    // which has no RibbonBar; caption and modal are copied into the lambda.
    add(name, Entry{[caption, modal]() -> QWidget * { return new NotAvailableForm(caption, modal); }, {}, {}, {}, {}});
}

} // namespace FormRegistry
