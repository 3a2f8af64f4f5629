#pragma once
// The small property dialog of design mode ("属性"): caption, drop-down entries and editability of
// one control. Stays on top and is shown without waiting.

#include <QDialog>
#include <QPoint>
#include <QPointer>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class TGlass;

class TFrmDesignInfo : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmDesignInfo(QWidget *parent = nullptr);

    // Fills the dialog for the control and shows it; nothing is shown for an edit box.
    int ShowInfo(int CtlType, QWidget *ctl, QWidget *_Glass, const QString &partGuid);
    // Where ShowInfo puts the dialog once it has its size: its left edge at the point and its
    // bottom edge on it (the mouse of the double click that opened it).
    void PlaceAbove(const QPoint &point) { FPlaceAbove = point; }
    // "保存": the edited properties into the control and its overlay; closes the dialog.
    void Save();

    QPointer<QWidget> FOperateCtrl;
    QPointer<TGlass> FGLASS;
    int FCtlType = 0;

    QLabel *lblEditable = nullptr;
    QComboBox *cbbEditable = nullptr; // "是" / "否"
    QLabel *lblEntries = nullptr;
    QPlainTextEdit *mmoEntries = nullptr;
    QLabel *lblCaption = nullptr;
    QLineEdit *edtCaption = nullptr;
    // Kept hidden: the storage field, position, size and type of the control.
    QComboBox *cbbInfo = nullptr;
    QSpinBox *spnLeft = nullptr;
    QSpinBox *spnTop = nullptr;
    QSpinBox *spnHeight = nullptr;
    QSpinBox *spnWidth = nullptr;
    QComboBox *cbbType = nullptr;
    QPushButton *btnSave = nullptr;

private:
    std::optional<QPoint> FPlaceAbove;
};
