#pragma once
// The company's log-in users: add, edit, delete, set a password.

#include "core/TFrmBase.h"

class DataGrid;
class MemTable;
class QAction;
class QMenu;
class QPushButton;

class TFrmUserInfoManage : public TFrmBase
{
    Q_OBJECT
public:
    static constexpr char16_t DeleteQuestion[] = u"是否确定删除该用户信息？";

    explicit TFrmUserInfoManage(QWidget *parent = nullptr);

    // "刷新列表": false when the read failed (the rows stay).
    bool RefreshList();
    // "新增用户" and "修改用户": the user dialog; true when it saved (the list is then read again).
    bool AddUser();
    bool EditUser();
    // "重设密码" for the current user.
    bool ResetPassword();
    // "删除": true when the server deleted the current user.
    bool DeleteUser();

    MemTable *kbmtblManage = nullptr;
    DataGrid *grid = nullptr;
    QPushButton *btnAdd = nullptr;
    QPushButton *btnEdit = nullptr;
    QPushButton *btnRefresh = nullptr;
    QPushButton *btnReset = nullptr;
    QPushButton *btnHelp = nullptr;
    QPushButton *btnClose = nullptr;
    QMenu *popupMenu = nullptr;
    QAction *actPopupAdd = nullptr;
    QAction *actPopupEdit = nullptr;
    QAction *actPopupRefresh = nullptr;
    QAction *actPopupDelete = nullptr;
};
