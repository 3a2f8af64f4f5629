#include "TFrmLogin.h"

#include "ProgramError.h"
#include "TdmRemoteAccess.h"
#include "platform/ui/MessageBoxService.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFrmLogin::TFrmLogin(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"FrmLogin"_s);
    setWindowTitle(u"Tollan系统 - 供应商端 登录"_s);

    corpAccountEdit = new QLineEdit(this);
    corpAccountEdit->setObjectName(u"corpAccountEdit"_s);
    corpAccountEdit->setMaxLength(10);
    userEdit = new QLineEdit(this);
    userEdit->setObjectName(u"userEdit"_s);
    passwordEdit = new QLineEdit(this);
    passwordEdit->setObjectName(u"passwordEdit"_s);
    passwordEdit->setEchoMode(QLineEdit::Password);

    auto *form = new QFormLayout;
    form->addRow(u"企业帐号："_s, corpAccountEdit);
    form->addRow(u"用户名："_s, userEdit);
    form->addRow(u"密码："_s, passwordEdit);

    auto *buttons = new QDialogButtonBox(this);
    loginButton = buttons->addButton(u"登录"_s, QDialogButtonBox::AcceptRole);
    loginButton->setObjectName(u"loginButton"_s);
    loginButton->setDefault(true);
    auto *cancel = buttons->addButton(u"取消"_s, QDialogButtonBox::RejectRole);
    cancel->setObjectName(u"cancelButton"_s);
    connect(loginButton, &QPushButton::clicked, this, &TFrmLogin::loginClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void TFrmLogin::loginClick()
{
    loginButton->setEnabled(false);
    bool ok = false;
    try {
        ok = dmRemoteAccess->UserLoginOperate(corpAccountEdit->text(), userEdit->text(), passwordEdit->text());
    } catch (const EProgramError &error) {
        MessageBoxes::showMessage(error.message());
    }
    loginButton->setEnabled(true);
    if (ok)
        accept();
}
