// The quotation workbench as a form of two pages: the ribbon commands, what both pages share, and
// the display rules of its lists.

#include "TFrmOfferPrice.h"

#include "core/TdmRemoteAccess.h"
#include "core/uTools.h"
#include "platform/memtable/MemTable.h"
#include "platform/memtable/ReadRow.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/TabbedWorkArea.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

OfferPriceCommands::Factory &commandsFactory()
{
    static OfferPriceCommands::Factory factory;
    return factory;
}

QGroupBox *NewVehiclePanel(QWidget *parent)
{
    auto *panel = new QGroupBox(u"车辆信息"_s, parent);
    panel->setObjectName(u"pnlVehicle"_s);
    panel->setMinimumWidth(300);
    new QVBoxLayout(panel);
    return panel;
}

} // namespace

void OfferPriceCommands::setFactory(Factory factory)
{
    commandsFactory() = std::move(factory);
}

std::unique_ptr<OfferPriceCommands> OfferPriceCommands::create()
{
    if (commandsFactory())
        return commandsFactory()();
    return std::make_unique<OfferPriceCommands>();
}

TFrmOfferPrice::TFrmOfferPrice(QWidget *parent)
    : TFrmBase(parent, Style::MdiChild)
    , m_commands(OfferPriceCommands::create())
    , pnlVehicle(NewVehiclePanel(this))
    , m_pending(new OfferPricePendingPage(*this, pnlVehicle))
    , m_history(new OfferPriceHistoryPage(*this))
{
    setObjectName(u"FrmOfferPrice"_s);
    setWindowTitle(u"报价管理"_s);
    BuildLayout();
    Wire();
    resize(1180, 720);

    // Opening: nothing chosen yet, the pending page in front.
    FNowCarTypeID.clear();
    FNowCarTypeOrg.clear();
    FNowVIN.clear();
    pgcOfferPrice->setCurrentWidget(m_pending);
    FormCreate();
    LoadSupplierID();
}

TFrmOfferPrice::~TFrmOfferPrice()
{
    // The grids stop following the tables before the tables go, while the pages' handlers and the
    // vehicle panel they call are still there.
    m_pending->DetachGrids();
    m_history->DetachGrids();
}

void TFrmOfferPrice::SetCommands(std::unique_ptr<OfferPriceCommands> commands)
{
    m_commands = commands ? std::move(commands) : std::make_unique<OfferPriceCommands>();
}

// ---------------------------------------------------------------------------------------------
// Ribbon

QStringList TFrmOfferPrice::RibbonCommands()
{
    return {QString::fromUtf16(PendingCommand), QString::fromUtf16(HistoryCommand)};
}

bool TFrmOfferPrice::RunRibbonCommand(const QString &caption)
{
    if (caption == QString::fromUtf16(PendingCommand)) {
        const bool fromHistory = pgcOfferPrice->currentWidget() == m_history;
        MoveVehiclePanel(false);
        pgcOfferPrice->setCurrentWidget(m_pending);
        const QString focused = m_pending->NowDstrID();
        m_pending->Refresh();
        // The panel may still show a history line's vehicle: back to the focused pending line's
        // (no request when it is the same vehicle). A refresh that moved to another line showed
        // that line's vehicle itself; asking again would repeat a failed read and its message.
        if (fromHistory && m_pending->NowDstrID() == focused && m_pending->HasPendingLines()
            && m_pending->kbmtblQVPart->recNo() > 0)
            m_commands->ShowVehicleInfo(*this, 0);
        return true;
    }
    if (caption == QString::fromUtf16(HistoryCommand)) {
        m_history->SearchHistory();
        MoveVehiclePanel(true);
        pgcOfferPrice->setCurrentWidget(m_history);
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Reads

bool TFrmOfferPrice::Read(const QStringList &lines, RemoteValue &reply)
{
    if (!dmRemoteAccess) {
        TdmRemoteAccess::ShowQueryError();
        return false;
    }
    return dmRemoteAccess->ReadTable(QString::fromUtf16(Business), lines, reply);
}

bool TFrmOfferPrice::LoadSupplierID()
{
    FNowSupplyID.clear();
    RemoteValue reply;
    if (!Read({u"DataAction=11"_s, u"ResultDataset=1"_s}, reply))
        return false;
    // Every price is written for this key: a reply without it (no table, column or row, or an
    // empty key) is a failed read, and the key stays unknown until it is read again.
    const RemoteDataSet table = replyTable(reply, u"Dataset0");
    ReadRow supplier(table, 0);
    const QString key = supplier.key(u"DocEntry");
    if (!supplier.ok()) {
        TdmRemoteAccess::ShowQueryError();
        return false;
    }
    FNowSupplyID = key;
    return true;
}

bool TFrmOfferPrice::SupplierKnown()
{
    return !FNowSupplyID.isEmpty() || LoadSupplierID();
}

bool TFrmOfferPrice::WritePrice(const QStringList &lines)
{
    return dmRemoteAccess && dmRemoteAccess->UpdateTable(lines, QString::fromUtf16(Business));
}

void TFrmOfferPrice::MoveVehiclePanel(bool toHistory)
{
    QHBoxLayout *target = toHistory ? m_history->VehicleRow() : m_pending->VehicleRow();
    if (!target || !target->parentWidget() || pnlVehicle->parentWidget() == target->parentWidget())
        return;
    // Taken out of the other page's layout as it changes parent.
    target->addWidget(pnlVehicle, 1);
    pnlVehicle->show();
}

// ---------------------------------------------------------------------------------------------
// Display rules

QString TFrmOfferPrice::PartNumberText(const QString &customerNo, const QString &platformNo)
{
    return u"客户编码："_s + customerNo + u"\n平台编码："_s + platformNo;
}

QString TFrmOfferPrice::QualityName(const QString &grade)
{
    return grade.isEmpty() ? QString() : uTools::QualityText(grade);
}

QString TFrmOfferPrice::OrderText(const QString &value)
{
    return value == u"1"_s ? u"是"_s : u"否"_s;
}

QString TFrmOfferPrice::NewPartsMessage(qint64 newnum)
{
    return u"您有"_s + QString::number(newnum) + u"个新分配的配件,请点击刷新按钮进行刷新。"_s;
}

QString TFrmOfferPrice::PendingCountText(int count)
{
    return u"共 "_s + QString::number(count) + u" 项配件"_s;
}

QString TFrmOfferPrice::SelectedCountText(int count)
{
    return u"选中 "_s + QString::number(count) + u" 项配件"_s;
}

// ---------------------------------------------------------------------------------------------

TFrmOfferPrice *OpenOfferPrice(QMdiArea *area)
{
    TFrmOfferPrice *form = nullptr;
    if (area && uTools::ActivateMDIChild<TFrmOfferPrice>(area)) {
        if (QMdiSubWindow *active = area->activeSubWindow())
            form = qobject_cast<TFrmOfferPrice *>(TabbedWorkArea::formOf(active));
    }
    if (!form) {
        form = new TFrmOfferPrice();
        if (auto *tabs = qobject_cast<TabbedWorkArea *>(area)) {
            tabs->addForm(form);
        } else if (area) {
            QMdiSubWindow *window = area->addSubWindow(form);
            window->setAttribute(Qt::WA_DeleteOnClose);
            window->showMaximized();
        } else {
            form->setWindowFlags(Qt::Window);
            form->show();
        }
    }
    form->RunRibbonCommand(QString::fromUtf16(TFrmOfferPrice::PendingCommand));
    return form;
}
