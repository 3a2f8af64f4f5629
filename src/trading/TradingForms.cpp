/*
 * Register fills the form registry with one entry per trading screen, keyed by its FormNames
 * constant. An entry can carry a create factory, a runCommand that casts the widget back to its
 * class and forwards a ribbon caption, an open hook and a ribbon builder of tabs, groups and
 * command captions. The vehicle search and the car type browser get only a factory. The listScreen
 * template builds the same shape for the two list screens that share a pending group and a history
 * group.
 */
#include "TradingForms.h"

#include "TFrmCarTypeViewOrigin.h"
#include "TFrmEnquiryDistribution.h"
#include "TFrmEnquirySolution.h"
#include "TFrmOfferPrice.h"
#include "TFrmPurchaseSP.h"
#include "TFrmSpStock.h"
#include "TFrmVINFastSearch.h"
#include "VehiclePanel.h"

#include "core/FormRegistry.h"
#include "platform/memtable/MemTable.h"

using namespace Qt::StringLiterals;

namespace {

// A list screen with a ribbon tab of two groups: "待处理" and the history.
template <class Form>
FormRegistry::Entry listScreen(const QStringList &pending, const QStringList &history, const QString &historyCaption)
{
    FormRegistry::Entry entry;
    // Each call builds a new form with no parent, so Form needs a default constructor.
    entry.create = [] { return static_cast<QWidget *>(new Form()); };
    entry.runCommand = [](QWidget *form, const QString &caption) {
        // qobject_cast gives null when the widget is not a Form, so the command answers false
        // instead of calling into the wrong class.
        auto *screen = qobject_cast<Form *>(form);
        return screen && screen->RunRibbonCommand(caption);
    };
    // The lists are captured by value: the call sites pass temporaries that are gone once Register
    // returns, while this builder stays in the registry.
    entry.ribbon = [pending, history, historyCaption](QWidget *) {
        FormRibbonTab tab;
        tab.caption = QString::fromUtf16(Form::RibbonTab);
        // The first group is always captioned "待处理"; for the purchase screen the second is "已处理历史"
        // holding "已接受" and "已拒绝".
        tab.groups = {FormRibbonGroup{u"待处理"_s, pending}, FormRibbonGroup{historyCaption, history}};
        return QList<FormRibbonTab>{tab};
    };
    return entry;
}

} // namespace

namespace TradingForms {

void Register()
{
    // The command factory is installed before the workbench entry is added; each call gives a new
    // VehiclePanel in a unique_ptr.
    OfferPriceCommands::setFactory([] { return std::make_unique<VehiclePanel>(); });
    FormRegistry::Entry offerPrice;
    offerPrice.create = [] { return static_cast<QWidget *>(new TFrmOfferPrice()); };
    offerPrice.runCommand = [](QWidget *form, const QString &caption) {
        auto *workbench = qobject_cast<TFrmOfferPrice *>(form);
        return workbench && workbench->RunRibbonCommand(caption);
    };
    offerPrice.open = [](QWidget *form) {
        if (auto *workbench = qobject_cast<TFrmOfferPrice *>(form))
            workbench->LoadSupplierID();
    };
    offerPrice.ribbon = [](QWidget *) {
        FormRibbonGroup group;
        // Group and tab share the RibbonTab caption; the group's commands come from
        // RibbonCommands.
        group.caption = QString::fromUtf16(TFrmOfferPrice::RibbonTab);
        group.commands = TFrmOfferPrice::RibbonCommands();
        FormRibbonTab tab;
        tab.caption = QString::fromUtf16(TFrmOfferPrice::RibbonTab);
        tab.groups = {group};
        return QList<FormRibbonTab>{tab};
    };
    FormRegistry::add(QString::fromUtf16(FormNames::OfferPrice), offerPrice);

    FormRegistry::Entry solution;
    solution.create = [] { return static_cast<QWidget *>(new TFrmEnquirySolution()); };
    solution.runCommand = [](QWidget *form, const QString &caption) {
        auto *workbench = qobject_cast<TFrmEnquirySolution *>(form);
        return workbench && workbench->RunRibbonCommand(caption);
    };
    // "未完成解决方案" runs once the screen is shown.
    solution.open = [](QWidget *form) {
        if (auto *workbench = qobject_cast<TFrmEnquirySolution *>(form))
            workbench->ShowPending();
    };
    solution.ribbon = [](QWidget *) {
        FormRibbonTab tab;
        tab.caption = QString::fromUtf16(TFrmEnquirySolution::RibbonTab);
        tab.groups = {FormRibbonGroup{QString::fromUtf16(TFrmEnquirySolution::RibbonGroup),
                                      {QString::fromUtf16(TFrmEnquirySolution::PendingCommand)}}};
        return QList<FormRibbonTab>{tab};
    };
    FormRegistry::add(QString::fromUtf16(FormNames::EnquirySolution), solution);
    FormRegistry::Entry distribution;
    distribution.create = [] { return static_cast<QWidget *>(new TFrmEnquiryDistribution()); };
    distribution.runCommand = [](QWidget *form, const QString &caption) {
        auto *screen = qobject_cast<TFrmEnquiryDistribution *>(form);
        return screen && screen->RunRibbonCommand(caption);
    };
    distribution.open = [](QWidget *form) {
        // ShowPending runs only while the order list table is inactive, so a screen whose list is
        // already loaded keeps it when opened again.
        auto *screen = qobject_cast<TFrmEnquiryDistribution *>(form);
        if (screen && !screen->kbmtblOrderList->isActive())
            screen->ShowPending();
    };
    distribution.ribbon = [](QWidget *) {
        FormRibbonTab tab;
        tab.caption = QString::fromUtf16(TFrmEnquiryDistribution::RibbonTab);
        // Besides its command captions, the history group carries one pair: the finished command
        // with its hint text.
        tab.groups = {FormRibbonGroup{u"待处理清单"_s, TFrmEnquiryDistribution::PendingCommands()},
                      FormRibbonGroup{u"历史"_s,
                                      TFrmEnquiryDistribution::HistoryCommands(),
                                      {{QString::fromUtf16(TFrmEnquiryDistribution::FinishedCommand),
                                        QString::fromUtf16(TFrmEnquiryDistribution::FinishedHint)}}}};
        return QList<FormRibbonTab>{tab};
    };
    FormRegistry::add(QString::fromUtf16(FormNames::EnquiryDistribution), distribution);

    // No runCommand, open hook or ribbon, so the registry can only create this screen.
    FormRegistry::Entry vinSearch;
    vinSearch.create = [] { return static_cast<QWidget *>(new TFrmVINFastSearch()); };
    FormRegistry::add(QString::fromUtf16(FormNames::VINFastSearch), vinSearch);

    FormRegistry::Entry browser;
    browser.create = [] { return static_cast<QWidget *>(new TFrmCarTypeViewOrigin()); };
    FormRegistry::add(QString::fromUtf16(FormNames::CarTypeViewOrigin), browser);

    FormRegistry::add(QString::fromUtf16(FormNames::PurchaseSP),
                      listScreen<TFrmPurchaseSP>({u"待处理"_s}, {u"已接受"_s, u"已拒绝"_s}, u"已处理历史"_s));
    // The stock screen puts three commands in its pending group and two in "历史".
    FormRegistry::add(QString::fromUtf16(FormNames::SpStock),
                      listScreen<TFrmSpStock>({u"待备货"_s, u"备货中"_s, u"备货完成"_s},
                                              {u"交易完成"_s, u"交易已取消"_s}, u"历史"_s));
}

} // namespace TradingForms
