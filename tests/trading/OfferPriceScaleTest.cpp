// The workbench with a long pending list sorted by a column: what the refresh and the select-all
// boxes show, and the list table's work counts, which a row walk that re-sorts or re-maps the table
// per line would multiply by the number of lines.

#include "OfferPriceFixture.h"

#include "platform/memtable/MemTable.h"
#include "platform/ui/DataGrid.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>

#include <cmath>

using namespace Qt::StringLiterals;
using namespace OfferPriceData;

namespace {

constexpr int Lines = 2000;

class OfferPriceScaleTest : public OfferPriceTest
{
protected:
    // Lines over enquiries of 10 lines; every third line has prices, every seventh enquiry pictures.
    static Served manyLines()
    {
        Served s;
        for (int i = 0; i < Lines; ++i) {
            const QString n = QString::number(i);
            const QString inquiry = u"INQ-"_s + QString::number(i / 10);
            s.lines.append({u"DSTR-"_s + n, u"PART-"_s + n, inquiry, u"车型 "_s + inquiry, u"LSVNV2182K2123456"_s,
                            u"配件 "_s + n, u"NO-"_s + n, QString(), QString(), 1, Original, Assigned, QString(),
                            QString()});
            if (i % 3 == 0)
                s.priceCounts.append({u"DSTR-"_s + n, 1 + i % 5});
            if (i % 70 == 0)
                s.vehiclePictures.append(inquiry);
        }
        return s;
    }

    static qint64 expectedPrices(int line) { return line % 3 == 0 ? 1 + line % 5 : 0; }
};

TEST_F(OfferPriceScaleTest, ARefreshAndSelectAllOnASortedListWalkTheLinesOnce)
{
    {
        QMutexLocker locked(&lock);
        served = manyLines();
    }
    TFrmOfferPrice &f = openAndLoad();
    MemTable &list = *f.pending()->kbmtblQVPart;
    ASSERT_EQ(list.recordCount(), Lines);
    // The user sorts by the price count, which the refresh itself fills in line by line.
    emit f.pending()->grdQVPart->view()->horizontalHeader()->sectionClicked(
        f.pending()->grdQVPart->columnOf(u"PrcNum"));
    ASSERT_EQ(list.sortKeys().size(), 1);

    const MemTableWork beforeRefresh = list.work();
    f.Refresh();
    const MemTableWork afterRefresh = list.work();
    ASSERT_EQ(list.recordCount(), Lines);
    qint64 previous = -1;
    for (int r = 0; r < Lines; ++r) {
        const MemRow row = list.row(r);
        const int line = row.asString(u"DatarowID").mid(5).toInt();
        ASSERT_EQ(row.asInteger(u"PrcNum"), expectedPrices(line)) << "row " << r;
        ASSERT_EQ(row.asBoolean(u"CarImg"), (line / 10) % 7 == 0) << "row " << r;
        ASSERT_GE(row.asInteger(u"PrcNum"), previous) << "sorted, row " << r;
        previous = row.asInteger(u"PrcNum");
    }
    EXPECT_EQ(list.recNo(), 1);

    const double nLogN = Lines * std::log2(double(Lines));
    // The list is sorted once, after the copy and the walk; no line moves on its own.
    EXPECT_EQ(afterRefresh.viewSorts - beforeRefresh.viewSorts, 1u);
    EXPECT_LE(afterRefresh.positionRebuilds - beforeRefresh.positionRebuilds, 3u);
    EXPECT_EQ(afterRefresh.shifted, beforeRefresh.shifted);
    EXPECT_LE(afterRefresh.comparisons - beforeRefresh.comparisons, quint64(2 * nLogN));

    f.pending()->chkAllQuote->click();
    const MemTableWork afterTicks = list.work();
    EXPECT_EQ(f.pending()->lblSelected->text(), u"选中 %1 项配件"_s.arg((Lines + 2) / 3));
    int ticked = 0;
    for (int r = 0; r < Lines; ++r) {
        const MemRow row = list.row(r);
        ASSERT_EQ(row.asBoolean(u"sele"), row.asInteger(u"PrcNum") > 0) << "row " << r;
        ticked += row.asBoolean(u"sele") ? 1 : 0;
    }
    EXPECT_EQ(ticked, (Lines + 2) / 3);
    EXPECT_LE(afterTicks.viewSorts - afterRefresh.viewSorts, 1u);
    EXPECT_LE(afterTicks.positionRebuilds - afterRefresh.positionRebuilds, 2u);
    EXPECT_EQ(afterTicks.shifted, afterRefresh.shifted);
    EXPECT_LE(afterTicks.comparisons - afterRefresh.comparisons, quint64(2 * nLogN));
}

} // namespace
