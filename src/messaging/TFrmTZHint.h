#pragma once
// The notice window: the user's unread notices, twelve to a page, each opened by a click; "我知道了"
// marks the page's notices read once all of them have been opened.

#include "platform/remote/RemoteValue.h"

#include <QList>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTextBrowser;

class TFrmTZHint : public QWidget
{
    Q_OBJECT
public:
    static constexpr int BandsPerPage = 12;

    explicit TFrmTZHint(QWidget *parent = nullptr);
    ~TFrmTZHint() override;

    // One band of the list: its user slots.
    struct Notice
    {
        QString DataRowID;
        QString HintCaption;
        QString Content;
        QString DatarowState; // "0" unread, "1" opened
        QString GID;
    };

    QListWidget *grdNotices = nullptr;
    QLineEdit *Edit1 = nullptr;
    QTextBrowser *RichEdit1 = nullptr;
    QPushButton *QvSpeedButton2 = nullptr;
    QPushButton *btnPriorPage = nullptr;
    QPushButton *btnNextPage = nullptr;
    QLabel *lblPage = nullptr;

    // Fills the tables from the unread-notice query ("Dataset0" and "Dataset1").
    void SetNotices(const RemoteDataSet &meta, const RemoteDataSet &rows);
    const QList<Notice> &Notices() const { return kbmChat; }
    int Page() const { return FPage; }
    void ShowPage(int page);
    // A click on a band of the page shown.
    void BandClick(int bandOnPage);
    // "我知道了".
    void QvSpeedButton2Click();
    // Sends the read marks through the gateway; nothing for an empty list.
    static void MarkNoticesRead(const QString &list);

protected:
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void rebuildBands();

    bool kbmMemTable1HasRows = false;
    QList<Notice> kbmChat;
    int FPage = 0;
    bool FCanmove = false;
    QPoint FDownPoint;
};
