// The part configuration screens as a new user meets them against the demo company.

#include "controls/DesignControls.h"
#include "controls/TDesginPanel.h"
#include "controls/TqvDesignCheckBox.h"
#include "core/DesignDB.h"
#include "core/MessagingFacade.h"
#include "core/TdmRemoteAccess.h"
#include "platform/memtable/MemTable.h"
#include "support/DemoLoginFixture.h"
#include "support/ModalAnswer.h"
#include "support/ScriptedMessageBoxes.h"
#include "trading/TFrmOfferPrice.h"
#include "trading/TFrmPartConfigSel.h"
#include "trading/TfrmPartConfirm.h"

#include <QGroupBox>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>

using namespace Qt::StringLiterals;

namespace {

class DemoPartConfigTest : public DemoLoginFixture
{
protected:
    void SetUp() override
    {
        DemoLoginFixture::SetUp();
        if (HasFatalFailure())
            return;
        // The form is held in a QPointer and deleted in TearDown.
        Messaging::setClient(&messaging);
        form = OpenOfferPrice(nullptr);
        ASSERT_TRUE(form);
    }
    void TearDown() override
    {
        Messaging::setClient(nullptr);
        delete form.data();
        DemoLoginFixture::TearDown();
    }

    RecordingMessagingFacade messaging;
    QPointer<TFrmOfferPrice> form;
};

TEST_F(DemoPartConfigTest, TheRadiatorsConfirmationShowsItsMarksAndKeepsItsStoredValues)
{
    ASSERT_TRUE(form->pending()->kbmtblQVPart->locate(u"QVPartName", u"水箱散热器"_s));
    // locate makes the radiator the current record, and UpdateFocusedLine makes the screen take it
    // as the line the config button acts on.
    form->UpdateFocusedLine();
    QStringList stored;
    int marks = 0, fields = 0, quality = -1, quantity = -1;
    QString line, part;
    // The confirmation is modal, so everything is read inside the queued answer before it closes;
    // the reference captures fill the test's locals.
    modals.queue([&](QDialog &dialog) {
        auto &confirm = static_cast<TfrmPartConfirm &>(dialog);
        marks = int(confirm.ckBtn.size());
        fields = confirm.pnl->controlCount();
        quality = confirm.pzBtn->Check();
        quantity = confirm.slBtn->Check();
        stored = confirm.pnl->CommitUserData(true);
        line = confirm.pnl->RecordGUID;
        part = confirm.pnl->PartGUID;
        confirm.btnClose->click();
    });
    form->pending()->btnConfig->click();
    // Exactly one modal, the confirmation, must have been shown.
    ASSERT_EQ(modals.shownCount(), 1);
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join(u'|').toStdString();
    EXPECT_EQ(marks, 14);
    EXPECT_EQ(fields, 10);
    EXPECT_EQ(quality, 1);
    EXPECT_EQ(quantity, 2);
    // "2.0 L" is no entry of its list as the entries are split, and still survives.
    EXPECT_EQ(stored, (QStringList{u"info1=2.0 L"_s, u"info2=自动"_s, u"info3=034567"_s, u"info4=1"_s, u"info5=2"_s,
                                   u"info6=原车为铝制水箱，上进下出"_s}));

    // Saved and read back unchanged, a line break included.
    TDesginPanel panel;
    // A fresh panel loads the design and the values from the part and record keys the dialog held.
    // The memo at index 9 holds info6, as the read-back below shows.
    MemTable table;
    panel.PartGUID = part;
    panel.RecordGUID = line;
    ASSERT_EQ(DesignDB::LoadRecordDesign(table, panel, false), 0);
    DesignDB::LoadRecordValues(table, panel);
    dynamic_cast<TqvDesignMemo *>(panel.controls().at(9))->setPlainText(u"第一行\n第二行"_s);
    ASSERT_TRUE(DesignDB::SaveRecordValues(nullptr, panel));
    // The second panel gets only the record key, and it still reads back both info1 and the
    // two-line info6.
    TDesginPanel again;
    again.RecordGUID = line;
    DesignDB::LoadRecordDesign(table, again, false);
    DesignDB::LoadRecordValues(table, again);
    EXPECT_EQ(again.CommitUserData(true).first(), u"info1=2.0 L"_s);
    EXPECT_EQ(again.CommitUserData(true).last(), u"info6=第一行\n第二行"_s);
}

TEST_F(DemoPartConfigTest, ALampIsConfiguredWithItsFunctionItemsAndCustomFields)
{
    ASSERT_TRUE(form->pending()->kbmtblQVPart->locate(u"QVPartName", u"左前大灯总成"_s));
    // The dialog is filled and loaded directly rather than opened from the workbench.
    TFrmPartConfigSel dialog;
    dialog.CPartID = form->pending()->kbmtblQVPart->asString(u"qvpartid");
    dialog.CPartName = u"左前大灯总成"_s;
    dialog.CCstQlt = u"D60F2B01-550D-4FD9-B6AC-E944D3546390"_s;
    dialog.CNum = u"1"_s;
    dialog.IsShowLink = false;
    dialog.LoadConfig(nullptr, nullptr);
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join(u'|').toStdString();
    EXPECT_TRUE(dialog.btnOK->isEnabled());
    EXPECT_EQ(dialog.grdFunctions->rowCount(), 3);
    EXPECT_EQ(dialog.grdFunctions->item(1, 0)->text(), u"*灯光类型："_s);
    EXPECT_EQ(dialog.pnl->controlCount(), 5);
    EXPECT_FALSE(dialog.grpCustom->isHidden());
    EXPECT_EQ(dialog.FormHeight, 607 - 128);
}

} // namespace
