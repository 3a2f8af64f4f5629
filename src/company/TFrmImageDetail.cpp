/*
 * A dialog that shows one picture beside its details and a remark that can be edited and saved to
 * the server. SetPicture keeps the original and clears m_marked. The first showEvent after that
 * replaces the shown copy with a watermarked one that carries a hidden time text, and each resize
 * rescales that shown copy into img1. Editing the remark is a two-click cycle on btnModify, and
 * the visibility of btnCancelEdit records whether editing is under way. A successful save sets
 * FIsChange, so closing returns Accepted, and closing is refused while an edit is open.
 */
#include "TFrmImageDetail.h"

#include "PictureRules.h"

#include "core/TdmRemoteAccess.h"
#include "core/uConst.h"
#include "platform/ui/MessageBoxService.h"
#include "platform/ui/ServerText.h"

#include <QDateTime>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The watermark: the platform's name in translucent white with a dark outline.
QImage watermarkArt(int width)
{
    // The art is a third of the picture's width, with a floor of 120, and its height is a third of
    // that width: a 900-wide picture gives 300×100, and a 200-wide one gives 120×40 because 200/3
    // = 66 is below the floor.
    const int w = qMax(120, width / 3);
    QImage art(w, w / 3, QImage::Format_ARGB32_Premultiplied);
    art.fill(Qt::transparent);
    QPainter painter(&art);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font;
    font.setBold(true);
    // Glyphs take two thirds of the art's height, for example 66 px in a 100 px strip, which
    // leaves a margin above and below.
    font.setPixelSize(art.height() * 2 / 3);
    QPainterPath path;
    path.addText(0, 0, font, u"Tollan"_s);
    const QRectF bounds = path.boundingRect();
    // addText places the baseline at y = 0, so the bounds start above it. Subtracting
    // bounds.left() and bounds.top() moves the box to the origin before it is centred in the art.
    path.translate((w - bounds.width()) / 2 - bounds.left(), (art.height() - bounds.height()) / 2 - bounds.top());
    painter.setPen(QPen(QColor(0, 0, 0, 90), 2));
    painter.setBrush(QColor(255, 255, 255, 110));
    painter.drawPath(path);
    return art;
}

// Plain text format makes any markup in a value show literally instead of being rendered.
QLabel *valueLabel(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

TFrmImageDetail::TFrmImageDetail(QWidget *parent)
    : TFrmBase(parent, Style::Dialog)
{
    setObjectName(u"FrmImageDetail"_s);
    setWindowTitle(u"图片详情"_s);
    auto *layout = new QHBoxLayout(this);
    img1 = new QLabel(this);
    img1->setObjectName(u"img1"_s);
    img1->setAlignment(Qt::AlignCenter);
    img1->setMinimumSize(480, 400);
    // With an Ignored policy the layout disregards the pixmap's size hint, so a large picture
    // cannot force the window to grow. FitPicture scales the picture to the label instead.
    img1->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    layout->addWidget(img1, 1);

    auto *side = new QVBoxLayout;
    auto *form = new QFormLayout;
    lblName = valueLabel(u"lblName"_s, this);
    lblSize = valueLabel(u"lblSize"_s, this);
    lblDate = valueLabel(u"lblDate"_s, this);
    lblCreator = valueLabel(u"lblCreator"_s, this);
    lblOwner = valueLabel(u"lblOwner"_s, this);
    form->addRow(u"图片名称："_s, lblName);
    form->addRow(u"图片大小："_s, lblSize);
    form->addRow(u"提交日期："_s, lblDate);
    form->addRow(u"创建人："_s, lblCreator);
    form->addRow(u"所属企业："_s, lblOwner);
    side->addLayout(form);
    side->addWidget(new QLabel(u"备注信息："_s, this));
    mmoRemark = new QPlainTextEdit(this);
    mmoRemark->setObjectName(u"mmoRemark"_s);
    // The remark box is read-only in effect until "修改备注" starts an edit.
    mmoRemark->setEnabled(false);
    side->addWidget(mmoRemark, 1);
    auto *buttons = new QHBoxLayout;
    btnModify = new QPushButton(u"修改备注"_s, this);
    btnModify->setObjectName(u"btnModify"_s);
    btnCancelEdit = new QPushButton(u"取消修改"_s, this);
    btnCancelEdit->setObjectName(u"btnCancelEdit"_s);
    // The hidden state of this button is the editing flag that Editing() reads, so it must start
    // hidden.
    btnCancelEdit->setVisible(false);
    btnClose = new QPushButton(u"关闭"_s, this);
    btnClose->setObjectName(u"btnClose"_s);
    buttons->addWidget(btnModify);
    buttons->addWidget(btnCancelEdit);
    buttons->addWidget(btnClose);
    side->addLayout(buttons);
    layout->addLayout(side);

    connect(btnModify, &QPushButton::clicked, this, &TFrmImageDetail::ModifyRemarkClicked);
    connect(btnCancelEdit, &QPushButton::clicked, this, &TFrmImageDetail::CancelEditClicked);
    connect(btnClose, &QPushButton::clicked, this, &TFrmImageDetail::CloseClicked);
    resize(900, 560);
}

TFrmImageDetail::~TFrmImageDetail() = default;

void TFrmImageDetail::SetPicture(const QImage &picture)
{
    // Each new picture starts unmarked, so the next showEvent watermarks it with that moment's
    // time.
    m_picture = picture;
    m_shown = picture;
    m_marked = false;
    FitPicture();
}

void TFrmImageDetail::SetDetails(const QString &name, const QString &size, const QString &date, const QString &creator,
                                 const QString &owner, const QString &remark)
{
    ServerText::setLabelText(lblName, name);
    lblSize->setText(size);
    ServerText::setLabelText(lblDate, date);
    ServerText::setLabelText(lblCreator, creator);
    lblOwner->setText(owner);
    // The remark goes through ServerText::readable with 2000 as its argument, the same value the
    // manager uses for its remark memo.
    mmoRemark->setPlainText(ServerText::readable(remark, 2000));
}

void TFrmImageDetail::SetRemarkEditable(bool editable)
{
    // Hiding "修改备注" also keeps btnCancelEdit hidden for good, so Editing() stays false and closing
    // is never blocked.
    btnModify->setVisible(editable);
}

QString TFrmImageDetail::RemarkText() const
{
    return mmoRemark->toPlainText();
}

bool TFrmImageDetail::Editing() const
{
    // isHidden reflects only the explicit setVisible call, unlike isVisible, which is false while
    // the dialog itself is not shown. Editing() therefore answers correctly before show.
    return !btnCancelEdit->isHidden();
}

QString TFrmImageDetail::HiddenText(const QDateTime &now)
{
    const QDate d = now.date();
    const QTime t = now.time();
    // Fields are plain numbers with no padding, so hour 9, minute 5, second 7 and msec 30 give
    // "9:5:7.30".
    return u"Tollan "_s + QString::number(d.year()) + u'-' + QString::number(d.month()) + u'-'
           + QString::number(d.day()) + u' ' + QString::number(t.hour()) + u':' + QString::number(t.minute()) + u':'
           + QString::number(t.second()) + u'.' + QString::number(t.msec());
}

QImage TFrmImageDetail::Watermarked(const QImage &picture, const QDateTime &now)
{
    // A null picture comes back unchanged, with no watermark and no text.
    if (picture.isNull())
        return picture;
    // The conversion gives a format QPainter can draw on (an indexed image cannot be painted) and
    // leaves the caller's picture untouched.
    QImage marked = picture.convertToFormat(QImage::Format_RGB32);
    const QImage art = watermarkArt(marked.width());
    {
        QPainter painter(&marked);
        // The art is centred. On a picture narrower than the art, for example 100 wide against the
        // 120 minimum, x comes out negative and the art is clipped at both sides.
        painter.drawImage((marked.width() - art.width()) / 2, (marked.height() - art.height()) / 2, art);
    }
    // The time text is stored as image metadata under HiddenTextKey, not drawn on the pixels.
    marked.setText(QString::fromUtf16(HiddenTextKey), HiddenText(now));
    return marked;
}

void TFrmImageDetail::showEvent(QShowEvent *event)
{
    TFrmBase::showEvent(event);
    // Once per display: a message box of our own makes the window active again.
    if (!m_marked) {
        m_marked = true;
        // The watermark time is the moment of display, not the moment SetPicture was called.
        m_shown = Watermarked(m_picture, QDateTime::currentDateTime());
        FitPicture();
    }
}

void TFrmImageDetail::resizeEvent(QResizeEvent *event)
{
    TFrmBase::resizeEvent(event);
    FitPicture();
}

void TFrmImageDetail::FitPicture()
{
    // With no picture or no label there is nothing to scale.
    if (m_shown.isNull() || !img1) {
        return;
    }
    // boundedTo keeps a picture from being enlarged. A 300×200 picture in a 600×400 label stays
    // 300×200, while a 1200×800 one shrinks to 600×400, keeping its ratio.
    img1->setPixmap(QPixmap::fromImage(
        m_shown.scaled(img1->size().boundedTo(m_shown.size()), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void TFrmImageDetail::LeaveEditing()
{
    btnModify->setText(u"修改备注"_s);
    btnCancelEdit->setVisible(false);
    mmoRemark->setEnabled(false);
}

void TFrmImageDetail::ModifyRemarkClicked()
{
    if (!Editing()) {
        // The text before editing is kept so that "取消修改" can restore it.
        FIRemark = mmoRemark->toPlainText();
        btnModify->setText(u"确定"_s);
        btnCancelEdit->setVisible(true);
        mmoRemark->setEnabled(true);
        mmoRemark->setFocus();
        return;
    }
    // The save counts only when remote access exists and UpdateTable succeeds. The trimmed text is
    // sent keyed by imageID.
    const bool saved =
        dmRemoteAccess
        && dmRemoteAccess->UpdateTable(PictureRules::RemarkLines(imageID, mmoRemark->toPlainText().trimmed()),
                                       QString::fromUtf16(PictureRules::Business));
    if (!saved) {
        // Nothing was changed on the server: the text stays in the box to be sent again.
        MessageBoxes::showMessage(u"修改备注失败，请稍后重试或者联系Tollan："_s
                                  + QString::fromUtf16(uConst::ServiceTelephone));
        mmoRemark->setFocus();
        return;
    }
    // After a save the box shows the trimmed text, exactly as it was sent.
    mmoRemark->setPlainText(mmoRemark->toPlainText().trimmed());
    // Closing now returns Accepted, which tells the caller to take RemarkText() into its own data.
    FIsChange = true;
    LeaveEditing();
}

void TFrmImageDetail::CancelEditClicked()
{
    mmoRemark->setPlainText(FIRemark);
    LeaveEditing();
}

void TFrmImageDetail::CloseClicked()
{
    // While an edit is open, the dialog cannot be closed by the button, by Escape or by the
    // window's close button, since reject() routes here.
    if (Editing()) {
        MessageBoxes::showMessage(u"您修改的图片备注尚未保存或者取消，不能直接退出！"_s);
        btnModify->setFocus();
        return;
    }
    // The dialog is Accepted only if at least one remark save succeeded during this display.
    done(FIsChange ? QDialog::Accepted : QDialog::Rejected);
}
