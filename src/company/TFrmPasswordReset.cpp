/*
 * Builds the password-reset dialog and saves the new password for the user keyed by docEntry. Each
 * box is checked against the UserRules password rules, then the two are compared, and only then is
 * the password sent through dmRemoteAccess->UpdateTable. A successful save closes the dialog with
 * accept.
 */
#include "TFrmPasswordReset.h"

#include "RecordWidgets.h"
#include "UserRules.h"
#include "core/TdmRemoteAccess.h"
#include "core/uConst.h"
#include "core/uTools.h"
#include "platform/ui/MessageBoxService.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFrmPasswordReset::TFrmPasswordReset(QWidget *parent)
    : TFrmBase(parent, Style::Dialog)
{
    setObjectName(u"FrmPasswordReset"_s);
    setWindowTitle(u"重设密码"_s);
    edtnew = new QLineEdit(this);
    edtnew->setObjectName(u"edtnew"_s);
    UserRules::PasswordBox(edtnew);
    edtconfirm = new QLineEdit(this);
    edtconfirm->setObjectName(u"edtconfirm"_s);
    UserRules::PasswordBox(edtconfirm);
    btnSave = RecordWidgets::Button(this, u"保存"_s, u"btnSave"_s);
    btnCancel = RecordWidgets::Button(this, u"取消"_s, u"btnCancel"_s);
    connect(btnSave, &QPushButton::clicked, this, &TFrmPasswordReset::SavePassword);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *form = new QFormLayout;
    form->addRow(u"新密码："_s, edtnew);
    form->addRow(u"确认密码："_s, edtconfirm);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnSave);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(new QLabel(u"1.密码不得少于6位"_s, this));
    layout->addWidget(new QLabel(u"2.必须含有数字和字母，字母不区分大小写。"_s, this));
    layout->addLayout(buttons);
    EnterMovesFocus({edtnew, edtconfirm});
    FormCreate();
}

bool TFrmPasswordReset::SavePassword()
{
    // The button stays disabled while the save runs, so a second click cannot start another save;
    // done re-enables it on every return path.
    btnSave->setEnabled(false);
    const auto done = [this](bool result) {
        btnSave->setEnabled(true);
        return result;
    };
    // The boxes are checked in order, new before confirm, and only the first problem found is
    // shown, with focus moved to that box.
    for (QLineEdit *box : {edtnew, edtconfirm}) {
        const QString problem = UserRules::PasswordProblem(box->text());
        if (!problem.isEmpty()) {
            MessageBoxes::showMessage(problem);
            box->setFocus();
            return done(false);
        }
    }
    // This runs only once both boxes pass the rules, so a mismatch is the only remaining problem;
    // focus goes back to the first box.
    if (edtnew->text() != edtconfirm->text()) {
        MessageBoxes::showMessage(QString::fromUtf16(UserRules::NewDiffersText));
        edtnew->setFocus();
        return done(false);
    }
    // A missing remote-access module fails the same way as a refused update: one message with the
    // service number, and the dialog stays open.
    if (!dmRemoteAccess
        || !dmRemoteAccess->UpdateTable(UserRules::PasswordLines(docEntry, edtconfirm->text()),
                                        QString::fromUtf16(UserRules::BusinessName))) {
        uTools::ShowInfo(u"重设密码失败，请稍后重试或者联系Tollan："_s + QString::fromUtf16(uConst::ServiceTelephone));
        return done(false);
    }
    MessageBoxes::showMessage(u"已经成功重设密码！"_s);
    done(true);
    accept();
    return true;
}
