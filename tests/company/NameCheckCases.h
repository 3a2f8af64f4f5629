#pragma once
// The replies a name check ("is this name taken?") may get, each with what a save after it must do:
// a table of rows names taken names, an empty one a free name; a reply without the table, or with
// a row that names no name, is a failed check.

#include "support/ReadFailures.h"

#include <QList>
#include <QString>

#include <optional>

struct NameCheckCase
{
    enum class Outcome { Saved, Taken, Failed };
    QString name;
    std::optional<ReadFailure> failure; // none: the reply as the server sends it
    Outcome outcome;
};

// The cases for names the server holds as free or taken: `savedFirst` and `savedSecond` are saved
// (a screen that keeps what it saved passes two names), `freeName` is never saved, `taken` is.
inline QList<NameCheckCase> NameCheckCases(const QString &savedFirst, const QString &savedSecond,
                                           const QString &freeName, const QString &taken)
{
    using FakeReplyShapes::Kind;
    using Outcome = NameCheckCase::Outcome;
    const QString table = QStringLiteral("Dataset0");
    const QString field = QStringLiteral("Name");
    return {
        {savedFirst, std::nullopt, Outcome::Saved},
        {taken, std::nullopt, Outcome::Taken},
        {savedSecond, ReadFailure::Shape(Kind::EmptyTable, table), Outcome::Saved},
        {taken, ReadFailure::Shape(Kind::HugeText, table), Outcome::Taken},
        {freeName, ReadFailure::Refusal(), Outcome::Failed},
        {freeName, ReadFailure::Drop(), Outcome::Failed},
        {freeName, ReadFailure::Shape(Kind::MissingTable, table), Outcome::Failed},
        {taken, ReadFailure::Shape(Kind::MissingTable, table), Outcome::Failed},
        {freeName, ReadFailure::Shape(Kind::MissingField, table, field), Outcome::Failed},
        {taken, ReadFailure::Shape(Kind::MissingField, table, field), Outcome::Failed},
        {taken, ReadFailure::Shape(Kind::NullField, table, field), Outcome::Failed},
    };
}
