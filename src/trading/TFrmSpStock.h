#pragma once
// "备货管理": accepted purchase lines moved from waiting to being prepared to prepared, one by one
// or in a batch; the completed and cancelled trades as history.

#include "trading/PurchaseListForm.h"

class TFrmSpStock : public PurchaseListForm
{
    Q_OBJECT

public:
    static constexpr char16_t RibbonTab[] = u"备货管理";

    explicit TFrmSpStock(QWidget *parent = nullptr);
    ~TFrmSpStock() override;

    // The list shown and the state sent: 1 "待备货" to 5 "交易取消".
    int SelStatus = 1;

    static QStringList RibbonCommands();
    bool RunRibbonCommand(const QString &caption);
    void SetState(int state);
    void ClearConditions() override;
    // "批量备货".
    void BatchClicked() override;

protected:
    QStringList ListLines() const override;
    bool IsStockList() const override { return true; }
    void CellDoubleClicked(const QString &column) override;
    void ChatClicked(int row) override;

private:
    void BuildColumns();
    // Sends the advance of these lines; a refusal is shown; the list is read again in every case.
    void Advance(const QStringList &rowIds);
};
