#pragma once
// The enquiry solution screens against the demo company: logged in as its demo user (陈丽), with
// message boxes, modal forms, the messaging client and the vehicle details captured. The demo has
// three enquiries that need solutions: Free(), Locked() (by 王芳) and Corrected() (one line
// processed, a corrected model).

#include "DemoKeys.h"

#include "core/MessagingFacade.h"
#include "platform/memtable/MemTable.h"
#include "platform/ui/DataGrid.h"
#include "support/DemoLoginFixture.h"
#include "support/ModalAnswer.h"
#include "support/ScriptedMessageBoxes.h"
#include "trading/TFrmEnquirySolution.h"
#include "trading/TradingScreens.h"

#include <QCoreApplication>
#include <QDialog>
#include <QListWidget>

class SolutionTest : public DemoLoginFixture
{
protected:
    // The enquiries' numbers, dated by the day the demo started.
    static QString Free() { return DemoKeys::solutionEnquiryNumber(0); }
    static QString Locked() { return DemoKeys::solutionEnquiryNumber(1); }
    static QString Corrected() { return DemoKeys::solutionEnquiryNumber(2); }
    static constexpr char16_t Business[] = u"GetEnquirySolutionSP";

    void SetUp() override
    {
        DemoLoginFixture::SetUp();
        if (HasFatalFailure())
            return;
        Messaging::setClient(&messaging);
        TradingScreens::setCarTypeDetailsOpener([this](QWidget *, const TradingScreens::CarTypeDetails &request) {
            details << request.cartypeid + u'|' + QString::number(request.IDSign) + u'|' + request.SVIN;
        });
    }
    void TearDown() override
    {
        TradingScreens::setCarTypeDetailsOpener({});
        Messaging::setClient(nullptr);
        DemoLoginFixture::TearDown();
    }

    void logInAs(const QString &account, const QString &password)
    {
        ASSERT_TRUE(gateway->UserLoginOperate(DemoPlatform::demoLogin().corpAccount, account, password));
    }

    // A fresh demo company with chenli logged in and nothing recorded yet: each case of a table
    // starts from the same data.
    void freshDemo()
    {
        DemoPlatform::install(server);
        logInAs(QStringLiteral("chenli"), QStringLiteral("demo123"));
        server.clearRequests();
    }

    // Loads the list, as the screen's opening does, and focuses the enquiry with this number; the
    // panel it shows is laid out, as the program's loop would lay it out before the next click.
    void open(TFrmEnquirySolution &form, const QString &docNum)
    {
        form.ShowPending();
        for (int i = 0; i < form.kbmtblOrderList->recordCount(); ++i) {
            if (form.kbmtblOrderList->row(i).asString(u"DocNum") == docNum) {
                form.lstOrders->setCurrentRow(i);
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                return;
            }
        }
        ADD_FAILURE() << "no enquiry " << docNum.toStdString();
    }

    // Ticks the unprocessed line with this name.
    static void tick(TFrmEnquirySolution &form, const QString &partName)
    {
        for (int i = 0; i < form.kbmtblPart->recordCount(); ++i) {
            if (form.kbmtblPart->row(i).asString(u"PartName") == partName) {
                form.grdPart->toggleCheck(i, u"sele");
                return;
            }
        }
        ADD_FAILURE() << "no line " << partName.toStdString();
    }

    // The writes and reads of a business with this action, in order.
    QList<FakeRequest> sent(const QString &business, const QString &action) const
    {
        QList<FakeRequest> found;
        for (const FakeRequest &request : server.requests()) {
            if (request.businessName == business && request.paramsValue(QStringLiteral("DataAction")) == action)
                found << request;
        }
        return found;
    }
    QList<FakeRequest> sent(const QString &action) const { return sent(QString::fromUtf16(Business), action); }
    int calls(const QString &function) const
    {
        int count = 0;
        for (const FakeRequest &request : server.requests())
            count += request.function == function ? 1 : 0;
        return count;
    }

public:
    // A handler that runs the steps and then closes the form if they left it open, so that a
    // failed expectation never leaves a test waiting.
    static ModalDialogs::Handler answer(std::function<void(QDialog &)> steps)
    {
        return [steps](QDialog &dialog) {
            steps(dialog);
            if (dialog.isVisible())
                dialog.done(2);
        };
    }

protected:
    RecordingMessagingFacade messaging;
    QStringList details;
};
