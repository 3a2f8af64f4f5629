#pragma once
// "配件名称配置表": configures one standard part before it is added as a new line: the quality
// wish, the platform part code, a description, the part's function options and its custom fields
// (designer panel). Nothing is written to the server: on "确定" the part row and its configuration
// rows are in kbmtblTempPart and kbmtblTempConfig, and the designer panel holds the custom-field
// values for the caller to store.

#include "PartConfigRules.h"
#include "core/TFrmBase.h"
#include "core/uConst.h"

#include <QList>

class MemTable;
class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QBoxLayout;
class QVBoxLayout;
class QRadioButton;
class QTableWidget;
class TDesginPanel;

class TFrmPartConfigSel : public TFrmBase
{
    Q_OBJECT
public:
    explicit TFrmPartConfigSel(QWidget *parent = nullptr);
    ~TFrmPartConfigSel() override;

    QString CPartID;
    QString CPartName;
    QString CCstQlt;
    QString CNum;
    QString CPartNo;
    QString CRemark;
    QString CEqyPartID;
    TTableAction ConfigAction = TTableAction::TaAppend;
    bool IsShowLink = true;

    TDesginPanel *pnl = nullptr;
    QStringList RequiredList;
    MemTable *kbmUserDataLink = nullptr;
    int FormHeight = PartConfigRules::FullHeight;

    MemTable *kbmtblConfig = nullptr;
    MemTable *kbmtblLinkPart = nullptr;
    MemTable *kbmtblConfigValue = nullptr;
    MemTable *kbmtblTempPart = nullptr;
    MemTable *kbmtblTempConfig = nullptr;
    MemTable *kbmtblDesign = nullptr;

    // Loads the part's function items and custom fields and builds the dialog.
    void LoadConfig(MemTable *unused, MemTable *userData);
    void EditPart(const QString &lineKey);
    void EditConfig(const PartConfigRules::ConfigRow &row);
    void saveFunctionConfig(const QString &lineKey);

    // The user's choice on each function item, in item order.
    QList<PartConfigRules::ItemChoice> currentChoices() const;
    const QList<PartConfigRules::FunctionItem> &functionItems() const { return m_items; }

    QLabel *lblQuality = nullptr;
    QRadioButton *rbNew = nullptr;
    QRadioButton *rbUsed = nullptr;
    QLineEdit *edtNum = nullptr;
    QLineEdit *edtPartNo = nullptr;
    QPlainTextEdit *mmoRemark = nullptr;
    QGroupBox *grpFunctions = nullptr;
    QTableWidget *grdFunctions = nullptr;
    QGroupBox *grpCustom = nullptr;
    QGroupBox *grpLinks = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

    static QString QualityExplanation();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The parts of the layout, top to bottom, and their signals.
    void BuildBasicRows(QVBoxLayout *layout);
    void BuildSections(QVBoxLayout *layout);
    QBoxLayout *BuildButtons();
    void Wire();
    void ConfirmClicked();
    bool CheckAndTake();
    // The custom fields' layout and values; false (and an empty panel) when a read failed, which is
    // told unless `told` says the user has been told of this load's failure already.
    bool LoadCustomFields(MemTable *userData, bool told);
    // Sizes the custom-field section to its layout (never below its design height).
    void SizeCustomFields();
    void BuildFunctionGrid();
    void ShowQualityExplanation();

    QList<PartConfigRules::FunctionItem> m_items;
    QList<QWidget *> m_rowWidgets;
    QButtonGroup *m_quality = nullptr;
};
