#pragma once
// A window with a panel grid whose template shows "Name" of a master table of groups, and a
// sub-band template that shows "Name" of a detail table of members linked by "DepID" = "DocEntry".

#include "ControlsTestSupport.h"
#include "controls/TqvBand.h"
#include "controls/TqvDBLable.h"
#include "controls/TqvPanelGrid.h"

#include <QTest>

#include <gtest/gtest.h>

namespace ControlsTest {

class GridFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(400, 900);
        grid = new TqvPanelGrid(&window);
        grid->setGeometry(0, 0, 300, 800);
        templ = grid->ItemsAppen();
        templ->setGeometry(10, 5, 280, 30);
        nameLabel = templ->ItemsAppen(grid->LBNameNum);
        nameLabel->qvFieldName = QStringLiteral("Name");
        nameLabel->setGeometry(30, 5, 100, 16);
        window.show();
    }

    // Master rows: DocEntry, Name.
    void setMaster(const QList<QStringList> &rows)
    {
        master = textTable({QStringLiteral("DocEntry"), QStringLiteral("Name")}, rows);
        grid->SetMasterDataSource(master.get());
        templ->DataSource = master.get();
    }

    // Detail rows: DepID, Name, Price; a sub-band template 260 x 20 at x 20, level 1.
    TqvBand *addDetail(const QList<QStringList> &rows)
    {
        detail = textTable({QStringLiteral("DepID"), QStringLiteral("Name"), QStringLiteral("Price")}, rows);
        sub = grid->ItemsAppen();
        sub->setGeometry(20, 200, 260, 20);
        sub->BandLevel = 1;
        sub->DataSource = detail.get();
        sub->KeyField = QStringLiteral("DepID");
        sub->KeyFieldParent = QStringLiteral("DocEntry");
        subLabel = sub->ItemsAppen(grid->LBNameNum);
        subLabel->qvFieldName = QStringLiteral("Name");
        subLabel->setGeometry(40, 2, 100, 16);
        templ->BSubBand = sub;
        return sub;
    }

    void build()
    {
        grid->close();
        grid->open();
    }

    // The texts of the first label of the given bands.
    static QStringList names(const QList<TqvBand *> &bands)
    {
        QStringList result;
        for (TqvBand *band : bands)
            result << (band->FristLB ? band->FristLB->Caption() : QString());
        return result;
    }

    static QList<TqvBand *> subBands(TqvBand *band)
    {
        QList<TqvBand *> result;
        for (TqvBand *s = band->BSubBand; s; s = s->BNextBand)
            result << s;
        return result;
    }

    QWidget window;
    TqvPanelGrid *grid = nullptr;
    TqvBand *templ = nullptr;
    TqvDBLable *nameLabel = nullptr;
    TqvBand *sub = nullptr;
    TqvDBLable *subLabel = nullptr;
    std::unique_ptr<MemTable> master;
    std::unique_ptr<MemTable> detail;
};

// Rows "1".."n" named "G1".."Gn".
inline QList<QStringList> groups(int n)
{
    QList<QStringList> rows;
    for (int i = 1; i <= n; ++i)
        rows << QStringList{QString::number(i), QStringLiteral("G%1").arg(i)};
    return rows;
}

} // namespace ControlsTest
