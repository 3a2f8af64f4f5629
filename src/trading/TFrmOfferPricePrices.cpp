// Price commands of the quotation workbench: adding, changing and deleting the prices of the line
// shown in the pending page's price area, and the late-entry prices of a quoted line on the history page.

#include "TFrmOfferPrice.h"

#include "DropDownList.h"
#include "PriceRules.h"
#include "TFrmPriceEdit.h"

#include "core/TdmRemoteAccess.h"
#include "core/uConst.h"
#include "core/uTools.h"
#include "platform/memtable/MemTable.h"
#include "platform/memtable/ReadRow.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/MessageBoxService.h"
#include "platform/ui/ModalDialogs.h"

#include <QCheckBox>
#include <QScopedValueRollback>

using namespace Qt::StringLiterals;

namespace {

QString withTelephone(const QString &message)
{
    return message + QString::fromUtf16(uConst::ServiceTelephone);
}

// Whether everything read through the row was held; a row that was not is told as a failed read,
// once, and nothing is sent.
bool held(const ReadRow &row)
{
    if (row.ok())
        return true;
    TdmRemoteAccess::ShowQueryError();
    return false;
}

bool hasRows(const MemTable &table)
{
    return table.isActive() && table.recordCount() > 0 && table.recNo() > 0;
}

// A new price: validity "30" and not ordered until the user says otherwise.
void prepareNewPrice(TFrmPriceEdit &dialog, const QString &partName)
{
    dialog.SetPartName(partName);
    dialog.cbbEftvTime->setCurrentText(u"30"_s);
    dialog.cbbOdStat->setCurrentIndex(0);
}

} // namespace

bool OfferPricePendingPage::ShownPrices() const
{
    // A price is changed only under the line it was read for.
    return hasRows(*kbmtblInPrice) && !FNowDstrID.isEmpty() && FPricesLine == FNowDstrID;
}

bool OfferPricePendingPage::FocusShownLine()
{
    if (!HasPendingLines() || FNowDstrID.isEmpty())
        return false;
    if (kbmtblQVPart->recNo() > 0 && kbmtblQVPart->asString(u"DatarowID") == FNowDstrID)
        return true;
    QScopedValueRollback hold(m_holdFocusUpdates, true);
    return kbmtblQVPart->locate(u"DatarowID", FNowDstrID);
}

bool OfferPricePendingPage::ShownLineStillAssigned(const QString &changedMessage)
{
    switch (CheckDstrState(FNowDstrID)) {
    case DstrState::Current:
        return true;
    case DstrState::Changed:
        MessageBoxes::showMessage(changedMessage);
        Refresh();
        return false;
    case DstrState::Failed:
        // The read-failure message was shown; nothing is known about the line.
        return false;
    }
    return false;
}

void OfferPricePendingPage::SetCurrentPriceCount(qint64 count)
{
    if (kbmtblQVPart->findField(u"PrcNum") < 0)
        return;
    kbmtblQVPart->edit();
    kbmtblQVPart->setValue(u"PrcNum", count);
    kbmtblQVPart->post();
    if (kbmtblQVPart->findField(u"sele") >= 0 && kbmtblQVPart->asBoolean(u"sele"))
        UpdateSelection();
}

void OfferPricePendingPage::MoveOnAfterPriceWrite()
{
    if (chkAutoNext->isChecked()) {
        const QString priced = FNowDstrID;
        kbmtblQVPart->next();
        UpdateFocusedLine();
        // On the last line the move goes nowhere: its prices are read again all the same.
        if (!priced.isEmpty() && FNowDstrID == priced)
            LoadPrices();
    } else {
        LoadPrices();
    }
    grdQVPart->setFocus();
}

void OfferPricePendingPage::AddPrice()
{
    if (!FocusShownLine())
        return;
    // What the price is sent with is read before the dialog opens: nothing typed is then lost.
    ReadRow read(*kbmtblQVPart);
    const PriceRules::PriceLine line = PriceRules::LineOf(read);
    const QString billType = read.text(u"BillType");
    const QString partName = read.text(u"QVPartName");
    if (!held(read))
        return;
    if (!ShownLineStillAssigned(u"该询价需求已发生改变，无需继续询价！"_s) || !m_form.SupplierKnown())
        return;
    TFrmPriceEdit dialog(&m_form);
    prepareNewPrice(dialog, partName);
    if (ModalDialogs::exec(dialog) != TFrmPriceEdit::SavedResult)
        return;
    const PriceRules::PriceEntry price = dialog.Entry();
    const bool saved = TFrmOfferPrice::WritePrice(
        PriceRules::AddLines(line, price, PriceRules::CalcOutPrice(billType, price.Price), m_form.NowSupplyID()));
    if (!saved)
        uTools::ShowInfo(withTelephone(u"保存价格失败，请稍后重试或者联系Tollan："_s));
    // Only a price the server took counts: a line without one must not become finishable.
    if (saved && FocusShownLine() && kbmtblQVPart->asString(u"DatarowID") == line.DstrID)
        SetCurrentPriceCount(kbmtblQVPart->asInteger(u"PrcNum") + 1);
    MoveOnAfterPriceWrite();
}

void OfferPricePendingPage::EditPrice()
{
    if (!ShownPrices() || !FocusShownLine())
        return;
    if (!ShownLineStillAssigned(u"该询价需求已发生改变，无需继续处理！"_s))
        return;
    if (!ShownPrices())
        return;
    ReadRow read(*kbmtblInPrice);
    const PriceRules::StoredPriceRow stored = PriceRules::StoredPrice(read);
    ReadRow line(*kbmtblQVPart);
    const QString billType = line.text(u"BillType");
    const QString partName = line.text(u"QVPartName");
    read.join(line);
    if (!held(read))
        return;
    TFrmPriceEdit dialog(&m_form);
    dialog.SetPartName(partName);
    dialog.ShowEntry(stored.Entry, true);
    if (ModalDialogs::exec(dialog) != TFrmPriceEdit::SavedResult)
        return;
    const PriceRules::PriceEntry price = dialog.Entry();
    if (!TFrmOfferPrice::WritePrice(
            PriceRules::ChangeLines(stored.DatarowID, price, PriceRules::CalcOutPrice(billType, price.Price))))
        uTools::ShowInfo(withTelephone(u"保存价格失败，请稍后重试或者联系Tollan："_s));
    MoveOnAfterPriceWrite();
}

void OfferPricePendingPage::DeletePrice()
{
    if (!ShownPrices() || !FocusShownLine())
        return;
    if (!ShownLineStillAssigned(u"该询价需求已发生改变，无需继续处理！"_s))
        return;
    if (!ShownPrices())
        return;
    ReadRow read(*kbmtblInPrice);
    const QString priceId = read.key(u"DatarowID");
    if (!held(read))
        return;
    if (MessageBoxes::show(u"信息"_s, u"您确定要删除此报价信息吗？"_s, QMessageBox::Warning,
                           QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    if (!TFrmOfferPrice::WritePrice(PriceRules::DeleteLines(priceId)))
        uTools::ShowInfo(withTelephone(u"删除报价信息失败，请稍后重试或者联系Tollan："_s));
    // The count follows what the server now holds; after a failed read it stays as it was.
    if (LoadPrices() && FocusShownLine())
        SetCurrentPriceCount(kbmtblInPrice->recordCount());
}

bool OfferPriceHistoryPage::AddLatePrice(const MemTable &historyLines)
{
    if (!hasRows(historyLines))
        return false;
    ReadRow read(historyLines);
    const PriceRules::PriceLine line = PriceRules::LineOf(read);
    const QString partName = read.text(u"QVPartName");
    if (!held(read) || !m_form.SupplierKnown())
        return false;
    TFrmPriceEdit dialog(&m_form);
    prepareNewPrice(dialog, partName);
    if (ModalDialogs::exec(dialog) != TFrmPriceEdit::SavedResult)
        return false;
    if (!TFrmOfferPrice::WritePrice(PriceRules::LateAddLines(line, dialog.Entry(), m_form.NowSupplyID())))
        uTools::ShowInfo(withTelephone(u"保存补录价格失败，请稍后重试或者联系Tollan："_s));
    return true;
}

bool OfferPriceHistoryPage::EditLatePrice(const MemTable &historyLines, const MemTable &latePrices)
{
    if (!hasRows(historyLines) || !hasRows(latePrices))
        return false;
    ReadRow read(latePrices);
    const PriceRules::StoredPriceRow stored = PriceRules::StoredPrice(read);
    ReadRow line(historyLines);
    const QString partName = line.text(u"QVPartName");
    read.join(line);
    if (!held(read))
        return false;
    TFrmPriceEdit dialog(&m_form);
    dialog.SetPartName(partName);
    // The grade is chosen again: the lists start empty whatever the stored grade.
    dialog.ShowEntry(stored.Entry, false);
    if (ModalDialogs::exec(dialog) != TFrmPriceEdit::SavedResult)
        return false;
    if (!TFrmOfferPrice::WritePrice(PriceRules::LateChangeLines(stored.DatarowID, dialog.Entry())))
        uTools::ShowInfo(withTelephone(u"补录价格保存失败，请稍后重试或者联系Tollan："_s));
    return true;
}

bool OfferPriceHistoryPage::DeleteLatePrice(const MemTable &latePrices)
{
    if (!hasRows(latePrices))
        return false;
    ReadRow read(latePrices);
    const QString priceId = read.key(u"DatarowID");
    if (!held(read))
        return false;
    if (MessageBoxes::show(u"信息"_s, u"您确定要删除此报价信息吗？"_s, QMessageBox::Warning,
                           QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return false;
    if (!TFrmOfferPrice::WritePrice(PriceRules::DeleteLines(priceId)))
        uTools::ShowInfo(withTelephone(u"删除补录报价信息失败，请稍后重试或者联系Tollan："_s));
    return true;
}
