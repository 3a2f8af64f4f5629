#pragma once
// A page control in a window, its server calls answered by the test: every call a page raises is
// recorded (business name, lines in order) and answered from a script per business name.

#include "messaging/Tchartpanel.h"
#include "messaging/Trzpagecontrol.h"
#include "messaging/Trztabsheet.h"
#include "platform/remote/RemoteValue.h"
#include "support/ScriptedMessageBoxes.h"

#include <gtest/gtest.h>

#include <QMap>
#include <QWidget>

#include <functional>
#include <memory>

struct RaisedCall
{
    Trztabsheet *sender = nullptr;
    QString business;
    QStringList lines;
};

// A dataset of text fields.
RemoteDataSet textTable(const QStringList &fields, const QList<QStringList> &rows);
// A reply record: "Result" true and the given tables as "Dataset0", "Dataset1", ...
RemoteValue replyWith(const QList<RemoteDataSet> &tables, bool result = true);

// The reply of "VLK_NewChat" for a conversation.
struct ConversationReply
{
    QString chatCorpID = QStringLiteral("11111111-2222-3333-4444-555555555555");
    QString caption = QStringLiteral("讨论组");
    QString shortName = QStringLiteral("宏达汽配");
    int level = 2;
    int refusal = 0;
    QString ownItem = QStringLiteral("B-ITEM"); // the own side's entry ("Dataset4" "ChatCropItemGUID")
    QList<QStringList> otherMembers{{QStringLiteral("A-ITEM"), QStringLiteral("王经理"), QStringLiteral("U-OTHER")}};
    QList<QStringList> ownMembers{{QStringLiteral("U-ME"), QStringLiteral("我")}};
    RemoteValue value() const;
};

class ChatFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    TLoginData me;
    std::unique_ptr<QWidget> window;
    Trzpagecontrol *control = nullptr;
    QList<RaisedCall> calls;
    // Answers by business name; a missing one fails the call.
    QMap<QString, std::function<RemoteValue(const RaisedCall &)>> answers;
    QMap<QString, bool> results; // "Result" of the call record (true unless set)
    ScriptedMessageBoxes boxes;

    void answer(const QString &business, const RemoteValue &reply)
    {
        answers[business] = [reply](const RaisedCall &) { return reply; };
    }
    // Opens a conversation page the way the chat window does.
    Trztabsheet *open(const ConversationReply &reply, int chatType, int initType = 1);
    QStringList businesses() const;
    RaisedCall last(const QString &business) const;
    // The parameter lines of every call of business, in the order raised.
    QList<QStringList> linesOf(const QString &business) const;
};
