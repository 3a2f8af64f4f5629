/*
 * Builds a list screen for one record kind: a toolbar and a grid pop-up menu offer the add, edit,
 * refresh and delete commands over a grid bound to kbmtblManage. LoadList fills that table from
 * the gateway's table read, and edit and delete act on the key of the table's current row.
 * OpenDetail gets a dialog from the derived NewDetail, readies it through PrepareDetail, shows it
 * modally, and reloads the list after a save or when the record turned out to be gone. Delete asks
 * first, sends an update carrying the row's key, and then removes only that row locally.
 */
#include "TFrmRecordList.h"

#include "TFrmRecordDetail.h"
#include "core/TdmApplicationData.h"
#include "core/TdmRemoteAccess.h"
#include "core/uTools.h"
#include "platform/memtable/MemTable.h"
#include "platform/ui/MessageBoxService.h"
#include "platform/ui/ModalDialogs.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QScreen>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QIcon toolbarIcon(int image)
{
    // Without the application data module the actions get an empty icon instead of reading through
    // a null pointer.
    return dmApplicationData ? dmApplicationData->cxmglstToolbar().icon(image) : QIcon();
}

} // namespace

TFrmRecordList::TFrmRecordList(const RecordKind &kind, const RecordListTexts &texts, QWidget *parent)
    : TFrmBase(parent, Style::Dialog)
    , FKind(kind)
    , FTexts(texts)
{
    setWindowTitle(texts.title);
    kbmtblManage = new MemTable(this);
    kbmtblManage->setObjectName(u"kbmtblManage"_s);

    toolBar = new QToolBar(this);
    toolBar->setObjectName(u"toolBar"_s);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    actAdd = toolBar->addAction(toolbarIcon(TdmApplicationData::imgAdd), texts.addCaption);
    actAdd->setObjectName(u"addAction"_s);
    actRefresh = toolBar->addAction(toolbarIcon(TdmApplicationData::imgRefresh), u"刷新列表"_s);
    actRefresh->setObjectName(u"refreshAction"_s);
    actEdit = toolBar->addAction(toolbarIcon(TdmApplicationData::imgEdit), texts.editCaption);
    actEdit->setObjectName(u"editAction"_s);
    actClose = toolBar->addAction(toolbarIcon(TdmApplicationData::imgClose), u"关闭"_s);
    actClose->setObjectName(u"closeAction"_s);

    popupMenu = new QMenu(this);
    popupMenu->setObjectName(u"popupMenu"_s);
    actPopupAdd = popupMenu->addAction(toolbarIcon(TdmApplicationData::imgAdd), u"新增"_s);
    actPopupAdd->setObjectName(u"popupAddAction"_s);
    actPopupEdit = popupMenu->addAction(toolbarIcon(TdmApplicationData::imgEdit), u"修改"_s);
    actPopupEdit->setObjectName(u"popupEditAction"_s);
    actPopupRefresh = popupMenu->addAction(toolbarIcon(TdmApplicationData::imgRefresh), u"刷新列表"_s);
    actPopupRefresh->setObjectName(u"popupRefreshAction"_s);
    actPopupDelete = popupMenu->addAction(toolbarIcon(TdmApplicationData::imgDelete), u"删除"_s);
    actPopupDelete->setObjectName(u"popupDeleteAction"_s);

    grid = new RecordGridView(kbmtblManage, texts.columns, this);
    grid->setObjectName(u"recordGrid"_s);
    grid->setEmptyText(texts.emptyText);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // The signal gives the point in viewport coordinates, so it is mapped from the viewport, not
    // the grid, to place the menu under the cursor.
    connect(grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { popupMenu->popup(grid->viewport()->mapToGlobal(at)); });
    connect(grid, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        // A double-click below the last row gives an invalid index and opens nothing.
        if (index.isValid())
            EditRecord();
    });

    // Each command is wired to the same slot from the toolbar and the pop-up menu, so both paths
    // behave alike.
    connect(actAdd, &QAction::triggered, this, &TFrmRecordList::AddRecord);
    connect(actPopupAdd, &QAction::triggered, this, &TFrmRecordList::AddRecord);
    connect(actEdit, &QAction::triggered, this, &TFrmRecordList::EditRecord);
    connect(actPopupEdit, &QAction::triggered, this, &TFrmRecordList::EditRecord);
    connect(actRefresh, &QAction::triggered, this, &TFrmRecordList::RefreshList);
    connect(actPopupRefresh, &QAction::triggered, this, &TFrmRecordList::RefreshList);
    connect(actPopupDelete, &QAction::triggered, this, &TFrmRecordList::DeleteRecord);
    connect(actClose, &QAction::triggered, this, &QWidget::close);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar);
    layout->addWidget(grid, 1);
    // The screen opens at least 720 wide and wider when the columns need it, up to FittingWidth's
    // screen cap.
    resize(qMax(720, FittingWidth()), 420);
}

// Example: frame 1 and scroll bar 16 give 2 + 16 + 4 = 22. Columns of 300 and 500 bring it to 822.
// On a screen 1920 wide, min(822, 1880) leaves 822.
int TFrmRecordList::FittingWidth() const
{
    // Every column at its width, beside the row header and the room of a vertical scroll bar.
    int width = 2 * grid->frameWidth() + grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid) + 4;
    // A hidden row header takes no room, so only a shown one is counted.
    if (!grid->verticalHeader()->isHidden())
        width += grid->verticalHeader()->sizeHint().width();
    for (const RecordGridColumn &column : FTexts.columns)
        width += column.width;
    // Never wider than the screen it opens on.
    if (const QScreen *screen = this->screen())
        width = qMin(width, screen->availableGeometry().width() - 40);
    return width;
}

TFrmRecordList::~TFrmRecordList() = default;

bool TFrmRecordList::LoadList()
{
    const QStringList lines{u"DataAction="_s + FKind.listAction, u"CorpGUID="_s + dmRemoteAccess->CorpGUID,
                            u"ResultDataset=1"_s};
    RemoteValue reply;
    // When the read itself fails, the table is left as it was.
    if (!dmRemoteAccess->ReadTable(FKind.businessName, lines, reply))
        return false;
    // A list without its table or a field it shows, or with a row without its key (it could only be
    // edited or deleted as none), is a failed read: the rows shown stay.
    if (!replyHas(reply, {{u"Dataset0"_s, FKind.listFields}}) || !replyKeyed(reply, u"Dataset0"_s, FKind.keyField)) {
        TdmRemoteAccess::ShowQueryError();
        return false;
    }
    // The table is replaced only after every check passed, so any failure keeps the rows already
    // shown.
    uTools::DataSetToMemTable(replyTable(reply, u"Dataset0"), *kbmtblManage);
    return true;
}

void TFrmRecordList::RefreshList()
{
    // Both refresh commands stay disabled during the load, so a second refresh cannot start while
    // one runs. LoadList's result is dropped because the user has already been told of a failed
    // check.
    actRefresh->setEnabled(false);
    actPopupRefresh->setEnabled(false);
    LoadList();
    actRefresh->setEnabled(true);
    actPopupRefresh->setEnabled(true);
}

bool TFrmRecordList::HasRows() const
{
    // A table that was never loaded counts as having no rows, so edit and delete then do nothing.
    return kbmtblManage->isActive() && kbmtblManage->recordCount() > 0;
}

bool TFrmRecordList::OpenDetail(TTableAction action, const QString &key)
{
    std::unique_ptr<TFrmRecordDetail> detail = NewDetail();
    detail->TableAction = action;
    detail->DocEntry = key;
    // A record that could not be read is not offered for editing: its entries would be empty. One
    // that another user deleted since the list was read is gone from the list read again.
    if (!PrepareDetail(*detail)) {
        // RecordGone is read before the dialog is freed, and the dialog is gone before the list
        // reloads.
        const bool gone = detail->RecordGone();
        detail.reset();
        if (gone)
            RefreshList();
        return false;
    }
    // Only an accepted dialog counts as saved. Closing or cancelling it leaves the list
    // unreloaded.
    const bool saved = ModalDialogs::exec(*detail) == QDialog::Accepted;
    detail.reset();
    if (saved)
        RefreshList();
    return saved;
}

bool TFrmRecordList::PrepareDetail(TFrmRecordDetail &detail)
{
    return detail.GetDetail();
}

bool TFrmRecordList::AddRecord()
{
    return OpenDetail(TTableAction::TaAppend, QString());
}

bool TFrmRecordList::EditRecord()
{
    if (!HasRows())
        return false;
    // The key of the grid's current row is passed. The dialog reads the record by this key.
    return OpenDetail(TTableAction::TaEdit, kbmtblManage->asString(FKind.keyField));
}

bool TFrmRecordList::DeleteRecord()
{
    if (!HasRows())
        return false;
    // The key is taken before the question and the server call, so a selection that moves
    // meanwhile does not change which record is deleted.
    const QString key = kbmtblManage->asString(FKind.keyField);
    if (MessageBoxes::show(u"信息"_s, FTexts.deleteQuestion, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return false;
    // Disabling the pop-up delete during the call keeps a second delete from starting.
    actPopupDelete->setEnabled(false);
    const bool deleted =
        dmRemoteAccess->UpdateTable({u"DataAction=5"_s, FKind.keyField + u'=' + key}, FKind.businessName);
    actPopupDelete->setEnabled(true);
    if (!deleted) {
        // A refused delete keeps the row in the grid.
        uTools::ShowInfo(FTexts.deleteFailedText);
        return false;
    }
    // The selection may have moved while the call ran: delete the row that was asked about.
    if (kbmtblManage->locate(FKind.keyField, key))
        kbmtblManage->deleteRecord();
    // If the key is no longer in the table, nothing is removed locally, yet the server delete
    // still counts as done.
    return true;
}
