/*
 * Edits one company log-in user in a dialog: the caller fills DocEntry, Frgnkey, TableAction and
 * the boxes, then runs it. A staff member is picked through ChooseStaff, which sets Frgnkey and
 * copies the picked name into both the staff box and the nickname. SaveUser checks the fields in
 * order, asks the server through CheckNameFree whether the name is taken, then sends new-user or
 * edit lines through dmRemoteAccess and accepts the dialog once they are taken. TableAction picks
 * the path: TaEdit changes the user keyed by DocEntry, while any other value creates a user with a
 * fresh key and checks the two password boxes.
 */
#include "TFrmUserDetail.h"

#include "CompanyReads.h"
#include "RecordWidgets.h"
#include "TFrmCompanyStaffSel.h"
#include "UserRules.h"
#include "core/TdmRemoteAccess.h"
#include "core/uTools.h"
#include "platform/remote/RemoteValue.h"
#include "platform/ui/MessageBoxService.h"
#include "platform/ui/ModalDialogs.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The remark box holds at most this many characters; longer text is cut back in the textChanged
// handler below.
constexpr int MaxRemark = 500;

} // namespace

TFrmUserDetail::TFrmUserDetail(QWidget *parent)
    : TFrmBase(parent, Style::Dialog)
{
    setObjectName(u"FrmUserDetail"_s);
    setWindowTitle(u"用户信息"_s);
    edtName = new QLineEdit(this);
    edtName->setObjectName(u"edtName"_s);
    UserRules::AlnumOnly(edtName, 50);
    btndtStaff = RecordWidgets::ReadOnlyEdit(this, u"btndtStaff"_s);
    btnStaff = RecordWidgets::Button(this, u"…"_s, u"btnStaff"_s);
    edtShowName = RecordWidgets::LineEdit(this, u"edtShowName"_s, 50);
    chkEnabled = new QCheckBox(u"启用此账户允许登录"_s, this);
    chkEnabled->setObjectName(u"chkEnabled"_s);
    chkEnabled->setChecked(true);
    mmoRemark = new QPlainTextEdit(this);
    mmoRemark->setObjectName(u"mmoRemark"_s);
    mmoRemark->setMaximumHeight(70);
    edtDocNum = RecordWidgets::ReadOnlyEdit(this, u"edtDocNum"_s);
    edtCredate = RecordWidgets::ReadOnlyEdit(this, u"edtCredate"_s);
    pnlpassword = new QWidget(this);
    pnlpassword->setObjectName(u"pnlpassword"_s);
    edtPassword = new QLineEdit(pnlpassword);
    edtPassword->setObjectName(u"edtPassword"_s);
    UserRules::PasswordBox(edtPassword);
    edtPasswordC = new QLineEdit(pnlpassword);
    edtPasswordC->setObjectName(u"edtPasswordC"_s);
    UserRules::PasswordBox(edtPasswordC);
    btnSave = RecordWidgets::Button(this, u"保存"_s, u"btnSave"_s);
    btnCancel = RecordWidgets::Button(this, u"取消"_s, u"btnCancel"_s);

    connect(btnStaff, &QPushButton::clicked, this, &TFrmUserDetail::ChooseStaff);
    connect(btnSave, &QPushButton::clicked, this, &TFrmUserDetail::SaveUser);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Pasting 520 characters leaves the first 500; setting the cut text fires textChanged again,
    // but the length is then within the limit so the handler stops, and moving the cursor to the
    // end keeps typing at the tail.
    connect(mmoRemark, &QPlainTextEdit::textChanged, this, [this] {
        if (mmoRemark->toPlainText().size() > MaxRemark) {
            QString text = mmoRemark->toPlainText().left(MaxRemark);
            mmoRemark->setPlainText(text);
            mmoRemark->moveCursor(QTextCursor::End);
        }
    });
    // Both boxes route their keys through eventFilter, so Right arrow in the staff box, or Enter
    // in a non-empty name box, opens the staff picker.
    btndtStaff->installEventFilter(this);
    edtName->installEventFilter(this);

    auto *staff = new QHBoxLayout;
    staff->addWidget(btndtStaff, 1);
    staff->addWidget(btnStaff);
    auto *form = new QFormLayout;
    form->addRow(u"登录用户名："_s, edtName);
    form->addRow(u"职员名称："_s, staff);
    form->addRow(u"昵称："_s, edtShowName);
    form->addRow(QString(), new QLabel(u"昵称是您在Tollan平台上对外显示的名称。"_s, this));
    form->addRow(QString(), chkEnabled);
    form->addRow(u"备注："_s, mmoRemark);
    form->addRow(u"用户编码："_s, edtDocNum);
    form->addRow(u"创建时间："_s, edtCredate);
    auto *passwordForm = new QFormLayout(pnlpassword);
    passwordForm->setContentsMargins(0, 0, 0, 0);
    passwordForm->addRow(u"登录密码："_s, edtPassword);
    passwordForm->addRow(u"再次输入："_s, edtPasswordC);
    passwordForm->addRow(QString(),
                         new QLabel(u"密码不得少于6位，由数字和字母共同组成，字母不区分大小写。"_s, pnlpassword));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnSave);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(pnlpassword);
    RecordWidgets::AlignLabelColumns({form, passwordForm});
    layout->addLayout(buttons);
    EnterMovesFocus({edtShowName, edtPassword, edtPasswordC});
    FormCreate();
}

void TFrmUserDetail::SetPasswordPanelVisible(bool visible)
{
    pnlpassword->setVisible(visible);
}

// The name box is disabled when it holds the administrator account, so this must run after the
// name has been filled in.
void TFrmUserDetail::LockAdministratorName()
{
    edtName->setEnabled(!UserRules::IsAdministrator(edtName->text()));
}

// Returning true consumes the key so the box never acts on it; every other event goes on to the
// base filter.
bool TFrmUserDetail::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (watched == btndtStaff && key == Qt::Key_Right) {
            ChooseStaff();
            return true;
        }
        if (watched == edtName && (key == Qt::Key_Return || key == Qt::Key_Enter) && !edtName->text().isEmpty()) {
            ChooseStaff();
            return true;
        }
    }
    return TFrmBase::eventFilter(watched, event);
}

bool TFrmUserDetail::ChooseStaff()
{
    // The picker reads its list before it is shown; when datasel fails the dialog never opens.
    TFrmCompanyStaffSel picker;
    // A list that could not be read (the read said so) offers nothing to choose.
    if (!picker.datasel())
        return false;
    // A cancelled picker, or one accepted without an id, leaves Frgnkey and both boxes untouched.
    if (ModalDialogs::exec(picker) != QDialog::Accepted || picker.id.isEmpty())
        return false;
    Frgnkey = picker.id;
    btndtStaff->setText(picker.SelectedName());
    // Each pick overwrites the nickname with the staff member's name, even when one was typed
    // before.
    edtShowName->setText(picker.SelectedName());
    return true;
}

// Shows the message, moves focus to the box at fault when one is given, and always returns false
// so a caller can return its result directly.
bool TFrmUserDetail::Refuse(const QString &text, QWidget *focus)
{
    MessageBoxes::showMessage(text);
    if (focus)
        focus->setFocus();
    return false;
}

bool TFrmUserDetail::CheckNameFree()
{
    // When editing, the user's own key is sent along with the name; a new user sends an empty key.
    const QString key = TableAction == TTableAction::TaEdit ? DocEntry : QString();
    // The users of that name: a reply that does not say so (no table, a row without its name) is a
    // failed check, said once by the read, not a free name.
    const std::optional<qsizetype> taken =
        CompanyReads::CheckOrSay(QString::fromUtf16(UserRules::BusinessName),
                                 UserRules::NameCheckLines(key, edtName->text()), {u"Dataset0"_s, {u"Name"_s}});
    // No count means the question itself failed; a count above zero, such as 1, means the name is
    // taken.
    if (!taken)
        return false;
    if (*taken > 0)
        return Refuse(u"名称不能重复，请重新输入！"_s, edtName);
    return true;
}

bool TFrmUserDetail::SaveUser()
{
    // The button stays disabled for the whole save so a second click cannot send twice; done
    // enables it again on every return path.
    btnSave->setEnabled(false);
    const auto done = [this](bool result) {
        btnSave->setEnabled(true);
        return result;
    };
    const bool isNew = TableAction != TTableAction::TaEdit;
    // The rules check the trimmed name, while the lines sent below take the box text as it stands.
    const QString name = edtName->text().trimmed();
    if (name.isEmpty())
        return done(Refuse(u"请输入用户账户名"_s, edtName));
    // Only ASCII letters and digits pass: the check above 127 rejects letters such as é that
    // isLetterOrNumber allows, so user1 passes and user_1 fails on the underscore.
    for (const QChar c : name) {
        if (c.unicode() > 127 || !c.isLetterOrNumber())
            return done(Refuse(u"用户名只能由字母或数字组成！"_s, edtName));
    }
    // Without a linked staff member the picker opens at once, but the save still stops; saving
    // again after the pick continues.
    if (Frgnkey.isEmpty()) {
        MessageBoxes::showMessage(u"请选择对应职员"_s);
        ChooseStaff();
        return done(false);
    }
    if (edtShowName->text().trimmed().isEmpty())
        return done(Refuse(u"请输入用户对外显示的名称"_s, edtShowName));
    // The administrator name and the password rules apply only to a new user, since an edit sends
    // no password.
    if (isNew) {
        if (UserRules::IsAdministrator(name))
            return done(Refuse(u"用户名不能为“quelp”"_s, edtName));
        // The two boxes are compared before either is checked, so a mismatch is reported even when
        // both would also break the rules.
        if (edtPassword->text() != edtPasswordC->text())
            return done(Refuse(QString::fromUtf16(UserRules::ConfirmDiffersText), edtPassword));
        for (QLineEdit *box : {edtPassword, edtPasswordC}) {
            const QString problem = UserRules::PasswordProblem(box->text());
            if (!problem.isEmpty())
                return done(Refuse(problem, box));
        }
    }
    // The server is asked about the name only after every local rule has passed.
    if (!CheckNameFree())
        return done(false);

    const QString remark = mmoRemark->toPlainText().trimmed();
    // A new user gets its fresh key here, but DocEntry takes it only after the server accepts, so
    // a failed save leaves DocEntry as it was.
    const QString newKey = isNew ? uTools::NewGUIDText() : DocEntry;
    const QStringList lines = isNew ? UserRules::NewUserLines(newKey, edtName->text(), edtShowName->text(), Frgnkey,
                                                              edtPassword->text(), chkEnabled->isChecked(), remark)
                                    : UserRules::EditUserLines(DocEntry, edtName->text(), edtShowName->text(), Frgnkey,
                                                               chkEnabled->isChecked(), remark);
    // A missing dmRemoteAccess counts as a failed save.
    if (!dmRemoteAccess || !dmRemoteAccess->UpdateTable(lines, QString::fromUtf16(UserRules::BusinessName))) {
        uTools::ShowInfo(u"保存失败，请稍后重试或者联系Tollan："_s + QString::fromUtf16(uConst::ServiceTelephone));
        return done(false);
    }
    DocEntry = newKey;
    MessageBoxes::showMessage(u"保存成功！"_s);
    // done(true) enables the button again before accept closes the dialog with OK.
    done(true);
    accept();
    return true;
}
