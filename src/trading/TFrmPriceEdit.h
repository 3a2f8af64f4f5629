#pragma once
// The price dialog "价格编辑": one price of a part line with its quality grade, validity, ordering
// and the supplier's own part number. Closes with 1 after a valid save and 8 when cancelled.

#include "core/TFrmBase.h"
#include "trading/PriceRules.h"

class DropDownList;
class NumberBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TFrmPriceEdit : public TFrmBase
{
    Q_OBJECT

public:
    static constexpr int SavedResult = 1;
    static constexpr int CancelledResult = 8;

    // Choices of the two grade lists.
    static constexpr char16_t OriginalChoice[] = u"原厂品质";
    static constexpr char16_t UsedChoice[] = u"旧件品质";
    static constexpr char16_t BrandChoice[] = u"专业品牌";

    explicit TFrmPriceEdit(QWidget *parent = nullptr);

    // The grade GUID: set by the caller before showing, and by a valid save.
    QString NowQuality;

    void SetPartName(const QString &name);
    // Sets the two grade lists from NowQuality; an unknown GUID leaves the brand list as it was.
    void ChangeQuality();
    // The grade GUID the two lists name, or empty when they name none.
    static QString GradeOf(const QString &first, const QString &second);

    // Fills the boxes from a stored price. With grades, the grade lists follow its grade and the
    // order-days box its order state; without, both keep what they show, so the user chooses again.
    void ShowEntry(const PriceRules::PriceEntry &price, bool withGrades);
    // The values to send (after a valid save).
    PriceRules::PriceEntry Entry() const;

    // The first rule the input breaks, or empty; the box concerned gets the focus.
    QString CheckInput();
    void Save();

    // Close-up of the three drop-down lists: a choice in the grade lists leads on to the next one.
    void QualityClosedUp();
    void BrandClosedUp();
    void OrderClosedUp();
    // The platform price: the price entered less the discount rate; no price for a rate outside
    // 0 to 100, which is refused at once.
    void RecalcPrice();
    bool RateInRange() const;
    static constexpr char16_t RateRefusal[] = u"优惠率必须在0到100之间！";

    void reject() override;

    QLabel *lblPartName = nullptr;
    DropDownList *cbbqty = nullptr;
    DropDownList *cbbqty2 = nullptr;
    QLineEdit *edtQltBak = nullptr;
    NumberBox *jvclcdtInPrice = nullptr;
    NumberBox *jvclcdtDsctRate = nullptr;
    NumberBox *jvclcdtPrice = nullptr;
    // Says at once that the rate typed is out of range (empty otherwise).
    QLabel *lblDsctRateRefusal = nullptr;
    DropDownList *cbbEftvTime = nullptr;
    DropDownList *cbbOdStat = nullptr;
    NumberBox *edtODDay = nullptr;
    QLabel *lbl4 = nullptr;
    QLabel *lblODDayUnit = nullptr;
    QLineEdit *edtSDocNum = nullptr;
    QLineEdit *edtRemark = nullptr;
    QPushButton *btnSave = nullptr;
    QPushButton *btnCancel = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void BuildLayout();
    void SetOrderDaysVisible(bool visible);
    void PartNumberChanged();
    bool m_cleaningPartNumber = false;
};
