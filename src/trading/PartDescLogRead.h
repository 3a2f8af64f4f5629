#pragma once
// The reads behind the part description log ("GetPartDesLog"): the remark entries of one part
// line (enquiry part, purchase part, return reasons), adding an entry, and for an enquiry part the
// configuration the buyer chose. Also the captions by kind and the rows of the configuration grid.

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class MemTable;

class PartDescLogRead : public QObject
{
    Q_OBJECT
public:
    static constexpr char16_t Business[] = u"GetPartDesLog";

    explicit PartDescLogRead(QObject *parent = nullptr);

    QString SearchKind;
    QString pPartID;

    MemTable *kbmtblPartLog;
    MemTable *kbmtblConfig;
    MemTable *kbmtblConfigValue;
    MemTable *kbmtblConfigSet;

    static QStringList ReadLines(const QString &kind, const QString &partId);
    static QStringList AddLines(const QString &kind, const QString &partId, const QString &remark);
    static QStringList ConfigLines(const QString &partId, const QString &kind);
    // The memo's text as an entry: trimmed, every line break (CR LF, CR or LF) as U+000B.
    static QString RemarkText(const QString &memoText);

    // The remark column's caption and the window's for a kind; empty texts keep the layout's.
    struct KindCaptions
    {
        QString column;
        QString window;
    };
    static KindCaptions CaptionsOf(const QString &kind);

    // False when the call failed or the reply was malformed; the entries stay as they were.
    bool ReadLog();
    // Sends the entry; on success the reply's entries refill the log. False on failure.
    bool AddEntry(const QString &memoText);
    bool LoadQVPartConfig();

    // One row of the configuration grid.
    struct ConfigOption
    {
        QString caption;
        QString value; // "DatarowID" of a single-choice value
        bool chosen = false;
    };
    struct ConfigRow
    {
        QString caption; // "*" for a required item, the name, "："
        int selModel = -1;
        QString value; // the chosen "CfgValueID", or ";" + ShowOrder + "," per chosen value
        QList<ConfigOption> options;
    };
    QList<ConfigRow> ConfigRows() const;

private:
    bool Read(const QStringList &lines);
    bool FillLog(const class RemoteValue &reply);
};
