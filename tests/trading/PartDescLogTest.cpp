// The part description log against the fake platform server through the real gateway: the lines
// per kind and mode, adding an entry (line breaks, result codes, a failed add keeping the text),
// the captions by kind and the buyer's configuration grid.

#include "DrawnText.h"
#include "SupplierLoginFixture.h"
#include "platform/memtable/MemTable.h"
#include "trading/TfrmPartDescLog.h"
#include "trading/TradingScreens.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QMutex>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

using namespace Qt::StringLiterals;

namespace {

// Builds on a supplier login and answers GetPartDesLog from a list of entries plus a configuration
// reply that tests can change.
class PartDescLogTest : public SupplierLoginTest
{
protected:
    void SetUp() override
    {
        SupplierLoginTest::SetUp();
        if (HasFatalFailure())
            return;
        // One handler serves every action. Action 5 gets the configuration reply, and a request
        // with IsEdit=1 first appends its Remark. Every other request gets all entries as log
        // rows, so an added entry shows on the next list read. The mutex serialises access to
        // entries.
        server.setHandler(route, [this](const FakeRequest &request) {
            QMutexLocker locked(&lock);
            if (request.paramsValue(u"DataAction"_s) == u"5"_s)
                return configReply();
            if (request.paramsValue(u"IsEdit"_s) == u"1"_s)
                entries << request.paramsValue(u"Remark"_s);
            QList<QVariantList> rows;
            for (const QString &entry : std::as_const(entries))
                rows << QVariantList{u"2024-06-15 10:00"_s, u"陈丽"_s, entry};
            return FakeReplies::dataSets({FakeReplies::table({{u"CreDate"_s, FieldType::Text, 20},
                                                              {u"Name"_s, FieldType::Text, 20},
                                                              {u"Remark"_s, FieldType::Text, 400}},
                                                             rows)});
        });
    }
    void TearDown() override
    {
        // Resets the TradingScreens opener to empty before the base teardown.
        TradingScreens::setPartDescLogOpener({});
        SupplierLoginTest::TearDown();
    }

    // Sends three tables: the items (ConfigID, name, Required, SelModel), their values keyed by
    // DocEntry = ConfigID, and the chosen values by ConfigID, ShowOrder and CfgValueID. C3 has no
    // values at all.
    RemoteValue configReply() const
    {
        QList<QVariantList> items;
        if (withConfig)
            items = {{u"C1"_s, u"雷达孔"_s, true, 0}, {u"C2"_s, u"附件"_s, false, 1}, {u"C3"_s, u"颜色"_s, false, 3}};
        // C4 uses SelModel 0, and its six colour values are sent even when C4 itself is not.
        if (withColours)
            items.append({u"C4"_s, u"车身颜色"_s, false, 0});
        QList<QVariantList> values = {{u"C1"_s, u"不带孔"_s, u"V1"_s},
                                      {u"C2"_s, u"拖车钩盖"_s, u"V3"_s},
                                      {u"C1"_s, u"带4孔"_s, u"V2"_s},
                                      {u"C2"_s, u"饰条"_s, u"V4"_s},
                                      {u"C2"_s, u"支架"_s, u"V5"_s}};
        for (const QString &colour : {u"糖果白"_s, u"珍珠白"_s, u"极地银"_s, u"宝石蓝"_s, u"曜石黑"_s, u"熔岩红"_s})
            values.append({u"C4"_s, colour, QString(u"VC-"_s + colour)});
        return FakeReplies::dataSets(
            {FakeReplies::table({{u"ConfigID"_s, FieldType::Text, 36},
                                 {u"name"_s, FieldType::Text, 40},
                                 {u"Required"_s, FieldType::Boolean, 0},
                                 {u"SelModel"_s, FieldType::Integer, 0}},
                                items),
             FakeReplies::table({{u"DocEntry"_s, FieldType::Text, 36},
                                 {u"value"_s, FieldType::Text, 40},
                                 {u"DatarowID"_s, FieldType::Text, 36}},
                                values),
             FakeReplies::table({{u"ConfigID"_s, FieldType::Text, 36},
                                 {u"ShowOrder"_s, FieldType::Text, 4},
                                 {u"CfgValueID"_s, FieldType::Text, 36}},
                                {{u"C2"_s, u"0"_s, u"V3"_s}, {u"C1"_s, u"1"_s, u"V2"_s}, {u"C2"_s, u"2"_s, u"V5"_s}})});
    }

    QList<QStringList> sent() const { return linesSent(route); }

    // Opens the dialog for part PART-1 with the given kind and add permission; FormShow performs
    // the reads.
    std::unique_ptr<TfrmPartDescLog> open(const QString &kind, bool canAdd)
    {
        auto dialog = std::make_unique<TfrmPartDescLog>();
        dialog->SearchKind = kind;
        dialog->pPartID = u"PART-1"_s;
        dialog->CanAdd = canAdd;
        dialog->FormShow();
        return dialog;
    }

    FakeRoute route = FakeRoute::business(u"GetPartDesLog"_s);
    QMutex lock;
    // The first entry stores its line break as a vertical tab.
    QStringList entries{u"第一条\v第二行"_s, u"原车喷漆件"_s};
    bool withConfig = true;
    bool withColours = false; // a fourth item with six colours to choose from
};

// For each kind, the log read sends DataAction equal to the kind with IsEdit=0. Only kind 1 first
// reads the configuration (action 5, SearchKind=1) and shows its panel. Kinds 3 and 4 share the
// return-reason captions. The first row shows in the memo with its vertical tab turned into a line
// break, and in the grid as a space.
TEST_F(PartDescLogTest, LinesAndCaptionsByKind)
{
    const struct
    {
        QString kind;
        bool config;
        QString column;
        QString window;
    } cases[] = {
        {u"1"_s, true, u"询价配件备注"_s, u"询价配件配置及描述"_s},
        {u"2"_s, false, u"采购配件备注"_s, u"采购配件备注"_s},
        {u"3"_s, false, u"详细退货原因"_s, u"详细退货原因"_s},
        {u"4"_s, false, u"详细退货原因"_s, u"详细退货原因"_s},
        {u"7"_s, false, u"配件描述"_s, u"配件描述日志"_s},
    };
    for (const auto &c : cases) {
        server.clearRequests();
        auto dialog = open(c.kind, false);
        QList<QStringList> expected;
        if (c.config)
            expected << QStringList{u"DataAction=5"_s, u"ResultDataset=1"_s, u"DocEntry=PART-1"_s, u"SearchKind=1"_s};
        expected << QStringList{u"DataAction="_s + c.kind, u"ResultDataset=1"_s, u"DocEntry=PART-1"_s, u"IsEdit=0"_s};
        EXPECT_EQ(sent(), expected) << c.kind.toStdString();
        EXPECT_EQ(dialog->grdLog->horizontalHeaderItem(2)->text(), c.column);
        EXPECT_EQ(dialog->windowTitle(), c.window);
        EXPECT_EQ(dialog->pnlConfig->isVisibleTo(dialog.get()), c.config);
        ASSERT_EQ(dialog->grdLog->rowCount(), 2);
        EXPECT_EQ(dialog->mmoRemark->toPlainText(), u"第一条\n第二行"_s);
        EXPECT_EQ(dialog->grdLog->item(0, 2)->text(), u"第一条 第二行"_s);
        // Selecting row 1 moves the memo to that entry.
        dialog->grdLog->setCurrentCell(1, 0);
        EXPECT_EQ(dialog->mmoRemark->toPlainText(), u"原车喷漆件"_s);
    }
}

// The first click enters edit mode with an empty memo and a save caption. The second trims the
// text and turns each of \r\n, \r and \n into one \v, so "  a\r\nb\rc\nd  " is sent as
// "a\vb\vc\vd". After success the grid is read again with three rows, and closing returns 1.
TEST_F(PartDescLogTest, AddingAnEntrySendsLineBreaksAsVerticalTabsAndClosesWithOne)
{
    auto dialog = open(u"2"_s, true);
    ASSERT_TRUE(dialog->btnAdd->isEnabled());
    dialog->btnAdd->click();
    EXPECT_TRUE(dialog->InEditMode());
    EXPECT_FALSE(dialog->mmoRemark->isReadOnly());
    EXPECT_TRUE(dialog->mmoRemark->toPlainText().isEmpty());
    EXPECT_EQ(dialog->btnAdd->text(), u"保存(&S)"_s);
    dialog->mmoRemark->setPlainText(u"  a\r\nb\rc\nd  "_s);
    dialog->btnAdd->click();
    EXPECT_EQ(sent().last(), (QStringList{u"DataAction=2"_s, u"ResultDataset=1"_s, u"DocEntry=PART-1"_s,
                                          u"Remark=a\vb\vc\vd"_s, u"IsEdit=1"_s}));
    EXPECT_TRUE(dialog->HasAppend);
    EXPECT_FALSE(dialog->InEditMode());
    EXPECT_EQ(dialog->btnAdd->text(), u"添加(&A)"_s);
    EXPECT_EQ(dialog->grdLog->rowCount(), 3);
    dialog->btnClose->click();
    EXPECT_EQ(dialog->result(), 1);
}

TEST_F(PartDescLogTest, AFailedAddKeepsTheTextAndClosesWithEight)
{
    auto dialog = open(u"2"_s, true);
    dialog->btnAdd->click();
    dialog->mmoRemark->setPlainText(u"客户要求原厂件"_s);
    // Only the add request fails; list reads still answer.
    server.queueReply(route.where(u"IsEdit"_s, u"1"_s), FakeReplies::result(false));
    dialog->btnAdd->click();
    EXPECT_EQ(boxes.shown().size(), 1);
    EXPECT_FALSE(dialog->HasAppend);
    EXPECT_TRUE(dialog->InEditMode());
    EXPECT_EQ(dialog->mmoRemark->toPlainText(), u"客户要求原厂件"_s);
    EXPECT_EQ(dialog->grdLog->rowCount(), 2);
    dialog->btnClose->click();
    // With no entry saved, the close result is 8.
    EXPECT_EQ(dialog->result(), 8);
}

TEST_F(PartDescLogTest, BlankRemarksCancelAndReadOnlyCallers)
{
    auto dialog = open(u"2"_s, true);
    const qsizetype before = sent().size();
    dialog->btnAdd->click();
    // Whitespace only: the save click sends nothing and the dialog stays in edit mode.
    dialog->mmoRemark->setPlainText(u" \n\t "_s);
    dialog->btnAdd->click();
    EXPECT_EQ(sent().size(), before);
    EXPECT_TRUE(dialog->InEditMode());
    dialog->btnCancel->click();
    EXPECT_FALSE(dialog->InEditMode());
    // Cancel brings back the selected entry's text.
    EXPECT_EQ(dialog->mmoRemark->toPlainText(), u"第一条\n第二行"_s);
    dialog->btnClose->click();
    EXPECT_EQ(dialog->result(), 8);

    auto readOnly = open(u"1"_s, false);
    EXPECT_FALSE(readOnly->btnAdd->isEnabled());
    // Called directly, AddClicked still refuses when adding is not allowed.
    readOnly->AddClicked();
    EXPECT_FALSE(readOnly->InEditMode());
}

// Entering edit mode relabels the add button in place, keeps close where it was and shows cancel
// clear of add.
TEST_F(PartDescLogTest, AddingMovesNoButton)
{
    auto dialog = open(u"2"_s, true);
    dialog->show();
    QApplication::processEvents();
    const QRect add = dialog->btnAdd->geometry();
    const QRect close = dialog->btnClose->geometry();
    dialog->btnAdd->click();
    QApplication::processEvents();
    ASSERT_TRUE(dialog->btnCancel->isVisible());
    EXPECT_EQ(dialog->btnAdd->text(), u"保存(&S)"_s);
    EXPECT_EQ(dialog->btnAdd->geometry(), add);
    EXPECT_EQ(dialog->btnClose->geometry(), close);
    EXPECT_FALSE(dialog->btnCancel->geometry().intersects(add));
    dialog->btnCancel->click();
    QApplication::processEvents();
    EXPECT_EQ(dialog->btnAdd->geometry(), add);
}

TEST_F(PartDescLogTest, TheBuyersConfigurationGrid)
{
    auto dialog = open(u"1"_s, false);
    // C1 is required, so its caption gets a leading star, and with SelModel 0 its value is the
    // single chosen V2. C2 uses SelModel 1 and lists the positions of its chosen values as
    // ";0,2,": 拖车钩盖 is first and 支架 third of its three. C3 has no options, so it has no value and
    // no cell widget.
    const QList<PartDescLogRead::ConfigRow> rows = dialog->read()->ConfigRows();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].caption, u"*雷达孔："_s);
    EXPECT_EQ(rows[0].value, u"V2"_s);
    EXPECT_EQ(rows[1].caption, u"附件："_s);
    EXPECT_EQ(rows[1].value, u";0,2,"_s); // one leading ";"
    EXPECT_EQ(rows[2].value, QString());
    EXPECT_TRUE(rows[2].options.isEmpty());

    const QTableWidget *grid = dialog->grdConfig;
    ASSERT_EQ(grid->rowCount(), 3);
    auto checked = [grid](int row) {
        QStringList names;
        for (const QAbstractButton *b : grid->cellWidget(row, 1)->findChildren<QAbstractButton *>())
            if (b->isChecked())
                names << b->text();
        return names;
    };
    EXPECT_EQ(checked(0), QStringList{u"带4孔"_s});
    EXPECT_EQ(checked(1), (QStringList{u"拖车钩盖"_s, u"支架"_s}));
    EXPECT_EQ(grid->cellWidget(2, 1), nullptr);

    // Without items, the configuration panel stays hidden even for kind 1.
    withConfig = false;
    auto none = open(u"1"_s, false);
    EXPECT_FALSE(none->pnlConfig->isVisibleTo(none.get()));
}

TEST_F(PartDescLogTest, EveryOptionCaptionIsShownWholeInTheNarrowPanel)
{
    // Adds C4 with six colours. Row 2 (C3) has no options and is skipped.
    withColours = true;
    auto dialog = open(u"1"_s, false);
    dialog->show();
    QCoreApplication::processEvents();
    const QTableWidget *grid = dialog->grdConfig;
    ASSERT_EQ(grid->rowCount(), 4);
    for (const int row : {0, 1, 3}) {
        SCOPED_TRACE(row);
        const QWidget *cell = grid->cellWidget(row, 1);
        ASSERT_NE(cell, nullptr);
        const QList<QAbstractButton *> buttons = cell->findChildren<QAbstractButton *>();
        ASSERT_FALSE(buttons.isEmpty());
        for (const QAbstractButton *button : buttons) {
            // Not squeezed below what its caption needs, inside its cell, inside the row, on no other.
            EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
            for (const QAbstractButton *other : buttons) {
                EXPECT_TRUE(other == button || !other->geometry().intersects(button->geometry()))
                    << button->text().toStdString() << " on " << other->text().toStdString();
            }
            EXPECT_LE(button->geometry().right(), cell->width() - 1) << button->text().toStdString();
            EXPECT_LE(button->geometry().bottom(), grid->rowHeight(row) - 1) << button->text().toStdString();
        }
        // The cell's right edge stays within the viewport, so no options lie past its width.
        EXPECT_LE(cell->mapTo(grid->viewport(), QPoint(cell->width(), 0)).x(), grid->viewport()->width());
        // The row grows to hold every line of options: no caption is cut.
        const QStringList cut = DrawnText::cutTexts(grid->cellWidget(row, 1), u"配置"_s);
        EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
    }
}

TEST_F(PartDescLogTest, TheScreensOpenItModallyAndReadItsResult)
{
    QString title;
    modals.queue([&](QDialog &dialog) {
        title = dialog.windowTitle();
        dialog.reject();
    });
    // The opener gets a null parent, a flag, kind "2" and the part. Rejecting returns 8, the title
    // is the kind-2 one, and only the log read is sent.
    EXPECT_EQ(TradingScreens::showPartDescLog(nullptr, {false, u"2"_s, u"PART-1"_s, QString()}), 8);
    EXPECT_EQ(title, u"采购配件备注"_s);
    EXPECT_EQ(sent().size(), 1);
}

} // namespace
