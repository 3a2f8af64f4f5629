#pragma once
// The picture manager "图片管理": the pictures of one document as thumbnails, in three lists by
// owner (customer, supplier, platform), with the remark and owner of the clicked one; a
// double-click opens the picture viewer, "新增图片" the upload dialog.

#include "PictureRules.h"
#include "core/TFrmBase.h"

class MemTable;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class RemoteValue;

class TFrmImageManage : public TFrmBase
{
    Q_OBJECT

public:
    explicit TFrmImageManage(QWidget *parent = nullptr);
    ~TFrmImageManage() override;

    // Set by the caller before Refresh().
    QString DocID;
    QString DocID2;
    QString ImageGroup;
    QString ImgGrp2;
    // A picture was uploaded during this visit.
    bool HasAppend = false;

    // "  刷新  ": the links, then the pictures of page 1 and, for a purchase line, of page 2.
    void Refresh();
    // Remark and owner of the list's selected picture.
    void ShowPictureInfo(QListWidget *list);
    // The viewer of the list's selected picture.
    void OpenPictureDetail(QListWidget *list);
    // "新增图片".
    void AddPicture();

    // The list of a page (0 or 1) and owner.
    QListWidget *ListOf(int page, PictureRules::Owner owner) const { return m_lists[page * 3 + owner]; }
    bool PageTabsVisible() const;
    QPlainTextEdit *RemarkMemo() const { return mmoRemark; }
    QLabel *OwnerLabel() const { return lblOwner; }

private:
    bool Read(const QStringList &lines, RemoteValue &reply);
    void LoadPictures(int page, const RemoteValue &reply);
    void ClearPage(int page);
    // The page and owner of a list.
    int PageOf(const QListWidget *list) const;
    PictureRules::Owner OwnerOfList(const QListWidget *list) const;
    bool LocateLarge(const QListWidget *list);

    QTabWidget *pgcImages = nullptr;
    QListWidget *m_lists[6] = {};
    QPlainTextEdit *mmoRemark = nullptr;
    QLabel *lblOwner = nullptr;
    QPushButton *btnAdd = nullptr;
    QPushButton *btnRefresh = nullptr;
    QPushButton *btnClose = nullptr;

    MemTable *kbmtblLink = nullptr;
    MemTable *kbmtblLink2 = nullptr;
    MemTable *kbmtblSmall = nullptr;
    MemTable *kbmtblSmall2 = nullptr;
    MemTable *kbmtblLarge = nullptr;
    MemTable *kbmtblLarge2 = nullptr;
};
