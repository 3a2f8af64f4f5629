/*
 * Lets the user settle on a car type in one of three ways, each on its own page behind a tab bar:
 * decoding a VIN through a search dialog, narrowing a cascade that runs from gearbox and type name
 * down to brand, or typing in a new type that is saved remotely. Every lookup goes through Read,
 * which sends query lines under CarModelRules::Business and takes the Dataset0 table from the
 * reply. Choose copies the current page's values into the result fields (CTid, vin, VOrg, org and
 * the type attributes) and closes with 1. The cascade's state sits in carid1, carid2, m_selName,
 * m_typeCount and m_filling. m_filling silences the change handlers while code refills widgets,
 * and one eventFilter handles the keys and clicks for every page.
 */
#include "TFrmCarModelSelection.h"

#include "TFrmVINSearchResult.h"
#include "VinBox.h"
#include "VinRules.h"
#include "VinSuggestionList.h"

#include "core/TdmRemoteAccess.h"
#include "core/uTools.h"
#include "platform/memtable/MemTable.h"
#include "platform/ui/MessageBoxService.h"
#include "platform/ui/ScreenGate.h"

#include <QComboBox>
#include <QDate>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// These two lists run in parallel: result label i shows field ResultFields[i] of the chosen row.
// Entry 0 is empty because the first label shows the normalised VIN instead. Choose reads the
// labels by these same positions, so the lists must keep their length and order.
const QStringList ResultCaptions{u"车架号码："_s,   u"QV车型简称："_s, u"车型："_s, u"排量："_s,
                                 u"变速箱种类："_s, u"年款："_s,       u"品牌："_s};
const QStringList ResultFields{QString(),    u"Name"_s,     u"CarType"_s, u"OutpVolu"_s,
                               u"GboxTyp"_s, u"ModlYear"_s, u"Brand"_s};
// Cap on the names put into the floating type list. Rows beyond it are ignored.
constexpr int MaxTypeNames = 200;

// Each list starts with no current item (-1), so nothing counts as chosen until the user picks
// one. LevelChosen and the Enter handling both test currentIndex() >= 0.
QComboBox *newList(QWidget *parent, const QString &name, const QStringList &items = {})
{
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    box->addItems(items);
    box->setCurrentIndex(-1);
    box->setMinimumWidth(180);
    return box;
}

QLabel *required(const QString &caption, QWidget *parent)
{
    // The caption is escaped before it goes into rich text, so a "<" or "&" in it shows literally.
    auto *label = new QLabel(u"<span style='color:#c0392b'>*</span> "_s + caption.toHtmlEscaped(), parent);
    label->setTextFormat(Qt::RichText);
    return label;
}

} // namespace

TFrmCarModelSelection::TFrmCarModelSelection(QWidget *parent)
    : TFrmBase(parent, Style::Dialog)
    , kbmtbl1(new MemTable(this))
{
    setObjectName(u"FrmCarModelSelection"_s);
    setWindowTitle(u"车型选择"_s);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(866, 561);

    tabs = new QTabBar(this);
    tabs->setObjectName(u"tabs"_s);
    tabs->addTab(u"根据车架号码定位车型"_s);
    tabs->addTab(u"手动选择车型"_s);
    tabs->addTab(u"手动填写车型"_s);
    tabs->setExpanding(false);
    // Pages are added in tab order, so tab index i shows page i. SelectTab keeps the two in step.
    pages = new QStackedWidget(this);
    pages->setObjectName(u"pgcModel"_s);
    tsVIN = BuildVinPage();
    tsSelect = BuildSelectPage();
    tsManual = BuildManualPage();
    pages->addWidget(tsVIN);
    pages->addWidget(tsSelect);
    pages->addWidget(tsManual);

    btnSelect = new QPushButton(u"选定车型"_s, this);
    btnSelect->setObjectName(u"btnSelect"_s);
    // Stays off until a page holds a complete choice.
    btnSelect->setEnabled(false);
    btnCancel = new QPushButton(u"取消"_s, this);
    btnCancel->setObjectName(u"btnCancel"_s);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnSelect);
    buttons->addWidget(btnCancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addWidget(pages, 1);
    layout->addLayout(buttons);

    connect(tabs, &QTabBar::currentChanged, this, [this](int tab) { SelectTab(tab); });
    connect(btnSelect, &QPushButton::clicked, this, [this] { Choose(); });
    // Cancel closes with 0, unlike Choose, which closes with 1.
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    FormCreate();
}

QWidget *TFrmCarModelSelection::BuildVinPage()
{
    auto *page = new QWidget;
    page->setObjectName(u"tsVIN"_s);
    auto *grid = new QGridLayout(page);
    edtVIN = VinBox::NewEdit(page);
    btnSearch = new QPushButton(u"搜索"_s, page);
    btnSearch->setObjectName(u"btnSearch"_s);
    btnSearch->setEnabled(false);
    lblLength = new QLabel(u"（号码长度：0）"_s, page);
    lblLength->setObjectName(u"lblLength"_s);
    lblNotice = new QLabel(QString::fromUtf16(VinRules::SelectionNotice), page);
    lblNotice->setObjectName(u"lblNotice"_s);
    lblNotice->setStyleSheet(u"color: #c0392b;"_s);
    lblNotice->hide();
    grid->addWidget(new QLabel(u"车架号码："_s, page), 0, 0);
    grid->addWidget(edtVIN, 0, 1);
    grid->addWidget(btnSearch, 0, 2);
    grid->addWidget(lblLength, 0, 3);
    grid->setColumnStretch(3, 1);
    grid->addWidget(lblNotice, 1, 0, 1, 4);
    auto *form = new QFormLayout;
    // One bold value label per caption is stored in resultLabels in caption order.
    for (int i = 0; i < ResultCaptions.size(); ++i) {
        auto *value = new QLabel(page);
        value->setObjectName(u"lblResult"_s + QString::number(i));
        value->setStyleSheet(u"font-weight: bold;"_s);
        form->addRow(ResultCaptions[i], value);
        resultLabels << value;
    }
    grid->addLayout(form, 2, 0, 1, 4);
    grid->setRowStretch(3, 1);

    // The suggestion list is given the VIN box and a reader that fetches its rows through
    // ReadSuggestions. Its searchRequested signal starts the same Search as "搜索".
    suggestions = new VinSuggestionList(
        edtVIN, this, [this](const QString &text, RemoteDataSet &rows) { return ReadSuggestions(text, rows); });
    // Routes the VIN box's events through eventFilter, which first offers them to
    // VinBox::KeyPressed.
    edtVIN->installEventFilter(this);
    connect(edtVIN, &QLineEdit::textChanged, this, [this] { VinTextChanged(); });
    connect(suggestions, &VinSuggestionList::searchRequested, this, [this] { Search(); });
    connect(btnSearch, &QPushButton::clicked, this, [this] { Search(); });
    return page;
}

QWidget *TFrmCarModelSelection::BuildSelectPage()
{
    auto *page = new QWidget;
    page->setObjectName(u"tsSelect"_s);
    auto *grid = new QGridLayout(page);
    cmbGbox = newList(page, u"cmbGbox"_s, CarModelRules::Gearboxes());
    edtCarType = new QLineEdit(page);
    // Typing goes on while type names are read: replies for text typed over are dropped.
    ScreenGate::setOptedOut(edtCarType);
    edtCarType->setObjectName(u"edtCarType"_s);
    edtCarType->installEventFilter(this);
    lblTypeError = new QLabel(QString::fromUtf16(CarModelRules::TypeError), page);
    lblTypeError->setObjectName(u"lblTypeError"_s);
    lblTypeError->setStyleSheet(u"color: #c0392b;"_s);
    lblTypeError->hide();
    // The five lists hold cascade levels 2 to 6 in order: level n lives at levelLists[n - 2]. The
    // gearbox list comes before them and level 1 is the typed type name.
    const QStringList names{u"cmbProdYear"_s, u"cmbOutpVolu"_s, u"cmbEnginTyp"_s, u"cmbModlYear"_s, u"cmbBrand"_s};
    for (const QString &name : names) {
        QComboBox *box = newList(page, name);
        box->installEventFilter(this);
        levelLists << box;
    }
    edtSelVIN = new QLineEdit(page);
    edtSelVIN->setObjectName(u"edtSelVIN"_s);
    edtSelVIN->setMaxLength(VinRules::VinLength);
    edtSelVIN->installEventFilter(this);
    cmbGbox->installEventFilter(this);

    int row = 0;
    grid->addWidget(new QLabel(u"变速箱种类："_s, page), row, 0);
    grid->addWidget(cmbGbox, row++, 1);
    grid->addWidget(new QLabel(u"车型："_s, page), row, 0);
    grid->addWidget(edtCarType, row, 1);
    grid->addWidget(lblTypeError, row++, 2);
    const QStringList captions{u"生产年份："_s, u"排量："_s, u"发动机型号："_s, u"年款："_s, u"品牌（生产厂）："_s};
    // The captions are matched to levelLists by index, so they must follow the order of names.
    for (int i = 0; i < levelLists.size(); ++i) {
        grid->addWidget(new QLabel(captions[i], page), row, 0);
        grid->addWidget(levelLists[i], row++, 1);
    }
    grid->addWidget(new QLabel(u"车架号码："_s, page), row, 0);
    grid->addWidget(edtSelVIN, row++, 1);
    auto *hint = new QLabel(u"    如果您通过车架号码查询和车型选择方式都无法查找到您需要的车型信息，\n"
                            u"您可以通过上方的标签进入手动填写方式完成车型信息的添加。"_s,
                            page);
    hint->setStyleSheet(u"color: #2b579a;"_s);
    grid->addWidget(hint, row++, 0, 1, 3);
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(2, 1);

    // The type list is parented to the dialog, not the page, so it can float over the rows below
    // the type box. No focus keeps typing in edtCarType while the list is open. The viewport
    // filter catches clicks on its items.
    lstCarType = new QListWidget(this);
    lstCarType->setObjectName(u"lstCarType"_s);
    lstCarType->setFocusPolicy(Qt::NoFocus);
    lstCarType->hide();
    lstCarType->viewport()->installEventFilter(this);

    // Picking a gearbox throws away the type and every level below it, then opens the type box for
    // typing.
    connect(cmbGbox, &QComboBox::activated, this, [this] {
        ClearFrom(1);
        edtCarType->setEnabled(true);
        edtCarType->setFocus();
    });
    connect(edtCarType, &QLineEdit::textChanged, this, [this] { TypeTextChanged(); });
    for (int i = 0; i < levelLists.size(); ++i)
        connect(levelLists[i], &QComboBox::activated, this, [this, i] { LevelChosen(i + 2); });
    return page;
}

QWidget *TFrmCarModelSelection::BuildManualPage()
{
    auto *page = new QWidget;
    page->setObjectName(u"tsManual"_s);
    auto *grid = new QGridLayout(page);
    const QStringList years = CarModelRules::Years(QDate::currentDate().year());
    edtBrand = new QLineEdit(page);
    edtBrand->setObjectName(u"edtBrand"_s);
    edtBrand->setMaxLength(50);
    edtType = new QLineEdit(page);
    edtType->setObjectName(u"edtType"_s);
    cmbProdYear = newList(page, u"cmbManualProdYear"_s, years);
    edtVolume = new QLineEdit(page);
    edtVolume->setObjectName(u"edtVolume"_s);
    cmbManualGbox = newList(page, u"cmbManualGbox"_s, CarModelRules::Gearboxes());
    edtEngine = new QLineEdit(page);
    edtEngine->setObjectName(u"edtEngine"_s);
    cmbModlYear = newList(page, u"cmbManualModlYear"_s, years);
    cmbOrigin = newList(page, u"cmbOrigin"_s, CarModelRules::Origins());
    edtManualVIN = new QLineEdit(page);
    edtManualVIN->setObjectName(u"edtManualVIN"_s);
    edtManualVIN->setMaxLength(VinRules::VinLength);
    // textEdited fires only on user edits, so this setText does not re-enter the handler. The
    // caret is restored because setText moves it to the end. Text copied in by SelectTab is not
    // uppercased here.
    connect(edtManualVIN, &QLineEdit::textEdited, this, [this](const QString &text) {
        const QString upper = text.toUpper();
        if (upper != text) {
            const int caret = edtManualVIN->cursorPosition();
            edtManualVIN->setText(upper);
            edtManualVIN->setCursorPosition(caret);
        }
    });

    int row = 0;
    const auto add = [&](QLabel *caption, QWidget *field) {
        grid->addWidget(caption, row, 0);
        grid->addWidget(field, row++, 1);
    };
    add(required(u"品牌："_s, page), edtBrand);
    add(required(u"车型："_s, page), edtType);
    add(required(u"生产年份："_s, page), cmbProdYear);
    add(required(u"排量："_s, page), edtVolume);
    add(required(u"变速箱种类："_s, page), cmbManualGbox);
    add(new QLabel(u"发动机型号："_s, page), edtEngine);
    add(new QLabel(u"年款："_s, page), cmbModlYear);
    add(required(u"产地："_s, page), cmbOrigin);
    add(new QLabel(u"车架号码："_s, page), edtManualVIN);
    auto *mark = new QLabel(u"<span style='color:#c0392b'>*</span> 为必须录入内容"_s, page);
    mark->setTextFormat(Qt::RichText);
    grid->addWidget(mark, row++, 0, 1, 2);
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(2, 1);

    // Only the starred fields re-run ManualChanged. Edits to the engine, model year or VIN boxes
    // do not re-evaluate the button.
    for (QLineEdit *edit : {edtBrand, edtType, edtVolume})
        connect(edit, &QLineEdit::textChanged, this, [this] { ManualChanged(); });
    for (QComboBox *box : {cmbProdYear, cmbManualGbox, cmbOrigin})
        connect(box, &QComboBox::currentIndexChanged, this, [this] { ManualChanged(); });
    return page;
}

void TFrmCarModelSelection::showEvent(QShowEvent *event)
{
    // The dialog always opens on the VIN tab. When that tab is already current, currentChanged
    // would not fire, so SelectTab is called directly.
    TFrmBase::showEvent(event);
    suggestions->Place();
    if (tabs->currentIndex() == 0)
        SelectTab(0);
    else
        tabs->setCurrentIndex(0);
}

void TFrmCarModelSelection::SelectTab(int tab)
{
    // Both floating popups are hidden on every tab change, including a return to the same tab.
    suggestions->Hide();
    lstCarType->hide();
    // Called with a tab that is not current (for example from Search's manual answer), this sets
    // the tab and returns. currentChanged then calls it again with a matching index.
    if (tabs->currentIndex() != tab) {
        tabs->setCurrentIndex(tab); // runs this again
        return;
    }
    switch (tab) {
    case 0:
        pages->setCurrentWidget(tsVIN);
        // Back on the VIN page, the button reflects whether a decoded type is still held.
        btnSelect->setEnabled(!carid1.isEmpty());
        edtVIN->setFocus();
        break;
    case 1:
        btnSelect->setEnabled(false);
        // The cascade restarts from the gearbox each time this page opens, and the VIN typed on
        // the first page is carried over.
        ClearFrom(1);
        edtCarType->setEnabled(false);
        pages->setCurrentWidget(tsSelect);
        edtSelVIN->setText(edtVIN->text());
        cmbGbox->setCurrentIndex(-1);
        break;
    default:
        pages->setCurrentWidget(tsManual);
        // The button waits for the next change to a starred field, even if all of them are already
        // filled.
        btnSelect->setEnabled(false);
        edtManualVIN->setText(edtVIN->text());
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// VIN page

bool TFrmCarModelSelection::Read(const QStringList &lines, RemoteDataSet &rows)
{
    RemoteValue reply;
    // With no remote module, or when GetData fails, the reply's error text is shown if it has one,
    // otherwise a fixed failure message. False is returned and rows is left untouched.
    if (!dmRemoteAccess
        || !dmRemoteAccess->GetData(u"BusinessName;Params"_s,
                                    {RemoteValue(QString::fromUtf16(CarModelRules::Business)),
                                     RemoteValue(TdmRemoteAccess::JoinParamLines(lines))},
                                    reply)) {
        MessageBoxes::showMessage(reply.isError() ? reply.errorText() : QString::fromUtf16(CarModelRules::ReadFailure));
        return false;
    }
    rows = replyTable(reply, u"Dataset0");
    return true;
}

bool TFrmCarModelSelection::ReadSuggestions(const QString &text, RemoteDataSet &rows)
{
    // Suggestion lookups use the same remote call as the cascade, with lines built from the typed
    // text.
    return Read(VinRules::SuggestionLines(text), rows);
}

void TFrmCarModelSelection::VinTextChanged()
{
    // The length and "搜索" follow the typing at once, not after the earlier lookups are read.
    VinBox::ShowTyped(edtVIN, lblLength, lblNotice, btnSearch);
    // Passes the new text on to the suggestion list.
    suggestions->TextChanged();
}

void TFrmCarModelSelection::Search()
{
    // Any open suggestions are closed before the search dialog takes over.
    suggestions->Dismiss();
    VinBox::Search(
        this, edtVIN, btnSearch, true,
        [this](const QString &, const QString &) {
            // The first callback drops any earlier decoded type, so a new search never leaves an
            // older result selectable.
            if (!carid1.isEmpty()) {
                for (QLabel *label : std::as_const(resultLabels))
                    label->clear();
                carid1.clear();
            }
            // Until this search ends with a type there is nothing to choose.
            btnSelect->setEnabled(false);
        },
        [this](int answer, TFrmVINSearchResult &dialog, const QString &normalised) {
            // Only a chosen row with a current record is taken. Its DocEntry becomes carid1, and
            // the labels are filled from it in ResultFields order.
            if (answer == TFrmVINSearchResult::ResultChosen && dialog.HasCurrent()) {
                carid1 = dialog.CurrentValue(u"DocEntry");
                org = 0;
                resultLabels[0]->setText(normalised);
                for (int i = 1; i < ResultFields.size(); ++i)
                    resultLabels[i]->setText(dialog.CurrentValue(ResultFields[i]));
                btnSelect->setEnabled(true);
                btnSelect->setFocus();
            } else if (answer == TFrmVINSearchResult::ResultManual) {
                // A request for manual choice opens the cascade page (tab 1), not the manual-entry
                // page.
                SelectTab(1);
            } else {
                edtVIN->setFocus();
            }
        });
}

// ---------------------------------------------------------------------------------------------
// Selection cascade

CarModelRules::Cascade TFrmCarModelSelection::Choices() const
{
    // The state sent with each level read: gearbox, typed type name and the first four level
    // lists. The brand is never sent because it is the last level.
    return {cmbGbox->currentText(),       edtCarType->text(),           levelLists[0]->currentText(),
            levelLists[1]->currentText(), levelLists[2]->currentText(), levelLists[3]->currentText()};
}

void TFrmCarModelSelection::ClearFrom(int level)
{
    // m_filling is set while clearing so the emptied type box does not start TypeTextChanged,
    // which would clear again and read. The old value is restored, so calls made while already
    // filling keep it set.
    const bool filling = m_filling;
    m_filling = true;
    // Level 1 or lower also clears the type box and its list. For example, ClearFrom(4) clears and
    // disables only levelLists[2] to [4] (engine, model year, brand).
    if (level <= 1) {
        edtCarType->clear();
        edtCarType->setEnabled(false);
        lstCarType->hide();
        lblTypeError->hide();
        m_typeCount = 0;
        m_selName.clear();
    }
    for (int i = std::max(level, 2); i <= 6; ++i) {
        QComboBox *box = levelLists[i - 2];
        box->clear();
        box->setEnabled(false);
    }
    // Every call invalidates the cascade key and disables the button, because any change above the
    // brand voids the choice.
    if (level <= 6)
        carid2.clear();
    btnSelect->setEnabled(false);
    m_filling = filling;
}

void TFrmCarModelSelection::getcartype(int level)
{
    // The lines are built before the read and rebuilt after it, so the two can be compared.
    const QStringList asked = CarModelRules::LevelLines(level, Choices());
    RemoteDataSet rows;
    const bool read = Read(asked, rows);
    // Typing and choosing go on while the read waits: a reply for choices the user has since
    // changed is dropped (the read for the present choices fills the list).
    if (!read || CarModelRules::LevelLines(level, Choices()) != asked)
        return;
    const int column = rows.fieldIndex(CarModelRules::LevelField(level));
    // Level 1 fills the floating name list instead of a combo box. An empty result, or a reply
    // without the name column, shows the type error and keeps focus in the type box.
    if (level == 1) {
        lstCarType->clear();
        if (column < 0 || rows.rowCount() == 0) {
            lstCarType->hide();
            m_typeCount = 0;
            m_selName.clear();
            edtCarType->setFocus();
            lblTypeError->show();
            return;
        }
        for (int i = 0; i < std::min<qsizetype>(rows.rowCount(), MaxTypeNames); ++i)
            lstCarType->addItem(rows.value(i, column).asText());
        m_typeCount = lstCarType->count();
        m_selName.clear();
        lblTypeError->hide();
        PlaceTypeList();
        lstCarType->show();
        lstCarType->raise();
        // When the typed text equals the first name, that name counts as chosen and is
        // highlighted, so Enter can take it at once.
        if (edtCarType->text() == lstCarType->item(0)->text()) {
            m_selName = lstCarType->item(0)->text();
            lstCarType->setCurrentRow(0);
        }
        return;
    }
    // Every level's rows are kept, so after the level-6 read kbmtbl1 holds the brand rows.
    kbmtbl1->copyFromDataSet(rows);
    QComboBox *box = levelLists[level - 2];
    const bool filling = m_filling;
    m_filling = true;
    box->clear();
    if (column >= 0 && rows.rowCount() > 0) {
        if (level == 6) {
            // One brand: that of the first row, whose key and name are taken with it.
            box->addItem(rows.value(0, column).asText());
        } else {
            for (qsizetype i = 0; i < rows.rowCount(); ++i)
                box->addItem(rows.value(i, column).asText());
        }
    }
    // No item is preselected, and m_filling keeps the refill from counting as a choice. The list
    // is enabled only when it has items.
    box->setCurrentIndex(-1);
    m_filling = filling;
    box->setEnabled(box->count() > 0);
    if (level == 2 && box->count() > 0)
        box->setFocus();
}

void TFrmCarModelSelection::PlaceTypeList()
{
    // Skipped when the type box is not inside this dialog, since mapTo needs an ancestor.
    if (!isAncestorOf(edtCarType))
        return;
    const QPoint at = edtCarType->mapTo(this, QPoint(0, 0));
    const int rowHeight = lstCarType->fontMetrics().height() + 6;
    // The height fits 1 to 8 rows. For example, 12 names with a font height of 14 give rowHeight
    // 20 and a height of 20 × 8 + 6 = 166 pixels.
    const int rows = std::clamp(lstCarType->count(), 1, 8);
    lstCarType->setGeometry(at.x() + 1, at.y() + edtCarType->height() + 1, edtCarType->width(), rowHeight * rows + 6);
}

void TFrmCarModelSelection::TypeTextChanged()
{
    if (m_filling)
        return;
    const QString text = edtCarType->text();
    // Text that equals the picked name (for example, just set by TakeType or the arrow keys) keeps
    // the cascade as it is.
    if (text == m_selName) {
        lblTypeError->hide();
        return;
    }
    // Any other edit voids the levels below the type. Emptied text only closes the list, and
    // anything else reads fresh names.
    ClearFrom(2);
    if (text.isEmpty()) {
        lstCarType->hide();
        m_typeCount = 0;
        return;
    }
    getcartype(1);
}

void TFrmCarModelSelection::TakeType(int row)
{
    QListWidgetItem *item = lstCarType->item(row);
    if (!item)
        return;
    m_selName = item->text();
    // Setting the text under m_filling keeps TypeTextChanged from treating it as typing.
    const bool filling = m_filling;
    m_filling = true;
    edtCarType->setText(m_selName);
    edtCarType->setCursorPosition(int(m_selName.size()));
    m_filling = filling;
    lstCarType->hide();
    m_typeCount = 0;
    // A taken name clears levels 2 to 6 and reads the production years for it.
    ClearFrom(2);
    getcartype(2);
}

void TFrmCarModelSelection::LevelChosen(int level)
{
    if (m_filling)
        return;
    QComboBox *box = levelLists[level - 2];
    // Ignores activations that leave no current item.
    if (box->currentIndex() < 0)
        return;
    // The brand ends the cascade. The key and display name come from the first row of the brand
    // read held in kbmtbl1, and the button is enabled only when that row has a DocEntry.
    if (level == 6) {
        org = 0;
        if (kbmtbl1->recordCount() > 0) {
            kbmtbl1->first();
            carid2 = kbmtbl1->findField(u"DocEntry") >= 0 ? kbmtbl1->asString(u"DocEntry") : QString();
            QVName = kbmtbl1->findField(u"Name") >= 0 ? kbmtbl1->asString(u"Name") : QString();
        }
        btnSelect->setEnabled(!carid2.isEmpty());
        return;
    }
    // Any other level clears everything below it and reads the next level from the new choice.
    ClearFrom(level + 1);
    getcartype(level + 1);
}

// ---------------------------------------------------------------------------------------------
// Manual page

CarModelRules::CustomType TFrmCarModelSelection::ManualType() const
{
    // The field order must match CarModelRules::CustomType.
    return {edtBrand->text(),
            edtType->text(),
            cmbProdYear->currentText(),
            edtVolume->text(),
            cmbManualGbox->currentText(),
            edtEngine->text(),
            cmbModlYear->currentText(),
            cmbOrigin->currentText(),
            edtManualVIN->text()};
}

void TFrmCarModelSelection::ManualChanged()
{
    const bool complete = CarModelRules::ManualComplete(ManualType());
    // org is set to 1 when the fields are complete but never reset here; Choose sets org again for
    // whichever page is current.
    if (complete)
        org = 1;
    if (pages->currentWidget() == tsManual)
        btnSelect->setEnabled(complete);
}

void TFrmCarModelSelection::Choose()
{
    // Disabled at once so a second click cannot run while the save is waiting.
    btnSelect->setEnabled(false);
    if (pages->currentWidget() == tsVIN) {
        if (carid1.isEmpty())
            return; // no type decoded: an empty type must never be returned
        // The origin follows the page: a decoded type is a catalogue type.
        org = 0;
        // VOrg is 1 only for a decoded type. This page sets neither ProdYear nor EnginTyp, so both
        // keep whatever they held before.
        CTid = carid1;
        vin = resultLabels[0]->text();
        VOrg = 1;
        QVName = resultLabels[1]->text();
        CarType = resultLabels[2]->text();
        OutpVolu = resultLabels[3]->text();
        GboxTyp = resultLabels[4]->text();
        ModlYear = resultLabels[5]->text();
        Brand = resultLabels[6]->text();
    } else if (pages->currentWidget() == tsSelect) {
        org = 0;
        CTid = carid2;
        vin = edtSelVIN->text();
        VOrg = 0;
        // QVName is not set here. It was taken from the brand rows in LevelChosen(6).
        CarType = m_selName;
        ProdYear = levelLists[0]->currentText();
        OutpVolu = levelLists[1]->currentText();
        GboxTyp = cmbGbox->currentText();
        EnginTyp = levelLists[2]->currentText();
        ModlYear = levelLists[3]->currentText();
        Brand = levelLists[4]->currentText();
    } else {
        const CarModelRules::CustomType type = ManualType();
        if (!CarModelRules::ManualComplete(type)) {
            btnSelect->setEnabled(false);
            return;
        }
        org = 1;
        vin = edtManualVIN->text();
        VOrg = 0;
        // A new GUID becomes the key of the saved type, and the customer and admin come from the
        // remote module when one exists.
        const QString key = uTools::NewGUIDText();
        const QString corpId = dmRemoteAccess ? dmRemoteAccess->CustDocEntry : QString();
        const QString creMan = dmRemoteAccess ? dmRemoteAccess->CustAdmin : QString();
        if (!dmRemoteAccess
            || !dmRemoteAccess->UpdateTable(CarModelRules::SaveLines(key, type, corpId, creMan),
                                            QString::fromUtf16(CarModelRules::Business))) {
            // A failed save shows a message, re-enables the button and keeps the dialog open with
            // its entries.
            MessageBoxes::showMessage(QString::fromUtf16(CarModelRules::SaveFailure));
            btnSelect->setEnabled(true);
            return;
        }
        CTid = key;
        QVName = CarModelRules::CustomName(type);
        CarType = type.CarType;
        ProdYear = type.ProdYear;
        OutpVolu = type.OutpVolu;
        GboxTyp = type.GboxTyp;
        EnginTyp = type.EnginTyp;
        ModlYear = type.ModlYear;
        Brand = type.Brand;
    }
    // Re-enabled before closing, so the button works if the dialog is shown again.
    btnSelect->setEnabled(true);
    done(1);
}

// ---------------------------------------------------------------------------------------------
// Keys and mouse

bool TFrmCarModelSelection::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edtVIN) {
        // The VIN box's events go to VinBox::KeyPressed first. A returned value decides whether
        // the event is consumed; no value lets it fall through.
        if (const std::optional<bool> used = VinBox::KeyPressed(event, suggestions, btnSearch, [this] { Search(); }))
            return *used;
    }
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (watched == edtCarType) {
            // Enter in the type box is always consumed. With the list open and a name picked, it
            // takes the highlighted row, or row 0. With the list closed and text present, it reads
            // names again. With the list open but nothing picked, it does nothing.
            if (enter) {
                if (!lstCarType->isHidden() && !m_selName.isEmpty())
                    TakeType(lstCarType->currentRow() >= 0 ? lstCarType->currentRow() : 0);
                else if (lstCarType->isHidden() && !edtCarType->text().trimmed().isEmpty())
                    getcartype(1);
                return true;
            }
            // The arrow keys move within the first m_typeCount rows and copy each name into the
            // box under m_filling, so no new read starts. They are consumed even at either end.
            if (!lstCarType->isHidden() && (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up)) {
                const int index = lstCarType->currentRow();
                int next = -1;
                if (key->key() == Qt::Key_Down && index < m_typeCount - 1)
                    next = index + 1;
                else if (key->key() == Qt::Key_Up && index > 0)
                    next = index - 1;
                if (next >= 0) {
                    lstCarType->setCurrentRow(next);
                    m_selName = lstCarType->item(next)->text();
                    const bool filling = m_filling;
                    m_filling = true;
                    edtCarType->setText(m_selName);
                    edtCarType->setCursorPosition(int(m_selName.size()));
                    m_filling = filling;
                }
                return true;
            }
        }
        if (enter) {
            // Enter in a list with a choice leads on to the next list, then to the VIN box.
            if (watched == cmbGbox && cmbGbox->currentIndex() >= 0) {
                edtCarType->setFocus();
                return true;
            }
            for (int i = 0; i < levelLists.size(); ++i) {
                if (watched == levelLists[i] && levelLists[i]->currentIndex() >= 0) {
                    if (i + 1 < levelLists.size())
                        levelLists[i + 1]->setFocus();
                    else
                        edtSelVIN->setFocus();
                    return true;
                }
            }
            if (watched == edtSelVIN) {
                if (btnSelect->isEnabled())
                    btnSelect->setFocus();
                return true;
            }
        }
    }
    // A click in a non-empty, enabled type box reads the names again, which reopens the list.
    if (watched == edtCarType && event->type() == QEvent::MouseButtonPress && !edtCarType->text().trimmed().isEmpty()
        && edtCarType->isEnabled())
        getcartype(1);
    // A left click on an item takes that name. Any other click in the list closes it. The click is
    // consumed either way.
    if (watched == lstCarType->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        QListWidgetItem *item = lstCarType->itemAt(mouse->position().toPoint());
        if (mouse->button() == Qt::LeftButton && item)
            TakeType(lstCarType->row(item));
        else
            lstCarType->hide();
        return true;
    }
    return TFrmBase::eventFilter(watched, event);
}

void TFrmCarModelSelection::mousePressEvent(QMouseEvent *event)
{
    // A click on the dialog itself closes both floating popups.
    suggestions->Hide();
    lstCarType->hide();
    TFrmBase::mousePressEvent(event);
}
