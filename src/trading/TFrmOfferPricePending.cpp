// The pending page of the quotation workbench: its reads, the focused line and its price area, the
// search box and the commands that open other screens for the focused line.

#include "TFrmOfferPricePending.h"

#include "OfferPriceExport.h"
#include "PendingParts.h"
#include "PriceRules.h"
#include "TFrmOfferPrice.h"
#include "TradingScreens.h"

#include "core/MessagingFacade.h"
#include "core/TdmRemoteAccess.h"
#include "platform/memtable/MemTable.h"
#include "platform/remote/ReplyNeeds.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/MessageBoxService.h"
#include "platform/ui/ProgressWindow.h"
#include "platform/ui/ServerText.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QStackedWidget>
#include <QTimer>

#include <utility>

using namespace Qt::StringLiterals;

OfferPricePendingPage::OfferPricePendingPage(TFrmOfferPrice &form, QGroupBox *vehiclePanel)
    : QWidget(&form)
    , m_form(form)
{
    setObjectName(u"tsPending"_s);
    BuildTables();
    BuildLayout(vehiclePanel);
    Wire();
    // Opening: nothing chosen yet, the price list in front.
    lblPollMessage->clear();
    lblCount->clear();
    FMaxCredate.clear();
    pgcPrice->setCurrentIndex(0);
}

void OfferPricePendingPage::DetachGrids()
{
    tmrNewParts->stop();
    for (DataGrid *grid : {grdQVPart, grdInPrice})
        grid->setTable(nullptr);
}

// ---------------------------------------------------------------------------------------------
// Reads

bool OfferPricePendingPage::LoadPendingParts()
{
    ProgressWindow progress(u"正在加载数据："_s, 100, &m_form);
    bool loaded = false;
    RemoteValue reply;
    if (TFrmOfferPrice::Read(PendingParts::ReadLines(), reply)) {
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
            lblCount->setText(TFrmOfferPrice::PendingCountText(kbmtblQVPart->recordCount()));
            lblSelected->setText(TFrmOfferPrice::SelectedCountText(0));
            ShowCurrentLineFields();
            UpdateFocusedLine();
            progress.setPosition(90);
        }
    }
    if (!loaded && !HasPendingLines()) {
        // No list has been read yet: nothing on the page may act on a line.
        SetOperationButtonsVisible(false);
        for (QPushButton *button : {btnCarImage, btnPartImage, btnConfig})
            button->setEnabled(false);
    }
    lblPollMessage->clear();
    progress.close();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (HasPendingLines())
        grdQVPart->setFocus();
    return loaded;
}

bool OfferPricePendingPage::LoadPrices()
{
    const QString line = FNowDstrID;
    // Another line's prices are not shown (nor edited or deleted) while this line's are read.
    if (FPricesLine != line)
        ClosePrices();
    RemoteValue reply;
    const bool read = TFrmOfferPrice::Read({u"DataAction=6"_s, u"ResultDataset=1"_s, u"DstrID="_s + line}, reply);
    // The user moved to another line while the read waited: that line reads its own prices.
    if (FNowDstrID != line)
        return false;
    // Checked on a table of its own: a reply without a column that changing a price reads (or
    // without "status", which tells voided prices apart) is a failed read, and the commands on
    // prices stay off instead of failing when pressed.
    MemTable checked;
    bool usable = false;
    if (read) {
        try {
            checked.copyFromDataSet(replyTable(reply, u"Dataset0"));
            usable = PriceRules::StoredPricesUsable(checked) && checked.findField(u"status") >= 0;
        } catch (const MemTableError &) {
            usable = false;
        }
    }
    // Adding a price and declaring the line impossible to quote count on its prices too (the count,
    // the question asked): without them they are off, until the line is read again.
    for (QPushButton *button : {btnAddPrice, btnCannotQuote})
        button->setEnabled(usable);
    if (!usable) {
        if (read)
            TdmRemoteAccess::ShowQueryError();
        // Prices of another line must not stay on screen under this one: nothing is shown, and the
        // next focus on the line reads again.
        ClosePrices();
        FNowDstrID.clear();
        return false;
    }
    kbmtblInPrice->copyFromDataSet(replyTable(reply, u"Dataset0"));
    FPricesLine = line;
    const QString voided = QString::fromUtf16(TFrmOfferPrice::VoidPriceStatus);
    kbmtblInPrice->setFilter([voided](const MemRow &row) { return row.asString(u"status") != voided; });
    const bool hasPrices = kbmtblInPrice->recordCount() > 0;
    btnEditPrice->setEnabled(hasPrices);
    btnDeletePrice->setEnabled(hasPrices);
    btnFinishQuote->setEnabled(hasPrices);
    return true;
}

OfferPricePendingPage::DstrState OfferPricePendingPage::CheckDstrState(const QString &key)
{
    RemoteValue reply;
    if (!TFrmOfferPrice::Read({u"DataAction=14"_s, u"ResultDataset=1"_s, u"DatarowID="_s + key}, reply))
        return DstrState::Failed;
    // A reply without its table says nothing about the line: the check failed, the line has not
    // changed as far as anyone knows.
    if (!replyHas(reply, {{u"Dataset0"_s, {}}})) {
        TdmRemoteAccess::ShowQueryError();
        return DstrState::Failed;
    }
    return replyTable(reply, u"Dataset0").rowCount() > 0 ? DstrState::Current : DstrState::Changed;
}

bool OfferPricePendingPage::CheckNewParts()
{
    RemoteValue reply;
    if (!TFrmOfferPrice::Read({u"DataAction=9"_s, u"MaxCredate="_s + FMaxCredate, u"ResultDataset=1"_s}, reply))
        return false;
    // Without a count that reads as one nothing is known: the notice shown stays, the check failed.
    if (!replyHas(reply, {{u"Dataset1"_s, {u"newnum"_s}}}) || !replyWholeNumbers(reply, u"Dataset1"_s, u"newnum"_s)) {
        TdmRemoteAccess::ShowQueryError();
        return false;
    }
    const RemoteDataSet counts = replyTable(reply, u"Dataset1");
    const int column = counts.fieldIndex(u"newnum");
    const qint64 newnum = counts.rowCount() > 0 ? counts.value(0, column).toInteger() : 0;
    lblPollMessage->clear();
    if (newnum > 0)
        lblPollMessage->setText(TFrmOfferPrice::NewPartsMessage(newnum));
    return true;
}

// ---------------------------------------------------------------------------------------------
// Commands

void OfferPricePendingPage::Refresh()
{
    tmrNewParts->stop();
    // On again whatever happened, also when the load ends in an exception caught further out:
    // otherwise new assignments would no longer be announced.
    const auto restart = qScopeGuard([this] { tmrNewParts->start(); });
    LoadPendingParts();
}

void OfferPricePendingPage::NewPartsTimerTick()
{
    if (!dmRemoteAccess || !dmRemoteAccess->UserLogin())
        return;
    tmrNewParts->stop();
    const auto restart = qScopeGuard([this] { tmrNewParts->start(); });
    CheckNewParts();
}

bool OfferPricePendingPage::HasPendingLines() const
{
    return kbmtblQVPart->isActive() && kbmtblQVPart->recordCount() > 0;
}

void OfferPricePendingPage::LineClicked(const QString &column)
{
    if (std::exchange(m_focusMovedByPress, false) || column == u"sele"_s)
        return;
    UpdateFocusedLine();
}

void OfferPricePendingPage::FocusedRowChanged(bool byCheckClick)
{
    // Ticking another line's box shows the hint page rather than reading that line's prices.
    m_focusMovedByPress = false;
    if (m_holdFocusUpdates || byCheckClick)
        return;
    m_focusMovedByPress = QGuiApplication::mouseButtons().testFlag(Qt::LeftButton);
    UpdateFocusedLine();
}

void OfferPricePendingPage::UpdateFocusedLine()
{
    pgcPrice->setCurrentIndex(0);
    if (HasPendingLines() && kbmtblQVPart->recNo() > 0) {
        const QString line = kbmtblQVPart->asString(u"DatarowID");
        if (line == FNowDstrID)
            return;
        FNowDstrID = line;
        SetOperationButtonsVisible(kbmtblQVPart->asString(u"Status")
                                   == QString::fromUtf16(TFrmOfferPrice::AssignedStatus));
        mmoRemark->setVisible(!kbmtblQVPart->asString(u"Remark").trimmed().isEmpty());
        LoadPrices();
        m_form.Commands().ShowVehicleInfo(m_form, 0);
    } else {
        SetOperationButtonsVisible(false);
        ClosePrices();
        mmoRemark->setVisible(false);
        // Forgotten, so that the next load of the same line reads its prices again.
        FNowDstrID.clear();
    }
}

void OfferPricePendingPage::SetOperationButtonsVisible(bool visible)
{
    for (QPushButton *button : {btnAddPrice, btnDeletePrice, btnEditPrice, btnFinishQuote, btnCannotQuote})
        button->setVisible(visible);
}

void OfferPricePendingPage::ClosePrices()
{
    FPricesLine.clear();
    kbmtblInPrice->defineFields({});
    btnEditPrice->setEnabled(false);
    btnDeletePrice->setEnabled(false);
    btnFinishQuote->setEnabled(false);
}

void OfferPricePendingPage::ShowCurrentLineFields()
{
    // The status line and the remark follow the current line like data-bound boxes.
    const bool has = HasPendingLines() && kbmtblQVPart->recNo() > 0;
    auto field = [this, has](QStringView name) {
        return has && kbmtblQVPart->findField(name) >= 0 ? kbmtblQVPart->asString(name) : QString();
    };
    ServerText::setBoxText(edtVIN, field(u"VIN"));
    ServerText::setBoxText(edtCredate, field(u"Credate"));
    ServerText::setBoxText(mmoRemark, field(u"Remark"));
}

void OfferPricePendingPage::UpdateSelection()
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

void OfferPricePendingPage::SearchChanged(const QString &text)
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

void OfferPricePendingPage::ApplySearchFilter()
{
    // Filtered whenever the table is open, also when the previous search left no line visible.
    if (!m_searchFiltered || !kbmtblQVPart->isActive() || kbmtblQVPart->findField(u"QVPartName") < 0)
        return;
    const QString search = FSearchQVPart;
    kbmtblQVPart->setFilter(
        [search](const MemRow &row) { return row.asString(u"QVPartName").toUpper().contains(search); });
}

void OfferPricePendingPage::WhileDisabled(QPushButton *button, const std::function<void()> &command)
{
    const bool enabled = button->isEnabled();
    button->setEnabled(false);
    command();
    // A reload meanwhile decides the button's state itself.
    if (!button->isEnabled() && enabled && HasPendingLines())
        button->setEnabled(true);
}

void OfferPricePendingPage::OpenCarTypeDetails()
{
    if (!HasPendingLines())
        return;
    TradingScreens::CarTypeDetails request;
    request.cartypeid = kbmtblQVPart->asString(u"CarID");
    request.IDSign = int(kbmtblQVPart->asInteger(u"CarType"));
    request.SVIN = kbmtblQVPart->asString(u"VIN");
    TradingScreens::showCarTypeDetails(&m_form, request);
}

void OfferPricePendingPage::OpenPictures(bool vehicle)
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
                  [&] { added = TradingScreens::showImageManage(&m_form, request); });
    if (added)
        Refresh();
}

void OfferPricePendingPage::OpenPartDescLog()
{
    if (!HasPendingLines() || kbmtblQVPart->asString(u"DocEntry").isEmpty())
        return;
    TradingScreens::PartDescLog request;
    request.CanAdd = false;
    request.SearchKind = u"1"_s;
    request.pPartID = kbmtblQVPart->asString(u"DocEntry");
    if (TradingScreens::showPartDescLog(&m_form, request) == 1)
        Refresh();
}

void OfferPricePendingPage::OpenPartConfirm()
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
        request.pzBtnCaption = TFrmOfferPrice::QualityName(kbmtblQVPart->asString(u"CstQlt"));
        request.slBtnCaption = u"数量("_s + kbmtblQVPart->asString(u"Num") + u")"_s;
        request.mmo1Text = kbmtblQVPart->asString(u"PartDsc");
        request.createKind = 0;
        request.InquiryID = kbmtblQVPart->asString(u"InquiryID");
        request.DocEntry = line;
        request.qvpartid = kbmtblQVPart->asString(u"qvpartid");
        TradingScreens::showPartConfirm(&m_form, request);
    });
}

void OfferPricePendingPage::OpenChat(int row)
{
    MessagingFacade *client = Messaging::client();
    if (!client || row < 0 || row >= kbmtblQVPart->recordCount())
        return;
    const MemRow line = kbmtblQVPart->row(row);
    client->Chat(line.asString(u"ChatGUID"), line.asString(u"CorpID"), line.asString(u"CustInputMan"),
                 line.asString(u"OrderID"), 11, 2, line.asString(u"CorpID"), line.asString(u"DocNum"));
}

void OfferPricePendingPage::PendingCellDoubleClicked(const QString &column)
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

void OfferPricePendingPage::CopyFocusedText(const QString &column)
{
    if (!HasPendingLines() || grdQVPart->focusedRow() < 0)
        return;
    QGuiApplication::clipboard()->setText(grdQVPart->focusedText(column));
}

void OfferPricePendingPage::ExportCommand()
{
    if (!HasPendingLines()) {
        MessageBoxes::showMessage(u"没有数据可以导出！"_s);
        return;
    }
    if (MessageBoxes::show(u"信息"_s, u"您确认要将当前车型所有配件记录导出到Excel吗？"_s, QMessageBox::Warning,
                           QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return;
    const QString chosen = OfferPriceExport::chooseSaveFile(&m_form);
    if (!chosen.isEmpty())
        ExportToExcel(chosen);
}

bool OfferPricePendingPage::ExportToExcel(const QString &fileName)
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

QString OfferPricePendingPage::ConfigText(const MemRow &line) const
{
    return m_config.text(line.asString(u"DocEntry"), line.asString(u"PartDsc"));
}
