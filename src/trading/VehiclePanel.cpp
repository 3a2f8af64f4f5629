/*
 * Shows the vehicle of the focused quotation line. ShowVehicleInfo takes CarID, CarType and VIN
 * from the pending or history table; ShowVehicle reads only when the key or VIN differs from what
 * the form records. For origin "0" it first resolves the VIN's LiYangID, then reads through the
 * GetCarTypePT business, checks the reply's datasets and copies them into three memory tables:
 * types, extended attributes and their captions. The selector and grid are built lazily inside the
 * form's vehicle panel. Any failed step goes to ShowNothing, and SelectType redraws from another
 * type row.
 */
#include "VehiclePanel.h"

#include "TFrmOfferPrice.h"

#include "core/TdmRemoteAccess.h"
#include "platform/memtable/MemTable.h"
#include "platform/remote/RemoteValue.h"
#include "platform/remote/ReplyNeeds.h"
#include "platform/ui/ServerText.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLayout>
#include <QSignalBlocker>
#include <QTableWidget>

using namespace Qt::StringLiterals;

// The tables are children of the panel and are deleted with it.
VehiclePanel::VehiclePanel()
    : kbmtblCarType(new MemTable(this))
    , kbmtblCarTypeExpand(new MemTable(this))
    , kbmtblFLDCH(new MemTable(this))
{
}

VehiclePanel::~VehiclePanel() = default;

QStringList VehiclePanel::LiYangIDLines(const QString &vin)
{
    return {u"DataAction=8"_s, u"VIN="_s + vin, u"ResultDataset=1"_s};
}

QStringList VehiclePanel::VehicleLines(const QString &carTypeId, const QString &liYangId, const QString &origin)
{
    return {u"DataAction=6"_s, u"CarTypeID="_s + carTypeId, u"LiYangID="_s + liYangId, u"CarTpOrg="_s + origin,
            u"ResultDataset=1"_s};
}

bool VehiclePanel::Read(const QStringList &lines, RemoteValue &reply) const
{
    // With no remote access object the read fails instead of calling through a null pointer.
    return dmRemoteAccess
           && dmRemoteAccess->GetData(
               u"BusinessName;Params"_s,
               {RemoteValue(QString::fromUtf16(Business)), RemoteValue(TdmRemoteAccess::JoinParamLines(lines))}, reply);
}

std::optional<QString> VehiclePanel::GetLiYangID(const QString &vin)
{
    RemoteValue reply;
    // A refused read, or a Dataset0 without CarTypeID, is a failure (nullopt), kept apart from an
    // empty history.
    if (!Read(LiYangIDLines(vin), reply) || !replyHas(reply, {{u"Dataset0"_s, {u"CarTypeID"_s}}}))
        return std::nullopt;
    const RemoteDataSet history = replyTable(reply, u"Dataset0");
    // No rows gives an empty key, not a failure; otherwise the first row's CarTypeID is the
    // answer.
    return history.rowCount() == 0 ? QString() : history.value(0, history.fieldIndex(u"CarTypeID")).asText();
}

QList<ReplyNeed> VehiclePanel::VehicleNeeds(bool withAttributes)
{
    QList<ReplyNeed> needs{{u"Dataset0"_s,
                            {u"DocEntry"_s, u"QVSelNam"_s, u"CarType"_s, u"ModlYear"_s, u"ProdYear"_s, u"OutpVolu"_s,
                             u"GboxTyp"_s, u"EnginTyp"_s, u"BrandVed"_s}}};
    // Dataset1 needs DocEntry, which VehicleAttributes matches against a type key; Dataset2 needs
    // name and cndesc.
    if (withAttributes)
        needs << ReplyNeed{u"Dataset1"_s, {u"DocEntry"_s}} << ReplyNeed{u"Dataset2"_s, {u"name"_s, u"cndesc"_s}};
    return needs;
}

void VehiclePanel::Build(TFrmOfferPrice &form)
{
    // The method builds only once: an existing grid, or a form without pnlVehicle, returns at
    // once. Because m_grid is a QPointer, a grid that was deleted is built again.
    if (m_grid || !form.pnlVehicle)
        return;
    QLayout *layout = form.pnlVehicle->layout();
    m_selector = new QComboBox(form.pnlVehicle);
    m_selector->setObjectName(u"cbbQVSelNam"_s);
    m_selector->hide();
    m_grid = new QTableWidget(form.pnlVehicle);
    m_grid->setObjectName(u"grdVehicle"_s);
    m_grid->setColumnCount(2);
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows are fixed at 27 pixels; the caption column is 92 wide and the value column stretches
    // over the rest.
    m_grid->verticalHeader()->setDefaultSectionSize(27);
    m_grid->setColumnWidth(0, 92);
    m_grid->setColumnWidth(1, 190);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionMode(QAbstractItemView::NoSelection);
    m_grid->setFocusPolicy(Qt::NoFocus);
    m_grid->setWordWrap(false);
    // When pnlVehicle has no layout, the widgets stay its children but nothing places them.
    if (layout) {
        layout->addWidget(m_selector);
        layout->addWidget(m_grid);
    }
    TFrmOfferPrice *formPointer = &form;
    // activated fires only on a user's choice, and with the panel as context the connection ends
    // when the panel does.
    connect(m_selector, &QComboBox::activated, this,
            [this, formPointer](int index) { SelectType(*formPointer, index); });
}

void VehiclePanel::ShowVehicleInfo(TFrmOfferPrice &form, int kind)
{
    // kind 1 reads the history table; any other value reads the pending one.
    const MemTable &lines = kind == 1 ? *form.history()->kbmtblQVPartHis : *form.pending()->kbmtblQVPart;
    // Without a current record or a CarID field, the panel keeps what it shows.
    if (lines.recNo() <= 0 || lines.findField(u"CarID") < 0)
        return;
    ShowVehicle(form, lines.asString(u"CarID"),
                lines.findField(u"CarType") >= 0 ? lines.asString(u"CarType") : QString(),
                lines.findField(u"VIN") >= 0 ? lines.asString(u"VIN") : QString());
}

void VehiclePanel::ShowVehicle(TFrmOfferPrice &form, const QString &carId, const QString &carOrigin, const QString &vin)
{
    Build(form);
    if (carId == form.FNowCarTypeID && vin == form.FNowVIN)
        return;
    form.FNowCarTypeID = carId;
    form.FNowCarTypeOrg = carOrigin;
    form.FNowVIN = vin;
    // The user may move to another line while a read waits; that line's own reads fill the panel,
    // and a reply for this vehicle must then neither show nor stay as the one shown.
    auto stillAsked = [&form, &carId, &carOrigin, &vin] {
        return form.FNowCarTypeID == carId && form.FNowCarTypeOrg == carOrigin && form.FNowVIN == vin;
    };
    // For other origins, the LiYangID the form last stored is sent unchanged.
    QString liYangId = form.FLiYangID;
    if (carOrigin == u"0"_s) {
        const std::optional<QString> found = GetLiYangID(vin);
        if (!stillAsked())
            return;
        // Without the VIN's history the read would show other types than the line's.
        if (!found) {
            ShowNothing(form);
            return;
        }
        liYangId = *found;
        form.FLiYangID = liYangId;
    }
    RemoteValue reply;
    bool ok = Read(VehicleLines(carId, liYangId, carOrigin), reply);
    if (!stillAsked())
        return;
    bool counted = false;
    // counted is set by the left operand before && reads it. A ResultCount of 3 requires and
    // copies Dataset1 and Dataset2; a count of 1, or text that is no number, takes only the types.
    const bool withAttributes = ok && reply.value(u"ResultCount").toInteger(&counted) > 1 && counted;
    // Checked before any table changes: a reply without what the panel shows is a failed read.
    if (ok && replyHas(reply, VehicleNeeds(withAttributes))) {
        try {
            kbmtblCarType->copyFromDataSet(replyTable(reply, u"Dataset0"));
            if (withAttributes) {
                kbmtblCarTypeExpand->copyFromDataSet(replyTable(reply, u"Dataset1"));
                kbmtblFLDCH->copyFromDataSet(replyTable(reply, u"Dataset2"));
            }
        } catch (const MemTableError &) {
            // A copy that throws counts as a failed read and ends in ShowNothing.
            ok = false;
        }
    } else {
        ok = false;
    }
    if (!ok) {
        ShowNothing(form);
        return;
    }
    if (m_selector) {
        // The blocker keeps the refill's index changes from reaching any slot.
        const QSignalBlocker quiet(m_selector);
        m_selector->clear();
        // The selector shows only for two or more types with a QVSelNam field; a single type hides
        // it.
        if (kbmtblCarType->recordCount() < 2 || kbmtblCarType->findField(u"QVSelNam") < 0) {
            m_selector->hide();
        } else {
            for (int i = 0; i < kbmtblCarType->recordCount(); ++i)
                m_selector->addItem(ServerText::readable(kbmtblCarType->row(i).asString(u"QVSelNam"), 80, 1));
            // Entry 0 matches the first record selected below; SelectType maps entry i to record i
            // + 1.
            m_selector->setCurrentIndex(0);
            m_selector->show();
        }
    }
    kbmtblCarType->first();
    FillVehicleGrid(form.FNowCarTypeOrg);
    if (form.FNowCarTypeOrg == u"0"_s)
        FillVehicleAttributes(form.FNowCarTypeID);
}

void VehiclePanel::ShowNothing(TFrmOfferPrice &form)
{
    // Nothing of the previous vehicle stays beside this line, and the next focus reads again.
    form.FNowCarTypeID.clear();
    form.FNowVIN.clear();
    // Dropping every field makes VehicleRows find none, so a later redraw shows empty values.
    kbmtblCarType->defineFields({});
    if (m_selector) {
        m_selector->clear();
        m_selector->hide();
    }
    if (m_grid)
        m_grid->setRowCount(0);
    TdmRemoteAccess::ShowQueryError();
}

void VehiclePanel::SelectType(TFrmOfferPrice &form, int index)
{
    // Out-of-range entries, -1 included, change nothing; entry 2 selects record 3.
    if (index < 0 || index >= kbmtblCarType->recordCount())
        return;
    kbmtblCarType->setRecNo(index + 1);
    FillVehicleGrid(form.FNowCarTypeOrg);
    if (form.FNowCarTypeOrg == u"0"_s && kbmtblCarType->findField(u"DocEntry") >= 0)
        FillVehicleAttributes(kbmtblCarType->asString(u"DocEntry"));
}

QList<CarBrowserRules::Attribute> VehiclePanel::VehicleRows(const QString &origin) const
{
    // A value is empty when no record is current or the field is missing; found values are
    // trimmed.
    auto text = [this](QStringView field) -> QString {
        return kbmtblCarType->recNo() > 0 && kbmtblCarType->findField(field) >= 0
                   ? kbmtblCarType->asString(field).trimmed()
                   : QString();
    };
    // There are eight rows, as BaseRows counts. Origin "0" reads "Tollan车型库", and any other value
    // reads "自定义".
    return {{u"车型"_s, text(u"CarType")},        {u"车型来源"_s, origin == u"0"_s ? u"Tollan车型库"_s : u"自定义"_s},
            {u"年款"_s, text(u"ModlYear")},       {u"生产年份"_s, text(u"ProdYear")},
            {u"排量"_s, text(u"OutpVolu")},       {u"变速箱种类"_s, text(u"GboxTyp")},
            {u"发动机型号"_s, text(u"EnginTyp")}, {u"品牌生产厂"_s, text(u"BrandVed")}};
}

QList<CarBrowserRules::Attribute> VehiclePanel::VehicleAttributes(const QString &typeKey) const
{
    // The result is empty when the attribute table is inactive, has no DocEntry field or has no
    // row with this key.
    if (!kbmtblCarTypeExpand->isActive() || kbmtblCarTypeExpand->findField(u"DocEntry") < 0
        || !kbmtblCarTypeExpand->locate(u"DocEntry", typeKey))
        return {};
    // The excluded columns go over as one comma-separated string.
    return CarBrowserRules::ExtendedAttributes(*kbmtblCarTypeExpand, kbmtblFLDCH, QString::fromUtf16(ExcludedColumns),
                                               CarBrowserRules::YesNoOf::TrimmedValue);
}

void VehiclePanel::SetRow(int row, const CarBrowserRules::Attribute &attribute)
{
    // The caption is right-aligned with a trailing space and the value left-aligned with a leading
    // one, so both keep clear of the column line. The grid owns the items once they are set.
    auto *caption = new QTableWidgetItem(ServerText::readable(attribute.caption, 40, 1) + u" "_s);
    caption->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    caption->setBackground(QColor(0xED, 0xF1, 0xF2));
    auto *value = new QTableWidgetItem(u" "_s + ServerText::readable(attribute.value, 200, 1));
    value->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_grid->setItem(row, 0, caption);
    m_grid->setItem(row, 1, value);
}

void VehiclePanel::FillVehicleGrid(const QString &origin)
{
    if (!m_grid)
        return;
    const QList<CarBrowserRules::Attribute> rows = VehicleRows(origin);
    // Clearing and resetting to BaseRows drops a previous type's extended rows.
    m_grid->clearContents();
    m_grid->setRowCount(BaseRows);
    for (int i = 0; i < rows.size(); ++i)
        SetRow(i, rows[i]);
}

void VehiclePanel::FillVehicleAttributes(const QString &typeKey)
{
    if (!m_grid)
        return;
    const QList<CarBrowserRules::Attribute> kept = VehicleAttributes(typeKey);
    // When an inactive table yields nothing, the base rows stay as they are. Five kept attributes
    // fill rows 8 to 12, thirteen rows in all.
    if (kept.isEmpty() && !kbmtblCarTypeExpand->isActive())
        return;
    m_grid->setRowCount(BaseRows + int(kept.size()));
    for (int i = 0; i < kept.size(); ++i)
        SetRow(BaseRows + i, kept[i]);
}
