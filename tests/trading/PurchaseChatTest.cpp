// The chat buttons of the purchase-line and stock screens: each opens the line's conversation with
// the platform at its own lever.

#include "PurchaseFixture.h"

#include "core/MessagingFacade.h"
#include "platform/ui/DataGrid.h"
#include "trading/TFrmPurchaseSP.h"
#include "trading/TFrmSpStock.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Points the Messaging client at a recording facade for each test. The facade is installed after
// the base set-up and removed before the base tear-down, so any call a screen makes lands in
// messaging.calls. The single test runs one case per screen: it opens the screen into a state that
// reads the fixture's three lines, then clicks Chat on row 1.
class PurchaseChatTest : public PurchaseTest
{
protected:
    void SetUp() override
    {
        PurchaseTest::SetUp();
        Messaging::setClient(&messaging);
    }
    void TearDown() override
    {
        Messaging::setClient(nullptr);
        PurchaseTest::TearDown();
    }
    RecordingMessagingFacade messaging;
};

TEST_F(PurchaseChatTest, EachScreensChatButtonOpensTheLinesConversationAtItsLever)
{
    // The expected call carries the platform id twice, as its third and eighth fields.
    const QString platform = u"F92E806A-EE5D-40ED-AABA-343031C95E28"_s;
    struct Case
    {
        const char *button;
        std::function<std::unique_ptr<PurchaseListForm>()> open;
        int lever;
    };
    const Case cases[] = {
        {"开单沟通",
         [] {
             auto screen = std::make_unique<TFrmPurchaseSP>();
             screen->RunRibbonCommand(u"待处理"_s);
             return std::unique_ptr<PurchaseListForm>(std::move(screen));
         },
         12},
        {"备货沟通",
         [] {
             auto screen = std::make_unique<TFrmSpStock>();
             screen->SetState(1);
             return std::unique_ptr<PurchaseListForm>(std::move(screen));
         },
         13},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button);
        // The list is cleared per case so the comparison sees only the one call this screen's
        // click makes.
        messaging.calls.clear();
        const std::unique_ptr<PurchaseListForm> screen = c.open();
        ASSERT_EQ(screen->List()->recordCount(), 3);
        // Row 1 is the fixture's second line, so every id in the call ends in 2: CHAT-2, MAN-2,
        // PUR-2 and document CG002. Only the lever differs between the cases, 12 for one screen
        // and 13 for the other.
        emit screen->Grid()->buttonClicked(1, u"Chat"_s);
        EXPECT_EQ(messaging.calls, QStringList{u"Chat|CHAT-2|"_s + platform + u"|MAN-2|PUR-2|"_s
                                               + QString::number(c.lever) + u"|2|"_s + platform + u"|CG002"_s});
    }
}

} // namespace
