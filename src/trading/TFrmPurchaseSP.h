#pragma once
// "开单管理": the purchase lines the buyers ordered, to be accepted or refused; the refused and
// accepted lines as history.

#include "trading/PurchaseListForm.h"

class TFrmPurchaseSP : public PurchaseListForm
{
    Q_OBJECT

public:
    static constexpr char16_t RibbonTab[] = u"开单管理";

    explicit TFrmPurchaseSP(QWidget *parent = nullptr);
    ~TFrmPurchaseSP() override;

    // The list shown: 1 pending, 2 refused, 4 accepted.
    int Selstatus = 1;

    static QStringList RibbonCommands();
    bool RunRibbonCommand(const QString &caption);
    // Sets the state, adjusts the view and reads the list.
    void SetState(int state);
    void ClearConditions() override;
    // "批量接受或拒绝".
    void BatchClicked() override;

protected:
    QStringList ListLines() const override;
    void CellDoubleClicked(const QString &column) override;
    void ChatClicked(int row) override;
    bool KeepsPlace() const override { return true; }

private:
    void BuildColumns();
};
