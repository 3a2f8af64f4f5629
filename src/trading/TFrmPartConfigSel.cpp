/*
 * Builds a fixed dialog form in the constructor and fills it in LoadConfig from one remote call
 * whose reply supplies five tables for CPartID. The caller sets the C-prefixed fields before
 * LoadConfig and reads them back once the dialog ends with result 1. On "确定", CheckAndTake
 * validates the controls and copies them into those fields. ConfirmClicked then writes one part
 * row and its function-configuration rows into kbmtblTempPart and kbmtblTempConfig under a fresh
 * key, which also becomes the designer panel's RecordGUID. FormHeight, computed in LoadConfig,
 * fixes the window's size when it is shown.
 */
#include "TFrmPartConfigSel.h"

#include "controls/DesignControls.h"
#include "controls/TDesginPanel.h"
#include "core/DesignDB.h"
#include "core/TFrmInformation.h"
#include "core/TdmRemoteAccess.h"
#include "core/uTools.h"
#include "platform/memtable/MemTable.h"
#include "platform/ui/MessageBoxService.h"
#include "platform/ui/ModalDialogs.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Placeholder is the description memo's hint. LoadFailed serves both failed reads and a failed
// write of the result rows in ConfirmClicked.
const QString Placeholder = u"可以在此处录入您对这个配件的相关描述内容"_s;
const QString LoadFailed = u"数据查询发生错误，请稍后重试或者联系开发中心"_s;

// No margins, and the field takes all the remaining width (stretch 1), so every field starts right
// after a fixed-width caption.
QHBoxLayout *row(QWidget *label, QWidget *field)
{
    auto *line = new QHBoxLayout;
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(label);
    line->addWidget(field, 1);
    return line;
}

// The width 101 matches column 0 of the function grid, so captions and function labels share one
// right edge.
QLabel *caption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFixedWidth(101);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

} // namespace

// The tables are owned by the dialog. Wire runs after both build steps because it connects to
// widgets they create.
TFrmPartConfigSel::TFrmPartConfigSel(QWidget *parent)
    : TFrmBase(parent, Style::Dialog)
{
    setObjectName(u"frmPartConfigSel"_s);
    setWindowTitle(u"配件名称配置表"_s);
    // The title bar shows no close or other system buttons, so the dialog is ended through its own
    // buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    resize(717, FormHeight);

    kbmtblConfig = new MemTable(this);
    kbmtblLinkPart = new MemTable(this);
    kbmtblConfigValue = new MemTable(this);
    kbmtblTempPart = new MemTable(this);
    kbmtblTempConfig = new MemTable(this);
    kbmtblDesign = new MemTable(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 8, 10, 8);
    layout->setSpacing(6);
    BuildBasicRows(layout);
    BuildSections(layout);
    layout->addStretch(1);
    layout->addLayout(BuildButtons());
    Wire();

    EnterMovesFocus({edtPartNo});
    FormCreate();
}

// "基本配置": quality, the hidden quantity, the platform part code and the description.
void TFrmPartConfigSel::BuildBasicRows(QVBoxLayout *layout)
{
    auto *heading = new QLabel(u"基本配置"_s, this);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    layout->addWidget(heading);

    lblQuality = caption(u"*品质："_s, this);
    lblQuality->setObjectName(u"qualityCaption"_s);
    lblQuality->setCursor(Qt::PointingHandCursor);
    // Through eventFilter, a click on this caption opens the quality explanation.
    lblQuality->installEventFilter(this);
    auto *qualityBox = new QWidget(this);
    auto *qualityLine = new QHBoxLayout(qualityBox);
    qualityLine->setContentsMargins(0, 0, 0, 0);
    rbNew = new QRadioButton(u"新件"_s, qualityBox);
    rbNew->setObjectName(u"newPartChoice"_s);
    rbUsed = new QRadioButton(u"旧件"_s, qualityBox);
    rbUsed->setObjectName(u"usedPartChoice"_s);
    m_quality = new QButtonGroup(this);
    m_quality->addButton(rbNew);
    m_quality->addButton(rbUsed);
    // This is only the build-time default; LoadConfig sets the choice again from CCstQlt.
    rbNew->setChecked(true);
    qualityLine->addWidget(rbNew);
    qualityLine->addWidget(rbUsed);
    qualityLine->addStretch(1);
    layout->addLayout(row(lblQuality, qualityBox));

    edtNum = new QLineEdit(this);
    edtNum->setObjectName(u"quantityEdit"_s);
    // The hidden quantity is still checked in CheckAndTake. An empty or non-numeric CNum therefore
    // blocks confirmation with a message the user cannot fix here.
    edtNum->setMaxLength(4);
    edtNum->hide();

    edtPartNo = new QLineEdit(this);
    edtPartNo->setObjectName(u"partNoEdit"_s);
    // With input methods off, typed text arrives as plain key presses, which eventFilter inspects.
    edtPartNo->setAttribute(Qt::WA_InputMethodEnabled, false);
    edtPartNo->installEventFilter(this);
    layout->addLayout(row(caption(u"平台配件编码："_s, this), edtPartNo));

    mmoRemark = new QPlainTextEdit(this);
    mmoRemark->setObjectName(u"remarkMemo"_s);
    mmoRemark->setPlaceholderText(Placeholder);
    mmoRemark->setFixedHeight(70);
    // The filter turns Enter in the memo into a move to "确定".
    mmoRemark->installEventFilter(this);
    auto *remarkCaption = caption(u"配件描述："_s, this);
    remarkCaption->setAlignment(Qt::AlignRight | Qt::AlignTop);
    layout->addLayout(row(remarkCaption, mmoRemark));
}

// The function items, the custom fields and the (hidden) linked parts.
void TFrmPartConfigSel::BuildSections(QVBoxLayout *layout)
{
    grpFunctions = new QGroupBox(this);
    grpFunctions->setObjectName(u"functionSection"_s);
    grpFunctions->setFixedHeight(PartConfigRules::FunctionsHeight);
    grpFunctions->setFlat(true);
    auto *functionsLayout = new QVBoxLayout(grpFunctions);
    functionsLayout->setContentsMargins(0, 0, 0, 0);
    grdFunctions = new QTableWidget(grpFunctions);
    grdFunctions->setObjectName(u"functionGrid"_s);
    grdFunctions->setColumnCount(2);
    grdFunctions->horizontalHeader()->hide();
    grdFunctions->verticalHeader()->hide();
    grdFunctions->verticalHeader()->setDefaultSectionSize(25);
    grdFunctions->setColumnWidth(0, 101);
    grdFunctions->horizontalHeader()->setStretchLastSection(true);
    // Read-only and unselectable: choices are made only through the per-row cell widgets.
    grdFunctions->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdFunctions->setSelectionMode(QAbstractItemView::NoSelection);
    grdFunctions->setStyleSheet(u"QTableWidget { gridline-color: #87CEEB; }"_s);
    functionsLayout->addWidget(grdFunctions);
    layout->addWidget(grpFunctions);

    grpCustom = new QGroupBox(u"配件自定义信息"_s, this);
    grpCustom->setObjectName(u"customFieldSection"_s);
    grpCustom->setFixedHeight(PartConfigRules::CustomFieldsHeight);
    auto *customLayout = new QVBoxLayout(grpCustom);
    customLayout->setContentsMargins(2, 2, 2, 2);
    pnl = new TDesginPanel(grpCustom);
    pnl->setObjectName(u"designPanel"_s);
    customLayout->addWidget(pnl);
    layout->addWidget(grpCustom);

    grpLinks = new QGroupBox(u"关联件"_s, this);
    grpLinks->setObjectName(u"linkSection"_s);
    grpLinks->setFixedHeight(PartConfigRules::LinksHeight);
    // Hidden while building; LoadConfig shows it according to IsShowLink.
    grpLinks->hide();
    layout->addWidget(grpLinks);
}

QBoxLayout *TFrmPartConfigSel::BuildButtons()
{
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnOK = new QPushButton(u"确定"_s, this);
    btnOK->setObjectName(u"okButton"_s);
    btnCancel = new QPushButton(u"取消"_s, this);
    btnCancel->setObjectName(u"cancelButton"_s);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    return buttons;
}

void TFrmPartConfigSel::Wire()
{
    // The code box keeps only what a platform part code may hold.
    connect(edtPartNo, &QLineEdit::textChanged, this, [this](const QString &text) {
        // After the box is rewritten, the caret is placed after the last kept character.
        const QString kept = PartConfigRules::FilterPartCode(text);
        if (kept != text) {
            edtPartNo->setText(kept);
            edtPartNo->setCursorPosition(int(kept.size()));
        }
    });
    connect(btnOK, &QPushButton::clicked, this, &TFrmPartConfigSel::ConfirmClicked);
    // Cancel ends with 2 and ConfirmClicked with 1; callers tell the outcome apart by these
    // values.
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(2); });
}

TFrmPartConfigSel::~TFrmPartConfigSel() = default;

// The first argument is ignored. If the call fails, the server's error text is shown when the
// reply carries one, otherwise LoadFailed; the dialog is still built from whatever the tables
// hold.
void TFrmPartConfigSel::LoadConfig(MemTable *, MemTable *userData)
{
    kbmUserDataLink = userData;
    bool loaded = false;
    RemoteValue reply;
    if (dmRemoteAccess
        && dmRemoteAccess->GetData(u"BusinessName;Params"_s,
                                   {RemoteValue(QString::fromUtf16(PartConfigRules::Business)),
                                    RemoteValue(TdmRemoteAccess::JoinParamLines(PartConfigRules::LoadLines(CPartID)))},
                                   reply)) {
        kbmtblConfig->copyFromDataSet(replyTable(reply, u"Dataset0"_s));
        kbmtblLinkPart->copyFromDataSet(replyTable(reply, u"Dataset1"_s));
        kbmtblConfigValue->copyFromDataSet(replyTable(reply, u"Dataset2"_s));
        kbmtblTempPart->copyFromDataSet(replyTable(reply, u"Dataset3"_s));
        kbmtblTempConfig->copyFromDataSet(replyTable(reply, u"Dataset4"_s));
        loaded = true;
    } else {
        MessageBoxes::showMessage(reply.isError() ? reply.errorText() : LoadFailed);
    }
    // Cleared first, so a throw leaves no items and BuildFunctionGrid hides the function section.
    m_items.clear();
    try {
        m_items = PartConfigRules::FunctionItems(*kbmtblConfig, *kbmtblConfigValue);
    } catch (const MemTableError &) {
        // After a failed main read the user has been told already, so only a load that succeeded
        // reports this error.
        if (loaded)
            MessageBoxes::showMessage(LoadFailed);
        loaded = false;
    }
    // Without the result tables' structure nothing could be returned.
    btnOK->setEnabled(loaded && kbmtblTempPart->isActive() && kbmtblTempConfig->isActive());

    if (CCstQlt == QString::fromUtf16(PartConfigRules::NewPart)) {
        rbNew->setChecked(true);
    } else if (CCstQlt == QString::fromUtf16(PartConfigRules::UsedPart)) {
        rbUsed->setChecked(true);
    } else {
        // An exclusive group cannot uncheck its checked button. Exclusivity is lifted so an
        // unknown CCstQlt leaves both choices empty, and CheckAndTake then demands one.
        m_quality->setExclusive(false);
        rbNew->setChecked(false);
        rbUsed->setChecked(false);
        m_quality->setExclusive(true);
    }
    edtNum->setText(CNum);
    edtPartNo->setText(CPartNo);

    // !loaded passes on whether the main-read failure was already shown, so the user sees one
    // message, not two.
    if (!LoadCustomFields(userData, !loaded)) {
        // A line confirmed now would be kept without the custom values it should have.
        btnOK->setEnabled(false);
    }
    // Set before SizeCustomFields. A panel emptied by a failed read has no controls, so the
    // section is hidden.
    grpCustom->setVisible(pnl->controlCount() > 0);
    SizeCustomFields();

    BuildFunctionGrid();
    mmoRemark->setPlainText(CRemark);
    // isHidden is used rather than isVisible because the dialog is not shown yet, and isVisible
    // would be false for every child.
    FormHeight = PartConfigRules::WindowHeight(!grpCustom->isHidden(), !grpFunctions->isHidden(), IsShowLink,
                                               grpCustom->height());
    grpLinks->setVisible(IsShowLink);
}

bool TFrmPartConfigSel::LoadCustomFields(MemTable *userData, bool told)
{
    // PartGUID selects the part's design; RecordGUID names the record whose stored values may be
    // loaded.
    pnl->PartGUID = CPartID;
    pnl->RecordGUID = CEqyPartID;
    bool read = true;
    try {
        bool failed = false;
        // The layout comes first. Values are then taken from the caller's userData when given and
        // accepted; otherwise they are read from the server, and only DesignReadFailed counts as a
        // failure there.
        DesignDB::LoadPartDesign(*kbmtblDesign, *pnl, &failed);
        if (failed)
            read = false;
        else if ((!userData || !DesignDB::ShowRecordValues(*userData, *pnl))
                 && DesignDB::LoadRecordValues(*kbmtblDesign, *pnl) == DesignDB::DesignReadFailed)
            read = false;
    } catch (const MemTableError &) {
        read = false;
    }
    if (read)
        return true;
    // Empty fields would read as fields left empty: none are shown. The failed main read, when
    // there was one, has been told already, and most likely for the same reason.
    pnl->FreeAll();
    if (!told)
        MessageBoxes::showMessage(LoadFailed);
    return false;
}

void TFrmPartConfigSel::SizeCustomFields()
{
    // The section keeps its design height unless the layout reaches lower: then it grows to show
    // the lowest control whole.
    int bottom = 0;
    for (DesignCtl *ctl : pnl->controls())
        bottom = std::max(bottom, ctl->widget()->geometry().bottom() + 1);
    // The reach is capped at MaxCustomLayoutBottom, with 2 pixels added for the panel's edge.
    pnl->setMinimumHeight(std::min(bottom, PartConfigRules::MaxCustomLayoutBottom) + 2);
    grpCustom->setFixedHeight(std::max(PartConfigRules::CustomFieldsHeight, grpCustom->minimumSizeHint().height()));
}

void TFrmPartConfigSel::BuildFunctionGrid()
{
    // Both lists are rebuilt with the grid so that index i in each stays item i of m_items.
    RequiredList.clear();
    m_rowWidgets.clear();
    grdFunctions->clearContents();
    grdFunctions->setRowCount(0);
    grpFunctions->setVisible(!m_items.isEmpty());
    if (m_items.isEmpty())
        return;
    // Row 0 is the spanning "功能配置" heading, so item i sits in grid row i + 1; CheckAndTake relies
    // on this offset.
    grdFunctions->setRowCount(int(m_items.size()) + 1);
    auto *category = new QTableWidgetItem(u"功能配置   "_s);
    QFont bold = category->font();
    bold.setBold(true);
    category->setFont(bold);
    grdFunctions->setItem(0, 0, category);
    grdFunctions->setSpan(0, 0, 1, 2);
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        const PartConfigRules::FunctionItem &item = m_items[i];
        const int gridRow = int(i) + 1;
        // Holds "1" for a required item and "0" otherwise, in item order.
        RequiredList << (item.required ? u"1"_s : u"0"_s);
        auto *label = new QTableWidgetItem(item.caption());
        label->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setToolTip(item.key);
        grdFunctions->setItem(gridRow, 0, label);

        auto *choices = new QWidget;
        choices->setObjectName(u"functionRow"_s + QString::number(i));
        // The row can take focus, so CheckAndTake can move focus to a row whose required choice is
        // missing.
        choices->setFocusPolicy(Qt::StrongFocus);
        auto *line = new QHBoxLayout(choices);
        line->setContentsMargins(4, 0, 4, 0);
        QButtonGroup *group = nullptr;
        // selModel 0 means exactly one choice, as radio buttons in an exclusive group. Any other
        // value gives check boxes, any number of which may be ticked.
        if (item.selModel == 0) {
            group = new QButtonGroup(choices);
            group->setExclusive(true);
        }
        for (qsizetype k = 0; k < item.choices.size(); ++k) {
            QAbstractButton *button = item.selModel == 0 ? static_cast<QAbstractButton *>(new QRadioButton(choices))
                                                         : static_cast<QAbstractButton *>(new QCheckBox(choices));
            button->setText(item.choices[k].value);
            // The index into item.choices is stored on the button, so currentChoices does not
            // depend on child order.
            button->setProperty("choice", int(k));
            if (group)
                group->addButton(button, int(k));
            line->addWidget(button);
        }
        line->addStretch(1);
        grdFunctions->setCellWidget(gridRow, 1, choices);
        m_rowWidgets << choices;
    }
}

// Walks items and row widgets together, bounded by the shorter list. A row with nothing checked
// yields a default ItemChoice.
QList<PartConfigRules::ItemChoice> TFrmPartConfigSel::currentChoices() const
{
    QList<PartConfigRules::ItemChoice> list;
    for (qsizetype i = 0; i < m_items.size() && i < m_rowWidgets.size(); ++i) {
        PartConfigRules::ItemChoice choice;
        for (QAbstractButton *button : m_rowWidgets[i]->findChildren<QAbstractButton *>()) {
            if (!button->isChecked())
                continue;
            const int k = button->property("choice").toInt();
            if (m_items[i].selModel == 0)
                choice.chosen = k;
            else
                choice.ticked.insert(k);
        }
        list << choice;
    }
    return list;
}

// Appends exactly one part row. A MemTableError raised here is caught in ConfirmClicked, which
// empties both result tables.
void TFrmPartConfigSel::EditPart(const QString &lineKey)
{
    kbmtblTempPart->append();
    kbmtblTempPart->setValue(u"DocEntry", lineKey);
    kbmtblTempPart->setValue(u"QVPartID", CPartID);
    kbmtblTempPart->setValue(u"Name", CPartName);
    kbmtblTempPart->setValue(u"Num", CNum);
    kbmtblTempPart->setValue(u"PartNO", CPartNo);
    kbmtblTempPart->setValue(u"Remark", CRemark);
    kbmtblTempPart->setValue(u"CstQlt", CCstQlt);
    kbmtblTempPart->post();
}

void TFrmPartConfigSel::EditConfig(const PartConfigRules::ConfigRow &config)
{
    kbmtblTempConfig->append();
    kbmtblTempConfig->setValue(u"DocEntry", config.DocEntry);
    kbmtblTempConfig->setValue(u"name", config.name);
    kbmtblTempConfig->setValue(u"Value", config.Value);
    kbmtblTempConfig->setValue(u"ConfigID", config.ConfigID);
    kbmtblTempConfig->setValue(u"CfgValueID", config.CfgValueID);
    kbmtblTempConfig->setValue(u"ShowOrder", config.ShowOrder);
    kbmtblTempConfig->post();
}

// One EditConfig call for each row PartConfigRules derives from the items, the current choices and
// the line key.
void TFrmPartConfigSel::saveFunctionConfig(const QString &lineKey)
{
    for (const PartConfigRules::ConfigRow &config : PartConfigRules::ConfigRows(m_items, currentChoices(), lineKey))
        EditConfig(config);
}

// Checks run in order: quality, numeric quantity, quantity of at least 1, required function items.
// The C fields change only when all checks pass. Example: " 3 " is trimmed and parses as 3, but
// CNum keeps the untrimmed text.
bool TFrmPartConfigSel::CheckAndTake()
{
    if (!m_quality->checkedButton()) {
        MessageBoxes::showMessage(u"必须选择品质！"_s);
        rbNew->setFocus();
        return false;
    }
    bool isNumber = false;
    const int quantity = edtNum->text().trimmed().toInt(&isNumber);
    if (!isNumber) {
        MessageBoxes::showMessage(u"请输入正确的数字！"_s);
        return false;
    }
    if (quantity < 1) {
        MessageBoxes::showMessage(u"数量不能小于1"_s);
        return false;
    }
    const int missing = PartConfigRules::FirstMissingRequired(m_items, currentChoices());
    if (missing >= 0) {
        const PartConfigRules::FunctionItem &item = m_items[missing];
        MessageBoxes::showMessage(PartConfigRules::NameOfCaption(item.caption(), true) + u"为必选项目"_s);
        // missing + 1 skips the heading row to reach the item's label.
        grdFunctions->scrollToItem(grdFunctions->item(missing + 1, 0));
        m_rowWidgets[missing]->setFocus();
        return false;
    }
    CCstQlt =
        QString::fromUtf16(m_quality->checkedButton() == rbNew ? PartConfigRules::NewPart : PartConfigRules::UsedPart);
    CNum = edtNum->text();
    CPartNo = edtPartNo->text();
    CRemark = mmoRemark->toPlainText();
    return true;
}

void TFrmPartConfigSel::ConfirmClicked()
{
    // Disabled during the work so a second click cannot start a second write; each exit path
    // enables it again.
    btnOK->setEnabled(false);
    if (!CheckAndTake()) {
        btnOK->setEnabled(true);
        return;
    }
    const QString lineKey = uTools::NewGUIDText();
    // A fresh key per confirmation. Setting the panel's RecordGUID to it lets the custom values be
    // stored under the same key as the result rows.
    pnl->RecordGUID = lineKey;
    // A second attempt starts from empty results, so nothing is returned twice.
    kbmtblTempPart->empty();
    kbmtblTempConfig->empty();
    try {
        EditPart(lineKey);
        saveFunctionConfig(lineKey);
    } catch (const MemTableError &) {
        // An append left in insert state is cancelled before emptying, so the tables end empty and
        // browsable.
        if (kbmtblTempPart->state() != MemTableState::Browse)
            kbmtblTempPart->cancel();
        if (kbmtblTempConfig->state() != MemTableState::Browse)
            kbmtblTempConfig->cancel();
        kbmtblTempPart->empty();
        kbmtblTempConfig->empty();
        MessageBoxes::showMessage(LoadFailed);
        btnOK->setEnabled(true);
        return;
    }
    btnOK->setEnabled(true);
    done(1);
}

QString TFrmPartConfigSel::QualityExplanation()
{
    const QStringList paragraphs = {
        u"一、原厂品质"_s,
        u"包含：正厂、正厂三国、正厂代用三种品质。"_s,
        u"特征：全新件、原厂包装、原厂品质、原厂渠道、属于整车厂渠道配件。"_s,
        u"二、专业品牌"_s,
        u"包含：整车厂配套、各种国内外专业厂、国内外品牌、民族自主品牌等品质。"_s,
        u"特征：全新件、有质量保证、有知名度，倾向实用，性价比高。"_s,
        u"（考虑国内汽车后市场整体环境，Tollan建议行业多发展品牌件相关业务）"_s,
        u"三、旧件品质"_s,
        u"包含：非全新配件统一在Tollan系统称为拆车件。"_s,
        u"特征：不是新件，原厂品质，以总成件居多。"_s,
        u"    为了行业的发展，用户的商誉，车主的生命；Tollan不允许销售副厂品质、高仿品质等假冒伪劣产品，抵制影响行业发展的不良行为。"_s,
        u"不便之处，敬请谅解！"_s,
    };
    // Paragraphs are separated by blank lines.
    return paragraphs.join(u"\n\n"_s);
}

void TFrmPartConfigSel::ShowQualityExplanation()
{
    TFrmInformation information(this);
    information.DisplayCaption = u"Tollan品质说明"_s;
    information.DisplayText = QualityExplanation();
    ModalDialogs::exec(information);
}

void TFrmPartConfigSel::showEvent(QShowEvent *event)
{
    // FormHeight was computed in LoadConfig; the width 717 matches the constructor's.
    setFixedSize(717, FormHeight);
    TFrmBase::showEvent(event);
    edtPartNo->setFocus();
}

bool TFrmPartConfigSel::eventFilter(QObject *watched, QEvent *event)
{
    // A release on the quality caption opens the explanation and is consumed.
    if (watched == lblQuality && event->type() == QEvent::MouseButtonRelease) {
        ShowQualityExplanation();
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (watched == edtPartNo) {
            // Any typed character at or above the code point in the check is refused with a beep
            // and never reaches the box; other text still passes the textChanged filter.
            for (const QChar c : key->text()) {
                if (c.unicode() >= 0x20AC) {
                    QApplication::beep();
                    return true;
                }
            }
        }
        // Enter moves focus to "确定" instead of adding a line, so the description gets no line
        // breaks from Enter.
        if (watched == mmoRemark && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            btnOK->setFocus();
            return true;
        }
    }
    return TFrmBase::eventFilter(watched, event);
}
