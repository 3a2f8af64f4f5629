#pragma once
// The staff who can quote ("GetEnquiryInputPriceSP" "DataAction=10") and the picker's filter:
// people whose upper-case user name or display name holds the upper-case search text.

#include <QObject>
#include <QString>
#include <QStringList>

class MemTable;

class EnqManList : public QObject
{
    Q_OBJECT
public:
    static constexpr char16_t Business[] = u"GetEnquiryInputPriceSP";
    static constexpr char16_t NoStaffText[] = u"没有符合条件的用户信息。";
    static constexpr char16_t NoChoiceText[] = u"请选择报价人";

    explicit EnqManList(QObject *parent = nullptr);

    MemTable *kbmtblDataSel;

    static QStringList ReadLines();
    // Whether a person fits the search text (already upper case); an empty text fits everyone.
    static bool Matches(const QString &name, const QString &showName, const QString &searchUpper);

    // False when the call failed or the reply was malformed (the list stays as it was).
    bool Read();
    // Filters the list by the trimmed text (none when blank) and moves to the first row; answers the
    // upper-case search text kept.
    QString ApplyFilter(const QString &text);
};
