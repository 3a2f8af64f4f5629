// The messaging pop-ups with a drop shadow: where the desktop composes windows, each grows by the
// shadow's margin on every side, its content stays where it was relative to its frame, and the
// frame is painted at the margin; elsewhere each keeps its plain size.

#include "platform/ui/WindowShadow.h"
#include "messaging/TFrmTZHint.h"
#include "messaging/TfrmQvSelectUser.h"
#include "messaging/TfrmQvShowPIC.h"
#include "messaging/TfrmShowUserInfo.h"

#include "controls/TqvPanelGrid.h"

#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

using namespace Qt::StringLiterals;

namespace {

struct Made
{
    std::unique_ptr<QWidget> window;
    QWidget *content = nullptr; // a child whose place inside the frame must not change
};

struct ShadowCase
{
    const char *name;
    QSize plain; // the window with its 1-pixel frame, without a shadow
    std::function<Made()> make;
};

void PrintTo(const ShadowCase &c, std::ostream *os)
{
    *os << c.name;
}

Made makeNotices()
{
    auto *w = new TFrmTZHint;
    return {std::unique_ptr<QWidget>(w), w->QvSpeedButton2};
}

Made makePicker()
{
    auto *w = new TfrmQvSelectUser;
    return {std::unique_ptr<QWidget>(w), w->btnAdd};
}

Made makeCard()
{
    auto *w = new TfrmShowUserInfo;
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    return {std::unique_ptr<QWidget>(w), w->btnClose};
}

Made makeViewer()
{
    auto *w = new TfrmQvShowPIC;
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    w->ShowPic(picture, QString());
    return {std::unique_ptr<QWidget>(w), w->btnSave};
}

// Where the content child sits, counted from the window's frame.
QPoint contentPlace(const Made &made, int margin)
{
    made.window->ensurePolished();
    if (QLayout *layout = made.window->layout())
        layout->activate();
    for (QWidget *w = made.content; w; w = w->parentWidget())
        if (w->layout())
            w->layout()->activate();
    return made.content->mapTo(made.window.get(), QPoint(0, 0)) - QPoint(margin, margin);
}

class WindowShadowTest : public ::testing::TestWithParam<ShadowCase>
{
protected:
    void TearDown() override { WindowShadow::setDesktopComposesForTests(std::nullopt); }
};

} // namespace

TEST_P(WindowShadowTest, ShadowWidensTheWindowAndKeepsTheContentInItsFrame)
{
    const ShadowCase &c = GetParam();
    WindowShadow::setDesktopComposesForTests(false);
    const Made plain = c.make();
    EXPECT_EQ(plain.window->size(), c.plain);
    EXPECT_FALSE(plain.window->testAttribute(Qt::WA_TranslucentBackground));
    const QPoint plainPlace = contentPlace(plain, 0);

    WindowShadow::setDesktopComposesForTests(true);
    const Made shadowed = c.make();
    constexpr int m = WindowShadow::Margin;
    EXPECT_EQ(shadowed.window->size(), c.plain + QSize(2 * m, 2 * m));
    EXPECT_TRUE(shadowed.window->testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_EQ(contentPlace(shadowed, m), plainPlace);

    // The frame is drawn where the plain window's edge was; the margin's corner stays clear.
    const QImage shot = shadowed.window->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(shot.size(), shadowed.window->size() * shot.devicePixelRatio());
    EXPECT_EQ(shot.pixelColor(m, m + c.plain.height() / 2).rgb(), QColor(0x5B, 0x9B, 0xD5).rgb());
    EXPECT_LT(shot.pixelColor(0, 0).alpha(), 40);
}

INSTANTIATE_TEST_SUITE_P(MessagingPopups, WindowShadowTest,
                         ::testing::Values(ShadowCase{"Notices", {663, 525}, makeNotices},
                                           ShadowCase{"MemberPicker", {488, 395}, makePicker},
                                           ShadowCase{"MemberCard", {467, 490}, makeCard},
                                           ShadowCase{"PictureViewer", {500, 360}, makeViewer}),
                         [](const ::testing::TestParamInfo<ShadowCase> &param) {
                             return std::string(param.param.name);
                         });
