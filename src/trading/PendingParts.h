#pragma once
// The workbench's pending list as the server sends it for "DataAction=2": the lines assigned to the
// user and not yet quoted ("Dataset0"), their configuration rows ("Dataset1"), the newest
// assignment time ("Dataset2"), the enquiries and lines that have pictures ("Dataset3",
// "Dataset4") and the price count of each assignment ("Dataset5").
//
// Fill checks the reply and fills the workbench's tables, marking every line with its pictures and
// its price count. It needs no window: the form reads, hands the reply here and shows the result.

#include <QString>
#include <QStringList>

class MemTable;
class PartConfigSummary;
class RemoteDataSet;
class RemoteValue;

class PendingParts
{
public:
    // What a reply fills: the workbench's own tables and its configuration column.
    struct Tables
    {
        MemTable &lines;               // kbmtblQVPart
        MemTable &config;              // kbmtblQVPConfig
        MemTable &docImages;           // kbmtblDocImgNum
        MemTable &partImages;          // kbmtblPartImgNum
        MemTable &priceCounts;         // kbmtblPrcNum
        PartConfigSummary &configText; // the configuration column's texts, indexed from config
    };

    struct Result
    {
        // False when the reply lacks a table or field the list is built from, or its marks do not
        // fit its fields: the read failed, the caller says so, and no table was changed.
        bool filled = false;
        // The newest assignment time as the server wrote it, sent back by the next check as it
        // came; empty when the reply has none.
        QString maxCredate;
    };

    // The parameter lines of the read.
    static QStringList ReadLines();

    // Fills the tables from the reply, every line marked ("CarImg", "PartImg", "PrcNum"). The list
    // is left unfiltered: applying a search again and going to the first line are the caller's.
    static Result Fill(const RemoteValue &reply, const Tables &tables);

    // "MaxCredate" of the first row: a date-time field as "yyyy-MM-dd HH:mm:ss.zzz", any other
    // as its text; empty when missing or null.
    static QString MaxCredateText(const RemoteDataSet &table);
};
