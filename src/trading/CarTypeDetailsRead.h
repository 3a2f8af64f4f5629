#pragma once
// The reads behind the vehicle type details ("GetCarType"): the enquiry history of a VIN, which
// names the catalogue identifier of a standard type, then the type itself with its sale names and,
// when there are any, its extended equipment attributes and their captions. Also the rows the
// attribute grid shows. The details dialog and the workbench's vehicle panel both use it.

#include "CarBrowserRules.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class MemTable;

class CarTypeDetailsRead : public QObject
{
    Q_OBJECT
public:
    static constexpr char16_t Business[] = u"GetCarType";
    // A column is skipped when its lower-case trimmed name occurs anywhere inside this text.
    static constexpr char16_t ExcludedColumns[] = u"objectid,docentry,datarowid,creman,credate,liyangid";
    static constexpr int BaseRows = 4;

    // Which page the type belongs on after a read.
    enum class Page { Unchanged, Standard, Custom };

    explicit CarTypeDetailsRead(QObject *parent = nullptr);

    // The caller contract, set before getcartype.
    QString cartypeid;
    int IDSign = 0; // 0 standard catalogue type, 1 custom type
    QString SVIN;
    QString LiYangID; // filled from the VIN history

    MemTable *kbmtblCarType;
    MemTable *kbmtblCarTypeExpand;
    MemTable *kbmFLDCH;
    MemTable *kbmtblVINHis;

    static QStringList VinHistoryLines(const QString &vin);
    static QStringList DetailLines(const QString &carTypeId, const QString &liYangId, int idSign);

    // Reads the history (standard types) and the type. A failed call or a malformed reply leaves
    // the tables as they were and answers Unchanged; the caller shows nothing for it.
    Page getcartype();
    // False when the call failed (the history table is left as it was).
    bool SearchVINHis();
    // Whether the last type read succeeded.
    bool lastReadSucceeded() const { return m_lastOk; }

    // The four base rows of the current type, two attributes to a row.
    QList<CarBrowserRules::Attribute> BaseAttributes() const;
    // The extended attributes of the current type (empty when none are loaded or none match).
    QList<CarBrowserRules::Attribute> ExtendedAttributes() const;
    // Rows of the attribute grid for this many extended attributes.
    static int GridRows(int extendedCount) { return BaseRows + extendedCount / 2 + extendedCount % 2; }

private:
    bool Read(const QStringList &lines, class RemoteValue &reply) const;
    bool m_lastOk = false;
};
