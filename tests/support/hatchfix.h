// A hatching of parallel lines for the tests and benchmarks that draw hatch lines: a new
// definition (type 1, its size in model units), put on the faces asked for.
#pragma once
#include "appearance/hatchdef.h"
#include "appearance/hatchface.h"
#include "model/facetab.h"

// The definition's index, or 0 when it cannot be made; faces first..last carry it.
inline int hatch_fix_lines(ProjectModel* model, double spacing, double angle, int pen, int first, int last)
{
    if (!hatch_face_table_present(model) && model_face_hatch_records_load(model, nullptr) != 0) return 0;
    int d = 0;
    if (hatch_def_add(model, &d, 1) != 0) return 0;
    hatch_def_type_set(model, d, 1);
    hatch_def_size_set(model, d, spacing);
    hatch_def_angle_set(model, d, angle);
    hatch_def_units_flag_set(model, d, 1);
    hatch_def_pen_set(model, d, pen);
    hatch_def_linetype_set(model, d, 1);
    for (int f = first; f <= last; ++f) hatch_face_def_set(model, f, hatch_def_id_get(model, d));
    return d;
}
