#pragma once
// "报价人": picks one of the staff who can quote. The distribution screen uses it for a line's
// quoting person; the quoted-history page captions it "询价人" to pick whose history to search.

#include "EnqManList.h"
#include "core/TFrmBase.h"

class QLineEdit;
class QPushButton;
class QTableWidget;

class TFrmEnqManSel : public TFrmBase
{
    Q_OBJECT
public:
    static constexpr int ResultChosen = 1;
    static constexpr int ResultCancelled = 2;

    explicit TFrmEnqManSel(QWidget *parent = nullptr);

    QString EnqManid;
    QString EnqManName;

    // Reads the list (the caller calls it before showing).
    void datasel();
    void RefreshClicked();
    void ConfirmClicked();

    EnqManList *list() const { return m_list; }
    QString searchText() const { return FSearchText; }

    QLineEdit *edtSearch = nullptr;
    QPushButton *btnRefresh = nullptr;
    QTableWidget *grdStaff = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void reject() override;

private:
    void SearchChanged(const QString &text);
    void FillGrid();

    EnqManList *m_list;
    QString FSearchText;
};
