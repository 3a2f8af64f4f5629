/*
 * Shared helpers: rich-text line spacing, a replaceable mail beep, loading a table from a named
 * data set of a remote reply, GUID checks and a file cache. The beep player and the cache folder
 * are function-local statics that their setters replace.
 */
#include "qvPublic.h"

#include "platform/memtable/MemTable.h"
#include "platform/remote/RemoteValue.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextEdit>

using namespace Qt::StringLiterals;

namespace {
QString &cacheFolder()
{
    static QString folder;
    return folder;
}

std::function<void()> &mailBeepPlayer()
{
    static std::function<void()> player;
    return player;
}
} // namespace

void qvPublic::SetRichEditLineSpacing(QTextEdit *edit)
{
    if (!edit)
        return;
    QTextCursor cursor(edit->document());
    cursor.select(QTextCursor::Document);
    QTextBlockFormat format;
    // 150 percent of the normal line height, merged into every block through the whole-document
    // selection.
    format.setLineHeight(150, QTextBlockFormat::ProportionalHeight);
    cursor.mergeBlockFormat(format);
    cursor.clearSelection();
    edit->setTextCursor(cursor);
}

void qvPublic::PlayMailBeep()
{
    if (mailBeepPlayer())
        mailBeepPlayer()();
    else
        QApplication::beep();
}

void qvPublic::SetMailBeepPlayer(std::function<void()> player)
{
    mailBeepPlayer() = std::move(player);
}

bool qvPublic::LoadMemTableFromRecord(const RemoteValue &reply, MemTable &table, const QString &dataSetName)
{
    const RemoteValue named = reply.value(dataSetName);
    // A missing entry, or one that is not a data set, leaves the table with no fields, moved to
    // first, and reports false.
    if (!named.isDataSet()) {
        table.disableControls();
        table.defineFields({});
        table.enableControls();
        table.first();
        return false;
    }
    try {
        table.copyFromDataSet(named.toDataSet());
        return true;
    } catch (...) {
        return false;
    }
}

bool qvPublic::IsGuidText(const QString &text)
{
    // Only the hyphenated 8-4-4-4-12 form without braces passes, with hex digits in either case.
    if (text.size() != 36)
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != u'-')
                return false;
        } else if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'))) {
            return false;
        }
    }
    return true;
}

bool qvPublic::CacheFilePath(const QString &FileGUID, QString &Path)
{
    Path.clear();
    if (!IsGuidText(FileGUID))
        return false;
    if (cacheFolder().isEmpty())
        return false;
    // Two one-character folder levels from the first two GUID characters: a GUID starting "ab"
    // gives folder + "a/b/" + GUID. The cache folder is concatenated as given, so it must end in a
    // separator.
    const QString folder = cacheFolder() + FileGUID.left(1) + u'/' + FileGUID.mid(1, 1);
    Path = folder + u'/' + FileGUID;
    if (QDir(folder).exists())
        return QFileInfo(Path).isFile();
    // A missing folder is created for a following save; the file cannot exist yet, so the result
    // is false.
    QDir().mkpath(folder);
    return false;
}

bool qvPublic::SaveToCache(const QString &FileGUID, const QByteArray &bytes, QString *Path)
{
    QString path;
    // Its result is ignored because false also means the file is not cached yet; only an empty
    // path (bad GUID or no cache folder) stops the save.
    CacheFilePath(FileGUID, path);
    if (Path)
        *Path = path;
    if (path.isEmpty())
        return false;
    // QSaveFile replaces the target only on commit, so a failed write leaves any old file intact.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

void qvPublic::SetCacheFolder(const QString &folder)
{
    cacheFolder() = folder;
}

QString qvPublic::CacheFolder()
{
    return cacheFolder();
}

QString qvPublic::OrderStateName(const QString &StateGUID)
{
    static const QHash<QString, QString> names = {
        {u"F107ACEB-1DDB-44C1-A99E-CF04C7E07B5E"_s, u"已作废"_s},
        {u"01E723C1-5B2D-46D7-ACD2-A811DEB43A14"_s, u"已取消"_s},
        {u"3252B822-F51B-4AE6-907C-05990A311153"_s, u"未提交"_s},
        {u"F1087F12-3098-4AC1-BB8D-35BF50659EE7"_s, u"确认中"_s},
        {u"2C1D71A2-E5E1-4778-A23D-EFA8855E1C64"_s, u"已报价/确认"_s},
        {u"5BBA4942-56C7-4161-A5DB-0AC1EB76F273"_s, u"完成备货"_s},
        {u"A2E481F4-5D2F-4AFB-8F11-B7A78C90643F"_s, u"已发货"_s},
        {u"1E86CAA0-41E5-409A-9206-FD3F43D61B36"_s, u"已收货"_s},
    };
    // The lookup is exact and case-sensitive; any other GUID gets the fallback name.
    return names.value(StateGUID, u"未知"_s);
}
