#include "TFrmTZHint.h"

#include "PollRules.h"
#include "TFrmQvMsgHint.h"

#include "MessagingPictures.h"

#include "controls/TqvBand.h"
#include "controls/TqvBtnPanel.h"
#include "controls/TqvDBLable.h"
#include "controls/TqvPanelGrid.h"
#include "core/TdmRemoteAccess.h"
#include "platform/memtable/MemTable.h"
#include "platform/ui/MessageBoxService.h"
#include "platform/ui/ScreenGate.h"
#include "platform/ui/ServerText.h"
#include "platform/ui/WindowShadow.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>

using namespace Qt::StringLiterals;

namespace {
QString cell(const RemoteDataSet &ds, qsizetype row, QStringView field)
{
    const int column = ds.fieldIndex(field);
    return column < 0 ? QString() : ds.value(row, column).asText();
}

// Unread notices stand out in bold: the band and its labels (which keep a font of their own).
void setBandBold(TqvBand *band, bool bold)
{
    QFont f = band->font();
    f.setBold(bold);
    band->setFont(f);
    for (TqvDBLable *label = band->FristLB; label; label = label->NextLB) {
        QFont lf = label->font();
        lf.setBold(bold);
        label->setFont(lf);
    }
}

// Notice texts keep their line breaks as U+000B; they show as line breaks.
QString shownText(QString text)
{
    text.replace(QChar(0x000B), u'\n');
    return text;
}
} // namespace

TFrmTZHint::TFrmTZHint(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(u"frmTZHint"_s);
    // A screen of its own: a second press while its write waits is dropped by the gate.
    ScreenGate::markScreen(this);
    // The program ends with its main window; this window does not keep it running.
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(u"通知"_s);
    setFixedSize(663, 525);
    // A 1-pixel frame; the background's gradient is painted and drags the window.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(u"#frmTZHint { border: 1px solid #5B9BD5; background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
                  u"stop:0 #E9F3FC, stop:1 #7CAFE9); }"_s);

    auto *logo = new QLabel(this);
    logo->setObjectName(u"imgLogo"_s);
    logo->setPixmap(QPixmap::fromImage(MessagingPictures::CardLogo(32)));
    logo->setGeometry(10, 8, 32, 32);
    logo->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *title = new QLabel(u"Tollan汽配交易平台"_s, this);
    title->setObjectName(u"lblProduct"_s);
    QFont big = title->font();
    big.setPointSize(16);
    big.setBold(true);
    title->setFont(big);
    title->setGeometry(50, 8, 400, 32);
    title->setAttribute(Qt::WA_TransparentForMouseEvents);

    kbmChat = new MemTable(this);
    kbmChat->defineFields({{u"DataRowID"_s, FieldType::Text},
                           {u"HintCaption"_s, FieldType::Text},
                           {u"Content"_s, FieldType::Text},
                           {u"DatarowState"_s, FieldType::Text},
                           {u"GID"_s, FieldType::Text}});

    // The list: one band of 29 pixels a notice, twelve to a page, the pager at the grid's foot.
    grdNotices = new TqvPanelGrid(this);
    grdNotices->setObjectName(u"grdNotices"_s);
    grdNotices->setGeometry(10, 50, 185, 463);
    grdNotices->SetColor(QvColors::White);
    grdNotices->MaxRow = BandsPerPage;
    grdNotices->LockHeight = true;
    TqvBand *band = grdNotices->ItemsAppen();
    band->setGeometry(0, 0, 185, 29);
    band->DataSource = kbmChat;
    band->GuidField = u"GID"_s;
    band->BottomLime = true;
    band->BottomLimeColor = 0xC0C0C0;
    band->isCurrently = true;
    band->isCurrentlyColor = QvColors::White;
    band->DEFAULTCOLOR = 0xFBF4EE; // a pale blue
    TqvDBLable *caption = band->ItemsAppen(grdNotices->LBNameNum);
    caption->qvFieldName = u"HintCaption"_s;
    caption->setGeometry(8, 6, 170, 17);
    caption->SetTransparent(true);
    caption->DoParentClick = true;
    band->events.OnClick = [this](QObject *sender) { BandClick(TqvBand::Of(sender)); };
    grdNotices->OnAppenBand = [this](TqvBand *made) { bandMade(made); };
    grdNotices->SetMasterDataSource(kbmChat);
    pnlPager = new TqvBtnPanel(grdNotices);
    pnlPager->setObjectName(u"pnlPager"_s);
    pnlPager->setGeometry(0, 463 - 20, 185, 20);
    pnlPager->PanelGrid = grdNotices;
    grdNotices->gBottomBtn = pnlPager;
    pnlPager->hide();

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(u"Edit1"_s);
    Edit1->setReadOnly(true);
    Edit1->setAlignment(Qt::AlignCenter);
    Edit1->setFrame(false);
    Edit1->setPlaceholderText(u"输入标题"_s);
    Edit1->setGeometry(205, 50, 448, 28);
    RichEdit1 = new QTextBrowser(this);
    RichEdit1->setObjectName(u"RichEdit1"_s);
    RichEdit1->setFrameShape(QFrame::NoFrame);
    RichEdit1->setGeometry(205, 82, 448, 393);
    QvSpeedButton2 = new QPushButton(u"我知道了"_s, this);
    QvSpeedButton2->setObjectName(u"QvSpeedButton2"_s);
    QvSpeedButton2->setGeometry(663 - 10 - 90, 525 - 10 - 28, 90, 28);
    connect(QvSpeedButton2, &QPushButton::clicked, this, &TFrmTZHint::QvSpeedButton2Click);

    // The drop shadow, where the desktop can show one: it paints the frame and the gradient then,
    // and the content moves inward by the shadow's margin.
    QLinearGradient gradient(0, 0, 0, 1);
    gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
    gradient.setColorAt(0, QColor(0xE9, 0xF3, 0xFC));
    gradient.setColorAt(1, QColor(0x7C, 0xAF, 0xE9));
    if (WindowShadow::installAroundFixedContent(this, QColor(0x5B, 0x9B, 0xD5), gradient) > 0)
        setStyleSheet(QString());

    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // The toasts rise at the bottom right, where "我知道了" is on a small screen.
    TFrmQvMsgHint::KeepClearOf(this);
}

TFrmTZHint::~TFrmTZHint() = default;

void TFrmTZHint::SetNotices(const RemoteDataSet &meta, const RemoteDataSet &rows)
{
    kbmMemTable1HasRows = meta.rowCount() > 0;
    FOpened.clear();
    kbmChat->beginBulkUpdate();
    kbmChat->empty();
    for (qsizetype row = 0; row < rows.rowCount(); ++row)
        kbmChat->appendRecord({cell(rows, row, u"DataRowID"), cell(rows, row, u"HintCaption"),
                               cell(rows, row, u"Content"), cell(rows, row, u"DatarowState"), cell(rows, row, u"GID")});
    kbmChat->endBulkUpdate();
    rebuildBands();
}

QList<TqvBand *> TFrmTZHint::Bands() const
{
    return grdNotices->masterBands();
}

void TFrmTZHint::rebuildBands()
{
    Edit1->clear();
    RichEdit1->clear();
    kbmChat->first();
    grdNotices->close();
    grdNotices->open();
    pnlPager->raise();
}

void TFrmTZHint::bandMade(TqvBand *band)
{
    // The first band of a page being built: the notice shown was chosen on another page (or the
    // list was filled anew), and no band of this one is chosen yet.
    if (band->BandSubIndex == 1) {
        Edit1->clear();
        RichEdit1->clear();
    }
    band->UserData1 = band->RecordText(*kbmChat, u"DataRowID");
    band->UserData2 = band->RecordText(*kbmChat, u"HintCaption");
    band->UserData3 = band->RecordText(*kbmChat, u"Content");
    // Only a notice the server says was read counts as read: one of another or no state is opened
    // before "我知道了" marks it.
    band->UserData4 = band->RecordText(*kbmChat, u"DatarowState").trimmed() == u"1"_s ? u"1"_s : u"0"_s;
    band->UserData5 = band->RecordText(*kbmChat, u"GID");
    if (FOpened.contains(band->UserData1 + u'|' + band->UserData5))
        band->UserData4 = u"1"_s;
    setBandBold(band, band->UserData4 == u"0"_s);
    band->setToolTip(ServerText::plainToolTip(band->UserData2));
}

void TFrmTZHint::BandClick(TqvBand *band)
{
    if (!band || band->IsFirst || band->BGridPanel != grdNotices)
        return;
    Edit1->setText(band->UserData2);
    RichEdit1->setPlainText(shownText(band->UserData3));
    setBandBold(band, false);
    band->UserData4 = u"1"_s;
    FOpened.insert(band->UserData1 + u'|' + band->UserData5);
}

void TFrmTZHint::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!kbmChat->isEmpty()) {
        rebuildBands();
        const QList<TqvBand *> bands = Bands();
        if (!bands.isEmpty())
            bands.first()->DoClick();
    }
}

void TFrmTZHint::QvSpeedButton2Click()
{
    QStringList ids;
    for (const TqvBand *band : Bands()) {
        if (band->UserData4 == u"0"_s) {
            MessageBoxes::showMessage(u"您还有未查看的通知!"_s);
            return;
        }
        ids << band->UserData5;
    }
    MarkNoticesRead(PollRules::QuotedIdList(ids));
    PollCycle::NoticePending().store(false);
    close();
}

void TFrmTZHint::MarkNoticesRead(const QString &list)
{
    if (list.trimmed().isEmpty() || !dmRemoteAccess)
        return;
    RemoteValue reply;
    try {
        dmRemoteAccess->GetData(
            u"BusinessName;Params"_s,
            {RemoteValue(u"VLK_MsgHint"_s), RemoteValue(TdmRemoteAccess::JoinParamLines(
                                                {u"DataAction=2"_s, u"datarowid="_s + list, u"ResultDataset=0"_s}))},
            reply);
    } catch (...) {
        // Not reported: the same notices come back with the next poll.
    }
}

void TFrmTZHint::mousePressEvent(QMouseEvent *event)
{
    FCanmove = event->button() == Qt::LeftButton;
    FDownPoint = event->globalPosition().toPoint();
}

void TFrmTZHint::mouseMoveEvent(QMouseEvent *event)
{
    if (!FCanmove)
        return;
    const QPoint now = event->globalPosition().toPoint();
    move(pos() + now - FDownPoint);
    FDownPoint = now;
}

void TFrmTZHint::mouseReleaseEvent(QMouseEvent *)
{
    FCanmove = false;
}
