#pragma once
// The stable keys the demo gives its records: the same name always gives the same key, so that
// areas that speak of one record (a part, its configuration items) agree without sharing state.

#include <QString>

namespace DemoKeys {

// The key of whatever `name` stands for ("qvpart/…", "cfgitem/…"), upper case without braces.
QString stable(const QString &name);
// The key of the catalogue part with this platform number.
QString part(const QString &platformNo);

} // namespace DemoKeys
