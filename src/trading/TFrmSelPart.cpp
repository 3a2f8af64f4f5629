/*
 * Lets the user pick a catalogue part by name and configure it, or switch to manual entry; either
 * way the dialog closes with 1. Typing fetches suggestions into kbmtblSearch and kbmtblSearch2,
 * listed in lstSuggest under the box. Search fills kbmtblPart and lays out one clickable tile per
 * part. A suggestion or a tile sets SelID and SelName and leads to ChoosePart, which runs
 * TFrmPartConfigSel, takes its tables and records the choice. ManualEnter fills the M fields and
 * sets ISMEnter instead. m_suggesting and m_searching stop nested remote waits from re-entering.
 */
#include "TFrmSelPart.h"

#include "PartPickRules.h"
#include "SolutionCalls.h"
#include "TFrmPartConfigSel.h"
#include "TFrmPartManualEnter.h"
#include "TFrmSearchInfo.h"
#include "core/DesignDB.h"
#include "platform/memtable/MemTable.h"
#include "platform/remote/RemoteValue.h"
#include "platform/ui/MessageBoxService.h"
#include "platform/ui/ModalDialogs.h"
#include "platform/ui/ScreenGate.h"
#include "platform/ui/ServerText.h"

#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

using namespace Qt::StringLiterals;

namespace {

// Dynamic property names stored on each tile. eventFilter recognises a tile, or a label inside
// one, by walking up to the first object with KeyProperty.
constexpr char KeyProperty[] = "partKey";
constexpr char NameProperty[] = "partName";
// Pixels the results move per notch of the wheel.
constexpr int WheelStep = 10;

// Fields of the scratch table given to TFrmPartConfigSel for the user's custom values. There are
// two 36-character GUID fields plus info1 to info30 at 50 characters each, 32 fields in all.
QList<MemField> userDataFields()
{
    QList<MemField> fields = {{u"PartGuid"_s, FieldType::Text, 36}, {u"RecordGUID"_s, FieldType::Text, 36}};
    for (int i = 1; i <= 30; ++i)
        fields.append({u"info"_s + QString::number(i), FieldType::Text, 50});
    return fields;
}

} // namespace

TFrmSelPart::TFrmSelPart(QWidget *parent)
    : TFrmBase(parent, Style::Dialog)
{
    setObjectName(u"FrmSelPart"_s);
    setWindowTitle(u"选择配件"_s);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    resize(780, 520);
    kbmtblSearch = new MemTable(this);
    kbmtblSearch2 = new MemTable(this);
    kbmtblPart = new MemTable(this);
    kbmtblTempUserData = new MemTable(this);
    kbmtblTempUserData->defineFields(userDataFields());
    kbmtblTempPartShow = new MemTable(this);
    kbmtblTempConfigShow = new MemTable(this);

    auto *layout = new QVBoxLayout(this);
    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(new QLabel(u"配件名称："_s, this));
    edtSearch = new QLineEdit(this);
    // Typing goes on while suggestions are read: the picker drops replies for text typed over.
    ScreenGate::setOptedOut(edtSearch);
    edtSearch->setObjectName(u"edtSearch"_s);
    edtSearch->setMaxLength(100);
    // The filter handles the arrow keys, Enter and mouse presses in the box.
    edtSearch->installEventFilter(this);
    searchRow->addWidget(edtSearch, 1);
    btnSearch = new QPushButton(u"搜索"_s, this);
    btnSearch->setObjectName(u"btnSearch"_s);
    searchRow->addWidget(btnSearch);
    layout->addLayout(searchRow);

    grpResult = new QGroupBox(u"配件查询结果"_s, this);
    grpResult->setObjectName(u"grpResult"_s);
    auto *resultLayout = new QVBoxLayout(grpResult);
    scrResult = new QScrollArea(grpResult);
    scrResult->setObjectName(u"scrResult"_s);
    // Not resizable: Search sizes pnlResult itself to the tile area, and the scroll bars follow
    // that size.
    scrResult->setWidgetResizable(false);
    pnlResult = new QWidget;
    pnlResult->setObjectName(u"pnlResult"_s);
    scrResult->setWidget(pnlResult);
    // The wheel moves the results by a fixed step (below), not by the style's lines.
    scrResult->viewport()->installEventFilter(this);
    resultLayout->addWidget(scrResult);
    layout->addWidget(grpResult, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btnManual = new QPushButton(u"手工录入配件信息"_s, this);
    btnManual->setObjectName(u"btnManual"_s);
    btnCancel = new QPushButton(u"取消"_s, this);
    btnCancel->setObjectName(u"btnCancel"_s);
    buttons->addWidget(btnManual);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);

    // A child above the other controls, not a pop-up: the focus stays in the search box.
    lstSuggest = new QTreeWidget(this);
    lstSuggest->setObjectName(u"lstSuggest"_s);
    // Three columns, but ShowSuggestions fills only the first with the caption; the part key goes
    // in that column's user data.
    lstSuggest->setColumnCount(3);
    lstSuggest->setHeaderHidden(true);
    lstSuggest->setRootIsDecorated(false);
    // With no focus of its own, the list lets the arrow keys in edtSearch move its current item.
    lstSuggest->setFocusPolicy(Qt::NoFocus);
    lstSuggest->setColumnWidth(0, 220);
    lstSuggest->setVisible(false);

    connect(edtSearch, &QLineEdit::textChanged, this, &TFrmSelPart::SearchTextChanged);
    connect(lstSuggest, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        // SelectSuggestion sets SelID before ChoosePart runs, so ChoosePart does not return early
        // on an empty key.
        SelectSuggestion(lstSuggest->indexOfTopLevelItem(item));
        lstSuggest->setVisible(false);
        ChoosePart();
    });
    connect(btnSearch, &QPushButton::clicked, this, &TFrmSelPart::Search);
    connect(btnManual, &QPushButton::clicked, this, &TFrmSelPart::ManualEnter);
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(2); });
    FormCreate();
}

TFrmSelPart::~TFrmSelPart() = default;

void TFrmSelPart::showEvent(QShowEvent *event)
{
    TFrmBase::showEvent(event);
    // Placed on show, once the layout has set the box's position. SearchCount and SelName are
    // reset so a reused dialog starts without a selection; SelID is not reset here.
    PlaceSuggestions();
    SearchCount = 0;
    SelName.clear();
    edtSearch->setFocus();
}

void TFrmSelPart::PlaceSuggestions()
{
    // The list sits just under the search box and is as wide as it. Its height comes from the row
    // count of both suggestion tables together.
    const QPoint below = edtSearch->mapTo(this, QPoint(0, edtSearch->height()));
    const int rows = kbmtblSearch->recordCount() + kbmtblSearch2->recordCount();
    lstSuggest->setGeometry(below.x(), below.y(), edtSearch->width(), PartPickRules::SuggestionHeight(rows));
}

void TFrmSelPart::SearchTextChanged(const QString &text)
{
    // Whitespace-only text hides the list without asking the server.
    if (text.trimmed().isEmpty()) {
        lstSuggest->setVisible(false);
        SearchCount = 0;
        return;
    }
    // Text equal to SelName comes from a chosen suggestion being written back, so nothing is
    // asked.
    if (text != SelName)
        LoadSuggestions();
}

void TFrmSelPart::LoadSuggestions()
{
    // The gateway keeps the event loop turning while it waits, so typing on asks again from inside
    // the wait: that ask is left to the outer one, which asks once more for the text as it is then.
    // Suggestions for a text the box no longer holds are never shown.
    if (m_suggesting) {
        m_suggestAgain = true;
        return;
    }
    m_suggesting = true;
    // The guard clears the flag on every return, including the early ones inside the loop.
    const auto done = qScopeGuard([this] { m_suggesting = false; });
    do {
        m_suggestAgain = false;
        const QString text = edtSearch->text();
        // Checked again each round because the text may have changed during the previous wait.
        if (text.trimmed().isEmpty() || text == SelName)
            return;
        RemoteValue reply;
        // A failed read ends the loop and drops any repeat that was queued during it.
        if (!SolutionCalls::ReadOrSay(QString::fromUtf16(PartPickRules::PartBusiness),
                                      PartPickRules::SuggestionLines(text), reply))
            return;
        // Example: "ab" is sent and "abc" is typed during the wait. The inner call only sets
        // m_suggestAgain. The reply for "ab" is discarded, and the next round asks for "abc".
        if (edtSearch->text() == text)
            ShowSuggestions(text, reply);
        else
            m_suggestAgain = true;
    } while (m_suggestAgain);
}

void TFrmSelPart::ShowSuggestions(const QString &text, const RemoteValue &reply)
{
    // A reply without the expected datasets empties both tables instead of ending the dialog with
    // an error.
    try {
        kbmtblSearch->copyFromDataSet(replyTable(reply, u"Dataset0"_s));
        kbmtblSearch2->copyFromDataSet(replyTable(reply, u"Dataset1"_s));
    } catch (const MemTableError &) {
        kbmtblSearch->empty();
        kbmtblSearch2->empty();
    }
    const QList<PartPickRules::Suggestion> entries = PartPickRules::Suggestions(*kbmtblSearch, *kbmtblSearch2);
    lstSuggest->clear();
    for (const PartPickRules::Suggestion &entry : entries) {
        auto *item = new QTreeWidgetItem(lstSuggest, QStringList{entry.caption});
        item->setData(0, Qt::UserRole, entry.key);
    }
    // SearchCount is the number of entries listed, 0 when there are none. Any selection from an
    // older list is cleared.
    SearchCount = int(entries.size());
    SelName.clear();
    SelID.clear();
    if (entries.isEmpty()) {
        lstSuggest->setVisible(false);
        return;
    }
    // SearchKey keeps the text the list came from, and ChoosePart sends it with the choice.
    // MatchPart is cleared so a part chosen again under a new key is recorded again.
    SearchKey = text;
    MatchPart.clear();
    PlaceSuggestions();
    lstSuggest->setVisible(true);
    lstSuggest->raise();
    // An exact match of the first caption is preselected, so Enter configures that part instead of
    // running a search.
    if (text == entries.first().caption) {
        SelName = entries.first().caption;
        SelID = entries.first().key;
        lstSuggest->setCurrentItem(lstSuggest->topLevelItem(0));
    }
    // Tiles from an earlier search are removed while a suggestion list is shown.
    ClearTiles();
}

void TFrmSelPart::SelectSuggestion(int index)
{
    QTreeWidgetItem *item = lstSuggest->topLevelItem(index);
    // An index out of range gives a null item and changes nothing.
    if (!item)
        return;
    lstSuggest->setCurrentItem(item);
    SelName = item->text(0);
    SelID = item->data(0, Qt::UserRole).toString();
    // SelName equals the new text, so no new suggestions are asked for.
    edtSearch->setText(SelName);
    edtSearch->setCursorPosition(int(SelName.size()));
}

bool TFrmSelPart::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edtSearch && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // The arrows only move through a visible list and stop at either end. From no current
        // item, Down goes to row 0 and Up does nothing. The key is consumed either way, so the
        // cursor in the box stays put.
        if (!lstSuggest->isHidden() && (key == Qt::Key_Down || key == Qt::Key_Up)) {
            const int current =
                lstSuggest->currentItem() ? lstSuggest->indexOfTopLevelItem(lstSuggest->currentItem()) : -1;
            const int next = key == Qt::Key_Down ? current + 1 : current - 1;
            if (next >= 0 && next < lstSuggest->topLevelItemCount())
                SelectSuggestion(next);
            return true;
        }
        // Enter with a selection configures it; otherwise it runs a full search. An empty box does
        // nothing, and the key is consumed in all cases. Whitespace-only text still reaches
        // Search, which reports it.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (!edtSearch->text().isEmpty()) {
                lstSuggest->setVisible(false);
                if (!SelID.isEmpty())
                    ChoosePart();
                else
                    Search();
            }
            return true;
        }
    }
    // A click in the box brings the list back for text that has not been chosen yet.
    if (watched == edtSearch && event->type() == QEvent::MouseButtonPress && !edtSearch->text().trimmed().isEmpty()
        && edtSearch->text() != SelName)
        LoadSuggestions();
    if (watched == scrResult->viewport() && event->type() == QEvent::Wheel) {
        QScrollBar *bar = scrResult->verticalScrollBar();
        // angleDelta counts eighths of a degree, 120 per notch, so a notch moves 10 pixels. For
        // example, a forward delta of 240 lowers the bar value by 20 and scrolls up.
        bar->setValue(bar->value() - static_cast<QWheelEvent *>(event)->angleDelta().y() * WheelStep / 120);
        return true;
    }
    // The mouse over a tile puts the focus into the results, so that the wheel scrolls them.
    if (event->type() == QEvent::Enter && watched->parent() == pnlResult && watched->property(KeyProperty).isValid())
        scrResult->setFocus(Qt::MouseFocusReason);
    // A release on a tile or on one of its filtered labels walks up to the tile. The parentWidget
    // check keeps any other object with the property out.
    if (event->type() == QEvent::MouseButtonRelease) {
        QObject *target = watched;
        while (target && !target->property(KeyProperty).isValid())
            target = target->parent();
        if (auto *tile = qobject_cast<QFrame *>(target); tile && tile->parentWidget() == pnlResult) {
            ChooseTile(tile);
            return true;
        }
    }
    return TFrmBase::eventFilter(watched, event);
}

void TFrmSelPart::Search()
{
    // Enter in the box while a search waits would start a second one inside the first.
    if (m_searching)
        return;
    m_searching = true;
    const auto done = qScopeGuard([this] { m_searching = false; });
    // The button stays disabled during the wait and is enabled again on each way out: empty text,
    // a read result, or a failed read.
    btnSearch->setEnabled(false);
    lstSuggest->setVisible(false);
    SearchCount = 0;
    SelName.clear();
    SelID.clear();
    const QString text = edtSearch->text();
    if (text.trimmed().isEmpty()) {
        MessageBoxes::showMessage(u"请输入要查找的配件名称。"_s);
        edtSearch->setFocus();
        btnSearch->setEnabled(true);
        return;
    }
    // Tiles are removed before the request, so a failed read leaves the result area empty.
    ClearTiles();
    RemoteValue reply;
    bool found = false;
    if (SolutionCalls::ReadOrSay(QString::fromUtf16(PartPickRules::PartBusiness), PartPickRules::SearchLines(text),
                                 reply)) {
        try {
            kbmtblPart->copyFromDataSet(replyTable(reply, u"Dataset0"_s));
        } catch (const MemTableError &) {
            kbmtblPart->empty();
        }
        // findField returns a negative index for a missing field. A reply without both DocEntry
        // and Name counts as no result.
        const int key = kbmtblPart->findField(u"DocEntry");
        const int name = kbmtblPart->findField(u"Name");
        if (!kbmtblPart->isEmpty() && key >= 0 && name >= 0) {
            found = true;
            SearchKey = text;
            MatchPart.clear();
            const int width = scrResult->viewport()->width();
            // Tiles are laid out for the viewport's current width. The panel is at least one tile
            // wide and tall enough for all the rows.
            const int perRow = PartPickRules::TilesPerRow(width);
            pnlResult->resize(qMax(width, PartPickRules::TileWidth),
                              PartPickRules::TileAreaHeight(kbmtblPart->recordCount(), width));
            for (int i = 0; i < kbmtblPart->recordCount(); ++i) {
                const MemRow row = kbmtblPart->row(i);
                AddPartTile(row.asString(key), row.asString(name), i, perRow);
            }
            grpResult->setVisible(true);
        }
        btnSearch->setEnabled(true);
        // Nothing found, including a reply without the needed fields, shows the notice. A result
        // of 1 leads to manual entry; any other result goes back to the text, selected for
        // retyping.
        if (!found) {
            TFrmSearchInfo notice(this);
            if (ModalDialogs::exec(notice) == 1) {
                ManualEnter();
            } else {
                edtSearch->selectAll();
                edtSearch->setFocus();
            }
        }
        return;
    }
    // A failed read shows no notice; only the button is enabled again.
    btnSearch->setEnabled(true);
}

void TFrmSelPart::ClearTiles()
{
    // Deleting at once takes the tiles out of findChildren before new ones are added.
    for (QFrame *tile : Tiles())
        delete tile;
}

QList<QFrame *> TFrmSelPart::Tiles() const
{
    // Only direct children named partTile are returned, so the dividers and labels inside tiles
    // are not counted.
    return pnlResult->findChildren<QFrame *>(u"partTile"_s, Qt::FindDirectChildrenOnly);
}

void TFrmSelPart::AddPartTile(const QString &key, const QString &name, int index, int perRow)
{
    auto *tile = new QFrame(pnlResult);
    tile->setObjectName(u"partTile"_s);
    tile->setProperty(KeyProperty, key);
    tile->setProperty(NameProperty, name);
    tile->setFrameShape(QFrame::Box);
    tile->setAutoFillBackground(true);
    QPalette palette = tile->palette();
    palette.setColor(QPalette::Window, Qt::white);
    tile->setPalette(palette);
    const int w = PartPickRules::TileWidth - 12;
    // Cells are TileWidth apart, with a 6-pixel margin and tiles 12 pixels narrower, which leaves
    // a gap between them. Example: with 3 per row, index 4 falls in column 1 of row 1, at x =
    // TileWidth + 6 and y = TileRowHeight + 4.
    tile->setGeometry((index % perRow) * PartPickRules::TileWidth + 6,
                      (index / perRow) * PartPickRules::TileRowHeight + 4, w, PartPickRules::TileHeight);
    auto *caption = new QLabel(name, tile);
    // Plain text, so a part name from the server is not read as markup.
    caption->setTextFormat(Qt::PlainText);
    caption->setToolTip(ServerText::plainToolTip(name));
    caption->setGeometry(6, PartPickRules::TileHeight / 2 - 12, w - 56, 20);
    auto *divider = new QFrame(tile);
    divider->setFrameShape(QFrame::VLine);
    divider->setGeometry(w - 50, 5, 1, PartPickRules::TileHeight - 12);
    auto *add = new QLabel(u"+"_s, tile);
    add->setToolTip(u"添加配件"_s);
    add->setAlignment(Qt::AlignCenter);
    add->setGeometry(w - 33, PartPickRules::TileHeight / 2 - 8, 16, 16);
    add->setStyleSheet(u"color: white; background: #2f7fd0; font-weight: bold;"_s);
    // Filtering the tile and both labels lets a click on any of them reach eventFilter; the
    // divider is not filtered.
    for (QWidget *w2 : {static_cast<QWidget *>(tile), static_cast<QWidget *>(caption), static_cast<QWidget *>(add)})
        w2->installEventFilter(this);
    tile->show();
}

void TFrmSelPart::ChooseTile(QFrame *tile)
{
    // The tile is disabled while it is being configured. It is enabled again afterwards unless the
    // dialog is still visible with result 1.
    tile->setEnabled(false);
    SelID = tile->property(KeyProperty).toString();
    SelName = tile->property(NameProperty).toString();
    ChoosePart();
    if (!isVisible() || result() != 1)
        tile->setEnabled(true);
}

void TFrmSelPart::ChoosePart()
{
    // With no key there is nothing to configure; Enter and a suggestion click rely on this check.
    if (SelID.isEmpty())
        return;
    TFrmPartConfigSel config(this);
    // The config dialog starts a new line with quantity 1, no part number and the remark handed
    // in. Its custom values go to the scratch user-data table.
    config.ConfigAction = TTableAction::TaAppend;
    config.CCstQlt = QString::fromUtf16(PartPickRules::NewPart);
    config.CNum = u"1"_s;
    config.CPartNo.clear();
    config.CRemark = OldRemark;
    config.CPartID = SelID;
    config.CPartName = SelName;
    config.IsShowLink = false;
    config.LoadConfig(nullptr, kbmtblTempUserData);
    config.setWindowTitle(SelName + u" 配置表"_s);
    if (ModalDialogs::exec(config) != 1)
        return;
    try {
        DesignDB::StoreRecordValues(*kbmtblTempUserData, *config.pnl);
    } catch (const MemTableError &) {
        // A line without the custom values the user entered would be saved without them: the
        // choice is not taken, and the picker stays open to choose again.
        MessageBoxes::showMessage(QString::fromUtf16(PartPickRules::CustomValuesFailed));
        return;
    }
    // The picker's own tables take the config dialog's tables here, because the dialog is local to
    // this method.
    kbmtblTempPartShow->copyFromDataSet(config.kbmtblTempPart->toDataSet());
    kbmtblTempConfigShow->copyFromDataSet(config.kbmtblTempConfig->toDataSet());
    const QString chosen = SelID;
    // Clearing fires SearchTextChanged, which for empty text only hides the list and resets
    // SearchCount.
    edtSearch->clear();
    // Each part is recorded once per search key, because MatchPart is cleared when a new list or
    // search starts. A failed write is reported but does not stop the choice.
    if (!MatchPart.contains(chosen)) {
        if (!SolutionCalls::Write(QString::fromUtf16(PartPickRules::PartBusiness),
                                  PartPickRules::RecordChoiceLines(chosen, SearchKey)))
            MessageBoxes::showError(u"保存数据失败，请联系开发中心"_s);
        MatchPart.append(chosen);
    }
    // False tells the caller to read the show tables, not the manual fields.
    ISMEnter = false;
    done(1);
}

void TFrmSelPart::ManualEnter()
{
    // Disabled during the dialog so it cannot be opened twice. The box text and the remark are
    // passed in as the starting values.
    btnManual->setEnabled(false);
    TFrmPartManualEnter manual(this);
    manual.edtName->setText(edtSearch->text());
    manual.mmoDesc->setPlainText(OldRemark);
    const int answer = ModalDialogs::exec(manual);
    btnManual->setEnabled(true);
    // Cancelling leaves the picker open and the manual fields as they were.
    if (answer != 1)
        return;
    Mcustompartid = manual.Cpartid;
    Mpartname = manual.edtName->text();
    MCstQlt = manual.Quality();
    MNum = manual.edtNum->text();
    Mpartno = manual.edtPartNo->text();
    MRemark = manual.Description();
    ISMEnter = true;
    done(1);
}
