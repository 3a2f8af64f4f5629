// The vehicle model selection against the demo's catalogue through the real gateway: the
// selection cascade and what each level sends, the manual page and its save, and the origin of
// the returned type.

#include "platform/ui/ProgressWindow.h"
#include "support/DemoLoginFixture.h"
#include "support/HeldReply.h"
#include "support/WhileHeld.h"
#include "trading/CarModelRules.h"
#include "trading/TFrmCarModelSelection.h"
#include "trading/TFrmVINSearchResult.h"
#include "trading/VinSuggestionList.h"

#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Each test gets a logged-in demo gateway and a shown selection form; tests drive the form's
// widgets and then read the fake server's recorded requests.
class CarModelSelectionTest : public DemoLoginFixture
{
protected:
    void SetUp() override
    {
        DemoLoginFixture::SetUp();
        if (HasFatalFailure())
            return;
        // The save test expects CorpID to carry this exact value.
        gateway->CustDocEntry = u"0B7E1C55-2D3A-4F68-9E41-7A2C5D8B3F90"_s;
        gateway->CustAdmin = gateway->UserGUID;
        // The gateway fields are set before the form is built.
        form = std::make_unique<TFrmCarModelSelection>();
        form->show();
    }
    void TearDown() override
    {
        // The form is destroyed before the base fixture's teardown, so it never outlives what
        // SetUp set up for it.
        form.reset();
        DemoLoginFixture::TearDown();
    }

    // Collects the parameter lines of every recorded GetCarTypePT request with DataAction 31, in
    // the order they were sent.
    QList<QStringList> cascadeSent()
    {
        QList<QStringList> lines;
        for (const FakeRequest &request :
             server.requests(FakeRoute::business(u"GetCarTypePT"_s).where(u"DataAction"_s, u"31"_s)))
            lines << request.paramsLines;
        return lines;
    }
    static void choose(QComboBox *box, const QString &text)
    {
        const int index = box->findText(text);
        // A fatal assertion here returns only from this helper; the calling test keeps running and
        // fails later on the missing choice.
        ASSERT_GE(index, 0) << text.toStdString();
        box->setCurrentIndex(index);
        // setCurrentIndex alone does not emit activated, which Qt sends only for user choices, so
        // it is emitted by hand to mimic one.
        emit box->activated(index);
    }
    void runCascade()
    {
        form->SelectTab(1);
        choose(form->cmbGbox, u"自动档"_s);
        ASSERT_TRUE(form->edtCarType->isEnabled());
        // Typed one character after the other.
        form->edtCarType->insert(u"朗"_s);
        form->edtCarType->insert(u"逸"_s);
        // Two inserts make two name lookups; once the text matches the first listed name, that
        // name is taken without a click.
        ASSERT_EQ(form->SelName(), u"朗逸"_s); // the text equals the first item: taken
        // Return confirms the typed name and opens the first level list.
        QTest::keyClick(form->edtCarType, Qt::Key_Return);
        choose(form->levelLists[0], u"2018"_s);
        choose(form->levelLists[1], u"1.5L"_s);
        choose(form->levelLists[2], u"EA211 DMB"_s);
        choose(form->levelLists[3], u"2019款"_s);
        choose(form->levelLists[4], u"上汽大众"_s);
    }

    ProgressWindowRecorder progress;
    std::unique_ptr<TFrmCarModelSelection> form;
};

TEST_F(CarModelSelectionTest, TheCascadeSendsEachLevelAndReturnsTheCatalogueType)
{
    // Drops the requests made during login and SetUp, so only the cascade's own requests are
    // compared.
    server.clearRequests();
    runCascade();
    const QList<QStringList> sent = cascadeSent();
    const QString head = u"DataAction=31"_s;
    // FieldSign traces the cascade: each typed character sends 1 (for "朗", then "朗逸"), Return
    // sends 2, and each of the four level choices sends the next number. Every choice so far is
    // carried as a further parameter.
    const QList<QStringList> expected{
        {head, u"FieldSign=1"_s, u"GboxTyp=自动档"_s, u"CarType=朗"_s, u"ResultDataset=1"_s},
        {head, u"FieldSign=1"_s, u"GboxTyp=自动档"_s, u"CarType=朗逸"_s, u"ResultDataset=1"_s},
        {head, u"FieldSign=2"_s, u"GboxTyp=自动档"_s, u"CarType=朗逸"_s, u"ResultDataset=1"_s},
        {head, u"FieldSign=3"_s, u"GboxTyp=自动档"_s, u"CarType=朗逸"_s, u"ProdYear=2018"_s, u"ResultDataset=1"_s},
        {head, u"FieldSign=4"_s, u"GboxTyp=自动档"_s, u"CarType=朗逸"_s, u"ProdYear=2018"_s, u"OutpVolu=1.5L"_s,
         u"ResultDataset=1"_s},
        {head, u"FieldSign=5"_s, u"GboxTyp=自动档"_s, u"CarType=朗逸"_s, u"ProdYear=2018"_s, u"OutpVolu=1.5L"_s,
         u"EnginTyp=EA211 DMB"_s, u"ResultDataset=1"_s},
        {head, u"FieldSign=6"_s, u"GboxTyp=自动档"_s, u"CarType=朗逸"_s, u"ProdYear=2018"_s, u"OutpVolu=1.5L"_s,
         u"EnginTyp=EA211 DMB"_s, u"ModlYear=2019款"_s, u"ResultDataset=1"_s},
    };
    EXPECT_EQ(sent, expected);
    // The last level ends with exactly one maker.
    EXPECT_EQ(form->levelLists[4]->count(), 1);
    ASSERT_TRUE(form->btnSelect->isEnabled());

    form->edtSelVIN->setText(u"lsvaa2181k2123456"_s);
    form->btnSelect->click();
    // A catalogue pick gives org 0 and an id starting with "CT-".
    EXPECT_EQ(form->result(), 1);
    EXPECT_EQ(form->org, 0);
    EXPECT_EQ(form->VOrg, 0);
    EXPECT_TRUE(form->CTid.startsWith(u"CT-"_s));
    EXPECT_EQ(form->vin, u"lsvaa2181k2123456"_s); // as typed
    EXPECT_EQ(form->CarType, u"朗逸"_s);
    EXPECT_EQ(form->ModlYear, u"2019款"_s);
    EXPECT_EQ(form->Brand, u"上汽大众"_s);
    EXPECT_EQ(form->QVName, u"大众朗逸 1.5L"_s);
}

TEST_F(CarModelSelectionTest, ANewChoiceEmptiesEveryLaterLevel)
{
    runCascade();
    ASSERT_TRUE(form->btnSelect->isEnabled());
    // Choosing another gearbox has to reset the name and all five level lists, and disable Select.
    choose(form->cmbGbox, u"手动档"_s);
    EXPECT_TRUE(form->edtCarType->text().isEmpty());
    for (QComboBox *box : std::as_const(form->levelLists)) {
        EXPECT_EQ(box->count(), 0);
        EXPECT_FALSE(box->isEnabled());
    }
    EXPECT_FALSE(form->btnSelect->isEnabled());

    // A name no type holds says so.
    form->edtCarType->insert(u"不存在"_s);
    // A name that no type holds shows the error label and leaves no matches.
    EXPECT_FALSE(form->lblTypeError->isHidden());
    EXPECT_EQ(form->SearchCount(), 0);
}

// Typing goes on while the type names are read: the names read for "朗" (朗逸 and 英朗) come back
// after those for "朗逸" and are dropped, so the list shows what the box now holds.
TEST_F(CarModelSelectionTest, TypeNamesReadForATextTypedOverAreDropped)
{
    form->SelectTab(1);
    choose(form->cmbGbox, u"自动档"_s);
    ASSERT_TRUE(form->edtCarType->isEnabled());
    form->edtCarType->setFocus();
    const FakeRoute names =
        FakeRoute::business(u"GetCarTypePT"_s).where(u"DataAction"_s, u"31"_s).where(u"FieldSign"_s, u"1"_s);
    // The held lookup belongs to the first commit. The assertions after it require the list to
    // reflect only the second commit's text, with one entry.
    ASSERT_TRUE(
        HeldReply(server, names)
            .run([&] { CommitText(form->edtCarType, u"朗"_s); }, [&] { CommitText(form->edtCarType, u"逸"_s); }));
    ASSERT_EQ(form->edtCarType->text(), u"朗逸"_s);
    ASSERT_EQ(form->lstCarType->count(), 1);
    EXPECT_EQ(form->lstCarType->item(0)->text(), u"朗逸"_s);
    EXPECT_EQ(form->SelName(), u"朗逸"_s);
}

TEST(CarModelRulesTest, ManualPageAndTheCustomName)
{
    // The padding in " A " and "1.6 " must not reach the custom name, and the origin does not
    // appear in it.
    const CarModelRules::CustomType full{u" A "_s,  u"B"_s,    u"2015"_s, u"1.6 "_s, u"手动档"_s,
                                         QString(), QString(), u"中国"_s, QString()};
    EXPECT_TRUE(CarModelRules::ManualComplete(full));
    EXPECT_EQ(CarModelRules::CustomName(full), u"A B 2015 1.6 手动档"_s);
    const struct
    {
        const char *name;
        QString CarModelRules::CustomType::*field;
    } required[] = {{"brand", &CarModelRules::CustomType::Brand},     {"type", &CarModelRules::CustomType::CarType},
                    {"year", &CarModelRules::CustomType::ProdYear},   {"volume", &CarModelRules::CustomType::OutpVolu},
                    {"gearbox", &CarModelRules::CustomType::GboxTyp}, {"origin", &CarModelRules::CustomType::Origin}};
    for (const auto &r : required) {
        SCOPED_TRACE(r.name);
        CarModelRules::CustomType missing = full;
        // A field holding only spaces counts as missing, so each required field is checked with
        // blanks rather than an empty string.
        missing.*r.field = u"  "_s;
        EXPECT_FALSE(CarModelRules::ManualComplete(missing));
    }
    // Years run from 1990 to one past the given year: 2026 gives 1990 to 2027.
    const QStringList years = CarModelRules::Years(2026);
    EXPECT_EQ(years.first(), u"1990"_s);
    EXPECT_EQ(years.last(), u"2027"_s);
}

TEST_F(CarModelSelectionTest, AFailedSaveKeepsTheEntriesAndASavedTypeIsCustom)
{
    form->edtVIN->setText(u"LSVAA2181K2123456"_s);
    form->SelectTab(2);
    EXPECT_EQ(form->edtManualVIN->text(), u"LSVAA2181K2123456"_s);
    form->edtBrand->setText(u"A"_s);
    form->edtType->setText(u"B"_s);
    form->cmbProdYear->setCurrentText(u"2015"_s);
    form->edtVolume->setText(u"1.6"_s);
    form->cmbManualGbox->setCurrentText(u"手动档"_s);
    EXPECT_FALSE(form->btnSelect->isEnabled()); // no origin yet
    form->cmbOrigin->setCurrentText(u"中国"_s);
    ASSERT_TRUE(form->btnSelect->isEnabled());

    const FakeRoute save = FakeRoute::business(u"GetCarTypePT"_s).where(u"DataAction"_s, u"4"_s);
    // The first save gets a failure reply, so the first click has to show SaveFailure and keep the
    // form open with every entry intact.
    server.queueReply(save, FakeReplies::result(false));
    form->btnSelect->click();
    // Exactly one box is expected, and its text is SaveFailure.
    EXPECT_EQ(boxes.texts(), QStringList{QString::fromUtf16(CarModelRules::SaveFailure)});
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->btnSelect->isEnabled());
    EXPECT_EQ(form->edtBrand->text(), u"A"_s);
    EXPECT_EQ(form->cmbOrigin->currentText(), u"中国"_s);

    // With the queued failure used up, the second click saves.
    form->btnSelect->click();
    EXPECT_EQ(form->result(), 1);
    EXPECT_EQ(form->org, 1);
    // A custom type gets a 36-character id, unlike the "CT-" ids of catalogue types.
    EXPECT_EQ(form->CTid.size(), 36);
    EXPECT_EQ(form->QVName, u"A B 2015 1.6 手动档"_s);
    // Compares the successful save's parameters in order: the VIN as typed, empty engine and model
    // year still sent, and CorpID and creMan taken from SetUp.
    const QStringList lines = server.requests(save).last().paramsLines;
    EXPECT_EQ(lines, (QStringList{u"DataAction=4"_s, u"DocEntry="_s + form->CTid, u"CarType=B"_s, u"ProdYear=2015"_s,
                                  u"OutpVolu=1.6"_s, u"GboxTyp=手动档"_s, u"EnginTyp="_s, u"ModlYear="_s,
                                  u"origin=中国"_s, u"Brand=A"_s, u"VIN=LSVAA2181K2123456"_s,
                                  u"Name=A B 2015 1.6 手动档"_s, u"CorpID=0B7E1C55-2D3A-4F68-9E41-7A2C5D8B3F90"_s,
                                  u"creMan="_s + gateway->UserGUID, u"ResultDataset=0"_s}));
}

// A decoded type stays a catalogue type even after the manual page was filled in meanwhile.
TEST_F(CarModelSelectionTest, TheOriginFollowsThePageTheTypeComesFrom)
{
    // 迈腾 2.0T of 2020 decodes to one type: taken without the result dialog.
    form->edtVIN->setText(u"LFVBA24G9L3O12345"_s);
    form->Search();
    EXPECT_EQ(modals.shownCount(), 0);
    ASSERT_TRUE(form->btnSelect->isEnabled());
    // The VIN was typed with the letter O where the label shows the digit 0, so the search
    // displays the corrected VIN.
    EXPECT_EQ(form->resultLabels[0]->text(), u"LFVBA24G9L3012345"_s);

    form->SelectTab(2);
    form->edtBrand->setText(u"A"_s);
    form->edtType->setText(u"B"_s);
    form->cmbProdYear->setCurrentText(u"2015"_s);
    form->edtVolume->setText(u"1.6"_s);
    form->cmbManualGbox->setCurrentText(u"手动档"_s);
    form->cmbOrigin->setCurrentText(u"中国"_s);
    // Filling the manual page already switches org to 1.
    EXPECT_EQ(form->org, 1);

    form->tabs->setCurrentIndex(0);
    ASSERT_TRUE(form->btnSelect->isEnabled());
    form->btnSelect->click();
    // Clicking Select on the decode page returns org to 0, while VOrg reads 1 here where the
    // cascade test read 0.
    EXPECT_EQ(form->org, 0);
    EXPECT_EQ(form->VOrg, 1);
    EXPECT_EQ(form->vin, u"LFVBA24G9L3012345"_s);
    EXPECT_TRUE(form->CTid.startsWith(u"CT-"_s));
    EXPECT_EQ(form->CarType, u"迈腾"_s);
}

TEST_F(CarModelSelectionTest, ASecondSearchWithoutATypeLeavesNothingToChoose)
{
    const struct
    {
        const char *name;
        QString vin;
        std::function<void(TFrmVINSearchResult &)> answer;
    } cases[] = {
        {"closed", u"LSVZA2181K2123456"_s, [](TFrmVINSearchResult &dialog) { dialog.reject(); }},
        {"searched again", u"LSVZA2181K2123456"_s, [](TFrmVINSearchResult &dialog) { dialog.btnAgain->click(); }},
    };
    // Both cases run on the same form, so each starts by searching the decodable VIN again to
    // enable Select before the failing search.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        form->edtVIN->setText(u"LFVBA24G9L3O12345"_s);
        form->Search();
        ASSERT_TRUE(form->btnSelect->isEnabled());

        form->edtVIN->setText(c.vin);
        // The failing VIN opens the result dialog; the queued handler answers it by closing it or
        // by asking to search again.
        modals.queue([&c](QDialog &dialog) { c.answer(static_cast<TFrmVINSearchResult &>(dialog)); });
        form->Search();
        EXPECT_FALSE(form->btnSelect->isEnabled());
        EXPECT_TRUE(form->resultLabels[0]->text().isEmpty());
        // Choose is called directly because Select is disabled; it still must not accept and must
        // leave CTid empty.
        form->Choose();
        EXPECT_NE(form->result(), 1);
        EXPECT_TRUE(form->CTid.isEmpty());
    }
}

TEST_F(CarModelSelectionTest, TheResultDialogCanLeadToTheSelectionPage)
{
    form->edtVIN->setText(u"LSVZA2181K2123456"_s); // a check digit that fails
    modals.queue([](QDialog &dialog) {
        auto &result = static_cast<TFrmVINSearchResult &>(dialog);
        EXPECT_EQ(result.lblNoResult->text(), u"此VIN码不符合校验规则或为非国标码"_s);
        result.btnManual->click();
    });
    // The manual button in the result dialog has to switch to the selection page and carry the
    // searched VIN there.
    form->Search();
    EXPECT_EQ(form->pages->currentWidget(), form->tsSelect);
    EXPECT_EQ(form->edtSelVIN->text(), u"LSVZA2181K2123456"_s);
}

// On a slow link the lookup of the last key is still read when the user clicks "搜索": the search
// runs on the VIN typed, and that lookup opens no list over the search's result when it comes back.
TEST_F(CarModelSelectionTest, ASearchRightAfterTheLastKeyRunsWhileThatKeysLookupIsRead)
{
    const QString vin = u"LFVBA24G9L3012345"_s;
    form->edtVIN->setFocus();
    // Sixteen of the seventeen characters are typed first; the last key's lookup (DataAction 7) is
    // the one held.
    QTest::keyClicks(form->edtVIN, vin.left(16));
    bool enabledWhileRead = false;
    ASSERT_TRUE(HeldReply(server, FakeRoute::business(u"GetCarTypePT"_s).where(u"DataAction"_s, u"7"_s))
                    .run([&] { QTest::keyClicks(form->edtVIN, vin.right(1)); },
                         [&] {
                             enabledWhileRead = form->btnSearch->isEnabled();
                             QTest::mouseClick(form->btnSearch, Qt::LeftButton);
                         }));
    // The search button has to stay usable while that lookup is still unanswered.
    EXPECT_TRUE(enabledWhileRead);
    EXPECT_EQ(form->resultLabels[0]->text(), vin);
    EXPECT_TRUE(form->btnSelect->isEnabled());
    // When the held lookup finally returns, it must not open the suggestion list or any message
    // box over the search's result.
    EXPECT_TRUE(form->suggestions->list()->isHidden());
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join(u'\n').toStdString();
}

} // namespace
