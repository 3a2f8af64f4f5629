/*
 * Builds the fake server replies the chat tests use and a page-control fixture that answers its
 * pages' calls. textTable makes all-text datasets, replyWith wraps them in a record with "Result"
 * and positional "DatasetN" keys, and ConversationReply::value assembles the eight datasets of a
 * conversation reply from its fields. SetUp hooks Onopendata so every call is first recorded in
 * calls, then answered from answers and results. open scripts "VLK_NewChat" before asking the
 * control for a page, so the page's first call finds its reply. businesses, last and linesOf read
 * back what was recorded.
 */
#include "ChatFixture.h"

using namespace Qt::StringLiterals;

RemoteDataSet textTable(const QStringList &fields, const QList<QStringList> &rows)
{
    QList<RemoteField> defs;
    for (const QString &f : fields)
        defs.append(RemoteField{f, FieldType::Text, 100});
    RemoteDataSetBuilder builder(defs);
    for (const QStringList &row : rows) {
        QVariantList cells;
        for (const QString &cell : row)
            cells.append(cell);
        // A row the builder rejects fails the test without stopping it; the table is still
        // finished.
        EXPECT_TRUE(builder.appendRow(cells));
    }
    return builder.finish();
}

RemoteValue replyWith(const QList<RemoteDataSet> &tables, bool result)
{
    RemoteRecord record;
    // "Result" comes first; replyWith defaults it to true.
    record.insert(u"Result"_s, RemoteValue(result));
    for (qsizetype i = 0; i < tables.size(); ++i)
        record.insert(u"Dataset"_s + QString::number(i), RemoteValue(tables.at(i)));
    return RemoteValue(record);
}

RemoteValue ConversationReply::value() const
{
    // Dataset0 carries refusal as its single row, so a nonzero refusal is what a test sets to have
    // the conversation refused.
    const RemoteDataSet ds0 = textTable({u"result"_s}, {{QString::number(refusal)}});
    // Empty tables such as this one, ds6 and ds7 keep the later datasets at their expected
    // positions.
    const RemoteDataSet ds1 = textTable({u"x"_s}, {});
    // The one row ties chatCorpID, shortName, caption and level ("Lever") to this reply; its
    // "ChatGuid" matches the "CHAT-1" that open puts in TChatData.
    const RemoteDataSet ds2 = textTable({u"ChatCropItemGUID"_s, u"ChatCropGUID"_s, u"ShortName"_s, u"CropGUID"_s,
                                         u"DocNum"_s, u"ChatGuid"_s, u"Caption"_s, u"Lever"_s, u"Order"_s},
                                        {{u"A-ITEM"_s, chatCorpID, shortName, u"CORP-OTHER"_s, u"XJ001"_s, u"CHAT-1"_s,
                                          caption, QString::number(level), u"ORDER-1"_s}});
    // Each otherMembers row needs three cells, in the order of these fields.
    const RemoteDataSet ds3 = textTable({u"ChatCropItemGUID"_s, u"userCaption"_s, u"UserGUID"_s}, otherMembers);
    const RemoteDataSet ds4 = textTable({u"ChatCropItemGUID"_s, u"ChatCropGUID"_s, u"ShortName"_s, u"CropGUID"_s},
                                        {{ownItem, chatCorpID, u"我方公司"_s, u"CORP-ME"_s}});
    const RemoteDataSet ds5 = textTable({u"userguid"_s, u"userCaption"_s}, ownMembers);
    const RemoteDataSet ds6 = textTable({u"DocEntry"_s, u"Name"_s}, {});
    const RemoteDataSet ds7 = textTable({u"InquiryID"_s, u"Name"_s}, {});
    return replyWith({ds0, ds1, ds2, ds3, ds4, ds5, ds6, ds7});
}

void ChatFixture::SetUp()
{
    me.UserLogin = true;
    me.UserGUID = u"U-ME"_s;
    me.UserShortName = u"小李"_s;
    me.CorpGUID = u"CORP-ME"_s;
    me.CorpShortName = u"我方公司"_s;
    window = std::make_unique<QWidget>();
    window->resize(900, 650);
    control = new Trzpagecontrol(window.get());
    control->setGeometry(0, 0, 900, 650);
    control->SetFrm(window.get());
    control->SetTabstyle(Trzcustomtabcontrol::Tsroundcorners);
    control->SetTabheight(25);
    // The lambda returns me by value at each call, so changes a test makes to me before a call are
    // what the control sees.
    control->SetLogininfosource([this] { return me; });
    control->Onopendata = [this](Trztabsheet *sender, TOpenData &info, const QStringList &lines, RemoteValue &reply) {
        // The call is recorded before any check, so a call with no scripted answer still shows in
        // calls and businesses.
        RaisedCall call{sender, info.Business, lines};
        calls.append(call);
        EXPECT_EQ(info.ParamsName, u"BusinessName;Params"_s);
        const auto it = answers.constFind(info.Business);
        // With no answer the call fails: Result false and reply left as the control passed it.
        if (it == answers.constEnd()) {
            info.Result = false;
            return;
        }
        reply = (*it)(call);
        // The script's reply is used as given; Result is true unless results names this business.
        info.Result = results.value(info.Business, true);
    };
    window->show();
}

void ChatFixture::TearDown()
{
    // Destroying the window also deletes control, its Qt child, so control must not be used after
    // this.
    window.reset();
}

Trztabsheet *ChatFixture::open(const ConversationReply &reply, int chatType, int initType)
{
    // Replaces any earlier "VLK_NewChat" script, so the page opened here is answered from this
    // reply.
    answer(u"VLK_NewChat"_s, reply.value());
    TInitSheetData init;
    init.AddType = 1;
    init.InitType = initType;
    init.NeedOpenData = true;
    // The init side carries the conversation key (chatCorpID), while the chat side carries the
    // "CHAT-1" chat id also found in Dataset2.
    init.ChatID = reply.chatCorpID;
    TChatData chat;
    chat.ChatID = u"CHAT-1"_s;
    chat.ChatType = chatType;
    chat.Level = reply.level;
    return control->Newpage(init, chat);
}

QStringList ChatFixture::businesses() const
{
    QStringList out;
    for (const RaisedCall &c : calls)
        out << c.business;
    return out;
}

RaisedCall ChatFixture::last(const QString &business) const
{
    // Scans from the newest call, so the most recent match wins; with none, a default RaisedCall
    // with a null sender and empty business comes back.
    for (qsizetype i = calls.size() - 1; i >= 0; --i)
        if (calls.at(i).business == business)
            return calls.at(i);
    return RaisedCall();
}

QList<QStringList> ChatFixture::linesOf(const QString &business) const
{
    QList<QStringList> out;
    for (const RaisedCall &c : calls)
        if (c.business == business)
            out << c.lines;
    return out;
}
