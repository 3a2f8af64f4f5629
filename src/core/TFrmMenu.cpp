/*
 * Builds the home page and fills it once from the tables the log-in loaded. The constructor puts
 * the header, the figures, the deal-rate pie, the vehicle-type cards and the tile strip inside a
 * scroll area; only then does it fill them, because the fill code writes into the label and chart
 * fields that the Build methods set. The page's figures are all read from row 0 of the home-page
 * values table through homeValues. Every tile click goes to the main form through runTile, so an
 * error it raises becomes a message box instead of leaving the slot.
 */
#include "TFrmMenu.h"

#include "ProgramError.h"
#include "TFrmMain.h"
#include "TdmApplicationDatabase.h"
#include "TdmRemoteAccess.h"
#include "VehicleTypeCards.h"
#include "platform/memtable/MemTable.h"
#include "platform/ui/IconTheme.h"
#include "platform/ui/MessageBoxService.h"
#include "platform/ui/ServerText.h"
#include "uConst.h"

#include <QChart>
#include <QChartView>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Title colour of a computed deal rate.
const QColor TitleGrey(0x80, 0x80, 0x80);

// Runs a tile's action; what it raises is shown and ends the action.
void runTile(const std::function<void()> &action)
{
    // A thrown type derived from neither handler's type is not caught here and leaves the click
    // slot.
    try {
        action();
    } catch (const EProgramError &error) {
        MessageBoxes::showError(error.message());
    } catch (const std::exception &error) {
        MessageBoxes::showError(QString::fromUtf8(error.what()));
    }
}

// Every figure uses the same bold orange 18-pixel style; the objectName lets each label be found
// by name.
QLabel *numberLabel(const QString &objectName, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(objectName);
    // Plain text keeps a value such as "<b>" from being read as rich text.
    label->setTextFormat(Qt::PlainText); // the server's values
    QFont font = label->font();
    font.setPixelSize(18);
    font.setBold(true);
    label->setFont(font);
    label->setStyleSheet(u"color: #e46c0a;"_s);
    return label;
}

// A number with its unit directly to its right.
QWidget *withUnit(QLabel *number, const QString &unit, QWidget *parent)
{
    // The layout has no margins or spacing, so the unit sits right against the number.
    auto *box = new QWidget(parent);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // Moves the number into the row's widget; the caller keeps its pointer in a field.
    number->setParent(box);
    row->addWidget(number);
    if (!unit.isEmpty()) {
        auto *unitLabel = new QLabel(unit, box);
        // For example, "lbInputCar" gets a unit label named "lbInputCarUnit".
        unitLabel->setObjectName(number->objectName() + u"Unit"_s);
        row->addWidget(unitLabel, 0, Qt::AlignBottom);
    }
    // The stretch keeps the pair left-aligned when the grid column is wider than the pair.
    row->addStretch(1);
    return box;
}

// The fallback picture: a filled disc with white text, used when the icon theme has no symbol.
QPixmap badge(const QString &text, const QColor &color, int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(color);
    painter.setPen(Qt::NoPen);
    // A 1-pixel inset keeps the antialiased edge inside the pixmap.
    painter.drawEllipse(QRectF(1, 1, size - 2, size - 2));
    painter.setPen(Qt::white);
    QFont font(QStringList{u"Noto Sans CJK SC"_s});
    // The text is a third of the disc. At size 56 it is 18 pixels; at 40 it is 13.
    font.setPixelSize(size / 3);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, text);
    return pixmap;
}

// A theme icon in white on a disc of the colour; the drawn badge without the theme.
QPixmap tilePicture(const QString &iconName, const QString &text, const QColor &color, int size)
{
    // The symbol is five ninths of the disc, in integer maths. At size 40 it is 22 pixels, drawn
    // at offset (40 - 22) / 2 = 9.
    const QPixmap symbol = IconTheme::tinted(iconName, size * 5 / 9, Qt::white);
    // A null pixmap means the theme gave nothing, so the caption's badge is drawn instead.
    if (symbol.isNull())
        return badge(text, color, size);
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(color);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(1, 1, size - 2, size - 2));
    painter.drawPixmap((size - symbol.width()) / 2, (size - symbol.height()) / 2, symbol);
    return pixmap;
}

// Returns null when the database module is absent, the table is closed or the table has no rows.
// All readers below depend on this check before they use row 0.
const MemTable *homeValues()
{
    const MemTable *values = dmApplicationDatabase ? dmApplicationDatabase->kbmtblValues : nullptr;
    return values && values->isActive() && values->recordCount() > 0 ? values : nullptr;
}

// A missing field or a null cell gives an empty string. Any other cell is passed through
// ServerText::readable before it is shown.
QString valueText(const QString &field)
{
    const MemTable *values = homeValues();
    if (!values)
        return {};
    const int index = values->findField(field);
    const MemRow row = values->row(0);
    return index < 0 || row.isNull(index) ? QString()
                                          : ServerText::readable(row.asString(index), ServerText::LabelChars);
}

// Two decimals of a number field; an empty or missing value counts as 0.
QString moneyText(const QString &field)
{
    // Text that does not parse as a number also gives 0. For example, " 1234.5 " shows as
    // "1234.50" and "abc" shows as "0.00".
    const MemTable *values = homeValues();
    double value = 0;
    if (values) {
        const int index = values->findField(field);
        const MemRow row = values->row(0);
        if (index >= 0 && !row.isNull(index))
            value = row.asString(index).trimmed().toDouble();
    }
    return QString::number(value, 'f', 2);
}

// Only the date part is kept. A missing field or a null cell gives an empty string, so the tooltip
// still shows the "-".
QString certificateDate(const QString &field)
{
    const MemTable *values = homeValues();
    if (!values)
        return {};
    const int index = values->findField(field);
    const MemRow row = values->row(0);
    if (index < 0 || row.isNull(index))
        return {};
    return row.asDateTime(index).date().toString(u"yyyy.MM.dd"_s);
}

} // namespace

// The order matters here. Every widget is created before ShowMainValues and the greeting code
// write into them, and FormCreate runs last, once every field is set.
TFrmMenu::TFrmMenu(TFrmMain *mainForm, QWidget *parent)
    : TFrmBase(parent, Style::MdiChild)
    , m_main(mainForm)
{
    setObjectName(u"FrmMenu"_s);
    setWindowTitle(u"主界面"_s);

    // The page scrolls when the window is smaller than its content; it fills a larger one.
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    scrHome = new QScrollArea(this);
    scrHome->setObjectName(u"scrHome"_s);
    scrHome->setFrameShape(QFrame::NoFrame);
    // A resizable widget stretches pnlHome to fill a larger viewport; scroll bars appear only
    // below its minimum size.
    scrHome->setWidgetResizable(true);
    outer->addWidget(scrHome);
    pnlHome = new QWidget(scrHome);
    pnlHome->setObjectName(u"pnlHome"_s);
    scrHome->setWidget(pnlHome);
    auto *layout = new QVBoxLayout(pnlHome);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(10);
    layout->addWidget(BuildHeader());

    auto *middle = new QHBoxLayout;
    middle->addWidget(BuildFigures());
    // The chart and its single pie series are created here, before ShowMainValues clears and
    // refills the series.
    chtDealRate = new QChart;
    chtDealRate->setAnimationOptions(QChart::NoAnimation);
    chtDealRate->legend()->setAlignment(Qt::AlignBottom);
    serDealRate = new QPieSeries(chtDealRate);
    chtDealRate->addSeries(serDealRate);
    chartView = new QChartView(chtDealRate, this);
    chartView->setObjectName(u"chtDealRate"_s);
    chartView->setRenderHint(QPainter::Antialiasing);
    chartView->setMinimumSize(280, 240);
    // The pie takes stretch 2 and the figures box takes 0, so the pie gets the extra width beside
    // the fixed-width figures.
    middle->addWidget(chartView, 2);

    auto *cards = new QVBoxLayout;
    lbCarTypeCount = new QLabel(this);
    lbCarTypeCount->setObjectName(u"lbCarTypeCount"_s);
    cards->addWidget(lbCarTypeCount);
    grdCarType = new VehicleTypeCards(this);
    grdCarType->setMinimumWidth(300);
    cards->addWidget(grdCarType, 1);
    // The cards get the larger share: their texts are longer than the pie needs room.
    middle->addLayout(cards, 3);
    // Stretch 1 gives the middle row the page's extra height; the header and the tiles keep their
    // natural height.
    layout->addLayout(middle, 1);
    layout->addWidget(BuildTiles());

    // Greeting and company.
    const QString account = dmRemoteAccess ? dmRemoteAccess->UserAccount : QString();
    // Without the remote-access module, all three texts are empty. The greeting then still names
    // the user, in empty brackets.
    const QString userName = dmRemoteAccess ? dmRemoteAccess->UserName : QString();
    const QString shortName = dmRemoteAccess ? dmRemoteAccess->CorpShortName : QString();
    ServerText::setLabelText(lbTitle1, GreetingText(GreetingName(account, userName)));
    ServerText::setLabelText(lbTitle3, shortName);
    // The time is taken once, at construction, and is not updated afterwards.
    lbTitle2->setText(QDateTime::currentDateTime().toString(u"yyyy-MM-dd hh:mm"_s));
    // The company name is the tooltip of both the greeting and the company picture.
    lbTitle1->setToolTip(ServerText::plainToolTip(shortName));
    imgCompany->setToolTip(ServerText::plainToolTip(shortName));

    // Can be null here, and it is passed to grdCarType as it is.
    const MemTable *carTypes = dmApplicationDatabase ? dmApplicationDatabase->kbmtblCarType : nullptr;
    // Types that could not be read (the log-in said so) are not counted as none.
    if (carTypes && carTypes->isActive())
        lbCarTypeCount->setText(u"共计：%1款车型"_s.arg(carTypes->recordCount()));
    // Runs before the cards are given their table, and after every figure label exists.
    ShowMainValues();
    grdCarType->setTable(carTypes);

    FormCreate();
}

// Lays out, left to right: the company picture, a column holding the greeting over the company
// name, the certificate picture, and the time at bottom right.
QWidget *TFrmMenu::BuildHeader()
{
    auto *header = new QWidget(this);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    imgCompany = new QLabel(header);
    imgCompany->setObjectName(u"imgCompany"_s);
    imgCompany->setPixmap(tilePicture(u"user-home"_s, u"企"_s, QColor(0x2b, 0x57, 0x9a), 56));
    row->addWidget(imgCompany);
    auto *titles = new QVBoxLayout;
    lbTitle1 = new QLabel(header);
    lbTitle1->setObjectName(u"lbTitle1"_s);
    QFont big = lbTitle1->font();
    big.setPixelSize(20);
    big.setBold(true);
    lbTitle1->setFont(big);
    titles->addWidget(lbTitle1);
    lbTitle3 = new QLabel(header);
    lbTitle3->setObjectName(u"lbTitle3"_s);
    titles->addWidget(lbTitle3);
    // Stretch 1 on the titles pushes the certificate picture and the time to the right edge.
    row->addLayout(titles, 1);
    imgCertificate = new QLabel(header);
    imgCertificate->setObjectName(u"imgCertificate"_s);
    imgCertificate->setPixmap(tilePicture(u"view-certificate"_s, u"认证"_s, QColor(0xc0, 0x39, 0x2b), 48));
    row->addWidget(imgCertificate);
    lbTitle2 = new QLabel(header);
    lbTitle2->setObjectName(u"lbTitle2"_s);
    lbTitle2->setStyleSheet(u"color: #808080;"_s);
    row->addWidget(lbTitle2, 0, Qt::AlignRight | Qt::AlignBottom);
    return header;
}

// Each call to add creates a number label, stores it in the field passed by reference and fills
// the next grid row. The seven calls leave r at 7.
QWidget *TFrmMenu::BuildFigures()
{
    auto *box = new QGroupBox(u"经营数据"_s, this);
    box->setObjectName(u"grpFigures"_s);
    auto *grid = new QGridLayout(box);
    grid->setHorizontalSpacing(12);
    int r = 0;
    // r is captured by reference, so rows follow the order of the calls.
    auto add = [&](const QString &caption, QLabel *&number, const QString &name, const QString &unit) {
        number = numberLabel(name, box);
        grid->addWidget(new QLabel(caption, box), r, 0);
        grid->addWidget(withUnit(number, unit, box), r, 1);
        ++r;
    };
    add(u"交易总额："_s, lbTotalMoney, u"lbTotalMoney"_s, QString());
    add(u"账户余额："_s, lbBalance, u"lbBalance"_s, QString());
    add(u"报价车型："_s, lbInputCar, u"lbInputCar"_s, u"款"_s);
    add(u"采购配件："_s, lbInCar, u"lbInCar"_s, u"辆"_s);
    add(u"查询车架："_s, lbDVSH, u"lbDVSH"_s, u"次"_s);
    add(u"累计报价："_s, lbTotalPri, u"lbTotalPri"_s, u"项"_s);
    add(u"累计成交："_s, lbTotalPart, u"lbTotalPart"_s, u"项"_s);
    // The stretch row below the last figure keeps the figures packed at the top of the box.
    grid->setRowStretch(r, 1);
    box->setMinimumWidth(220);
    return box;
}

// The disc is 30% darker than the tile, and hover lightens the tile by 15%. For example, "待报价配件"
// falls back to a badge showing "待".
QToolButton *TFrmMenu::tile(const QString &caption, const QString &objectName, const QColor &color,
                            const QString &iconName)
{
    auto *button = new QToolButton(this);
    button->setObjectName(objectName);
    button->setText(caption);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setIcon(QIcon(tilePicture(iconName, caption.left(1), color.darker(130), 40)));
    button->setIconSize(QSize(40, 40));
    button->setMinimumSize(110, 84);
    button->setStyleSheet(u"QToolButton { background: %1; color: white; border: none; font-size: 14px; }"
                          "QToolButton:hover { background: %2; }"_s.arg(color.name(), color.lighter(115).name()));
    return button;
}

// Builds four work tiles, the vehicle-data group with its browser button and the service group, in
// one row. A trailing stretch keeps them all at the left.
QWidget *TFrmMenu::BuildTiles()
{
    auto *strip = new QWidget(this);
    auto *row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    btnPending = tile(u"待报价配件"_s, u"btnPending"_s, QColor(0x2b, 0x79, 0xc2), u"view-pim-tasks"_s);
    btnQuoted = tile(u"已报价配件"_s, u"btnQuoted"_s, QColor(0x3a, 0x9e, 0x6f), u"task-complete"_s);
    btnPurchase = tile(u"待处理采购"_s, u"btnPurchase"_s, QColor(0xd9, 0x82, 0x2b), u"view-financial-list"_s);
    btnStock = tile(u"待备货配件"_s, u"btnStock"_s, QColor(0x8e, 0x5c, 0xb8), u"package"_s);
    for (QToolButton *button : {btnPending, btnQuoted, btnPurchase, btnStock})
        row->addWidget(button);

    // m_main is checked on every click, so a page built with a null main form shows tiles that do
    // nothing.
    connect(btnPending, &QToolButton::clicked, this, [this] {
        if (m_main)
            runTile([this] { m_main->ShowWorkForm(QString::fromUtf16(FormNames::OfferPrice), u"待报价配件"_s); });
    });
    connect(btnQuoted, &QToolButton::clicked, this, [this] {
        if (m_main)
            runTile([this] { m_main->ShowWorkForm(QString::fromUtf16(FormNames::OfferPrice), u"已报价配件"_s); });
    });
    connect(btnPurchase, &QToolButton::clicked, this, [this] {
        if (m_main)
            runTile([this] { m_main->ShowWorkForm(QString::fromUtf16(FormNames::PurchaseSP), u"待处理"_s); });
    });
    connect(btnStock, &QToolButton::clicked, this, [this] {
        if (m_main)
            runTile([this] { m_main->ShowWorkForm(QString::fromUtf16(FormNames::SpStock), u"待备货"_s); });
    });

    // Vehicle data with the model browser.
    auto *vehicles = new QGroupBox(u"车型数据"_s, strip);
    auto *vrow = new QHBoxLayout(vehicles);
    imgCarBrowser = new QToolButton(vehicles);
    imgCarBrowser->setObjectName(u"imgCarBrowser"_s);
    imgCarBrowser->setIcon(QIcon(tilePicture(u"car"_s, u"车"_s, QColor(0x2b, 0x57, 0x9a), 44)));
    imgCarBrowser->setIconSize(QSize(44, 44));
    imgCarBrowser->setAutoRaise(true);
    imgCarBrowser->setToolTip(u"车型浏览"_s);
    vrow->addWidget(imgCarBrowser);
    auto *counts = new QVBoxLayout;
    lbCar1 = new QLabel(vehicles);
    lbCar1->setObjectName(u"lbCar1"_s);
    lbCar2 = new QLabel(vehicles);
    lbCar2->setObjectName(u"lbCar2"_s);
    lbCar3 = new QLabel(vehicles);
    lbCar3->setObjectName(u"lbCar3"_s);
    // Each unit text starts with a space, so the count and its caption do not touch.
    counts->addWidget(withUnit(lbCar1, u" 个 国家车型数据"_s, vehicles));
    counts->addWidget(withUnit(lbCar2, u" 家 汽车品牌数据"_s, vehicles));
    counts->addWidget(withUnit(lbCar3, u" 款 车型数据"_s, vehicles));
    vrow->addLayout(counts);
    row->addWidget(vehicles);
    connect(imgCarBrowser, &QToolButton::clicked, this, [this] {
        if (m_main)
            runTile([this] { m_main->ShowModalForm(QString::fromUtf16(FormNames::CarTypeViewOrigin)); });
    });

    // The service tile.
    auto *service = new QGroupBox(u"客户服务"_s, strip);
    auto *srow = new QHBoxLayout(service);
    imgService = new QToolButton(service);
    imgService->setObjectName(u"imgService"_s);
    imgService->setText(u"联系专属客服"_s);
    imgService->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    imgService->setIcon(QIcon(tilePicture(u"audio-headset"_s, u"服"_s, QColor(0x16, 0xa0, 0x85), 40)));
    imgService->setIconSize(QSize(40, 40));
    imgService->setAutoRaise(true);
    srow->addWidget(imgService);
    // The phone number is a constant and is not read from the server.
    lbServicePhone = new QLabel(u"客服中心电话："_s + QString::fromUtf16(uConst::ServiceTelephone), service);
    lbServicePhone->setObjectName(u"lbServicePhone"_s);
    srow->addWidget(lbServicePhone);
    row->addWidget(service);
    connect(imgService, &QToolButton::clicked, this, [this] {
        if (m_main)
            runTile([this] { m_main->OpenServiceChat(false); });
    });
    row->addStretch(1);
    return strip;
}

QString TFrmMenu::GreetingName(const QString &userAccount, const QString &userName)
{
    // The comparison ignores case, so an upper-case spelling of the administrator account is also
    // greeted as "管理员".
    return userAccount.compare(QStringView(AdministratorAccount), Qt::CaseInsensitive) == 0 ? u"管理员"_s : userName;
}

QString TFrmMenu::GreetingText(const QString &name)
{
    QString text = u"欢迎[用户名称]用户登录"_s;
    // The placeholder is replaced by the name inside square brackets. For example, "张三" gives
    // "欢迎[张三]用户登录".
    return text.replace(u"[用户名称]"_s, u'[' + name + u']');
}

TFrmMenu::DealRate TFrmMenu::ComputeDealRate(const QString &totalPri, const QString &totalPart)
{
    bool priOk = false;
    bool partOk = false;
    const double pri = totalPri.trimmed().toDouble(&priOk);
    const double part = totalPart.trimmed().toDouble(&partOk);
    DealRate result;
    // Both counts must parse and be positive. For example, "0", "", "-3" or "n/a" in either field
    // gives the fixed 0/100 pie.
    if (!priOk || !partOk || pri <= 0 || part <= 0) {
        result.title = u"成交率 0%"_s;
        result.done = 0;
        result.notDone = 100;
        return result;
    }
    // For example, pri 200 and part 50 give 25, shown as "25.00", which yields a 50/150 pie.
    const double rate = part / pri * 100;
    const QString shown = QString::number(rate, 'f', 2);
    result.computed = true;
    result.title = u"成交率 "_s + shown + u'%';
    // The check uses the rounded text so the pie agrees with the title. For example, 9999.99 of
    // 10000 shows as "100.00" and gets a full pie, and part 250 of pri 200 (125.00) is capped at
    // 100/0.
    if (shown.toDouble() >= 100) {
        result.done = 100;
        result.notDone = 0;
    } else {
        result.done = part;
        result.notDone = pri - part;
    }
    return result;
}

void TFrmMenu::ShowMainValues()
{
    // The title and the slices are cleared first, so a second call replaces the slices instead of
    // adding to them.
    chtDealRate->setTitle(QString());
    serDealRate->clear();
    // With no values, the chart is left empty, with no title and no slices.
    if (!homeValues()) {
        // The figures could not be read (the log-in said so): none is shown, rather than zeros
        // that would read as real.
        for (QLabel *label :
             {lbTotalMoney, lbBalance, lbInputCar, lbInCar, lbDVSH, lbTotalPri, lbTotalPart, lbCar1, lbCar2, lbCar3})
            label->clear();
        imgCertificate->setToolTip(QString());
        return;
    }
    lbTotalMoney->setText(moneyText(u"TotalMoney"_s));
    lbBalance->setText(moneyText(u"Balance"_s));
    lbInputCar->setText(valueText(u"InputCar"_s));
    lbInCar->setText(valueText(u"InCar"_s));
    lbDVSH->setText(valueText(u"DVSH"_s));
    lbTotalPri->setText(valueText(u"TotalPri"_s));
    lbTotalPart->setText(valueText(u"TotalPart"_s));
    lbCar1->setText(valueText(u"Car1"_s));
    lbCar2->setText(valueText(u"Car2"_s));
    lbCar3->setText(valueText(u"Car3"_s));
    // For example, the tooltip is the validity caption, the start date, "-" and the end date, each
    // date in yyyy.MM.dd form.
    imgCertificate->setToolTip(u"认证有效期："_s + certificateDate(u"AStartDate"_s) + u'-'
                               + certificateDate(u"AEndDate"_s));

    // The rate is worked out from the label texts, so the pie matches the counts the user sees.
    const DealRate rate = ComputeDealRate(lbTotalPri->text(), lbTotalPart->text());
    if (rate.computed)
        chtDealRate->setTitleBrush(TitleGrey);
    chtDealRate->setTitle(rate.title);
    // The done slice is appended first and the not-done slice second; doneSlice and notDoneSlice
    // read them by this position.
    QPieSlice *done = serDealRate->append(u"成交数"_s, rate.done);
    QPieSlice *notDone = serDealRate->append(u"未成交数"_s, rate.notDone);
    done->setColor(QColor(0x3a, 0x9e, 0x6f));
    notDone->setColor(QColor(0xd0, 0xd7, 0xe2));
}

// Returns 0 when the series is empty, as it is after ShowMainValues found no values.
double TFrmMenu::doneSlice() const
{
    const QList<QPieSlice *> slices = serDealRate->slices();
    return slices.isEmpty() ? 0 : slices.at(0)->value();
}

// Needs both slices; with fewer than two it returns 0.
double TFrmMenu::notDoneSlice() const
{
    const QList<QPieSlice *> slices = serDealRate->slices();
    return slices.size() < 2 ? 0 : slices.at(1)->value();
}
