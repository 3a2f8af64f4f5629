// The quoting-person picker against the fake platform server through the real gateway: the
// filter, an empty staff list, confirming versus double clicking.

#include "SupplierLoginFixture.h"
#include "core/uConst.h"
#include "platform/memtable/MemTable.h"
#include "trading/TFrmEnqManSel.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMutex>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Matches gets the search already upper-cased, as the form keeps it. The rows show that either
// name can match, that lower case in a stored name still matches, that an empty search matches
// everyone, and that a search longer than the name fails ("LIU" against "li").
TEST(EnqManListTest, TheFilterMatchesEitherNameWithoutRegardToCase)
{
    const struct
    {
        const char16_t *name;
        const char16_t *showName;
        const char16_t *search; // already upper case, as the screen keeps it
        bool fits;
    } cases[] = {
        {u"LIUYANG", u"刘洋", u"LI", true},   // user name
        {u"zhaomin", u"Li Min", u"LI", true}, // display name only
        {u"chenli", u"陈丽", u"LI", true},    // lower case inside the name
        {u"wangfang", u"王芳", u"LI", false}, {u"wangfang", u"王芳", u"王", true},
        {u"wangfang", u"王芳", u"", true}, // no search text: everyone
        {u"li", u"", u"LIU", false},
    };
    // On failure, the streamed name and search identify the row.
    for (const auto &c : cases)
        EXPECT_EQ(EnqManList::Matches(QString::fromUtf16(c.name), QString::fromUtf16(c.showName),
                                      QString::fromUtf16(c.search)),
                  c.fits)
            << QString::fromUtf16(c.name).toStdString() << " / " << QString::fromUtf16(c.search).toStdString();
}

class EnqManSelTest : public SupplierLoginTest
{
protected:
    // The handler is installed only when the base login succeeded. It builds its reply from
    // `staff` at the time of each request, so a test that edits `staff` before calling datasel
    // gets its own rows.
    void SetUp() override
    {
        SupplierLoginTest::SetUp();
        if (HasFatalFailure())
            return;
        server.setHandler(route, [this](const FakeRequest &) {
            QMutexLocker locked(&lock);
            return FakeReplies::dataSets({FakeReplies::table({{u"DocEntry"_s, FieldType::Text, 36},
                                                              {u"Name"_s, FieldType::Text, 30},
                                                              {u"ShowName"_s, FieldType::Text, 50}},
                                                             staff)});
        });
    }
    // Column 0 of each grid row holds the user name the tests compare against.
    static QStringList names(const TFrmEnqManSel &form)
    {
        QStringList shown;
        for (int r = 0; r < form.grdStaff->rowCount(); ++r)
            shown << form.grdStaff->item(r, 0)->text();
        return shown;
    }

    // Only business calls to this procedure with DataAction=10 are served by the handler, and only
    // they are counted as its requests.
    FakeRoute route = FakeRoute::business(u"GetEnquiryInputPriceSP"_s).where(u"DataAction"_s, u"10"_s);
    QMutex lock;
    // Four people in mixed case. "zhaomin" matches "LI" only through its display name, which tests
    // the second field of the filter.
    QList<QVariantList> staff{{u"U-1"_s, u"chenli"_s, u"陈丽"_s},
                              {u"U-2"_s, u"wangfang"_s, u"王芳"_s},
                              {u"U-3"_s, u"LIUYANG"_s, u"刘洋"_s},
                              {u"U-4"_s, u"zhaomin"_s, u"Li Min"_s}};
};

// The read sends exactly the action and result lines, with no message box shown. Typed "li" is
// kept upper case, rows stay in server order, and the table's cursor lands on the first match. A
// search of spaces counts as no search.
TEST_F(EnqManSelTest, RowsEnableConfirmAndTheSearchFilters)
{
    TFrmEnqManSel form;
    form.datasel();
    EXPECT_EQ(server.requests(route).at(0).paramsLines, (QStringList{u"DataAction=10"_s, u"ResultDataset=1"_s}));
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_TRUE(form.btnOK->isEnabled());
    EXPECT_EQ(names(form).size(), 4);
    EXPECT_EQ(form.edtSearch->maxLength(), 20);

    QTest::keyClicks(form.edtSearch, u"li"_s);
    EXPECT_EQ(form.searchText(), u"LI"_s);
    EXPECT_EQ(names(form), (QStringList{u"chenli"_s, u"LIUYANG"_s, u"zhaomin"_s}));
    EXPECT_EQ(form.list()->kbmtblDataSel->recNo(), 1);
    form.edtSearch->setText(u"  "_s);
    EXPECT_EQ(names(form).size(), 4);
}

// An empty staff list shows one notice and leaves confirm disabled. A queued failed reply on the
// next read shows a single box starting with the query error text.
TEST_F(EnqManSelTest, NoStaffSaysSoAndDisablesConfirm)
{
    staff.clear();
    TFrmEnqManSel form;
    form.datasel();
    EXPECT_EQ(boxes.texts(), QStringList{u"没有符合条件的用户信息。"_s});
    EXPECT_FALSE(form.btnOK->isEnabled());
    EXPECT_EQ(form.grdStaff->rowCount(), 0);

    boxes.clear();
    server.queueReply(route, FakeReplies::result(false));
    form.datasel();
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(boxes.texts().at(0).startsWith(u"查询错误"_s));
}

// After filtering to "wang" only 王芳 is left. A click then a double click on her second cell gives
// exactly one double-click signal, and the form stays open with result 0 and no id, focus having
// moved to OK. OK then closes with 1 and takes the id and name of the current row.
TEST_F(EnqManSelTest, DoubleClickOnlyFocusesConfirmWhichChoosesTheCurrentPerson)
{
    TFrmEnqManSel form;
    form.show();
    form.datasel();
    form.edtSearch->setText(u"wang"_s);
    const QRect cell = form.grdStaff->visualItemRect(form.grdStaff->item(0, 1));
    QSignalSpy doubleClicks(form.grdStaff, &QTableWidget::cellDoubleClicked);
    QTest::mouseClick(form.grdStaff->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(form.grdStaff->viewport(), Qt::LeftButton, {}, cell.center());
    QCoreApplication::processEvents();
    EXPECT_EQ(doubleClicks.count(), 1);
    EXPECT_TRUE(form.isVisible()); // not confirmed
    EXPECT_EQ(form.result(), 0);
    EXPECT_TRUE(form.EnqManid.isEmpty());
    EXPECT_EQ(form.focusWidget(), form.btnOK)
        << (form.focusWidget() ? form.focusWidget()->objectName().toStdString() : "none");

    form.btnOK->click();
    EXPECT_EQ(form.result(), 1);
    EXPECT_EQ(form.EnqManid, u"U-2"_s);
    EXPECT_EQ(form.EnqManName, u"王芳"_s);
}

// A staff row whose key is only spaces counts as no person chosen: OK shows the prompt and leaves
// the result at 0, while cancel gives 2.
TEST_F(EnqManSelTest, ConfirmWithoutAPersonStaysAndCancelGivesTwo)
{
    staff = {{u"  "_s, u"ghost"_s, u"无名"_s}};
    TFrmEnqManSel form;
    form.datasel();
    form.btnOK->click();
    EXPECT_EQ(boxes.texts(), QStringList{u"请选择报价人"_s});
    EXPECT_EQ(form.result(), 0);
    form.btnCancel->click();
    EXPECT_EQ(form.result(), 2);
}

// A staff reply without its table or a column the list shows is a failed read: told as one, not as
// "nobody to choose", and nothing can be confirmed.
TEST_F(EnqManSelTest, AStaffReplyWithoutItsTableOrAColumnIsAFailedRead)
{
    // Each reply is queued for one read only. Boxes are cleared each time, so each case must show
    // exactly the query error once, leave confirm disabled and the grid empty.
    const struct
    {
        const char *name;
        RemoteValue reply;
    } cases[] = {
        {"without its table", FakeReplies::dataSets({})},
        {"without ShowName",
         FakeReplies::dataSets({FakeReplies::table(
             {{u"DocEntry"_s, FieldType::Text, 36}, {u"Name"_s, FieldType::Text, 30}}, {{u"U-1"_s, u"chenli"_s}})})},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        server.queueReply(route, c.reply);
        TFrmEnqManSel form;
        form.datasel();
        EXPECT_EQ(boxes.texts(), QStringList{uConst::QueryErrorText()});
        EXPECT_FALSE(form.btnOK->isEnabled());
        EXPECT_EQ(form.grdStaff->rowCount(), 0);
    }
}

} // namespace
