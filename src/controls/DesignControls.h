#pragma once
// The controls the designer panel builds from a layout: edit box, drop-down list, label, memo and
// the tri-state tick box. Each knows the value field it stores into (info), its identifier in the
// layout (c_Guid) and, in design mode, the overlay that moves and sizes it.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QString>

class TGlass;

// Type codes of the layout's "c_type".
enum DesignCtlType : int { CtlEdit = 1, CtlComboBox = 2, CtlLabel = 3, CtlMemo = 4, CtlCheckBox = 5 };

class DesignCtl
{
public:
    virtual ~DesignCtl();

    QString info;
    QString c_Guid;
    int infoIndex = 0;

    virtual QWidget *widget() = 0;
    virtual int CtlType() const = 0;
    // The value this control stores: its text, caption or tick state.
    virtual QString value() const = 0;
    // Shows a stored value.
    virtual void setValue(const QString &text) = 0;
    // The text a layout line keeps as "c_caption": the caption of a label or tick box, the text of
    // an edit box, drop-down list or memo.
    virtual QString layoutCaption() const = 0;

    // Design mode: an overlay covers the control while on.
    bool UsesModel() const { return !DPanel.isNull(); }
    void SetUsesModel(bool on);
    QPointer<TGlass> DPanel;

    // The designed control behind a widget, or nullptr.
    static DesignCtl *of(QWidget *widget);
};

class TqvDesignEdit : public QLineEdit, public DesignCtl
{
    Q_OBJECT
public:
    explicit TqvDesignEdit(QWidget *parent = nullptr);
    QWidget *widget() override { return this; }
    int CtlType() const override { return CtlEdit; }
    QString value() const override { return text(); }
    void setValue(const QString &text) override { setText(text); }
    QString layoutCaption() const override { return text(); }
};

class TqvDesignComboBox : public QComboBox, public DesignCtl
{
    Q_OBJECT
public:
    explicit TqvDesignComboBox(QWidget *parent = nullptr);
    QWidget *widget() override { return this; }
    int CtlType() const override { return CtlComboBox; }
    // A drop-down list whose stored value is not among its entries shows no entry, but keeps that
    // value until the user chooses one, so that saving untouched values loses nothing.
    QString value() const override;
    void setValue(const QString &text) override;
    // What the box shows (the chosen entry or the typed text).
    QString layoutCaption() const override { return currentText(); }

    // 1 editable drop-down, 2 drop-down list; other values leave the style as it is.
    int cbbType() const { return m_cbbType; }
    void SetCbbType(int type);
    QStringList entries() const;

private:
    int m_cbbType = 0;
    QString m_loaded;
    bool m_keepLoaded = false;
};

class TqvDesignLable : public QLabel, public DesignCtl
{
    Q_OBJECT
public:
    explicit TqvDesignLable(QWidget *parent = nullptr);
    QWidget *widget() override { return this; }
    int CtlType() const override { return CtlLabel; }
    QString value() const override { return text(); }
    void setValue(const QString &text) override { setText(text); }
    QString layoutCaption() const override { return text(); }
};

class TqvDesignMemo : public QPlainTextEdit, public DesignCtl
{
    Q_OBJECT
public:
    explicit TqvDesignMemo(QWidget *parent = nullptr);
    QWidget *widget() override { return this; }
    int CtlType() const override { return CtlMemo; }
    QString value() const override { return toPlainText(); }
    // Stored texts carry their line breaks as U+000B.
    void setValue(const QString &text) override;
    // One layout line per control: its line breaks as U+000B, as stored texts carry them.
    QString layoutCaption() const override;
};
