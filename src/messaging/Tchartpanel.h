#pragma once
// The send panel of a conversation page: the message view, the input editor, the tool bar and the
// send, close and leave buttons. It sends texts and pictures, hands files to the upload worker
// and leaves a group.

#include "MessagingRecords.h"

#include <QPointer>
#include <QTextEdit>
#include <QWidget>

#include <memory>

class QLabel;
class QPushButton;
class QSplitter;
class TQvSpeedButton;
class Trzpagecontrol;
class Trztabsheet;

// The read-only message view.
class TMessageEditor : public QTextEdit
{
    Q_OBJECT
public:
    explicit TMessageEditor(QWidget *parent = nullptr);
    // The picture under a point of the viewport, or a null image.
    QImage Pictureat(const QPoint &viewportPos) const;
    // The name (file key) of the picture under a point, or empty.
    QString Picturenameat(const QPoint &viewportPos) const;
    std::function<void(const QImage &)> Onpicturedoubleclick;
    // The name of the picture last clicked (the view keeps display-sized copies only).
    QString Lastpicturename() const { return m_lastPictureName; }
    // "保存图片": the picture last clicked, as it was received, into a file the user chooses.
    void Savepicture();

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    // A copy takes the text as it came, without the break points the view lays it out with.
    QMimeData *createMimeDataFromSelection() const override;

private:
    QImage m_lastPicture; // picture under the pointer when the mouse was last released
    QString m_lastPictureName;
};

// The input editor: Ctrl+Enter sends; a double click on a picture opens it.
class TMessageDisplay : public QTextEdit
{
    Q_OBJECT
public:
    explicit TMessageDisplay(QWidget *parent = nullptr);
    std::function<void()> Onsend;
    std::function<void(const QImage &)> Onpicturedoubleclick;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
};

// What one upload shows while it runs.
struct UploadIndicator
{
    QPointer<QLabel> label;
    QPointer<QLabel> animation;
    QString path; // the file going up
};

class Tchartpanel : public QWidget
{
    Q_OBJECT
public:
    explicit Tchartpanel(QWidget *parent = nullptr);
    ~Tchartpanel() override;

    Trztabsheet *SheetControl() const { return Fsheetcontrol; }
    void SetSheetControl(Trztabsheet *page) { Fsheetcontrol = page; }

    bool Addmsgto(const TMsgData &_addmsg);
    // Adds many received messages at once: the view repaints and scrolls once, at the end.
    int Addmsgsto(const QList<TMsgData> &messages);
    void SnapScreen();
    void SendContent();
    bool SendMessage(const QString &content, const QString &picKey, const QString &fileKey, const QString &fileName);
    QString UploadPicture(const QString &filePath);
    // Starts the upload of a file to the conversation's shared files (the dialog's choice, or the
    // given path).
    void SendFile(const QString &chosenPath = QString());
    void UploadFinished(int indicator, const QString &StrName, const RemoteValue &CaMyResult);
    void PickPicture(const QString &chosenPath = QString());
    void LeaveChat();
    void SetLeavevisible(bool visible);
    int Uploadsrunning() const { return int(FIndicators.size()); }

    TMessageEditor *FMsgShow = nullptr;
    TMessageDisplay *FMsgEditor = nullptr;
    QWidget *FSendpnl = nullptr;
    QWidget *FCtrpnl = nullptr;
    QWidget *FBtnpnl = nullptr;
    TQvSpeedButton *FSendpicbtn = nullptr;
    TQvSpeedButton *FSendfilebtn = nullptr;
    TQvSpeedButton *FCutpicbtn = nullptr;
    TQvSpeedButton *FAdduserbtn = nullptr;
    TQvSpeedButton *FJsqbtn = nullptr;
    TQvSpeedButton *FQrybtn = nullptr;
    QPushButton *FSendbtn = nullptr;
    QPushButton *FClosebtn = nullptr;
    QPushButton *FOutbtn = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Trzpagecontrol *pageControl() const;
    TLoginData login() const;
    void ownHeader(bool &written);
    void removeIndicator(int indicator);
    void layoutIndicators();

    QPointer<Trztabsheet> Fsheetcontrol;
    QSplitter *FSplitter = nullptr;
    QMap<int, UploadIndicator> FIndicators;
    int FNextIndicator = 0;
    bool FSending = false; // a send of this conversation waits for the server
    bool FLeaving = false; // leaving this group waits for its question or the server
};
