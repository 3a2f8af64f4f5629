#include "TFrmOfferPrice.h"

#include "OfferPriceExport.h"
#include "PendingParts.h"
#include "TradingScreens.h"

#include "core/MessagingFacade.h"
#include "core/TdmRemoteAccess.h"
#include "core/uTools.h"
#include "platform/memtable/MemTable.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/MessageBoxService.h"
#include "platform/ui/ProgressWindow.h"
#include "platform/ui/TabbedWorkArea.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDateEdit>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

OfferPriceCommands::Factory &commandsFactory()
{
    static OfferPriceCommands::Factory factory;
    return factory;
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
{
    setObjectName(u"FrmOfferPrice"_s);
    setWindowTitle(u"报价管理"_s);
    m_commands = OfferPriceCommands::create();

    kbmtblQVPart = new MemTable(this);
    kbmtblQVPart->setObjectName(u"kbmtblQVPart"_s);
    kbmtblQVPConfig = new MemTable(this);
    kbmtblQVPConfig->setObjectName(u"kbmtblQVPConfig"_s);
    kbmtblDocImgNum = new MemTable(this);
    kbmtblDocImgNum->setObjectName(u"kbmtblDocImgNum"_s);
    kbmtblPartImgNum = new MemTable(this);
    kbmtblPartImgNum->setObjectName(u"kbmtblPartImgNum"_s);
    kbmtblPrcNum = new MemTable(this);
    kbmtblPrcNum->setObjectName(u"kbmtblPrcNum"_s);
    kbmtblInPrice = new MemTable(this);
    kbmtblInPrice->setObjectName(u"kbmtblInPrice"_s);
    kbmtblTemp = new MemTable(this);
    kbmtblTemp->setObjectName(u"kbmtblTemp"_s);
    kbmtblResult = new MemTable(this);
    kbmtblResult->setObjectName(u"kbmtblResult"_s);
    kbmtblQVPartHis = new MemTable(this);
    kbmtblQVPartHis->setObjectName(u"kbmtblQVPartHis"_s);
    kbmtblQVPConfigHis = new MemTable(this);
    kbmtblQVPConfigHis->setObjectName(u"kbmtblQVPConfigHis"_s);
    kbmtblInPriceHis = new MemTable(this);
    kbmtblInPriceHis->setObjectName(u"kbmtblInPriceHis"_s);
    kbmtblInPriceBL = new MemTable(this);
    kbmtblInPriceBL->setObjectName(u"kbmtblInPriceBL"_s);

    BuildLayout();
    Wire();
    resize(1180, 720);

    // Opening: nothing chosen yet, the pending page and its price list in front.
    lblPollMessage->clear();
    lblCount->clear();
    FNowCarTypeID.clear();
    FNowCarTypeOrg.clear();
    FNowVIN.clear();
    FMaxCredate.clear();
    FNowEnqManID = dmRemoteAccess ? dmRemoteAccess->UserGUID : QString();
    edtEnqMan->setText(dmRemoteAccess ? dmRemoteAccess->UserShowName : QString());
    pgcHisPrice->setCurrentWidget(tsHisPrices);
    dtpHisStart->setDate(QDate::currentDate());
    dtpHisEnd->setDate(QDate::currentDate());
    pgcOfferPrice->setCurrentWidget(tsPending);
    pgcPrice->setCurrentIndex(0);
    FormCreate();
    LoadSupplierID();
}

TFrmOfferPrice::~TFrmOfferPrice()
{
    tmrNewParts->stop();
    // The grids stop following the tables before the tables go.
    grdQVPart->setTable(nullptr);
    grdInPrice->setTable(nullptr);
    grdQVPartHis->setTable(nullptr);
    grdInPriceHis->setTable(nullptr);
    grdInPriceBL->setTable(nullptr);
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
        MoveVehiclePanel(false);
        pgcOfferPrice->setCurrentWidget(tsPending);
        Refresh();
        // The panel may still show a history line's vehicle: back to the focused pending line's
        // (no request when it is the same vehicle).
        if (HasPendingLines() && kbmtblQVPart->recNo() > 0)
            m_commands->ShowVehicleInfo(*this, 0);
        return true;
    }
    if (caption == QString::fromUtf16(HistoryCommand)) {
        SearchHistory();
        MoveVehiclePanel(true);
        pgcOfferPrice->setCurrentWidget(tsHistory);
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
    RemoteValue reply;
    if (!Read({u"DataAction=11"_s, u"ResultDataset=1"_s}, reply))
        return false;
    const RemoteDataSet table = replyTable(reply, u"Dataset0");
    const int column = table.fieldIndex(u"DocEntry");
    FNowSupplyID = (column >= 0 && table.rowCount() > 0) ? table.value(0, column).asText() : QString();
    return true;
}

bool TFrmOfferPrice::LoadPendingParts()
{
    ProgressWindow progress(u"正在加载数据："_s, 100, this);
    bool loaded = false;
    RemoteValue reply;
    if (Read(PendingParts::ReadLines(), reply)) {
        progress.setPosition(50);
        ChkAllState = -1;
        chkAllQuote->setChecked(false);
        chkAllPause->setChecked(false);
        ChkAllState = 0;
        {
            QScopedValueRollback hold(m_holdFocusUpdates, true);
            const PendingParts::Result result = PendingParts::Fill(
                reply, {*kbmtblQVPart, *kbmtblQVPConfig, *kbmtblDocImgNum, *kbmtblPartImgNum, *kbmtblPrcNum, m_config});
            loaded = result.filled;
            if (loaded) {
                FMaxCredate = result.maxCredate;
                ApplySearchFilter();
                kbmtblQVPart->first();
            }
        }
        if (!loaded) {
            TdmRemoteAccess::ShowQueryError();
        } else {
            progress.setPosition(60);
            const bool hasLines = HasPendingLines();
            btnCarImage->setEnabled(hasLines);
            btnPartImage->setEnabled(hasLines);
            btnConfig->setEnabled(hasLines);
            btnBatchFinish->setEnabled(false);
            btnBatchPause->setEnabled(false);
            lblCount->setText(PendingCountText(kbmtblQVPart->recordCount()));
            lblSelected->setText(SelectedCountText(0));
            ShowCurrentLineFields();
            UpdateFocusedLine();
            progress.setPosition(90);
        }
    }
    lblPollMessage->clear();
    progress.close();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (HasPendingLines())
        grdQVPart->setFocus();
    return loaded;
}

bool TFrmOfferPrice::LoadPrices()
{
    const QString line = FNowDstrID;
    // Another line's prices are not shown (nor edited or deleted) while this line's are read.
    if (FPricesLine != line)
        ClosePrices();
    RemoteValue reply;
    const bool read = Read({u"DataAction=6"_s, u"ResultDataset=1"_s, u"DstrID="_s + line}, reply);
    // The user moved to another line while the read waited: that line reads its own prices.
    if (FNowDstrID != line)
        return false;
    const RemoteDataSet prices = replyTable(reply, u"Dataset0");
    if (!read || prices.fieldIndex(u"DatarowID") < 0) {
        if (read)
            TdmRemoteAccess::ShowQueryError();
        // Prices of another line must not stay on screen under this one: nothing is shown, and the
        // next focus on the line reads again.
        ClosePrices();
        FNowDstrID.clear();
        return false;
    }
    kbmtblInPrice->copyFromDataSet(prices);
    FPricesLine = line;
    if (kbmtblInPrice->findField(u"status") >= 0) {
        const QString voided = QString::fromUtf16(VoidPriceStatus);
        kbmtblInPrice->setFilter([voided](const MemRow &row) { return row.asString(u"status") != voided; });
    } else {
        kbmtblInPrice->clearFilter();
    }
    const bool hasPrices = kbmtblInPrice->recordCount() > 0;
    btnEditPrice->setEnabled(hasPrices);
    btnDeletePrice->setEnabled(hasPrices);
    btnFinishQuote->setEnabled(hasPrices);
    return true;
}

TFrmOfferPrice::DstrState TFrmOfferPrice::CheckDstrState(const QString &key)
{
    RemoteValue reply;
    if (!Read({u"DataAction=14"_s, u"ResultDataset=1"_s, u"DatarowID="_s + key}, reply))
        return DstrState::Failed;
    return replyTable(reply, u"Dataset0").rowCount() > 0 ? DstrState::Current : DstrState::Changed;
}

bool TFrmOfferPrice::CheckNewParts()
{
    RemoteValue reply;
    if (!Read({u"DataAction=9"_s, u"MaxCredate="_s + FMaxCredate, u"ResultDataset=1"_s}, reply))
        return false;
    lblPollMessage->clear();
    const RemoteDataSet counts = replyTable(reply, u"Dataset1");
    const int column = counts.fieldIndex(u"newnum");
    const qint64 newnum = (column >= 0 && counts.rowCount() > 0) ? counts.value(0, column).toInteger() : 0;
    if (newnum > 0)
        lblPollMessage->setText(NewPartsMessage(newnum));
    return true;
}

// ---------------------------------------------------------------------------------------------
// Commands

void TFrmOfferPrice::Refresh()
{
    tmrNewParts->stop();
    LoadPendingParts();
    tmrNewParts->start();
}

void TFrmOfferPrice::NewPartsTimerTick()
{
    if (!dmRemoteAccess || !dmRemoteAccess->UserLogin())
        return;
    tmrNewParts->stop();
    CheckNewParts();
    tmrNewParts->start();
}

bool TFrmOfferPrice::HasPendingLines() const
{
    return kbmtblQVPart->isActive() && kbmtblQVPart->recordCount() > 0;
}

void TFrmOfferPrice::FocusedRowChanged(bool byCheckClick)
{
    // Ticking another line's box shows the hint page rather than reading that line's prices.
    if (m_holdFocusUpdates || byCheckClick)
        return;
    UpdateFocusedLine();
}

void TFrmOfferPrice::UpdateFocusedLine()
{
    pgcPrice->setCurrentIndex(0);
    if (HasPendingLines() && kbmtblQVPart->recNo() > 0) {
        const QString line = kbmtblQVPart->asString(u"DatarowID");
        if (line == FNowDstrID)
            return;
        FNowDstrID = line;
        SetOperationButtonsVisible(kbmtblQVPart->asString(u"Status") == QString::fromUtf16(AssignedStatus));
        mmoRemark->setVisible(!kbmtblQVPart->asString(u"Remark").trimmed().isEmpty());
        LoadPrices();
        m_commands->ShowVehicleInfo(*this, 0);
    } else {
        SetOperationButtonsVisible(false);
        ClosePrices();
        mmoRemark->setVisible(false);
        // Forgotten, so that the next load of the same line reads its prices again.
        FNowDstrID.clear();
    }
}

void TFrmOfferPrice::SetOperationButtonsVisible(bool visible)
{
    for (QPushButton *button : {btnAddPrice, btnDeletePrice, btnEditPrice, btnFinishQuote, btnCannotQuote})
        button->setVisible(visible);
}

void TFrmOfferPrice::ClosePrices()
{
    FPricesLine.clear();
    kbmtblInPrice->defineFields({});
    btnEditPrice->setEnabled(false);
    btnDeletePrice->setEnabled(false);
    btnFinishQuote->setEnabled(false);
}

void TFrmOfferPrice::ShowCurrentLineFields()
{
    // The status line and the remark follow the current line like data-bound boxes.
    const bool has = HasPendingLines() && kbmtblQVPart->recNo() > 0;
    auto field = [this, has](QStringView name) {
        return has && kbmtblQVPart->findField(name) >= 0 ? kbmtblQVPart->asString(name) : QString();
    };
    edtVIN->setText(field(u"VIN"));
    edtCredate->setText(field(u"Credate"));
    mmoRemark->setPlainText(field(u"Remark"));
}

void TFrmOfferPrice::UpdateSelection()
{
    int count = 0;
    bool withoutPrice = false;
    if (kbmtblQVPart->isActive() && kbmtblQVPart->findField(u"sele") >= 0) {
        for (int i = 0; i < kbmtblQVPart->recordCount(); ++i) {
            const MemRow row = kbmtblQVPart->row(i);
            if (!row.asBoolean(u"sele"))
                continue;
            ++count;
            withoutPrice = withoutPrice || row.asInteger(u"PrcNum") == 0;
        }
    }
    btnBatchFinish->setEnabled(count > 0 && !withoutPrice);
    btnBatchPause->setEnabled(count > 0);
    lblSelected->setText(u"选中 %1 个配件"_s.arg(count));
}

void TFrmOfferPrice::SearchChanged(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (!trimmed.isEmpty()) {
        FSearchQVPart = trimmed.toUpper();
        m_searchFiltered = true;
        ApplySearchFilter();
    } else {
        FSearchQVPart.clear();
        m_searchFiltered = false;
        kbmtblQVPart->clearFilter();
    }
    kbmtblQVPart->first();
}

void TFrmOfferPrice::ApplySearchFilter()
{
    // Filtered whenever the table is open, also when the previous search left no line visible.
    if (!m_searchFiltered || !kbmtblQVPart->isActive() || kbmtblQVPart->findField(u"QVPartName") < 0)
        return;
    const QString search = FSearchQVPart;
    kbmtblQVPart->setFilter(
        [search](const MemRow &row) { return row.asString(u"QVPartName").toUpper().contains(search); });
}

void TFrmOfferPrice::WhileDisabled(QPushButton *button, const std::function<void()> &command)
{
    const bool enabled = button->isEnabled();
    button->setEnabled(false);
    command();
    // A reload meanwhile decides the button's state itself.
    if (!button->isEnabled() && enabled && HasPendingLines())
        button->setEnabled(true);
}

void TFrmOfferPrice::OpenCarTypeDetails()
{
    if (!HasPendingLines())
        return;
    TradingScreens::CarTypeDetails request;
    request.cartypeid = kbmtblQVPart->asString(u"CarID");
    request.IDSign = int(kbmtblQVPart->asInteger(u"CarType"));
    request.SVIN = kbmtblQVPart->asString(u"VIN");
    TradingScreens::showCarTypeDetails(this, request);
}

void TFrmOfferPrice::OpenPictures(bool vehicle)
{
    if (!HasPendingLines()) {
        MessageBoxes::showMessage(u"没有数据可以查看！"_s);
        return;
    }
    TradingScreens::ImageManage request;
    if (vehicle) {
        request.caption = u"车型图片管理"_s;
        request.DocID = kbmtblQVPart->asString(u"InquiryID");
        request.ImageGroup = QString::fromUtf16(TradingScreens::VehiclePictureGroup);
    } else {
        request.caption = u"配件图片管理"_s;
        request.DocID = kbmtblQVPart->asString(u"DocEntry");
        request.ImageGroup = QString::fromUtf16(TradingScreens::EnquiryPartPictureGroup);
    }
    bool added = false;
    WhileDisabled(vehicle ? btnCarImage : btnPartImage,
                  [&] { added = TradingScreens::showImageManage(this, request); });
    if (added)
        Refresh();
}

void TFrmOfferPrice::OpenPartDescLog()
{
    if (!HasPendingLines() || kbmtblQVPart->asString(u"DocEntry").isEmpty())
        return;
    TradingScreens::PartDescLog request;
    request.CanAdd = false;
    request.SearchKind = u"1"_s;
    request.pPartID = kbmtblQVPart->asString(u"DocEntry");
    if (TradingScreens::showPartDescLog(this, request) == 1)
        Refresh();
}

void TFrmOfferPrice::OpenPartConfirm()
{
    if (!HasPendingLines()) {
        MessageBoxes::showMessage(u"没有数据可以查看！"_s);
        return;
    }
    WhileDisabled(btnConfig, [this] {
        const QString line = kbmtblQVPart->asString(u"DocEntry");
        {
            // Back to every line and onto the same line again; the price area follows once.
            QScopedValueRollback hold(m_holdFocusUpdates, true);
            m_searchFiltered = false;
            kbmtblQVPart->clearFilter();
            kbmtblQVPart->locate(u"DocEntry", line);
        }
        UpdateFocusedLine();
        TradingScreens::PartConfirm request;
        request.pzBtnCaption = QualityName(kbmtblQVPart->asString(u"CstQlt"));
        request.slBtnCaption = u"数量("_s + kbmtblQVPart->asString(u"Num") + u")"_s;
        request.mmo1Text = kbmtblQVPart->asString(u"PartDsc");
        request.createKind = 0;
        request.InquiryID = kbmtblQVPart->asString(u"InquiryID");
        request.DocEntry = line;
        request.qvpartid = kbmtblQVPart->asString(u"qvpartid");
        TradingScreens::showPartConfirm(this, request);
    });
}

void TFrmOfferPrice::OpenChat(int row)
{
    MessagingFacade *client = Messaging::client();
    if (!client || row < 0 || row >= kbmtblQVPart->recordCount())
        return;
    const MemRow line = kbmtblQVPart->row(row);
    client->Chat(line.asString(u"ChatGUID"), line.asString(u"CorpID"), line.asString(u"CustInputMan"),
                 line.asString(u"OrderID"), 11, 2, line.asString(u"CorpID"), line.asString(u"DocNum"));
}

void TFrmOfferPrice::PendingCellDoubleClicked(const QString &column)
{
    if (column == u"CarName"_s)
        OpenCarTypeDetails();
    else if (column == u"CarImg"_s)
        OpenPictures(true);
    else if (column == u"PartImg"_s)
        OpenPictures(false);
    else if (column == u"Config"_s)
        OpenPartDescLog();
}

void TFrmOfferPrice::CopyFocusedText(const QString &column)
{
    if (!HasPendingLines() || grdQVPart->focusedRow() < 0)
        return;
    QGuiApplication::clipboard()->setText(grdQVPart->focusedText(column));
}

void TFrmOfferPrice::ExportCommand()
{
    if (!HasPendingLines()) {
        MessageBoxes::showMessage(u"没有数据可以导出！"_s);
        return;
    }
    if (MessageBoxes::show(u"信息"_s, u"您确认要将当前车型所有配件记录导出到Excel吗？"_s, QMessageBox::Warning,
                           QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return;
    const QString chosen = OfferPriceExport::chooseSaveFile(this);
    if (!chosen.isEmpty())
        ExportToExcel(chosen);
}

bool TFrmOfferPrice::ExportToExcel(const QString &fileName)
{
    if (!HasPendingLines())
        return false;
    const QString target = OfferPriceExport::fileNameFor(fileName);
    if (QFile::exists(target)
        && MessageBoxes::show(u"询问"_s, u"该文件已经存在，要覆盖吗？"_s, QMessageBox::Question,
                              QMessageBox::Yes | QMessageBox::No)
               != QMessageBox::Yes)
        return false;
    const OfferPriceExport::EnquirySheet sheet =
        OfferPriceExport::collect(*kbmtblQVPart, kbmtblQVPart->asString(u"InquiryID"));
    QString error;
    if (!OfferPriceExport::write(target, sheet, &error)) {
        MessageBoxes::show(u"系统提示"_s, u"无法调用Excel！\r"_s + error, QMessageBox::Warning, QMessageBox::Ok);
        return false;
    }
    MessageBoxes::show(u"系统提示"_s, u"数据导出完毕！"_s, QMessageBox::Information, QMessageBox::Ok);
    return true;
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

QString TFrmOfferPrice::ConfigText(const MemRow &line) const
{
    return m_config.text(line.asString(u"DocEntry"), line.asString(u"PartDsc"));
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
