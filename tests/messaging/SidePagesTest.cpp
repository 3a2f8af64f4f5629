// The shared-file and history side pages of a conversation: what is sent, what is offered, and
// that a failed download or page read loses nothing.

#include "ChatFixture.h"
#include "support/ScriptedFileDialogs.h"

#include "controls/TqvBand.h"
#include "controls/TqvDBLable.h"
#include "controls/TqvPanelGrid.h"
#include "messaging/HistoryPaging.h"
#include "platform/memtable/MemTable.h"

#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextDocument>

using namespace Qt::StringLiterals;

namespace {

// Each test starts with the conversation open on page 2 and holds its shared-file and history side
// pages. The file list is answered with two rows: row 7, sent by this user (U-ME), and row 8, sent
// by another member, so the tests can compare what each file allows.
class SidePagesTest : public ChatFixture
{
protected:
    void SetUp() override
    {
        ChatFixture::SetUp();
        page = open(ConversationReply(), 2);
        ASSERT_NE(page, nullptr);
        files = page->Sidepage(2);
        history = page->Sidepage(3);
        // This answer is registered before the file page is shown, so the read that showing the
        // page triggers finds it; a test may replace it before calling fileBands.
        answer(
            u"VLK_FileList"_s,
            replyWith({textTable(
                {u"DataRowID"_s, u"GTfileName"_s, u"GTfileguid"_s, u"showname"_s, u"SendManGUID"_s},
                {{u"7"_s, u"报价单.xlsx"_s, u"F1111111-1111-1111-1111-111111111111"_s, u"小李"_s, u"U-ME"_s},
                 {u"8"_s, u"询价单.pdf"_s, u"F2222222-2222-2222-2222-222222222222"_s, u"王经理"_s, u"U-OTHER"_s}})}));
    }

    // The file bands in list order, after the page was shown.
    QList<TqvBand *> fileBands()
    {
        // The file page is activated first so that the grid reflects a list read. The bands come
        // back in the server's row order, so index 0 is row 7, the user's own file, and index 1 is
        // row 8.
        page->FPagectlinfo->SetActivepage(files);
        return files->FSharelistgrid->masterBands();
    }
    static TqvDBLable *labelOf(TqvBand *band, const QString &caption)
    {
        // Walks the band's singly linked chain of labels from FristLB. It returns null when no
        // caption matches, so a caller that dereferences the result relies on the label existing.
        for (TqvDBLable *l = band->FristLB; l; l = l->NextLB)
            if (l->Caption() == caption)
                return l;
        return nullptr;
    }

    Trztabsheet *page = nullptr;
    Trztabsheet *files = nullptr;
    Trztabsheet *history = nullptr;
};

} // namespace

TEST_F(SidePagesTest, OnlyTheSendersOwnFileOffersDeleteAndDeletingReloads)
{
    const QList<TqvBand *> bands = fileBands();
    ASSERT_EQ(bands.size(), 2);
    // 删除 is the delete label and 下载 the download label. Only the sender's own file shows delete,
    // while the other member's file still offers download.
    EXPECT_FALSE(labelOf(bands[0], u"删除"_s)->isHidden());
    EXPECT_TRUE(labelOf(bands[1], u"删除"_s)->isHidden());
    EXPECT_FALSE(labelOf(bands[1], u"下载"_s)->isHidden());

    // The other member's file cannot be deleted, even when asked for.
    calls.clear();
    files->DeleteSharedFile(bands[1]);
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_TRUE(boxes.shown().isEmpty());

    // No keeps the file; Yes deletes it, reloads the list and says so.
    boxes.queueAnswer(QMessageBox::No);
    // Answering No sends nothing, but the confirmation box is still recorded, which is why its
    // text appears twice in boxes.texts below.
    files->DeleteSharedFile(bands[0]);
    EXPECT_TRUE(calls.isEmpty());
    answer(u"VLK_deleteFile"_s, replyWith({}));
    boxes.queueAnswer(QMessageBox::Yes);
    files->DeleteSharedFile(files->FSharelistgrid->masterBands().at(0));
    // After the delete, a fresh VLK_FileList read reloads the grid from the server instead of
    // dropping the band locally. The delete request names row 7, the own file's DataRowID.
    EXPECT_EQ(businesses(), (QStringList{u"VLK_deleteFile"_s, u"VLK_FileList"_s}));
    EXPECT_EQ(linesOf(u"VLK_deleteFile"_s).first(), (QStringList{u"datarowid=7"_s, u"ResultDataset=0"_s}));
    EXPECT_EQ(boxes.texts(), (QStringList{u"确定要删除当前选择的文件吗？"_s, u"确定要删除当前选择的文件吗？"_s,
                                          u"文件已经成功删除。"_s}));
    // The first box, the confirmation, carries the caption 确认.
    EXPECT_EQ(boxes.shown().first().caption, u"确认"_s);
}

TEST_F(SidePagesTest, SavingAFileWritesTheTargetOnlyWhenTheDownloadCompleted)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(u"报价单.xlsx"_s);
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the user's own file");
    }
    // The scripted dialog records the name and filter the save dialog offers. It returns chosen, a
    // path with the extension left off, so the test can check that the extension is put back.
    QString offeredName, offeredFilter;
    QString chosen = dir.filePath(u"报价单"_s); // without the extension
    ScriptedFileDialogs fileDialogs;
    fileDialogs.answerEvery([&](const FileDialogRequest &request) {
        offeredName = request.startPath;
        offeredFilter = request.filter;
        return chosen;
    });
    QStringList asked;
    bool downloadOk = false;
    // Stands in for the download. The reply carries Result and, only on success, FileStream. Each
    // guid asked for is recorded, so a cancelled dialog can be told apart from a download that was
    // tried.
    control->Ondownloadfile = [&](Tchartpanel *, TOpenData &info, const QString &guid, RemoteValue &reply) {
        asked << guid;
        RemoteRecord r;
        r.insert(u"Result"_s, RemoteValue(downloadOk));
        if (downloadOk)
            r.insert(u"FileStream"_s, RemoteValue(QByteArray("new bytes")));
        reply = RemoteValue(r);
        info.Result = downloadOk;
    };
    const QList<TqvBand *> bands = fileBands();
    ASSERT_EQ(bands.size(), 2);

    // A failed download: the existing file is untouched and the user is told.
    files->SaveSharedFile(bands[0]);
    // The dialog starts from the bare file name and filters on the file's own extension, both
    // taken from 报价单.xlsx.
    EXPECT_EQ(offeredName, u"报价单.xlsx"_s);
    EXPECT_EQ(offeredFilter, u"保存文件 (*.xlsx)"_s);
    EXPECT_EQ(asked, QStringList{u"F1111111-1111-1111-1111-111111111111"_s});
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("the user's own file"));
    }
    ASSERT_EQ(boxes.shown().size(), 1);
    // Exactly one box reports the failure, and it uses the critical icon.
    EXPECT_EQ(boxes.shown().first().icon, QMessageBox::Critical);

    // A completed one replaces it, under the name with the file's extension appended.
    boxes.clear();
    downloadOk = true;
    files->SaveSharedFile(bands[0]);
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("new bytes"));
    EXPECT_EQ(boxes.texts(), QStringList{u"文件已经保存到本地。"_s});
    // Afterwards only the target exists: the extension-less name the dialog returned was not
    // written as a file of its own.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{u"报价单.xlsx"_s});

    // A cancelled dialog downloads nothing.
    chosen.clear();
    files->SaveSharedFile(bands[1]);
    // An empty path from the dialog counts as a cancel, so the guid list stays at the two earlier
    // downloads.
    EXPECT_EQ(asked.size(), 2);
}

TEST_F(SidePagesTest, HistoryAsksTheLastPageFirstAndRetriesAFailedPage)
{
    // A DataAction=1 request asks for the message count, 120 here. Any other request gets one
    // message whose content embeds the request's fifth line, the MaxNum line, so the shown text
    // tells which page was read.
    answers[u"VLK_ChatMsgListNew"_s] = [](const RaisedCall &call) {
        if (call.lines.first() == u"DataAction=1"_s)
            return replyWith({textTable({u"CountNum"_s}, {{u"120"_s}})});
        const QString max = call.lines.at(4);
        return replyWith({textTable({u"sendmanGUID"_s, u"showname"_s, u"Content"_s, u"CropShortName"_s},
                                    {{u"U-OTHER"_s, u"王经理"_s, u"消息 "_s + max, u"宏达汽配"_s}})});
    };
    page->FPagectlinfo->SetActivepage(history);
    const QString chat = u"ChatCropGUID="_s + page->Fcropinfoa.ChatCorpID;
    // The count query comes first. With 120 messages, the first page read is the last one:
    // TopNum=20 and MaxNum=120, meaning the 20 messages ending at 120.
    EXPECT_EQ(linesOf(u"VLK_ChatMsgListNew"_s),
              (QList<QStringList>{{u"DataAction=1"_s, u"MyUserGUID=U-ME"_s, chat, u"ResultDataset=1"_s},
                                  {u"DataAction=2"_s, u"MyUserGUID=U-ME"_s, chat, u"TopNum=20"_s, u"MaxNum=120"_s,
                                   u"ResultDataset=1"_s}}));
    EXPECT_TRUE(history->FMsgedit->toPlainText().contains(u"消息 MaxNum=120"_s));
    EXPECT_FALSE(history->FPnlpage->isHidden());

    // The server fails page 2: the newest page stays, under its own number.
    calls.clear();
    results[u"VLK_ChatMsgListNew"_s] = false;
    history->FPnlpage->btnPrior->click();
    EXPECT_TRUE(history->FMsgedit->toPlainText().contains(u"消息 MaxNum=120"_s));
    // The page box keeps showing 3, the page still displayed. With pages of 50, the 120 messages
    // make pages 1 to 3, and the last holds 20.
    EXPECT_EQ(history->FPnlpage->cbbPage->currentText(), u"3"_s);
    // Asked again, it comes.
    results[u"VLK_ChatMsgListNew"_s] = true;
    history->FPnlpage->btnPrior->click();
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[0].lines, calls[1].lines);
    EXPECT_EQ(calls[1].lines.mid(3, 2), (QStringList{u"TopNum=50"_s, u"MaxNum=100"_s}));
    EXPECT_TRUE(history->FMsgedit->toPlainText().contains(u"消息 MaxNum=100"_s));
    EXPECT_FALSE(history->FMsgedit->toPlainText().contains(u"消息 MaxNum=120"_s));
}

// A history page asked for while another is read is the one shown; the earlier one, answered
// later, is dropped.
TEST_F(SidePagesTest, AHistoryPageAnsweredAfterALaterRequestIsDropped)
{
    bool askedMeanwhile = false;
    answers[u"VLK_ChatMsgListNew"_s] = [&](const RaisedCall &call) {
        if (call.lines.first() == u"DataAction=1"_s)
            return replyWith({textTable({u"CountNum"_s}, {{u"120"_s}})});
        const QString max = call.lines.at(4);
        // The first time the MaxNum=100 page is answered, a second request for 20 messages up to
        // 60 is made from inside the answer. It is therefore issued and answered while the first
        // request is still pending. The flag keeps this to one nested request.
        if (max == u"MaxNum=100"_s && !askedMeanwhile) {
            askedMeanwhile = true;
            EXPECT_TRUE(history->QueryMessagesPage(20, 60));
        }
        return replyWith({textTable({u"sendmanGUID"_s, u"showname"_s, u"Content"_s, u"CropShortName"_s},
                                    {{u"U-OTHER"_s, u"王经理"_s, u"消息 "_s + max, u"宏达汽配"_s}})});
    };
    page->FPagectlinfo->SetActivepage(history);
    // The outer request reports false because a later one superseded it, while the nested request
    // reported true. The text therefore shows the page ending at 60, not the one ending at 100.
    EXPECT_FALSE(history->QueryMessagesPage(20, 100));
    ASSERT_TRUE(askedMeanwhile);
    const QString shown = history->FMsgedit->toPlainText();
    EXPECT_TRUE(shown.contains(u"消息 MaxNum=60"_s)) << shown.toStdString();
    EXPECT_FALSE(shown.contains(u"消息 MaxNum=100"_s)) << shown.toStdString();
}

TEST_F(SidePagesTest, AFailedListReadLeavesNoFileToClick)
{
    ASSERT_EQ(fileBands().size(), 2);
    // Away and back: the list is read again and this time the server fails.
    results[u"VLK_FileList"_s] = false;
    page->FPagectlinfo->SetActivepage(history);
    calls.clear();
    page->FPagectlinfo->SetActivepage(files);
    EXPECT_EQ(businesses(), QStringList{u"VLK_FileList"_s});
    // A failed read empties the grid instead of keeping the two earlier bands.
    EXPECT_TRUE(files->FSharelistgrid->masterBands().isEmpty());
}

TEST_F(SidePagesTest, AFileNameShowsAsItIsInItsHint)
{
    // The second name looks like HTML, with an image tag and a bold tag, yet it must show as these
    // literal characters.
    const QString names[] = {u"报价单.xlsx"_s, u"<img src=\"http://x/y.png\"><b>发票</b>.pdf"_s};
    answer(u"VLK_FileList"_s,
           replyWith({textTable({u"DataRowID"_s, u"GTfileName"_s, u"GTfileguid"_s, u"showname"_s, u"SendManGUID"_s},
                                {{u"7"_s, names[0], u"F1"_s, u"小李"_s, u"U-ME"_s},
                                 {u"8"_s, names[1], u"F2"_s, u"王经理"_s, u"U-OTHER"_s}})}));
    const QList<TqvBand *> bands = fileBands();
    ASSERT_EQ(bands.size(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        // The name's hint is on the band's first label.
        const QString hint = bands[i]->FristLB->toolTip();
        QTextDocument shown;
        // Renders the hint the way a tool tip would, as HTML when Qt takes it for rich text. A
        // name treated as markup would lose its tags and fail the comparison.
        if (Qt::mightBeRichText(hint))
            shown.setHtml(hint);
        else
            shown.setPlainText(hint);
        EXPECT_EQ(shown.toPlainText().toStdString(), names[i].toStdString());
    }
}
