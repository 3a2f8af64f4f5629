// Ending the work on pending lines: finishing the shown line or the ticked ones, declaring the
// shown line impossible to quote, pausing the ticked ones; and the ticks of the two select-all boxes.

#include "TFrmOfferPrice.h"

#include "QuoteEnding.h"
#include "TFrmStopOfferPrice.h"

#include "core/TFrmShowMessage.h"
#include "core/TdmRemoteAccess.h"
#include "platform/memtable/MemTable.h"
#include "platform/memtable/ReadRow.h"
#include "platform/ui/MessageBoxService.h"
#include "platform/ui/ModalDialogs.h"
#include "platform/ui/ServerText.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QScopedValueRollback>

using namespace Qt::StringLiterals;
using QuoteEnding::ChosenLine;

namespace {

// The current line's keys, read before anything is asked; nothing when the read did not hold
// them, which is told once as a failed read.
std::optional<ChosenLine> currentLine(const MemTable &lines)
{
    // The keys are taken from the row first and judged afterwards: one ok() check after LineOf
    // tells whether every key the line needed was present, so a partial read never reaches a
    // question or a command.
    ReadRow row(lines);
    const ChosenLine line = QuoteEnding::LineOf(row);
    if (row.ok())
        return line;
    TdmRemoteAccess::ShowQueryError();
    return std::nullopt;
}

// The chosen lines' keys; nothing when a line's read did not hold them (told once).
std::optional<QList<ChosenLine>> chosenLines(const MemTable &lines)
{
    // LinesOf gives nothing as soon as one chosen line lacks its keys, so a batch command either
    // gets every chosen line or stops before asking anything.
    std::optional<QList<ChosenLine>> chosen = QuoteEnding::LinesOf(lines);
    if (!chosen)
        TdmRemoteAccess::ShowQueryError();
    return chosen;
}

// True only when Yes is pressed. The default button is none unless given; FinishQuote passes No
// when the line has no price, so pressing Enter does not finish it.
bool askYesNo(const QString &question, QMessageBox::StandardButton defaultButton = QMessageBox::NoButton)
{
    return MessageBoxes::show(u"信息"_s, question, QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No,
                              defaultButton)
           == QMessageBox::Yes;
}

qint64 priceCount(const MemRow &row)
{
    return row.asInteger(u"PrcNum");
}

bool ticked(const MemRow &row)
{
    return row.asBoolean(u"sele");
}

} // namespace

// Without the remote-access object this shows the same query error as a failed read and returns
// false, so callers need only check the result. The read goes to QuoteEnding's business, not to
// the workbench's Business.
bool OfferPricePendingPage::ReadEnding(const QStringList &lines, RemoteValue &reply)
{
    if (!dmRemoteAccess) {
        TdmRemoteAccess::ShowQueryError();
        return false;
    }
    return dmRemoteAccess->ReadTable(QString::fromUtf16(QuoteEnding::Business), lines, reply);
}

void OfferPricePendingPage::ShowQuoteSubmitted()
{
    TFrmShowMessage dialog(&m_form);
    ModalDialogs::exec(dialog);
}

// An edit still open on the lines is posted first, so a tick set a moment ago is part of the copy.
// If the copy lacks the "sele" or "PrcNum" column, the filter lets no row through, and the caller
// then finds nothing chosen and shows its "choose lines" message.
void OfferPricePendingPage::CopyChosenLines(const std::function<bool(const MemRow &)> &chosen)
{
    if (kbmtblQVPart->state() != MemTableState::Browse)
        kbmtblQVPart->post();
    kbmtblTemp->copyFromDataSet(kbmtblQVPart->toDataSet());
    if (kbmtblTemp->findField(u"sele") < 0 || kbmtblTemp->findField(u"PrcNum") < 0) {
        kbmtblTemp->setFilter([](const MemRow &) { return false; });
        return;
    }
    kbmtblTemp->setFilter(chosen);
}

void OfferPricePendingPage::FinishQuote()
{
    if (!FocusShownLine())
        return;
    const std::optional<ChosenLine> read = currentLine(*kbmtblQVPart);
    if (!read)
        return;
    const ChosenLine &line = *read;
    // Whether the shown line has prices decides both the question and its default answer.
    const bool hasPrices = kbmtblInPrice->isActive() && kbmtblInPrice->recordCount() > 0;
    const bool confirmed = hasPrices ? askYesNo(u"您确认要对此配件进行完成报价吗？"_s)
                                     : askYesNo(u"该配件没有录入价格，您确认要完成报价吗？"_s, QMessageBox::No);
    if (!confirmed)
        return;
    RemoteValue reply;
    if (!ReadEnding(QuoteEnding::FinishOneLines(line), reply))
        return;
    ShowQuoteSubmitted();
    // The buyer is told only when the reply's first table has rows; the list is refreshed after
    // any read that succeeded.
    if (replyTable(reply, u"Dataset0").rowCount() > 0)
        QuoteEnding::SendNotice(QuoteEnding::FinishedNotice(line.CarName), line.InquiryID, line.CustInputMan);
    Refresh();
}

void OfferPricePendingPage::BatchFinish()
{
    if (!HasPendingLines()) {
        MessageBoxes::showMessage(u"没有数据可以处理！"_s);
        return;
    }
    // Only ticked lines with at least one price are finished. For example, with three ticked lines
    // of which one has PrcNum 0, two lines are sent and the line without a price stays ticked in
    // the list.
    CopyChosenLines([](const MemRow &row) { return ticked(row) && priceCount(row) > 0; });
    const std::optional<QList<ChosenLine>> read = chosenLines(*kbmtblTemp);
    if (!read)
        return;
    const QList<ChosenLine> &chosen = *read;
    if (chosen.isEmpty()) {
        MessageBoxes::showMessage(u"只能选择有价格的记录进行报价，请选择可以完成报价的配件!"_s);
        return;
    }
    if (!askYesNo(u"您确认要对所选择的配件进行批量完成报价吗？"_s))
        return;
    RemoteValue reply;
    if (!ReadEnding(QuoteEnding::FinishBatchLines(chosen), reply))
        return;
    // The reply's rows are kept in kbmtblResult; the car names come from the chosen lines, and an
    // enquiry missing from that map gives an empty car name in its notice.
    kbmtblResult->copyFromDataSet(replyTable(reply, u"Dataset0"));
    ShowQuoteSubmitted();
    // Each enquiry that ended is told to its buyer; a row that does not name both is no notice to
    // send, and is told once as a failed read.
    const QHash<QString, QString> carNames = QuoteEnding::CarNamesByEnquiry(chosen);
    bool allRead = true;
    for (int i = 0; i < kbmtblResult->recordCount(); ++i) {
        ReadRow row(*kbmtblResult, i);
        const QString enquiry = row.key(u"DocEntry");
        const QString buyer = row.key(u"CustInputMan");
        if (row.ok())
            QuoteEnding::SendNotice(QuoteEnding::FinishedNotice(carNames.value(enquiry)), enquiry, buyer);
        // Failed rows are counted over the whole loop so that the query error is shown once, after
        // every readable row has had its notice.
        allRead = allRead && row.ok();
    }
    if (!allRead)
        TdmRemoteAccess::ShowQueryError();
    Refresh();
}

void OfferPricePendingPage::CannotQuote()
{
    if (!FocusShownLine())
        return;
    const std::optional<ChosenLine> read = currentLine(*kbmtblQVPart);
    if (!read)
        return;
    const ChosenLine &line = *read;
    // The part name is shown through ServerText::readable with the label's character limit. The
    // text turns red when the line already has prices.
    const QString partName = kbmtblQVPart->asString(u"QVPartName");
    TFrmStopOfferPrice dialog(&m_form);
    if (kbmtblInPrice->isActive() && kbmtblInPrice->recordCount() > 0) {
        ServerText::setLabelText(dialog.lblShow,
                                 u"配件【"_s + ServerText::readable(partName, ServerText::LabelChars)
                                     + u"】已有进价，您确定仍要设为无法完成报价吗？"_s,
                                 ServerText::MessageChars);
        dialog.lblShow->setStyleSheet(u"color: red;"_s);
    } else {
        ServerText::setLabelText(dialog.lblShow,
                                 u"您确定要将配件【"_s + ServerText::readable(partName, ServerText::LabelChars)
                                     + u"】设为无法完成报价吗？"_s,
                                 ServerText::MessageChars);
    }
    // Only the confirmed result goes on; the reason typed in the dialog is sent with the line.
    if (ModalDialogs::exec(dialog) != TFrmStopOfferPrice::ConfirmedResult)
        return;
    RemoteValue reply;
    if (!ReadEnding(QuoteEnding::CannotQuoteLines(line, dialog.Reason()), reply))
        return;
    const RemoteDataSet answer = replyTable(reply, u"Dataset0");
    // The server set the line; a missing answer counts like any value other than "-1", "0" and "1".
    const int column = answer.fieldIndex(u"Msg");
    const QString message =
        column < 0 || answer.rowCount() == 0 ? QString() : answer.value(0, column).asText().trimmed();
    if (message == u"-1"_s) {
        MessageBoxes::showMessage(u"此配件状态已发生改变，暂时无法执行此操作！"_s);
    } else {
        if (message == u"1"_s)
            QuoteEnding::SendNotice(QuoteEnding::FinishedNotice(line.CarName), line.InquiryID, line.CustInputMan);
        else if (message != u"0"_s)
            QuoteEnding::SendNotice(QuoteEnding::NothingQuotableNotice(line.CarName), line.InquiryID,
                                    line.CustInputMan);
        MessageBoxes::showMessage(u"此配件状态已设为无法报价！"_s);
    }
    Refresh();
}

void OfferPricePendingPage::BatchPause()
{
    if (!HasPendingLines()) {
        MessageBoxes::showMessage(u"没有数据可以处理！"_s);
        return;
    }
    // Pausing takes every ticked line, with or without prices.
    CopyChosenLines([](const MemRow &row) { return ticked(row); });
    const std::optional<QList<ChosenLine>> read = chosenLines(*kbmtblTemp);
    if (!read)
        return;
    const QList<ChosenLine> &chosen = *read;
    if (chosen.isEmpty()) {
        MessageBoxes::showMessage(u"请选择要暂停报价的配件!"_s);
        return;
    }
    if (!askYesNo(u"您确认要对所选择的配件进行暂停报价,并返回未分配状态吗？"_s))
        return;
    RemoteValue reply;
    if (!ReadEnding(QuoteEnding::PauseBatchLines(chosen), reply))
        return;
    MessageBoxes::show(u"暂停报价"_s, u"您选择的配件已暂停，并返回未分配状态。"_s, QMessageBox::Information,
                       QMessageBox::Ok);
    Refresh();
}

// Gives how many lines the rule ticked and whether any of them has PrcNum 0. With no lines, or
// without the "sele" or "PrcNum" column, it returns {0, false} and touches nothing.
std::pair<int, bool> OfferPricePendingPage::TickLines(const std::function<bool(const MemRow &)> &tick)
{
    int count = 0;
    bool withoutPrice = false;
    if (!HasPendingLines() || kbmtblQVPart->findField(u"sele") < 0 || kbmtblQVPart->findField(u"PrcNum") < 0)
        return {count, withoutPrice};
    if (kbmtblQVPart->state() != MemTableState::Browse)
        kbmtblQVPart->post();
    // Walked by bookmarks, with the price area held still, and back on the line it started on.
    QScopedValueRollback hold(m_holdFocusUpdates, true);
    // All bookmarks are taken before any tick is written, so the walk follows the rows as they
    // stood at the start rather than index positions.
    const MemBookmark start = kbmtblQVPart->bookmark();
    QList<MemBookmark> rows;
    rows.reserve(kbmtblQVPart->recordCount());
    for (int i = 0; i < kbmtblQVPart->recordCount(); ++i)
        rows << kbmtblQVPart->row(i).bookmark();
    kbmtblQVPart->disableControls();
    auto enable = qScopeGuard([this] { kbmtblQVPart->enableControls(); });
    for (const MemBookmark &bookmark : std::as_const(rows)) {
        // A bookmark that can no longer be reached is skipped.
        if (!kbmtblQVPart->gotoBookmark(bookmark))
            continue;
        // recNo() counts from 1, while row() counts from 0.
        const MemRow row = kbmtblQVPart->row(kbmtblQVPart->recNo() - 1);
        const bool on = tick(row);
        if (on) {
            ++count;
            withoutPrice = withoutPrice || priceCount(row) == 0;
        }
        // A row is edited and posted only when its tick changes, so rows that already match are
        // left alone.
        if (ticked(row) != on) {
            kbmtblQVPart->edit();
            kbmtblQVPart->setValue(u"sele", on);
            kbmtblQVPart->post();
        }
    }
    kbmtblQVPart->gotoBookmark(start);
    return {count, withoutPrice};
}

void OfferPricePendingPage::SelectAllQuote()
{
    // ChkAllState is 0 when idle, 1 while this box runs, 2 while the pause box runs, and -1 blocks
    // both. If the pause box's handler runs from the setChecked below, it sees 1 and returns.
    if (ChkAllState == -1 || ChkAllState == 2)
        return;
    ChkAllState = 1;
    auto idle = qScopeGuard([this] { ChkAllState = 0; });
    chkAllPause->setChecked(false);
    int count = 0;
    // Ticking the box ticks every line with a price and unticks the rest; unticking it clears
    // every tick and leaves the count at 0.
    if (chkAllQuote->isChecked())
        count = TickLines([](const MemRow &row) { return priceCount(row) > 0; }).first;
    else
        TickLines([](const MemRow &) { return false; });
    // Both batch buttons follow the count: with no ticked line neither command is offered.
    btnBatchFinish->setEnabled(count > 0);
    btnBatchPause->setEnabled(count > 0);
    lblSelected->setText(TFrmOfferPrice::SelectedCountText(count));
}

void OfferPricePendingPage::SelectAllPause()
{
    if (ChkAllState == -1 || ChkAllState == 1)
        return;
    ChkAllState = 2;
    auto idle = qScopeGuard([this] { ChkAllState = 0; });
    chkAllQuote->setChecked(false);
    int count = 0;
    bool withoutPrice = false;
    if (chkAllPause->isChecked())
        std::tie(count, withoutPrice) = TickLines([](const MemRow &) { return true; });
    else
        TickLines([](const MemRow &) { return false; });
    btnBatchPause->setEnabled(count > 0);
    btnBatchFinish->setEnabled(count > 0 && !withoutPrice);
    lblSelected->setText(TFrmOfferPrice::SelectedCountText(count));
}
