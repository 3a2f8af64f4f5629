#pragma once
// "设置是否接受": accept a purchase line (in stock, or to be ordered within some days) or refuse
// it (no stock, price not acceptable with a counter price, another reason).

#include "trading/PurchaseRules.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

class TFrmSpReason : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmSpReason(QWidget *parent = nullptr);
    ~TFrmSpReason() override;

    // Filled on OK.
    Currency jg;
    int odday = 0;
    QString strreason;
    bool accepted = false;

    // One line: its data on the left; odstat "1" chooses ordering with its days.
    void ShowLine(const QString &carname, const QString &partName, const QString &price, const QString &num,
                  const QString &quality, const QString &qualityNote, const QString &remark, const QString &odstat,
                  const QString &days);
    // Several lines: the left panel hidden, the one-line options disabled.
    void ShowBatch();

    PurchaseRules::ReasonChoice Choice() const;
    void Choose(PurchaseRules::ReasonChoice choice);
    QLineEdit *DaysBox() const { return edtDays; }
    QLineEdit *PriceBox() const { return edtPrice; }
    QLineEdit *ReasonBox() const { return edtReason; }
    QRadioButton *OptionOf(PurchaseRules::ReasonChoice choice) const;
    QWidget *LeftPanel() const { return pnlLeft; }

    // "确定(&S)".
    void ConfirmClicked();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void UpdateBoxes(bool focus);

    QWidget *pnlLeft = nullptr;
    QLabel *m_values[7] = {};
    QRadioButton *rbInStock = nullptr;
    QRadioButton *rbOrder = nullptr;
    QRadioButton *rbNoStock = nullptr;
    QRadioButton *rbPrice = nullptr;
    QRadioButton *rbOther = nullptr;
    QLabel *lblDays = nullptr;
    QLineEdit *edtDays = nullptr;
    QLabel *lblPrice = nullptr;
    QLineEdit *edtPrice = nullptr;
    QLabel *lblReason = nullptr;
    QLineEdit *edtReason = nullptr;
};
