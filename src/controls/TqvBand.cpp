/*
 * Implements a band, one row panel of a grid (BGridPanel), together with the chains of items it
 * holds. The tree button, check box and number label are created on first request. Labels,
 * buttons, images and lines each form a singly linked chain through their Next pointers, started
 * by the Frist members. appendItems copies a template band's items into another band, and
 * refreshItems reruns a band's own items against a data row. itemUpdate writes a row into the
 * labels and keeps parent-band sums current, while the destructor keeps the
 * IndexPriorBand/IndexNextBand creation chain whole.
 */
#include "TqvBand.h"

#include "PanelGlyphs.h"
#include "PictureList.h"
#include "TQvSpeedButton.h"
#include "TqvCheckBox.h"
#include "TqvDBLable.h"
#include "TqvImage.h"
#include "TqvLine.h"
#include "TqvPanelGrid.h"
#include "platform/ui/MessageBoxService.h"

#include <QHideEvent>
#include <QLabel>
#include <QPainter>
#include <QShowEvent>

using namespace Qt::StringLiterals;

namespace {

// The tree button of a band: a flat button with a hand cursor that shows a red frame and caption
// while the mouse is over it.
class BandTreeButton : public TQvSpeedButton
{
public:
    explicit BandTreeButton(TqvBand *band)
        : TQvSpeedButton(band)
    {
        setCursor(Qt::PointingHandCursor);
        SetFlat(true);
        PanelGlyphs::LoadGlyph(this, PanelGlyphs::TreeExpanded);
    }

protected:
    void MouseEnter() override
    {
        SetFontColor(QvColors::Red);
        TQvSpeedButton::MouseEnter();
    }
    void MouseLeave() override
    {
        SetFontColor(QvColors::Black);
        TQvSpeedButton::MouseLeave();
    }
    void paintOverlay(QPainter &painter) override
    {
        if (!m_hover)
            return;
        // The two frames are as large as the band: on the button only their top and left edges show.
        const QColor red = qvColor(QvColors::Red);
        painter.fillRect(QRect(0, 0, width(), 2), red);
        painter.fillRect(QRect(0, 0, 2, height()), red);
    }
};

QString fieldText(const MemRow *row, const QString &field)
{
    // With no row, every field reads as empty text.
    return row ? row->asString(row->fieldIndex(field)) : QString();
}

// The current record of a table as a row, or none.
std::optional<MemRow> currentRow(const MemTable *table)
{
    // recNo counts from 1, so recNo 3 is row 2; 0 or less means there is no current record.
    if (!table || table->recNo() <= 0)
        return std::nullopt;
    return table->row(table->recNo() - 1);
}

double number(const QString &text)
{
    // Text that is not a number counts as 0.
    return text.trimmed().toDouble();
}

QString twoDecimals(double value)
{
    // Fixed two decimals, so 3.456 becomes "3.46".
    return QString::number(value, 'f', 2);
}

} // namespace

TqvBand::TqvBand(QWidget *parent)
    : TqvCustomPanel(parent)
{
}

TqvBand::~TqvBand()
{
    // Leave the creation chain whole for the bands that stay.
    if (IndexPriorBand)
        IndexPriorBand->IndexNextBand = IndexNextBand;
    if (IndexNextBand)
        IndexNextBand->IndexPriorBand = IndexPriorBand;
}

void TqvBand::SetTreeBtnColor(BgrColor color)
{
    // The colour is kept so that a tree button created later gets it too.
    m_treeBtnColor = color;
    if (m_treeButton)
        m_treeButton->SetColor(color);
}

TQvSpeedButton *TqvBand::ensureTreeButton()
{
    // The button is created once and hidden; its click runs DoCtlLBclick and its glyph matches
    // TreeState.
    if (!m_treeButton) {
        m_treeButton = new BandTreeButton(this);
        m_treeButton->setObjectName(u"treeButton"_s);
        m_treeButton->SetColor(m_treeBtnColor);
        m_treeButton->hide();
        m_treeButton->events.OnClick = [this](QObject *) { DoCtlLBclick(); };
        setTreeGlyph();
    }
    return m_treeButton;
}

TqvCheckBox *TqvBand::ensureCheckBox()
{
    if (!m_checkBox) {
        m_checkBox = new TqvCheckBox(this);
        m_checkBox->setObjectName(u"bandCheckBox"_s);
        m_checkBox->hide();
        // The box starts with the state set through setChecked before it existed.
        m_checkBox->SetChecked(m_checked);
        m_checkBox->OnQvClick = [this](QObject *) {
            // m_checked is updated before the grid is told, so the grid reads the new state.
            m_checked = m_checkBox->Checked();
            if (BGridPanel)
                BGridPanel->bandCheckClicked(this);
        };
    }
    return m_checkBox;
}

QLabel *TqvBand::ensureNumberLabel()
{
    if (!m_numberLabel) {
        m_numberLabel = new QLabel(this);
        m_numberLabel->setObjectName(u"bandNumberLabel"_s);
        // Only the top is set; the label keeps its x.
        m_numberLabel->move(m_numberLabel->x(), 0);
        m_numberLabel->hide();
    }
    return m_numberLabel;
}

void TqvBand::setTreeGlyph()
{
    if (m_treeButton)
        PanelGlyphs::LoadGlyph(m_treeButton, TreeState == TTreeState::qvClose ? PanelGlyphs::TreeCollapsed
                                                                              : PanelGlyphs::TreeExpanded);
}

void TqvBand::setChecked(bool checked)
{
    // This works without a check box: the state waits in m_checked until ensureCheckBox makes one.
    m_checked = checked;
    if (m_checkBox)
        m_checkBox->SetChecked(checked);
}

QColor TqvBand::paintColor() const
{
    // For a band marked isCurrently, only the grid's current band gets isCurrentlyColor; the
    // others paint DEFAULTCOLOR.
    if (isCurrently && BGridPanel)
        return qvColor(BGridPanel->gCurrentlyBand == this ? isCurrentlyColor : DEFAULTCOLOR);
    return TqvCustomPanel::paintColor();
}

void TqvBand::Click()
{
    // The base Click can run handlers that delete this band; the guarded pointer then skips
    // setCurrentBand.
    const QPointer<TqvBand> self(this);
    TqvCustomPanel::Click();
    if (self && isCurrently && BGridPanel)
        BGridPanel->setCurrentBand(this);
}

void TqvBand::DoMouseEnter()
{
    // The wheel over a band already reaches the scroll box that shows the grid (wheel events go
    // to the widget under the mouse), so the hover takes no focus away from the screen's editors.
    TqvCustomPanel::DoMouseEnter();
    update();
}

void TqvBand::DoMouseLeave()
{
    TqvCustomPanel::DoMouseLeave();
    update();
}

void TqvBand::focusInEvent(QFocusEvent *event)
{
    TqvCustomPanel::focusInEvent(event);
    // Focus changes reach the OnEnter and OnExit handlers after the base handling.
    QvDispatch::notify(this, OnEnter);
}

void TqvBand::focusOutEvent(QFocusEvent *event)
{
    TqvCustomPanel::focusOutEvent(event);
    QvDispatch::notify(this, OnExit);
}

// A created band that moves, resizes, shows or hides may enter or leave the view: the grid shows
// the blocks of bands in view again once the events are processed.
void TqvBand::moveEvent(QMoveEvent *event)
{
    TqvCustomPanel::moveEvent(event);
    // The first band is left out.
    if (!IsFirst && BGridPanel)
        BGridPanel->bandChanged();
}

void TqvBand::resizeEvent(QResizeEvent *event)
{
    TqvCustomPanel::resizeEvent(event);
    if (!IsFirst && BGridPanel)
        BGridPanel->bandChanged();
}

void TqvBand::showEvent(QShowEvent *event)
{
    TqvCustomPanel::showEvent(event);
    // Shows and hides that come from the window system, such as minimizing, do not count as
    // changes.
    if (!IsFirst && BGridPanel && !event->spontaneous())
        BGridPanel->bandChanged();
}

void TqvBand::hideEvent(QHideEvent *event)
{
    TqvCustomPanel::hideEvent(event);
    if (!IsFirst && BGridPanel && !event->spontaneous())
        BGridPanel->bandChanged();
}

// ---------------------------------------------------------------------------------------------
// Items

void TqvBand::ItemsDynamicAppen(TqvBand *Band, TqvBand *_DesBand, int &_LBNameNum, int &_ButtonNameNum,
                                int &_ImageNameNum, int &_LineNameNum)
{
    if (!Band || !_DesBand)
        return;
    // For the same band, its own items are refreshed from its current row. Otherwise Band's items
    // are copied into _DesBand and filled from _DesBand's current row. The counters grow by the
    // items handled.
    if (Band == _DesBand) {
        const std::optional<MemRow> row = currentRow(Band->DataSource);
        Band->refreshItems(row ? &*row : nullptr, _LBNameNum, _ButtonNameNum, _ImageNameNum, _LineNameNum);
        return;
    }
    const std::optional<MemRow> row = currentRow(_DesBand->DataSource);
    _DesBand->appendItems(Band, row ? &*row : nullptr, _LBNameNum, _ButtonNameNum, _ImageNameNum, _LineNameNum);
}

namespace {

bool explicitlyHidden(const QWidget *w)
{
    // This is true only after an explicit hide(), not for a widget that has merely not been shown
    // yet.
    return w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide);
}

void copyFont(QWidget *to, const QWidget *from)
{
    // Only an item whose font differs from what it inherits gets a font of its own.
    if (from->font() != to->font())
        to->setFont(from->font());
}

} // namespace

void TqvBand::appendItems(TqvBand *band, const MemRow *row, int &lb, int &btn, int &img, int &line)
{
    // Labels: a band that already has labels reuses them by position.
    TqvDBLable *reuse = band->FristLB;
    TqvDBLable *last = nullptr;
    for (TqvDBLable *l = band->FristLB; l; l = l->NextLB)
        last = l;
    for (TqvDBLable *t = FristLB; t; t = t->NextLB) {
        // Template labels reuse the target's labels by position, and the rest are created and
        // linked after the last. A target with 2 labels and a template with 3 reuses two and adds
        // one.
        TqvDBLable *label = reuse ? reuse : new TqvDBLable(band);
        const bool created = !reuse;
        reuse = reuse ? reuse->NextLB.data() : nullptr;
        label->copyLookFrom(*t);
        copyFont(label, t);
        label->SetFontColor(t->FontColor());
        if (!t->qvFieldName.isEmpty()) {
            // Field labels show the caption followed by the row's value, which is empty when there
            // is no row.
            label->FieldValue = fieldText(row, t->qvFieldName);
            label->FieldCaption = t->FieldCaption;
            label->SetCaption(label->FieldCaption + label->FieldValue);
        } else if (t->sumUsed) {
            // A sum over no sub-records shows the empty sum, not a placeholder caption.
            label->FieldCaption = t->FieldCaption;
            label->FieldValue = u"0"_s;
            label->SetCaption(label->FieldCaption + label->FieldValue);
        } else {
            label->SetCaption(t->Caption());
        }
        label->DoParentClick = t->DoParentClick;
        label->DoParentDBLClick = t->DoParentDBLClick;
        label->MouseHot = t->MouseHot;
        label->events = t->events;
        label->setCursor(t->cursor());
        label->copyUserSlotsFrom(*t);
        // The hook sees the label fully set, before it is counted and linked.
        if (band->OnAppenLabel)
            band->OnAppenLabel(label, band);
        ++lb;
        if (created) {
            if (last)
                last->NextLB = label;
            else
                band->FristLB = label;
            last = label;
        }
    }

    TQvSpeedButton *lastButton = nullptr;
    for (TQvSpeedButton *b = band->FristButton; b; b = b->NextButton)
        lastButton = b;
    for (TQvSpeedButton *t = FristButton; t; t = t->NextButton) {
        // Buttons, images and lines are always created anew and linked after the target's last
        // one, so appending the same template twice doubles them.
        auto *button = new TQvSpeedButton(band);
        button->Align = t->Align;
        button->setGeometry(t->geometry());
        // A template without a picture leaves the copy's picture unset.
        if (!t->PngImage().isNull())
            button->SetPngImage(t->PngImage());
        button->SetCaption(t->Caption());
        copyFont(button, t);
        button->SetFontColor(t->FontColor());
        button->events = t->events;
        button->setCursor(t->cursor());
        button->copyUserSlotsFrom(*t);
        button->SetFlat(t->Flat());
        button->SetPngOptions(t->pngOptions());
        // A template button that is hidden only because its band is hidden is not hidden in the
        // copy.
        if (explicitlyHidden(t))
            button->hide();
        button->setEnabled(t->isEnabled());
        if (band->OnAppenBtn)
            band->OnAppenBtn(button);
        ++btn;
        if (lastButton)
            lastButton->NextButton = button;
        else
            band->FristButton = button;
        lastButton = button;
    }

    TqvImage *lastImage = nullptr;
    for (TqvImage *i = band->FristImage; i; i = i->NextImage)
        lastImage = i;
    for (TqvImage *t = FristImage; t; t = t->NextImage) {
        auto *image = new TqvImage(band);
        image->Align = t->Align;
        image->setGeometry(t->geometry());
        image->SetImageIndex(t->ImageIndex());
        image->DoParentMouseDown = t->DoParentMouseDown;
        if (t->UserGif())
            image->SetUserGif(true);
        image->DoParentMouseUp = t->DoParentMouseUp;
        image->SetTransparent(t->Transparent());
        image->events = t->events;
        image->copyUserSlotsFrom(*t);
        image->setCursor(t->cursor());
        if (band->OnAppenImg)
            band->OnAppenImg(image);
        ++img;
        if (lastImage)
            lastImage->NextImage = image;
        else
            band->FristImage = image;
        lastImage = image;
    }

    TqvLine *lastLine = nullptr;
    for (TqvLine *l = band->FristLine; l; l = l->NextLinest)
        lastLine = l;
    for (TqvLine *t = FristLine; t; t = t->NextLinest) {
        auto *item = new TqvLine(band);
        item->Align = t->Align;
        item->setGeometry(t->geometry());
        // Lines take the target band's border colour, not the template's.
        item->SetPenColor(band->BorderColor);
        ++line;
        if (lastLine)
            lastLine->NextLinest = item;
        else
            band->FristLine = item;
        lastLine = item;
    }
}

void TqvBand::refreshItems(const MemRow *row, int &lb, int &btn, int &img, int &line)
{
    // A faulty handler is reported by name and ends the refresh.
    auto report = [](const QObject *item, const QString &what) {
        MessageBoxes::showMessage(item->objectName() + what);
    };
    for (TqvDBLable *label = FristLB; label; label = label->NextLB) {
        if (!label->qvFieldName.isEmpty()) {
            label->FieldValue = fieldText(row, label->qvFieldName);
            label->SetCaption(label->FieldCaption + label->FieldValue);
        }
        // Labels are counted before their hook runs, buttons only after their hook succeeds.
        ++lb;
        try {
            if (OnAppenLabel)
                OnAppenLabel(label, this);
        } catch (...) {
            report(label, u" OnAppenLabel 里的代码出错"_s);
            // Returning skips all later items, including images and lines, and their counts.
            return;
        }
    }
    for (TQvSpeedButton *button = FristButton; button; button = button->NextButton) {
        try {
            if (OnAppenBtn)
                OnAppenBtn(button);
        } catch (...) {
            report(button, u" OnAppenBtn 里的代码出错"_s);
            return;
        }
        ++btn;
    }
    for (TqvImage *image = FristImage; image; image = image->NextImage) {
        ++img;
        // Setting the same index again reloads the picture; -1 means none and is skipped.
        if (image->ImageIndex() != -1)
            image->SetImageIndex(image->ImageIndex());
        try {
            if (OnAppenImg)
                OnAppenImg(image);
        } catch (...) {
            report(image, u" OnAppenImg 里的代码出错"_s);
            return;
        }
    }
    // Lines have no hook; they are only counted.
    for (TqvLine *l = FristLine; l; l = l->NextLinest)
        ++line;
}

bool TqvBand::ItemUpdate()
{
    // With no data source or no current record the labels stay as they are; the result is false
    // either way.
    if (const std::optional<MemRow> row = currentRow(DataSource))
        itemUpdate(*row);
    return false;
}

void TqvBand::itemUpdate(const MemRow &row)
{
    QList<TqvDBLable *> sums;
    // Sums are collected from every ancestor band, not only the parent.
    for (TqvBand *up = BParentBand; up; up = up->BParentBand) {
        for (TqvDBLable *label = up->FristLB; label; label = label->NextLB) {
            if (label->sumUsed && (label->sumType == TsumType::qvSum || label->sumType == TsumType::qvSubsSum))
                sums.append(label);
        }
    }
    for (TqvDBLable *label = FristLB; label; label = label->NextLB) {
        if (label->qvFieldName.isEmpty())
            continue;
        // itemUpdate needs DataSource to be set; ItemUpdate checks this through currentRow.
        const int field = DataSource->fieldIndex(label->qvFieldName);
        for (TqvDBLable *sum : std::as_const(sums)) {
            if (sum->sumSubField != label->qvFieldName)
                continue;
            // The label's old value leaves the sum and the new one enters: sum "10.00", old "3"
            // and new 5.5 give "12.50". This must run before the label's FieldValue is overwritten
            // below.
            sum->FieldValue = twoDecimals(number(sum->FieldValue) - number(label->FieldValue) + row.asFloat(field));
            sum->SetCaption(sum->FieldCaption + sum->FieldValue);
        }
        // Labels show the raw field text, while sums keep two decimals.
        label->FieldValue = row.asString(field);
        label->SetCaption(label->FieldCaption + label->FieldValue);
    }
}

// ---------------------------------------------------------------------------------------------
// Builders for templates written in code

TqvDBLable *TqvBand::ItemsAppen(int &counter)
{
    // Appends a label named and captioned qvDBLable<counter>, 50 pixels wide, at the end of the
    // chain.
    auto *label = new TqvDBLable(this);
    const QString name = u"qvDBLable"_s + QString::number(counter);
    label->setObjectName(name);
    label->setGeometry(0, 0, 50, label->height());
    label->SetCaption(name);
    ++counter;
    TqvDBLable *last = FristLB;
    while (last && last->NextLB)
        last = last->NextLB;
    (last ? last->NextLB : FristLB) = label;
    return label;
}

TQvSpeedButton *TqvBand::ItemsAppenButton(int &counter)
{
    auto *button = new TQvSpeedButton(this);
    const QString name = u"qvSpeedButton"_s + QString::number(counter);
    button->setObjectName(name);
    button->SetCaption(name);
    TQvSpeedButton *last = FristButton;
    while (last && last->NextButton)
        last = last->NextButton;
    if (last) {
        // Each next button sits to the right of the last by the first button's width, so a first
        // button 50 wide at x 20 puts the second at 70 and the third at 120.
        button->setGeometry(FristButton->width() + last->x(), last->y(), last->width(), last->height());
    } else {
        // The first button starts right of the tree button, or 20 pixels in when there is none, on
        // the band's bottom edge.
        const int treeWidth = m_treeButton ? m_treeButton->width() : 20;
        button->setGeometry(treeWidth, height() - button->height(), 50, button->height());
    }
    ++counter;
    (last ? last->NextButton : FristButton) = button;
    return button;
}

TqvImage *TqvBand::ItemsAppenImage(int &counter)
{
    auto *image = new TqvImage(this);
    image->setObjectName(u"qvImage"_s + QString::number(counter));
    TqvImage *last = FristImage;
    while (last && last->NextImage)
        last = last->NextImage;
    if (last) {
        image->setGeometry(FristImage->width() + last->x(), last->y(), last->width(), last->height());
    } else {
        const int treeWidth = m_treeButton ? m_treeButton->width() : 20;
        // The first image is 50 by 50 and aligned to the band's bottom.
        image->setGeometry(treeWidth, height() - 50, 50, 50);
    }
    ++counter;
    (last ? last->NextImage : FristImage) = image;
    return image;
}

TqvLine *TqvBand::ItemsAppenLine(int &counter)
{
    auto *item = new TqvLine(this);
    item->setObjectName(u"qvLine"_s + QString::number(counter));
    TqvLine *last = FristLine;
    while (last && last->NextLinest)
        last = last->NextLinest;
    if (last) {
        item->setGeometry(FristLine->width() + last->x(), last->y(), last->width(), last->height());
    } else {
        const int treeWidth = m_treeButton ? m_treeButton->width() : 20;
        // The first line is one pixel wide and starts one pixel right of the tree button.
        item->setGeometry(treeWidth + 1, height() - item->height(), 1, item->height());
    }
    ++counter;
    (last ? last->NextLinest : FristLine) = item;
    return item;
}

QString TqvBand::RecordText(const MemTable &table, QStringView field) const
{
    // A band whose row is not in the table, or a field the table lacks, gives empty text, and so
    // does a NULL value.
    const int position = table.positionOf(m_row);
    const int column = table.findField(field);
    if (position < 0 || column < 0)
        return QString();
    const MemRow row = table.row(position);
    return row.isNull(column) ? QString() : row.asString(column);
}

TqvBand *TqvBand::Of(QObject *control)
{
    // The search starts with the control itself, so a band returns itself; the result is nullptr
    // when no ancestor is a band.
    for (QObject *o = control; o; o = o->parent())
        if (auto *band = qobject_cast<TqvBand *>(o))
            return band;
    return nullptr;
}
