#pragma once
// The notice window: the user's unread notices in a panel grid, twelve bands to a page with a
// pager, each opened by a click; "我知道了" marks the page's notices read once all of them have been
// opened.

#include "platform/remote/RemoteValue.h"

#include <QSet>
#include <QWidget>

#include <functional>

class MemTable;
class QLineEdit;
class QPushButton;
class QTextBrowser;
class TqvBand;
class TqvBtnPanel;
class TqvPanelGrid;

class TFrmTZHint : public QWidget
{
    Q_OBJECT
public:
    static constexpr int BandsPerPage = 12;

    explicit TFrmTZHint(QWidget *parent = nullptr);
    ~TFrmTZHint() override;

    TqvPanelGrid *grdNotices = nullptr;
    TqvBtnPanel *pnlPager = nullptr;
    QLineEdit *Edit1 = nullptr;
    QTextBrowser *RichEdit1 = nullptr;
    QPushButton *QvSpeedButton2 = nullptr;

    // Fills the tables from the unread-notice query ("Dataset0" and "Dataset1") and rebuilds the
    // list from its first page.
    void SetNotices(const RemoteDataSet &meta, const RemoteDataSet &rows);
    // The notices listed ("DataRowID", "HintCaption", "Content", "DatarowState", "GID").
    const MemTable &Notices() const { return *kbmChat; }
    // The bands of the page shown, in order.
    QList<TqvBand *> Bands() const;
    // A click on a notice band: shows it and counts it as opened.
    void BandClick(TqvBand *band);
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
    void bandMade(TqvBand *band);

    bool kbmMemTable1HasRows = false;
    MemTable *kbmChat = nullptr;
    // Notices opened since the list was filled (by "DataRowID" and "GID"): a page shown again
    // keeps them opened.
    QSet<QString> FOpened;
    bool FCanmove = false;
    QPoint FDownPoint;
};
