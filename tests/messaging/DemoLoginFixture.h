#pragma once
// The demo company's user logged in through the real gateway, and a temporary folder as the
// messaging cache (pictures and files of conversations land there).

#include "support/DemoLoginFixture.h"

#include "controls/qvPublic.h"
#include "core/TdmApplicationDatabase.h"
#include "messaging/TFrmVLKChat.h"
#include "messaging/TIVLK.h"
#include "messaging/Trzpagecontrol.h"
#include "messaging/Trztabsheet.h"

#include <QTemporaryDir>

#include <memory>

class DemoLoginTest : public DemoLoginFixture
{
protected:
    void SetUp() override
    {
        DemoLoginFixture::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(cache.isValid());
        qvPublic::SetCacheFolder(cache.path() + u'/');
    }

    QTemporaryDir cache;
};

// The demo company's sales group "销售部群": its conversation and the chat that shows it.
inline const QString DemoSalesGroup = QStringLiteral("2C8F6A93-E1D4-4B05-97A2-6F0D3B8E1C74");
inline const QString DemoSalesGroupChat = QStringLiteral("74B9E2D0-1A5C-4F36-9E87-C3D0B6A1F529");

// The same, with the messaging client as the program makes it against the demo server.
class DemoChatClientTest : public DemoLoginTest
{
protected:
    void SetUp() override
    {
        DemoLoginTest::SetUp();
        if (HasFatalFailure())
            return;
        client = std::make_unique<TIVLK>(server.baseUrl());
        Messaging::setClient(client.get());
    }
    void TearDown() override
    {
        releaseStartupTables();
        client.reset();
        DemoLoginTest::TearDown();
    }

    // The company record and the user's rights as the log-in reads them, for a main window over
    // the client; released before the client goes.
    void readStartupTables()
    {
        database = std::make_unique<TdmApplicationDatabase>();
        dmApplicationDatabase = database.get();
        ASSERT_TRUE(database->GetCompany());
        ASSERT_TRUE(database->GetCurrentUserRights());
    }
    void releaseStartupTables()
    {
        if (dmApplicationDatabase == database.get())
            dmApplicationDatabase = nullptr;
        database.reset();
    }

    // The sales group's page in the chat window, opened as a click on the group opens it.
    Trztabsheet *openSalesGroup()
    {
        TInitSheetData init;
        init.AddType = 1;
        init.InitType = 1;
        init.NeedOpenData = true;
        init.ChatID = DemoSalesGroup;
        TChatData chat;
        chat.ChatID = DemoSalesGroupChat;
        chat.ChatType = 1;
        chat.Level = 1;
        chat.DestCorpID = dmRemoteAccess->CorpGUID;
        return client->ChatWindow()->rzpgcntrlChat->Newpage(init, chat);
    }

    std::unique_ptr<TIVLK> client;
    std::unique_ptr<TdmApplicationDatabase> database;
};
