#pragma once
// The chat window's conversation pages on the tab strip: opening, finding and activating pages,
// the conversation check and the contact list. Pages never call the server themselves: each call
// is described and handed to Onopendata, which the page control's owner answers.

#include "MessagingRecords.h"
#include "Trzcustomtabcontrol.h"

#include <QList>
#include <QPointer>

class MemTable;
class Trztabsheet;

class Trzpagecontrol : public Trzcustomtabcontrol
{
    Q_OBJECT
public:
    explicit Trzpagecontrol(QWidget *parent = nullptr);
    ~Trzpagecontrol() override;

    // Pages.
    Trztabsheet *Newpage(const TInitSheetData &InitSheetData, const TChatData &InitChat);
    // Why the last Newpage made no page: the server's refusal ("result" 1 or 2 of the
    // conversation), or 0 when it did not refuse (a failed call, no page wanted).
    int Lastrefusal() const { return Flastrefusal; }
    void SetLastrefusal(int refusal) { Flastrefusal = refusal; }
    // Whether the last Newpage made no page because its conversation could not be loaded (the
    // call failed or nobody was logged in): no page is kept without its conversation. A page
    // closed by the user while it loaded is no failure.
    bool Lastloadfailed() const { return Flastloadfailed; }
    int Pagecount() const { return int(Fpages.size()); }
    Trztabsheet *Getpage(int Index) const { return Fpages.value(Index); }
    int Indexofpage(const Trztabsheet *page) const;
    Trztabsheet *Activepage() const { return Factivepage; }
    void SetActivepage(Trztabsheet *page);
    Trztabsheet *Findnextpage(Trztabsheet *Curpage, bool Goforward, bool Checktabvisible) const;
    void Selectnextpage(bool Goforward);
    Trztabsheet *Pagefortab(int Atabindex) const;
    void Makecontrolvisible(QWidget *Acontrol);
    // Every page's tab hidden or shown (the pages stay; the active one keeps showing).
    void Hidealltabs();
    void Showalltabs();

    // Server calls of the control.
    TCheckData Vlk_check(const TChatData &Newchat);
    // Whether the last Vlk_check failed (the call, or a reply without the conversation's key);
    // cleared by the caller before a check it asks about.
    bool Lastcheckfailed() const { return Flastcheckfailed; }
    void SetLastcheckfailed(bool failed) { Flastcheckfailed = failed; }
    // The contact list: contacts into Dataset1, groups into Dataset2 (Dataaction "1" the main
    // window's list, "2" the member picker's colleagues); true when both were filled. A reply with
    // an empty table leaves both as they were; so does a failed read, which Lastuserdatafailed
    // tells apart: the call failed, or the reply lacks a field its callers read or a row its key.
    bool Openuserdata(MemTable &Dataset1, MemTable &Dataset2, const QString &Dataaction);
    bool Lastuserdatafailed() const { return Flastuserdatafailed; }

    // Makes one read call for a page: true when the owner made it, it succeeded and no error
    // value came back. Every call has its own record and result.
    bool Opendatacall(Trztabsheet *Sender, const QString &Business, const QStringList &Lines, RemoteValue &Reply);

    // The own identity, read live at every use (a re-login or log-off shows at once). Without a
    // source of its own the control reads the gateway.
    TLoginData Logininfo() const;
    void SetLogininfosource(std::function<TLoginData()> source) { Flogininfosource = std::move(source); }

    bool Saveresources() const { return Fsaveresources; }
    void SetSaveresources(bool v) { Fsaveresources = v; } // no window handles to drop here
    void SetUsecoloredtabs(bool v) override;
    // Without coloured tabs every page takes the control's colour.
    void SetColor(BgrColor v) override;

    QWidget *Frm() const { return Ffrm; }
    void SetFrm(QWidget *frm) { Ffrm = frm; }
    QObject *Frmcutpic() const { return Ffrmcutpic; }
    void SetFrmcutpic(QObject *frm) { Ffrmcutpic = frm; }

    TOpenDataEvent Onopendata;
    TDownloadFileEvent Ondownloadfile;
    TUpdateFileEvent Onupdatefile;
    // Hands an upload job to the upload worker.
    TPostUploadJob Onpostupload;
    // Member picker and screen capture of the send panel; the panel does nothing without them.
    std::function<void(Trztabsheet *page)> Oninvitemembers;
    std::function<bool(QImage &shot)> Oncapturescreen;
    // The member card (filled from the reply's "Dataset0").
    std::function<void(const RemoteValue &reply)> Onmembercard;

    // A side-page control hands its calls to the control of the chat window.
    void SetOnopendataFrom(Trzpagecontrol *owner) { Fowner = owner; }
    Trzpagecontrol *Root() { return Fowner ? Fowner->Root() : this; }

    // Used by the pages.
    void Addpage(Trztabsheet *page);
    void Removepage(Trztabsheet *page);
    void Pagechanged(Trztabsheet *page); // caption, mark or visibility changed
    void Movepage(Trztabsheet *page, int newIndex);
    bool Building() const { return Fbuilding > 0; }
    void Beginbuild() { ++Fbuilding; }
    void Endbuild() { --Fbuilding; }

signals:
    void activePageChanged(Trztabsheet *page);

protected:
    void Change() override;
    void Doclosetab() override;
    void Domovetab(int from, int to) override;
    void Pageareachanged() override;
    // The page area (and the cards of further rows) in the active page's colour.
    void Paintpagearea(QPainter &painter, int row, const QRect &area) override;
    void focusInEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void layoutPages();
    // The focus into the message editor of a conversation page in front.
    void Focuseditor(Trztabsheet *page);

    QList<Trztabsheet *> Fpages;
    QPointer<Trztabsheet> Factivepage;
    bool Fsaveresources = false;
    std::function<TLoginData()> Flogininfosource;
    QPointer<QWidget> Ffrm;
    QPointer<QObject> Ffrmcutpic;
    QPointer<Trzpagecontrol> Fowner;
    int Fbuilding = 0;
    int Flastrefusal = 0;
    bool Flastloadfailed = false;
    bool Flastcheckfailed = false;
    bool Flastuserdatafailed = false;
    bool Fsyncing = false;
};
