#pragma once
// What a screen reads of a reply, checked before it changes anything: a reply that came but
// lacks a table or a field the screen shows or uses is a failed read, not a half-filled screen.

#include "RemoteValue.h"

#include <QList>
#include <QString>
#include <QStringList>

// One table of a reply ("Dataset0") and the fields read from it.
struct ReplyNeed
{
    QString table;
    QStringList fields;
};

// Whether every table is in the reply as a dataset with every one of its fields (names compared
// without regard to case).
bool replyHas(const RemoteValue &reply, const QList<ReplyNeed> &needs);

// Whether every row of the table has the field as text that is not empty: rows that are told apart
// by their key (a row without one could only be written back as none, or as another row's).
bool replyKeyed(const RemoteValue &reply, const QString &table, const QString &field);

// Whether every row's field, when the table has it, reads as a tick: a Boolean or a number, a text
// that is empty, "true"/"false" or "1"/"0" (any case), or null (unticked). A tick that is anything
// else cannot be counted or written back: the read failed.
bool replyTicks(const RemoteValue &reply, const QString &table, const QString &field);

// Whether every row's field, when the table has it, reads as a whole number: a number field, a text
// that holds one, or a null or blank cell (none).
bool replyWholeNumbers(const RemoteValue &reply, const QString &table, const QString &field);
