/*
 * Gives each picture test a logged-in gateway against the fake server, a fresh temporary program
 * folder and a fake picture store that all requests share. SetUp creates the folder and installs
 * the store before logging in, and TearDown drops the folder only after the gateway's own
 * teardown. Helpers build solid-colour JPEG bytes, store a picture record with a 100 × 100 small
 * file and a 400 × 400 large one, and read back the requests that picture code sent.
 */
#pragma once
// A logged-in gateway against the fake server, whose picture store serves "GetImageListSP",
// "Upload" and "Download"; the program folder (and so the picture cache) is a temporary one.

#include "FakePictures.h"
#include "support/GatewayFixture.h"
#include "support/TempProgramFolder.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QUuid>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

class PictureTest : public GatewayTest
{
public:
    static inline const QString OtherCorp = u"99999999-0000-4000-8000-999999999999"_s;
    static inline const QString Doc = u"D0C00000-0000-4000-8000-000000000001"_s;
    static inline const QString Doc2 = u"D0C00000-0000-4000-8000-000000000002"_s;

    // Encodes a single-colour image in memory. The buffer must be opened for writing before
    // QImageWriter can write the JPEG into the byte array.
    static QByteArray jpeg(const QSize &size, const QColor &colour)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.write(image);
        return bytes;
    }

protected:
    void SetUp() override
    {
        GatewayTest::SetUp();
        // A new folder for every test, so each test starts with an empty picture cache.
        folder.emplace();
        pictures = std::make_shared<FakePictures>();
        pictures->setUploader(user.corpGUID, u"张伟"_s);
        FakePictures::install(server, pictures);
        // Logging in comes last, once the picture store already answers on the server.
        logIn();
    }
    void TearDown() override
    {
        GatewayTest::TearDown();
        // Reset after the gateway's teardown, so the folder still exists while the gateway shuts
        // down.
        folder.reset();
    }

    FakePicture storePicture(const QString &doc, const QString &group, int corpKind, const QString &name,
                             const QString &corp = QString(), const QString &remark = QString())
    {
        FakePicture p;
        // A fresh upper-case GUID without braces, so two stored pictures never share a link
        // number.
        p.linkNum = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        p.smallId = pictures->addFile(jpeg({100, 100}, Qt::blue));
        p.largeId = pictures->addFile(jpeg({400, 400}, Qt::blue));
        p.docId = doc;
        p.group = group;
        p.name = name;
        p.remark = remark;
        p.corpKind = corpKind;
        // An empty corp means the logged-in user's own company.
        p.corpId = corp.isEmpty() ? user.corpGUID : corp;
        p.creatorName = u"李娜"_s;
        p.created = QDateTime(QDate(2024, 5, 6), QTime(10, 20));
        pictures->addPicture(p);
        return p;
    }

    // Attach and list calls both go to the GetImageListSP business route. Download calls are only
    // counted.
    QList<FakeRequest> imageReads() const { return server.requests(FakeRoute::business(u"GetImageListSP"_s)); }
    qsizetype downloads() const { return server.requests(FakeRoute::call(u"Download"_s)).size(); }

    std::optional<TempProgramFolder> folder;
    std::shared_ptr<FakePictures> pictures;
};
