// The designer panel's design mode: overlays that move and size their controls, selection, new
// controls, deletion agreed by the server, the committed layout lines and the property dialog.

#include "DesignTestSupport.h"
#include "controls/DesignControls.h"
#include "controls/TFrmDesignInfo.h"
#include "controls/TGlass.h"
#include "controls/TqvDesignCheckBox.h"
#include "core/DesignDB.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace DesignTest;

namespace {

// Moves carry no button of their own, presses and releases carry the left one, and held gives the
// buttons still down, so a release passes NoButton. sendEvent delivers the event synchronously, so
// its effect can be checked right after the call.
void mouse(QWidget *widget, QEvent::Type type, QPoint at, Qt::MouseButtons held)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// A drag sends a single move, so the overlay goes to the end position in one step.
void drag(QWidget *widget, QPoint from, QPoint to)
{
    mouse(widget, QEvent::MouseButtonPress, from, Qt::LeftButton);
    mouse(widget, QEvent::MouseMove, to, Qt::LeftButton);
    mouse(widget, QEvent::MouseButtonRelease, to, Qt::NoButton);
}

// Only the key press is sent, never a release; everything checked happens on the press.
void key(QWidget *widget, int code, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent event(QEvent::KeyPress, code, modifiers);
    QApplication::sendEvent(widget, &event);
}

class DesignModeTest : public ServerTest
{
protected:
    // Each layout row holds type, info, GUID, caption, entries, the drop-down setting, then l, t,
    // w and h. PartGUID contains an apostrophe, so every quoted line must double it. Design mode
    // begins after loading and gives each control its overlay.
    void SetUp() override
    {
        ServerTest::SetUp();
        panel.resize(400, 300);
        panel.PartGUID = u"P'1"_s;
        panel.LoadCtl(*layoutTable({
                          {u"1"_s, u"info1"_s, u"G1"_s, QString(), QString(), 0, 10, 26, 100, 20},
                          {u"2"_s, u"info2"_s, u"G2"_s, QString(), u"it's;b"_s, 2, 200, 74, 110, 20},
                          {u"3"_s, QString(), u"G3"_s, u"O'Neil:"_s, QString(), 0, 30, 122, 60, 20},
                          {u"4"_s, u"info4"_s, u"G4"_s, QString(), QString(), 0, 150, 122, 150, 100},
                          {u"5"_s, u"info5"_s, u"G5"_s, u"带'泵"_s, QString(), 0, 300, 26, 40, 20},
                      }),
                      false);
        panel.BeginDesgin();
    }

    // Indexes follow the panel's control order, which is the row order; DPanel is that control's
    // overlay.
    QWidget *ctl(int i) { return panel.controls().at(size_t(i))->widget(); }
    TGlass *glass(int i) { return panel.controls().at(size_t(i))->DPanel; }

    TDesginPanel panel;
};

TEST_F(DesignModeTest, OverlaysCoverTheirControlsInOneChain)
{
    // TranPanel is the first overlay. Each overlay is its control's rectangle widened by 2 on both
    // sides, points to the first overlay, carries its control type and links to the next one. The
    // link is null after the fifth.
    ASSERT_EQ(panel.TranPanel, glass(0));
    EXPECT_TRUE(panel.ShowLine());
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(glass(i)->geometry(), ctl(i)->geometry().adjusted(-2, 0, 2, 0));
        EXPECT_EQ(glass(i)->FirstPanel, glass(0));
        EXPECT_EQ(glass(i)->CtlType, i + 1);
        EXPECT_EQ(glass(i)->NextPanel.data(), i < 4 ? glass(i + 1) : nullptr);
    }
    panel.AbortDesgin();
    EXPECT_FALSE(panel.controls().at(0)->UsesModel());
    EXPECT_FALSE(panel.inDesign());
}

TEST_F(DesignModeTest, MoveResizeAndSnapKeepControlUnderOverlay)
{
    // Moving takes every selected overlay along; releasing snaps the tops to 24 k + 2.
    TGlass *a = glass(0);
    // Overlay a starts at (8, 26), which is control (10, 26) widened by 2. Pressing at (50, 10)
    // and moving to (80, 30) shifts it by (30, 20) to (38, 46), and the control follows 2 pixels
    // to its right.
    mouse(a, QEvent::MouseButtonPress, QPoint(50, 10), Qt::LeftButton);
    mouse(a, QEvent::MouseMove, QPoint(80, 30), Qt::LeftButton);
    EXPECT_EQ(a->geometry(), QRect(38, 46, 104, 20));
    EXPECT_EQ(ctl(0)->geometry(), QRect(40, 46, 100, 20));
    // On release the top is snapped: 46 / 24 gives 1, so the top becomes 24 * 1 + 2 = 26.
    mouse(a, QEvent::MouseButtonRelease, QPoint(80, 30), Qt::NoButton);
    EXPECT_EQ(ctl(0)->geometry(), QRect(40, 26, 100, 20)); // 46 div 24 = 1
    EXPECT_EQ(a->geometry(), QRect(38, 26, 104, 20));

    // The right grip sets the width from the mouse, never below 6.
    drag(a, QPoint(a->width() - 3, 10), QPoint(150, 10));
    EXPECT_EQ(ctl(0)->geometry(), QRect(40, 26, 152, 20));
    // Dragging far to the left clamps the overlay at TGlass::MinimumSize, leaving the control 6 -
    // 4 = 2 wide.
    drag(a, QPoint(a->width() - 3, 10), QPoint(-100, 10));
    EXPECT_EQ(a->width(), TGlass::MinimumSize);
    EXPECT_EQ(ctl(0)->width(), 2);

    // The left grip moves the left edge and keeps the right one.
    TGlass *b = glass(1);
    const int right = b->x() + b->width();
    // b's overlay starts at 200 - 2 = 198. Moving the left grip by -20 puts it at 178, and the
    // width grows by 20 so the right edge stays put.
    drag(b, QPoint(3, 10), QPoint(-17, 10));
    EXPECT_EQ(b->x(), 198 - 20);
    EXPECT_EQ(b->x() + b->width(), right);
    EXPECT_EQ(ctl(1)->geometry(), TGlass::controlRectFor(b->geometry()));

    // Pressing an unselected overlay selects it alone; select all then moves them together.
    EXPECT_FALSE(a->IsFocus);
    key(&panel, Qt::Key_A, Qt::ControlModifier);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(glass(i)->IsFocus);
    const QPoint before3 = ctl(3)->pos();
    // Dragging one selected overlay moves all selected ones by the same 10 pixels, checked here on
    // a control other than the dragged one.
    drag(glass(2), QPoint(20, 10), QPoint(30, 10));
    EXPECT_EQ(ctl(3)->pos(), before3 + QPoint(10, 0));
}

TEST_F(DesignModeTest, AutolineAlignsToTheFirstSelectedWithoutDrift)
{
    // Rows at tops 26 and 74 lie inside 0..100, while the row at 122 does not.
    panel.selectInRect(QRect(0, 0, 400, 100)); // rubber band over the first two rows
    EXPECT_TRUE(glass(0)->IsFocus);
    EXPECT_TRUE(glass(1)->IsFocus);
    EXPECT_FALSE(glass(2)->IsFocus);
    for (int round = 0; round < 3; ++round) {
        // autoline copies the first selected control's left and width to the others, so ctl 1 goes
        // from (200, 74, 110) to (10, 74, 100) and keeps its top. Three rounds must give the same
        // result, so the overlays' 2-pixel margin must never accumulate.
        panel.autoline();
        EXPECT_EQ(ctl(0)->geometry(), QRect(10, 26, 100, 20));
        EXPECT_EQ(ctl(1)->geometry(), QRect(10, 74, 100, 20));
        EXPECT_EQ(glass(1)->geometry(), QRect(8, 74, 104, 20));
    }

    // The rubber band drawn with the mouse selects what it overlaps.
    drag(&panel, QPoint(140, 110), QPoint(399, 299));
    EXPECT_FALSE(glass(0)->IsFocus);
    EXPECT_FALSE(glass(2)->IsFocus);
    EXPECT_TRUE(glass(3)->IsFocus);
}

TEST_F(DesignModeTest, NewControlGoesBelowTheLowestOrBackToTheTop)
{
    // With height 250, each new control goes 24 below the lowest top: 122, then 146, 170 and 194.
    // The memo, which would come at 218, is placed at top 2 instead.
    panel.resize(400, 250);
    const TNewCtlDataList edit = panel.NewCtl(CtlEdit); // lowest top 122: 146 leaves 104
    EXPECT_EQ(ctl(5)->geometry(), QRect(0, 146, 100, 20));
    // Names and values are parallel lists. Values are quoted with apostrophes doubled, as in
    // 'P''1', and h comes before w.
    EXPECT_EQ(edit.ParamList,
              (QStringList{u"GUID"_s, u"PartGUID"_s, u"l"_s, u"t"_s, u"h"_s, u"w"_s, u"c_type"_s, u"c_caption"_s}));
    const QString guid = panel.controls().at(5)->c_Guid;
    // 36 characters is the hyphenated text form of a GUID without braces.
    EXPECT_EQ(guid.size(), 36);
    EXPECT_EQ(edit.ValuesList,
              (QStringList{u"'"_s + guid + u"'"_s, u"'P''1'"_s, u"0"_s, u"146"_s, u"20"_s, u"100"_s, u"1"_s, u"''"_s}));
    EXPECT_EQ(glass(5)->FirstPanel, glass(0));
    EXPECT_EQ(glass(4)->NextPanel, glass(5));

    const TNewCtlDataList combo = panel.NewCtl(CtlComboBox); // 170 leaves 80
    EXPECT_EQ(ctl(6)->geometry(), QRect(0, 170, 110, 20));
    // A drop-down list adds its entries and its setting after the eight common fields.
    EXPECT_EQ(combo.ParamList.mid(8), (QStringList{u"c_values"_s, u"c_sValue"_s}));
    EXPECT_EQ(combo.ValuesList.mid(8), (QStringList{u"'可配置;'"_s, u"0"_s}));
    panel.NewCtl(CtlLabel); // 194 leaves 56
    EXPECT_EQ(ctl(7)->geometry(), QRect(0, 194, 60, 20));
    EXPECT_EQ(panel.NewCtl(CtlMemo).ValuesList.at(3), u"2"_s); // 218 would leave 32
    EXPECT_EQ(ctl(8)->geometry(), QRect(0, 2, 150, 100));
    panel.NewCtl(CtlCheckBox);
    // Each kind has its own default size, and a new check box starts disabled. Type 9 is no kind,
    // so it yields empty lists.
    EXPECT_EQ(ctl(9)->width(), 40);
    EXPECT_FALSE(ctl(9)->isEnabled());
    EXPECT_TRUE(panel.NewCtl(9).ParamList.isEmpty());
}

TEST_F(DesignModeTest, CommitGivesLayoutLinesAndQuotedIdentifiers)
{
    // Moving the first overlay 10 pixels to the right makes its line l=20.
    drag(glass(0), QPoint(50, 10), QPoint(60, 10));
    // CommitDesgin leaves design mode and returns one line per control in panel order, plus the
    // quoted GUIDs in the same order.
    const TctlData data = panel.CommitDesgin();
    EXPECT_FALSE(panel.inDesign());
    EXPECT_EQ(data._ctlData, (QStringList{
                                 u"PartGUID='P''1',l=20,t=26,h=20,w=100,c_type=1,c_caption=''"_s,
                                 u"PartGUID='P''1',l=200,t=74,h=20,w=110,c_type=2,c_caption='',c_values='its;b',"
                                 "c_sValue=2"_s,
                                 u"PartGUID='P''1',l=30,t=122,h=20,w=60,c_type=3,c_caption='O''Neil:'"_s,
                                 u"PartGUID='P''1',l=150,t=122,h=100,w=150,c_type=4,c_caption=''"_s,
                                 u"PartGUID='P''1',l=300,t=26,h=20,w=40,c_type=5,c_caption='带''泵'"_s,
                             }));
    EXPECT_EQ(data._ctlGuid, (QStringList{u"'G1'"_s, u"'G2'"_s, u"'G3'"_s, u"'G4'"_s, u"'G5'"_s}));
}

TEST_F(DesignModeTest, DeleteRemovesOnlyWhatTheServerDeleted)
{
    // ConnectDelete sends a selected control's delete to the server as action 5. The handler
    // captures agree by reference, so each call answers with its current value.
    DesignDB::ConnectDelete(panel);
    bool agree = false;
    server.setHandler(FakeRoute::business(u"GetDesginInfo"_s).where(u"DataAction"_s, u"5"_s),
                      [&agree](const FakeRequest &) { return FakeReplies::result(agree); });
    // A press and release without a move select glass 1 alone.
    mouse(glass(1), QEvent::MouseButtonPress, QPoint(50, 10), Qt::LeftButton);
    mouse(glass(1), QEvent::MouseButtonRelease, QPoint(50, 10), Qt::NoButton);
    key(glass(1), Qt::Key_Delete);
    // The refused delete keeps the control, shows one message and leaves the overlay selected.
    EXPECT_EQ(panel.controlCount(), 5) << "refused by the server: kept";
    EXPECT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(glass(1)->IsFocus);

    agree = true;
    // Delete pressed on the panel acts on the current selection, the same control as before.
    key(&panel, Qt::Key_Delete);
    ASSERT_EQ(panel.controlCount(), 4);
    EXPECT_EQ(panel.controls().at(1)->c_Guid, u"G3"_s);
    // The chain is relinked: the first overlay now points at G3's overlay.
    EXPECT_EQ(glass(0)->NextPanel, glass(1));
    EXPECT_EQ(designCalls(), (QList<QStringList>{{u"DataAction=5"_s, u"CtlID=G2"_s, u"ResultDataset=0"_s},
                                                 {u"DataAction=5"_s, u"CtlID=G2"_s, u"ResultDataset=0"_s}}));
    // Runs pending deferred deletes so that objects queued for deletion by the removal are freed
    // before the panel is destroyed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(DesignModeTest, PropertyDialogKeepsInfoUnlessAnEntryIsPicked)
{
    // Index 1 is the drop-down list loaded from "it's;b" with setting 2.
    auto *combo = static_cast<TqvDesignComboBox *>(ctl(1));
    {
        // The dialog lives in its own scope, so the checks after it show that Save applied
        // everything before the dialog was destroyed.
        TFrmDesignInfo dialog;
        dialog.ShowInfo(CtlComboBox, combo, glass(1), u"00000001"_s);
        // The drop-down dialog is the tall one. It lists the entries one per line in the memo and
        // hides the caption and info pickers.
        EXPECT_EQ(dialog.height(), 233);
        EXPECT_EQ(dialog.mmoEntries->toPlainText(), u"it's\nb"_s);
        EXPECT_EQ(dialog.cbbEditable->currentIndex(), 1);
        EXPECT_TRUE(dialog.edtCaption->isHidden());
        EXPECT_TRUE(dialog.cbbInfo->isHidden());
        dialog.mmoEntries->setPlainText(u"1.6 L\n2.0 L"_s);
        // Index 0 makes the list editable. The width of 130 appears on the overlay as 130 + 4 =
        // 134.
        dialog.cbbEditable->setCurrentIndex(0);
        dialog.spnWidth->setValue(130);
        dialog.Save();
    }
    // The info stays unchanged because its picker is hidden for a drop-down list.
    EXPECT_EQ(panel.controls().at(1)->info, u"info2"_s);
    EXPECT_EQ(combo->entries(), (QStringList{u"1.6 L"_s, u"2.0 L"_s}));
    EXPECT_TRUE(combo->isEditable());
    EXPECT_EQ(glass(1)->geometry(), QRect(198, 74, 134, 20));

    TFrmDesignInfo labelDialog;
    labelDialog.ShowInfo(CtlLabel, ctl(2), glass(2), u"00000001"_s);
    EXPECT_EQ(labelDialog.height(), 118);
    EXPECT_EQ(labelDialog.edtCaption->text(), u"O'Neil:"_s);
    // The info is picked by its text and saved together with the new caption.
    labelDialog.cbbInfo->setCurrentIndex(labelDialog.cbbInfo->findText(u"info27"_s));
    labelDialog.edtCaption->setText(u"新标签"_s);
    labelDialog.Save();
    EXPECT_EQ(panel.controls().at(2)->info, u"info27"_s);
    EXPECT_EQ(static_cast<TqvDesignLable *>(ctl(2))->text(), u"新标签"_s);
    EXPECT_EQ(labelDialog.cbbInfo->findText(u"info26"_s), -1);

    TFrmDesignInfo editDialog;
    // An edit box has nothing to set, so ShowInfo leaves the dialog hidden.
    editDialog.ShowInfo(CtlEdit, ctl(0), glass(0), u"00000001"_s);
    EXPECT_FALSE(editDialog.isVisible());
}

TEST_F(DesignModeTest, LayoutLinesKeepTheTextOfEditsDropDownsAndMemos)
{
    static_cast<TqvDesignEdit *>(ctl(0))->setText(u"O'Neil"_s);
    static_cast<TqvDesignComboBox *>(ctl(1))->setCurrentIndex(1);
    static_cast<TqvDesignMemo *>(ctl(3))->setPlainText(u"第一行\n第二行"_s);
    const TctlData data = panel.CommitDesgin();
    ASSERT_EQ(data._ctlData.size(), 5);
    // The edit's text becomes its caption with the apostrophe doubled, and the list's caption is
    // its entry at index 1, "b".
    EXPECT_EQ(data._ctlData[0], u"PartGUID='P''1',l=10,t=26,h=20,w=100,c_type=1,c_caption='O''Neil'"_s);
    EXPECT_EQ(data._ctlData[1],
              u"PartGUID='P''1',l=200,t=74,h=20,w=110,c_type=2,c_caption='b',c_values='its;b',c_sValue=2"_s);
    // The memo's line break travels as the system's U+000B, so the line stays one line.
    EXPECT_EQ(data._ctlData[3], u"PartGUID='P''1',l=150,t=122,h=100,w=150,c_type=4,c_caption='第一行\v第二行'"_s);

    // A new control's list carries its text the same way; a new drop-down list offers its entry
    // without having chosen it.
    panel.BeginDesgin();
    const TNewCtlDataList combo = panel.NewCtl(CtlComboBox);
    auto *box = static_cast<TqvDesignComboBox *>(ctl(5));
    EXPECT_EQ(box->currentIndex(), -1);
    EXPECT_EQ(box->entries(), QStringList{u"可配置"_s});
    EXPECT_EQ(combo.ValuesList.at(7), u"''"_s);
    panel.NewCtl(CtlEdit);
    static_cast<TqvDesignEdit *>(ctl(6))->setText(u"2.0T"_s);
    // Text typed into the list's edit field becomes its caption even though it is no entry.
    box->setEditText(u"手写"_s);
    const TctlData again = panel.CommitDesgin();
    EXPECT_TRUE(again._ctlData[5].contains(u",c_type=2,c_caption='手写',c_values='可配置',"_s))
        << again._ctlData[5].toStdString();
    EXPECT_TRUE(again._ctlData[6].endsWith(u",c_type=1,c_caption='2.0T'"_s)) << again._ctlData[6].toStdString();
}

TEST_F(DesignModeTest, DoubleClickOpensThePropertyDialogAboveTheMouseOrNoneForAnEditBox)
{
    // The panel is shown at a known place and waited on, because the dialog's position comes from
    // global mouse coordinates.
    panel.move(100, 300);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    // Dialogs are looked up among the panel's children, so the count shows whether one was made
    // and kept.
    const auto dialogs = [this] { return panel.findChildren<TFrmDesignInfo *>(); };

    // An edit box has no properties to set: nothing is shown, and nothing is left behind.
    QTest::mouseDClick(glass(0), Qt::LeftButton, Qt::NoModifier, QPoint(30, 10));
    // Runs deferred deletes, so a dialog made and dropped for the edit box would be gone before
    // counting.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialogs().isEmpty());

    // A drop-down list's dialog is placed with its own height: its bottom edge on the mouse.
    const QPoint at(30, 10);
    QTest::mouseDClick(glass(1), Qt::LeftButton, Qt::NoModifier, at);
    ASSERT_EQ(dialogs().size(), 1);
    // The QPointer turns null when the dialog is deleted, which is how the test sees that closing
    // frees it.
    QPointer<TFrmDesignInfo> dialog = dialogs().first();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->height(), 233);
    const QPoint mouse = glass(1)->mapToGlobal(at);
    // The bottom edge sits on the mouse: the dialog's y is the global mouse y minus its own height
    // of 233.
    EXPECT_EQ(dialog->pos(), QPoint(mouse.x(), mouse.y() - 233));
    EXPECT_FALSE(dialog->mmoEntries->isHidden());

    // Closed, it is freed.
    dialog->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());

    // A label's dialog is the short one, placed the same way.
    QTest::mouseDClick(glass(2), Qt::LeftButton, Qt::NoModifier, at);
    ASSERT_EQ(dialogs().size(), 1);
    dialog = dialogs().first();
    EXPECT_EQ(dialog->height(), 118);
    const QPoint labelMouse = glass(2)->mapToGlobal(at);
    EXPECT_EQ(dialog->pos(), QPoint(labelMouse.x(), labelMouse.y() - 118));
    dialog->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
}

} // namespace
