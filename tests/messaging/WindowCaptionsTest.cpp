// Every window of the messaging client carries a name in the window list and the task switcher:
// its own, or the program's caption; none the executable's name, which the window system shows for
// a window without a caption.

#include "MessagingClientFixture.h"

#include "core/uConst.h"
#include "messaging/TFrmTZHint.h"
#include "messaging/TfrmCutPicRZ.h"
#include "messaging/TfrmQvSelectUser.h"
#include "messaging/TfrmQvShowPIC.h"
#include "messaging/TfrmShowUserInfo.h"
#include "platform/ui/MessageBoxService.h"
#include "platform/ui/ProgressWindow.h"
#include "platform/ui/WindowCaptions.h"
#include "support/ModalAnswer.h"

#include <QApplication>
#include <QScopeGuard>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace {

class MessagingWindowCaptionsTest : public MessagingClientTest
{
protected:
    // "<class> <objectName>: <name the window system is given>" for every window shown.
    static QStringList shownWindows()
    {
        QStringList shown;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowHandle())
                shown << QString::fromLatin1(w->metaObject()->className()) + u' ' + w->objectName() + u": "_s
                             + w->windowHandle()->title();
        shown.sort();
        return shown;
    }
};

TEST_F(MessagingWindowCaptionsTest, EveryWindowShownHasItsOwnNameOrTheProgramsCaption)
{
    const QString program = QString::fromUtf16(uConst::AppTitle);
    MessageBoxes::setProgramCaption(program);
    const auto noCaption = qScopeGuard([] { MessageBoxes::setProgramCaption(QString()); });
    const WindowCaptions captions;

    TFrmVLKChat &chat = *client->ChatWindow();
    chat.show();
    chat.WMChatNotify(0);
    chat.WMChatNotify(1);
    chat.WMChatNotify(3, u"询价单||1"_s);
    client->NoticeWindow()->show();
    TfrmQvSelectUser picker(&chat);
    picker.show();
    auto *card = new TfrmShowUserInfo(&chat);
    card->show();
    QImage picture(120, 80, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    TfrmQvShowPIC::Instance(&chat)->ShowPic(picture, QString());
    const ProgressWindow progress(u"正在加载数据："_s, 100, &chat);

    const QStringList expected{
        u"QFrame progressWindow: "_s + program,
        u"TFrmQvMsgHint toastNewMessage: 新消息"_s,
        u"TFrmQvMsgHint toastNewOrder: 新单据提醒"_s,
        u"TFrmQvMsgHint toastNewRemind: 新通知"_s,
        u"TFrmTZHint frmTZHint: 通知"_s,
        u"TFrmVLKChat "_s + chat.objectName() + u": Vellik"_s,
        u"TfrmQvSelectUser "_s + picker.objectName() + u": 用户选择"_s,
        u"TfrmQvShowPIC "_s + TfrmQvShowPIC::Current()->objectName() + u": 图片显示"_s,
        u"TfrmShowUserInfo TfrmShowUserInfo: "_s + program,
    };
    EXPECT_EQ(shownWindows().join(u'\n').toStdString(), expected.join(u'\n').toStdString());

    // The capture covers the desktop (the progress window steps aside for it, as for every modal
    // window): it is looked at while it is up.
    chat.FrmCutPic->Grabscreens = [] {
        CapturedScreen screen{QRect(0, 0, 200, 120), QRect(0, 0, 200, 120), QImage(200, 120, QImage::Format_RGB32)};
        screen.image.fill(Qt::blue);
        return QList<CapturedScreen>{screen};
    };
    QStringList whileCapturing;
    modals.queue([&](QDialog &dialog) {
        whileCapturing = shownWindows();
        dialog.reject();
    });
    chat.CutPicHotkey();
    ASSERT_EQ(modals.shownCount(), 1);
    EXPECT_TRUE(whileCapturing.contains(u"TfrmCutPicRZ frmCutPicRZ: "_s + program))
        << whileCapturing.join(u'\n').toStdString();
    card->close();
}

} // namespace
