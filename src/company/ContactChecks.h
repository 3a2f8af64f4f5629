#pragma once
// The telephone and mobile checks that the staff and delivery-address dialogs share: which entry
// is wrong first and what the user is told.

#include <QString>

#include <optional>

namespace ContactChecks {

enum class Box { AreaCode, Telephone, Extension, Mobile };

struct Problem
{
    QString message;
    Box box;
};

// Telephone parts and mobile, each trimmed: both telephone and mobile empty (reported on
// bothEmptyBox), a telephone not of 7 or 8 characters, a telephone without area code, an area code
// without telephone, an extension without both.
std::optional<Problem> CheckTelephone(const QString &areaCode, const QString &telephone, const QString &extension,
                                      const QString &mobile, Box bothEmptyBox);

// A mobile number as typed: empty passes; otherwise the shared mobile check.
bool MobileAccepted(const QString &mobile);

inline constexpr char16_t MobileRefusedText[] = u"请输入有效的手机号码！";

} // namespace ContactChecks
