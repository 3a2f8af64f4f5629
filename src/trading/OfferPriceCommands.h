#pragma once
// The vehicle panel "车辆信息" of the quotation workbench. The workbench owns one; its pages call it
// from their focused-line updates, and the form when the pending page is shown again. The panel
// reaches the workbench through its public methods and its pages.
//
// This base does nothing: the panel that implements it is installed with setFactory().

#include <functional>
#include <memory>

class TFrmOfferPrice;

class OfferPriceCommands
{
public:
    virtual ~OfferPriceCommands() = default;

    // 0 shows the focused pending line's vehicle, 1 the focused history line's.
    virtual void ShowVehicleInfo(TFrmOfferPrice &form, int kind)
    {
        (void)form;
        (void)kind;
    }

    using Factory = std::function<std::unique_ptr<OfferPriceCommands>()>;
    // The set every new workbench gets (an empty factory: this base set).
    static void setFactory(Factory factory);
    static std::unique_ptr<OfferPriceCommands> create();
};
