/*
 * Asks for the reason a part line cannot be quoted, with two fixed reasons and "其它", which opens a
 * text box. OK runs CheckInput and closes with ConfirmedResult only when nothing is missing;
 * Cancel closes with CancelledResult. The caller reads Reason after the dialog closes.
 */
#include "TFrmStopOfferPrice.h"

#include "platform/ui/MessageBoxService.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFrmStopOfferPrice::TFrmStopOfferPrice(QWidget *parent)
    : TFrmBase(parent, Style::Dialog)
{
    setObjectName(u"FrmStopOfferPrice"_s);
    setWindowTitle(u"无法报价"_s);
    // Single border, no border icons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    lblShow = new QLabel(u"您确认要将此配件设为无法完成报价吗？"_s, this);
    lblShow->setObjectName(u"lblShow"_s);
    lblShow->setAlignment(Qt::AlignCenter);
    lblShow->setWordWrap(true);
    lblShow->setMinimumWidth(320);

    grpReason = new QGroupBox(u"无法报价原因："_s, this);
    grpReason->setObjectName(u"grpReason"_s);
    // Each button's tooltip is the plain reason text that Reason returns, without the "&1."
    // accelerator prefix of its caption. Every button reports its clicks to ReasonClicked.
    auto radio = [this](const QString &name, const QString &text, const QString &hint) {
        auto *button = new QRadioButton(text, grpReason);
        button->setObjectName(name);
        button->setToolTip(hint);
        connect(button, &QRadioButton::clicked, this, &TFrmStopOfferPrice::ReasonClicked);
        return button;
    };
    rbShortage = radio(u"rbShortage"_s, u"&1.市场缺货"_s, u"市场缺货"_s);
    rbUnclear = radio(u"rbUnclear"_s, u"&2.项目不明确"_s, u"项目不明确"_s);
    rbOther = radio(u"rbOther"_s, u"&3.其它"_s, u"其它"_s);
    edtother = new QLineEdit(grpReason);
    edtother->setObjectName(u"edtother"_s);
    // Hidden until "其它" is chosen; ReasonClicked shows and hides it.
    edtother->setVisible(false);
    auto *reasons = new QVBoxLayout(grpReason);
    reasons->addWidget(rbShortage);
    reasons->addWidget(rbUnclear);
    auto *other = new QHBoxLayout;
    other->addWidget(rbOther);
    other->addWidget(edtother, 1);
    reasons->addLayout(other);

    btnOk = new QPushButton(u"确定(&S)"_s, this);
    btnOk->setObjectName(u"btnOk"_s);
    btnCancel = new QPushButton(u"取消(&C)"_s, this);
    btnCancel->setObjectName(u"btnCancel"_s);
    // With auto-default off, Enter does not press either button by itself. Enter in the text box
    // only moves the focus to OK (see the returnPressed connection).
    for (QPushButton *button : {btnOk, btnCancel})
        button->setAutoDefault(false);
    connect(btnOk, &QPushButton::clicked, this, &TFrmStopOfferPrice::Confirm);
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(CancelledResult); });
    // qOverload<> picks the setFocus that takes no argument, since QWidget::setFocus is
    // overloaded.
    connect(edtother, &QLineEdit::returnPressed, btnOk, qOverload<>(&QWidget::setFocus));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto *root = new QVBoxLayout(this);
    root->addWidget(lblShow);
    root->addWidget(grpReason);
    root->addLayout(buttons);
    // A fixed-size constraint makes the dialog follow its layout, so showing or hiding the text
    // box resizes the window.
    root->setSizeConstraint(QLayout::SetFixedSize);
    FormCreate();
}

// Checked in the order of the buttons; with nothing chosen the result is empty. Text typed in the
// box is ignored unless "其它" is checked.
QString TFrmStopOfferPrice::Reason() const
{
    if (rbShortage->isChecked())
        return rbShortage->toolTip();
    if (rbUnclear->isChecked())
        return rbUnclear->toolTip();
    if (rbOther->isChecked())
        return edtother->text().trimmed();
    return {};
}

QString TFrmStopOfferPrice::CheckInput()
{
    if (!rbShortage->isChecked() && !rbUnclear->isChecked() && !rbOther->isChecked())
        return u"请选择无法报价原因"_s;
    // A blank or all-space text under "其它" counts as missing, because Reason trims it.
    if (rbOther->isChecked() && edtother->text().trimmed().isEmpty()) {
        edtother->setFocus();
        return u"请输入无法报价原因"_s;
    }
    return {};
}

void TFrmStopOfferPrice::Confirm()
{
    const QString problem = CheckInput();
    // The dialog stays open after a message, so the user can correct the choice.
    if (!problem.isEmpty()) {
        MessageBoxes::showMessage(problem);
        return;
    }
    done(ConfirmedResult);
}

void TFrmStopOfferPrice::ReasonClicked()
{
    // Picking another reason hides the box but keeps its text; Reason ignores it in that case.
    edtother->setVisible(rbOther->isChecked());
    if (rbOther->isChecked())
        edtother->setFocus();
}

void TFrmStopOfferPrice::showEvent(QShowEvent *event)
{
    TFrmBase::showEvent(event);
    // Set after the base handler, so the dialog opens with Cancel focused.
    btnCancel->setFocus();
}
