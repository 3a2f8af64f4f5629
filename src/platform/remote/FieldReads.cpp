/*
 * Holds the single probe pointer that note() tests, null until set.
 */
#include "FieldReads.h"

namespace FieldReads {

Probe probe = nullptr;

void setProbe(Probe p)
{
    probe = p;
}

} // namespace FieldReads
