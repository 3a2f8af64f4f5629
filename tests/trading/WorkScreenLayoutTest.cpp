// The work screens in the main window at 1024×768 on the demo company: every command is whole in
// the work area or reachable by scrolling, and wide enough for its caption; every command a screen
// brings into the ribbon has its picture; no text a screen or a dialog it opens draws is cut.

#include "ScreenRegistryFixture.h"

#include "DrawnText.h"

#include "company/CompanyForms.h"
#include "core/FormRegistry.h"
#include "core/MessagingFacade.h"
#include "core/TFrmMain.h"
#include "core/TFrmMenu.h"
#include "core/TdmApplicationDatabase.h"
#include "messaging/TFrmTZHint.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/IconTheme.h"
#include "platform/ui/ProgressWindow.h"
#include "platform/ui/RibbonBar.h"
#include "platform/ui/ScreenGate.h"
#include "platform/ui/TabbedWorkArea.h"
#include "platform/ui/TitleRoom.h"
#include "support/HeldReply.h"
#include "support/ModalAnswer.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/TempProgramFolder.h"
#include "trading/TFrmEnquiryDistribution.h"
#include "trading/TFrmEnquirySolution.h"
#include "trading/TradingForms.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The width a button needs to show its caption whole: the text, its icon, a check mark.
int neededWidth(const QAbstractButton *button)
{
    QString text = button->text();
    text.remove(QRegularExpression(u"&(?=[^&])"_s));
    int width = 0;
    for (const QString &line : text.split(u'\n'))
        width = qMax(width, button->fontMetrics().horizontalAdvance(line));
    if (!button->icon().isNull()) {
        const auto *tool = qobject_cast<const QToolButton *>(button);
        if (tool && tool->toolButtonStyle() == Qt::ToolButtonTextUnderIcon)
            width = qMax(width, button->iconSize().width());
        else if (tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
            width = button->iconSize().width();
        else
            width += button->iconSize().width();
    }
    if (qobject_cast<const QCheckBox *>(button) || qobject_cast<const QRadioButton *>(button))
        width += button->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, button);
    return width;
}

bool insideItemView(const QWidget *widget)
{
    for (const QWidget *w = widget->parentWidget(); w; w = w->parentWidget()) {
        if (qobject_cast<const QAbstractItemView *>(w))
            return true;
    }
    return false;
}

// Whether every part of the widget is shown within `top`, or can be scrolled into view: a scroll
// area's content counts whole as far as its scroll bars reach.
bool reachable(const QWidget *widget, const QWidget *top)
{
    QRect r = widget->rect();
    const QWidget *child = widget;
    for (const QWidget *parent = widget->parentWidget(); parent; parent = parent->parentWidget()) {
        r.translate(child->pos());
        child = parent;
        if (parent == top)
            return parent->rect().contains(r);
        const auto *area = qobject_cast<const QAbstractScrollArea *>(parent->parentWidget());
        if (area && area->viewport() == parent) {
            const bool across = r.left() < 0 || r.right() > parent->rect().right();
            const bool down = r.top() < 0 || r.bottom() > parent->rect().bottom();
            if ((across && area->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff)
                || (down && area->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff))
                return false;
            // What is scrolled to shows in the viewport.
            r = parent->rect();
            continue;
        }
        if (!parent->rect().contains(r))
            return false;
    }
    return false;
}

bool laidOut(const QWidget *root)
{
    const QList<QAbstractButton *> buttons = root->findChildren<QAbstractButton *>();
    return std::all_of(buttons.cbegin(), buttons.cend(), [](const QAbstractButton *button) {
        return !button->isVisible() || button->text().trimmed().isEmpty() || button->width() >= neededWidth(button);
    });
}

// One line for every visible command below `root` that is cut off or too narrow for its caption.
QStringList layoutFaults(const QWidget *root, const QWidget *top, const QString &where)
{
    QStringList faults;
    const QList<QAbstractButton *> buttons = root->findChildren<QAbstractButton *>();
    for (const QAbstractButton *button : buttons) {
        if (!button->isVisible() || button->text().trimmed().isEmpty() || insideItemView(button))
            continue;
        const QString name = where + u": \""_s + button->text() + u"\" ("_s + button->objectName() + u')';
        if (!reachable(button, top))
            faults << name + u" cut off"_s;
        if (button->width() < neededWidth(button))
            faults << name + u" %1 px wide, needs %2"_s.arg(button->width()).arg(neededWidth(button));
        if (button->height() < button->fontMetrics().height())
            faults << name + u" %1 px high"_s.arg(button->height());
    }
    return faults;
}

class WorkScreenLayoutTest : public ScreenRegistryFixture
{
protected:
    void SetUp() override
    {
        ScreenRegistryFixture::SetUp();
        if (HasFatalFailure())
            return;
        // The program's interface font, as its start sets it.
        savedFont = QApplication::font();
        QFont interfaceFont = savedFont;
        interfaceFont.setFamilies({u"宋体"_s, u"SimSun"_s, u"WenQuanYi Micro Hei"_s, savedFont.family()});
        QApplication::setFont(interfaceFont);
        ReadStartupTables();
        if (HasFatalFailure())
            return;
        window = new TFrmMain;
        FrmMain = window;
        // The test opens the screens itself; the timers must not fire in between.
        window->tmrDelayStartup->setInterval(std::chrono::hours(1));
        window->tmrNotice->setInterval(std::chrono::hours(1));
        window->setWindowState(Qt::WindowNoState);
        window->resize(1024, 768);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }
    void TearDown() override
    {
        delete window.data();
        FrmMain = nullptr;
        QApplication::setFont(savedFont);
        ScreenRegistryFixture::TearDown();
    }

    // The faults of the screen in front, on each page of its page controls in turn, and of the ribbon.
    QStringList faultsOf(QWidget *form, const QString &name)
    {
        QStringList faults;
        const QWidget *area = window->workArea->viewport();
        const auto check = [&](const QString &page) {
            // A screen shows part of itself after its first read (a deferred refresh): its layout
            // settles once every shown command has a size. A command squeezed to nothing keeps the
            // wait to its limit and is reported below.
            const bool settled = QTest::qWaitFor([&] { return laidOut(form); }, 2000);
            Q_UNUSED(settled);
            // Never less room than the layout needs: what does not fit is scrolled to, not squeezed.
            if (form->width() < form->minimumSizeHint().width() || form->height() < form->minimumSizeHint().height())
                faults << name + page
                              + u": squeezed to %1×%2, needs %3×%4"_s.arg(form->width())
                                    .arg(form->height())
                                    .arg(form->minimumSizeHint().width())
                                    .arg(form->minimumSizeHint().height());
            faults << layoutFaults(form, area, name + page);
            faults << layoutFaults(window->ribbon, window, name + page + u" ribbon"_s);
        };
        check(QString());
        for (QTabWidget *pages : form->findChildren<QTabWidget *>()) {
            if (!pages->isVisible())
                continue;
            const int shown = pages->currentIndex();
            for (int i = 0; i < pages->count(); ++i) {
                pages->setCurrentIndex(i);
                check(u" / "_s + pages->tabText(i));
            }
            pages->setCurrentIndex(shown);
        }
        for (QStackedWidget *pages : form->findChildren<QStackedWidget *>()) {
            if (!pages->isVisible() || qobject_cast<QTabWidget *>(pages->parentWidget()))
                continue;
            const int shown = pages->currentIndex();
            for (int i = 0; i < pages->count(); ++i) {
                pages->setCurrentIndex(i);
                check(u" / page %1"_s.arg(i + 1));
            }
            pages->setCurrentIndex(shown);
        }
        return faults;
    }

    // The cells of a list shortened to "…" because their column is narrower than its own width, the
    // width at which the list shows them where it keeps its columns (a wider list spreads them, a
    // narrower one scrolls).
    static QStringList squeezedCells(QWidget *form, const QString &name)
    {
        QStringList faults;
        for (const DrawnText::Elided &cell : DrawnText::elidedItems(form)) {
            const auto *grid = qobject_cast<const DataGrid *>(cell.view->parentWidget());
            if (!grid || cell.index.column() >= grid->columns().size())
                continue;
            const DataGridColumn &column = grid->columns().at(cell.index.column());
            const int own = column.fill ? qMin(column.width, DataGridColumn::FillMinimum) : column.width;
            const int width = grid->view()->horizontalHeader()->sectionSize(cell.index.column());
            if (width < own)
                faults << name + u": "_s + grid->objectName() + u" row %1, \""_s.arg(cell.index.row() + 1)
                              + column.caption.simplified() + u"\" squeezed to %1 px of %2: \""_s.arg(width).arg(own)
                              + cell.text + u"\" shown as \""_s + cell.shown + u'"';
        }
        return faults;
    }

    // The cut texts of the screen in front, on each page of its page controls in turn.
    QStringList cutTextsOf(QWidget *form, const QString &name)
    {
        const bool settled = QTest::qWaitFor([&] { return laidOut(form); }, 2000);
        Q_UNUSED(settled);
        QStringList faults = DrawnText::cutTexts(form, name);
        faults << squeezedCells(form, name);
        for (QTabWidget *pages : form->findChildren<QTabWidget *>()) {
            if (!pages->isVisible())
                continue;
            const int shown = pages->currentIndex();
            for (int i = 0; i < pages->count(); ++i) {
                pages->setCurrentIndex(i);
                faults << DrawnText::cutTexts(pages->currentWidget(), name + u" / "_s + pages->tabText(i));
            }
            pages->setCurrentIndex(shown);
        }
        return faults;
    }

    // A dialog the screen opens: its caption whole, and none of its texts cut.
    static QStringList dialogFaults(QDialog &dialog, const QString &name)
    {
        QStringList faults = DrawnText::cutTexts(&dialog, name);
        if (dialog.width() < TitleRoom::neededWidth(&dialog))
            faults << name + u": caption \""_s + dialog.windowTitle()
                          + u"\" cut, %1 px wide, needs %2"_s.arg(dialog.width()).arg(TitleRoom::neededWidth(&dialog));
        return faults;
    }

    QPointer<TFrmMain> window;
    QFont savedFont;
};

TEST_F(WorkScreenLayoutTest, EveryCommandOfEveryWorkScreenIsWholeOrReachableAt1024By768)
{
    struct Screen
    {
        QString name;
        std::function<QWidget *()> open;
    };
    const QList<Screen> screens{
        {u"主界面"_s, [this]() -> QWidget * { return window->OpenHomePage(); }},
        {u"报价分配"_s, [this] { return window->OpenWorkForm(1); }},
        {u"解决方案"_s, [this] { return window->OpenWorkForm(2); }},
        {u"报价录入"_s, [this] { return window->OpenWorkForm(3); }},
        {u"开单管理"_s,
         [this] { return window->ShowWorkForm(QString::fromUtf16(FormNames::PurchaseSP), u"待处理"_s); }},
        {u"备货管理"_s, [this] { return window->ShowWorkForm(QString::fromUtf16(FormNames::SpStock), u"待备货"_s); }},
        {u"权限设置"_s, [this] { return window->ShowWorkForm(QString::fromUtf16(FormNames::RightSet)); }},
    };
    for (const Screen &screen : screens) {
        SCOPED_TRACE(screen.name.toStdString());
        QWidget *form = screen.open();
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->isVisible(); }, 5000));
        ASSERT_EQ(TabbedWorkArea::formOf(window->workArea->currentSubWindow()), form);
        const QStringList faults = faultsOf(form, screen.name);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    }
}

// While a work screen's first read waits, the screen already stands in front, whole and busy: not
// nothing (the old screen still in front), nor parts of it painted over the home page.
TEST_F(WorkScreenLayoutTest, AWorkScreenStandsWholeInFrontWhileItsFirstReadWaits)
{
    ASSERT_NE(window->OpenHomePage(), nullptr);
    const struct
    {
        const char *name;
        int kind;
        FakeRoute firstRead;
    } screens[] = {
        {"解决方案", 2, FakeRoute::business(u"GetEnquirySolutionSP"_s).where(u"DataAction"_s, u"1"_s)},
        {"报价录入", 3, FakeRoute::business(u"GetEnquiryInputPriceSP"_s).where(u"DataAction"_s, u"11"_s)},
        {"报价分配", 1, FakeRoute::business(u"GetEnquiryDistributionSP"_s).where(u"DataAction"_s, u"1"_s)},
    };
    for (const auto &screen : screens) {
        SCOPED_TRACE(screen.name);
        const QString name = TFrmMain::WorkFormName(screen.kind);
        bool seen = false;
        ASSERT_TRUE(HeldReply(server, screen.firstRead)
                        .run([&] { window->OpenWorkForm(screen.kind); },
                             [&] {
                                 const QList<QWidget *> open = window->openForms(name);
                                 ASSERT_EQ(open.size(), 1) << "nothing shown";
                                 QWidget *form = open.first();
                                 EXPECT_EQ(TabbedWorkArea::formOf(window->workArea->currentSubWindow()), form)
                                     << "another screen in front";
                                 EXPECT_TRUE(form->isVisible());
                                 EXPECT_GE(form->width(), window->workArea->viewport()->width() - 30)
                                     << "not laid out in its tab";
                                 EXPECT_TRUE(ScreenGate::isBusy(form));
                                 seen = true;
                             }));
        EXPECT_TRUE(seen);
    }
}

TEST_F(WorkScreenLayoutTest, EveryCommandAWorkScreenBringsIntoTheRibbonHasItsPicture)
{
    for (int kind = 1; kind <= 3; ++kind)
        ASSERT_NE(window->OpenWorkForm(kind), nullptr);
    ASSERT_NE(window->ShowWorkForm(QString::fromUtf16(FormNames::PurchaseSP)), nullptr);
    ASSERT_NE(window->ShowWorkForm(QString::fromUtf16(FormNames::SpStock)), nullptr);
    ASSERT_NE(window->ShowWorkForm(QString::fromUtf16(FormNames::RightSet)), nullptr);
    QStringList captions;
    for (QWidget *form : window->workArea->forms()) {
        for (const FormRibbonTab &tab : FormRegistry::ribbonOf(form)) {
            for (const FormRibbonGroup &group : tab.groups)
                captions << group.commands;
        }
    }
    ASSERT_FALSE(captions.isEmpty());
    // The program installs the theme with the screens; where it is found here, every name is in it.
    IconTheme::install(IconTheme::defaultFolders(QString()));
    for (const QString &caption : captions) {
        SCOPED_TRACE(caption.toStdString());
        const QString icon = TFrmMain::CommandIconName(caption);
        EXPECT_FALSE(icon.isEmpty());
        if (IconTheme::isInstalled()) {
            EXPECT_TRUE(QIcon::hasThemeIcon(icon)) << icon.toStdString();
        }
    }
}

TEST_F(WorkScreenLayoutTest, NoTextAWorkScreenOrItsDialogsDrawIsCutAt1024By768)
{
    QStringList faults;
    QList<std::pair<QString, std::function<QWidget *()>>> screens{
        {u"主界面"_s, [this]() -> QWidget * { return window->OpenHomePage(); }},
        {u"报价录入"_s, [this] { return window->OpenWorkForm(3); }},
        {u"权限设置"_s, [this] { return window->ShowWorkForm(QString::fromUtf16(FormNames::RightSet)); }},
    };
    // The purchase and stock lists in each of their states: no column squeezed where another state
    // shows it readable.
    for (const QString &state : {u"待处理"_s, u"已接受"_s, u"已拒绝"_s})
        screens.append({u"开单管理 / "_s + state, [this, state] {
                            return window->ShowWorkForm(QString::fromUtf16(FormNames::PurchaseSP), state);
                        }});
    for (const QString &state : {u"待备货"_s, u"备货中"_s, u"备货完成"_s, u"交易完成"_s, u"交易已取消"_s})
        screens.append({u"备货管理 / "_s + state,
                        [this, state] { return window->ShowWorkForm(QString::fromUtf16(FormNames::SpStock), state); }});
    for (const auto &[name, open] : screens) {
        SCOPED_TRACE(name.toStdString());
        QWidget *form = open();
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->isVisible(); }, 5000));
        faults << cutTextsOf(form, name);
    }

    // The distribution workbench, its vehicle-type details and its query of finished enquiries.
    auto *distribution = qobject_cast<TFrmEnquiryDistribution *>(window->OpenWorkForm(1));
    ASSERT_NE(distribution, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return distribution->pnlRight->isVisible(); }, 5000));
    faults << cutTextsOf(distribution, u"报价分配"_s);
    modals.queue([&faults](QDialog &dialog) {
        faults << dialogFaults(dialog, u"车型详细信息"_s);
        dialog.reject();
    });
    QTest::mouseClick(distribution->btnCarInfo, Qt::LeftButton);
    const int leftWidth = distribution->grdOrder->width();
    modals.queue([&faults](QDialog &dialog) {
        faults << dialogFaults(dialog, u"已结束询价单"_s);
        // A day without finished enquiries: nothing is listed.
        for (QPushButton *button : dialog.findChildren<QPushButton *>()) {
            if (button->text() == u"确定"_s)
                button->click();
        }
    });
    distribution->ShowFinished();
    EXPECT_EQ(modals.shownCount(), 2);
    ASSERT_EQ(distribution->grdOrder->view()->model()->rowCount(), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // An empty list keeps its width and place; it does not stretch across the screen.
    EXPECT_EQ(distribution->grdOrder->width(), leftWidth);
    EXPECT_LT(distribution->grdOrder->mapTo(distribution, QPoint()).x(), 20);
    faults << cutTextsOf(distribution, u"报价分配 (已结束)"_s);

    // The solution workbench: locking moves nothing and cuts nothing.
    auto *solution = qobject_cast<TFrmEnquirySolution *>(window->OpenWorkForm(2));
    ASSERT_NE(solution, nullptr);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return solution->btnLock->isVisible() && solution->btnLock->isEnabled(); }, 5000));
    faults << cutTextsOf(solution, u"解决方案"_s);
    const QRect before = solution->edtCarTypeName->geometry();
    const QPoint place = solution->pnlRight->pos();
    const QString caption = solution->btnLock->text();
    QTest::mouseClick(solution->btnLock, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return solution->btnLock->text() != caption; }, 5000));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_EQ(solution->pnlRight->pos(), place);
    EXPECT_EQ(solution->edtCarTypeName->geometry(), before);
    faults << cutTextsOf(solution, u"解决方案 (锁定)"_s);

    // The notice window with more notices than a page holds.
    TFrmTZHint notices;
    QList<QVariantList> rows;
    for (int i = 1; i <= 13; ++i)
        rows.append({QString::number(i), u"报价提醒"_s, u"请及时报价。"_s, u"0"_s,
                     u"5F2C8A14-9D3E-4B76-A0C1-%1"_s.arg(i, 12, 10, QChar(u'0'))});
    notices.SetNotices(FakeReplies::table({{u"CountNum"_s, FieldType::Integer, 0}}, {{13}}),
                       FakeReplies::table({{u"DataRowID"_s, FieldType::Text, 10},
                                           {u"HintCaption"_s, FieldType::Text, 50},
                                           {u"Content"_s, FieldType::Text, 200},
                                           {u"DatarowState"_s, FieldType::Text, 2},
                                           {u"GID"_s, FieldType::Text, 36}},
                                          rows));
    notices.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&notices));
    faults << DrawnText::cutTexts(&notices, u"通知"_s);

    const QStringList &left = faults;
    EXPECT_TRUE(left.isEmpty()) << left.join(u'\n').toStdString();
}

} // namespace
