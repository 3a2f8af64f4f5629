// Demo area "registration": companies that apply for an account before they log in. Pictures are
// uploaded and the application submitted without a session ("Upload" and "SubmitText" with the
// client's appkey); each application is kept and listed on the server's output.

#include "DemoPlatform.h"

#include <QTextStream>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace {

struct Registration
{
    QString text;
    QStringList pictures;
};

} // namespace

void installDemoRegistration(FakePlatformServer &server, const std::shared_ptr<DemoState> &)
{
    const auto pictures = std::make_shared<QHash<QString, qsizetype>>(); // file id -> bytes
    const auto registrations = std::make_shared<QList<Registration>>();
    server.setHandler(FakeRoute::call(u"Upload"_s), [pictures](const FakeRequest &request) {
        // Only the registration's uploads are served here: they carry no session.
        if (!request.hasParam(u"appkey") || request.text(u"KindID") != u"199CBDAA-307B-465F-88B2-EA113B0AAC2C"_s)
            return FakeReplies::result(false);
        const QByteArray bytes = request.params.value(u"FileStream").toBytes();
        if (bytes.isEmpty())
            return FakeReplies::refusal(u"文件内容为空"_s);
        const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        pictures->insert(id, bytes.size());
        return FakeReplies::result(true, {{u"FileID"_s, RemoteValue(id)}});
    });
    server.setHandler(FakeRoute::call(u"SubmitText"_s), [pictures, registrations](const FakeRequest &request) {
        if (request.text(u"TypeID") != u"D13FD4D1-2221-4AC4-A6E4-CA1B31949044"_s)
            return FakeReplies::result(false);
        Registration registration{request.text(u"PostData"), {}};
        QHash<QString, QString> values;
        for (const QString &line : registration.text.split(u"\r\n"_s))
            values.insert(line.section(u'=', 0, 0), line.section(u'=', 1));
        for (const QString &key : {u"LicenseImg"_s, u"NatinTaxImg"_s, u"CompanyImg"_s}) {
            if (!pictures->contains(values.value(key)))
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
