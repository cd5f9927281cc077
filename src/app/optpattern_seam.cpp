// Stand-in until the option fields carry the pattern base length.
#include "app/optload.h"

#include "core/mathdeg.h"

namespace {
double pattern_length_mm = 0.5;
}

void opt_pattern_length_set(ProjectModel*, double mm) { pattern_length_mm = mm; }

double opt_pattern_length_get(ProjectModel*)
{
    return pattern_length_mm < math_tolerance ? 0.5 : pattern_length_mm;
}
