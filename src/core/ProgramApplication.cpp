/*
 * Every event the application delivers passes through notify, which hands the base delivery to
 * Guarded; an exception leaving it becomes a false answer and goes to report. report writes the
 * failure to the log with the remote-access module's last business (when that module exists) and
 * the receiver's class and object name, then shows the fixed failure text in an error box.
 */
#include "ProgramApplication.h"

#include "TdmRemoteAccess.h"
#include "uConst.h"

#include "platform/ui/MessageBoxService.h"

#include <exception>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcProgramEvents, "varno.events")

namespace {

// A report that itself ends in an exception (a box inside a box) is logged only.
bool reporting = false;

void report(const QString &what, const QObject *receiver)
{
    const QString business = dmRemoteAccess ? dmRemoteAccess->LastBusiness() : QString();
    const QString target =
        receiver ? QString::fromLatin1(receiver->metaObject()->className()) + u' ' + receiver->objectName() : QString();
    qCCritical(lcProgramEvents).noquote()
        << "operation failed:" << what << "| business:" << (business.isEmpty() ? u"(none)"_s : business)
        << "| in:" << target;
    // The flag is set only while the box is open, so a second failure raised inside the box's own
    // event handling is logged but brings no second box.
    if (reporting)
        return;
    reporting = true;
    try {
        MessageBoxes::showError(ProgramApplication::FailedOperationText());
    } catch (...) {
        qCCritical(lcProgramEvents) << "the failure could not be shown";
    }
    reporting = false;
}

} // namespace

ProgramApplication::ProgramApplication(int &argc, char **argv)
    : GatedApplication(argc, argv)
{
}

ProgramApplication::~ProgramApplication() = default;

bool ProgramApplication::notify(QObject *receiver, QEvent *event)
{
    return Guarded([&] { return GatedApplication::notify(receiver, event); }, receiver);
}

bool ProgramApplication::Guarded(const std::function<bool()> &delivery, const QObject *receiver)
{
    try {
        return delivery();
    } catch (const std::exception &e) {
        report(QString::fromUtf8(e.what()), receiver);
    } catch (...) {
        report(u"unknown exception"_s, receiver);
    }
    // Reached only after a caught exception: the event counts as not handled.
    return false;
}

QString ProgramApplication::FailedOperationText()
{
    return u"操作未能完成，请再次尝试操作或联系Tollan客服（"_s + QString::fromUtf16(uConst::ServiceTelephone)
           + u"）。"_s;
}
