#pragma once
// A logged-in gateway against the fake server, reference tables loaded through it as the log-in
// loads them, a recording messaging client, and stand-ins registered for every screen that the
// main window opens. The stand-ins write what happens to them into `log`.

#include "GatewayFixture.h"

#include "core/FormRegistry.h"
#include "core/TFrmBase.h"
#include "core/TFrmMain.h"
#include "core/TdmApplicationDatabase.h"
#include "platform/memtable/MemTable.h"
#include "support/TempProgramFolder.h"

#include <QAction>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <memory>

namespace MainWindowTesting {

// A screen that records its life: "made:<name>", "prepare:<name>:<table action>:<page>",
// "run:<name>:<command>", "shown:<name>", "freed:<name>".
class StandInScreen : public TFrmBase
{
public:
    StandInScreen(const QString &name, bool modal, QStringList *log);
    ~StandInScreen() override;

    QString name;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QStringList *m_log;
};

// The screens the main window opens as child windows; the others are modal.
inline const QStringList &workScreenNames()
{
    static const QStringList names{
        QString::fromUtf16(FormNames::EnquiryDistribution),
        QString::fromUtf16(FormNames::EnquirySolution),
        QString::fromUtf16(FormNames::OfferPrice),
        QString::fromUtf16(FormNames::PurchaseSP),
        QString::fromUtf16(FormNames::SpStock),
        QString::fromUtf16(FormNames::RightSet),
    };
    return names;
}

inline const QStringList &modalScreenNames()
{
    static const QStringList names{
        QString::fromUtf16(FormNames::CorpAccount),       QString::fromUtf16(FormNames::CompanyBusiness),
        QString::fromUtf16(FormNames::SetHintUser),       QString::fromUtf16(FormNames::CompanyDepartDetail),
        QString::fromUtf16(FormNames::CompanyStaff),      QString::fromUtf16(FormNames::CompanyDepartment),
        QString::fromUtf16(FormNames::UserInfoManage),    QString::fromUtf16(FormNames::CompanyWellRegister),
        QString::fromUtf16(FormNames::CompanyBankManage), QString::fromUtf16(FormNames::CompanyDlvAdressManage),
        QString::fromUtf16(FormNames::UserManagement),    QString::fromUtf16(FormNames::VINFastSearch),
        QString::fromUtf16(FormNames::CarTypeViewOrigin),
    };
    return names;
}

struct NewsRow
{
    QString title;
    QDateTime startDate;
    QString content;
    QString autoShowW;
    QDateTime creDate;
    QDateTime startDate2;
    QDateTime endDate2;
};

class MainWindowTest : public GatewayTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Registers a recording stand-in under every screen name.
    void registerStandIns();

    // Serves the reads of the log-in and loads them through the gateway, in the log-in's order.
    void serveRights(const QList<std::pair<QString, bool>> &own);
    void serveCompany(const QVariantList &values); // fields: see MainWindowFixture.cpp
    void serveValues(const QString &totalPri, const QString &totalPart);
    void serveNews(const QList<NewsRow> &rows, const QDateTime &serverDate, int carTypes = 2);
    void loadReferenceTables();

    // Logs in (as the fixture's user or another account), loads the tables and opens the window.
    TFrmMain *openWindow();

    FakeUser administrator() const;

    TempProgramFolder folder;
    std::unique_ptr<TdmApplicationDatabase> database;
    RecordingMessagingFacade facade;
    QStringList log;
    QPointer<TFrmMain> window;

    // The log without the "shown:" lines of work screens coming to the front.
    QStringList actions() const
    {
        QStringList result;
        for (const QString &line : log) {
            if (!line.startsWith(u"shown:"))
                result.append(line);
        }
        return result;
    }
};

} // namespace MainWindowTesting
