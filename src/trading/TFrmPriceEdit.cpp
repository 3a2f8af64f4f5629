/*
 * Builds the price-editing dialog and keeps its boxes consistent while the user types. The
 * platform price follows the entered price and discount rate, the brand list appears only for the
 * brand grade, and the order-days row appears only when the second order item is chosen. A caller
 * sets NowQuality or calls ShowEntry before showing the dialog, then reads Entry() once the dialog
 * returns SavedResult. Save runs CheckInput, which stops at the first broken rule and focuses that
 * box, and only then turns the two grade lists into a GUID through the GradeChoices table.
 * ChangeQuality reads that same table in the other direction, from GUID to list texts.
 */
#include "TFrmPriceEdit.h"

#include "DropDownList.h"
#include "NumberBox.h"

#include "platform/ui/MessageBoxService.h"
#include "platform/ui/ServerText.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// One grade: the text in the first list, the text in the second list when the first is the brand
// choice, and the GUID stored for that grade.
struct GradeChoice
{
    const char16_t *first;
    const char16_t *second; // empty unless the first is a brand
    const char16_t *guid;
};

// Order matters: ChangeQuality looks up the first two rows by index for the original and used
// grades. The brand rows are told apart by their second text, which must match an item of the
// brand list exactly.
constexpr GradeChoice GradeChoices[] = {
    {TFrmPriceEdit::OriginalChoice, u"", u"AF7BF6D2-30C8-49B6-B6C6-7D71FAAD9D05"},
    {TFrmPriceEdit::UsedChoice, u"", u"F1D0ACDC-EC99-4652-93C4-9508FB21FCA3"},
    {TFrmPriceEdit::BrandChoice, u"配套品牌", u"F4756355-B17D-4F08-8B0C-73D72FC07614"},
    {TFrmPriceEdit::BrandChoice, u"进口品牌", u"AE3CE50B-BC91-4662-A8BF-721BDCB91C45"},
    {TFrmPriceEdit::BrandChoice, u"台湾品牌", u"8B45DECB-07BE-416C-87D8-4C41208E1211"},
    {TFrmPriceEdit::BrandChoice, u"国产品牌", u"E8FABB86-F822-4990-867C-F64E3E3392E2"},
};

// Code points the supplier part number keeps: plain ASCII.
constexpr char16_t FirstRemovedCode = 128;
// A typed character above this one is refused outright (with a beep) rather than removed.
constexpr char16_t LastTypedCode = 8363;

// Small factories used by BuildLayout; each creates a widget parented to the dialog and sets its
// object name.
QLabel *caption(QWidget *parent, const QString &name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

QLineEdit *textBox(QWidget *parent, const QString &name)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    return box;
}

NumberBox *numberBox(QWidget *parent, const QString &name, int decimals)
{
    auto *box = new NumberBox(decimals, parent);
    box->setObjectName(name);
    return box;
}

DropDownList *dropDown(QWidget *parent, const QString &name, const QStringList &items)
{
    auto *list = new DropDownList(parent);
    list->setObjectName(name);
    list->addItems(items);
    // Starts with no selection (index -1), so a list the user never touches counts as not chosen
    // in CheckInput.
    list->setCurrentIndex(-1);
    return list;
}

} // namespace

TFrmPriceEdit::TFrmPriceEdit(QWidget *parent)
    : TFrmBase(parent, Style::Dialog)
{
    setObjectName(u"FrmPriceEdit"_s);
    setWindowTitle(u"价格编辑"_s);
    // Single border, no border icons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    BuildLayout();

    // Only a choice leads on: a list closed by a click elsewhere leaves the focus where it was aimed.
    connect(cbbqty, &DropDownList::closedUp, this, [this](bool chosen) {
        if (chosen)
            QualityClosedUp();
    });
    connect(cbbqty2, &DropDownList::closedUp, this, [this](bool chosen) {
        if (chosen)
            BrandClosedUp();
    });
    // Closing the order list updates the order-days row whether or not a choice was made.
    connect(cbbOdStat, &DropDownList::closedUp, this, &TFrmPriceEdit::OrderClosedUp);
    // The platform price is recalculated on every change to the entered price or the rate.
    connect(jvclcdtInPrice, &QLineEdit::textChanged, this, &TFrmPriceEdit::RecalcPrice);
    connect(jvclcdtDsctRate, &QLineEdit::textChanged, this, &TFrmPriceEdit::RecalcPrice);
    connect(edtSDocNum, &QLineEdit::textChanged, this, &TFrmPriceEdit::PartNumberChanged);
    connect(btnSave, &QPushButton::clicked, this, &TFrmPriceEdit::Save);
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(CancelledResult); });
    // With these filters, a key opens the grade list, and the part number handles Enter and
    // refuses certain characters.
    cbbqty->installEventFilter(this);
    edtSDocNum->installEventFilter(this);
    EnterMovesFocus({edtQltBak, jvclcdtInPrice, jvclcdtDsctRate, edtODDay, edtRemark});

    FormCreate();
    // The number boxes and the part number take no input method, whatever the user prefers.
    for (QWidget *box :
         std::initializer_list<QWidget *>{jvclcdtInPrice, jvclcdtDsctRate, jvclcdtPrice, edtODDay, edtSDocNum}) {
        SetInputMethodName(box, QString());
        box->setAttribute(Qt::WA_InputMethodEnabled, false);
    }
    // Starts with no grade until the caller sets NowQuality or calls ShowEntry.
    NowQuality.clear();
}

void TFrmPriceEdit::BuildLayout()
{
    lblPartName = caption(this, u"lblPartName"_s, u"配件名称："_s);
    // These items match the first texts of the GradeChoices rows, which GradeOf compares against.
    cbbqty =
        dropDown(this, u"cbbqty"_s,
                 {QString::fromUtf16(OriginalChoice), QString::fromUtf16(UsedChoice), QString::fromUtf16(BrandChoice)});
    // These items must equal the brand rows' second texts, or GradeOf returns an empty GUID for
    // them.
    cbbqty2 = dropDown(this, u"cbbqty2"_s, {u"配套品牌"_s, u"进口品牌"_s, u"台湾品牌"_s, u"国产品牌"_s});
    cbbqty2->setVisible(false);
    edtQltBak = textBox(this, u"edtQltBak"_s);
    jvclcdtInPrice = numberBox(this, u"jvclcdtInPrice"_s, 4);
    jvclcdtDsctRate = numberBox(this, u"jvclcdtDsctRate"_s, 4);
    jvclcdtPrice = numberBox(this, u"jvclcdtPrice"_s, 4);
    // Filled only by RecalcPrice; it is disabled and kept out of the focus chain.
    jvclcdtPrice->setEnabled(false);
    jvclcdtPrice->setFocusPolicy(Qt::NoFocus);
    cbbEftvTime = dropDown(this, u"cbbEftvTime"_s, {u"5"_s, u"10"_s, u"30"_s});
    // Indexes 0 and 1 match the stored order states '0' and '1'; index 1 shows the order-days row.
    cbbOdStat = dropDown(this, u"cbbOdStat"_s, {u"否"_s, u"是"_s});
    edtODDay = numberBox(this, u"edtODDay"_s, 0);
    // Up to 9999 days; a 0 may be typed but is refused on saving.
    edtODDay->setValidator(new QRegularExpressionValidator(QRegularExpression(u"\\d{0,4}"_s), edtODDay));
    // The order days default to 1.
    edtODDay->setInteger(1);
    lbl4 = caption(this, u"lbl4"_s, u"订货期："_s);
    lblODDayUnit = caption(this, u"lblODDayUnit"_s, u"(天)"_s);
    edtSDocNum = textBox(this, u"edtSDocNum"_s);
    edtRemark = textBox(this, u"edtRemark"_s);
    btnSave = new QPushButton(u"保存(&S)"_s, this);
    btnSave->setObjectName(u"btnSave"_s);
    btnCancel = new QPushButton(u"取消(&C)"_s, this);
    btnCancel->setObjectName(u"btnCancel"_s);
    // Neither button becomes the dialog's default button when it takes the focus.
    for (QPushButton *button : {btnSave, btnCancel})
        button->setAutoDefault(false);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    // The row++ on the last widget of each row moves on to the next row; captions sit in column 0
    // and boxes in columns 1 and 3.
    int row = 0;
    grid->addWidget(lblPartName, row++, 0, 1, 4);
    grid->addWidget(caption(this, u"lblQuality"_s, u"品质："_s), row, 0);
    grid->addWidget(cbbqty, row, 1);
    grid->addWidget(cbbqty2, row++, 2, 1, 2);
    grid->addWidget(caption(this, u"lblQltBak"_s, u"品质说明："_s), row, 0);
    grid->addWidget(edtQltBak, row++, 1, 1, 3);
    grid->addWidget(caption(this, u"lblInPrice"_s, u"售价："_s), row, 0);
    grid->addWidget(jvclcdtInPrice, row, 1);
    grid->addWidget(caption(this, u"lblDsctRate"_s, u"优惠率(%)："_s), row, 2);
    grid->addWidget(jvclcdtDsctRate, row++, 3);
    grid->addWidget(caption(this, u"lblPrice"_s, u"优惠价："_s), row, 0);
    grid->addWidget(jvclcdtPrice, row, 1);
    lblDsctRateRefusal = new QLabel(this);
    lblDsctRateRefusal->setObjectName(u"lblDsctRateRefusal"_s);
    lblDsctRateRefusal->setStyleSheet(u"color: #c0392b;"_s);
    // The refusal label shares the platform-price row, next to the computed price.
    grid->addWidget(lblDsctRateRefusal, row++, 2, 1, 2);
    grid->addWidget(caption(this, u"lblEftvTime"_s, u"价格有效期(天)："_s), row, 0);
    grid->addWidget(cbbEftvTime, row++, 1);
    grid->addWidget(caption(this, u"lblOdStat"_s, u"是否订货："_s), row, 0);
    grid->addWidget(cbbOdStat, row, 1);
    auto *orderDays = new QHBoxLayout;
    orderDays->addWidget(lbl4);
    orderDays->addWidget(edtODDay);
    orderDays->addWidget(lblODDayUnit);
    orderDays->addStretch(1);
    grid->addLayout(orderDays, row++, 2, 1, 2);
    grid->addWidget(caption(this, u"lblSDocNum"_s, u"配件编码："_s), row, 0);
    grid->addWidget(edtSDocNum, row++, 1, 1, 3);
    grid->addWidget(caption(this, u"lblRemark"_s, u"报价说明："_s), row, 0);
    grid->addWidget(edtRemark, row++, 1, 1, 3);
    grid->setColumnMinimumWidth(1, 120);
    grid->setColumnMinimumWidth(3, 120);
    edtODDay->setFixedWidth(56);
    // The order-days row starts hidden; ShowEntry or the order list shows it.
    SetOrderDaysVisible(false);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnSave);
    buttons->addWidget(btnCancel);

    auto *root = new QVBoxLayout(this);
    root->addLayout(grid);
    root->addSpacing(6);
    root->addLayout(buttons);
    // The dialog's size follows the layout, so showing or hiding the brand list or the order-days
    // row resizes it.
    root->setSizeConstraint(QLayout::SetFixedSize);

    // The explicit chain includes the brand list and order days; while they are hidden, Tab skips
    // them.
    setTabOrder(cbbqty, cbbqty2);
    setTabOrder(cbbqty2, edtQltBak);
    setTabOrder(edtQltBak, jvclcdtInPrice);
    setTabOrder(jvclcdtInPrice, jvclcdtDsctRate);
    setTabOrder(jvclcdtDsctRate, cbbEftvTime);
    setTabOrder(cbbEftvTime, cbbOdStat);
    setTabOrder(cbbOdStat, edtODDay);
    setTabOrder(edtODDay, edtSDocNum);
    setTabOrder(edtSDocNum, edtRemark);
    setTabOrder(edtRemark, btnSave);
    setTabOrder(btnSave, btnCancel);
}

void TFrmPriceEdit::SetPartName(const QString &name)
{
    ServerText::setLabelText(lblPartName, u"配件名称："_s + name);
}

void TFrmPriceEdit::ChangeQuality()
{
    // An empty grade clears the first list.
    if (NowQuality.isEmpty()) {
        cbbqty->setCurrentIndex(-1);
    } else if (NowQuality == QStringView(GradeChoices[0].guid)) {
        cbbqty->setCurrentText(QString::fromUtf16(OriginalChoice));
    } else if (NowQuality == QStringView(GradeChoices[1].guid)) {
        cbbqty->setCurrentText(QString::fromUtf16(UsedChoice));
    } else {
        cbbqty->setCurrentText(QString::fromUtf16(BrandChoice));
        // Only a brand row with the same GUID sets the second list; otherwise the list keeps
        // whatever brand it showed before.
        for (const GradeChoice &choice : GradeChoices) {
            if (NowQuality == QStringView(choice.guid) && !QStringView(choice.second).isEmpty())
                cbbqty2->setCurrentText(QString::fromUtf16(choice.second));
        }
    }
    // The brand list is visible exactly when the first list shows the brand choice.
    cbbqty2->setVisible(cbbqty->currentText() == QStringView(BrandChoice));
}

QString TFrmPriceEdit::GradeOf(const QString &first, const QString &second)
{
    // The first row whose first text matches wins, and for the brand choice the second text must
    // match too. For example, the brand choice with the second brand item gives the fourth row's
    // GUID, while the brand choice with an empty second text gives empty.
    for (const GradeChoice &choice : GradeChoices) {
        if (first != QStringView(choice.first))
            continue;
        if (first != QStringView(BrandChoice) || second == QStringView(choice.second))
            return QString::fromUtf16(choice.guid);
    }
    return {};
}

void TFrmPriceEdit::ShowEntry(const PriceRules::PriceEntry &price, bool withGrades)
{
    jvclcdtInPrice->setCurrency(price.InPrice);
    jvclcdtDsctRate->setCurrency(price.DsctRate);
    jvclcdtPrice->setCurrency(price.Price);
    edtSDocNum->setText(price.SDocNum);
    edtRemark->setText(price.Remark);
    NowQuality = price.Quality;
    if (withGrades)
        ChangeQuality();
    edtQltBak->setText(price.QltBak);
    // findText returns -1 for a period not in the list, which leaves the list unselected so that
    // CheckInput asks for one.
    cbbEftvTime->setCurrentIndex(cbbEftvTime->findText(price.EftvTime));
    bool isNumber = false;
    const int order = price.OdStat.toInt(&isNumber);
    // The stored order state is used as an index: '1' selects the second item, while text that is
    // not a number or lies outside 0 to 1 clears the list.
    cbbOdStat->setCurrentIndex(isNumber && order >= 0 && order < cbbOdStat->count() ? order : -1);
    edtODDay->setText(price.ODDay);
    // Without grades, the order-days row keeps its current visibility.
    if (withGrades)
        SetOrderDaysVisible(cbbOdStat->currentIndex() == 1);
}

PriceRules::PriceEntry TFrmPriceEdit::Entry() const
{
    PriceRules::PriceEntry price;
    price.InPrice = jvclcdtInPrice->currency();
    price.DsctRate = jvclcdtDsctRate->currency();
    price.Price = jvclcdtPrice->currency();
    price.SDocNum = edtSDocNum->text().trimmed();
    price.Remark = edtRemark->text().trimmed();
    price.Quality = NowQuality;
    price.QltBak = edtQltBak->text().trimmed();
    price.EftvTime = cbbEftvTime->currentText();
    // Only the second order item counts as ordered; otherwise the order days are sent as '0'
    // whatever the box holds.
    const bool ordered = cbbOdStat->currentIndex() == 1;
    price.OdStat = ordered ? u"1"_s : u"0"_s;
    price.ODDay = ordered ? QString::number(edtODDay->integer()) : u"0"_s;
    return price;
}

QString TFrmPriceEdit::CheckInput()
{
    // Focuses the box at fault and passes the message back, so each check needs just one return.
    const auto refuse = [](QWidget *box, const QString &message) {
        box->setFocus();
        return message;
    };
    if (cbbqty->currentIndex() < 0)
        return refuse(cbbqty, u"请选择品质"_s);
    // Brand grade with no brand chosen: the brand list is shown in case it was hidden, and then
    // focused.
    if (cbbqty->currentText() == QStringView(BrandChoice) && cbbqty2->currentIndex() < 0) {
        cbbqty2->setVisible(true);
        return refuse(cbbqty2, u"请选择品质"_s);
    }
    // Checked only when ordering is chosen; the row is shown so the focused box can be seen.
    if (cbbOdStat->currentIndex() == 1 && edtODDay->integer() < 1) {
        SetOrderDaysVisible(true);
        return refuse(edtODDay, u"订货天数不能小于1"_s);
    }
    // units() is the scaled amount, so any positive price passes, however small.
    if (jvclcdtInPrice->currency().units() <= 0)
        return refuse(jvclcdtInPrice, u"售价不能为0！"_s);
    // A rate outside 0 to 100 would send a negative or a raised platform price.
    if (!RateInRange())
        return refuse(jvclcdtDsctRate, QString::fromUtf16(RateRefusal));
    if (cbbEftvTime->currentIndex() < 0)
        return refuse(cbbEftvTime, u"必须选择价格有效期"_s);
    return {};
}

void TFrmPriceEdit::Save()
{
    const QString problem = CheckInput();
    if (!problem.isEmpty()) {
        MessageBoxes::showMessage(problem);
        return;
    }
    // The GUID is derived only after every check passes; a cancelled dialog leaves NowQuality as
    // it was last set.
    NowQuality = GradeOf(cbbqty->currentText(), cbbqty2->currentText());
    done(SavedResult);
}

void TFrmPriceEdit::reject()
{
    // Escape cancels like the cancel button.
    done(CancelledResult);
}

void TFrmPriceEdit::QualityClosedUp()
{
    // A grade choice moves on and opens the next list, the brand list for the brand grade or else
    // the order list, skipping the boxes in between.
    const bool brand = cbbqty->currentText() == QStringView(BrandChoice);
    cbbqty2->setVisible(brand);
    DropDownList *next = brand ? cbbqty2 : cbbOdStat;
    next->setFocus();
    next->showPopup();
}

void TFrmPriceEdit::BrandClosedUp()
{
    // After a brand is chosen, the order list opens next.
    cbbOdStat->setFocus();
    cbbOdStat->showPopup();
}

void TFrmPriceEdit::OrderClosedUp()
{
    // Shown only for the second order item; choosing the first hides the row, and Entry then sends
    // '0' days.
    SetOrderDaysVisible(cbbOdStat->currentIndex() == 1);
}

void TFrmPriceEdit::SetOrderDaysVisible(bool visible)
{
    edtODDay->setVisible(visible);
    lbl4->setVisible(visible);
    lblODDayUnit->setVisible(visible);
}

bool TFrmPriceEdit::RateInRange() const
{
    // Currency keeps units scaled by Currency::Scale, so 100 percent is 100 * Scale units; for
    // example, 12.5 is in range and 100.01 is not.
    const Currency rate = jvclcdtDsctRate->currency();
    return rate.units() >= 0 && rate.units() <= 100 * Currency::Scale;
}

void TFrmPriceEdit::RecalcPrice()
{
    const Currency entered = jvclcdtInPrice->currency();
    // No preview of a price that could never be saved.
    if (!jvclcdtDsctRate->text().isEmpty() && !RateInRange()) {
        lblDsctRateRefusal->setText(QString::fromUtf16(RateRefusal));
        jvclcdtPrice->clear();
        return;
    }
    lblDsctRateRefusal->clear();
    // An empty rate means no discount, so the platform price equals the entered price.
    if (jvclcdtDsctRate->text().isEmpty()) {
        jvclcdtPrice->setCurrency(entered);
        return;
    }
    const double rate = jvclcdtDsctRate->value();
    // The entered price less the rate as a percentage, worked through double; for example, 200 at
    // 15 gives 200 × 0.85 = 170.
    jvclcdtPrice->setCurrency(Currency::fromDouble(entered.toDouble() * (1.0 - rate / 100.0)));
}

void TFrmPriceEdit::PartNumberChanged()
{
    // The setText below fires textChanged again; this flag stops that second call from cleaning
    // again.
    if (m_cleaningPartNumber)
        return;
    QString cleaned;
    const QString text = edtSDocNum->text();
    cleaned.reserve(text.size());
    for (QChar ch : text) {
        // Keeps ASCII only, upper-cased; for example, 'ab-1中' becomes 'AB-1'.
        if (ch.unicode() < FirstRemovedCode)
            cleaned += ch.toUpper();
    }
    m_cleaningPartNumber = true;
    if (cleaned != text)
        edtSDocNum->setText(cleaned);
    // The cursor always goes to the end, even after an edit in the middle.
    edtSDocNum->setCursorPosition(int(cleaned.size()));
    m_cleaningPartNumber = false;
}

bool TFrmPriceEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Tab and bare modifier keys pass through, so the user can still leave the list.
        const bool focusKey = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        const bool modifierOnly = key->key() == Qt::Key_Shift || key->key() == Qt::Key_Control
                                  || key->key() == Qt::Key_Alt || key->key() == Qt::Key_Meta;
        if (watched == cbbqty && !focusKey && !modifierOnly && !cbbqty->view()->isVisible()) {
            // Any key opens the grade list rather than stepping through it unseen.
            cbbqty->showPopup();
            return true;
        }
        if (watched == edtSDocNum) {
            // Enter moves the focus on instead of reaching the box.
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                focusNextChild();
                return true;
            }
            const QString typed = key->text();
            // Characters above LastTypedCode are refused here; those from FirstRemovedCode up to
            // it get through and are then removed by PartNumberChanged.
            if (!typed.isEmpty() && typed.front().unicode() > LastTypedCode) {
                QApplication::beep();
                return true;
            }
        }
    }
    return TFrmBase::eventFilter(watched, event);
}

void TFrmPriceEdit::showEvent(QShowEvent *event)
{
    TFrmBase::showEvent(event);
    // The grade list takes the focus first, matching the start of the tab order.
    cbbqty->setFocus();
}
