#pragma once
// The commands of the quotation workbench that belong to the price dialog, to finishing, refusing
// and pausing lines, and to the vehicle panel. The workbench owns one set and calls it from its
// buttons and its focused-line update; the set reaches the workbench through its public methods
// (tables, CheckDstrState, LoadPrices, Refresh, UpdateFocusedLine, UpdateSelection, ...).
//
// This base set does nothing: the buttons are laid out and enabled by the workbench's own rules,
// and the set that implements them is installed with setFactory().

#include <functional>
#include <memory>

class TFrmOfferPrice;

class OfferPriceCommands
{
public:
    virtual ~OfferPriceCommands() = default;

    // "添加价格(&A)", "修改价格(&E)", "删除价格(&D)" of the focused line.
    virtual void AddPrice(TFrmOfferPrice &form) { (void)form; }
    virtual void EditPrice(TFrmOfferPrice &form) { (void)form; }
    virtual void DeletePrice(TFrmOfferPrice &form) { (void)form; }
    // "完成报价(&B)", "无法报价(&J)" of the focused line.
    virtual void FinishQuote(TFrmOfferPrice &form) { (void)form; }
    virtual void CannotQuote(TFrmOfferPrice &form) { (void)form; }
    // "批量完成报价(&W)", "批量暂停报价(&Q)" of the ticked lines.
    virtual void BatchFinish(TFrmOfferPrice &form) { (void)form; }
    virtual void BatchPause(TFrmOfferPrice &form) { (void)form; }
    // The select-all boxes "报价全选" and "暂停全选", after the user clicked them.
    virtual void SelectAllQuote(TFrmOfferPrice &form) { (void)form; }
    virtual void SelectAllPause(TFrmOfferPrice &form) { (void)form; }
    // The vehicle panel "车辆信息": 0 shows the focused pending line's vehicle.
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
