#pragma once
// Small types shared by the in-memory table, its change log, its stream format and its item model.

#include "platform/remote/RemoteTypes.h"

#include <QByteArray>
#include <QFlags>
#include <QList>
#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <exception>

// One field definition. size is the declared width of a text field (0 when it does not apply);
// it is informational and never truncates data.
struct MemField
{
    QString name;
    FieldType type = FieldType::Unknown;
    qint32 size = 0;

    friend bool operator==(const MemField &a, const MemField &b)
    {
        return a.type == b.type && a.size == b.size && a.name == b.name;
    }
};

// Everything the table refuses (unknown field, bad value, corrupt stream, bad delta) is raised as
// this error, with a message that names the field or the fault.
class MemTableError : public std::exception
{
public:
    explicit MemTableError(const QString &message);
    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

enum class MemTableState : quint8 {
    Browse, // no pending edit
    Edit,   // the current row is being edited (edit() .. post()/cancel())
    Insert, // a new row is being filled (append()/insert() .. post()/cancel())
};

// A field given by its position or by its name (matched without regard to case).
class MemFieldRef
{
public:
    MemFieldRef(int index)
        : m_index(index)
    {
    }
    MemFieldRef(QStringView name)
        : m_name(name)
        , m_byName(true)
    {
    }
    MemFieldRef(const QString &name)
        : m_name(name)
        , m_byName(true)
    {
    }
    MemFieldRef(const char16_t *name)
        : m_name(name)
        , m_byName(true)
    {
    }

    bool byName() const { return m_byName; }
    int index() const { return m_index; }
    QStringView name() const { return m_name; }

private:
    QStringView m_name;
    int m_index = -1;
    bool m_byName = false;
};

struct MemSortKey
{
    QString field;
    Qt::SortOrder order = Qt::AscendingOrder;
    // Applies to text fields only.
    Qt::CaseSensitivity caseSensitivity = Qt::CaseSensitive;
};

enum class MemLocateOption : quint8 {
    CaseInsensitive = 0x1, // texts match without regard to case
    PartialKey = 0x2,      // a text field matches when it starts with the value
};
Q_DECLARE_FLAGS(MemLocateOptions, MemLocateOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(MemLocateOptions)

// Identity of one stored row: it survives filtering, sorting and edits, and stops being valid when
// the row is deleted or the table is emptied or redefined.
class MemBookmark
{
public:
    MemBookmark() = default;
    bool isNull() const { return m_generation == 0; }
    friend bool operator==(const MemBookmark &a, const MemBookmark &b)
    {
        return a.m_slot == b.m_slot && a.m_generation == b.m_generation;
    }

private:
    friend class MemTable;
    friend class MemRow;
    MemBookmark(quint32 slot, quint32 generation)
        : m_slot(slot)
        , m_generation(generation)
    {
    }
    quint32 m_slot = 0;
    quint32 m_generation = 0; // 0 = no row
};
