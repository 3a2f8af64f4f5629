#pragma once
// A probe on the reads of a table's fields by the program: a lookup by name, and a typed read of
// a table held in memory. Null in the program, where each read costs one test of the pointer; the
// failed-read sweep sets it during a good run, to learn which columns of a reply the screens read
// and as what, and then drops them or gives them a value of another type in turn.

#include <QStringView>

namespace FieldReads {

enum class As : unsigned char {
    Lookup,   // looked up by name (its position, or whether it is there)
    Text,     // read as text
    Integer,  // read as a whole number
    Float,    // read as a number
    Currency, // read as an amount of money
    Boolean,  // read as a tick
    DateTime, // read as a date and time
    Value,    // read as it is held
};

using Probe = void (*)(QStringView field, As as);

// The probe in force, or null.
extern Probe probe;
// Sets the probe (null: none); test code only.
void setProbe(Probe p);

inline void note(QStringView field, As as)
{
    if (probe) [[unlikely]]
        probe(field, as);
}

} // namespace FieldReads
