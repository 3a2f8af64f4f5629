#pragma once
// The screens of the other subsystems, by name, for the main window and the home page. Core does
// not link the libraries that hold them: the program's entry registers each screen at start, tests
// register stand-ins, and a screen that nobody registered is reported as not available yet.

#include "uConst.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QObject;
class QWidget;

// What the caller wants of a screen before it is shown.
struct FormRequest
{
    // Detail forms: the action on their record.
    TTableAction TableAction = TTableAction::TaRead;
    // Screens with several pages: the caption of the page to show (empty: as laid out).
    QString Page;
};

// A work screen's own ribbon tab, merged into the main window's ribbon while the screen is in front.
struct FormRibbonGroup
{
    QString caption;
    QStringList commands;               // captions, run through the registry's command runner
    QHash<QString, QString> hints = {}; // caption -> the hint its button shows (none: no hint)
};
struct FormRibbonTab
{
    QString caption;
    QList<FormRibbonGroup> groups;
};

namespace FormRegistry {

// A new screen without owner; nullptr when it cannot be made.
using Create = std::function<QWidget *()>;
// Work done on a new screen before it is shown: a detail form's table action and its read, the
// page of a screen with several pages, a screen's first read.
using Prepare = std::function<void(QWidget *form, const FormRequest &request)>;
// Runs a command of the screen by its caption ("待报价配件", "刷新列表"); false when it has none.
using RunCommand = std::function<bool(QWidget *form, const QString &caption)>;
// The ribbon tabs of a work screen, in order.
using Ribbon = std::function<QList<FormRibbonTab>(QWidget *form)>;
// A work screen's first reads, run once the screen stands whole in its tab: the user sees the new
// screen at once, busy while they wait, and what it is made with makes no call.
using Open = std::function<void(QWidget *form)>;

struct Entry
{
    Create create;
    Prepare prepare;       // optional
    RunCommand runCommand; // optional: without it, commands are found by caption (see runCommand)
    Ribbon ribbon;         // optional: without it, the screen's own RibbonBar, when it has one
    Open open;             // optional: a work screen without first reads
};

void add(const QString &name, const Entry &entry);
void remove(const QString &name);
void clear();
bool contains(const QString &name);

// A new screen of this name, tagged with it; nullptr when none is registered or none was made.
QWidget *create(const QString &name);
// The name a screen was created under (empty for any other widget).
QString nameOf(const QObject *form);
// Runs the registered preparation of the screen's name, if any.
void prepare(QWidget *form, const FormRequest &request);
// Runs the registered first reads of a work screen, if any, as the screen's own input (busy while
// they wait).
void open(QWidget *form);
// Runs a command of the screen: its name's registered runner, otherwise the first enabled action,
// then the first enabled button, of the screen whose caption (accelerator ignored) is the caption.
bool runCommand(QWidget *form, const QString &caption);
// The ribbon tabs the screen brings into the main window: the registered ones, otherwise the
// visible tabs, groups and commands of its own RibbonBar; empty for a screen without ribbon.
QList<FormRibbonTab> ribbonOf(QWidget *form);

// What the user is told about a screen that is not part of the program yet: never an internal name.
QString NotAvailableText();
// Registers a stand-in for a screen that is not built yet: a work screen (modal false) or a dialog
// that says plainly that the screen is not available yet.
void addNotAvailable(const QString &name, const QString &caption, bool modal);

} // namespace FormRegistry

// The names under which the screens of the other subsystems are registered (their class names).
namespace FormNames {
inline constexpr char16_t EnquiryDistribution[] = u"TFrmEnquiryDistribution";
inline constexpr char16_t EnquirySolution[] = u"TFrmEnquirySolution";
inline constexpr char16_t OfferPrice[] = u"TFrmOfferPrice";
inline constexpr char16_t PurchaseSP[] = u"TFrmPurchaseSP";
inline constexpr char16_t SpStock[] = u"TFrmSpStock";
inline constexpr char16_t RightSet[] = u"TFrmRightSet";
inline constexpr char16_t CorpAccount[] = u"TFrmCorpAccount";
inline constexpr char16_t CompanyBusiness[] = u"TFrmCompanyBusiness";
inline constexpr char16_t SetHintUser[] = u"TFrmSetHintUser";
inline constexpr char16_t CompanyDepartDetail[] = u"TFrmCompanyDepartDetail";
inline constexpr char16_t CompanyStaff[] = u"TFrmCompanyStaff";
inline constexpr char16_t CompanyDepartment[] = u"TFrmCompanyDepartment";
inline constexpr char16_t UserInfoManage[] = u"TFrmUserInfoManage";
inline constexpr char16_t CompanyWellRegister[] = u"TFrmCompanyWellRegister";
inline constexpr char16_t CompanyBankManage[] = u"TFrmCompanyBankManage";
inline constexpr char16_t CompanyDlvAdressManage[] = u"TFrmCompanyDlvAdressManage";
inline constexpr char16_t UserManagement[] = u"TFrmUserManagement";
inline constexpr char16_t VINFastSearch[] = u"TFrmVINFastSearch";
inline constexpr char16_t CarTypeViewOrigin[] = u"TFrmCarTypeViewOrigin";
} // namespace FormNames
