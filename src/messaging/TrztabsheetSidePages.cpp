// The side pages of a conversation that list what was shared in it: the shared files (download
// and delete), the message history page by page, and the document page (its tab is hidden).

#include "HistoryPaging.h"
#include "Tchartpanel.h"
#include "TfrmQvShowPIC.h"
#include "Trzpagecontrol.h"
#include "Trztabsheet.h"

#include "controls/TqvBand.h"
#include "controls/TqvDBLable.h"
#include "controls/TqvPanelGrid.h"
#include "controls/qvPublic.h"
#include "platform/memtable/MemTable.h"
#include "platform/remote/ReplyNeeds.h"
#include "platform/ui/FileDialogService.h"
#include "platform/ui/MessageBoxService.h"
#include "platform/ui/ServerText.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QSaveFile>
#include <QScopeGuard>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Header cells use the same widths as the band's labels below them, so the columns line up: 163
// for the name, 50 for the nickname, and 80 for the status column, which spans the two 40-wide
// command labels (213 to 293).
QLabel *headerLabel(const QString &caption, int width, QWidget *parent)
{
    auto *label = new QLabel(caption, parent);
    label->setFixedWidth(width);
    label->setAlignment(Qt::AlignCenter);
    label->setFrameShape(QFrame::Box);
    return label;
}

// The file's own extension with its dot (".pdf"), or empty; only a plain suffix counts.
QString extensionOf(const QString &fileName)
{
    // QFileInfo::suffix takes what follows the last dot, so "report.tar.gz" gives ".gz" and
    // "README" gives an empty string; an empty result makes the save filter "(*)".
    const QString suffix = QFileInfo(fileName).suffix();
    if (suffix.isEmpty() || suffix.size() > 16 || suffix.contains(u'/') || suffix.contains(u'\\'))
        return QString();
    return u'.' + suffix;
}

// Whether every row's key reads as the number the delete names the file by.
bool numberedRows(const RemoteDataSet &rows, QStringView field)
{
    // The key field is looked up once; callers check that the dataset has it before calling, so
    // every row is read through a valid column.
    const int column = rows.fieldIndex(field);
    for (qsizetype r = 0; r < rows.rowCount(); ++r) {
        bool number = false;
        (void)rows.value(r, column).toInteger(&number);
        // One row that does not read as an integer rejects the whole list: "12" passes, "abc"
        // fails.
        if (!number)
            return false;
    }
    return true;
}

} // namespace

// --- shared files ---

void Trztabsheet::buildSharedFiles()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *strip = new QWidget(this);
    strip->setFixedHeight(1);
    layout->addWidget(strip);
    FSharelistpanel = new QWidget(this);
    FSharelistpanel->setFixedHeight(24);
    auto *header = new QHBoxLayout(FSharelistpanel);
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(0);
    header->addWidget(headerLabel(u"文件名称"_s, 163, FSharelistpanel));
    header->addWidget(headerLabel(u"昵称"_s, 50, FSharelistpanel));
    header->addWidget(headerLabel(u"状态"_s, 80, FSharelistpanel));
    header->addStretch(1);
    layout->addWidget(FSharelistpanel);

    FSharelistgrid = new TqvPanelGrid(this);
    FSharelistgrid->setObjectName(u"sharedFiles"_s);
    FSharelistgrid->setFixedHeight(365);
    FSharelistgrid->MaxRow = 12;
    // One template band; the grid builds one band per record of the shared-file table from it. Its
    // width of 293 is the four labels' widths added up (163+50+40+40).
    TqvBand *band = FSharelistgrid->ItemsAppen();
    band->setGeometry(0, 2, 293, 25);
    band->DataSource = FSharelistkbmtable;
    band->GuidField = u"DataRowID"_s;
    TqvDBLable *name = band->ItemsAppen(FSharelistgrid->LBNameNum);
    name->qvFieldName = u"GTfilename"_s;
    name->setGeometry(0, 4, 163, 17);
    name->ShowHint = true;
    TqvDBLable *user = band->ItemsAppen(FSharelistgrid->LBNameNum);
    user->qvFieldName = u"showname"_s;
    user->setGeometry(163, 4, 50, 17);
    TqvDBLable *down = band->ItemsAppen(FSharelistgrid->LBNameNum);
    down->SetCaption(u"下载"_s);
    down->setGeometry(213, 4, 40, 17);
    down->setCursor(Qt::PointingHandCursor);
    down->SetFontColor(QvColors::Blue);
    // ConstUserData1 marks the command labels ("2" download, "1" delete) so the label hook below
    // can tell them apart from the data labels.
    down->ConstUserData1 = u"2"_s;
    // The band's UserData fields, filled as each band is made, name the file; both commands read
    // them, not the table's current row.
    down->events.OnClick = [this](QObject *sender) { SaveSharedFile(TqvBand::Of(sender)); };
    TqvDBLable *remove = band->ItemsAppen(FSharelistgrid->LBNameNum);
    remove->SetCaption(u"删除"_s);
    remove->setGeometry(253, 4, 40, 17);
    remove->setCursor(Qt::PointingHandCursor);
    remove->SetFontColor(QvColors::Blue);
    remove->ConstUserData1 = u"1"_s;
    remove->events.OnClick = [this](QObject *sender) { DeleteSharedFile(TqvBand::Of(sender)); };

    // Each made band copies its record's name, file guid, row key and sender: UserData1 and 2 feed
    // the download, UserData3 and 4 feed the delete.
    FSharelistgrid->OnAppenBandWithOutItems = [this](TqvBand *made) {
        made->UserData1 = made->RecordText(*FSharelistkbmtable, u"GTfileName");
        made->UserData2 = made->RecordText(*FSharelistkbmtable, u"GTfileguid");
        made->UserData3 = made->RecordText(*FSharelistkbmtable, u"DatarowID");
        made->UserData4 = made->RecordText(*FSharelistkbmtable, u"SendManGUID");
    };
    band->OnAppenLabel = [this](TqvDBLable *label, TqvBand *made) {
        if (label->ConstUserData1 == u"1"_s) {
            // Only the sender of a file may delete it.
            const QString me = Fpagecontrol->Logininfo().UserGUID;
            // When nobody is logged in the GUID is empty, and the delete label stays hidden even
            // for bands whose sender field is also empty.
            label->setVisible(!me.isEmpty() && made->UserData4 == me);
        } else if (label->qvFieldName.compare(u"GTfilename"_s, Qt::CaseInsensitive) == 0) {
            label->setToolTip(ServerText::plainToolTip(label->Caption()));
        }
    };
    // The grid stays hidden until a list has loaded.
    FSharelistgrid->SetMasterDataSource(FSharelistkbmtable);
    FSharelistgrid->hide();
    layout->addWidget(FSharelistgrid);
    layout->addStretch(1);
}

void Trztabsheet::LoadSharedFiles()
{
    Trztabsheet *conversation = Conversation();
    const TLoginData login = Fpagecontrol->Logininfo();
    if (!conversation || !login.UserLogin)
        return;
    // The old rows are dropped before the call, so a failed load leaves nothing to act on.
    FSharelistkbmtable->empty();
    const QStringList lines{u"MyUserGUID="_s + login.UserGUID, u"ChatCropGUID="_s + conversation->Fcropinfoa.ChatCorpID,
                            u"ResultDataset=1"_s};
    RemoteValue reply;
    // The page may be destroyed before the call returns; the QPointer turns null then, and nothing
    // below may touch the page.
    QPointer<Trztabsheet> guard(this);
    const bool ok = Fpagecontrol->Opendatacall(nullptr, u"VLK_FileList"_s, lines, reply);
    if (!guard)
        return;
    // Every field a file's line shows or its commands use.
    static const QList<ReplyNeed> needs{
        {u"Dataset0"_s, {u"DataRowID"_s, u"GTfileName"_s, u"GTfileguid"_s, u"showname"_s, u"SendManGUID"_s}}};
    // The delete sends DataRowID as a number, so a list whose keys are not all numeric is treated
    // as a failed read.
    if (!ok || !replyHas(reply, needs) || !numberedRows(replyTable(reply, u"Dataset0"), u"DataRowID")) {
        // No list of another time is left to download from or delete in.
        FSharelistgrid->close();
        FSharelistgrid->hide();
        MessageBoxes::showCallFailure(u"共享文件读取失败，请稍后再试。"_s);
        return;
    }
    // A reply that passed the checks but does not load leaves the grid as it is, with the table
    // emptied.
    if (!qvPublic::LoadMemTableFromRecord(reply, *FSharelistkbmtable, u"Dataset0"_s))
        return;
    // Closing, moving to the first record and reopening makes the grid build its bands again from
    // the fresh rows, starting at the top.
    FSharelistgrid->close();
    FSharelistkbmtable->first();
    FSharelistgrid->open();
    FSharelistgrid->show();
}

void Trztabsheet::DeleteSharedFile(TqvBand *band)
{
    if (!band || band->UserData3.isEmpty())
        return;
    const QString me = Fpagecontrol->Logininfo().UserGUID;
    // The sender check is repeated here because the command runs from the band's data and not from
    // the label's visibility.
    if (me.isEmpty() || band->UserData4 != me)
        return;
    // The chat window takes input while the delete waits: the same file is not deleted twice.
    const QString fileKey = band->UserData3;
    if (FDeletingFiles.contains(fileKey))
        return;
    FDeletingFiles.insert(fileKey);
    QPointer<Trztabsheet> guard(this);
    // The key is released on every exit path, including No, Cancel and a failed call; if the page
    // is gone by then there is no set left to clean.
    const auto deleted = qScopeGuard([guard, fileKey] {
        if (guard)
            guard->FDeletingFiles.remove(fileKey);
    });
    // Any answer but Yes, including closing the box, leaves the file in place.
    if (MessageBoxes::show(u"确认"_s, u"确定要删除当前选择的文件吗？"_s, QMessageBox::Question,
                           QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)
        != QMessageBox::Yes)
        return;
    const QStringList lines{u"datarowid="_s + fileKey, u"ResultDataset=0"_s};
    RemoteValue reply;
    const bool ok = Fpagecontrol->Opendatacall(nullptr, u"VLK_deleteFile"_s, lines, reply);
    // On a failed call the list is not reloaded and no message is shown.
    if (!guard || !ok)
        return;
    // The list is read again so the deleted file's band disappears; that reload reports its own
    // failure.
    LoadSharedFiles();
    MessageBoxes::showMessage(u"文件已经成功删除。"_s);
}

void Trztabsheet::SaveSharedFile(TqvBand *band)
{
    if (!band || band->UserData2.isEmpty())
        return;
    // The server's name is only a proposal: no folders from it.
    const QString fileName = QFileInfo(QString(band->UserData1).replace(u'\\', u'/')).fileName();
    const QString extension = extensionOf(fileName);
    QString path = FileDialogs::saveFile(this, QString(), fileName, u"保存文件 (*"_s + extension + u')');
    if (path.isEmpty())
        return;
    // The user's path gets the extension when it lacks it, compared without case: "out" becomes
    // "out.pdf", "OUT.PDF" stays as it is.
    if (!extension.isEmpty() && !path.endsWith(extension, Qt::CaseInsensitive))
        path += extension;

    // The download goes through the root page control's handler; without one nothing happens and
    // nothing is shown.
    Trzpagecontrol *root = Fpagecontrol->Root();
    if (!root->Ondownloadfile)
        return;
    TOpenData info;
    info.ParamsName = u"FileID"_s;
    RemoteValue reply;
    root->Ondownloadfile(nullptr, info, band->UserData2, reply);
    // A page closed while its download waited still owes the user the file asked for (nothing
    // below uses the page).
    const auto tell = [](const QString &text, bool failed) {
        if (failed)
            MessageBoxes::showError(text);
        else
            MessageBoxes::showMessage(text);
    };
    // A download counts only when the handler set Result, the reply carries no error, and
    // FileStream holds bytes.
    const bool downloaded = info.Result && !reply.isError() && reply.value(u"FileStream").isBytes();
    // The bytes go to a file of their own first; the chosen file is replaced only when all of
    // them are written, so a failed download leaves it as it was.
    QSaveFile file(path);
    if (!downloaded || !file.open(QIODevice::WriteOnly)) {
        tell(u"文件下载失败，未保存到本地。"_s, true);
        return;
    }
    const QByteArray bytes = reply.value(u"FileStream").toBytes();
    // A short write or a failed commit discards the temporary file, so the chosen path keeps its
    // earlier contents.
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        file.cancelWriting();
        tell(u"文件下载失败，未保存到本地。"_s, true);
        return;
    }
    tell(u"文件已经保存到本地。"_s, false);
}

// --- history ---

void Trztabsheet::buildHistory()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *panel = new QWidget(this);
    panel->setObjectName(u"historyPanel"_s);
    auto *inner = new QVBoxLayout(panel);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(0);
    FMsgedit = new TMessageEditor(panel);
    FMsgedit->setObjectName(u"historyView"_s);
    FMsgedit->setFrameShape(QFrame::NoFrame);
    FMsgedit->Onpicturedoubleclick = [this](const QImage &picture) { TfrmQvShowPIC::ShowFromView(FMsgedit, picture); };
    inner->addWidget(FMsgedit, 1);
    // The pager's four captions are its previous and next buttons and the messages for the first
    // and last page.
    FPnlpage = new THistoryPager({u"上一页"_s, u"下一页"_s, u"已经是首页了"_s, u"已经是尾页了"_s}, panel);
    FPnlpage->setObjectName(u"historyPager"_s);
    // The pager asks for each page through QueryMessagesPage; the returned bool tells it whether
    // the page was read.
    FPnlpage->Onloadpage = [this](int top, int max) { return QueryMessagesPage(top, max); };
    inner->addWidget(FPnlpage);
    layout->addWidget(panel);
}

void Trztabsheet::QueryMessagesCount()
{
    Trztabsheet *conversation = Conversation();
    const TLoginData login = Fpagecontrol->Logininfo();
    if (!conversation || !login.UserLogin)
        return;
    // The total is reset before the call, so a failed count leaves zero pages.
    Ftotalpage = 0;
    const QStringList lines{u"DataAction=1"_s, u"MyUserGUID="_s + login.UserGUID,
                            u"ChatCropGUID="_s + conversation->Fcropinfoa.ChatCorpID, u"ResultDataset=1"_s};
    RemoteValue reply;
    QPointer<Trztabsheet> guard(this);
    // DataAction=1 asks the same service for the message count, and DataAction=2 asks it for one
    // page.
    const bool ok = Fpagecontrol->Opendatacall(this, u"VLK_ChatMsgListNew"_s, lines, reply);
    int count = 0;
    if (!guard)
        return;
    if (!ok || !HistoryPaging::CountOf(reply, count)) {
        MessageBoxes::showCallFailure(QString::fromUtf16(Messaging::MessagesNotReadText));
        return;
    }
    // The pager turns the count into pages; Ftotalpage mirrors its result.
    FPnlpage->SetCount(count);
    Ftotalpage = FPnlpage->Totalpage();
}

bool Trztabsheet::QueryMessagesPage(int TopNum, int MaxNum)
{
    Trztabsheet *conversation = Conversation();
    const TLoginData login = Fpagecontrol->Logininfo();
    if (!conversation || !login.UserLogin)
        return false;
    const QStringList lines{u"DataAction=2"_s,
                            u"MyUserGUID="_s + login.UserGUID,
                            u"ChatCropGUID="_s + conversation->Fcropinfoa.ChatCorpID,
                            u"TopNum="_s + QString::number(TopNum),
                            u"MaxNum="_s + QString::number(MaxNum),
                            u"ResultDataset=1"_s};
    RemoteValue reply;
    QPointer<Trztabsheet> guard(this);
    // The chat window takes input while a page is read: a page asked for meanwhile is the one shown.
    const quint64 read = ++FHistoryReads;
    const bool ok = Fpagecontrol->Opendatacall(this, u"VLK_ChatMsgListNew"_s, lines, reply);
    // A page that did not come keeps the rows shown and their page number; a page asked for
    // meanwhile is the one the user waits for, and the one told about.
    if (!guard || read != FHistoryReads)
        return false;
    // Dataset0 must be a dataset before it is loaded into the history table; otherwise the shown
    // rows and page stay.
    if (!ok || !reply.value(u"Dataset0").isDataSet()
        || !qvPublic::LoadMemTableFromRecord(reply, *FMsglistkbmtable, u"Dataset0"_s)) {
        MessageBoxes::showCallFailure(QString::fromUtf16(Messaging::MessagesNotReadText));
        return false;
    }
    // Messages are built straight from the reply's Dataset0, with CropShortName as the sender-name
    // field, and the logged-in company's short name is passed along with them.
    HistoryPaging::ShowMessages(FMsgedit, HistoryPaging::Messages(replyTable(reply, u"Dataset0"), u"CropShortName"_s),
                                login.CorpShortName);
    return true;
}

// --- documents ---

void Trztabsheet::buildDocuments()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *headerPanel = new QWidget(this);
    headerPanel->setFixedHeight(24);
    auto *header = new QHBoxLayout(headerPanel);
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(0);
    header->addWidget(headerLabel(u"配件名称"_s, 163, headerPanel));
    header->addWidget(headerLabel(u"数量"_s, 50, headerPanel));
    header->addWidget(headerLabel(u"状态"_s, 70, headerPanel));
    header->addStretch(1);
    layout->addWidget(headerPanel);

    FOrderlistgrid = new TqvPanelGrid(this);
    FOrderlistgrid->setObjectName(u"documents"_s);
    // Three bands per grid page; each master band is 46 high, and its part bands come below it.
    FOrderlistgrid->MaxRow = 3;
    TqvBand *master = FOrderlistgrid->ItemsAppen();
    master->setGeometry(2, 2, 285, 46);
    master->DataSource = FOrderlistkbmtablemaster;
    // Master bands are keyed by DocEntry; part bands below take the detail rows whose DocEntry
    // matches, keyed by InquiryID.
    master->GuidField = u"DocEntry"_s;
    TqvDBLable *model = master->ItemsAppen(FOrderlistgrid->LBNameNum);
    model->qvFieldName = u"Name"_s;
    model->FieldCaption = u"车型:"_s;
    model->setGeometry(4, 4, 200, 17);
    TqvDBLable *number = master->ItemsAppen(FOrderlistgrid->LBNameNum);
    number->qvFieldName = u"DocNum"_s;
    number->setGeometry(4, 24, 160, 17);
    number->setCursor(Qt::PointingHandCursor);
    // Clicking the document number copies its raw field value to the clipboard.
    number->events.OnClick = [](QObject *sender) {
        if (auto *label = qobject_cast<TqvDBLable *>(sender))
            QApplication::clipboard()->setText(label->FieldValue);
    };
    TqvDBLable *masterState = master->ItemsAppen(FOrderlistgrid->LBNameNum);
    masterState->qvFieldName = u"Status"_s;
    masterState->setGeometry(210, 24, 70, 17);
    // The "state" mark makes the shared label hook replace the raw status value with its display
    // name.
    masterState->ConstUserData1 = u"state"_s;

    TqvBand *part = FOrderlistgrid->ItemsAppen();
    part->setGeometry(12, 52, 275, 22);
    part->BandLevel = 1;
    part->DataSource = FOrderlistkbmtable;
    part->KeyField = u"InquiryID"_s;
    part->KeyFieldParent = u"DocEntry"_s;
    TqvDBLable *partName = part->ItemsAppen(FOrderlistgrid->LBNameNum);
    partName->qvFieldName = u"Name"_s;
    partName->setGeometry(2, 2, 150, 17);
    TqvDBLable *count = part->ItemsAppen(FOrderlistgrid->LBNameNum);
    count->qvFieldName = u"Num"_s;
    count->setGeometry(154, 2, 50, 17);
    TqvDBLable *partState = part->ItemsAppen(FOrderlistgrid->LBNameNum);
    partState->qvFieldName = u"Status"_s;
    partState->setGeometry(206, 2, 66, 17);
    partState->ConstUserData1 = u"state"_s;
    // BSubBand links the part band template under each master band.
    master->BSubBand = part;
    // One hook serves both bands; labels without the mark keep their field value as the caption.
    const auto stateName = [](TqvDBLable *label, TqvBand *) {
        if (label->ConstUserData1 == u"state"_s)
            label->SetCaption(qvPublic::OrderStateName(label->FieldValue));
    };
    master->OnAppenLabel = stateName;
    part->OnAppenLabel = stateName;
    FOrderlistgrid->SetMasterDataSource(FOrderlistkbmtablemaster);
    FOrderlistgrid->hide();
    layout->addWidget(FOrderlistgrid, 1);
}

void Trztabsheet::ShowDocuments()
{
    // Nothing is shown unless the grid was built, the master table has rows with DocEntry, and the
    // detail table, when open, has InquiryID to link its rows by.
    if (!FOrderlistgrid || FOrderlistkbmtablemaster->recordCount() == 0
        || FOrderlistkbmtablemaster->findField(u"DocEntry") < 0
        || (FOrderlistkbmtable->isActive() && FOrderlistkbmtable->findField(u"InquiryID") < 0))
        return;
    // The grid is rebuilt from the master table's first record, the same way as the shared-file
    // list.
    FOrderlistkbmtablemaster->first();
    FOrderlistgrid->close();
    FOrderlistgrid->open();
    FOrderlistgrid->show();
}
