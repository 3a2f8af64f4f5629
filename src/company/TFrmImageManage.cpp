/*
 * A dialog that lists a document's pictures as thumbnails in six QListWidgets, two pages of three
 * owner columns each, indexed page*3+owner. Refresh reads the link tables and then the picture
 * rows of each page, and checks every reply before anything on screen changes. LoadPictures copies
 * a page's thumbnail rows (Dataset0) and large rows (Dataset1) into that page's MemTables and
 * fills the lists, tagging each item with its LinkNum. A click or double-click finds the large row
 * by that LinkNum to show its remark and owner or to open TFrmImageDetail. An accepted remark from
 * the viewer is written back into the row.
 */
#include "TFrmImageManage.h"

#include "PictureCache.h"
#include "TFrmImageDetail.h"
#include "TFrmLoadImage.h"

#include "core/TdmRemoteAccess.h"
#include "core/uConst.h"
#include "core/uTools.h"
#include "platform/memtable/MemTable.h"
#include "platform/memtable/ReadRow.h"
#include "platform/remote/RemoteValue.h"
#include "platform/ui/MessageBoxService.h"
#include "platform/ui/ModalDialogs.h"
#include "platform/ui/ServerText.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using PictureRules::Owner;

namespace {

// Each list is a static icon grid with single selection. Cells are 24 px wider and 40 px taller
// than the icon, which leaves room for the wrapped caption.
QListWidget *newList(const QString &name, QWidget *parent)
{
    auto *list = new QListWidget(parent);
    list->setObjectName(name);
    list->setViewMode(QListView::IconMode);
    list->setIconSize(QSize(PictureRules::ThumbnailSize, PictureRules::ThumbnailSize));
    list->setGridSize(QSize(PictureRules::ThumbnailSize + 24, PictureRules::ThumbnailSize + 40));
    list->setResizeMode(QListView::Adjust);
    list->setMovement(QListView::Static);
    list->setWordWrap(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return list;
}

// This returns false and empties the table when reading or copying the named dataset throws a
// std::exception, so a failed copy never leaves stale rows behind.
bool copyTable(const RemoteValue &reply, const QString &name, MemTable &table)
{
    try {
        table.copyFromDataSet(replyTable(reply, name));
        return true;
    } catch (const std::exception &) {
        table.empty();
        return false;
    }
}

} // namespace

TFrmImageManage::TFrmImageManage(QWidget *parent)
    : TFrmBase(parent, Style::Dialog)
{
    setObjectName(u"FrmImageManage"_s);
    setWindowTitle(u"图片管理"_s);

    // Each page has its own links, thumbnails and large rows: the tables without a suffix belong
    // to page 0 and those ending in 2 to page 1. The dialog owns all six.
    kbmtblLink = new MemTable(this);
    kbmtblLink2 = new MemTable(this);
    kbmtblSmall = new MemTable(this);
    kbmtblSmall2 = new MemTable(this);
    kbmtblLarge = new MemTable(this);
    kbmtblLarge2 = new MemTable(this);

    auto *layout = new QVBoxLayout(this);
    auto *toolbar = new QHBoxLayout;
    btnAdd = new QPushButton(u"新增图片"_s, this);
    btnAdd->setObjectName(u"btnAdd"_s);
    btnRefresh = new QPushButton(u"  刷新  "_s, this);
    btnRefresh->setObjectName(u"btnRefresh"_s);
    btnClose = new QPushButton(u"关闭"_s, this);
    btnClose->setObjectName(u"btnClose"_s);
    toolbar->addWidget(btnAdd);
    toolbar->addWidget(btnRefresh);
    toolbar->addWidget(btnClose);
    toolbar->addStretch(1);
    layout->addLayout(toolbar);

    pgcImages = new QTabWidget(this);
    pgcImages->setObjectName(u"pgcImages"_s);
    const QString pageCaptions[] = {u"配件图片"_s, u"询价车型图片"_s};
    const QString headers[] = {u"客户图片"_s, u"供应商图片"_s, u"Tollan平台图片"_s};
    for (int page = 0; page < 2; ++page) {
        auto *tab = new QWidget(pgcImages);
        auto *grid = new QGridLayout(tab);
        for (int owner = 0; owner < 3; ++owner) {
            auto *header = new QLabel(headers[owner], tab);
            header->setAlignment(Qt::AlignCenter);
            grid->addWidget(header, 0, owner);
            // Object names follow the array index: page 1's second column, for example, is index
            // 1*3+1 = 4, named "Lv4".
            QListWidget *list = newList(u"Lv"_s + QString::number(page * 3 + owner), tab);
            m_lists[page * 3 + owner] = list;
            grid->addWidget(list, 1, owner);
            // The list pointer is captured so each slot can derive the page and owner from the
            // list that was clicked.
            connect(list, &QListWidget::itemClicked, this, [this, list] { ShowPictureInfo(list); });
            connect(list, &QListWidget::itemDoubleClicked, this, [this, list] { OpenPictureDetail(list); });
        }
        pgcImages->addTab(tab, pageCaptions[page]);
    }
    // Both pages always exist. Refresh shows the tab bar only when the second page has pictures.
    pgcImages->tabBar()->setVisible(false);
    layout->addWidget(pgcImages, 1);

    auto *remarkCaption = new QLabel(u"图片备注信息："_s, this);
    mmoRemark = new QPlainTextEdit(this);
    mmoRemark->setObjectName(u"mmoRemark"_s);
    mmoRemark->setReadOnly(true);
    mmoRemark->setMaximumHeight(70);
    lblOwner = new QLabel(u"图片所属企业："_s, this);
    lblOwner->setObjectName(u"lblOwner"_s);
    lblOwner->setTextFormat(Qt::PlainText);
    layout->addWidget(remarkCaption);
    layout->addWidget(mmoRemark);
    layout->addWidget(lblOwner);

    connect(btnRefresh, &QPushButton::clicked, this, &TFrmImageManage::Refresh);
    connect(btnAdd, &QPushButton::clicked, this, &TFrmImageManage::AddPicture);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    resize(900, 560);
}

TFrmImageManage::~TFrmImageManage() = default;

bool TFrmImageManage::Read(const QStringList &lines, RemoteValue &reply)
{
    // Without remote access the query error is shown and nothing is read.
    if (!dmRemoteAccess) {
        TdmRemoteAccess::ShowQueryError();
        return false;
    }
    return dmRemoteAccess->ReadTable(QString::fromUtf16(PictureRules::Business), lines, reply);
}

bool TFrmImageManage::PageTabsVisible() const
{
    // isHidden is used because isVisible would be false whenever the dialog itself is not shown.
    return !pgcImages->tabBar()->isHidden();
}

void TFrmImageManage::Refresh()
{
    btnRefresh->setEnabled(false);
    // The guard re-enables "刷新" on every return path below.
    auto enable = qScopeGuard([this] { btnRefresh->setEnabled(true); });
    // Each refresh starts on the first page, even if the second page is about to be hidden.
    pgcImages->setCurrentIndex(0);

    // Every reply is read and checked before anything shown changes: a reply of another shape
    // leaves the pictures of the visit before.
    const bool secondPage = ImageGroup == QStringView(PictureGroups::PurchasePart);
    RemoteValue links;
    // The link reply lists the file ids of each page, and the picture queries below are built from
    // it.
    if (!Read(PictureRules::LinksLines(DocID, DocID2, ImageGroup, ImgGrp2), links))
        return;
    if (!PictureRules::LinksUsable(links, secondPage)) {
        TdmRemoteAccess::ShowQueryError();
        return;
    }
    RemoteValue page1;
    // Page 1's query takes the ids from the link reply's Dataset0.
    if (!Read(PictureRules::Page1Lines(ImageGroup, ImgGrp2, PictureRules::FileIds(links, u"Dataset0"_s)), page1))
        return;
    const QStringList secondIds = secondPage ? PictureRules::FileIds(links, u"Dataset1"_s) : QStringList();
    RemoteValue page2;
    // Page 2 is read only for the purchase group and only when it has ids. Otherwise page2 stays
    // empty and is not checked below.
    if (!secondIds.isEmpty() && !Read(PictureRules::Page2Lines(secondIds), page2))
        return;
    // Both picture replies must be usable before either page is replaced; one bad reply keeps
    // everything from the previous visit.
    if (PictureRules::CheckPictureRows(page1) == PictureRules::PictureRows::Unusable
        || (!secondIds.isEmpty() && PictureRules::CheckPictureRows(page2) == PictureRules::PictureRows::Unusable)) {
        TdmRemoteAccess::ShowQueryError();
        return;
    }

    // The link tables are overwritten only now, after every reply has passed its check.
    copyTable(links, u"Dataset0"_s, *kbmtblLink);
    LoadPictures(0, page1);
    if (secondPage) {
        copyTable(links, u"Dataset1"_s, *kbmtblLink2);
        // A purchase document with no second-page ids shows an empty second page instead of old
        // pictures.
        if (secondIds.isEmpty())
            ClearPage(1);
        else
            LoadPictures(1, page2);
    }
    // The tabs show only when page 2 has ids, so outside the purchase group they are always
    // hidden.
    pgcImages->tabBar()->setVisible(!secondIds.isEmpty());
}

void TFrmImageManage::ClearPage(int page)
{
    // The lists and both picture tables of the page are emptied, but its link table is left as it
    // is.
    for (int owner = 0; owner < 3; ++owner)
        m_lists[page * 3 + owner]->clear();
    (page == 0 ? kbmtblSmall : kbmtblSmall2)->empty();
    (page == 0 ? kbmtblLarge : kbmtblLarge2)->empty();
}

void TFrmImageManage::LoadPictures(int page, const RemoteValue &reply)
{
    MemTable &small = page == 0 ? *kbmtblSmall : *kbmtblSmall2;
    MemTable &large = page == 0 ? *kbmtblLarge : *kbmtblLarge2;
    // Each of the four states of the reply is handled explicitly: ThumbnailsOnly and None return
    // early, and Usable and Unusable go on to the copy below.
    switch (PictureRules::CheckPictureRows(reply)) {
    case PictureRules::PictureRows::ThumbnailsOnly:
        // Nothing to build the lists from: they, and the pictures they open, stay as they are.
        copyTable(reply, u"Dataset0"_s, small);
        return;
    case PictureRules::PictureRows::None:
        // The server answered in full and the document has no pictures (any more): the lists show
        // none, rather than pictures that can no longer be opened or remarked.
        ClearPage(page);
        return;
    case PictureRules::PictureRows::Usable:
    case PictureRules::PictureRows::Unusable:
        break;
    }
    // If the thumbnail copy fails, the large copy is skipped by short-circuit, and ClearPage
    // empties both so the lists and tables never disagree.
    if (!copyTable(reply, u"Dataset0"_s, small) || !copyTable(reply, u"Dataset1"_s, large)) {
        ClearPage(page);
        TdmRemoteAccess::ShowQueryError();
        return;
    }
    // The lists are cleared only after both copies succeeded, so a failure above leaves
    // ClearPage's empty page, never a half-filled one.
    for (int owner = 0; owner < 3; ++owner)
        m_lists[page * 3 + owner]->clear();
    for (int i = 0; i < small.recordCount(); ++i) {
        const MemRow row = small.row(i);
        // Thumbnails come from PictureCache by DocEntry. A picture that cannot be loaded shows a
        // placeholder of the same size, so the item still appears.
        QImage thumbnail = PictureCache::LoadPicture(row.asString(u"DocEntry"), PictureRules::ThumbnailSize);
        if (thumbnail.isNull())
            thumbnail = PictureCache::Placeholder(PictureRules::ThumbnailSize);
        // CorpKind decides the column, and the Owner value is used directly as the column offset
        // within the page.
        const Owner owner = PictureRules::OwnerOf(row.asString(u"CorpKind"));
        // Only first-page captions carry a prefix taken from FilGrpID; second-page captions show
        // the name alone.
        const QString mark = page == 0 ? PictureRules::Mark(row.asString(u"FilGrpID")) : QString();
        auto *item = new QListWidgetItem(QIcon(QPixmap::fromImage(thumbnail)),
                                         ServerText::readable(QString(mark + row.asString(u"Name")), 60));
        // LinkNum is the join key: LocateLarge finds the large row with the same value.
        item->setData(Qt::UserRole, row.asString(u"LinkNum"));
        m_lists[page * 3 + owner]->addItem(item);
    }
}

int TFrmImageManage::PageOf(const QListWidget *list) const
{
    // Indexes 0 to 2 give page 0 and 3 to 5 give page 1. A list that is not one of the six also
    // gives 0.
    for (int i = 0; i < 6; ++i) {
        if (m_lists[i] == list)
            return i / 3;
    }
    return 0;
}

Owner TFrmImageManage::OwnerOfList(const QListWidget *list) const
{
    for (int i = 0; i < 6; ++i) {
        // The column is the index modulo 3: index 5 gives owner 2. A list that is not one of the
        // six gives Customer.
        if (m_lists[i] == list)
            return Owner(i % 3);
    }
    return PictureRules::Customer;
}

bool TFrmImageManage::LocateLarge(const QListWidget *list)
{
    const QListWidgetItem *item = list ? list->currentItem() : nullptr;
    // A current item that is not selected, for example after a click that cleared the selection,
    // counts as nothing chosen.
    if (!item || !item->isSelected())
        return false;
    MemTable &large = PageOf(list) == 0 ? *kbmtblLarge : *kbmtblLarge2;
    // On success locate moves the large table's current row to the match. ShowPictureInfo and
    // OpenPictureDetail then read their fields from that row.
    return large.isActive() && large.locate(u"LinkNum", item->data(Qt::UserRole));
}

void TFrmImageManage::ShowPictureInfo(QListWidget *list)
{
    if (!LocateLarge(list))
        return;
    MemTable &large = PageOf(list) == 0 ? *kbmtblLarge : *kbmtblLarge2;
    mmoRemark->setPlainText(ServerText::readable(large.asString(u"Remark"), 2000));
    // The owner comes from the list's column, not from the row.
    lblOwner->setText(u"图片所属企业："_s + PictureRules::OwnerWord(OwnerOfList(list)));
}

void TFrmImageManage::OpenPictureDetail(QListWidget *list)
{
    if (!LocateLarge(list))
        return;
    MemTable &large = PageOf(list) == 0 ? *kbmtblLarge : *kbmtblLarge2;
    // The remark is saved under the picture's key, and only for the company's own pictures: a row
    // that does not hold them as read opens nothing.
    ReadRow row(large);
    const QString key = row.key(u"DocEntry");
    const QString name = row.text(u"name");
    const qint64 size = row.whole(u"FileSize");
    const QString created = row.text(u"Credate");
    const QString creator = row.text(u"CreManName");
    const QString remark = row.text(u"Remark");
    const QString owner = row.text(u"CorpID");
    if (!row.ok()) {
        TdmRemoteAccess::ShowQueryError();
        return;
    }
    const QImage picture = PictureCache::LoadPicture(key);
    TFrmImageDetail viewer(this);
    // A picture that cannot be loaded shows a placeholder three times the thumbnail size.
    viewer.SetPicture(picture.isNull() ? PictureCache::Placeholder(PictureRules::ThumbnailSize * 3) : picture);
    viewer.imageID = key;
    viewer.SetDetails(name, uTools::FormatByteSize(size), created, creator, PictureRules::OwnerWord(OwnerOfList(list)),
                      remark);
    const QString myCompany = dmRemoteAccess ? dmRemoteAccess->CorpGUID : QString();
    // Editing is offered only when the row's CorpID matches the signed-in company's CorpGUID,
    // compared case-insensitively.
    viewer.SetRemarkEditable(owner.compare(myCompany, Qt::CaseInsensitive) == 0);
    // The viewer returns Accepted only after a successful remark save.
    if (ModalDialogs::exec(viewer) == QDialog::Accepted) {
        // The server already holds the new remark. Writing it into the located local row and the
        // memo keeps later clicks current without a refresh.
        large.edit();
        large.setValue(u"Remark", viewer.RemarkText());
        large.post();
        mmoRemark->setPlainText(viewer.RemarkText());
    }
}

void TFrmImageManage::AddPicture()
{
    TFrmLoadImage upload(this);
    // The upload dialog attaches the new picture to this document and this picture group.
    upload.LDocID = DocID;
    upload.LFilGrpID = ImageGroup;
    upload.setWindowTitle(u"供应商图片"_s);
    if (ModalDialogs::exec(upload) == QDialog::Accepted) {
        // The lists are reread so the new picture appears. HasAppend then tells the caller that an
        // upload happened.
        Refresh();
        HasAppend = true;
    }
}
