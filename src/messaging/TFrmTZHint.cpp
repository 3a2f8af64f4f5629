#include "TFrmTZHint.h"

#include "PollRules.h"

#include "core/TdmRemoteAccess.h"
#include "platform/ui/MessageBoxService.h"
#include "platform/ui/ScreenGate.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
QString cell(const RemoteDataSet &ds, qsizetype row, QStringView field)
{
    const int column = ds.fieldIndex(field);
    return column < 0 ? QString() : ds.value(row, column).asText();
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
    resize(663, 525);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xe9, 0xf0, 0xf8));
    setPalette(pal);

    auto *title = new QLabel(u"Tollan汽配交易平台"_s, this);
    title->setObjectName(u"lblProduct"_s);
    QFont big = title->font();
    big.setPointSize(16);
    big.setBold(true);
    title->setFont(big);

    grdNotices = new QListWidget(this);
    grdNotices->setObjectName(u"grdNotices"_s);
    grdNotices->setFixedWidth(185);
    btnPriorPage = new QPushButton(u"上一页"_s, this);
    btnPriorPage->setObjectName(u"btnPriorPage"_s);
    btnNextPage = new QPushButton(u"下一页"_s, this);
    btnNextPage->setObjectName(u"btnNextPage"_s);
    lblPage = new QLabel(this);
    lblPage->setObjectName(u"lblPage"_s);

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(u"Edit1"_s);
    Edit1->setReadOnly(true);
    Edit1->setAlignment(Qt::AlignCenter);
    Edit1->setFrame(false);
    Edit1->setPlaceholderText(u"输入标题"_s);
    RichEdit1 = new QTextBrowser(this);
    RichEdit1->setObjectName(u"RichEdit1"_s);
    RichEdit1->setFrameShape(QFrame::NoFrame);
    QvSpeedButton2 = new QPushButton(u"我知道了"_s, this);
    QvSpeedButton2->setObjectName(u"QvSpeedButton2"_s);

    auto *pager = new QHBoxLayout;
    pager->addWidget(btnPriorPage);
    pager->addWidget(lblPage);
    pager->addWidget(btnNextPage);
    auto *left = new QVBoxLayout;
    left->addWidget(grdNotices, 1);
    left->addLayout(pager);
    auto *right = new QVBoxLayout;
    right->addWidget(Edit1);
    right->addWidget(RichEdit1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(QvSpeedButton2);
    right->addLayout(buttons);
    auto *body = new QHBoxLayout;
    body->addLayout(left);
    body->addLayout(right, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addLayout(body, 1);

    connect(grdNotices, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { BandClick(grdNotices->row(item)); });
    connect(btnPriorPage, &QPushButton::clicked, this, [this] { ShowPage(FPage - 1); });
    connect(btnNextPage, &QPushButton::clicked, this, [this] { ShowPage(FPage + 1); });
    connect(QvSpeedButton2, &QPushButton::clicked, this, &TFrmTZHint::QvSpeedButton2Click);

    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

TFrmTZHint::~TFrmTZHint() = default;

void TFrmTZHint::SetNotices(const RemoteDataSet &meta, const RemoteDataSet &rows)
{
    kbmMemTable1HasRows = meta.rowCount() > 0;
    kbmChat.clear();
    for (qsizetype row = 0; row < rows.rowCount(); ++row) {
        Notice n;
        n.DataRowID = cell(rows, row, u"DataRowID");
        n.HintCaption = cell(rows, row, u"HintCaption");
        n.Content = cell(rows, row, u"Content");
        n.DatarowState = cell(rows, row, u"DatarowState");
        n.GID = cell(rows, row, u"GID");
        kbmChat << n;
    }
    FPage = 0;
    rebuildBands();
}

void TFrmTZHint::ShowPage(int page)
{
    const int pages = std::max(1, int((kbmChat.size() + BandsPerPage - 1) / BandsPerPage));
    FPage = std::clamp(page, 0, pages - 1);
    rebuildBands();
}

void TFrmTZHint::rebuildBands()
{
    grdNotices->clear();
    const int first = FPage * BandsPerPage;
    for (int i = first; i < std::min<int>(first + BandsPerPage, int(kbmChat.size())); ++i) {
        auto *item = new QListWidgetItem(kbmChat.at(i).HintCaption, grdNotices);
        QFont f = item->font();
        f.setBold(kbmChat.at(i).DatarowState == u"0"_s);
        item->setFont(f);
        item->setSizeHint(QSize(180, 29));
    }
    const int pages = std::max(1, int((kbmChat.size() + BandsPerPage - 1) / BandsPerPage));
    lblPage->setText(u"%1/%2"_s.arg(FPage + 1).arg(pages));
    btnPriorPage->setEnabled(FPage > 0);
    btnNextPage->setEnabled(FPage + 1 < pages);
}

void TFrmTZHint::BandClick(int bandOnPage)
{
    const int index = FPage * BandsPerPage + bandOnPage;
    if (bandOnPage < 0 || index >= kbmChat.size())
        return;
    Notice &n = kbmChat[index];
    Edit1->setText(n.HintCaption);
    RichEdit1->setPlainText(shownText(n.Content));
    n.DatarowState = u"1"_s;
    if (QListWidgetItem *item = grdNotices->item(bandOnPage)) {
        QFont f = item->font();
        f.setBold(false);
        item->setFont(f);
        grdNotices->setCurrentItem(item);
    }
}

void TFrmTZHint::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!kbmChat.isEmpty()) {
        FPage = 0;
        rebuildBands();
        BandClick(0);
    }
}

void TFrmTZHint::QvSpeedButton2Click()
{
    const int first = FPage * BandsPerPage;
    const int last = std::min<int>(first + BandsPerPage, int(kbmChat.size()));
    QStringList ids;
    for (int i = first; i < last; ++i) {
        if (kbmChat.at(i).DatarowState == u"0"_s) {
            MessageBoxes::showMessage(u"您还有未查看的通知!"_s);
            return;
        }
        ids << kbmChat.at(i).GID;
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
