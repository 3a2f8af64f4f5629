#include "TFrmBase.h"

#include "TdmRemoteAccess.h"
#include "platform/system/InputMethods.h"
#include "platform/ui/ScreenGate.h"

#include <QAbstractSpinBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTextEdit>

using namespace Qt::StringLiterals;

namespace {

constexpr char InputMethodProperty[] = "varnoInputMethodName";

// Plain edit boxes and memos, not the edits inside combo boxes or spin boxes.
bool isPlainEditor(const QObject *object)
{
    if (qobject_cast<const QLineEdit *>(object)) {
        const QObject *parent = object->parent();
        return !(parent && (parent->inherits("QComboBox") || qobject_cast<const QAbstractSpinBox *>(parent)));
    }
    return qobject_cast<const QPlainTextEdit *>(object)
           || (qobject_cast<const QTextEdit *>(object) && !static_cast<const QTextEdit *>(object)->isReadOnly());
}

} // namespace

TFrmBase::TFrmBase(QWidget *parent, Style style)
    : QDialog(parent)
    , m_style(style)
{
    setWindowTitle(u"基础窗体"_s);
    QFont baseFont(QStringList{u"SimSun"_s, u"Noto Sans CJK SC"_s});
    baseFont.setPixelSize(12);
    setFont(baseFont);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    ScreenGate::markScreen(this);
    if (style == Style::MdiChild) {
        // A work screen lives in the main window and is gone once closed; opening it again
        // makes a new one.
        setAttribute(Qt::WA_DeleteOnClose);
        setWindowFlags(Qt::Widget);
    }
}

TFrmBase::~TFrmBase() = default;

void TFrmBase::FormCreate()
{
    const QString name = dmRemoteAccess ? dmRemoteAccess->DefImeName : QString();
    const QList<QWidget *> editors = findChildren<QWidget *>();
    for (QWidget *editor : editors) {
        if (!isPlainEditor(editor))
            continue;
        editor->installEventFilter(this);
        // Without a preference, each box keeps what its layout gave it.
        if (!name.isEmpty())
            SetInputMethodName(editor, name);
    }
}

QString TFrmBase::InputMethodName(const QWidget *editor)
{
    return editor->property(InputMethodProperty).toString();
}

void TFrmBase::SetInputMethodName(QWidget *editor, const QString &name)
{
    editor->setProperty(InputMethodProperty, name);
}

QObject *TFrmBase::GetComponent(const QString &ComponentName) const
{
    if (ComponentName.isEmpty())
        return nullptr;
    const QList<QObject *> owned = findChildren<QObject *>();
    for (QObject *object : owned) {
        if (object->objectName().compare(ComponentName, Qt::CaseInsensitive) == 0)
            return object;
    }
    return nullptr;
}

void TFrmBase::EnterMovesFocus(const QList<QWidget *> &editors)
{
    for (QWidget *editor : editors) {
        editor->setProperty("varnoEnterMovesFocus", true);
        editor->installEventFilter(this);
    }
}

bool TFrmBase::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn && isPlainEditor(watched)) {
        const QString name = InputMethodName(static_cast<QWidget *>(watched));
        if (!name.isEmpty())
            InputMethods::service().activate(name);
    } else if (event->type() == QEvent::KeyPress && watched->property("varnoEnterMovesFocus").toBool()) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
            // Like a Tab press: the next control in tab order, whatever it is.
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmBase::keyPressEvent(QKeyEvent *event)
{
    // A work screen is closed from its window, never by Escape as a dialog would be.
    if (m_style == Style::MdiChild && event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}
