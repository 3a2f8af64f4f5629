#pragma once
// Base of the screens that list the company's records of one kind: loads them into a grid,
// opens the detail dialog to add or edit one (and reloads after a save), deletes one after a
// confirmation without reloading.

#include "RecordGridView.h"
#include "RecordKinds.h"
#include "core/TFrmBase.h"
#include "core/uConst.h"

#include <memory>

class MemTable;
class QAction;
class QMenu;
class QToolBar;
class TFrmRecordDetail;

// The texts and columns a list screen shows.
struct RecordListTexts
{
    QString title;
    QString addCaption;  // toolbar
    QString editCaption; // toolbar
    QString emptyText;
    QString deleteQuestion;
    QString deleteFailedText;
    QList<RecordGridColumn> columns;
};

class TFrmRecordList : public TFrmBase
{
    Q_OBJECT
public:
    TFrmRecordList(const RecordKind &kind, const RecordListTexts &texts, QWidget *parent = nullptr);
    ~TFrmRecordList() override;

    MemTable *kbmtblManage = nullptr;
    RecordGridView *grid = nullptr;
    QToolBar *toolBar = nullptr;
    QMenu *popupMenu = nullptr;
    // Toolbar.
    QAction *actAdd = nullptr;
    QAction *actRefresh = nullptr;
    QAction *actEdit = nullptr;
    QAction *actClose = nullptr;
    // Pop-up menu of the grid.
    QAction *actPopupAdd = nullptr;
    QAction *actPopupEdit = nullptr;
    QAction *actPopupRefresh = nullptr;
    QAction *actPopupDelete = nullptr;

    const RecordKind &Kind() const { return FKind; }
    const RecordListTexts &Texts() const { return FTexts; }

    // Reads the company's records; a failed read shows the query-failure message, keeps the
    // rows shown and answers false.
    bool LoadList();
    // "刷新列表": both refresh commands are disabled while the list loads.
    void RefreshList();
    // Add and edit open the detail dialog (edit: for the current row); true when it saved, in
    // which case the list has been reloaded.
    bool AddRecord();
    bool EditRecord();
    // Asks the delete question and deletes the current row on the server; true when deleted
    // (the row leaves the grid without a reload).
    bool DeleteRecord();
    bool HasRows() const;

protected:
    // A new detail dialog of the kind (created without owner, freed after use).
    virtual std::unique_ptr<TFrmRecordDetail> NewDetail() const = 0;
    // Readies the dialog once its action and key are set; by default it loads the record. False
    // when the record could not be read: the dialog is then not shown.
    virtual bool PrepareDetail(TFrmRecordDetail &detail);

private:
    bool OpenDetail(TTableAction action, const QString &key);
    // The width at which every column of the list shows whole.
    int FittingWidth() const;

    RecordKind FKind;
    RecordListTexts FTexts;
};
