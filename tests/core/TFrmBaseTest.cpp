/*
 * Tests the common base of work screens and two small dialogs by driving real Qt widgets with
 * QTest. BaseFormTest installs a recording input-method service and a remote-access object as
 * process-wide state in SetUp, and clears both in TearDown. A SampleScreen built inside a test
 * therefore sees the gateway's DefImeName. SampleScreen builds its controls, registers Enter
 * navigation and then calls FormCreate, which is where the tests expect the preferred input method
 * to be applied. The dialog tests queue a callback on ModalAnswer; it inspects and closes the
 * dialog when ModalDialogs::exec shows it.
 */
#include "core/TFrmBase.h"
#include "core/TFrmInformation.h"
#include "core/TFrmShowMessage.h"
#include "core/TdmRemoteAccess.h"
#include "platform/system/InputMethods.h"
#include "platform/ui/ModalDialogs.h"
#include "support/ModalAnswer.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextBlock>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QtTest/QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Records each name passed to activate and always reports two installed input methods, so a test
// can see the switch made on focus without touching the system's real input methods.
class RecordingInputMethods : public InputMethodService
{
public:
    QStringList activated;
    QStringList installedInputMethods() const override { return {u"pinyin"_s, u"wubi"_s}; }
    bool activate(const QString &name) override
    {
        // Names are appended in call order, so last() gives the most recent switch.
        activated << name;
        return true;
    }
};

// A small work screen as descendants build one: controls first, then FormCreate.
class SampleScreen : public TFrmBase
{
public:
    // A non-empty layoutImeName gives partNo an input method name set at build time; an empty one
    // leaves every control without a name.
    explicit SampleScreen(const QString &layoutImeName = {})
    {
        auto *layout = new QVBoxLayout(this);
        partNo = new QLineEdit(this);
        partNo->setObjectName(u"edtPartNO"_s);
        if (!layoutImeName.isEmpty())
            SetInputMethodName(partNo, layoutImeName);
        remark = new QPlainTextEdit(this);
        remark->setObjectName(u"memRemark"_s);
        brand = new QComboBox(this);
        brand->setEditable(true);
        last = new QLineEdit(this);
        last->setObjectName(u"edtLast"_s);
        save = new QPushButton(u"保存"_s, this);
        save->setObjectName(u"btnSave"_s);
        for (QWidget *w : {static_cast<QWidget *>(partNo), static_cast<QWidget *>(remark),
                           static_cast<QWidget *>(brand), static_cast<QWidget *>(last), static_cast<QWidget *>(save)})
            layout->addWidget(w);
        // Called before FormCreate, in the same order the header comment gives for descendants.
        EnterMovesFocus({partNo, last});
        FormCreate();
    }
    QLineEdit *partNo;
    QPlainTextEdit *remark;
    QComboBox *brand;
    QLineEdit *last;
    QPushButton *save;
};

class BaseFormTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both are globals that the base form reads, so they must be set before any SampleScreen
        // is built.
        InputMethods::setService(&inputMethods);
        dmRemoteAccess = &gateway;
    }
    void TearDown() override
    {
        // Reset to null because the fixture's objects are destroyed after the test, and a later
        // test must not reach them.
        InputMethods::setService(nullptr);
        dmRemoteAccess = nullptr;
    }
    RecordingInputMethods inputMethods;
    TdmRemoteAccess gateway;
};

} // namespace

TEST_F(BaseFormTest, PreferredInputMethodGoesToPlainEditBoxesOnly)
{
    gateway.DefImeName = u"wubi"_s;
    SampleScreen screen(u"pinyin"_s);
    // The gateway's preference replaces the layout's name on line edits and plain-text edits, even
    // on edits that had none.
    EXPECT_EQ(TFrmBase::InputMethodName(screen.partNo), u"wubi"_s);
    EXPECT_EQ(TFrmBase::InputMethodName(screen.remark), u"wubi"_s);
    EXPECT_EQ(TFrmBase::InputMethodName(screen.last), u"wubi"_s);
    // The editable combo's inner line edit and the button get no name, so only stand-alone edit
    // boxes count.
    EXPECT_TRUE(TFrmBase::InputMethodName(screen.brand->lineEdit()).isEmpty());
    EXPECT_TRUE(TFrmBase::InputMethodName(screen.save).isEmpty());

    screen.show();
    QApplication::setActiveWindow(&screen);
    screen.remark->setFocus();
    // Focus changes reach the input-method service through the event loop, so the test waits up to
    // a second for the first activation instead of checking at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !inputMethods.activated.isEmpty(); }, 1000));
    EXPECT_EQ(inputMethods.activated.last(), u"wubi"_s);
}

TEST_F(BaseFormTest, WithoutAPreferenceTheLayoutsInputMethodStays)
{
    gateway.DefImeName.clear();
    SampleScreen screen(u"pinyin"_s);
    EXPECT_EQ(TFrmBase::InputMethodName(screen.partNo), u"pinyin"_s);
    EXPECT_TRUE(TFrmBase::InputMethodName(screen.last).isEmpty());
}

TEST_F(BaseFormTest, EnterMovesToTheNextControlInTabOrder)
{
    SampleScreen screen;
    screen.show();
    QApplication::setActiveWindow(&screen);
    screen.last->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen.last->hasFocus(); }, 1000));
    // Enter in last moves focus to save, the next widget in layout and tab order, instead of
    // wrapping to the first edit.
    QTest::keyClick(screen.last, Qt::Key_Return);
    EXPECT_TRUE(screen.save->hasFocus()); // the next control, not the first
    EXPECT_TRUE(screen.isVisible());      // Enter did not close the form

    screen.partNo->setFocus();
    // Key_Enter from the keypad must act like Key_Return, moving to remark even though remark
    // itself is not in the EnterMovesFocus list.
    QTest::keyClick(screen.partNo, Qt::Key_Enter);
    EXPECT_TRUE(screen.remark->hasFocus());
}

TEST_F(BaseFormTest, GetComponentIgnoresLetterCase)
{
    SampleScreen screen;
    // Lookup by object name ignores case; an unknown name and a null name both give nullptr.
    EXPECT_EQ(screen.GetComponent(u"EDTPARTno"_s), screen.partNo);
    EXPECT_EQ(screen.GetComponent(u"btnSave"_s), screen.save);
    EXPECT_EQ(screen.GetComponent(u"edtMissing"_s), nullptr);
    EXPECT_EQ(screen.GetComponent(QString()), nullptr);
}

TEST_F(BaseFormTest, ClosingAWorkScreenFreesIt)
{
    // A QPointer turns null when its widget is deleted, which is how the test sees that closing
    // freed the screen.
    QPointer<SampleScreen> screen = new SampleScreen;
    screen->show();
    QTest::keyClick(screen, Qt::Key_Escape); // not a way to close a work screen
    EXPECT_TRUE(screen && screen->isVisible());
    screen->close();
    // Runs the pending deleteLater now, so the null check does not depend on a later event-loop
    // turn.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(screen.isNull());
}

TEST(InformationDialog, ShowsTheTextWithItsCaptionOrTheDefaultOne)
{
    // The empty caption and the whitespace-only caption should both fall back to the default
    // title, because the expected value is chosen after trimming.
    for (const QString &caption : {QString(), u"  "_s, u"使用协议"_s}) {
        ModalAnswer modals;
        TFrmInformation dialog;
        dialog.DisplayCaption = caption;
        dialog.DisplayText = u"第一段\n第二段"_s;
        QString shownTitle;
        QString shownText;
        int spacing = 0;
        modals.queue([&](QDialog &d) {
            auto &info = static_cast<TFrmInformation &>(d);
            shownTitle = info.windowTitle();
            shownText = info.redtMsg->toPlainText();
            // Checked on the last block, so the spacing must reach the second paragraph and not
            // only the first.
            spacing = int(info.redtMsg->document()->lastBlock().blockFormat().lineHeight());
            // Clicking Close ends exec, and the test expects Accepted as the result.
            info.btnClose->click();
        });
        EXPECT_EQ(ModalDialogs::exec(dialog), QDialog::Accepted);
        EXPECT_EQ(shownTitle, caption.trimmed().isEmpty() ? u"系统信息"_s : caption);
        EXPECT_EQ(shownText, u"第一段\n第二段"_s);
        EXPECT_EQ(spacing, 150);
    }
}

TEST(QuotationFinishedDialog, ConfirmsAndClosesOnOk)
{
    ModalAnswer modals;
    TFrmShowMessage dialog;
    EXPECT_EQ(dialog.windowTitle(), u"完成报价"_s);
    EXPECT_EQ(dialog.lblMessage->text(), u"报价提交成功"_s);
    modals.queue([](QDialog &d) { static_cast<TFrmShowMessage &>(d).btnOk->click(); });
    EXPECT_EQ(ModalDialogs::exec(dialog), QDialog::Accepted);
    EXPECT_FALSE(dialog.testAttribute(Qt::WA_DeleteOnClose)); // its caller frees it
}
