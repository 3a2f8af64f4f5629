/*
 * Builds a pager bar of four step buttons, a digits-only page entry with a jump button, and two
 * labels around the entry. Each button runs its step, which moves the master table of PanelGrid to
 * the first record of the target page and then closes and reopens the grid. The steps take MaxRow
 * as the number of rows per page and read m_pageIndex and m_pageCount, which SetPageIndex and
 * SetPageCount keep; of the steps, only JumpClick sets the page index itself. layoutParts spreads
 * the parts across the width on every resize. The bar watches its parent's resizes through an
 * event filter and pins itself to the parent's bottom edge unless the parent has a layout.
 */
#include "TqvBtnPanel.h"

#include "PanelGlyphs.h"
#include "TQvSpeedButton.h"
#include "TqvDBLable.h"
#include "TqvPanelGrid.h"
#include "platform/memtable/MemTable.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLayout>
#include <QLineEdit>
#include <QRegularExpressionValidator>

using namespace Qt::StringLiterals;

namespace {

// Makes a flat 20 x 20 button with its glyph; layoutParts later gives it its real width and
// height.
TQvSpeedButton *stepButton(QWidget *parent, int glyph)
{
    auto *button = new TQvSpeedButton(parent);
    button->resize(20, 20);
    button->SetFlat(true);
    PanelGlyphs::LoadGlyph(button, glyph);
    return button;
}

// AutoSize is off, so a new caption never resizes the label; the fixed 20 x 20 box is widened
// later by layoutParts.
TqvDBLable *pagerLabel(QWidget *parent, const QString &text, Qt::Alignment alignment)
{
    auto *label = new TqvDBLable(parent);
    label->SetAutoSize(false);
    label->SetTransparent(true);
    label->SetAlignment(alignment);
    label->SetLayout(Qt::AlignVCenter);
    label->setGeometry(0, 0, 20, 20);
    label->SetCaption(text);
    return label;
}

} // namespace

TqvBtnPanel::TqvBtnPanel(QWidget *parent)
    : QvControl(parent)
{
    resize(200, 20);
    FirstBtn = stepButton(this, PanelGlyphs::PagerFirst);
    FirstBtn->setObjectName(u"firstPageButton"_s);
    PriorBtn = stepButton(this, PanelGlyphs::PagerPrior);
    PriorBtn->setObjectName(u"priorPageButton"_s);
    NextBtn = stepButton(this, PanelGlyphs::PagerNext);
    NextBtn->setObjectName(u"nextPageButton"_s);
    LastBtn = stepButton(this, PanelGlyphs::PagerLast);
    LastBtn->setObjectName(u"lastPageButton"_s);

    NoEdit = new QLineEdit(this);
    NoEdit->setObjectName(u"pageNumberEdit"_s);
    NoEdit->setGeometry(0, 0, 20, 18);
    NoEdit->setAlignment(Qt::AlignCenter);
    NoEdit->setFrame(false);
    // The pattern accepts only digits or an empty text, so the entry can never hold a sign;
    // JumpClick still has to reject an empty text.
    NoEdit->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]*"_s), NoEdit));

    JumpBtn = stepButton(this, PanelGlyphs::PagerGo);
    JumpBtn->setObjectName(u"jumpPageButton"_s);
    NoLabel = pagerLabel(this, u"第"_s, Qt::AlignRight);
    NoLabel->setObjectName(u"pageLabel"_s);
    NoLabel1 = pagerLabel(this, u"页/共10页"_s, Qt::AlignLeft);
    NoLabel1->setObjectName(u"pageCountLabel"_s);

    FirstBtn->events.OnClick = [this](QObject *) { FirstClick(); };
    PriorBtn->events.OnClick = [this](QObject *) { PriorClick(); };
    NextBtn->events.OnClick = [this](QObject *) { NextClick(); };
    LastBtn->events.OnClick = [this](QObject *) { LastClick(); };
    JumpBtn->events.OnClick = [this](QObject *) { JumpClick(); };

    // alignToParentBottom also installs the event filter on the parent given here, so the bar
    // follows that parent's resizes from the start.
    layoutParts();
    alignToParentBottom();
}

void TqvBtnPanel::SetPageCount(int count)
{
    m_pageCount = count;
    NoLabel1->SetCaption(u"页/共"_s + QString::number(count) + u"页"_s);
}

void TqvBtnPanel::SetPageIndex(int index)
{
    m_pageIndex = index;
    NoEdit->setText(QString::number(index));
}

MemTable *TqvBtnPanel::steppableTable() const
{
    // A MaxRow of 0 or below returns null, so every step that divides or takes a remainder by
    // MaxRow only runs with a positive divisor.
    if (!PanelGrid || PanelGrid->MaxRow <= 0)
        return nullptr;
    MemTable *table = PanelGrid->MasterDataSource();
    if (!table || table->recordCount() == 0)
        return nullptr;
    return table;
}

void TqvBtnPanel::rebuild()
{
    // Needs a non-null PanelGrid; every caller has checked it through steppableTable first.
    PanelGrid->close();
    PanelGrid->open();
}

void TqvBtnPanel::FirstClick()
{
    MemTable *table = steppableTable();
    if (!table)
        return;
    table->first();
    rebuild();
}

void TqvBtnPanel::PriorClick()
{
    MemTable *table = steppableTable();
    if (!table)
        return;
    const int M = PanelGrid->MaxRow;
    const int P = m_pageIndex;
    // The first record of page P - 1 is M * (P - 2) + 1: with M = 10 and P = 3 that is 11. On page
    // 1 or 2 the product is not above 0, so the cursor goes to record 1.
    table->setRecNo(M * (P - 2) > 0 ? M * (P - 2) + 1 : 1);
    rebuild();
}

void TqvBtnPanel::NextClick()
{
    MemTable *table = steppableTable();
    // The last page shows the end of the data: there is no next page.
    if (!table || m_pageIndex >= m_pageCount)
        return;
    const int M = PanelGrid->MaxRow;
    const int RC = table->recordCount();
    const int P = m_pageIndex;
    // With a full page ahead, page P + 1 starts at M * P + 1 (M = 10, RC = 25, P = 2 gives 21);
    // otherwise the cursor goes to the start of the partial last page, 25 - 5 + 1 = 21.
    table->setRecNo(M * P < RC ? M * P + 1 : RC - (RC % M) + 1);
    rebuild();
}

void TqvBtnPanel::LastClick()
{
    MemTable *table = steppableTable();
    if (!table || m_pageIndex >= m_pageCount)
        return;
    const int M = PanelGrid->MaxRow;
    const int RC = table->recordCount();
    // Start of the last page: with one row per page the last record; with M = 10, RC = 25 it is 25
    // - 5 + 1 = 21; with RC = 30 it is 30 - 10 + 1 = 21.
    if (M == 1)
        table->setRecNo(RC);
    else if (RC % M != 0)
        table->setRecNo(RC - (RC % M) + 1);
    else
        table->setRecNo(RC - M + 1);
    rebuild();
}

void TqvBtnPanel::JumpClick()
{
    MemTable *table = steppableTable();
    if (!table)
        return;
    bool ok = false;
    // toInt fails on an empty text and on a digit string too long for an int, and both leave ok
    // false.
    const int typed = NoEdit->text().toInt(&ok);
    // An empty entry or page 0 names no page.
    if (!ok || typed <= 0 || typed == m_pageIndex)
        return;
    const int M = PanelGrid->MaxRow;
    const int RC = table->recordCount();
    // Rounds up: RC = 25 and M = 10 give 2 + 1 = 3 pages.
    const int pages = RC / M + (RC % M > 0 ? 1 : 0);
    // A page past the end is clamped: typing 7 with 3 pages goes to page 3, and the entry then
    // shows 3.
    SetPageIndex(qMin(typed, pages));
    // A page that ends before the last record starts at M * (page - 1) + 1, so page 2 starts at
    // 11; otherwise the cursor goes to the last page's start, worked out as in LastClick.
    if (M * m_pageIndex < RC)
        table->setRecNo(M * (m_pageIndex - 1) + 1);
    else
        table->setRecNo(RC % M != 0 ? RC - (RC % M) + 1 : RC - M + 1);
    rebuild();
}

void TqvBtnPanel::layoutParts()
{
    // A ninth of the width is one unit: the four step buttons and the "第" label each get one unit
    // and the count label two.
    const int u = width() / 9;
    const int H = height();
    int step = u;
    int pageWidth = u;
    int countWidth = 2 * u;
    int gap = 5;
    // A narrow bar cuts "页/共…页": the count takes what it needs for numbers up to three digits,
    // from the "第" label down to its text, the step buttons down to their glyphs and the gap.
    const QFontMetrics metrics(NoLabel1->font());
    // A positive value is the width the count label lacks for the widest text it expects, plus 2
    // pixels.
    int missing = metrics.horizontalAdvance(u"页/共999页"_s) + 2 - countWidth;
    // Takes an equal share from each of the given number of parts, rounded up but never below the
    // part's least width, and returns the total taken. For example, missing 10 from 4 buttons of
    // width 22 with least 16 takes 3 from each, leaves 19, returns 12 and leaves missing at -2.
    const auto give = [&missing](int &part, int least, int parts) {
        const int each = qBound(0, (missing + parts - 1) / parts, qMax(0, part - least));
        part -= each;
        missing -= each * parts;
        return each * parts;
    };
    if (missing > 0)
        countWidth += give(pageWidth, QFontMetrics(NoLabel->font()).horizontalAdvance(NoLabel->Caption()) + 2, 1);
    // Shares are taken four at a time because all four step buttons use this width.
    if (missing > 0)
        countWidth += give(step, PanelGlyphs::PagerGlyphSize, 4);
    if (missing > 0)
        countWidth += give(gap, 0, 1);
    FirstBtn->setGeometry(0, 0, step, H);
    PriorBtn->setGeometry(step, 0, step, H);
    // Only x and width change: the label keeps the y and the 20-pixel height it was given at
    // creation.
    NoLabel->setGeometry(PriorBtn->x() + PriorBtn->width(), NoLabel->y(), pageWidth, NoLabel->height());
    // The entry keeps its 20 x 18 size and is only moved.
    NoEdit->move(NoLabel->x() + NoLabel->width(), 0);
    JumpBtn->setGeometry(NoEdit->x() + NoEdit->width(), 0, 18, JumpBtn->height());
    NoLabel1->setGeometry(JumpBtn->x() + JumpBtn->width(), 0, countWidth, NoLabel1->height());
    // The gap, possibly shrunk to 0 above, separates the count label from the next button.
    NextBtn->setGeometry(NoLabel1->x() + NoLabel1->width() + gap, NextBtn->y(), step, H);
    LastBtn->setGeometry(NextBtn->x() + NextBtn->width(), LastBtn->y(), step, H);
}

void TqvBtnPanel::resizeEvent(QResizeEvent *event)
{
    QvControl::resizeEvent(event);
    // Runs after the base handler and works from the new width.
    layoutParts();
}

void TqvBtnPanel::alignToParentBottom()
{
    QWidget *parent = parentWidget();
    // The filter moves with the parent, so only the current parent's resizes reach eventFilter.
    if (parent != m_watchedParent) {
        if (m_watchedParent)
            m_watchedParent->removeEventFilter(this);
        m_watchedParent = parent;
        if (parent)
            parent->installEventFilter(this);
    }
    // A parent with a layout places the bar itself.
    if (!parent || parent->layout())
        return;
    // Spans the parent's full width at its bottom edge and keeps the bar's own height.
    setGeometry(0, parent->height() - height(), parent->width(), height());
}

bool TqvBtnPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_watchedParent && event->type() == QEvent::Resize)
        alignToParentBottom();
    // The event is passed on after the re-pin, so the parent still gets its resize.
    return QvControl::eventFilter(watched, event);
}

bool TqvBtnPanel::event(QEvent *event)
{
    // A change of parent moves the filter and places the bar on its new parent.
    if (event->type() == QEvent::ParentChange)
        alignToParentBottom();
    return QvControl::event(event);
}
