#include "TradingScreens.h"

#include "TFrmCarTypeExpand.h"
#include "TfrmPartConfirm.h"
#include "TfrmPartDescLog.h"
#include "company/TFrmImageManage.h"
#include "controls/TqvDesignCheckBox.h"
#include "core/TFrmBase.h"
#include "platform/ui/ModalDialogs.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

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
    static Openers installed;
    return installed;
}

// Says plainly that the screen is not part of the program yet; what it would have received stays
// inside the program.
int showStandIn(QWidget *owner, const QString &caption)
{
    TFrmBase dialog(owner, TFrmBase::Style::Dialog);
    dialog.setObjectName(u"screenStandIn"_s);
    dialog.setWindowTitle(caption);
    auto *layout = new QVBoxLayout(&dialog);
    auto *note = new QLabel(u"此功能尚未完成，暂时不能使用。"_s, &dialog);
    note->setObjectName(u"standInText"_s);
    note->setAlignment(Qt::AlignCenter);
    auto *buttons = new QDialogButtonBox(&dialog);
    QPushButton *close = buttons->addButton(u"关闭"_s, QDialogButtonBox::RejectRole);
    QObject::connect(close, &QPushButton::clicked, &dialog, &QDialog::reject);
    layout->addStretch(1);
    layout->addWidget(note);
    layout->addStretch(1);
    layout->addWidget(buttons);
    dialog.resize(360, 160);
    return ModalDialogs::exec(dialog);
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
    form.MyCreateData(request.createKind, request.InquiryID, request.DocEntry);
    form.GreatePnl(request.qvpartid, request.DocEntry);
    ModalDialogs::exec(form);
}

} // namespace TradingScreens
