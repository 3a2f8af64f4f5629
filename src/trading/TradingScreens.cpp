#include "TradingScreens.h"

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

// Shows what the screen would have received, until the screen itself is installed.
int showStandIn(QWidget *owner, const QString &caption, const QStringList &values)
{
    TFrmBase dialog(owner, TFrmBase::Style::Dialog);
    dialog.setObjectName(u"screenStandIn"_s);
    dialog.setWindowTitle(caption);
    auto *layout = new QVBoxLayout(&dialog);
    auto *note = new QLabel(u"此功能尚未安装，调用参数如下："_s, &dialog);
    auto *text = new QPlainTextEdit(values.join(u'\n'), &dialog);
    text->setObjectName(u"standInValues"_s);
    text->setReadOnly(true);
    auto *buttons = new QDialogButtonBox(&dialog);
    QPushButton *close = buttons->addButton(u"关闭"_s, QDialogButtonBox::RejectRole);
    QObject::connect(close, &QPushButton::clicked, &dialog, &QDialog::reject);
    layout->addWidget(note);
    layout->addWidget(text);
    layout->addWidget(buttons);
    dialog.resize(420, 260);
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
    showStandIn(owner, u"车型详情"_s,
                {u"cartypeid = "_s + request.cartypeid, u"IDSign = "_s + QString::number(request.IDSign),
                 u"SVIN = "_s + request.SVIN});
}

bool showImageManage(QWidget *owner, const ImageManage &request)
{
    if (openers().images)
        return openers().images(owner, request);
    showStandIn(owner, request.caption, {u"DocID = "_s + request.DocID, u"ImageGroup = "_s + request.ImageGroup});
    return false;
}

int showPartDescLog(QWidget *owner, const PartDescLog &request)
{
    if (openers().descLog)
        return openers().descLog(owner, request);
    showStandIn(owner, u"配件描述日志"_s,
                {u"CanAdd = "_s + (request.CanAdd ? u"true"_s : u"false"_s), u"SearchKind = "_s + request.SearchKind,
                 u"pPartID = "_s + request.pPartID});
    // The stand-in never confirms anything.
    return 0;
}

void showPartConfirm(QWidget *owner, const PartConfirm &request)
{
    if (openers().confirm) {
        openers().confirm(owner, request);
        return;
    }
    showStandIn(owner, u"配件配置确认"_s,
                {u"pzBtn = "_s + request.pzBtnCaption, u"slBtn = "_s + request.slBtnCaption,
                 u"mmo1 = "_s + request.mmo1Text,
                 u"MyCreateData(%1, %2, %3)"_s.arg(request.createKind).arg(request.InquiryID, request.DocEntry),
                 u"GreatePnl(%1, %2)"_s.arg(request.qvpartid, request.DocEntry)});
}

} // namespace TradingScreens
