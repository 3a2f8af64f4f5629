// The workbench's room for its list: the pending list gets most of a small window, and the line
// between the list and the price area stays where each user left it.

#include "OfferPriceFixture.h"

#include "core/TdmApplicationDatabase.h"
#include "support/TempProgramFolder.h"

#include <QApplication>
#include <QSplitter>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

class OfferPriceLayoutTest : public OfferPriceTest
{
protected:
    void SetUp() override
    {
        OfferPriceTest::SetUp();
        database = std::make_unique<TdmApplicationDatabase>();
        dmApplicationDatabase = database.get();
    }
    void TearDown() override
    {
        delete form.data();
        dmApplicationDatabase = nullptr;
        database.reset();
        OfferPriceTest::TearDown();
    }

    QSplitter *splitter() const { return form->findChild<QSplitter *>(u"splPending"_s); }

    // Drags the line between the list and the price area by dy pixels.
    void dragLine(int dy)
    {
        QSplitterHandle *handle = splitter()->handle(1);
        const QPoint middle = handle->rect().center();
        QTest::mousePress(handle, Qt::LeftButton, {}, middle);
        QTest::mouseMove(handle, middle + QPoint(0, dy / 2));
        QTest::mouseMove(handle, middle + QPoint(0, dy));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, middle + QPoint(0, dy));
    }

    TempProgramFolder folder;
    std::unique_ptr<TdmApplicationDatabase> database;
};

TEST_F(OfferPriceLayoutTest, InASmallWindowTheListGetsMostOfTheRoom)
{
    TFrmOfferPrice &f = openAndLoad();
    // What is left of a 1024×700 main window below its ribbon and tabs.
    f.resize(1000, 520);
    QApplication::processEvents();
    const QList<int> sizes = splitter()->sizes();
    ASSERT_EQ(sizes.size(), 2);
    EXPECT_GT(sizes[0], 2 * sizes[1]) << sizes[0] << " / " << sizes[1];
}

TEST_F(OfferPriceLayoutTest, TheLineStaysWhereEachUserLeftIt)
{
    openAndLoad();
    QApplication::processEvents();
    const QList<int> before = splitter()->sizes();
    dragLine(-120);
    const QList<int> moved = splitter()->sizes();
    ASSERT_LT(moved[0], before[0] - 60) << "the drag moved the line";
    delete form.data();

    // The same user finds it where it was left.
    openAndLoad();
    QApplication::processEvents();
    EXPECT_EQ(splitter()->sizes(), moved);
    delete form.data();

    // Another user of the company starts from the default.
    const QString other = gateway->UserGUID;
    gateway->UserGUID = u"7D5E2A10-4B3C-4F8E-9A61-0C2B3D4E5F60"_s;
    openAndLoad();
    QApplication::processEvents();
    EXPECT_EQ(splitter()->sizes(), before);
    gateway->UserGUID = other;
}

} // namespace
