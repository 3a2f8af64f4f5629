#include "TradingForms.h"

#include "TFrmCarTypeViewOrigin.h"
#include "TFrmOfferPrice.h"
#include "TFrmVINFastSearch.h"
#include "VehiclePanel.h"

#include "core/FormRegistry.h"

using namespace Qt::StringLiterals;

namespace TradingForms {

void Register()
{
    OfferPriceCommands::setFactory([] { return std::make_unique<VehiclePanel>(); });
    FormRegistry::Entry offerPrice;
    offerPrice.create = [] { return static_cast<QWidget *>(new TFrmOfferPrice()); };
    offerPrice.runCommand = [](QWidget *form, const QString &caption) {
        auto *workbench = qobject_cast<TFrmOfferPrice *>(form);
        return workbench && workbench->RunRibbonCommand(caption);
    };
    offerPrice.ribbon = [](QWidget *) {
        FormRibbonGroup group;
        group.caption = QString::fromUtf16(TFrmOfferPrice::RibbonTab);
        group.commands = TFrmOfferPrice::RibbonCommands();
        FormRibbonTab tab;
        tab.caption = QString::fromUtf16(TFrmOfferPrice::RibbonTab);
        tab.groups = {group};
        return QList<FormRibbonTab>{tab};
    };
    FormRegistry::add(QString::fromUtf16(FormNames::OfferPrice), offerPrice);

    FormRegistry::Entry vinSearch;
    vinSearch.create = [] { return static_cast<QWidget *>(new TFrmVINFastSearch()); };
    FormRegistry::add(QString::fromUtf16(FormNames::VINFastSearch), vinSearch);

    FormRegistry::Entry browser;
    browser.create = [] { return static_cast<QWidget *>(new TFrmCarTypeViewOrigin()); };
    FormRegistry::add(QString::fromUtf16(FormNames::CarTypeViewOrigin), browser);
}

} // namespace TradingForms
