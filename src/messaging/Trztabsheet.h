#pragma once
// One page of the page control: a conversation (caption bar, side pages, send panel) or one of a
// conversation's side pages (members, document, shared files, history).

#include "MessagingRecords.h"

#include "controls/QvColor.h"

#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>

class MemTable;
class QLabel;
class QPainter;
class TMessageEditor;
class THistoryPager;
class Tchartpanel;
class TqvBand;
class TqvPanelGrid;
class Trzpagecontrol;

// The caption bar: dragging it moves the chat window.
class Tmovebasepanel : public QWidget
{
public:
    explicit Tmovebasepanel(QWidget *parent = nullptr);
    QPointer<QWidget> LinkForm;
    BgrColor StartColor = 0;
    BgrColor EndColor = 0;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool Fcanmove = false;
    QPoint FDonwpoint;
    QPoint FFormAtPress;
};

class Trztabsheet : public QWidget
{
    Q_OBJECT
public:
    explicit Trztabsheet(Trzpagecontrol *pageControl);
    ~Trztabsheet() override;

    Trzpagecontrol *Pagecontrol() const { return Fpagecontrol; }
    int Pageindex() const;
    void SetPageindex(int index);
    int Tabindex() const; // among the visible tabs; -1 when hidden
    QString Caption() const { return Fcaption; }
    void SetCaption(const QString &caption);
    bool Tabvisible() const { return Ftabvisible; }
    void SetTabvisible(bool v);
    bool Tabenabled() const { return Ftabenabled; }
    void SetTabenabled(bool v);
    BgrColor Color() const { return Fcolor; }
    void SetColor(BgrColor v);
    bool Msghint() const { return Fmsghint; }
    void SetMsghint(bool v);
    int Imageindex() const { return Fimageindex; }
    void SetImageindex(int v);
    // The image the tab shows while the page is disabled.
    int Disabledindex() const { return Fdisabledindex; }
    void SetDisabledindex(int v);
    bool Firstactive() const { return Ffirstactive; }
    void SetFirstactive(bool v) { Ffirstactive = v; }
    // Pages show and hide through their page control only.
    void SetVisible(bool visible);
    std::function<void(Trztabsheet *)> Onactive;
    // Paints the page's background instead of its gradient when it sets Handled.
    std::function<void(QPainter &Acanvas, const QRect &Arect, bool &Handled)> Onpaintbackground;
    void *Data = nullptr;

    int AddType() const { return Faddtype; }
    // Builds the page's controls for the kind given by the building record.
    void NewSheet(const TInitSheetData &InitSheet, const TChatData &InitChat);
    // Loads a conversation page; false when it was not loaded (the server refused it, the call
    // failed, or nobody is logged in): the caller frees the page.
    bool Opendata(const TChatData &Newchat);
    void Regetuser(const QString &Cciga, const QString &Ccigb, const QStringList &User, int Addtype);
    // The side-page loads (shared files and history), run when the page is activated.
    void LoadSharedFiles();
    void QueryMessagesCount();
    // Shared files: "删除" and "下载" of a file band.
    void DeleteSharedFile(TqvBand *band);
    void SaveSharedFile(TqvBand *band);
    // History: one page of messages (TopNum rows ending at MaxNum); true when it was read.
    bool QueryMessagesPage(int TopNum, int MaxNum);
    // Asks for one member's card.
    void Showmembercard(const QString &userGuid);

    // Side records; storing them on the members page sets the headers and the captions.
    TCorpData Fcropinfoa;
    TCorpData Fcropinfob;
    // The key the server named this conversation by when the page was opened for it (a received
    // message's, the check's): it may answer the conversation under another key, and the page
    // still takes that conversation's messages (no page is opened again for each). Never a
    // caller's key, which may be a company's.
    QString Fopenedfor;
    bool Ischat(const QString &key) const
    {
        return Messaging::SameChatKey(Fcropinfoa.ChatCorpID, key) || Messaging::SameChatKey(Fopenedfor, key);
    }
    void Setcropinfoa(const TCorpData &data);
    void Setcropinfob(const TCorpData &data);

    // Conversation page parts.
    Tmovebasepanel *Fcaptionpanel = nullptr;
    QLabel *FLbcropshortname = nullptr;
    Trzpagecontrol *FPagectlinfo = nullptr;
    QWidget *Falclientpanel = nullptr;
    Tchartpanel *ChartPanel = nullptr;
    Trztabsheet *Sidepage(int index) const;

    // Members page parts.
    QWidget *FGropcaptiona = nullptr;
    QLabel *FGroplbshortnamea = nullptr;
    MemTable *FGropkbmtablea = nullptr;
    TqvPanelGrid *FGropgridpanela = nullptr;
    QWidget *FGropcaptionb = nullptr;
    QLabel *FGroplbshortnameb = nullptr;
    MemTable *FGropkbmtableb = nullptr;
    TqvPanelGrid *FGropgridpanelb = nullptr;
    bool Ownsidelayout() const { return Fownside; }

    // Document, shared-file and history tables (their views come with those pages).
    MemTable *FOrderlistkbmtablemaster = nullptr;
    MemTable *FOrderlistkbmtable = nullptr;
    MemTable *FSharelistkbmtable = nullptr;
    MemTable *FMsglistkbmtable = nullptr;
    int Ftotalpage = 0;
    quint64 FHistoryReads = 0;    // the latest history page asked for
    QSet<QString> FDeletingFiles; // shared files whose delete waits for its question or the server

    // Shared-file page parts.
    QWidget *FSharelistpanel = nullptr;
    TqvPanelGrid *FSharelistgrid = nullptr;
    // History page parts.
    TMessageEditor *FMsgedit = nullptr;
    THistoryPager *FPnlpage = nullptr;
    // Document page parts.
    TqvPanelGrid *FOrderlistgrid = nullptr;
    // Shows the document page's tables (after a conversation has loaded them).
    void ShowDocuments();

    // Conversation page of a side page (itself for a conversation page).
    Trztabsheet *Conversation() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void buildConversation(const TInitSheetData &InitSheet, const TChatData &InitChat);
    void buildMembers();
    void buildSharedFiles();
    void buildHistory();
    void buildDocuments();
    TqvPanelGrid *buildMemberGrid(MemTable *table, int height, int bandsPerPage);
    void rebuildGrid(TqvPanelGrid *grid);
    void applyOwnSideLayout();
    Trzpagecontrol *Fpagecontrol = nullptr;
    int Faddtype = 0;
    QString Fcaption;
    bool Ftabvisible = true;
    bool Ftabenabled = true;
    BgrColor Fcolor = QvColors::BtnFace;
    bool Fmsghint = false;
    int Fimageindex = -1;
    int Fdisabledindex = -1;
    bool Ffirstactive = false;
    bool Fownside = false;
};
