#pragma once
// Pictures of documents as the platform keeps them: each picture a large and a small file, linked
// to a document and a picture group, owned by a company. Serves "GetImageListSP" (links, picture
// rows, remark change, attach) and the file calls "Upload" and "Download" with session.
//
// The link rows of a document carry the picture's link number as "FileID"; the picture reads
// answer the small and large rows of the numbered link numbers they are sent.

#include "FakePlatformServer.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QString>

#include <memory>

struct FakePicture
{
    QString linkNum;
    QString smallId;
    QString largeId;
    QString docId;
    QString group;
    QString name;
    QString remark;
    int corpKind = 1; // 2 platform, 1 supplier, anything else customer
    QString corpId;
    QString creatorName;
    QDateTime created;
};

class FakePictures
{
public:
    // Stores a file under a new id and answers the id.
    QString addFile(const QByteArray &bytes, const QString &title = {}, const QString &content = {});
    void addPicture(const FakePicture &picture);
    QByteArray file(const QString &id) const;
    QList<FakePicture> pictures() const;
    // Pictures attached to a document in a group.
    int count(const QString &docId, const QString &group) const;
    bool hasAny(const QString &docId) const;

    // What "Upload" gives attached pictures: the owner's company, its name for "CreManName".
    void setUploader(const QString &corpId, const QString &creatorName);

    // Installs the handlers of "GetImageListSP", "Upload" and "Download".
    static void install(FakePlatformServer &server, const std::shared_ptr<FakePictures> &pictures);

    // The two tables of a picture read: the small rows ("DocEntry", "FilGrpID", "CorpKind", "Name",
    // "LinkNum") and the large rows ("LinkNum", "DocEntry", "Remark", "Credate", "name", "CreManName",
    // "FileSize", "CorpID"), in that column order.
    static RemoteDataSet smallPictureTable(const QList<QVariantList> &rows);
    static RemoteDataSet largePictureTable(const QList<QVariantList> &rows);

    RemoteValue answer(const FakeRequest &request);
    RemoteValue upload(const FakeRequest &request);
    RemoteValue download(const FakeRequest &request) const;

private:
    struct StoredFile
    {
        QByteArray bytes;
        QString title;
        QString content;
    };
    RemoteValue pictureRows(const FakeRequest &request) const;

    mutable QMutex m_lock;
    QHash<QString, StoredFile> m_files;
    QList<FakePicture> m_pictures;
    QString m_corpId;
    QString m_creatorName;
};
