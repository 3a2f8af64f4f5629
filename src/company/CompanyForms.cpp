/*
 * Fills the form registry with the company screens, each under its FormNames key, and gives
 * CompanyRegisterScreen the factory of the company-register dialog. Each entry pairs a create
 * function with an optional prepare step, run on the made form, and for the list screens a command
 * handler. listEntry and detailEntry build the two shapes that repeat; the other entries are
 * assembled by hand. Each callback that receives a form first casts it back to its own form type,
 * and does nothing or answers false when the cast fails.
 */
#include "CompanyForms.h"

#include "TFrmCompanyBankManage.h"
#include "TFrmCompanyBusiness.h"
#include "TFrmCompanyDepartDetail.h"
#include "TFrmCompanyDepartment.h"
#include "TFrmCompanyDlvAdressManage.h"
#include "TFrmCompanyRegister.h"
#include "TFrmCompanyStaff.h"
#include "TFrmCompanyWellRegister.h"
#include "TFrmCorpAccount.h"
#include "TFrmRightSet.h"
#include "TFrmSetHintUser.h"
#include "TFrmUserInfoManage.h"
#include "TFrmUserManagement.h"
#include "core/CompanyRegisterScreen.h"
#include "core/FormRegistry.h"

using namespace Qt::StringLiterals;

namespace CompanyForms {

namespace {

// A screen whose only command run by the main window is its refresh.
template <typename Form, typename Refresh>
FormRegistry::Entry listEntry(Refresh refresh)
{
    FormRegistry::Entry entry;
    entry.create = [] { return static_cast<QWidget *>(new Form()); };
    // The refresh callable is copied into the handler. It answers true only for the "刷新列表" caption
    // on a form of this type; any other caption is left unhandled with false.
    entry.runCommand = [refresh](QWidget *form, const QString &caption) {
        auto *screen = qobject_cast<Form *>(form);
        if (!screen || caption != u"刷新列表"_s)
            return false;
        refresh(*screen);
        return true;
    };
    return entry;
}

// A detail dialog opened empty or for a record: its action set and its record read before showing.
template <typename Form>
FormRegistry::Entry detailEntry()
{
    FormRegistry::Entry entry;
    entry.create = [] { return static_cast<QWidget *>(new Form()); };
    entry.prepare = [](QWidget *form, const FormRequest &request) {
        auto *detail = qobject_cast<Form *>(form);
        if (!detail)
            return;
        // Any action other than TaEdit, including one never set, opens the dialog for appending.
        detail->TableAction =
            request.TableAction == TTableAction::TaEdit ? TTableAction::TaEdit : TTableAction::TaAppend;
        // A record that could not be read (the user was told) leaves nothing to save.
        detail->GetDetail();
    };
    return entry;
}

} // namespace

void Register()
{
    // These three list screens share listEntry and differ only in which refresh method the "刷新列表"
    // command calls.
    FormRegistry::add(QString::fromUtf16(FormNames::CompanyBankManage),
                      listEntry<TFrmCompanyBankManage>([](TFrmCompanyBankManage &list) { list.RefreshList(); }));
    FormRegistry::add(
        QString::fromUtf16(FormNames::CompanyDepartment),
        listEntry<TFrmCompanyDepartment>([](TFrmCompanyDepartment &screen) { screen.RefreshDepartments(); }));
    FormRegistry::add(
        QString::fromUtf16(FormNames::CompanyDlvAdressManage),
        listEntry<TFrmCompanyDlvAdressManage>([](TFrmCompanyDlvAdressManage &list) { list.RefreshList(); }));
    // The business-scope screen has no commands; its prepare ignores the request and reads the
    // supplier's scope.
    FormRegistry::Entry scope;
    scope.create = [] { return static_cast<QWidget *>(new TFrmCompanyBusiness()); };
    scope.prepare = [](QWidget *form, const FormRequest &) {
        if (auto *screen = qobject_cast<TFrmCompanyBusiness *>(form))
            screen->GetSupplierBusiness();
    };
    FormRegistry::add(QString::fromUtf16(FormNames::CompanyBusiness), scope);

    // Unlike the detail dialogs below, the profile dialog ignores the request's action and always
    // reads its record.
    FormRegistry::Entry profile;
    profile.create = [] { return static_cast<QWidget *>(new TFrmCompanyWellRegister()); };
    profile.prepare = [](QWidget *form, const FormRequest &) {
        if (auto *dialog = qobject_cast<TFrmCompanyWellRegister *>(form))
            dialog->GetDetail();
    };
    FormRegistry::add(QString::fromUtf16(FormNames::CompanyWellRegister), profile);
    // The department detail and staff dialogs take their action from the request, so each can open
    // empty or for an existing record.
    FormRegistry::add(QString::fromUtf16(FormNames::CompanyDepartDetail), detailEntry<TFrmCompanyDepartDetail>());
    FormRegistry::add(QString::fromUtf16(FormNames::CompanyStaff), detailEntry<TFrmCompanyStaff>());

    FormRegistry::Entry account;
    account.create = [] { return static_cast<QWidget *>(new TFrmCorpAccount()); };
    // The statement ignores the request too; its prepare runs the form's show step.
    account.prepare = [](QWidget *form, const FormRequest &) {
        if (auto *statement = qobject_cast<TFrmCorpAccount *>(form))
            statement->FormShow();
    };
    FormRegistry::add(QString::fromUtf16(FormNames::CorpAccount), account);

    FormRegistry::Entry recipients;
    recipients.create = [] { return static_cast<QWidget *>(new TFrmSetHintUser()); };
    // The recipients dialog is prepared by running the same handler as a change of kind.
    recipients.prepare = [](QWidget *form, const FormRequest &) {
        if (auto *dialog = qobject_cast<TFrmSetHintUser *>(form))
            dialog->cbbKindChange();
    };
    FormRegistry::add(QString::fromUtf16(FormNames::SetHintUser), recipients);

    // "刷新列表" is found by its button's caption.
    CompanyRegisterScreen::setFactory([] { return std::unique_ptr<QDialog>(new TFrmCompanyRegister()); });

    // A work screen: it reads its users and their rights when it is made.
    FormRegistry::Entry rights;
    // Unlike the other screens, the rights screen reads in create rather than in a prepare step,
    // so the read runs once for each form made.
    rights.create = [] {
        auto *screen = new TFrmRightSet();
        screen->FormOpen();
        return static_cast<QWidget *>(screen);
    };
    FormRegistry::add(QString::fromUtf16(FormNames::RightSet), rights);

    // The user-info screen has only create: it gets no prepare step and no commands.
    FormRegistry::Entry users;
    users.create = [] { return static_cast<QWidget *>(new TFrmUserInfoManage()); };
    FormRegistry::add(QString::fromUtf16(FormNames::UserInfoManage), users);

    FormRegistry::Entry personal;
    personal.create = [] { return static_cast<QWidget *>(new TFrmUserManagement()); };
    // Only this entry reads request.Page, and it hands the page to the dialog to show.
    personal.prepare = [](QWidget *form, const FormRequest &request) {
        if (auto *dialog = qobject_cast<TFrmUserManagement *>(form))
            dialog->ShowPage(request.Page);
    };
    FormRegistry::add(QString::fromUtf16(FormNames::UserManagement), personal);
}

} // namespace CompanyForms
