#pragma once
// The demo company logged in with every trading and company screen registered, as the main window
// finds them: the base of the sweeps that open every screen of the form registry.

#include "support/DemoLoginFixture.h"
#include "support/TempProgramFolder.h"

#include "company/CompanyForms.h"
#include "core/FormRegistry.h"
#include "core/MessagingFacade.h"
#include "core/TdmApplicationDatabase.h"
#include "platform/ui/ProgressWindow.h"
#include "trading/OfferPriceCommands.h"
#include "trading/TradingForms.h"

#include <memory>

class ScreenRegistryFixture : public DemoLoginFixture
{
protected:
    void SetUp() override
    {
        DemoLoginFixture::SetUp();
        if (HasFatalFailure())
            return;
        database = std::make_unique<TdmApplicationDatabase>();
        dmApplicationDatabase = database.get();
        Messaging::setClient(&messaging);
        FormRegistry::clear();
        TradingForms::Register();
        CompanyForms::Register();
    }
    void TearDown() override
    {
        FormRegistry::clear();
        // The registration gave the workbench its vehicle panel; later tests make their own.
        OfferPriceCommands::setFactory({});
        Messaging::setClient(nullptr);
        dmApplicationDatabase = nullptr;
        database.reset();
        DemoLoginFixture::TearDown();
    }

    // The reference tables the main window reads after log-in.
    void ReadStartupTables()
    {
        ASSERT_TRUE(database->GetCompany());
        ASSERT_TRUE(database->GetCurrentUserRights());
        ASSERT_TRUE(database->GetMainUIValues());
        ASSERT_TRUE(database->GetMainUINews());
    }

    TempProgramFolder folder;
    ProgressWindowRecorder progress;
    RecordingMessagingFacade messaging;
    std::unique_ptr<TdmApplicationDatabase> database;
};
