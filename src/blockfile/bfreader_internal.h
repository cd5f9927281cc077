// Shared between the container's own files; not for block readers.
#pragma once
#include "blockfile/bfcontainer.h"

// Slots that accept a second stored name.
enum : int {
    PF_ALIAS_PART_ATTRI2 = 78,   // also stored as "PART_ATTR2I2"
    PF_ALIAS_STIFTZAHL = 186,    // also stored as "STIFTZAHL_OBJEKT"
};

// The reader itself, or the process-wide fallback state when there is none.
ProjFileReader* projfile_context(ProjFileReader* reader);
