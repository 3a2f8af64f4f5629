/*
 * Keeps uploaded files and the pictures built from them in memory behind one mutex, and answers
 * the platform's picture and file calls. Files are stored under new upper-case ids. A picture
 * names a large and a small file id, a document, a group and a link number. answer dispatches
 * "GetImageListSP" on DataAction, and upload and download handle the file calls. The handlers that
 * install registers capture the shared pointer, so the store lives as long as the server keeps
 * them. m_lock is not taken twice on one path: pictureRows relies on answer already holding it,
 * and upload leaves locking to addFile.
 */
#include "FakePictures.h"

#include <QUuid>

using namespace Qt::StringLiterals;

namespace {

// A braceless UUID string has 36 characters, the width of the id columns in the picture tables.
QString newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

// Reads "DocEntryCount", then "DocEntry1" to "DocEntryN", capped at 10000. A missing or
// non-numeric count converts to 0 and gives an empty list.
QStringList numbered(const FakeRequest &request)
{
    QStringList ids;
    const int count = request.paramsValue(u"DocEntryCount"_s).toInt();
    for (int i = 1; i <= count && i <= 10000; ++i)
        ids << request.paramsValue(u"DocEntry"_s + QString::number(i));
    return ids;
}

} // namespace

QString FakePictures::addFile(const QByteArray &bytes, const QString &title, const QString &content)
{
    QMutexLocker lock(&m_lock);
    const QString id = newId();
    m_files.insert(id, {bytes, title, content});
    return id;
}

void FakePictures::addPicture(const FakePicture &picture)
{
    QMutexLocker lock(&m_lock);
    m_pictures.append(picture);
}

QByteArray FakePictures::file(const QString &id) const
{
    QMutexLocker lock(&m_lock);
    // An unknown id yields a default StoredFile, so the answer is empty bytes.
    return m_files.value(id).bytes;
}

QList<FakePicture> FakePictures::pictures() const
{
    QMutexLocker lock(&m_lock);
    return m_pictures;
}

int FakePictures::count(const QString &docId, const QString &group) const
{
    QMutexLocker lock(&m_lock);
    int n = 0;
    for (const FakePicture &p : m_pictures)
        n += (p.docId == docId && p.group == group) ? 1 : 0;
    return n;
}

bool FakePictures::hasAny(const QString &docId) const
{
    QMutexLocker lock(&m_lock);
    for (const FakePicture &p : m_pictures) {
        if (p.docId == docId)
            return true;
    }
    return false;
}

// Only pictures attached later through DataAction 4 copy these values; pictures already stored
// keep theirs.
void FakePictures::setUploader(const QString &corpId, const QString &creatorName)
{
    QMutexLocker lock(&m_lock);
    m_corpId = corpId;
    m_creatorName = creatorName;
}

// Each lambda holds a copy of the shared pointer, which keeps the store alive while the server
// holds the handler.
void FakePictures::install(FakePlatformServer &server, const std::shared_ptr<FakePictures> &pictures)
{
    server.setHandler(FakeRoute::business(u"GetImageListSP"_s),
                      [pictures](const FakeRequest &request) { return pictures->answer(request); });
    server.setHandler(FakeRoute::call(u"Upload"_s),
                      [pictures](const FakeRequest &request) { return pictures->upload(request); });
    server.setHandler(FakeRoute::call(u"Download"_s),
                      [pictures](const FakeRequest &request) { return pictures->download(request); });
}

RemoteValue FakePictures::upload(const FakeRequest &request)
{
    const QByteArray bytes = request.params.value(u"FileStream").toBytes();
    // A missing or empty "FileStream" is refused before anything is stored.
    if (bytes.isEmpty())
        return FakeReplies::refusal(u"没有文件内容"_s);
    // No lock is held here, because addFile takes m_lock itself.
    const QString id = addFile(bytes, request.text(u"Title"), request.text(u"PostContent"));
    return FakeReplies::result(true, {{u"FileID"_s, RemoteValue(id)}});
}

RemoteValue FakePictures::download(const FakeRequest &request) const
{
    QMutexLocker lock(&m_lock);
    const auto found = m_files.constFind(request.text(u"FileID"));
    if (found == m_files.constEnd())
        return FakeReplies::refusal(u"文件不存在"_s);
    return FakeReplies::result(true, {{u"FileStream"_s, RemoteValue(found->bytes)}});
}

RemoteDataSet FakePictures::smallPictureTable(const QList<QVariantList> &rows)
{
    return FakeReplies::table({{u"DocEntry"_s, FieldType::Text, 36},
                               {u"FilGrpID"_s, FieldType::Text, 36},
                               {u"CorpKind"_s, FieldType::Text, 4},
                               {u"Name"_s, FieldType::Text, 100},
                               {u"LinkNum"_s, FieldType::Text, 36}},
                              rows);
}

RemoteDataSet FakePictures::largePictureTable(const QList<QVariantList> &rows)
{
    return FakeReplies::table({{u"LinkNum"_s, FieldType::Text, 36},
                               {u"DocEntry"_s, FieldType::Text, 36},
                               {u"Remark"_s, FieldType::Text, 500},
                               {u"Credate"_s, FieldType::DateTime, 0},
                               {u"name"_s, FieldType::Text, 100},
                               {u"CreManName"_s, FieldType::Text, 50},
                               {u"FileSize"_s, FieldType::Integer, 0},
                               {u"CorpID"_s, FieldType::Text, 36}},
                              rows);
}

// The caller must hold m_lock. The outer loop follows the requested order, so a link number sent
// twice gives its rows twice. FileSize is 0 when the large file is not stored.
RemoteValue FakePictures::pictureRows(const FakeRequest &request) const
{
    const QStringList links = numbered(request);
    QList<QVariantList> small, large;
    for (const QString &link : links) {
        for (const FakePicture &p : m_pictures) {
            if (p.linkNum != link)
                continue;
            // corpKind goes out as text because the "CorpKind" column is declared Text.
            small.append({p.smallId, p.group, QString::number(p.corpKind), p.name, p.linkNum});
            large.append({p.linkNum, p.largeId, p.remark, p.created, p.name, p.creatorName,
                          qint64(m_files.value(p.largeId).bytes.size()), p.corpId});
        }
    }
    RemoteRecord record;
    record.insert(u"Result"_s, true);
    record.insert(u"Dataset0"_s, smallPictureTable(small));
    record.insert(u"Dataset1"_s, largePictureTable(large));
    // The number of datasets in the reply.
    record.insert(u"ResultCount"_s, RemoteValue(qint64(2)));
    return record;
}

RemoteValue FakePictures::answer(const FakeRequest &request)
{
    QMutexLocker lock(&m_lock);
    const QString action = request.paramsValue(u"DataAction"_s);
    // Answers two tables, one for "DocID" and one for "DocID2". An empty id gives an empty table,
    // and each row carries the picture's link number in the "FileID" column.
    if (action == u"1"_s) {
        // Every picture of the document, whatever its group: a purchase line shows its enquiry's too.
        const auto links = [this](const QString &doc) {
            QList<QVariantList> rows;
            if (doc.isEmpty())
                return rows;
            for (const FakePicture &p : m_pictures) {
                if (p.docId == doc)
                    rows.append({p.linkNum});
            }
            return rows;
        };
        const QList<RemoteField> fields{{u"FileID"_s, FieldType::Text, 36}};
        return FakeReplies::dataSets({FakeReplies::table(fields, links(request.paramsValue(u"DocID"_s))),
                                      FakeReplies::table(fields, links(request.paramsValue(u"DocID2"_s)))});
    }
    // DataAction 2 and 7 give the same answer.
    if (action == u"2"_s || action == u"7"_s)
        return pictureRows(request);
    // The picture is found by its large file id, sent as "DocEntry"; only the first match gets the
    // new remark.
    if (action == u"3"_s) {
        for (FakePicture &p : m_pictures) {
            if (p.largeId == request.paramsValue(u"DocEntry"_s)) {
                p.remark = request.paramsValue(u"Remark"_s);
                return FakeReplies::result(true);
            }
        }
        return FakeReplies::refusal(u"图片不存在"_s);
    }
    // Both files must already be stored. Name and remark come from the large file's upload title
    // and content, and the owner comes from setUploader.
    if (action == u"4"_s) {
        const QString largeId = request.paramsValue(u"LargeID"_s);
        const QString smallId = request.paramsValue(u"SmallID"_s);
        if (!m_files.contains(largeId) || !m_files.contains(smallId))
            return FakeReplies::refusal(u"文件不存在"_s);
        const QString linkNum = request.paramsValue(u"LinkNum"_s);
        // A link number already present answers success and leaves the existing picture unchanged,
        // even if the other parameters differ.
        for (const FakePicture &p : m_pictures) {
            // The same attach sent twice stays one picture.
            if (p.linkNum == linkNum)
                return FakeReplies::result(true);
        }
        FakePicture p;
        p.linkNum = linkNum;
        p.largeId = largeId;
        p.smallId = smallId;
        p.docId = request.paramsValue(u"DocID"_s);
        p.group = request.paramsValue(u"FilGrpID"_s);
        p.name = m_files.value(largeId).title;
        p.remark = m_files.value(largeId).content;
        p.corpKind = 1;
        p.corpId = m_corpId;
        p.creatorName = m_creatorName;
        p.created = QDateTime::currentDateTime();
        m_pictures.append(p);
        return FakeReplies::result(true);
    }
    // Any other DataAction, including a missing one, is refused.
    return FakeReplies::refusal(u"未知操作"_s);
}
