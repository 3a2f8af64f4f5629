/*
 * Implements the design-mode overlay shared by the designed controls, and the value handling of
 * the drop-down list and the memo. The TGlass overlay sits beside its control under the same
 * parent and is tracked through the QPointer DPanel. It is deleted when design mode ends or when
 * the control is destroyed.
 */
#include "DesignControls.h"

#include "TGlass.h"

DesignCtl::~DesignCtl()
{
    // DPanel reads null if the overlay was already deleted elsewhere, and deleting null does
    // nothing.
    delete DPanel.data();
}

void DesignCtl::SetUsesModel(bool on)
{
    if (on == UsesModel())
        return;
    if (!on) {
        delete DPanel.data();
        DPanel.clear();
        return;
    }
    QWidget *self = widget();
    // The overlay is a sibling of the control, not its child; raise then stacks it above the
    // control so that it covers it.
    DPanel = new TGlass(self->parentWidget());
    DPanel->CTL = self;
    DPanel->followControl();
    DPanel->show();
    DPanel->raise();
}

DesignCtl *DesignCtl::of(QWidget *widget)
{
    // A cross-cast from QWidget to the DesignCtl base; a widget that is not a designed control
    // gives nullptr.
    return dynamic_cast<DesignCtl *>(widget);
}

TqvDesignEdit::TqvDesignEdit(QWidget *parent)
    : QLineEdit(parent)
{
    resize(width(), 20);
}

TqvDesignComboBox::TqvDesignComboBox(QWidget *parent)
    : QComboBox(parent)
{
    setEditable(true);
    resize(width(), 20);
    // Only a choice of the user's replaces a value kept from the record.
    connect(this, &QComboBox::activated, this, [this] { m_keepLoaded = false; });
    connect(this, &QComboBox::editTextChanged, this, [this] {
        if (isEditable())
            m_keepLoaded = false;
    });
}

void TqvDesignComboBox::SetCbbType(int type)
{
    m_cbbType = type;
    if (type == 1)
        setEditable(true);
    else if (type == 2)
        setEditable(false);
}

QStringList TqvDesignComboBox::entries() const
{
    QStringList list;
    for (int i = 0; i < count(); ++i)
        list << itemText(i);
    return list;
}

QString TqvDesignComboBox::value() const
{
    return m_keepLoaded ? m_loaded : currentText();
}

void TqvDesignComboBox::setValue(const QString &text)
{
    if (isEditable()) {
        setEditText(text);
        m_keepLoaded = false;
        return;
    }
    const int index = findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    setCurrentIndex(index);
    m_loaded = text;
    // Example with entries A and B: setValue("C") finds no entry, so the box shows none and
    // value() returns C until the user activates an entry. setValue("B") selects index 1, and
    // value() then follows the box.
    m_keepLoaded = index < 0;
}

TqvDesignLable::TqvDesignLable(QWidget *parent)
    : QLabel(parent)
{
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setTextFormat(Qt::PlainText);
    resize(width(), 20);
}

TqvDesignMemo::TqvDesignMemo(QWidget *parent)
    : QPlainTextEdit(parent)
{
    resize(185, 89);
}

void TqvDesignMemo::setValue(const QString &text)
{
    QString shown = text;
    shown.replace(QChar(0x0B), QChar(u'\n'));
    setPlainText(shown);
}

QString TqvDesignMemo::layoutCaption() const
{
    QString text = toPlainText();
    text.replace(QChar(u'\n'), QChar(0x0B));
    return text;
}
