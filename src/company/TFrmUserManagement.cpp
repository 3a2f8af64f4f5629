/*
 * Builds the personal settings dialog as two stacked pages named after their caption constants, so
 * ShowPage selects a page by caption and CurrentPage reports it. Both pages send their change
 * through dmRemoteAccess->UpdateTable. The stored DefImeName or UserPw in dmRemoteAccess changes
 * only after that call succeeds. A successful password change closes the dialog as accepted; a
 * saved input method leaves it open.
 */
#include "TFrmUserManagement.h"

#include "RecordWidgets.h"
#include "UserRules.h"
#include "core/TdmRemoteAccess.h"
#include "core/uConst.h"
#include "core/uTools.h"
#include "platform/system/InputMethods.h"
#include "platform/ui/MessageBoxService.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Appends the service telephone text to a failure message, so each failure note ends with it.
QString FailureText(const char16_t *what)
{
    return QString::fromUtf16(what) + QString::fromUtf16(uConst::ServiceTelephone);
}

} // namespace

TFrmUserManagement::TFrmUserManagement(QWidget *parent)
    : TFrmBase(parent, Style::Dialog)
{
    setObjectName(u"FrmUserManagement"_s);
    setWindowTitle(u"个人设置"_s);
    pages = new QStackedWidget(this);
    pages->setObjectName(u"pages"_s);

    auto *ime = new QWidget(pages);
    // The page's object name is its caption constant, which ShowPage and CurrentPage compare
    // against.
    ime->setObjectName(QString::fromUtf16(ImePage));
    cbbime = new QComboBox(ime);
    cbbime->setObjectName(u"cbbime"_s);
    // Entry 0 is always the system default, and the installed input methods follow from index 1.
    cbbime->addItem(QString::fromUtf16(SystemDefault));
    cbbime->addItems(InputMethods::service().installedInputMethods());
    const QString preferred = dmRemoteAccess ? dmRemoteAccess->DefImeName : QString();
    // MatchFixedString compares without regard to case; a missing stored name, or one that is not
    // listed, gives -1.
    const int chosen = preferred.isEmpty() ? -1 : cbbime->findText(preferred, Qt::MatchFixedString);
    // Anything below 1 falls back to entry 0, so a stored name that is no longer installed shows
    // the system default.
    cbbime->setCurrentIndex(chosen > 0 ? chosen : 0);
    btnSaveIme = RecordWidgets::Button(ime, u"保存当前选定的输入法"_s, u"btnSaveIme"_s);
    auto *imeLayout = new QVBoxLayout(ime);
    imeLayout->addWidget(new QLabel(u"请选择您默认使用的输入法："_s, ime));
    imeLayout->addWidget(cbbime);
    imeLayout->addWidget(new QLabel(u"选择输入法后，将会在编辑时，自动切换到该输入法。"_s, ime));
    imeLayout->addWidget(btnSaveIme, 0, Qt::AlignLeft);
    imeLayout->addStretch(1);
    pages->addWidget(ime);

    auto *password = new QWidget(pages);
    password->setObjectName(QString::fromUtf16(PasswordPage));
    edtold = new QLineEdit(password);
    edtold->setObjectName(u"edtold"_s);
    edtnew = new QLineEdit(password);
    edtnew->setObjectName(u"edtnew"_s);
    edtconfirm = new QLineEdit(password);
    edtconfirm->setObjectName(u"edtconfirm"_s);
    for (QLineEdit *box : {edtold, edtnew, edtconfirm})
        UserRules::PasswordBox(box);
    btnChangePassword = RecordWidgets::Button(password, u"修改密码"_s, u"btnChangePassword"_s);
    auto *form = new QFormLayout;
    form->addRow(u"原密码："_s, edtold);
    form->addRow(u"新密码："_s, edtnew);
    form->addRow(u"确认密码："_s, edtconfirm);
    auto *passwordLayout = new QVBoxLayout(password);
    passwordLayout->addLayout(form);
    passwordLayout->addWidget(new QLabel(u"密码不得少于6位，由数字和字母共同组成，字母不区分大小写。"_s, password));
    auto *forgotten =
        new QLabel(u"如因忘记原密码而无法修改密码，请联系您所在企业的Tollan系统管理员重置您的密码。"_s, password);
    forgotten->setWordWrap(true);
    passwordLayout->addWidget(forgotten);
    passwordLayout->addWidget(btnChangePassword, 0, Qt::AlignLeft);
    passwordLayout->addStretch(1);
    pages->addWidget(password);

    btnClose = RecordWidgets::Button(this, u"关闭"_s, u"btnClose"_s);
    connect(btnSaveIme, &QPushButton::clicked, this, &TFrmUserManagement::SaveInputMethod);
    connect(btnChangePassword, &QPushButton::clicked, this, &TFrmUserManagement::ChangePassword);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pages, 1);
    layout->addLayout(bottom);
    resize(460, 300);
    EnterMovesFocus({edtold, edtnew, edtconfirm});
    FormCreate();
}

void TFrmUserManagement::ShowPage(const QString &caption)
{
    // Walks every page instead of stopping at the first match, so with duplicate names the last
    // one wins; an unknown caption leaves the current page as it is.
    for (int index = 0; index < pages->count(); ++index) {
        if (pages->widget(index)->objectName() == caption)
            pages->setCurrentIndex(index);
    }
}

QString TFrmUserManagement::CurrentPage() const
{
    // There is always a current widget here, because the constructor adds both pages.
    return pages->currentWidget()->objectName();
}

bool TFrmUserManagement::ChangePassword()
{
    btnChangePassword->setEnabled(false);
    // Every exit goes through done, which re-enables the button disabled above and passes the
    // result through.
    const auto done = [this](bool result) {
        btnChangePassword->setEnabled(true);
        return result;
    };
    // Shows the message, puts the focus in the box at fault and ends with false.
    const auto refuse = [&done](const QString &text, QLineEdit *box) {
        MessageBoxes::showMessage(text);
        box->setFocus();
        return done(false);
    };
    if (!dmRemoteAccess)
        return done(false);
    if (edtold->text().isEmpty())
        return refuse(u"请输入原密码"_s, edtold);
    // Checked here only: the server is asked nothing until the new password is sent.
    if (edtold->text().size() < 6 || edtold->text() != dmRemoteAccess->UserPw)
        return refuse(u"原密码输入错误。"_s, edtold);
    // The new box is checked before the confirmation box, so the first one that breaks the rule
    // gets the message and the focus.
    for (QLineEdit *box : {edtnew, edtconfirm}) {
        const QString problem = UserRules::PasswordProblem(box->text());
        if (!problem.isEmpty())
            return refuse(problem, box);
    }
    if (edtnew->text() != edtconfirm->text())
        return refuse(QString::fromUtf16(UserRules::NewDiffersText), edtnew);

    // Equal to the new box's text at this point, because of the comparison above.
    const QString newPassword = edtconfirm->text();
    if (!dmRemoteAccess->UpdateTable(UserRules::PasswordLines(dmRemoteAccess->UserGUID, newPassword),
                                     QString::fromUtf16(UserRules::BusinessName))) {
        // The old password stays the one a silent re-login uses.
        uTools::ShowInfo(FailureText(u"密码修改失败，请稍后重试或者联系Tollan："));
        return done(false);
    }
    // From here on the old-password check above compares against the new password.
    dmRemoteAccess->UserPw = newPassword;
    MessageBoxes::showMessage(u"密码修改成功！"_s);
    done(true);
    accept();
    return true;
}

bool TFrmUserManagement::SaveInputMethod()
{
    btnChangePassword->setEnabled(false);
    const auto done = [this](bool result) {
        btnChangePassword->setEnabled(true);
        return result;
    };
    // The list always holds at least the system-default entry, so a negative index means nothing
    // is selected.
    if (cbbime->currentIndex() < 0) {
        MessageBoxes::showMessage(u"请选择您默认使用的输入法"_s);
        cbbime->setFocus();
        return done(false);
    }
    if (!dmRemoteAccess)
        return done(false);
    // Entry 0 is sent and stored as an empty name, and the constructor maps an empty name back to
    // entry 0 the next time.
    const QString chosen = cbbime->currentIndex() == 0 ? QString() : cbbime->currentText();
    if (!dmRemoteAccess->UpdateTable(UserRules::ImeLines(chosen), QString::fromUtf16(UserRules::BusinessName))) {
        uTools::ShowInfo(FailureText(u"输入设置失败，请稍后重试或者联系Tollan："));
        return done(false);
    }
    // Stored only after the server accepted, so the next opening of the dialog preselects this
    // choice.
    dmRemoteAccess->DefImeName = chosen;
    MessageBoxes::showMessage(u"输入设置成功！"_s);
    return done(true);
}
