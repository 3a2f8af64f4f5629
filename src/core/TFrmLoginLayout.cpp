// The log-in dialog's widgets: the splash panel, the four pages and the remembered-user panel.

#include "TFrmLogin.h"

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOption>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

} // namespace

// Draws a 480 × 110 splash banner. Index 0 gets a blue diagonal gradient and any other index a
// green one. A bold 26-pixel title and a 15-pixel subtitle follow, and the subtitle text also
// depends on whether the index is 0.
QPixmap TFrmLogin::SplashPicture(int index)
{
    QPixmap picture(480, 110);
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, picture.width(), picture.height());
    gradient.setColorAt(0, index == 0 ? QColor(0x1f, 0x5f, 0xa8) : QColor(0x1d, 0x7a, 0x6c));
    gradient.setColorAt(1, index == 0 ? QColor(0x4a, 0x9a, 0xe0) : QColor(0x5c, 0xb8, 0x8f));
    // The gradient covers the whole rectangle, so the pixmap's uninitialised contents never show.
    painter.fillRect(picture.rect(), gradient);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(26);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRect(24, 14, 440, 44), Qt::AlignLeft | Qt::AlignVCenter, u"Tollan系统"_s);
    font.setPixelSize(15);
    font.setBold(false);
    painter.setFont(font);
    // The subtitle band starts at y 58, right under the title band that spans 14 to 58. Both bands
    // are 440 wide from x 24, which leaves 16 pixels free on the right.
    painter.drawText(QRect(24, 58, 440, 36), Qt::AlignLeft | Qt::AlignVCenter,
                     index == 0 ? u"汽车配件在线交易平台 · 供应商端"_s : u"询价、报价、采购与备货，一站完成"_s);
    return picture;
}

namespace {

// The down arrow of the user box, drawn by the style: a standard icon would be read from image
// files, which loads every image format plug-in before the window shows.
QIcon arrowDownIcon(const QWidget &widget)
{
    // The pixmap has 16 × ratio physical pixels but a logical size of 16 × 16. At a ratio of 2 the
    // arrow is drawn in 32 × 32 pixels and stays sharp.
    const qreal ratio = widget.devicePixelRatioF();
    QPixmap picture(QSize(16, 16) * ratio);
    picture.setDevicePixelRatio(ratio);
    // A new QPixmap has undefined contents, so it is filled transparent and only the arrow shows.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    QStyleOption option;
    option.initFrom(&widget);
    option.rect = QRect(0, 0, 16, 16);
    widget.style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &option, &painter, &widget);
    // Painting is ended before the pixmap is copied into the icon.
    painter.end();
    return QIcon(picture);
}

// A button that looks like a link: blue underlined text, no frame. Painted here rather than by a
// style sheet, whose engine would be loaded for the log-in window alone.
class LinkButton : public QPushButton
{
public:
    LinkButton(const QString &text, QWidget *parent)
        : QPushButton(text, parent)
    {
        QFont underlined = font();
        underlined.setUnderline(true);
        setFont(underlined);
    }
    // The hint is the text's own size plus Margin on every side, so the button is only as large as
    // its words. For example, text of 60 × 16 gives 64 × 20.
    QSize sizeHint() const override
    {
        const QSize text = fontMetrics().size(Qt::TextShowMnemonic, this->text());
        return text + QSize(2 * Margin, 2 * Margin);
    }
    // Returning the full hint keeps layouts from squeezing the link below its text.
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // Only the text is painted, with no bevel or frame. A disabled link takes the palette's
        // disabled text colour instead of the blue.
        painter.setPen(isEnabled() ? QColor(0x1f, 0x5f, 0xa8) : palette().color(QPalette::Disabled, QPalette::Text));
        // TextShowMnemonic turns an ampersand into an underlined shortcut letter instead of
        // printing it. This matches the way sizeHint measured the text.
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextShowMnemonic, text());
        // The normal button painting is skipped, so the style draws a focus frame here to show
        // keyboard users which link has focus.
        if (hasFocus()) {
            QStyleOptionFocusRect focus;
            focus.initFrom(this);
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
        }
    }

private:
    static constexpr int Margin = 2;
};

QPushButton *linkButton(const QString &text, const QString &name, QWidget *parent)
{
    auto *button = new LinkButton(text, parent);
    button->setObjectName(name);
    button->setFlat(true);
    // With auto-default off, pressing Enter in the dialog never triggers a link.
    button->setAutoDefault(false);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

// Builds the dialog from top to bottom: the splash panel, the page stack and the version strip,
// then the floating user list and the two timers. The auto-advance timer starts here; the
// update-check timer starts only when FormActivate starts it.
void TFrmLogin::BuildLayout()
{
    auto *top = new QFrame(this);
    top->setObjectName(u"splashPanel"_s);
    // autoFillBackground is needed for the palette's white Window colour to be painted behind the
    // splash.
    top->setAutoFillBackground(true);
    QPalette white = top->palette();
    white.setColor(QPalette::Window, Qt::white);
    top->setPalette(white);
    auto *topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    // The second picture is drawn when it is first due: its text would load more of the fonts.
    m_splashes = {SplashPicture(0), QPixmap()};
    imgSplash = new QLabel(top);
    imgSplash->setObjectName(u"splashImage"_s);
    imgSplash->setPixmap(m_splashes.first());
    topLayout->addWidget(imgSplash);

    pcLogin = new QStackedWidget(this);
    pcLogin->setObjectName(u"pages"_s);
    cxtbsht1 = BuildTypePage();
    cxtbshtLogin = BuildLoginPage();
    cxtbshtCheckVersion = BuildCheckPage();
    cxtbshtDownload = BuildDownloadPage();
    for (QWidget *page : {cxtbsht1, cxtbshtLogin, cxtbshtCheckVersion, cxtbshtDownload})
        pcLogin->addWidget(page);
    // The dialog opens on the check-version page, since the update check runs before any log-in.
    pcLogin->setCurrentWidget(cxtbshtCheckVersion);

    lbl9 = new QLabel(this);
    lbl9->setObjectName(u"versionStripLabel"_s);
    lbl9->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 6);
    layout->addWidget(top);
    layout->addWidget(pcLogin);
    layout->addWidget(lbl9);
    // SetFixedSize fixes the dialog at the layout's size hint, so it cannot be resized. The page
    // stack's hint covers its largest page.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The remembered users drop down over the page, under the user box.
    pnl3 = new QFrame(this);
    pnl3->setObjectName(u"userListPanel"_s);
    // The panel is a child of the dialog but is kept out of the layout, so it lies over the log-in
    // page and its position is set by code.
    pnl3->setFrameShape(QFrame::Box);
    pnl3->setAutoFillBackground(true);
    // Strong focus lets the panel take keyboard focus, and its events go through eventFilter.
    pnl3->setFocusPolicy(Qt::StrongFocus);
    pnl3->hide();
    pnl3->installEventFilter(this);

    tmrCheckUpdate = new QTimer(this);
    tmrCheckUpdate->setObjectName(u"tmrCheckUpdate"_s);
    // The interval is 1000 ms. FormActivate starts this timer and its own handler stops it, so
    // each start runs exactly one check.
    tmrCheckUpdate->setInterval(1000);
    connect(tmrCheckUpdate, &QTimer::timeout, this, &TFrmLogin::tmrCheckUpdateTimer);
    tmrAutoAdv = new QTimer(this);
    tmrAutoAdv->setObjectName(u"tmrAutoAdv"_s);
    tmrAutoAdv->setInterval(3000);
    connect(tmrAutoAdv, &QTimer::timeout, this, &TFrmLogin::tmrAutoAdvTimer);
    // Only the splash rotation begins at construction, every 3000 ms.
    tmrAutoAdv->start();
}

// Builds the user-type page: two equal buttons centred by stretches. One opens registration and
// the other goes to the log-in page.
QWidget *TFrmLogin::BuildTypePage()
{
    // The page is created without a parent; addWidget on the page stack takes ownership of it.
    auto *page = new QWidget;
    page->setObjectName(u"userTypePage"_s);
    btnNewCompany = new QPushButton(u"新企业用户注册"_s, page);
    btnNewCompany->setObjectName(u"newCompanyButton"_s);
    btnRegistered = new QPushButton(u"已注册企业登录"_s, page);
    btnRegistered->setObjectName(u"registeredCompanyButton"_s);
    for (QPushButton *button : {btnNewCompany, btnRegistered}) {
        button->setAutoDefault(false);
        button->setMinimumSize(150, 48);
    }
    connect(btnNewCompany, &QPushButton::clicked, this, &TFrmLogin::OpenRegistration);
    connect(btnRegistered, &QPushButton::clicked, this, &TFrmLogin::ShowLoginPage);
    auto *layout = new QHBoxLayout(page);
    layout->addStretch();
    layout->addWidget(btnNewCompany);
    layout->addSpacing(24);
    layout->addWidget(btnRegistered);
    layout->addStretch();
    return page;
}

QWidget *TFrmLogin::BuildLoginPage()
{
    auto *page = new QWidget;
    page->setObjectName(u"loginPage"_s);
    // The page itself, the four input widgets and the help button all route their events through
    // eventFilter.
    page->installEventFilter(this);

    edtCorpAccount = new QLineEdit(page);
    edtCorpAccount->setObjectName(u"corpAccountEdit"_s);
    edtCorpAccount->setMaxLength(CorpAccountLength);
    // The validator accepts only digits, at most 10 of them, and setMaxLength matches
    // CorpAccountLength. A typed or pasted letter, or an eleventh digit, is refused.
    edtCorpAccount->setValidator(new QRegularExpressionValidator(QRegularExpression(u"\\d{0,10}"_s), edtCorpAccount));
    cbbUserName = new QLineEdit(page);
    cbbUserName->setObjectName(u"userEdit"_s);
    // The drop-down arrow is an action inside the right end of the line edit, not a separate
    // button. Triggering it toggles the remembered-user list.
    actUserList = cbbUserName->addAction(arrowDownIcon(*cbbUserName), QLineEdit::TrailingPosition);
    actUserList->setObjectName(u"userListAction"_s);
    edtPassword = new QLineEdit(page);
    edtPassword->setObjectName(u"passwordEdit"_s);
    edtPassword->setEchoMode(QLineEdit::Password);
    chkSavePw = new QCheckBox(u"保存密码"_s, page);
    chkSavePw->setObjectName(u"savePasswordCheckBox"_s);
    btnLogin = new QPushButton(u"登录系统"_s, page);
    btnLogin->setObjectName(u"loginButton"_s);
    btnLogin->setMinimumHeight(30);
    lblForgetPw = linkButton(u"忘记密码？"_s, u"forgotPasswordLink"_s, page);
    lblRegister = linkButton(u"注册帐号"_s, u"registerLink"_s, page);
    lblExit = linkButton(u"退出系统"_s, u"exitLink"_s, page);
    imgHelp = new QPushButton(page);
    imgHelp->setObjectName(u"helpImage"_s);
    // Its picture (a standard icon, read from image files) is set when it is first shown.
    imgHelp->installEventFilter(this);
    imgHelp->setFlat(true);
    imgHelp->setAutoDefault(false);
    imgHelp->setToolTip(u"系统管理帐号信息在账户开通书中，请查找后输入即可登录。"_s);
    imgHelp->hide();

    // The user and password boxes stay disabled until CorpAccountRule sees a full 10-digit
    // account.
    cbbUserName->setEnabled(false);
    edtPassword->setEnabled(false);

    for (QWidget *widget : std::initializer_list<QWidget *>{edtCorpAccount, cbbUserName, edtPassword, chkSavePw})
        widget->installEventFilter(this);
    // Every edit of the account reruns CorpAccountRule. Typing the tenth digit opens the boxes and
    // deleting any digit closes them again.
    connect(edtCorpAccount, &QLineEdit::textChanged, this, [this] { CorpAccountRule(); });
    connect(cbbUserName, &QLineEdit::textChanged, this, [this](const QString &text) {
        // Emptying the user box, or leaving only spaces in it, clears the password. A remembered
        // password therefore never stays behind for a different user.
        if (text.trimmed().isEmpty())
            edtPassword->clear();
    });
    connect(actUserList, &QAction::triggered, this, &TFrmLogin::ToggleUserList);
    connect(btnLogin, &QPushButton::clicked, this, &TFrmLogin::btnLoginClick);
    connect(lblForgetPw, &QPushButton::clicked, this, &TFrmLogin::ShowForgottenPassword);
    connect(imgHelp, &QPushButton::clicked, this, &TFrmLogin::ShowHelp);
    connect(lblRegister, &QPushButton::clicked, this, &TFrmLogin::OpenRegistration);
    connect(lblExit, &QPushButton::clicked, this, &QDialog::close);

    auto *form = new QGridLayout(page);
    form->setContentsMargins(60, 14, 60, 8);
    // Column 1 takes all extra width. The fields span columns 1 and 2 so that the
    // forgotten-password link can sit right-aligned in column 2 under them.
    form->setColumnStretch(1, 1);
    form->addWidget(new QLabel(u"企业账号："_s, page), 0, 0);
    form->addWidget(edtCorpAccount, 0, 1, 1, 2);
    form->addWidget(new QLabel(u"用户名："_s, page), 1, 0);
    form->addWidget(cbbUserName, 1, 1, 1, 2);
    form->addWidget(new QLabel(u"密码："_s, page), 2, 0);
    form->addWidget(edtPassword, 2, 1, 1, 2);
    form->addWidget(chkSavePw, 3, 1);
    form->addWidget(lblForgetPw, 3, 2, Qt::AlignRight);
    form->addWidget(btnLogin, 4, 1, 1, 2);
    auto *links = new QHBoxLayout;
    links->addWidget(imgHelp);
    links->addStretch();
    links->addWidget(lblRegister);
    links->addWidget(lblExit);
    form->addLayout(links, 5, 0, 1, 3);

    // Sets the tab chain from the account through the user box, the password and the check box to
    // the log-in button.
    setTabOrder(edtCorpAccount, cbbUserName);
    setTabOrder(cbbUserName, edtPassword);
    setTabOrder(edtPassword, chkSavePw);
    setTabOrder(chkSavePw, btnLogin);
    return page;
}

QWidget *TFrmLogin::BuildCheckPage()
{
    auto *page = new QWidget;
    page->setObjectName(u"checkVersionPage"_s);
    pbCheckUpdate = new QProgressBar(page);
    pbCheckUpdate->setObjectName(u"checkUpdateBar"_s);
    // CheckUpdate and FinishCheck move the value in steps: 10, 20, 50, 65, 80 and finally 100.
    pbCheckUpdate->setRange(0, 100);
    pbCheckUpdate->setValue(0);
    lbl10 = new QLabel(page);
    lbl10->setObjectName(u"currentVersionLabel"_s);
    auto *layout = new QGridLayout(page);
    layout->setContentsMargins(40, 30, 40, 30);
    layout->addWidget(new QLabel(u"检查服务器上的最新版本："_s, page), 0, 0);
    layout->addWidget(pbCheckUpdate, 1, 0, 1, 2);
    layout->addWidget(new QLabel(u"当前使用版本："_s, page), 2, 0);
    layout->addWidget(lbl10, 2, 1);
    return page;
}

QWidget *TFrmLogin::BuildDownloadPage()
{
    auto *page = new QWidget;
    page->setObjectName(u"downloadPage"_s);
    lblTotalProgress = new QLabel(page);
    lblTotalProgress->setObjectName(u"totalProgressLabel"_s);
    pbDownloadTotal = new QProgressBar(page);
    pbDownloadTotal->setObjectName(u"downloadTotalBar"_s);
    lblDownloadState = new QLabel(page);
    lblDownloadState->setObjectName(u"downloadStateLabel"_s);
    lblNewVersion = new QLabel(page);
    lblNewVersion->setObjectName(u"newVersionLabel"_s);
    lblSingleFile = new QLabel(page);
    lblSingleFile->setObjectName(u"singleFileLabel"_s);
    pbDownloadSingle = new QProgressBar(page);
    pbDownloadSingle->setObjectName(u"downloadSingleBar"_s);
    for (QProgressBar *bar : {pbDownloadTotal, pbDownloadSingle}) {
        bar->setRange(0, 100);
        bar->setValue(0);
    }
    jvscrltxt1 = new QPlainTextEdit(page);
    jvscrltxt1->setObjectName(u"releaseNotesText"_s);
    jvscrltxt1->setReadOnly(true);
    // A fixed height of 70 keeps the notes box small, so longer notes overflow and ScrollNotes
    // scrolls them.
    jvscrltxt1->setFixedHeight(70);
    // The warning is written when the page first shows (TFrmLogin::eventFilter): its bold text
    // alone would load a good part of the bold CJK font before the window shows. Meanwhile a line
    // of one character the splash has drawn in bold already keeps the page's height.
    m_updateWarning = new QLabel(u"系"_s, page);
    m_updateWarning->setObjectName(u"updateWarningLabel"_s);
    QFont bold = m_updateWarning->font();
    bold.setBold(true);
    m_updateWarning->setFont(bold);
    // The minimum height is taken while the one bold character is still in the label, and then the
    // text is cleared. The empty label keeps that height.
    m_updateWarning->setMinimumHeight(m_updateWarning->sizeHint().height());
    m_updateWarning->clear();
    page->installEventFilter(this);
    auto *warning = m_updateWarning;
    m_notesScroll = new QTimer(this);
    // Every 80 ms ScrollNotes moves the notes one step. DownloadUpdate starts this timer and
    // FinishCheck stops it.
    m_notesScroll->setInterval(80);
    connect(m_notesScroll, &QTimer::timeout, this, &TFrmLogin::ScrollNotes);

    auto *layout = new QGridLayout(page);
    layout->setContentsMargins(30, 8, 30, 8);
    layout->setColumnStretch(1, 1);
    auto *state = new QHBoxLayout;
    state->addWidget(new QLabel(u"当前进度："_s, page));
    state->addWidget(lblTotalProgress);
    state->addStretch();
    state->addWidget(lblDownloadState);
    layout->addLayout(state, 0, 0, 1, 3);
    layout->addWidget(pbDownloadTotal, 1, 0, 1, 3);
    layout->addWidget(new QLabel(u"最新发布版本："_s, page), 2, 0);
    layout->addWidget(lblNewVersion, 2, 1, 1, 2);
    layout->addWidget(lblSingleFile, 3, 0, 1, 3);
    layout->addWidget(pbDownloadSingle, 4, 0, 1, 3);
    layout->addWidget(jvscrltxt1, 5, 0, 1, 3);
    layout->addWidget(warning, 6, 0, 1, 3);
    return page;
}

void TFrmLogin::ScrollNotes()
{
    QScrollBar *bar = jvscrltxt1->verticalScrollBar();
    // Moves one step down per tick and jumps back to the top once the bottom is reached. When the
    // notes fit, minimum and maximum are both 0 and the value stays at 0.
    bar->setValue(bar->value() >= bar->maximum() ? bar->minimum() : bar->value() + 1);
}
