/*
 * Builds a small fixed-size confirmation dialog on TFrmBase: a check icon beside a large bold
 * message label, and a centred button that accepts the dialog. FormCreate runs last, once every
 * child widget exists.
 */
#include "TFrmShowMessage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFrmShowMessage::TFrmShowMessage(QWidget *parent)
    : TFrmBase(parent, Style::Dialog)
{
    setObjectName(u"FrmShowMessage"_s);
    // This replaces the flags that TFrmBase set, leaving a title bar without a close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(u"完成报价"_s);

    auto *picture = new QLabel(this);
    picture->setObjectName(u"imgDone"_s);
    picture->setPixmap(style()->standardIcon(QStyle::SP_DialogApplyButton).pixmap(48, 48));
    lblMessage = new QLabel(u"报价提交成功"_s, this);
    lblMessage->setObjectName(u"lblMessage"_s);
    // The families are tried in order, so the second serves where the first is missing.
    QFont big(QStringList{u"Microsoft YaHei"_s, u"Noto Sans CJK SC"_s});
    big.setBold(true);
    big.setPixelSize(24);
    lblMessage->setFont(big);
    btnOk = new QPushButton(u"确定"_s, this);
    btnOk->setObjectName(u"btnOk"_s);
    btnOk->setDefault(true);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);

    auto *top = new QHBoxLayout;
    top->addWidget(picture);
    top->addWidget(lblMessage, 1);
    auto *bottom = new QHBoxLayout;
    // Stretches on both sides keep btnOk centred.
    bottom->addStretch(1);
    bottom->addWidget(btnOk);
    bottom->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(bottom);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    FormCreate();
}
