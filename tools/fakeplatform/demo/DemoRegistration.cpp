// Demo area "registration": companies that apply for an account before they log in. Pictures are
// uploaded and the application submitted without a session ("Upload" and "SubmitText" with the
// client's appkey); each application is kept and listed on the server's output.

#include "DemoPlatform.h"

#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {

struct Registration
{
    QString text;
    QStringList pictures;
};

} // namespace

void installDemoRegistration(FakePlatformServer &server, const std::shared_ptr<DemoState> &demo)
{
    // The pictures arrive through the demo's one "Upload", which keeps every file in the shared store.
    const auto registrations = std::make_shared<QList<Registration>>();
    server.setHandler(FakeRoute::call(u"SubmitText"_s), [demo, registrations](const FakeRequest &request) {
        if (request.text(u"TypeID") != u"D13FD4D1-2221-4AC4-A6E4-CA1B31949044"_s)
            return FakeReplies::result(false);
        Registration registration{request.text(u"PostData"), {}};
        QHash<QString, QString> values;
        for (const QString &line : registration.text.split(u"\r\n"_s))
            values.insert(line.section(u'=', 0, 0), line.section(u'=', 1));
        for (const QString &key : {u"LicenseImg"_s, u"NatinTaxImg"_s, u"CompanyImg"_s}) {
            if (demo->pictures->file(values.value(key)).isEmpty())
                return FakeReplies::refusal(u"注册图片不完整，请重新上传。"_s);
            registration.pictures.append(values.value(key));
        }
        registrations->append(registration);
        QTextStream(stdout) << "registration " << registrations->size() << ": " << values.value(u"Name"_s) << ", "
                            << values.value(u"LinkMan"_s) << ", licence " << values.value(u"License"_s) << ", "
                            << registration.pictures.size() << " pictures" << Qt::endl;
        return FakeReplies::result(true);
    });
}
