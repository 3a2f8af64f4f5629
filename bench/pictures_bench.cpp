// Picture manager: opening a document with 200 pictures whose thumbnails are all in the local
// cache (a warm cache), through the real gateway against the fake server on loopback. Each
// iteration makes the manager, runs its refresh (links read, pictures read, 200 thumbnails read
// from the cache and decoded) and shows it once painted.
//
// Judged figure: the time of one iteration (goal below 300 ms). "downloads" counts the file
// downloads per iteration, which must be 0 with a warm cache.

#include "FakePictures.h"
#include "company/PictureRules.h"
#include "company/TFrmImageManage.h"
#include "core/TdmRemoteAccess.h"
#include "core/uConst.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>
#include <QUuid>

#include <benchmark/benchmark.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString Doc = u"D0C00000-0000-4000-8000-0000000000B1"_s;

QByteArray thumbnailJpeg(int index)
{
    QImage image(100, 100, QImage::Format_RGB32);
    image.fill(QColor::fromHsv(index * 37 % 360, 160, 220));
    QPainter painter(&image);
    painter.setBrush(QColor::fromHsv(index * 91 % 360, 200, 120));
    painter.drawEllipse(20, 20, 60, 50);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "jpeg").write(image);
    return bytes;
}

struct World
{
    QTemporaryDir folder;
    FakePlatformServer server;
    std::shared_ptr<FakePictures> pictures = std::make_shared<FakePictures>();
    std::unique_ptr<TdmRemoteAccess> gateway;

    World()
    {
        uConst::InitFolders(folder.path());
        FakeUser user;
        user.corp = u"8620000001"_s;
        user.user = u"bench"_s;
        user.password = u"pw"_s;
        user.corpGUID = u"3C1F4B9E-7A52-4E0D-9B3A-2F6C8D1E5A70"_s;
        user.userGUID = u"9A7E2C14-6B3D-4F58-8E21-C0D4B7A91F36"_s;
        server.addUser(user);
        FakePictures::install(server, pictures);
        for (int i = 0; i < 200; ++i) {
            FakePicture p;
            p.linkNum = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
            p.smallId = pictures->addFile(thumbnailJpeg(i));
            p.largeId = pictures->addFile(thumbnailJpeg(i + 1));
            p.docId = Doc;
            p.group = QString::fromUtf16(PictureGroups::Vehicle);
            p.name = u"图片 "_s + QString::number(i + 1);
            p.corpKind = i % 3;
            p.corpId = user.corpGUID;
            pictures->addPicture(p);
        }
        server.start();
        gateway = std::make_unique<TdmRemoteAccess>();
        dmRemoteAccess = gateway.get();
        gateway->setServerUrl(server.baseUrl());
        gateway->UserLoginOperate(user.corp, user.user, user.password);
    }
    ~World()
    {
        dmRemoteAccess = nullptr;
        gateway.reset();
        server.stop();
    }
};

void openManager()
{
    TFrmImageManage manager;
    manager.DocID = Doc;
    manager.ImageGroup = QString::fromUtf16(PictureGroups::Vehicle);
    manager.Refresh();
    manager.show();
    QApplication::processEvents();
}

void BM_OpenWarmCache200(benchmark::State &state)
{
    static World world;
    openManager(); // fills the cache
    world.server.clearRequests();
    qint64 iterations = 0;
    for (auto _ : state) {
        openManager();
        ++iterations;
    }
    state.counters["downloads"] =
        double(world.server.requests(FakeRoute::call(u"Download"_s)).size()) / double(qMax<qint64>(1, iterations));
}
BENCHMARK(BM_OpenWarmCache200)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
