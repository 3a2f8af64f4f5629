/*
 * Builds the conversation panel of the chat window and sends what the user composes through the
 * page control that owns its tab sheet. A splitter holds a read-only message view above a send
 * area made of a tool bar, an input editor and a row of buttons. A send first uploads each picture
 * of the editor, then sends each picture's key and, last, the text. Each result is written into
 * the view as sent content or as a failure line. File uploads run through the page control's
 * upload hook, and each shows a progress line in the tool bar until its callback arrives. Because
 * calls can wait while the window takes input, QPointer guards are checked after every call, and
 * the FSending and FLeaving flags stop a second send or leave from starting meanwhile.
 */
#include "Tchartpanel.h"

#include "TfrmCutPicRZ.h"
#include "TfrmQvSelectUser.h"
#include "TfrmQvShowPIC.h"
#include "Trzpagecontrol.h"
#include "Trztabsheet.h"
#include "qvChatBase.h"

#include "controls/BuiltInPictures.h"
#include "controls/TQvSpeedButton.h"
#include "controls/qvPublic.h"
#include "core/uTools.h"
#include "platform/memtable/MemTable.h"
#include "platform/ui/FileDialogService.h"
#include "platform/ui/MessageBoxService.h"

#include <QBuffer>
#include <QContextMenuEvent>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMovie>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSplitter>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>
#include <QtMath>

using namespace Qt::StringLiterals;

// --- views ---

TMessageEditor::TMessageEditor(QWidget *parent)
    : QTextEdit(parent)
{
    // The view only shows messages: the user can select and copy, but not edit, and there is no
    // undo history to grow with each appended message.
    setReadOnly(true);
    setAcceptRichText(false);
    setUndoRedoEnabled(false);
    // The view gets its own document type, parented to the view so that it goes away with it.
    setDocument(new ChatDocument(this));
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

QMimeData *TMessageEditor::createMimeDataFromSelection() const
{
    // The base class builds the copied data; both its plain text and its HTML form are passed
    // through WithoutBreakPoints, so a paste elsewhere gets the same text whichever format the
    // target takes.
    QMimeData *copied = QTextEdit::createMimeDataFromSelection();
    if (copied && copied->hasText())
        copied->setText(qvChatBase::WithoutBreakPoints(copied->text()));
    if (copied && copied->hasHtml())
        copied->setHtml(qvChatBase::WithoutBreakPoints(copied->html()));
    return copied;
}

namespace {

// The picture item under a point of a view's viewport: one of the two characters beside the
// nearest cursor position, when the point lies on it.
QTextImageFormat imageAt(const QTextEdit *view, const QPoint &viewportPos)
{
    // cursorForPosition gives the nearest character boundary, which may lie on either side of a
    // picture character, so both the character before it and the one after it are tried.
    const int nearest = view->cursorForPosition(viewportPos).position();
    for (int at : {nearest - 1, nearest}) {
        if (at < 0)
            continue;
        QTextCursor c(view->document());
        c.setPosition(at);
        // Selecting one character forward reads that character's own format; at the document's end
        // the cursor cannot move, the position stays equal to at, and that candidate is skipped.
        c.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
        if (c.position() == at || !c.charFormat().isImageFormat())
            continue;
        const QTextImageFormat image = c.charFormat().toImageFormat();
        QTextCursor before(view->document());
        before.setPosition(at);
        const QRect line = view->cursorRect(before);
        // The hit box runs from the picture character's left edge for the image's width (rounded
        // up) and covers the whole line height. A point just past the picture's right edge
        // therefore does not count as on it.
        if (QRect(line.x(), line.y(), qCeil(image.width()), line.height()).contains(viewportPos))
            return image;
    }
    return QTextImageFormat();
}

QImage pictureAt(const QTextEdit *view, const QPoint &viewportPos)
{
    const QTextImageFormat image = imageAt(view, viewportPos);
    if (!image.isValid())
        return QImage();
    // The pixels come from the document's image resource stored under the format's name; a name
    // with no resource gives a null image.
    return view->document()->resource(QTextDocument::ImageResource, QUrl(image.name())).value<QImage>();
}

} // namespace

QString TMessageEditor::Picturenameat(const QPoint &viewportPos) const
{
    const QTextImageFormat image = imageAt(this, viewportPos);
    if (!image.isValid())
        return QString();
    const QString name = image.name();
    // Names carrying the "pic:" prefix lose it, so "pic:abc" gives "abc"; any other name is
    // returned as it stands.
    return name.startsWith(u"pic:"_s) ? name.mid(4) : name;
}

QImage TMessageEditor::Pictureat(const QPoint &viewportPos) const
{
    return pictureAt(this, viewportPos);
}

void TMessageEditor::mouseReleaseEvent(QMouseEvent *event)
{
    // The picture under the last release, with its name, is what the context menu's save entry
    // acts on; a release away from any picture clears both.
    m_lastPicture = Pictureat(event->position().toPoint());
    m_lastPictureName = m_lastPicture.isNull() ? QString() : Picturenameat(event->position().toPoint());
    QTextEdit::mouseReleaseEvent(event);
}

void TMessageEditor::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QImage picture = Pictureat(event->position().toPoint());
    // The name is kept for a later save; the double-click handler itself only receives the image.
    m_lastPictureName = picture.isNull() ? QString() : Picturenameat(event->position().toPoint());
    if (!picture.isNull() && Onpicturedoubleclick)
        Onpicturedoubleclick(picture);
    QTextEdit::mouseDoubleClickEvent(event);
}

void TMessageEditor::Savepicture()
{
    const QImage picture = m_lastPicture;
    // A null or empty picture (no release on a picture yet) saves nothing.
    if (picture.width() <= 0 || picture.height() <= 0)
        return;
    // The file is named after what the picture is: a PNG received stays a PNG.
    QString suffix = u"jpg"_s;
    QString cached;
    // The cached file's actual format decides the suffix: only png, bmp and gif replace the
    // default jpg, so any other format, or a picture that is not in the cache, is saved as jpg.
    if (qvPublic::CacheFilePath(m_lastPictureName, cached)) {
        const QByteArray format = QImageReader(cached).format().toLower();
        if (format == "png" || format == "bmp" || format == "gif")
            suffix = QString::fromLatin1(format);
    }
    // The overwrite question is asked below, in the program's own words.
    const QString name =
        FileDialogs::saveFile(this, QString(), QDateTime::currentDateTime().toString(u"yyMMddHHmmss"_s) + u'.' + suffix,
                              u"图片文件 (*."_s + suffix + u')', FileDialogRequest::Overwrite::CallerAsks);
    // An empty name means the dialog was cancelled.
    if (name.isEmpty())
        return;
    // Only Yes goes on to overwrite an existing file; No, Cancel or closing the box keeps the file
    // and ends the save.
    if (QFileInfo::exists(name)
        && MessageBoxes::show(u"确认"_s, u"确定要覆盖已存在的文件吗？"_s, QMessageBox::Question,
                              QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)
               != QMessageBox::Yes)
        return;
    // The name goes with the picture, so SavePictureFile can use the cached original for it; both
    // outcomes are reported to the user.
    if (qvChatBase::SavePictureFile(m_lastPictureName, picture, name))
        uTools::ShowInfo(u"图片保存成功。"_s);
    else
        uTools::ShowInfo(u"图片保存失败。"_s);
}

void TMessageEditor::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    menu.addAction(u"复制"_s, this, &QTextEdit::copy);
    QAction *save = menu.addAction(u"保存图片"_s);
    // The save entry is hidden unless the last mouse release landed on a picture.
    save->setVisible(m_lastPicture.width() > 0 && m_lastPicture.height() > 0);
    connect(save, &QAction::triggered, this, &TMessageEditor::Savepicture);
    menu.addAction(u"选择全部"_s, this, &QTextEdit::selectAll);
    menu.exec(event->globalPos());
}

TMessageDisplay::TMessageDisplay(QWidget *parent)
    : QTextEdit(parent)
{
    // Pasted text comes in plain; pictures only through the picture commands.
    setAcceptRichText(false);
    setTabChangesFocus(false);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void TMessageDisplay::keyPressEvent(QKeyEvent *event)
{
    // Enter is matched on both the main key and the keypad key.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The keypad flag is masked off so that Ctrl with the keypad Enter counts too. Only Ctrl alone
    // sends: plain Enter or Ctrl+Shift+Enter go on to the editor.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (enter && mods == Qt::ControlModifier) {
        if (Onsend)
            Onsend();
        // The event is consumed so the editor does not also insert a line break.
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void TMessageDisplay::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The input editor has no save command, so only the double-click handler gets the picture.
    const QImage picture = pictureAt(this, event->position().toPoint());
    if (!picture.isNull() && Onpicturedoubleclick)
        Onpicturedoubleclick(picture);
    QTextEdit::mouseDoubleClickEvent(event);
}

void TMessageDisplay::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    menu.addAction(u"复制"_s, this, &QTextEdit::copy);
    menu.addAction(u"粘贴"_s, this, &QTextEdit::paste);
    menu.addSeparator();
    menu.addAction(u"全部选择"_s, this, &QTextEdit::selectAll);
    menu.exec(event->globalPos());
}

// --- panel ---

Tchartpanel::Tchartpanel(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The splitter lets the user trade height between the view and the send area; with collapsing
    // off, neither pane can be dragged down to nothing.
    FSplitter = new QSplitter(Qt::Vertical, this);
    FSplitter->setHandleWidth(3);
    FSplitter->setChildrenCollapsible(false);
    layout->addWidget(FSplitter);

    FMsgShow = new TMessageEditor(FSplitter);
    FMsgShow->setObjectName(u"messageView"_s);
    // A double-clicked picture in the view opens in the picture viewer, tied to this view.
    FMsgShow->Onpicturedoubleclick = [this](const QImage &picture) { TfrmQvShowPIC::ShowFromView(FMsgShow, picture); };
    FSplitter->addWidget(FMsgShow);

    FSendpnl = new QWidget(FSplitter);
    FSendpnl->setObjectName(u"sendArea"_s);
    // The send area's height is bounded to 151 through 399 pixels, whatever the splitter is
    // dragged to.
    FSendpnl->setMinimumHeight(151);
    FSendpnl->setMaximumHeight(399);
    FSplitter->addWidget(FSendpnl);
    // These are starting sizes only; with stretch factor 1 on the view, added window height goes
    // to the view, and the send area keeps its size.
    FSplitter->setSizes({400, 166});
    FSplitter->setStretchFactor(0, 1);
    auto *send = new QVBoxLayout(FSendpnl);
    send->setContentsMargins(0, 0, 0, 0);
    send->setSpacing(0);

    FCtrpnl = new QWidget(FSendpnl);
    FCtrpnl->setObjectName(u"toolBar"_s);
    // 29 pixels is the bar's height with no uploads running; layoutIndicators grows it by one row
    // per upload.
    FCtrpnl->setFixedHeight(29);
    send->addWidget(FCtrpnl);
    struct Tool
    {
        // Each entry holds the address of the member that must receive its button, so the loop
        // below can create all six buttons and still fill the named fields.
        TQvSpeedButton **field;
        int glyph;
        const char16_t *hint;
        const char16_t *name;
    };
    const Tool tools[] = {
        {&FSendpicbtn, 0, u"发送图片", u"sendPictureButton"},    {&FSendfilebtn, 1, u"发送文件", u"sendFileButton"},
        {&FCutpicbtn, 2, u"屏幕截图(Ctrl+Q)", u"capturebutton"}, {&FAdduserbtn, 3, u"邀请成员", u"inviteButton"},
        {&FJsqbtn, 4, u"系统计算器", u"calculatorButton"},       {&FQrybtn, 5, u"查看历史记录", u"historyButton"}};
    // Buttons are 25 pixels square with an 11 pixel gap, so their left edges fall at 1, 37, 73,
    // 109, 145 and 181.
    int left = 1;
    for (const Tool &tool : tools) {
        auto *button = new TQvSpeedButton(FCtrpnl);
        button->setObjectName(QString::fromUtf16(tool.name));
        button->SetPngImage(qvPublic::BuiltInPng(tool.glyph));
        button->SetFlat(true);
        button->setToolTip(QString::fromUtf16(tool.hint));
        button->setGeometry(left, 2, 25, 25);
        left += 25 + 11;
        *tool.field = button;
    }
    // The history button, the last one, keeps to the right edge of the bar.
    FCtrpnl->installEventFilter(this);
    // The three tool actions are called without a path, so each opens its own dialog or capture.
    FSendpicbtn->events.OnClick = [this](QObject *) { PickPicture(); };
    FSendfilebtn->events.OnClick = [this](QObject *) { SendFile(); };
    FCutpicbtn->events.OnClick = [this](QObject *) { SnapScreen(); };
    // The invite action does nothing without a sheet and a page control. A hook set on the page
    // control takes the place of the built-in member selection dialog.
    FAdduserbtn->events.OnClick = [this](QObject *) {
        Trzpagecontrol *control = pageControl();
        if (!control || !Fsheetcontrol)
            return;
        if (control->Oninvitemembers)
            control->Oninvitemembers(Fsheetcontrol);
        else
            TfrmQvSelectUser::InviteMembers(Fsheetcontrol);
    };
    // The candidates are tried in order, and the first one found that starts ends the search; if
    // none starts, the click does nothing.
    FJsqbtn->events.OnClick = [](QObject *) {
        // The desktop's calculator, whichever is installed.
        for (const QString &name : {u"gnome-calculator"_s, u"kcalc"_s, u"galculator"_s, u"xcalc"_s}) {
            const QString program = QStandardPaths::findExecutable(name);
            if (!program.isEmpty() && QProcess::startDetached(program, {}))
                return;
        }
    };
    // The history action switches the sheet's page-control info to the side page returned for 3.
    FQrybtn->events.OnClick = [this](QObject *) {
        if (Fsheetcontrol && Fsheetcontrol->FPagectlinfo)
            Fsheetcontrol->FPagectlinfo->SetActivepage(Fsheetcontrol->Sidepage(3));
    };

    FMsgEditor = new TMessageDisplay(FSendpnl);
    FMsgEditor->setObjectName(u"messageEditor"_s);
    // Ctrl+Enter clicks the send button rather than calling SendContent directly, so both paths go
    // through the same clicked connection.
    FMsgEditor->Onsend = [this] { FSendbtn->click(); };
    // The picture as it was put in (the editor shows a copy no wider than a message line).
    FMsgEditor->Onpicturedoubleclick = [this](const QImage &picture) {
        // The viewer is looked up through the editor's window and is given the image together with
        // an empty name.
        TfrmQvShowPIC::Instance(FMsgEditor->window())->ShowPic(picture, QString());
    };
    send->addWidget(FMsgEditor, 1);

    FBtnpnl = new QWidget(FSendpnl);
    FBtnpnl->setFixedHeight(30);
    auto *buttons = new QHBoxLayout(FBtnpnl);
    buttons->setContentsMargins(4, 2, 4, 3);
    FOutbtn = new QPushButton(u"退出本群"_s, FBtnpnl);
    FOutbtn->setObjectName(u"leaveButton"_s);
    FOutbtn->setFixedSize(70, 25);
    buttons->addWidget(FOutbtn);
    buttons->addStretch(1);
    FClosebtn = new QPushButton(u"关闭"_s, FBtnpnl);
    FClosebtn->setObjectName(u"closeButton"_s);
    FClosebtn->setFixedSize(60, 25);
    buttons->addWidget(FClosebtn);
    FSendbtn = new QPushButton(u"发送"_s, FBtnpnl);
    FSendbtn->setObjectName(u"sendButton"_s);
    FSendbtn->setToolTip(u"快捷方式(Ctrl+Enter)"_s);
    FSendbtn->setFixedSize(60, 25);
    buttons->addWidget(FSendbtn);
    send->addWidget(FBtnpnl);
    // The buttons take no focus, and a click where nothing takes it (a button, a bar) puts it in the
    // editor instead of on the tab strip: after "发送" the user types on in the editor.
    for (QPushButton *button : {FOutbtn, FClosebtn, FSendbtn})
        button->setFocusPolicy(Qt::NoFocus);
    // Click focus on the panel, forwarded to the editor through the focus proxy, means clicks on
    // the bars or the focus-less buttons give the editor the focus.
    setFocusPolicy(Qt::ClickFocus);
    setFocusProxy(FMsgEditor);

    // The send button's double clicks are swallowed in eventFilter.
    FSendbtn->installEventFilter(this);
    connect(FSendbtn, &QPushButton::clicked, this, &Tchartpanel::SendContent);
    connect(FOutbtn, &QPushButton::clicked, this, &Tchartpanel::LeaveChat);
    connect(FClosebtn, &QPushButton::clicked, this, [this] {
        // Close acts on the page control's active tab; with no page control the click does
        // nothing.
        if (Trzpagecontrol *control = pageControl())
            control->Closeactivetab();
    });
}

Tchartpanel::~Tchartpanel() = default;

Trzpagecontrol *Tchartpanel::pageControl() const
{
    // Both page-control access and login data depend on Fsheetcontrol having been set; until it
    // is, they give null and an empty login.
    return Fsheetcontrol ? Fsheetcontrol->Pagecontrol() : nullptr;
}

TLoginData Tchartpanel::login() const
{
    Trzpagecontrol *control = pageControl();
    return control ? control->Logininfo() : TLoginData();
}

void Tchartpanel::SetLeavevisible(bool visible)
{
    FOutbtn->setVisible(visible);
}

bool Tchartpanel::Addmsgto(const TMsgData &_addmsg)
{
    // The user's own corp short name is passed along with the message to AddMessageToView, which
    // returns false for a message it did not add; the view scrolls to the end only when one was
    // added.
    const bool added = qvChatBase::AddMessageToView(FMsgShow, _addmsg, login().CorpShortName);
    if (added)
        FMsgShow->verticalScrollBar()->setValue(FMsgShow->verticalScrollBar()->maximum());
    return added;
}

int Tchartpanel::Addmsgsto(const QList<TMsgData> &messages)
{
    const QString own = login().CorpShortName;
    int added = 0;
    // Repainting is held off while the batch is appended, so the view is redrawn once and not once
    // per message.
    FMsgShow->setUpdatesEnabled(false);
    for (const TMsgData &message : messages)
        added += qvChatBase::AddMessageToView(FMsgShow, message, own) ? 1 : 0;
    FMsgShow->setUpdatesEnabled(true);
    if (added > 0)
        FMsgShow->verticalScrollBar()->setValue(FMsgShow->verticalScrollBar()->maximum());
    return added;
}

// written is owned by the caller, so the caller decides how many sends share one header:
// SendContent writes one header for all the pictures and text it sends, while each upload writes
// its own.
void Tchartpanel::ownHeader(bool &written)
{
    if (written)
        return;
    written = true;
    const TLoginData me = login();
    qvChatBase::AddTextLine(
        FMsgShow, qvChatBase::HeaderText(me.CorpShortName, me.UserShortName, QDateTime::currentDateTime()).trimmed(),
        qvChatBase::TextSendTitle, qvChatBase::ParaSendTitle);
}

namespace {

// One message of a conversation, sent through a page control; true once the server took it.
bool sendThrough(Trzpagecontrol *control, Trztabsheet *page, const TCorpData &a, const QString &content,
                 const QString &picKey, const QString &fileKey, const QString &fileName)
{
    const TLoginData me = control->Logininfo();
    // The call takes one name=value line per parameter. The conversation's ChatCorpID fills both
    // AboutID and ChatCropGUID, and the content is converted with ConvertSendContent before it
    // goes.
    const QStringList lines{u"RecGUID="_s,
                            u"SendManGUID="_s + me.UserGUID,
                            u"ChartType="_s + QString::number(a.Level),
                            u"AboutID="_s + a.ChatCorpID,
                            u"Content="_s + Messaging::ConvertSendContent(content),
                            u"Picguid="_s + picKey,
                            u"GTfileguid="_s + fileKey,
                            u"GTfileName="_s + fileName,
                            u"ChatCropGUID="_s + a.ChatCorpID,
                            u"CropGUID="_s + me.CorpGUID,
                            u"ResultDataset=0"_s};
    RemoteValue reply;
    // page may be null, as it is when the panel is already gone; a failed call counts as not sent.
    if (!control->Opendatacall(page, u"VLK_SendMsg"_s, lines, reply))
        return false;
    // The server took the message only when the reply is a record whose Result field is true.
    return reply.isRecord() && reply.value(u"Result").toBool();
}

QString uploadedFileKey(const RemoteValue &reply)
{
    // Gives an empty key for any failed or malformed reply; callers treat an empty key as a failed
    // upload.
    return reply.isRecord() && reply.value(u"Result").toBool() ? reply.value(u"FileID").asText() : QString();
}

QString sharedFileText(const QString &userShortName, const QString &name)
{
    return userShortName + u"上传了"_s + name + u"到文件共享"_s;
}

// The page of an upload was closed before the upload answered: the file that reached the server
// is still shared with the conversation, and a file that was not is told in a box.
void shareAfterPageClosed(const QPointer<Trzpagecontrol> &control, const TCorpData &conversation, const QString &file,
                          const RemoteValue &reply)
{
    const QString name = QFileInfo(file).fileName();
    const QString key = uploadedFileKey(reply);
    // A closed page control or a failed upload leads straight to the failure box. With neither,
    // the share is sent with no page, and the box appears only if that send fails too.
    const bool shared = control && !key.isEmpty()
                        && sendThrough(control, nullptr, conversation,
                                       sharedFileText(control->Logininfo().UserShortName, name), QString(), key, name);
    if (!shared)
        MessageBoxes::showCallFailure(u"您的文件 "_s + name + u" 上传失败!"_s);
}

} // namespace

bool Tchartpanel::SendMessage(const QString &content, const QString &picKey, const QString &fileKey,
                              const QString &fileName)
{
    Trzpagecontrol *control = pageControl();
    if (!control || !Fsheetcontrol)
        return false;
    // The message is addressed to the conversation stored in the sheet's Fcropinfoa.
    return sendThrough(control, Fsheetcontrol, Fsheetcontrol->Fcropinfoa, content, picKey, fileKey, fileName);
}

QString Tchartpanel::UploadPicture(const QString &filePath)
{
    Trzpagecontrol *control = pageControl();
    // Without the page control's upload hook no picture can go up, and the caller gets an empty
    // key.
    if (!control || !control->Onupdatefile)
        return QString();
    TOpenData info;
    // IsThread is set on the request; the call returns only after filling info and reply, and both
    // must report success before the FileID is used.
    info.IsThread = true;
    RemoteValue reply;
    control->Onupdatefile(this, info, QString::fromUtf16(Messaging::UploadKindID), u"BMP"_s, filePath, u"BMP"_s, reply);
    if (!info.Result || !reply.isRecord() || !reply.value(u"Result").toBool())
        return QString();
    return reply.value(u"FileID").asText();
}

namespace {

// The page that would show a failed line was closed while its send waited: what the user
// composed and the send did not deliver is not lost without a word.
void TellNotSent(const QStringList &pictures, const QString &text)
{
    // Pictures still unsent come first, followed by the text if it holds more than white space;
    // when nothing is left, no box is shown.
    QStringList unsent = pictures;
    if (!text.trimmed().isEmpty())
        unsent.append(text);
    if (!unsent.isEmpty())
        MessageBoxes::showCallFailure(
            QString(u"您的信息："_s + unsent.join(u' ') + u"\n"_s + u"发送失败！"_s).trimmed());
}

} // namespace

void Tchartpanel::SendContent()
{
    // The chat window takes input while a send waits (typing, other conversations): a second send
    // of this conversation meanwhile would send the same content again.
    if (FSending)
        return;
    // Uploads and sends wait while events run, so the panel may be destroyed in the middle; guard
    // is checked after each such call, and this is never used after it goes null.
    QPointer<Tchartpanel> guard(this);
    QTextDocument *doc = FMsgEditor->document();
    // Each picture stands in the plain text as an object replacement character; removing them
    // leaves only the typed text.
    const QString text = doc->toPlainText().remove(QChar::ObjectReplacementCharacter);
    // The pictures of the editor, in order.
    QList<QImage> pictures;
    QStringList placeholders;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.charFormat().isImageFormat())
                continue;
            const QTextImageFormat image = fragment.charFormat().toImageFormat();
            // Neighbouring pictures with the same format share one fragment, one character each,
            // so a fragment of length 3 adds three pictures and three placeholders.
            for (int k = 0; k < fragment.length(); ++k) {
                pictures.append(doc->resource(QTextDocument::ImageResource, QUrl(image.name())).value<QImage>());
                placeholders.append(u"[图片]"_s);
            }
        }
    }
    // Content is empty when the text is only white space and there are no pictures.
    if (text.trimmed().isEmpty() && pictures.isEmpty()) {
        uTools::ShowInfo(u"请先输入您要发送的内容。"_s);
        return;
    }
    FSending = true;
    // The guard clears the flag on every way out, the early returns included, and only if the
    // panel still exists.
    const auto sendingDone = qScopeGuard([guard] {
        if (guard)
            guard->FSending = false;
    });
    // Taken out of the editor now: what the user types while the send waits is the next message,
    // and stays. A content that fails is shown as failed in the conversation.
    FMsgEditor->clear();
    bool headerWritten = false;
    for (qsizetype i = 0; i < pictures.size(); ++i) {
        QImage bitmap;
        qvChatBase::ScaleGraphicToBitmap(pictures.at(i), bitmap, 0xFFFFFF);
        // The picture goes up as a JPEG in a temporary file, which is removed when file goes out
        // of scope at the end of each pass.
        QTemporaryFile file(QDir::tempPath() + u"/vr_XXXXXX.jpg"_s);
        QString key;
        QByteArray jpeg;
        // If the temporary file cannot be opened, key stays empty and the picture is reported as
        // failed below.
        if (file.open()) {
            QBuffer buffer(&jpeg);
            buffer.open(QIODevice::WriteOnly);
            bitmap.convertToFormat(QImage::Format_RGB32).save(&buffer, "JPG");
            file.write(jpeg);
            file.flush();
            key = UploadPicture(file.fileName());
        }
        if (!guard)
            return TellNotSent(placeholders.mid(i), text);
        const bool sent = !key.isEmpty() && SendMessage(QString(), key, QString(), QString());
        if (!guard)
            return TellNotSent(placeholders.mid(sent ? i + 1 : i), text);
        if (sent) {
            ownHeader(headerWritten);
            QImage shown;
            // The view shows the image decoded from the uploaded JPEG bytes, which is what the
            // others receive.
            shown.loadFromData(jpeg, "JPG");
            // Kept under its key, so the view can show it again like any received picture.
            qvPublic::SaveToCache(key, jpeg);
            // Pictures are fitted to the viewport width less 120 pixels, and never to less than
            // one pixel; in a 520 pixel viewport the limit is 400.
            const int limit = std::max(1, FMsgShow->viewport()->width() - 120);
            qvChatBase::AddPictureLine(FMsgShow, key, shown, qvChatBase::ShownSize(shown.size(), limit),
                                       qvChatBase::ParaSendContent);
        } else {
            // What the user composed is not lost without a word.
            qvChatBase::AddTextLine(
                FMsgShow, QString(u"您的信息："_s + placeholders.at(i) + u"\r\n"_s + u"发送失败！"_s).trimmed(),
                qvChatBase::TextSendContent, qvChatBase::ParaSendContent);
        }
        // Each result is scrolled into view as it is written, while later sends still wait.
        FMsgShow->verticalScrollBar()->setValue(FMsgShow->verticalScrollBar()->maximum());
    }
    if (!text.trimmed().isEmpty()) {
        // The text goes last, after all the pictures, in one message.
        const bool sent = SendMessage(text, QString(), QString(), QString());
        if (!guard)
            return TellNotSent({}, sent ? QString() : text);
        if (sent) {
            ownHeader(headerWritten);
            qvChatBase::AddTextLine(FMsgShow, text.trimmed(), qvChatBase::TextSendContent, qvChatBase::ParaSendContent);
        } else {
            qvChatBase::AddTextLine(FMsgShow, QString(u"您的信息："_s + text + u"\r\n"_s + u"发送失败！"_s).trimmed(),
                                    qvChatBase::TextSendContent, qvChatBase::ParaSendContent);
        }
        FMsgShow->verticalScrollBar()->setValue(FMsgShow->verticalScrollBar()->maximum());
    }
}

void Tchartpanel::PickPicture(const QString &chosenPath)
{
    // A path given by the caller skips the dialog; the filter offers only picture formats.
    const QString path = chosenPath.isEmpty() ? FileDialogs::openFile(this, u"选择图片"_s, QString(),
                                                                      u"图片 (*.jpg *.jpeg *.png *.bmp *.gif)"_s)
                                              : chosenPath;
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    QImage picture;
    // Formats that QImage cannot read are refused with a message; the editor is left unchanged.
    if (!picture.load(path)) {
        MessageBoxes::showMessage(u"不能识别图片格式。"_s);
        return;
    }
    // The picture is only placed into the editor; nothing goes up until SendContent.
    qvChatBase::AddBitmapToEditor(FMsgEditor, picture);
}

void Tchartpanel::SnapScreen()
{
    Trzpagecontrol *control = pageControl();
    if (!control)
        return;
    QImage shot;
    // A capture hook on the page control takes precedence; when it returns false, nothing is
    // inserted.
    if (control->Oncapturescreen) {
        if (!control->Oncapturescreen(shot))
            return;
    } else if (auto *capture = qobject_cast<TfrmCutPicRZ *>(control->Root()->Frmcutpic())) {
        QPointer<Tchartpanel> guard(this);
        // The built-in capture form runs with events going on, so the panel may be destroyed
        // before it returns; then, or when the capture is called off, nothing is inserted.
        if (!capture->SnapScreen() || !guard)
            return;
        shot = capture->SnapImage();
    }
    // A shot that is still empty, as when neither capture route exists, is ignored.
    if (shot.width() > 0 && shot.height() > 0)
        qvChatBase::AddBitmapToEditor(FMsgEditor, shot);
}

void Tchartpanel::SendFile(const QString &chosenPath)
{
    const QString path =
        chosenPath.isEmpty() ? FileDialogs::openFile(this, QString(), QString(), QString()) : chosenPath;
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    Trzpagecontrol *control = pageControl();
    // Without the page control's post-upload hook nothing is started, and no indicator is shown.
    if (!control || !control->Onpostupload)
        return;
    // One file goes up once: the same file chosen again while its upload runs is not sent twice.
    for (const UploadIndicator &running : std::as_const(FIndicators)) {
        if (running.path == path)
            return;
    }
    // Each upload shows its own line while it runs.
    const int id = ++FNextIndicator;
    UploadIndicator indicator;
    indicator.path = path;
    indicator.label = new QLabel(FCtrpnl);
    indicator.label->setTextFormat(Qt::PlainText);
    indicator.label->setText(u"文件【"_s + QDir::toNativeSeparators(path) + u"】正在上传中。"_s);
    indicator.label->setObjectName(u"uploadLabel"_s);
    indicator.animation = new QLabel(FCtrpnl);
    // The first built-in animation is scaled into a 30 pixel box with its proportions kept; if it
    // has no frames, the animation label stays empty.
    const QList<QImage> frames = qvPublic::BuiltInGif(0);
    if (!frames.isEmpty()) {
        QList<QPixmap> shown;
        for (const QImage &frame : frames)
            shown << QPixmap::fromImage(frame.scaled(30, 30, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        indicator.animation->setPixmap(shown.first());
        // The timer goes with its label when the upload is over.
        auto *player = new QTimer(indicator.animation);
        QLabel *label = indicator.animation;
        // The lambda holds its own copy of the frames and a mutable index: every 100 ms it shows
        // the next frame and wraps, so with 8 frames the index runs 1 to 7, then back to 0.
        connect(player, &QTimer::timeout, label, [label, shown, frame = 0]() mutable {
            frame = (frame + 1) % int(shown.size());
            label->setPixmap(shown.at(frame));
        });
        player->start(100);
    }
    FIndicators.insert(id, indicator);
    layoutIndicators();

    TCallBackUpdateFile job;
    job.KindID = QString::fromUtf16(Messaging::UploadKindID);
    job.FileTitle = u"BMP"_s;
    job.Remark = u"BMP"_s;
    job.FileName = path;
    // The answer may come after this panel is gone (its page closed): the file is then shared
    // through the page control, or the user is told that it was not.
    QPointer<Tchartpanel> self(this);
    QPointer<Trzpagecontrol> pages(control);
    // The conversation is copied now, because the sheet may be gone when the callback runs; with
    // no sheet it is an empty TCorpData.
    const TCorpData conversation = Fsheetcontrol ? Fsheetcontrol->Fcropinfoa : TCorpData();
    job.Callback = [self, pages, conversation, id](const QString &name, const RemoteValue &reply) {
        if (self)
            self->UploadFinished(id, name, reply);
        else
            shareAfterPageClosed(pages, conversation, name, reply);
    };
    // The job is handed off, and the method returns without waiting for the upload; the indicator
    // stays until the callback arrives.
    control->Onpostupload(job);
}

void Tchartpanel::layoutIndicators()
{
    // Indicator rows begin just below the 29 pixel button row and are 31 pixels apart: with two
    // uploads the labels sit at 32 and 63, and the bar is 29 + 62 = 91 pixels tall.
    int top = 32;
    for (auto it = FIndicators.begin(); it != FIndicators.end(); ++it) {
        // An entry whose label has already been destroyed is skipped and takes no row.
        if (!it->label)
            continue;
        it->label->adjustSize();
        it->label->move(1, top);
        it->label->show();
        if (it->animation) {
            // The animation sits 5 pixels right of its label, raised 2 pixels so its 30 pixel box
            // stays centred on the row.
            it->animation->setGeometry(it->label->geometry().right() + 5, top - 2, 30, 30);
            it->animation->show();
        }
        top += 31;
    }
    // The height counts every entry, including any skipped above for a destroyed label.
    FCtrpnl->setFixedHeight(FIndicators.isEmpty() ? 29 : 29 + 31 * int(FIndicators.size()));
}

void Tchartpanel::removeIndicator(int indicator)
{
    // take removes the entry even if its widgets are already gone; the frame timer was parented to
    // the animation label, so deleting that label stops it too.
    const UploadIndicator gone = FIndicators.take(indicator);
    delete gone.label.data();
    delete gone.animation.data();
    layoutIndicators();
}

void Tchartpanel::UploadFinished(int indicator, const QString &StrName, const RemoteValue &CaMyResult)
{
    const QString fileKey = uploadedFileKey(CaMyResult);
    QPointer<Tchartpanel> guard(this);
    // An empty key means the upload was refused or failed; that case writes only a failure line.
    if (!fileKey.isEmpty()) {
        bool header = false;
        // Each finished upload writes a header of its own, because it arrives apart from any
        // message send.
        ownHeader(header);
        const QString name = QFileInfo(StrName).fileName();
        const bool sent = SendMessage(sharedFileText(login().UserShortName, name), QString(), fileKey, name);
        // The send may let the panel be destroyed; the line and the indicator are then left alone.
        if (!guard)
            return;
        // The name the others see; the sender's own folders are nobody's business on screen.
        qvChatBase::AddTextLine(FMsgShow,
                                sent ? QString(u"您的文件 "_s + name + u" 上传成功!"_s).trimmed()
                                     : QString(u"您的文件 "_s + name + u" 上传失败!"_s),
                                qvChatBase::TextSendContent, qvChatBase::ParaSendContent);
    } else {
        // A refused upload is said, not only the indicator taken away.
        qvChatBase::AddTextLine(FMsgShow, u"您的文件 "_s + QFileInfo(StrName).fileName() + u" 上传失败!"_s,
                                qvChatBase::TextSendContent, qvChatBase::ParaSendContent);
    }
    // The view scrolls to the new line, and the upload's indicator is then removed, in both
    // outcomes.
    FMsgShow->verticalScrollBar()->setValue(FMsgShow->verticalScrollBar()->maximum());
    removeIndicator(indicator);
}

void Tchartpanel::LeaveChat()
{
    // As for a send: the window takes input while the call waits, and the page leaves once.
    if (FLeaving)
        return;
    FLeaving = true;
    QPointer<Tchartpanel> self(this);
    const auto leavingDone = qScopeGuard([self] {
        if (self)
            self->FLeaving = false;
    });
    // Only an explicit Yes goes on; the scope guard clears FLeaving on each early return.
    if (MessageBoxes::show(u"确认"_s, u"您确定要退出本群吗？退出后将不能接收本群的信息。"_s, QMessageBox::Question,
                           QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    Trzpagecontrol *control = pageControl();
    // A conversation with no topic id cannot be left, so the method returns without a call.
    if (!control || !Fsheetcontrol || Fsheetcontrol->Fcropinfob.ChatTopicID.isEmpty())
        return;
    const QStringList lines{u"ChatCropItemGUID="_s + Fsheetcontrol->Fcropinfob.ChatTopicID,
                            u"myuserguid="_s + login().UserGUID, u"ResultDataset=1"_s};
    RemoteValue reply;
    QPointer<Trztabsheet> page(Fsheetcontrol);
    // The sheet may be closed while the call waits; page tracks it, and a closed page ends the
    // method before the reply is read.
    if (!control->Opendatacall(Fsheetcontrol, u"VLK_OutChat"_s, lines, reply) || !page)
        return;
    const RemoteDataSet ds = replyTable(reply, u"Dataset0");
    const int column = ds.fieldIndex(u"Result");
    // The leave is refused only when the first row of Dataset0 has a Result field whose trimmed
    // text is "2"; any other reply counts as left.
    if (reply.isRecord() && column >= 0 && ds.rowCount() > 0 && ds.value(0, column).asText().trimmed() == u"2"_s) {
        MessageBoxes::showMessage(u"无法退出,因为该群内本方只有一个人"_s);
        return;
    }
    // Close this conversation's tab (it is the active one while its panel is used).
    control->SetActivepage(page);
    control->Closeactivetab();
}

bool Tchartpanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == FCtrpnl && event->type() == QEvent::Resize && FQrybtn)
        FQrybtn->move(FCtrpnl->width() - FQrybtn->width() - 1, FQrybtn->y());
    // The second press of a double click on "发送" belongs to the click that sent: it would find the
    // editor emptied and ask for content. The button does not go down for it.
    if (watched == FSendbtn && event->type() == QEvent::MouseButtonDblClick) {
        // The button is also released so it does not stay drawn pressed; returning true keeps the
        // double click from the button.
        FSendbtn->setDown(false);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
