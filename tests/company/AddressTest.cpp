// Delivery addresses: the district cascade over the server's district replies, the default
// districts and default box of a new address, the checks that keep the entries, the default flag.

#include "DepartmentFixture.h"
#include "support/HeldReply.h"
#include "support/ReadFailures.h"
#include "support/WhileHeld.h"

#include "company/DistrictCascade.h"
#include "company/TFrmCompanyDlvAdressDetail.h"
#include "company/TFrmCompanyDlvAdressManage.h"
#include "company/TFrmCompanyStaffSel.h"
#include "core/TdmApplicationDatabase.h"
#include "core/uConst.h"
#include "platform/memtable/MemTable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QtTest/QTest>

namespace {

using FakeCompanyRecords::FakeDistrict;

const QString Guangdong = u"E0000001-0000-4000-8000-000000000001"_s;
const QString Hunan = u"E0000002-0000-4000-8000-000000000002"_s;
const QString Guangzhou = u"E0000011-0000-4000-8000-000000000011"_s;
const QString Foshan = u"E0000012-0000-4000-8000-000000000012"_s;
const QString Changsha = u"E0000013-0000-4000-8000-000000000013"_s;
const QString Tianhe = u"E0000021-0000-4000-8000-000000000021"_s;
const QString Yuexiu = u"E0000022-0000-4000-8000-000000000022"_s;
// Two counties of one city under one name.
const QString ZoneA = u"E0000023-0000-4000-8000-000000000023"_s;
const QString ZoneB = u"E0000024-0000-4000-8000-000000000024"_s;
const QString Chancheng = u"E0000025-0000-4000-8000-000000000025"_s;
const QString AddressA = u"F0000001-0000-4000-8000-000000000001"_s;

QStringList entries(const QComboBox *list)
{
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        names.append(list->itemText(i));
    return names;
}

// A double click on the first cell of the list's first row that is shown, as the user opens an address.
void DoubleClickFirstRow(TFrmCompanyDlvAdressManage &list)
{
    QAbstractItemModel *model = list.grid->model();
    for (int column = 0; column < model->columnCount(); ++column) {
        const QRect cell = list.grid->visualRect(model->index(0, column));
        if (cell.isValid() && !cell.isEmpty()) {
            RealInput::doubleClick(list.grid->viewport(), cell.center());
            return;
        }
    }
    ADD_FAILURE() << "no cell shown";
}

class AddressTest : public DepartmentTest
{
protected:
    void SetUp() override
    {
        DepartmentTest::SetUp();
        database = std::make_unique<TdmApplicationDatabase>();
        dmApplicationDatabase = database.get();
        auto districts = std::make_shared<QList<FakeDistrict>>(QList<FakeDistrict>{
            {2, Guangdong, QString(), u"广东省"_s},
            {2, Hunan, QString(), u"湖南省"_s},
            {3, Guangzhou, Guangdong, u"广州市"_s},
            {3, Foshan, Guangdong, u"佛山市"_s},
            {3, Changsha, Hunan, u"长沙市"_s},
            {4, Tianhe, Guangzhou, u"天河区"_s},
            {4, Yuexiu, Guangzhou, u"越秀区"_s},
            {4, ZoneA, Guangzhou, u"开发区"_s},
            {4, ZoneB, Guangzhou, u"开发区"_s},
            {4, Chancheng, Foshan, u"禅城区"_s},
        });
        tables->define(u"BCPL4"_s, u"DatarowID"_s,
                       {{u"DatarowID"_s, FieldType::Text, 36},
                        {u"DocEntry"_s, FieldType::Text, 36},
                        {u"District2"_s, FieldType::Text, 36},
                        {u"District3"_s, FieldType::Text, 36},
                        {u"District4"_s, FieldType::Text, 36},
                        {u"StrAddr"_s, FieldType::Text, 200},
                        {u"Linkman"_s, FieldType::Text, 25},
                        {u"AreaCode"_s, FieldType::Text, 4},
                        {u"LinkTel"_s, FieldType::Text, 8},
                        {u"ExtsNum"_s, FieldType::Text, 8},
                        {u"LinkPhone"_s, FieldType::Text, 11},
                        {u"isdef"_s, FieldType::Boolean, 0},
                        {u"Status"_s, FieldType::Text, 36},
                        {u"creMan"_s, FieldType::Text, 36}});
        server.setHandler(FakeRoute::business(u"GetDistrict"_s), FakeCompanyRecords::districts(districts));
        server.setHandler(
            FakeRoute::business(u"GetCompanyDlvAddress"_s),
            FakeCompanyRecords::deliveryAddresses(tables, user.corpGUID, districts, {Guangdong, Guangzhou, Tianhe}));
    }
    void TearDown() override
    {
        dmApplicationDatabase = nullptr;
        database.reset();
        DepartmentTest::TearDown();
    }

    void addAddress(const QString &key, const QString &county, bool isDefault, const QString &city = Guangzhou)
    {
        ASSERT_TRUE(tables->addRow(u"BCPL4"_s,
                                   {key, user.corpGUID, Guangdong, city, county, u"体育西路1号"_s, u"王总"_s, u"020"_s,
                                    u"38801234"_s, QVariant(), u"13800000001"_s, isDefault, NewStatus, user.userGUID}));
    }

    // A dialog as the list opens it, shown (which loads it).
    std::unique_ptr<TFrmCompanyDlvAdressDetail> open(TTableAction action, const QString &key = QString())
    {
        auto dialog = std::make_unique<TFrmCompanyDlvAdressDetail>();
        dialog->TableAction = action;
        dialog->DocEntry = key;
        dialog->show();
        return dialog;
    }

    // Only the mobile number changed on address A and saved: it goes out with the districts the
    // address was read with.
    void changeMobileAndSave(TFrmCompanyDlvAdressDetail &dialog)
    {
        QTest::keyClick(dialog.edtLinkPhone, Qt::Key_A, Qt::ControlModifier);
        RealInput::type(dialog.edtLinkPhone, u"13911112222"_s);
        boxes.clear();
        RealInput::click(dialog.btnSave);
        EXPECT_EQ(boxes.texts(), QStringList{u"保存成功！"_s});
        EXPECT_EQ(tables->value(u"BCPL4"_s, AddressA, u"LinkPhone"_s).toString(), u"13911112222"_s);
        EXPECT_EQ(tables->value(u"BCPL4"_s, AddressA, u"District2"_s).toString(), Guangdong);
        EXPECT_EQ(tables->value(u"BCPL4"_s, AddressA, u"District3"_s).toString(), Guangzhou);
        EXPECT_EQ(tables->value(u"BCPL4"_s, AddressA, u"District4"_s).toString(), Yuexiu);
    }

    QList<FakeRequest> districtReads() const { return server.requests(FakeRoute::business(u"GetDistrict"_s)); }

    std::unique_ptr<TdmApplicationDatabase> database;
};

} // namespace

TEST_F(AddressTest, TheFirstNewAddressOpensWithTheDefaultDistrictsAndBecomesTheDefault)
{
    TFrmCompanyDlvAdressManage list;
    list.RefreshList();
    EXPECT_TRUE(list.grid->showsEmptyText());
    EXPECT_EQ(list.grid->emptyText(), u"没有收货地址"_s);
    server.clearRequests();

    QStringList provinces, cities, counties;
    bool ticked = false;
    modals.queue([&](QDialog &dialog) {
        auto *address = qobject_cast<TFrmCompanyDlvAdressDetail *>(&dialog);
        ASSERT_NE(address, nullptr);
        ticked = address->chkDefault->isChecked();
        provinces = {address->cbbProvince->currentText(), address->cbbCity->currentText(),
                     address->cbbCounty->currentText()};
        cities = entries(address->cbbCity);
        counties = entries(address->cbbCounty);
        address->memStrAddr->setPlainText(u"  天河北路233号  "_s);
        address->edtLinkman->setText(u"周敏"_s);
        address->edtLinkPhone->setText(u"13902278811"_s);
        address->btnSave->click();
    });
    ASSERT_TRUE(list.AddRecord());
    EXPECT_TRUE(ticked);
    EXPECT_EQ(provinces, (QStringList{u"广东省"_s, u"广州市"_s, u"天河区"_s}));
    EXPECT_EQ(cities, (QStringList{u"广州市"_s, u"佛山市"_s}));
    EXPECT_EQ(counties, (QStringList{u"天河区"_s, u"越秀区"_s, u"开发区"_s, u"开发区"_s}));

    const QList<FakeRequest> reads = districtReads();
    ASSERT_EQ(reads.size(), 3);
    EXPECT_EQ(reads[0].paramsLines, (QStringList{u"DataAction=1"_s, u"ResultDataset=1"_s}));
    EXPECT_EQ(reads[1].paramsLines, (QStringList{u"DataAction=2"_s, u"parentid="_s + Guangdong, u"ResultDataset=1"_s}));
    EXPECT_EQ(reads[2].paramsLines, (QStringList{u"DataAction=3"_s, u"parentid="_s + Guangzhou, u"ResultDataset=1"_s}));

    // The delta carries the address without the flag; the flag follows on its own request.
    const QList<FakeRequest> updates = server.requests(FakeRoute::call(u"UpdateData"_s));
    ASSERT_EQ(updates.size(), 1);
    const QVariantMap row = insertedRow(deltaOf(updates.first()));
    EXPECT_EQ(row.value(u"District4"_s).toString(), Tianhe);
    EXPECT_EQ(row.value(u"StrAddr"_s).toString(), u"天河北路233号"_s);
    EXPECT_TRUE(row.value(u"isdef"_s).isNull());
    const QList<FakeRequest> flags = requestsOf(u"GetCompanyDlvAddress"_s, u"7"_s);
    ASSERT_EQ(flags.size(), 1);
    const QString key = row.value(u"DatarowID"_s).toString();
    EXPECT_EQ(flags.first().paramsLines,
              (QStringList{u"DataAction=7"_s, u"DefID="_s + key, u"IsDef=1"_s, u"ResultDataset=0"_s}));
    EXPECT_EQ(boxes.texts(), (QStringList{u"保存成功！"_s}));
    ASSERT_EQ(list.grid->model()->rowCount(), 1);
    EXPECT_EQ(list.grid->shownText(0, 0), u"✔ 是"_s);
    EXPECT_EQ(list.grid->shownText(0, 4), u"广东省广州市天河区天河北路233号"_s);

    // A later one opens with the box clear.
    modals.queue([&](QDialog &dialog) {
        auto *address = qobject_cast<TFrmCompanyDlvAdressDetail *>(&dialog);
        ticked = address->chkDefault->isChecked();
        dialog.reject();
    });
    EXPECT_FALSE(list.AddRecord());
    EXPECT_FALSE(ticked);
}

TEST_F(AddressTest, TheCascadeKeepsKeysSoThatTwoCountiesOfOneNameStayApart)
{
    addAddress(AddressA, Yuexiu, false);
    auto dialog = open(TTableAction::TaEdit, AddressA);
    ASSERT_TRUE(dialog->Loaded());
    EXPECT_EQ(dialog->cbbCounty->currentText(), u"越秀区"_s);

    struct Step
    {
        const char *what;
        QComboBox *TFrmCompanyDlvAdressDetail::*list;
        int index;
        QStringList cities, counties;
        bool cityEnabled, countyEnabled;
        QString province, city, county; // keys afterwards
    };
    const Step steps[] = {
        // Another province: its cities, none chosen; the counties wait for a city.
        {"Hunan", &TFrmCompanyDlvAdressDetail::cbbProvince, 1, {u"长沙市"_s}, {}, true, false, Hunan, {}, {}},
        // Back: no city is chosen until the user chooses one.
        {"Guangdong",
         &TFrmCompanyDlvAdressDetail::cbbProvince,
         0,
         {u"广州市"_s, u"佛山市"_s},
         {},
         true,
         false,
         Guangdong,
         {},
         {}},
        {"Guangzhou",
         &TFrmCompanyDlvAdressDetail::cbbCity,
         0,
         {u"广州市"_s, u"佛山市"_s},
         {u"天河区"_s, u"越秀区"_s, u"开发区"_s, u"开发区"_s},
         true,
         true,
         Guangdong,
         Guangzhou,
         {}},
        {"SecondZone",
         &TFrmCompanyDlvAdressDetail::cbbCounty,
         3,
         {u"广州市"_s, u"佛山市"_s},
         {u"天河区"_s, u"越秀区"_s, u"开发区"_s, u"开发区"_s},
         true,
         true,
         Guangdong,
         Guangzhou,
         ZoneB},
        {"FirstZone",
         &TFrmCompanyDlvAdressDetail::cbbCounty,
         2,
         {u"广州市"_s, u"佛山市"_s},
         {u"天河区"_s, u"越秀区"_s, u"开发区"_s, u"开发区"_s},
         true,
         true,
         Guangdong,
         Guangzhou,
         ZoneA},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        ((*dialog).*step.list)->setCurrentIndex(step.index);
        EXPECT_EQ(entries(dialog->cbbCity), step.cities);
        EXPECT_EQ(entries(dialog->cbbCounty), step.counties);
        EXPECT_EQ(dialog->cbbCity->isEnabled(), step.cityEnabled);
        EXPECT_EQ(dialog->cbbCounty->isEnabled(), step.countyEnabled);
        EXPECT_EQ(dialog->Districts()->ProvinceKey(), step.province);
        EXPECT_EQ(dialog->Districts()->CityKey(), step.city);
        EXPECT_EQ(dialog->Districts()->CountyKey(), step.county);
    }

    dialog->cbbCounty->setCurrentIndex(3);
    EXPECT_EQ(dialog->SaveRecord(), TFrmRecordDetail::SaveResult::Saved);
    EXPECT_EQ(tables->value(u"BCPL4"_s, AddressA, u"District4"_s).toString(), ZoneB);
}

// Back to the first province while the second province's cities are read: the late cities are
// dropped, never offered under the province chosen, and no save goes out while a level is read.
TEST_F(AddressTest, CitiesReadForAProvinceLeftAreDroppedAndNothingSavesWhileTheyAreRead)
{
    // The screen's own key checks, without the gate that would drop the input meanwhile.
    const GateOff gateOff;
    addAddress(AddressA, Yuexiu, false);
    auto dialog = open(TTableAction::TaEdit, AddressA);
    ASSERT_TRUE(dialog->Loaded());
    ASSERT_EQ(dialog->cbbProvince->currentText(), u"广东省"_s);
    const FakeRoute cityRead = FakeRoute::business(u"GetDistrict"_s).where(u"DataAction"_s, u"2"_s);
    boxes.clear();
    ASSERT_TRUE(HeldReply(server, cityRead)
                    .run([&] { QTest::keyClick(dialog->cbbProvince, Qt::Key_Down); },
                         [&] {
                             EXPECT_EQ(dialog->SaveRecord(), TFrmRecordDetail::SaveResult::Refused);
                             QTest::keyClick(dialog->cbbProvince, Qt::Key_Up);
                         }));
    EXPECT_EQ(boxes.texts(), QStringList{u"请选择所在地！"_s});
    EXPECT_EQ(dialog->cbbProvince->currentText(), u"广东省"_s);
    EXPECT_EQ(entries(dialog->cbbCity), (QStringList{u"广州市"_s, u"佛山市"_s}));
    QTest::keyClick(dialog->cbbCity, Qt::Key_Down);
    QTest::keyClick(dialog->cbbCounty, Qt::Key_Down);
    ASSERT_EQ(dialog->cbbCity->currentText(), u"佛山市"_s);
    EXPECT_EQ(dialog->SaveRecord(), TFrmRecordDetail::SaveResult::Saved);
    EXPECT_EQ(tables->value(u"BCPL4"_s, AddressA, u"District2"_s).toString(), Guangdong);
    EXPECT_EQ(tables->value(u"BCPL4"_s, AddressA, u"District3"_s).toString(), Foshan);
    EXPECT_EQ(tables->value(u"BCPL4"_s, AddressA, u"District4"_s).toString(), Chancheng);
}

// The cities of an address cannot be read: the user is told once, and a save keeps the districts
// the address was read with; after another province whose cities cannot be read either, a save is
// refused rather than storing the province without city and county.
TEST_F(AddressTest, AFailedCityReadKeepsTheAddressDistrictsAndRefusesAProvinceWithoutCity)
{
    const FakeRoute cityRead = FakeRoute::business(u"GetDistrict"_s).where(u"DataAction"_s, u"2"_s);
    QList<ReadFailure> failures = ReadFailure::Common(u"Dataset0"_s, {u"DocEntry"_s, u"name"_s});
    failures.append(ReadFailure::Shape(FakeReplyShapes::Kind::NullField, u"Dataset0"_s, u"DocEntry"_s));
    failures.append(ReadFailure::Shape(FakeReplyShapes::Kind::NumberForText, u"Dataset0"_s, u"DocEntry"_s));
    for (const ReadFailure &failure : failures) {
        SCOPED_TRACE(failure.name.toStdString());
        tables->deleteRow(u"BCPL4"_s, AddressA);
        addAddress(AddressA, Yuexiu, false);
        boxes.clear();
        std::unique_ptr<TFrmCompanyDlvAdressDetail> dialog;
        {
            const ServedFailure served(server, modals, cityRead, failure);
            dialog = open(TTableAction::TaEdit, AddressA);
        }
        ASSERT_TRUE(dialog->Loaded());
        EXPECT_EQ(boxes.texts(), QStringList{uConst::QueryErrorText()});
        EXPECT_EQ(dialog->cbbProvince->currentText(), u"广东省"_s);
        EXPECT_FALSE(dialog->cbbCity->isEnabled());
        EXPECT_FALSE(dialog->cbbCounty->isEnabled());

        changeMobileAndSave(*dialog);

        // Another province, whose cities cannot be read either.
        dialog = open(TTableAction::TaEdit, AddressA);
        boxes.clear();
        {
            const ServedFailure served(server, modals, cityRead, failure);
            QTest::keyClick(dialog->cbbProvince, Qt::Key_Down);
        }
        ASSERT_EQ(dialog->cbbProvince->currentText(), u"湖南省"_s);
        EXPECT_EQ(boxes.texts(), QStringList{uConst::QueryErrorText()});
        boxes.clear();
        server.clearRequests();
        RealInput::click(dialog->btnSave);
        EXPECT_EQ(boxes.texts(), QStringList{u"请选择所在地！"_s});
        EXPECT_EQ(countOf(u"UpdateData"_s), 0);
        EXPECT_EQ(tables->value(u"BCPL4"_s, AddressA, u"District2"_s).toString(), Guangdong);
    }
}

// The provinces cannot be read: a new address without default districts has none chosen nor read,
// so a save is refused instead of storing an address without districts; an existing address keeps
// the districts it was read with. The next form reads the provinces again.
TEST_F(AddressTest, FailedProvincesRefuseANewAddressAndKeepAnExistingOnesDistricts)
{
    server.setHandler(FakeRoute::business(u"GetCompanyDlvAddress"_s),
                      FakeCompanyRecords::deliveryAddresses(tables, user.corpGUID,
                                                            std::make_shared<QList<FakeDistrict>>(), QStringList()));
    const FakeRoute provinceRead = FakeRoute::business(u"GetDistrict"_s).where(u"DataAction"_s, u"1"_s);
    QList<ReadFailure> failures = ReadFailure::Common(u"Dataset0"_s, {u"DocEntry"_s, u"name"_s});
    failures.append(ReadFailure::Shape(FakeReplyShapes::Kind::NullField, u"Dataset0"_s, u"DocEntry"_s));
    failures.append(ReadFailure::Shape(FakeReplyShapes::Kind::NumberForText, u"Dataset0"_s, u"DocEntry"_s));
    const auto fillAndSave = [this](TFrmCompanyDlvAdressDetail &dialog) {
        dialog.memStrAddr->setPlainText(u"天河北路233号"_s);
        dialog.edtLinkman->setText(u"周敏"_s);
        QTest::keyClick(dialog.edtLinkPhone, Qt::Key_A, Qt::ControlModifier);
        RealInput::type(dialog.edtLinkPhone, u"13902278811"_s);
        boxes.clear();
        server.clearRequests();
        RealInput::click(dialog.btnSave);
    };
    for (const ReadFailure &failure : failures) {
        SCOPED_TRACE(failure.name.toStdString());
        database = std::make_unique<TdmApplicationDatabase>(); // no provinces cached
        dmApplicationDatabase = database.get();
        tables->deleteRow(u"BCPL4"_s, AddressA);
        addAddress(AddressA, Yuexiu, false);
        boxes.clear();
        std::unique_ptr<TFrmCompanyDlvAdressDetail> dialog;
        {
            const ServedFailure served(server, modals, provinceRead, failure);
            dialog = open(TTableAction::TaAppend);
        }
        ASSERT_TRUE(dialog->Loaded());
        EXPECT_EQ(boxes.texts(), QStringList{uConst::QueryErrorText()});
        for (const QComboBox *list : {dialog->cbbProvince, dialog->cbbCity, dialog->cbbCounty})
            EXPECT_FALSE(list->isEnabled());
        fillAndSave(*dialog);
        EXPECT_EQ(boxes.texts(), QStringList{u"请选择所在地！"_s});
        EXPECT_EQ(countOf(u"UpdateData"_s), 0);

        boxes.clear();
        {
            const ServedFailure served(server, modals, provinceRead, failure);
            dialog = open(TTableAction::TaEdit, AddressA);
        }
        EXPECT_EQ(boxes.texts(), QStringList{uConst::QueryErrorText()});
        changeMobileAndSave(*dialog);

        // The provinces come now: the new address is saved with the districts the user chooses.
        dialog = open(TTableAction::TaAppend);
        ASSERT_TRUE(dialog->cbbProvince->isEnabled());
        QTest::keyClick(dialog->cbbProvince, Qt::Key_Down);
        QTest::keyClick(dialog->cbbCity, Qt::Key_Down);
        QTest::keyClick(dialog->cbbCounty, Qt::Key_Down);
        fillAndSave(*dialog);
        EXPECT_EQ(boxes.texts(), QStringList{u"保存成功！"_s});
        const QList<FakeRequest> updates = server.requests(FakeRoute::call(u"UpdateData"_s));
        ASSERT_EQ(updates.size(), 1);
        const QVariantMap row = insertedRow(deltaOf(updates.first()));
        EXPECT_EQ(row.value(u"District2"_s).toString(), Guangdong);
        EXPECT_EQ(row.value(u"District3"_s).toString(), Guangzhou);
        EXPECT_EQ(row.value(u"District4"_s).toString(), Tianhe);
        tables->deleteRow(u"BCPL4"_s, row.value(u"DatarowID"_s).toString());
    }
}

// After the counties of a city could not be read, another province is chosen that has no cities:
// nothing is left to choose below it, and the address is saved with the province alone (the
// failed county read belonged to the city left behind).
TEST_F(AddressTest, AfterAFailedCountyReadAProvinceWithoutCitiesIsSaved)
{
    const QString Macau = u"E0000003-0000-4000-8000-000000000003"_s;
    server.setHandler(FakeRoute::business(u"GetDistrict"_s),
                      FakeCompanyRecords::districts(std::make_shared<QList<FakeDistrict>>(QList<FakeDistrict>{
                          {2, Guangdong, QString(), u"广东省"_s},
                          {2, Hunan, QString(), u"湖南省"_s},
                          {2, Macau, QString(), u"澳门特别行政区"_s},
                          {3, Guangzhou, Guangdong, u"广州市"_s},
                          {3, Foshan, Guangdong, u"佛山市"_s},
                          {3, Changsha, Hunan, u"长沙市"_s},
                          {4, Tianhe, Guangzhou, u"天河区"_s},
                          {4, Yuexiu, Guangzhou, u"越秀区"_s},
                          {4, Chancheng, Foshan, u"禅城区"_s},
                      })));
    addAddress(AddressA, Yuexiu, false);
    auto dialog = open(TTableAction::TaEdit, AddressA);
    ASSERT_TRUE(dialog->Loaded());
    ASSERT_EQ(dialog->cbbCity->currentText(), u"广州市"_s);
    const FakeRoute countyRead = FakeRoute::business(u"GetDistrict"_s).where(u"DataAction"_s, u"3"_s);
    boxes.clear();
    {
        const ServedFailure served(server, modals, countyRead, ReadFailure::Refusal());
        RealInput::key(dialog->cbbCity, Qt::Key_Down);
    }
    ASSERT_EQ(dialog->cbbCity->currentText(), u"佛山市"_s);
    EXPECT_EQ(boxes.texts(), QStringList{uConst::QueryErrorText()});
    RealInput::key(dialog->cbbProvince, Qt::Key_End);
    ASSERT_EQ(dialog->cbbProvince->currentText(), u"澳门特别行政区"_s);
    EXPECT_FALSE(dialog->cbbCity->isEnabled());
    EXPECT_FALSE(dialog->cbbCounty->isEnabled());
    boxes.clear();
    RealInput::click(dialog->btnSave);
    EXPECT_EQ(boxes.texts(), QStringList{u"保存成功！"_s});
    EXPECT_EQ(tables->value(u"BCPL4"_s, AddressA, u"District2"_s).toString(), Macau);
    EXPECT_TRUE(tables->value(u"BCPL4"_s, AddressA, u"District3"_s).toString().isEmpty());
    EXPECT_TRUE(tables->value(u"BCPL4"_s, AddressA, u"District4"_s).toString().isEmpty());
}

// An address whose city or county the lists read for it cannot show (read with no row, or without
// the address's own) is told once as a failed read, and a save keeps the keys the address holds
// instead of clearing them. A city that has no counties (东莞市) is no failure: an address in it,
// or one moved to it by the user, saves without a county.
TEST_F(AddressTest, ACityOrCountyListWithoutTheAddressOwnKeepsItsKeysAndACityWithoutCountiesSaves)
{
    const QString Dongguan = u"E0000014-0000-4000-8000-000000000014"_s;
    const auto districts = std::make_shared<QList<FakeDistrict>>(QList<FakeDistrict>{
        {2, Guangdong, QString(), u"广东省"_s},
        {3, Guangzhou, Guangdong, u"广州市"_s},
        {3, Foshan, Guangdong, u"佛山市"_s},
        {3, Dongguan, Guangdong, u"东莞市"_s},
        {4, Tianhe, Guangzhou, u"天河区"_s},
        {4, Yuexiu, Guangzhou, u"越秀区"_s},
        {4, Chancheng, Foshan, u"禅城区"_s},
    });
    server.setHandler(FakeRoute::business(u"GetDistrict"_s), FakeCompanyRecords::districts(districts));
    server.setHandler(FakeRoute::business(u"GetCompanyDlvAddress"_s),
                      FakeCompanyRecords::deliveryAddresses(tables, user.corpGUID, districts, {}));
    database = std::make_unique<TdmApplicationDatabase>(); // the provinces above, not the fixture's
    dmApplicationDatabase = database.get();
    const FakeRoute cityRead = FakeRoute::business(u"GetDistrict"_s).where(u"DataAction"_s, u"2"_s);
    const FakeRoute countyRead = FakeRoute::business(u"GetDistrict"_s).where(u"DataAction"_s, u"3"_s);
    const ReadFailure noRow = ReadFailure::Shape(FakeReplyShapes::Kind::EmptyTable, u"Dataset0"_s);
    const QStringList told{uConst::QueryErrorText()};
    struct Case
    {
        const char *name;
        QString city, county;     // the address's
        const FakeRoute *emptied; // the list read with no row on opening, if any
        bool chooseLastCity;      // the user then chooses 东莞市
        QStringList toldOnOpening;
        QString savedCity, savedCounty;
    };
    const Case cases[] = {
        {"city list read with no row", Guangzhou, Yuexiu, &cityRead, false, told, Guangzhou, Yuexiu},
        {"county list read with no row", Guangzhou, Yuexiu, &countyRead, false, told, Guangzhou, Yuexiu},
        {"county list without the address's county", Guangzhou, Chancheng, nullptr, false, told, Guangzhou, Chancheng},
        {"an address in a city without counties", Dongguan, QString(), nullptr, false, {}, Dongguan, QString()},
        {"a city without counties chosen", Guangzhou, Yuexiu, nullptr, true, {}, Dongguan, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        tables->deleteRow(u"BCPL4"_s, AddressA);
        addAddress(AddressA, c.county, false, c.city);
        boxes.clear();
        std::unique_ptr<TFrmCompanyDlvAdressDetail> dialog;
        if (c.emptied) {
            const ServedFailure served(server, modals, *c.emptied, noRow);
            dialog = open(TTableAction::TaEdit, AddressA);
        } else {
            dialog = open(TTableAction::TaEdit, AddressA);
        }
        ASSERT_TRUE(dialog->Loaded());
        EXPECT_EQ(boxes.texts(), c.toldOnOpening);
        EXPECT_EQ(dialog->cbbProvince->currentText(), u"广东省"_s);
        if (c.chooseLastCity) {
            RealInput::key(dialog->cbbCity, Qt::Key_End);
            ASSERT_EQ(dialog->cbbCity->currentText(), u"东莞市"_s);
            EXPECT_FALSE(dialog->cbbCounty->isEnabled());
        }
        QTest::keyClick(dialog->edtLinkPhone, Qt::Key_A, Qt::ControlModifier);
        RealInput::type(dialog->edtLinkPhone, u"13911112222"_s);
        boxes.clear();
        server.clearRequests();
        RealInput::click(dialog->btnSave);
        EXPECT_EQ(boxes.texts(), QStringList{u"保存成功！"_s});
        EXPECT_EQ(countOf(u"UpdateData"_s), 1);
        EXPECT_EQ(tables->value(u"BCPL4"_s, AddressA, u"LinkPhone"_s).toString(), u"13911112222"_s);
        EXPECT_EQ(tables->value(u"BCPL4"_s, AddressA, u"District2"_s).toString(), Guangdong);
        EXPECT_EQ(tables->value(u"BCPL4"_s, AddressA, u"District3"_s).toString(), c.savedCity);
        EXPECT_EQ(tables->value(u"BCPL4"_s, AddressA, u"District4"_s).toString(), c.savedCounty);
    }
}

// The list opens no address whose read failed, nor a new one whose blank record could not be read:
// the read says so once, and no dialog opens with boxes that hold nothing of the address.
TEST_F(AddressTest, TheListOpensNoAddressWhoseReadFailed)
{
    addAddress(AddressA, Yuexiu, true);
    TFrmCompanyDlvAdressManage list;
    list.show();
    list.RefreshList();
    ASSERT_EQ(list.grid->model()->rowCount(), 1);
    auto *toolBar = list.findChild<QToolBar *>();
    ASSERT_NE(toolBar, nullptr);
    const auto doubleClickRow = [&list] { DoubleClickFirstRow(list); };
    const struct
    {
        const char *name;
        QString action;
        std::function<void()> open;
    } opens[] = {
        {"a double click on the row", u"2"_s, doubleClickRow},
        {"新增", u"1"_s, [&] { RealInput::click(toolBar->widgetForAction(list.actAdd)); }},
    };
    for (const auto &o : opens) {
        for (const ReadFailure &failure :
             {ReadFailure::Refusal(), ReadFailure::Shape(FakeReplyShapes::Kind::MissingTable, u"Dataset0"_s)}) {
            SCOPED_TRACE(std::string(o.name) + ", " + failure.name.toStdString());
            boxes.clear();
            const int shown = modals.shownCount();
            {
                const ServedFailure served(
                    server, modals, FakeRoute::business(u"GetCompanyDlvAddress"_s).where(u"DataAction"_s, o.action),
                    failure);
                o.open();
            }
            EXPECT_EQ(boxes.texts(), QStringList{uConst::QueryErrorText()});
            EXPECT_EQ(modals.shownCount(), shown);
        }
    }
}

TEST_F(AddressTest, AnEnabledListWithoutChoiceIsRefusedAndAFailedCheckKeepsTheEntries)
{
    addAddress(AddressA, Tianhe, false);
    auto dialog = open(TTableAction::TaEdit, AddressA);
    dialog->cbbProvince->setCurrentIndex(1); // 湖南省: a city must be chosen
    dialog->memStrAddr->setPlainText(u"五一大道100号"_s);
    dialog->edtLinkman->setText(u"李四"_s);
    server.clearRequests();

    EXPECT_EQ(dialog->SaveRecord(), TFrmRecordDetail::SaveResult::Refused);
    EXPECT_EQ(boxes.texts(), (QStringList{u"请选择所在地！"_s}));
    EXPECT_EQ(dialog->focusWidget(), dialog->cbbCity);

    // The dialog comes to the front again after the message: nothing is read again, nothing typed is lost.
    dialog->hide();
    dialog->show();
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_EQ(dialog->memStrAddr->toPlainText(), u"五一大道100号"_s);
    EXPECT_EQ(dialog->edtLinkman->text(), u"李四"_s);
    EXPECT_EQ(dialog->cbbProvince->currentText(), u"湖南省"_s);

    // Telephone and mobile both empty: reported on the mobile.
    dialog->cbbCity->setCurrentIndex(0);
    dialog->edtAreaCode->clear();
    dialog->edtLinkTel->clear();
    dialog->edtLinkPhone->clear();
    boxes.clear();
    EXPECT_EQ(dialog->SaveRecord(), TFrmRecordDetail::SaveResult::Refused);
    EXPECT_EQ(boxes.texts(), (QStringList{u"电话和手机不能同时为空"_s}));
    EXPECT_EQ(dialog->focusWidget(), dialog->edtLinkPhone);
    EXPECT_EQ(countOf(u"UpdateData"_s), 0);
}

TEST_F(AddressTest, AFailedDefaultFlagIsReportedAndTheAddressStaysSaved)
{
    addAddress(AddressA, Tianhe, false);
    auto dialog = open(TTableAction::TaEdit, AddressA);
    EXPECT_FALSE(dialog->chkDefault->isChecked());
    dialog->chkDefault->setChecked(true);
    dialog->edtLinkman->setText(u"王经理"_s);
    server.queueReply(FakeRoute::business(u"GetCompanyDlvAddress"_s).where(u"DataAction"_s, u"7"_s),
                      FakeReplies::result(false));
    boxes.clear();
    EXPECT_EQ(dialog->SaveRecord(), TFrmRecordDetail::SaveResult::Saved);
    ASSERT_EQ(boxes.shown().size(), 2);
    EXPECT_EQ(boxes.shown()[0].text, u"设置默认收货地址失败，请联系Tollan：400-830-6688"_s);
    EXPECT_EQ(boxes.shown()[0].caption, u"提示"_s);
    EXPECT_EQ(boxes.shown()[1].text, u"保存成功！"_s);
    EXPECT_EQ(tables->value(u"BCPL4"_s, AddressA, u"Linkman"_s).toString(), u"王经理"_s);
    EXPECT_FALSE(tables->value(u"BCPL4"_s, AddressA, u"isdef"_s).toBool());
}

TEST_F(AddressTest, PickingAStaffMemberAsContactFillsNameTelephoneAndMobile)
{
    auto dialog = open(TTableAction::TaAppend);
    dialog->memStrAddr->setPlainText(u"体育东路"_s);
    modals.queue([&](QDialog &dialog_) {
        auto *picker = qobject_cast<TFrmCompanyStaffSel *>(&dialog_);
        ASSERT_NE(picker, nullptr);
        ASSERT_TRUE(picker->kbmtblDataSel->locate(u"Name", u"王总"_s));
        picker->SelectStaff();
    });
    dialog->PickContact();
    EXPECT_EQ(dialog->edtLinkman->text(), u"王总"_s);
    EXPECT_EQ(dialog->edtAreaCode->text(), u"020"_s);
    EXPECT_EQ(dialog->edtLinkTel->text(), u"38801234"_s);
    EXPECT_EQ(dialog->edtLinkPhone->text(), u"13800000001"_s);
    // The picker's closing reloads nothing: the street typed before stays.
    EXPECT_EQ(dialog->memStrAddr->toPlainText(), u"体育东路"_s);
    EXPECT_EQ(dialog->cbbCounty->currentText(), u"天河区"_s);
}

// Every 保存 of an address sends its districts and its default flag: an edit read that does not hold
// them as they read (a column dropped, a value not of its type, the key empty) opens no dialog and is
// told once as a failed read; an address read as none (another user deleted it) is told that, and
// the list is read again. Nothing is written in either case.
TEST_F(AddressTest, AnAddressReadWithoutWhatItsSaveSendsOpensNothing)
{
    addAddress(AddressA, Yuexiu, true);
    TFrmCompanyDlvAdressManage list;
    list.show();
    list.RefreshList();
    ASSERT_EQ(list.grid->model()->rowCount(), 1);
    const auto doubleClickRow = [&list] { DoubleClickFirstRow(list); };
    using Kind = FakeReplyShapes::Kind;
    const QString query = uConst::QueryErrorText();
    const QString gone = QString::fromUtf16(TFrmRecordDetail::GoneText);
    const struct
    {
        ReadFailure failure;
        QString told;
    } cases[] = {
        {ReadFailure::Shape(Kind::MissingField, u"Dataset0"_s, u"isdef"_s), query},
        {ReadFailure::Shape(Kind::TextForNumber, u"Dataset0"_s, u"isdef"_s), query},
        {ReadFailure::Shape(Kind::MissingField, u"Dataset0"_s, u"District2"_s), query},
        {ReadFailure::Shape(Kind::MissingField, u"Dataset0"_s, u"District3"_s), query},
        {ReadFailure::Shape(Kind::MissingField, u"Dataset0"_s, u"District4"_s), query},
        {ReadFailure::Shape(Kind::MissingField, u"Dataset0"_s, u"StrAddr"_s), query},
        {ReadFailure::Shape(Kind::NullField, u"Dataset0"_s, u"DatarowID"_s), query},
        {ReadFailure::Shape(Kind::EmptyTable, u"Dataset0"_s), gone},
    };
    const FakeRoute editRead = FakeRoute::business(u"GetCompanyDlvAddress"_s).where(u"DataAction"_s, u"2"_s);
    const FakeRoute listRead = FakeRoute::business(u"GetCompanyDlvAddress"_s).where(u"DataAction"_s, u"31"_s);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.failure.name.toStdString());
        boxes.clear();
        server.clearRequests();
        const int shown = modals.shownCount();
        {
            const ServedFailure served(server, modals, editRead, c.failure);
            doubleClickRow();
        }
        EXPECT_EQ(boxes.texts(), QStringList{c.told});
        EXPECT_EQ(modals.shownCount(), shown);
        EXPECT_EQ(server.requests(editRead).size(), 1);
        EXPECT_EQ(server.requests(listRead).size(), c.told == gone ? 1 : 0);
        EXPECT_TRUE(updates().isEmpty());
        EXPECT_TRUE(
            server.requests(FakeRoute::business(u"GetCompanyDlvAddress"_s).where(u"DataAction"_s, u"7"_s)).isEmpty());
    }
    // Read whole, the default address opens ticked.
    modals.queue([](QDialog &dialog) {
        auto *address = qobject_cast<TFrmCompanyDlvAdressDetail *>(&dialog);
        ASSERT_NE(address, nullptr);
        EXPECT_TRUE(address->chkDefault->isChecked());
        EXPECT_EQ(address->cbbCounty->currentText(), u"越秀区"_s);
        dialog.reject();
    });
    boxes.clear();
    const int shown = modals.shownCount();
    doubleClickRow();
    EXPECT_EQ(modals.shownCount(), shown + 1);
    EXPECT_TRUE(boxes.texts().isEmpty());
}

// The staff picker of the contact opens only on a list it could read: a failed read is told once by
// the read and leaves the contact as typed.
TEST_F(AddressTest, TheContactPickerDoesNotOpenAfterItsReadFailed)
{
    auto dialog = open(TTableAction::TaAppend);
    RealInput::type(dialog->edtLinkman, u"wang"_s);
    const FakeRoute staffRead = FakeRoute::business(u"GetCompanyStaffKH"_s).where(u"DataAction"_s, u"4"_s);
    QList<ReadFailure> failures = ReadFailure::Common(u"Dataset0"_s, {u"DocEntry"_s, u"Name"_s});
    failures.append(ReadFailure::Shape(FakeReplyShapes::Kind::NullField, u"Dataset0"_s, u"DocEntry"_s));
    for (const ReadFailure &failure : failures) {
        SCOPED_TRACE(failure.name.toStdString());
        boxes.clear();
        const int shown = modals.shownCount();
        {
            const ServedFailure served(server, modals, staffRead, failure);
            RealInput::click(dialog->btnLinkman);
        }
        EXPECT_EQ(boxes.texts(), QStringList{uConst::QueryErrorText()});
        // The reconnect dialogs of a lost connection are the read's own.
        EXPECT_EQ(modals.shownCount(), shown + (failure.how == ReadFailure::How::Drop ? ServedFailure::Attempts : 0));
        EXPECT_EQ(dialog->edtLinkman->text(), u"wang"_s);
    }
}
