/*
 * Builds a read-only text box with a scroll bar that always shows, above a close button on the
 * right that accepts the dialog. Callers fill DisplayCaption and DisplayText before showing it,
 * and showEvent copies them into the window each time it is shown.
 */
#include "TFrmInformation.h"

#include "controls/qvPublic.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFrmInformation::TFrmInformation(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(u"FrmInformation"_s);
    setWindowTitle(u"系统信息"_s);
    redtMsg = new QTextEdit(this);
    redtMsg->setObjectName(u"redtMsg"_s);
    redtMsg->setReadOnly(true);
    redtMsg->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont textFont(QStringList{u"SimSun"_s, u"Noto Sans CJK SC"_s});
    textFont.setPixelSize(13);
    redtMsg->setFont(textFont);

    btnClose = new QPushButton(u"关闭"_s, this);
    btnClose->setObjectName(u"btnClose"_s);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(redtMsg, 1);
    layout->addLayout(bottom);
    resize(560, 420);
}

void TFrmInformation::showEvent(QShowEvent *event)
{
    // Set as plain text, so any markup in it shows literally; the line spacing is applied once the
    // text is in place.
    redtMsg->setPlainText(DisplayText);
    qvPublic::SetRichEditLineSpacing(redtMsg);
    // A caption that is empty or only spaces keeps the current title, "系统信息" at first.
    if (!DisplayCaption.trimmed().isEmpty())
        setWindowTitle(DisplayCaption);
    QDialog::showEvent(event);
}
