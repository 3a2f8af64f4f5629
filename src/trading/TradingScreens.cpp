/*
 * Each show function first looks for an installed opener in one process-wide Openers record and
 * hands it the owner and the request. Without one it builds the real dialog on the stack, copies
 * the request's fields in, loads it and runs it through ModalDialogs::exec. The setters move a
 * function into that record; because an empty std::function tests false, installing an empty one
 * brings back the dialog path.
 */
#include "TradingScreens.h"

#include "TFrmCarTypeExpand.h"
#include "TfrmPartConfirm.h"
#include "TfrmPartDescLog.h"
#include "company/TFrmImageManage.h"
#include "controls/TqvDesignCheckBox.h"
#include "platform/ui/ModalDialogs.h"

using namespace Qt::StringLiterals;

namespace {

struct Openers
{
    TradingScreens::CarTypeDetailsOpener carType;
    TradingScreens::ImageManageOpener images;
    TradingScreens::PartDescLogOpener descLog;
    TradingScreens::PartConfirmOpener confirm;
};

Openers &openers()
{
    // A function-local static is built on first use, so a setter can run before any show call.
    static Openers installed;
    return installed;
}

} // namespace

namespace TradingScreens {

void setCarTypeDetailsOpener(CarTypeDetailsOpener opener)
{
    openers().carType = std::move(opener);
}

void setImageManageOpener(ImageManageOpener opener)
{
    openers().images = std::move(opener);
}

void setPartDescLogOpener(PartDescLogOpener opener)
{
    openers().descLog = std::move(opener);
}

void setPartConfirmOpener(PartConfirmOpener opener)
{
    openers().confirm = std::move(opener);
}

void showCarTypeDetails(QWidget *owner, const CarTypeDetails &request)
{
    if (openers().carType) {
        openers().carType(owner, request);
        return;
    }
    // The dialog lives on this call's stack and is destroyed when the function returns.
    TFrmCarTypeExpand dialog(owner);
    dialog.cartypeid = request.cartypeid;
    dialog.IDSign = request.IDSign;
    dialog.SVIN = request.SVIN;
    dialog.getcartype();
    ModalDialogs::exec(dialog);
}

bool showImageManage(QWidget *owner, const ImageManage &request)
{
    if (openers().images)
        return openers().images(owner, request);
    TFrmImageManage manager(owner);
    manager.setWindowTitle(request.caption);
    manager.DocID = request.DocID;
    manager.DocID2 = request.DocID2;
    manager.ImageGroup = request.ImageGroup;
    manager.ImgGrp2 = request.ImgGrp2;
    manager.Refresh();
    ModalDialogs::exec(manager);
    // HasAppend is read after the modal run ends, while the stack dialog still exists.
    return manager.HasAppend;
}

int showPartDescLog(QWidget *owner, const PartDescLog &request)
{
    if (openers().descLog)
        return openers().descLog(owner, request);
    TfrmPartDescLog dialog(owner);
    dialog.CanAdd = request.CanAdd;
    dialog.SearchKind = request.SearchKind;
    dialog.pPartID = request.pPartID;
    dialog.pPartName = request.pPartName;
    // Read before the dialog's own event loop runs, so nothing can answer it half-loaded.
    dialog.FormShow();
    // The modal result is passed back unchanged.
    return ModalDialogs::exec(dialog);
}

void showPartConfirm(QWidget *owner, const PartConfirm &request)
{
    if (openers().confirm) {
        openers().confirm(owner, request);
        return;
    }
    TfrmPartConfirm form(owner);
    form.pzBtn->SetCaption(request.pzBtnCaption);
    form.slBtn->SetCaption(request.slBtnCaption);
    form.mmo1->setPlainText(request.mmo1Text);
    // MyCreateData takes the kind, enquiry key and part line key; GreatePnl then takes qvpartid
    // and the same DocEntry, in the order the request describes.
    form.MyCreateData(request.createKind, request.InquiryID, request.DocEntry);
    form.GreatePnl(request.qvpartid, request.DocEntry);
    ModalDialogs::exec(form);
}

} // namespace TradingScreens
