// The part picker and the manual part entry against the demo catalogue: suggestions while typing,
// choosing and configuring a standard part, recording the choice once per search text, the
// not-found notice leading to manual entry, and the manual entry's checks.

#include "SolutionFixture.h"
#include "support/HeldReply.h"

#include "trading/PartPickRules.h"
#include "trading/TFrmPartConfigSel.h"
#include "trading/TFrmPartManualEnter.h"
#include "trading/TFrmSearchInfo.h"
#include "trading/TFrmSelPart.h"

#include <QAbstractButton>
#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QTreeWidget>
#include <QWheelEvent>

using namespace Qt::StringLiterals;

namespace {

// Answers the configuration of a brake pad: the required material, then OK.
ModalDialogs::Handler configureBrakePad(QStringList *seen = nullptr)
{
    // The handler is queued on modals and runs against the next modal dialog. The reference
    // dynamic_cast throws std::bad_cast if that dialog is not a TFrmPartConfigSel, so a different
    // dialog fails the test instead of being answered.
    return SolutionTest::answer([seen](QDialog &dialog) {
        auto &config = dynamic_cast<TFrmPartConfigSel &>(dialog);
        if (seen)
            *seen << config.windowTitle();
        // The material choices sit in the widget at row 1, column 1 of grdFunctions. ASSERT_NE
        // returns only from this lambda, so a missing widget also skips the OK click below.
        QWidget *choices = config.grdFunctions->cellWidget(1, 1);
        ASSERT_NE(choices, nullptr);
        // Every button captioned 陶瓷 is clicked and all the others are left as they were, so the
        // stored value shown later is 陶瓷.
        for (QAbstractButton *b : choices->findChildren<QAbstractButton *>()) {
            if (b->text() == u"陶瓷"_s)
                b->click();
        }
        // OK comes last, so the panel closes with the material already set.
        config.btnOK->click();
    });
}

// Each test starts from the demo catalogue served by the fixture, with the customer fields below
// filled in.
class PartPickerTest : public SolutionTest
{
protected:
    void SetUp() override
    {
        SolutionTest::SetUp();
        // After a fatal failure in the base setup, the gateway and server are left untouched.
        if (HasFatalFailure())
            return;
        // CustDocEntry and CustAdmin reappear as CustID and CustAdmin in the manual-entry creation
        // request.
        gateway->CustDocEntry = u"CUST-CORP"_s;
        gateway->CustAdmin = gateway->UserGUID;
        // Setup traffic is cleared, so every sent(...) count in a test starts from zero.
        server.clearRequests();
    }
    // Gives the column-0 texts of the suggestion list's top-level items, in list order.
    QStringList suggestionCaptions(const TFrmSelPart &picker) const
    {
        QStringList captions;
        for (int i = 0; i < picker.lstSuggest->topLevelItemCount(); ++i)
            captions << picker.lstSuggest->topLevelItem(i)->text(0);
        return captions;
    }
};

TEST_F(PartPickerTest, TypingSuggestsNamesAndEnterConfiguresTheChosenOne)
{
    TFrmSelPart picker;
    picker.OldRemark = u"前后都要"_s;
    picker.edtSearch->setText(u"刹车片"_s);
    // Setting the text alone sends exactly one DataAction 4 request for suggestions.
    ASSERT_EQ(sent(u"GetPart"_s, u"4"_s).size(), 1);
    EXPECT_EQ(sent(u"GetPart"_s, u"4"_s)[0].paramsLines,
              (QStringList{u"Kind=0"_s, u"SearchName=刹车片"_s, u"DataAction=4"_s, u"ResultDataset=1"_s}));
    EXPECT_EQ(suggestionCaptions(picker), (QStringList{u"前刹车片"_s, u"后刹车片"_s}));
    // SearchCount follows the two suggestions. Nothing is chosen until the user moves in the list.
    EXPECT_EQ(picker.SearchCount, 2);
    EXPECT_TRUE(picker.SelID.isEmpty());

    // Down, Down, Up: the first entry is the choice and its name is in the box, without a new request.
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up})
        QTest::keyClick(picker.edtSearch, key);
    EXPECT_EQ(picker.edtSearch->text(), u"前刹车片"_s);
    // The part id is stored as UserRole data on column 0 of the suggestion item.
    const QString chosen = picker.lstSuggest->topLevelItem(0)->data(0, Qt::UserRole).toString();
    EXPECT_EQ(picker.SelID, chosen);
    // Moving through the suggestions fills the box but never searches again.
    EXPECT_EQ(sent(u"GetPart"_s, u"4"_s).size(), 1);

    QStringList titles;
    // The handler records the configuration panel's title: the chosen name followed by 配置表.
    modals.queue(configureBrakePad(&titles));
    QTest::keyClick(picker.edtSearch, Qt::Key_Return);
    EXPECT_EQ(titles, (QStringList{u"前刹车片 配置表"_s}));
    // A result of 1 means the picker was accepted. ISMEnter stays false because a catalogue part
    // was chosen, not a manual one.
    EXPECT_EQ(picker.result(), 1);
    EXPECT_FALSE(picker.ISMEnter);
    ASSERT_EQ(picker.kbmtblTempPartShow->recordCount(), 1);
    EXPECT_EQ(picker.kbmtblTempPartShow->row(0).asString(u"QVPartID"), chosen);
    // OldRemark, set before typing, is carried onto the chosen part's row.
    EXPECT_EQ(picker.kbmtblTempPartShow->row(0).asString(u"Remark"), u"前后都要"_s);
    ASSERT_EQ(picker.kbmtblTempConfigShow->recordCount(), 1);
    EXPECT_EQ(picker.kbmtblTempConfigShow->row(0).asString(u"Value"), u"陶瓷"_s);
    // The choice is recorded with DataAction 5, which pairs the part id with the search text sent
    // as KeyName.
    ASSERT_EQ(sent(u"GetPart"_s, u"5"_s).size(), 1);
    EXPECT_EQ(sent(u"GetPart"_s, u"5"_s)[0].paramsLines,
              (QStringList{u"DataAction=5"_s, u"DocEntry="_s + chosen, u"KeyName=刹车片"_s, u"ResultDataset=0"_s}));

    // The catalogue now offers that part first for the same text.
    TFrmSelPart again;
    // A fresh picker is used, so this checks what the catalogue now answers and not state left in
    // the first picker.
    again.edtSearch->setText(u"刹车片"_s);
    EXPECT_EQ(suggestionCaptions(again), (QStringList{u"前刹车片"_s, u"后刹车片"_s}));
    EXPECT_EQ(again.lstSuggest->topLevelItem(0)->data(0, Qt::UserRole).toString(), chosen);
}

TEST_F(PartPickerTest, LateAnswersNeverOvertakeWhatTheUserDidSince)
{
    TFrmSelPart picker;
    // The answer for "刹车" is held back while the user types on to "刹车片".
    server.queueHold(FakeRoute::business(u"GetPart"_s).where(u"DataAction"_s, u"4"_s));
    // The zero timer fires once the event loop spins, which happens while setText below waits for
    // its held reply. Inside that wait it waits for the first request, types on to 刹车片 and only
    // then lets the stale answer go.
    QTimer::singleShot(0, &picker, [&] {
        EXPECT_TRUE(QTest::qWaitFor([&] { return sent(u"GetPart"_s, u"4"_s).size() == 1; }));
        picker.edtSearch->setText(u"刹车片"_s);
        server.releaseHeld();
    });
    picker.edtSearch->setText(u"刹车"_s);
    // The last request carries the longer text. The suggestions, SearchKey and SearchCount must
    // follow that request, not the late answer for 刹车.
    const QList<FakeRequest> asked = sent(u"GetPart"_s, u"4"_s);
    ASSERT_FALSE(asked.isEmpty());
    EXPECT_EQ(asked.last().paramsValue(u"SearchName"_s), u"刹车片"_s);
    EXPECT_EQ(suggestionCaptions(picker), (QStringList{u"前刹车片"_s, u"后刹车片"_s}));
    EXPECT_EQ(picker.SearchKey, u"刹车片"_s);
    EXPECT_EQ(picker.SearchCount, 2);

    // Enter while the search waits starts no second search inside the first.
    server.queueHold(FakeRoute::business(u"GetPart"_s).where(u"DataAction"_s, u"2"_s));
    QTimer::singleShot(0, &picker, [&] {
        EXPECT_TRUE(QTest::qWaitFor([&] { return sent(u"GetPart"_s, u"2"_s).size() == 1; }));
        QTest::keyClick(picker.edtSearch, Qt::Key_Return);
        server.releaseHeld();
    });
    // No suggestion from the first half stays chosen when the search button runs.
    picker.SelID.clear();
    picker.btnSearch->click();
    // One DataAction 2 request and two tiles show that the Enter inside the wait started no nested
    // search.
    EXPECT_EQ(sent(u"GetPart"_s, u"2"_s).size(), 1);
    EXPECT_EQ(picker.Tiles().size(), 2);
}

TEST_F(PartPickerTest, TheChoiceIsRecordedOncePerSearchText)
{
    TFrmSelPart picker;
    picker.edtSearch->setText(u"刹车 片"_s);
    modals.queue(configureBrakePad());
    picker.btnSearch->click();
    const QList<FakeRequest> searches = sent(u"GetPart"_s, u"2"_s);
    ASSERT_EQ(searches.size(), 1);
    // The text is split on spaces. KeyName keeps the whole text, KEY1 and KEY2 hold the words in
    // order, and count is their number, 2 here.
    EXPECT_EQ(searches[0].paramsLines,
              (QStringList{u"Type=3"_s, u"Kind=1"_s, u"KeyName=刹车 片"_s, u"KEY1=刹车"_s, u"KEY2=片"_s, u"count=2"_s,
                           u"DataAction=2"_s, u"ResultDataset=1"_s}));
    ASSERT_EQ(picker.Tiles().size(), 2);
    // Clicking the second tile chooses 后刹车片 and runs the configuration handler queued above.
    QTest::mouseClick(picker.Tiles().at(1), Qt::LeftButton);
    EXPECT_EQ(picker.kbmtblTempPartShow->row(0).asString(u"Name"), u"后刹车片"_s);

    // The same part again for the same text: configured, but not recorded a second time.
    picker.SelID = picker.kbmtblTempPartShow->row(0).asString(u"QVPartID");
    picker.SelName = u"后刹车片"_s;
    modals.queue(configureBrakePad());
    picker.ChoosePart();
    // Only one DataAction 5 request was sent in the whole test, so the repeat for the same text,
    // 刹车 片, was not recorded again.
    EXPECT_EQ(sent(u"GetPart"_s, u"5"_s).size(), 1);
    EXPECT_EQ(sent(u"GetPart"_s, u"5"_s)[0].paramsValue(u"KeyName"_s), u"刹车 片"_s);
}

TEST_F(PartPickerTest, AFailedStoreOfTheCustomValuesIsReportedAndNothingIsChosen)
{
    TFrmSelPart picker;
    picker.edtSearch->setText(u"刹车片"_s);
    ASSERT_GT(picker.lstSuggest->topLevelItemCount(), 0);
    // The first suggestion is chosen directly, so ChoosePart goes straight to the configuration
    // panel.
    picker.SelID = picker.lstSuggest->topLevelItem(0)->data(0, Qt::UserRole).toString();
    picker.SelName = u"前刹车片"_s;
    const ModalDialogs::Handler configure = configureBrakePad();
    // The queued handler narrows kbmtblTempUserData to a single RecordGUID field just before the
    // panel is answered. Storing the panel's values into it then fails.
    modals.queue([&picker, configure](QDialog &dialog) {
        // The values table can no longer take the panel's values.
        picker.kbmtblTempUserData->defineFields({{u"RecordGUID"_s, FieldType::Text, 36}});
        configure(dialog);
    });
    picker.ChoosePart();
    // The failure shows exactly this one box. The picker is not accepted, both show tables stay
    // empty, the choice is not recorded and the search text is kept.
    EXPECT_EQ(boxes.texts(), QStringList{u"保存配件自定义信息失败，请重新选择配件或者联系开发中心"_s});
    EXPECT_NE(picker.result(), 1);
    EXPECT_EQ(picker.kbmtblTempPartShow->recordCount(), 0);
    EXPECT_EQ(picker.kbmtblTempConfigShow->recordCount(), 0);
    EXPECT_TRUE(sent(u"GetPart"_s, u"5"_s).isEmpty());
    EXPECT_EQ(picker.edtSearch->text(), u"刹车片"_s);
}

TEST_F(PartPickerTest, TileShowsTheCatalogueNameAsItStands)
{
    // One name holds an ampersand and the other holds HTML tags. Either one would be altered if a
    // label or tooltip read it as markup.
    const QStringList names = {u"刹车片 & 报警线"_s, u"<b>大灯</b> 总成"_s};
    RemoteDataSetBuilder found(
        {{u"DocEntry"_s, FieldType::Text, 36}, {u"Name"_s, FieldType::Text, 50}, {u"AddNum"_s, FieldType::Integer, 0}});
    for (const QString &name : names)
        found.appendRow({QString(u"K-"_s + name), name, 1});
    // This reply replaces the demo catalogue's answer to the DataAction 2 search.
    server.queueReply(FakeRoute::business(u"GetPart"_s).where(u"DataAction"_s, u"2"_s),
                      FakeReplies::dataSets({found.finish()}));
    TFrmSelPart picker;
    picker.edtSearch->setText(u"刹车片"_s);
    picker.btnSearch->click();
    ASSERT_EQ(picker.Tiles().size(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(names[i].toStdString());
        const auto *caption = picker.Tiles().at(i)->findChild<QLabel *>();
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->text(), names[i]);
        EXPECT_EQ(caption->textFormat(), Qt::PlainText);
        // What the tooltip shows, read as Qt reads it.
        const QString tip = caption->toolTip();
        // Qt renders a tooltip as HTML when Qt::mightBeRichText says so. Decoding it the same way
        // and comparing the plain text to the name shows that the user sees the name unchanged.
        QTextDocument shown;
        if (Qt::mightBeRichText(tip))
            shown.setHtml(tip);
        else
            shown.setPlainText(tip);
        EXPECT_EQ(shown.toPlainText(), names[i]);
    }
}

TEST_F(PartPickerTest, TheMouseOverATileFocusesTheResultsAndTheWheelMovesThemTenPixels)
{
    RemoteDataSetBuilder found(
        {{u"DocEntry"_s, FieldType::Text, 36}, {u"Name"_s, FieldType::Text, 50}, {u"AddNum"_s, FieldType::Integer, 0}});
    // Sixty tiles make the results taller than their area, so the scroll bar gets a range to move
    // in.
    for (int i = 0; i < 60; ++i)
        found.appendRow({QString(u"K-"_s + QString::number(i)), QString(u"刹车片"_s + QString::number(i)), 1});
    server.queueReply(FakeRoute::business(u"GetPart"_s).where(u"DataAction"_s, u"2"_s),
                      FakeReplies::dataSets({found.finish()}));
    TFrmSelPart picker;
    // Showing the picker gives the layout real sizes; without it the scroll bar has no range.
    picker.show();
    picker.edtSearch->setText(u"刹车片"_s);
    picker.btnSearch->click();
    ASSERT_EQ(picker.Tiles().size(), 60);
    QScrollBar *bar = picker.scrResult->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 40) << "the results are taller than their area";
    // Focus starts in the search box, so the move caused by the enter event can be observed.
    picker.edtSearch->setFocus();

    QWidget *tile = picker.Tiles().at(1);
    // The local, window and global positions all describe the point (5, 5) inside the second tile.
    QEnterEvent enter(QPointF(5, 5), tile->mapTo(&picker, QPointF(5, 5)), tile->mapToGlobal(QPointF(5, 5)));
    QCoreApplication::sendEvent(tile, &enter);
    EXPECT_EQ(picker.focusWidget(), picker.scrResult);

    // The wheel over a tile reaches the results' viewport (where Qt hands an unhandled wheel on to).
    for (const auto &[delta, position] : {std::pair{-120, 10}, std::pair{-240, 30}, std::pair{120, 20}}) {
        const QPointF at = tile->mapTo(picker.scrResult->viewport(), QPointF(4, 4));
        // Only the angle delta is set; the pixel delta is left empty.
        QWheelEvent wheel(at, picker.scrResult->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(picker.scrResult->viewport(), &wheel);
        EXPECT_EQ(bar->value(), position) << delta;
    }
}

TEST_F(PartPickerTest, NothingFoundLeadsToManualEntryOfACustomPart)
{
    TFrmSelPart picker;
    picker.OldRemark = u"左右各一"_s;
    // The trailing space is kept in the manual-entry name box but not in the name sent to the
    // server.
    picker.edtSearch->setText(u"发动机支架 "_s);
    QStringList phone;
    // The first dialog is the not-found notice. Its phone label is recorded, which also shows the
    // notice appeared exactly once, and manual entry is chosen.
    modals.queue(answer([&phone](QDialog &dialog) {
        auto &notice = dynamic_cast<TFrmSearchInfo &>(dialog);
        phone << notice.lblPhone->text();
        notice.btnManual->click();
    }));
    // The second dialog is the manual entry, prefilled with the search text. The part number is
    // typed in lower case.
    modals.queue(answer([](QDialog &dialog) {
        auto &manual = dynamic_cast<TFrmPartManualEnter &>(dialog);
        EXPECT_EQ(manual.edtName->text(), u"发动机支架 "_s);
        manual.edtPartNo->setText(u"50820-t2a"_s);
        manual.btnOK->click();
    }));
    picker.btnSearch->click();
    EXPECT_EQ(phone, (QStringList{u"如有疑问，请致电Tollan系统客服人员：400-830-6688"_s}));
    // The trailing space adds no word, so count is 1.
    EXPECT_EQ(sent(u"GetPart"_s, u"2"_s)[0].paramsValue(u"count"_s), u"1"_s);
    const QList<FakeRequest> created = sent(u"GetPartPT"_s, u"3"_s);
    ASSERT_EQ(created.size(), 1);
    // The creation request, DataAction 3, uses the picker's new Mcustompartid as DocEntry and
    // sends the trimmed name with an empty Remark.
    EXPECT_EQ(created[0].paramsLines, (QStringList{u"DataAction=3"_s, u"DocEntry="_s + picker.Mcustompartid,
                                                   u"CustID=CUST-CORP"_s, u"CustAdmin="_s + gateway->UserGUID,
                                                   u"Name=发动机支架"_s, u"Remark="_s, u"ResultDataset=1"_s}));
    EXPECT_EQ(picker.result(), 1);
    EXPECT_TRUE(picker.ISMEnter);
    EXPECT_EQ(picker.Mpartname, u"发动机支架 "_s);
    // The part number is stored in upper case.
    EXPECT_EQ(picker.Mpartno, u"50820-T2A"_s);
    // The remark comes from OldRemark, not from the manual entry.
    EXPECT_EQ(picker.MRemark, u"左右各一"_s);
    EXPECT_EQ(picker.MCstQlt, u"D60F2B01-550D-4FD9-B6AC-E944D3546390"_s);
    // No quantity was typed, so MNum is the entry box's default of 1.
    EXPECT_EQ(picker.MNum, u"1"_s);
}

TEST_F(PartPickerTest, ManualEntryChecksAndStaysUsableAfterAFailedSave)
{
    struct Case
    {
        const char *name;
        QString partName;
        QString quantity;
        QString message;
    };
    // A name of only spaces counts as no name. A catalogue name is refused. An empty quantity and
    // a quantity of 0 fail different checks.
    const Case cases[] = {
        {"no name", u"  "_s, u"1"_s, u"请输入配件名称。"_s},
        {"a catalogue name", u"前刹车片"_s, u"1"_s, u"此为标准配件名称，无需手动录入"_s},
        {"no quantity", u"定制支架"_s, QString(), u"请输入正确的数字！"_s},
        {"quantity below one", u"定制支架"_s, u"0"_s, u"数量不能小于1"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        TFrmPartManualEnter manual;
        manual.edtName->setText(c.partName);
        manual.edtNum->setText(c.quantity);
        // ConfirmClicked is called directly. Each case must show exactly its own box, and none of
        // them may reach the server.
        manual.ConfirmClicked();
        EXPECT_EQ(boxes.texts(), QStringList{c.message});
    }
    EXPECT_TRUE(sent(u"GetPartPT"_s, u"3"_s).isEmpty());

    boxes.clear();
    // Only the next save is refused. The retry below gets the normal demo answer.
    server.queueReply(FakeRoute::business(u"GetPartPT"_s).where(u"DataAction"_s, u"3"_s), FakeReplies::refusal(u"x"_s));
    TFrmPartManualEnter manual;
    manual.edtName->setText(u"定制支架"_s);
    manual.ConfirmClicked();
    EXPECT_EQ(boxes.texts(), (QStringList{u"保存失败！请稍后再尝试重新保存或者取消退出!"_s}));
    // After the refusal OK stays enabled and the dialog stays open. The second ConfirmClicked then
    // succeeds, which makes two creation requests in all.
    EXPECT_TRUE(manual.btnOK->isEnabled());
    EXPECT_NE(manual.result(), 1);
    manual.ConfirmClicked();
    EXPECT_EQ(manual.result(), 1);
    EXPECT_EQ(sent(u"GetPartPT"_s, u"3"_s).size(), 2);
}

TEST_F(PartPickerTest, ANameTypedAndConfirmedAtOnceIsSavedOnce)
{
    // The press on "确定" takes the focus from the name box, whose check asks the server; the
    // release comes while that check waits. The click is completed once the check is back.
    TFrmPartManualEnter manual;
    // The dialog is shown and made active so that focus really leaves the name box when the button
    // is pressed.
    manual.show();
    manual.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&manual));
    manual.edtName->setFocus();
    RealInput::type(manual.edtName, u"ZJ-01"_s);
    // The name check is the custom-part business with DataAction 6, which the name box sends when
    // it loses focus.
    const FakeRoute check =
        FakeRoute::business(QString::fromUtf16(PartPickRules::CustomBusiness)).where(u"DataAction"_s, u"6"_s);
    HeldReply held(server, check);
    ASSERT_TRUE(held.run([&] { QTest::mousePress(manual.btnOK, Qt::LeftButton); },
                         [&] { QTest::mouseRelease(manual.btnOK, Qt::LeftButton); }));
    // Waits up to five seconds for the dialog to close after the check is answered.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !manual.isVisible(); }, 5000));
    EXPECT_EQ(manual.result(), 1);
    // The button is not left pressed, the part is saved once under the typed name, and no box
    // appears.
    EXPECT_FALSE(manual.btnOK->isDown());
    const QList<FakeRequest> saves = sent(u"GetPartPT"_s, u"3"_s);
    ASSERT_EQ(saves.size(), 1);
    EXPECT_EQ(saves[0].paramsValue(u"Name"_s), u"ZJ-01"_s);
    EXPECT_TRUE(boxes.texts().isEmpty());
}

} // namespace
