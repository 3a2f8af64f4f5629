/*
 * Builds a dialog for entering a custom part by hand and, on confirming, creates that part on the
 * server before closing with 1; cancel closes with 2. The name is checked remotely against
 * standard names when its editing ends and again on confirming, and a match blocks the save and is
 * shown in the red hint label. ConfirmClicked runs its checks in a fixed order (name present, not
 * a standard name, a quality chosen, an accepted quantity), then stores a fresh GUID in Cpartid
 * and calls SaveCustomPart. The description memo shows a grey placeholder while it is empty and
 * unfocused, and m_placing marks the dialog's own edits so MemoChanged ignores them. The event
 * filter opens the quality explanation when the label is clicked and handles Enter in the part
 * code, quantity and memo.
 */
#include "TFrmPartManualEnter.h"

#include "PartPickRules.h"
#include "SolutionCalls.h"
#include "SolutionRules.h"
#include "core/TFrmInformation.h"
#include "core/TdmRemoteAccess.h"
#include "core/uTools.h"
#include "platform/remote/RemoteValue.h"
#include "platform/ui/MessageBoxService.h"
#include "platform/ui/ModalDialogs.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Grey used for the placeholder text in the description memo.
const QColor Silver(192, 192, 192);

// Changes only the Text role of the memo's palette, so the placeholder and typed text differ by
// colour alone.
void setTextColour(QPlainTextEdit *memo, const QColor &colour)
{
    QPalette palette = memo->palette();
    palette.setColor(QPalette::Text, colour);
    memo->setPalette(palette);
}

} // namespace

TFrmPartManualEnter::TFrmPartManualEnter(QWidget *parent)
    : TFrmBase(parent, Style::Dialog)
{
    setObjectName(u"FrmPartManualEnter"_s);
    setWindowTitle(u"手动录入配件信息"_s);
    // CustomizeWindowHint with only WindowTitleHint gives a title bar without close, minimise or
    // maximise buttons, so the dialog is left through its own buttons.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;

    edtPartNo = new QLineEdit(this);
    edtPartNo->setObjectName(u"edtPartNo"_s);
    edtPartNo->setMaxLength(50);
    SetInputMethodName(edtPartNo, QString());
    edtPartNo->installEventFilter(this);
    // Codes are ASCII: whatever else arrives (pasted, composed) is dropped.
    connect(edtPartNo, &QLineEdit::textEdited, this, [this](const QString &text) {
        QString kept;
        for (const QChar c : text) {
            // Only code points 0 to 127 are kept; for example, 'ab中' becomes 'ab'.
            if (c.unicode() < 128)
                kept.append(c);
        }
        if (kept != text)
            edtPartNo->setText(kept);
    });
    form->addRow(u"平台配件编码："_s, edtPartNo);

    edtName = new QLineEdit(this);
    edtName->setObjectName(u"edtName"_s);
    edtName->setMaxLength(50);
    form->addRow(u"* 配件名称："_s, edtName);
    lblHint = new QLabel(this);
    lblHint->setObjectName(u"lblHint"_s);
    lblHint->setTextFormat(Qt::PlainText);
    lblHint->setStyleSheet(u"color: red;"_s);
    // This row has no caption, so the hint sits under the name box; it stays empty until a
    // standard-name check finds a match.
    form->addRow(QString(), lblHint);

    auto *qualityRow = new QHBoxLayout;
    // Styled as a link so it looks clickable; the click itself is handled in eventFilter on mouse
    // release, not through a link signal.
    lblQuality = new QLabel(u"<a href=\"#\">*品质：</a>"_s, this);
    lblQuality->setObjectName(u"lblQuality"_s);
    lblQuality->setCursor(Qt::PointingHandCursor);
    lblQuality->installEventFilter(this);
    rbNew = new QRadioButton(u"新件"_s, this);
    rbNew->setObjectName(u"rbNew"_s);
    rbUsed = new QRadioButton(u"旧件"_s, this);
    rbUsed->setObjectName(u"rbUsed"_s);
    m_quality = new QButtonGroup(this);
    m_quality->addButton(rbNew);
    m_quality->addButton(rbUsed);
    // The new-part button starts checked, and the button group is exclusive, so one of the two
    // stays chosen.
    rbNew->setChecked(true);
    qualityRow->addWidget(lblQuality);
    qualityRow->addWidget(rbNew);
    qualityRow->addWidget(rbUsed);
    qualityRow->addStretch();
    form->addRow(qualityRow);

    // Quantity box: it starts at 1 and takes at most four digits. It is never added to a layout
    // and stays hidden, yet ConfirmClicked still checks its text.
    edtNum = new QLineEdit(u"1"_s, this);
    edtNum->setObjectName(u"edtNum"_s);
    edtNum->setMaxLength(4);
    edtNum->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]*"_s), edtNum));
    uTools::BeepOnRefusedKeys(edtNum);
    edtNum->installEventFilter(this);
    edtNum->setVisible(false);

    mmoDesc = new QPlainTextEdit(this);
    mmoDesc->setObjectName(u"mmoDesc"_s);
    mmoDesc->setFixedHeight(90);
    // Filtered for the placeholder swap and for Enter; see eventFilter.
    mmoDesc->installEventFilter(this);
    form->addRow(u"配件描述"_s, mmoDesc);

    // Sent to the server as the part's remark; not offered to the user.
    edtRemark = new QLineEdit(this);
    edtRemark->setObjectName(u"edtRemark"_s);
    edtRemark->setVisible(false);
    layout->addLayout(form);

    auto *note = new QLabel(u"* 表示该项为必填项"_s, this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(note);
    buttons->addStretch();
    btnOK = new QPushButton(u"确定"_s, this);
    btnOK->setObjectName(u"btnOK"_s);
    btnCancel = new QPushButton(u"取消"_s, this);
    btnCancel->setObjectName(u"btnCancel"_s);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);

    // The platform part code holds ASCII only, in upper case.
    connect(edtPartNo, &QLineEdit::textEdited, this, [this](const QString &text) {
        QString kept;
        for (const QChar c : text) {
            if (c.unicode() < 128)
                kept.append(c.toUpper());
        }
        // When anything was dropped or upper-cased, the text is replaced and the cursor is moved
        // to the end; for example, 'ab中1' becomes 'AB1'.
        if (kept != text) {
            edtPartNo->setText(kept);
            edtPartNo->setCursorPosition(int(kept.size()));
        } else if (kept != kept.toUpper()) {
            edtPartNo->setText(kept.toUpper());
        }
    });
    // Reacts to setText as well as to typing, so a code set from anywhere ends up in upper case;
    // the nested call sees upper-case text and stops.
    connect(edtPartNo, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (text != text.toUpper())
            edtPartNo->setText(text.toUpper());
    });
    // Runs the remote standard-name check each time editing ends (Return or loss of focus). If the
    // call fails, its message has already been shown and the hint is cleared.
    connect(edtName, &QLineEdit::editingFinished, this, [this] {
        bool ok = false;
        const QString answer = CheckStandardName(edtName->text().trimmed(), ok);
        lblHint->setText(answer);
    });
    connect(edtName, &QLineEdit::returnPressed, this, [this] { mmoDesc->setFocus(); });
    connect(mmoDesc, &QPlainTextEdit::textChanged, this, &TFrmPartManualEnter::MemoChanged);
    connect(btnOK, &QPushButton::clicked, this, &TFrmPartManualEnter::ConfirmClicked);
    // Result 2 marks cancel; a successful save closes with 1.
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(2); });
    EnterMovesFocus({edtPartNo});
    FormCreate();
    // Cleared after FormCreate so the dialog opens with no hint.
    lblHint->clear();
}

// Compared with the memo text exactly in eventFilter, and after trimming in Description.
QString TFrmPartManualEnter::Placeholder()
{
    return u"可以在此处录入您对这个配件的相关描述内容"_s;
}

QString TFrmPartManualEnter::QualityExplanation()
{
    const QStringList paragraphs = {
        u"一、原厂品质"_s,
        u"包含：正厂、正厂三国、正厂代用三种品质。"_s,
        u"特征：全新件、原厂包装、原厂品质、原厂渠道、属于整车厂渠道配件。"_s,
        u"二、专业品牌"_s,
        u"包含：整车厂配套、各种国内外专业厂、国内外品牌、民族自主品牌等品质。"_s,
        u"特征：全新件、有质量保证、有知名度，倾向实用，性价比高。"_s,
        u"（考虑国内汽车后市场整体环境，Tollan建议行业多发展品牌件相关业务）"_s,
        u"三、 旧件品质"_s,
        u"包含：非全新配件统一在Tollan系统称为拆车件。"_s,
        u"特征：不是新件，原厂品质，以总成件居多。"_s,
        u"    为了行业的发展，用户的商誉，车主的生命；Tollan不允许销售副厂品质、高仿品质等假冒伪劣产品，抵制影响行业发展的不良行为。"_s,
        u"不便之处，敬请谅解！"_s,
    };
    // Paragraphs are separated by a blank line.
    return paragraphs.join(u"\n\n"_s);
}

void TFrmPartManualEnter::showEvent(QShowEvent *event)
{
    TFrmBase::showEvent(event);
    // The placeholder is set before the focus goes to the part code, so an empty memo starts grey
    // each time the dialog is shown.
    ShowPlaceholder();
    edtPartNo->setFocus();
}

void TFrmPartManualEnter::ShowPlaceholder()
{
    // Text the user has typed is left alone; only an empty memo takes the placeholder.
    if (!mmoDesc->toPlainText().isEmpty())
        return;
    // m_placing makes MemoChanged ignore the textChanged that this setPlainText emits.
    m_placing = true;
    mmoDesc->setPlainText(Placeholder());
    setTextColour(mmoDesc, Silver);
    m_placing = false;
}

void TFrmPartManualEnter::MemoChanged()
{
    if (m_placing)
        return;
    // Refills the placeholder when the memo is emptied while it lacks the focus; while it has the
    // focus, an empty memo stays empty so the user can type.
    if (mmoDesc->toPlainText().isEmpty() && !mmoDesc->hasFocus())
        ShowPlaceholder();
}

QString TFrmPartManualEnter::Description() const
{
    const QString text = mmoDesc->toPlainText();
    // The trimmed comparison treats the placeholder with extra surrounding whitespace as empty
    // too; any other text is returned untrimmed.
    return text.trimmed() == Placeholder().trimmed() ? QString() : text;
}

QString TFrmPartManualEnter::Quality() const
{
    // PartPickRules supplies the values for the two radio buttons; the result is empty only when
    // neither is checked.
    if (rbNew->isChecked())
        return QString::fromUtf16(PartPickRules::NewPart);
    if (rbUsed->isChecked())
        return QString::fromUtf16(PartPickRules::UsedPart);
    return QString();
}

bool TFrmPartManualEnter::eventFilter(QObject *watched, QEvent *event)
{
    // The release is swallowed. The explanation is shown modally, and this returns only after it
    // closes.
    if (watched == lblQuality && event->type() == QEvent::MouseButtonRelease) {
        TFrmInformation information(this);
        information.DisplayCaption = u"Tollan品质说明"_s;
        information.DisplayText = QualityExplanation();
        ModalDialogs::exec(information);
        return true;
    }
    if ((watched == edtPartNo || watched == edtNum) && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Enter in the quantity box is refused with a beep instead of moving the focus on.
        if (watched == edtNum && enter) {
            QApplication::beep();
            return true;
        }
        // Enter in the part code moves the focus on and never reaches the box.
        if (enter) {
            focusNextChild();
            return true;
        }
        const QString text = key->text();
        // A typed character whose first code point is 0x20AC or higher is refused with a beep;
        // lower non-ASCII characters still arrive and are dropped by the textEdited handlers.
        if (watched == edtPartNo && !text.isEmpty() && text.at(0).unicode() >= 0x20AC) {
            QApplication::beep();
            return true;
        }
    }
    if (watched == mmoDesc) {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::KeyPress) {
            // Exact match only: on focus or on the first key, the placeholder is cleared and the
            // default text colour restored before the key reaches the memo.
            if (mmoDesc->toPlainText() == Placeholder()) {
                m_placing = true;
                mmoDesc->clear();
                setTextColour(mmoDesc, QApplication::palette().color(QPalette::Text));
                m_placing = false;
            }
        } else if (event->type() == QEvent::FocusOut) {
            // ShowPlaceholder refills only if the memo was left empty.
            ShowPlaceholder();
        }
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            // Enter never inserts a line break here; it moves the focus to the OK button and is
            // swallowed.
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                btnOK->setFocus();
                return true;
            }
        }
    }
    return TFrmBase::eventFilter(watched, event);
}

QString TFrmPartManualEnter::CheckStandardName(const QString &name, bool &ok)
{
    // ok starts false, so the early return reports a failed call.
    ok = false;
    RemoteValue reply;
    if (!SolutionCalls::Read(QString::fromUtf16(PartPickRules::CustomBusiness), PartPickRules::StandardNameLines(name),
                             reply)) {
        MessageBoxes::showMessage(QString::fromUtf16(SolutionRules::ReadFailedText));
        return QString();
    }
    ok = true;
    // An empty first table means no standard name matched, so the name is accepted; any row there
    // yields the standard-name text that blocks it.
    return replyTable(reply, u"Dataset0"_s).isEmpty() ? QString() : QString::fromUtf16(PartPickRules::StandardNameText);
}

void TFrmPartManualEnter::ConfirmClicked()
{
    // Checks stop at the first failure, and most of them focus the box to correct.
    const QString name = edtName->text().trimmed();
    if (name.isEmpty()) {
        MessageBoxes::showMessage(u"请输入配件名称。"_s);
        edtName->setFocus();
        return;
    }
    bool ok = false;
    const QString standard = CheckStandardName(name, ok);
    // A failed check call blocks confirming; its message has already been shown.
    if (!ok) {
        edtName->setFocus();
        return;
    }
    if (!standard.isEmpty()) {
        lblHint->setText(standard);
        MessageBoxes::showMessage(standard);
        edtName->setFocus();
        return;
    }
    if (Quality().isEmpty()) {
        MessageBoxes::showMessage(u"必须选择品质！"_s);
        return;
    }
    const QString refusal = PartPickRules::QuantityRefusal(edtNum->text());
    if (!refusal.isEmpty()) {
        MessageBoxes::showMessage(refusal);
        edtNum->setFocus();
        return;
    }
    // Disabled while SaveCustomPart runs, so a second click cannot start a second save.
    btnOK->setEnabled(false);
    // Each attempt gets a new key, so a retry after a failure never reuses the last one; Cpartid
    // keeps the key last tried.
    Cpartid = uTools::NewGUIDText();
    const bool created = SaveCustomPart();
    // Enabled again whatever happened: after a failure the user retries or cancels.
    btnOK->setEnabled(true);
    if (created) {
        // Result 1 tells the caller that Cpartid names the created part.
        done(1);
        return;
    }
    MessageBoxes::showMessage(u"保存失败！请稍后再尝试重新保存或者取消退出!"_s);
}

bool TFrmPartManualEnter::SaveCustomPart()
{
    // With no remote access object the save fails without making a call.
    if (!dmRemoteAccess)
        return false;
    RemoteValue reply;
    // The lines carry the new key, the customer entry and admin from the remote access object, the
    // untrimmed name and the hidden remark.
    if (!SolutionCalls::Read(QString::fromUtf16(PartPickRules::CustomBusiness),
                             PartPickRules::CustomPartLines(Cpartid, dmRemoteAccess->CustDocEntry,
                                                            dmRemoteAccess->CustAdmin, edtName->text(),
                                                            edtRemark->text()),
                             reply))
        return false;
    // The part counts as created only when the reply's first table has rows.
    return !replyTable(reply, u"Dataset0"_s).isEmpty();
}
