/*
 * Builds a run-time form from layout rows and, in design mode, edits that layout. LoadCtl turns
 * each row into a design control through createControl and adopt, which keep the controls in
 * m_ctls in load order; UpdateData and CommitUserData read and write values through each control's
 * info name. BeginDesgin gives every control its overlay and links the overlays with rechain,
 * which sets TranPanel. Design mode lasts while TranPanel is set, and AbortDesgin, CommitDesgin,
 * FreeAll or deleting the last control end it. While it lasts, the mouse and key handlers add
 * rubber-band selection, Delete and Ctrl+A.
 */
#include "TDesginPanel.h"

#include "DesignControls.h"
#include "DesignFormat.h"
#include "TGlass.h"
#include "TqvDesignCheckBox.h"
#include "platform/memtable/MemTable.h"
#include "platform/ui/MessageBoxService.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace {

// Positions and sizes from a hostile layout stay on a screen.
constexpr int MaxCoordinate = 8000;

// Reads a layout number. A missing column (field -1) or text that is not an integer gives 0, and
// other values are clamped, so "9000" becomes 8000 and "-12000" becomes -8000.
int layoutInt(const MemRow &row, int field)
{
    if (field < 0)
        return 0;
    bool ok = false;
    const int value = row.asString(field).trimmed().toInt(&ok);
    return ok ? qBound(-MaxCoordinate, value, MaxCoordinate) : 0;
}

// A column the table lacks (field -1) reads as an empty string and is never looked up.
QString layoutText(const MemRow &row, int field)
{
    return field < 0 ? QString() : row.asString(field);
}

} // namespace

TDesginPanel::TDesginPanel(QWidget *parent)
    : QFrame(parent)
{
    // Click focus lets the panel receive Delete and Ctrl+A after a click on its empty area.
    setFocusPolicy(Qt::ClickFocus);
}

TDesginPanel::~TDesginPanel()
{
    FreeAll();
}

void TDesginPanel::SetShowLine(bool show)
{
    m_showLine = show;
    // Repaints so the 24-pixel grid lines appear or vanish at once.
    update();
}

// Every new control is a child of the panel. An unknown type code gives nullptr, and callers skip
// it.
DesignCtl *TDesginPanel::createControl(int ctlType)
{
    switch (ctlType) {
    case CtlEdit:
        return new TqvDesignEdit(this);
    case CtlComboBox:
        return new TqvDesignComboBox(this);
    case CtlLabel:
        return new TqvDesignLable(this);
    case CtlMemo:
        return new TqvDesignMemo(this);
    case CtlCheckBox:
        return new TqvDesignCheckBox(this);
    default:
        return nullptr;
    }
}

// The order of m_ctls is the panel's order, and the overlay chain, committed lines and user data
// all follow it.
void TDesginPanel::adopt(DesignCtl *ctl)
{
    m_ctls.push_back(ctl);
    ctl->widget()->show();
}

int TDesginPanel::LoadCtl(const MemTable &dataset, bool checkEnabled)
{
    // The old controls go first, so an empty table also leaves the panel empty before 1 is
    // returned.
    FreeAll();
    if (dataset.isEmpty())
        return 1;
    // Column indices are looked up once. A column that is absent stays -1, and its values read as
    // empty text or 0.
    const int type = dataset.findField(u"c_type");
    const int info = dataset.findField(u"info");
    const int guid = dataset.findField(u"guid");
    const int caption = dataset.findField(u"c_caption");
    const int values = dataset.findField(u"c_values");
    const int sValue = dataset.findField(u"c_sValue");
    const int l = dataset.findField(u"l"), t = dataset.findField(u"t");
    const int w = dataset.findField(u"w"), h = dataset.findField(u"h");
    for (int i = 0; i < dataset.recordCount(); ++i) {
        const MemRow row = dataset.row(i);
        const QString code = layoutText(row, type).trimmed();
        // Only a single character from '1' to '5' counts as a type code. "12", "0" or "x" becomes
        // 0, and such a row is skipped like any code createControl does not know.
        const int ctlType = code.size() == 1 && code[0] >= u'1' && code[0] <= u'5' ? code.toInt() : 0;
        DesignCtl *ctl = createControl(ctlType);
        if (!ctl)
            continue;
        ctl->info = layoutText(row, info);
        ctl->c_Guid = layoutText(row, guid);
        if (auto *combo = dynamic_cast<TqvDesignComboBox *>(ctl)) {
            combo->addItems(DesignFormat::SplitEntries(layoutText(row, values)));
            combo->SetCbbType(layoutInt(row, sValue));
            // No entry is chosen after loading, even when the list has entries.
            combo->setCurrentIndex(-1);
        } else if (auto *label = dynamic_cast<TqvDesignLable *>(ctl)) {
            label->setText(layoutText(row, caption));
        } else if (auto *check = dynamic_cast<TqvDesignCheckBox *>(ctl)) {
            check->SetCaption(layoutText(row, caption));
        }
        // With checkEnabled true only tick boxes are enabled; with false every other kind is, so
        // the two groups are never enabled together.
        ctl->widget()->setEnabled(ctlType == CtlCheckBox ? checkEnabled : !checkEnabled);
        // Negative widths and heights are raised to 0.
        ctl->widget()->setGeometry(layoutInt(row, l), layoutInt(row, t), qMax(0, layoutInt(row, w)),
                                   qMax(0, layoutInt(row, h)));
        adopt(ctl);
    }
    return 0;
}

int TDesginPanel::UpdateData(const MemTable &dataset)
{
    if (dataset.isEmpty())
        return 1;
    // A control without an info name has no field to show and keeps its value.
    for (DesignCtl *ctl : m_ctls) {
        if (ctl->info.isEmpty())
            continue;
        ctl->setValue(dataset.asString(dataset.fieldIndex(ctl->info)));
    }
    return 1;
}

QStringList TDesginPanel::CommitUserData(bool usesFh) const
{
    QStringList lines;
    for (const DesignCtl *ctl : m_ctls) {
        if (ctl->info.isEmpty())
            continue;
        const QString value = ctl->value();
        lines << ctl->info + u'=' + (usesFh ? value : DesignFormat::Quoted(value));
    }
    return lines;
}

// Swapping first leaves m_ctls empty while the widgets are deleted, so anything reached during a
// deletion finds no controls listed.
int TDesginPanel::FreeAll()
{
    std::vector<DesignCtl *> ctls;
    ctls.swap(m_ctls);
    for (DesignCtl *ctl : ctls)
        delete ctl->widget();
    // Clearing TranPanel ends design mode.
    TranPanel.clear();
    return 0;
}

// ---- Design mode

QList<TGlass *> TDesginPanel::overlays() const
{
    QList<TGlass *> list;
    for (DesignCtl *ctl : m_ctls) {
        if (ctl->DPanel)
            list << ctl->DPanel.data();
    }
    return list;
}

void TDesginPanel::rechain()
{
    // Overlays A, B and C give A→B→C→null, each with FirstPanel A, and TranPanel A. With no
    // overlays TranPanel becomes null, which ends design mode.
    const QList<TGlass *> list = overlays();
    TranPanel = list.isEmpty() ? nullptr : list.first();
    for (qsizetype i = 0; i < list.size(); ++i) {
        list[i]->FirstPanel = TranPanel;
        list[i]->NextPanel = i + 1 < list.size() ? list[i + 1] : nullptr;
    }
}

int TDesginPanel::BeginDesgin()
{
    // The lines below dereference DPanel, so each control must have its overlay once
    // SetUsesModel(true) returns.
    for (DesignCtl *ctl : m_ctls) {
        ctl->SetUsesModel(true);
        ctl->DPanel->CtlType = ctl->CtlType();
        ctl->DPanel->CtlGuid = ctl->c_Guid;
    }
    rechain();
    SetShowLine(true);
    return 0;
}

int TDesginPanel::AbortDesgin()
{
    for (DesignCtl *ctl : m_ctls)
        ctl->SetUsesModel(false);
    // With TranPanel cleared, inDesign is false and the panel's mouse and key handlers stop acting
    // on the design.
    TranPanel.clear();
    return 0;
}

TctlData TDesginPanel::CommitDesgin()
{
    // Design mode ends first, and geometry is then read from the controls where the overlays left
    // them.
    AbortDesgin();
    TctlData committed;
    for (DesignCtl *ctl : m_ctls) {
        const QRect r = ctl->widget()->geometry();
        // A control at 10,26 sized 100 by 20 gives
        // "PartGUID=…,l=10,t=26,h=20,w=100,c_type=…,c_caption=…", with PartGUID and the caption
        // passed through DesignFormat::Quoted.
        QString line = u"PartGUID="_s + DesignFormat::Quoted(PartGUID) + u",l="_s + QString::number(r.x()) + u",t="_s
                       + QString::number(r.y()) + u",h="_s + QString::number(r.height()) + u",w="_s
                       + QString::number(r.width()) + u",c_type="_s + QString::number(ctl->CtlType()) + u",c_caption="_s
                       + DesignFormat::Quoted(ctl->layoutCaption());
        if (auto *combo = dynamic_cast<TqvDesignComboBox *>(ctl)) {
            // Entries are joined with ';' and every apostrophe is removed, because the value is
            // written between single quotes.
            QString entries = combo->entries().join(u';');
            entries.remove(u'\'');
            line += u",c_values='"_s + entries + u"',c_sValue="_s + QString::number(combo->cbbType());
        }
        committed._ctlData << line;
        committed._ctlGuid << DesignFormat::Quoted(ctl->c_Guid);
    }
    return committed;
}

TNewCtlDataList TDesginPanel::NewCtl(int ctlType)
{
    DesignCtl *ctl = createControl(ctlType);
    if (!ctl)
        return {};
    // The new control goes one 24-pixel row below the lowest top among the controls. Tops 2 and 26
    // give 50, but in a panel 90 high only 40 pixels would remain, less than 48, so it goes to 2
    // instead.
    int top = 0;
    for (DesignCtl *other : m_ctls)
        top = qMax(top, other->widget()->y());
    top += 24;
    if (height() - top < 48)
        top = 2;
    QWidget *w = ctl->widget();
    switch (ctlType) {
    case CtlEdit:
        w->setGeometry(0, top, 100, 20);
        break;
    case CtlComboBox: {
        auto *combo = static_cast<TqvDesignComboBox *>(ctl);
        combo->addItem(u"可配置"_s);
        // An entry to choose from, not a choice made: the box starts empty, as one from a layout.
        combo->setCurrentIndex(-1);
        w->setGeometry(0, top, 110, 20);
        break;
    }
    case CtlLabel:
        static_cast<TqvDesignLable *>(ctl)->setText(u"标签:"_s);
        w->setGeometry(0, top, 60, 20);
        break;
    case CtlMemo:
        w->setGeometry(0, top, 150, 100);
        break;
    // createControl makes only five kinds and four of them have cases, so only a tick box reaches
    // here. It keeps its height and starts disabled.
    default:
        w->setGeometry(0, top, 40, w->height());
        w->setEnabled(false);
        break;
    }
    // A fresh identifier, upper case and without braces, is stored both in the control and in its
    // overlay.
    ctl->c_Guid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    adopt(ctl);
    // A new control joins the design at once: it gets its overlay, and the chain is rebuilt to
    // include it.
    ctl->SetUsesModel(true);
    ctl->DPanel->CtlType = ctlType;
    ctl->DPanel->CtlGuid = ctl->c_Guid;
    rechain();

    TNewCtlDataList list;
    // ValuesList matches ParamList position by position. "GUID" here names the identifier that
    // LoadCtl reads from "guid".
    list.ParamList = {u"GUID"_s, u"PartGUID"_s, u"l"_s, u"t"_s, u"h"_s, u"w"_s, u"c_type"_s, u"c_caption"_s};
    const QRect r = w->geometry();
    list.ValuesList = {DesignFormat::Quoted(ctl->c_Guid),
                       DesignFormat::Quoted(PartGUID),
                       QString::number(r.x()),
                       QString::number(r.y()),
                       QString::number(r.height()),
                       QString::number(r.width()),
                       QString::number(ctlType),
                       DesignFormat::Quoted(ctl->layoutCaption())};
    if (ctlType == CtlComboBox) {
        list.ParamList << u"c_values"_s << u"c_sValue"_s;
        list.ValuesList << u"'可配置;'"_s << u"0"_s;
    }
    return list;
}

int TDesginPanel::DeleteCtl()
{
    int deleted = 0;
    bool refused = false;
    std::vector<DesignCtl *> kept;
    for (DesignCtl *ctl : m_ctls) {
        // Only controls whose overlay is selected are deleted; a control without an overlay is
        // kept.
        if (!ctl->DPanel || !ctl->DPanel->IsFocus) {
            kept.push_back(ctl);
            continue;
        }
        // Removed here only once the server has removed it, so the two never disagree.
        if (!DeleteHandler || !DeleteHandler(ctl->c_Guid)) {
            refused = true;
            kept.push_back(ctl);
            continue;
        }
        // The overlay may be the one whose key press got here: freed once its event is over.
        ctl->DPanel->hide();
        ctl->DPanel->deleteLater();
        ctl->DPanel.clear();
        ctl->widget()->hide();
        ctl->widget()->deleteLater();
        ++deleted;
    }
    // The kept controls keep their order. Rechaining drops the deleted overlays and ends design
    // mode when none remain.
    m_ctls.swap(kept);
    rechain();
    if (refused)
        MessageBoxes::showMessage(u"控件删除失败，请稍后重试。"_s);
    return deleted;
}

int TDesginPanel::autoline()
{
    // The first selected overlay in panel order sets the column. Selected overlays at x 8 width
    // 104 and at x 40 width 60 both end at x 8 width 104, each keeping its own top and height, and
    // their controls follow.
    TGlass *first = nullptr;
    for (TGlass *glass : overlays()) {
        if (!glass->IsFocus)
            continue;
        if (!first)
            first = glass;
        glass->setGeometry(first->x(), glass->y(), first->width(), glass->height());
        glass->placeControl();
    }
    return 0;
}

int TDesginPanel::SelAll()
{
    for (TGlass *glass : overlays())
        glass->setSelected(true);
    return 0;
}

void TDesginPanel::selectInRect(const QRect &rect)
{
    // Overlays outside the rectangle lose their selection, so a band selection replaces the
    // previous one.
    for (TGlass *glass : overlays())
        glass->setSelected(glass->geometry().intersects(rect));
}

void TDesginPanel::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    // Nothing extra is painted unless the grid or a rubber band is on.
    if (!m_showLine && !m_banding)
        return;
    QPainter painter(this);
    if (m_showLine) {
        painter.setPen(palette().color(QPalette::Disabled, QPalette::WindowText));
        // Lines are drawn every 24 pixels from the top, so a panel 100 high gets lines at 0, 24,
        // 48, 72 and 96.
        for (int i = 0; i <= height() / 24; ++i)
            painter.drawLine(0, i * 24, width() - 1, i * 24);
    }
    if (m_banding) {
        painter.setPen(QPen(Qt::red, 1, Qt::DotLine));
        painter.drawRect(m_band);
    }
}

void TDesginPanel::mousePressEvent(QMouseEvent *event)
{
    // Presses outside design mode, or with other buttons, keep the frame's own handling.
    if (!inDesign() || event->button() != Qt::LeftButton)
        return QFrame::mousePressEvent(event);
    m_banding = true;
    m_bandStart = event->position().toPoint();
    // The band starts as a one-pixel rectangle at the press point.
    m_band = QRect(m_bandStart, QSize(1, 1));
}

void TDesginPanel::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_banding)
        return QFrame::mouseMoveEvent(event);
    const QPoint at = event->position().toPoint();
    // The free corner is clamped into the panel, and normalizing allows dragging up or left. From
    // 50,50 to 10,-5 the band runs from 10,0 to 50,50.
    const QPoint end(qBound(0, at.x(), width() - 1), qBound(0, at.y(), height() - 1));
    m_band = QRect(m_bandStart, end).normalized();
    update();
}

void TDesginPanel::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_banding)
        return QFrame::mouseReleaseEvent(event);
    m_banding = false;
    // Selection happens once, on release, not during the drag.
    selectInRect(m_band);
    // Focus moves to the panel so that Delete and Ctrl+A now reach keyPressEvent.
    setFocus();
    update();
}

void TDesginPanel::keyPressEvent(QKeyEvent *event)
{
    // Outside design mode, Delete and Ctrl+A go to QFrame like any other key.
    if (inDesign() && event->key() == Qt::Key_Delete) {
        DeleteCtl();
        return;
    }
    if (inDesign() && event->key() == Qt::Key_A && (event->modifiers() & Qt::ControlModifier)) {
        SelAll();
        return;
    }
    QFrame::keyPressEvent(event);
}
