// Ordering of hatch definitions and symbol patterns of two models (the model compare).
#include "appearance/hatchdef.h"
#include "appearance/hatchpat.h"

#include <cmath>
#include <initializer_list>
#include <utility>

#include "attributes/attrrec.h"
#include "core/memcompare.h"
#include "core/str.h"
#include "model/fileref.h"

namespace {

// Compares instead of subtracting, so values far apart cannot overflow and flip the sign.
int three_way(int64_t a, int64_t b) { return a < b ? -1 : (a > b ? 1 : 0); }
int doubles(double a, double b) { return math_compare_double(&a, &b); }

// The pattern index for a nested comparison: 0 when the pattern is missing.
int pattern_of(ProjectModel* model, int index)
{
    const int p = hatch_def_pattern_index(model, index);
    return p > 0 ? p : 0;
}

// The counts are compared before the arrays. Once they agree, the loops below can use a's counts
// as limits for both patterns.
int compare_pattern_body(const HatchPattern* a, const HatchPattern* b)
{
    for (auto [x, y] : {std::pair{a->kind, b->kind}, {a->vertex_count, b->vertex_count}, {a->line_count, b->line_count},
                        {a->file_count, b->file_count}, {a->text_count, b->text_count}})
        if (int c = three_way(x, y)) return c;
    // Bounds as whole numbers: tiles that differ below a unit are ordered by their drawing.
    for (int k = 0; k < 4; ++k)
        if (int c = doubles(std::trunc(a->bounds[k]), std::trunc(b->bounds[k]))) return c;
    // The arrays are 1-based, and the step is skipped when either pattern lacks its coordinates.
    for (int v = 1; a->vx && a->vy && b->vx && b->vy && v <= a->vertex_count; ++v) {
        if (int c = doubles(a->vx[v], b->vx[v])) return c;
        if (int c = doubles(a->vy[v], b->vy[v])) return c;
    }
    for (int l = 1; a->line_start && b->line_start && l <= a->line_count; ++l)
        for (auto [x, y] : {std::pair{a->line_start[l], b->line_start[l]}, {a->line_end[l], b->line_end[l]},
                            {a->line_type[l], b->line_type[l]}, {a->line_pen[l], b->line_pen[l]}})
            if (int c = three_way(x, y)) return c;
    for (int f = 1; a->files && b->files && f <= a->file_count; ++f) {
        // Frames hold eight values per file, counted from 0 although files count from 1: file 1
        // has values 0 to 7, file 2 has 8 to 15.
        for (int k = 0; a->file_frames && b->file_frames && k < 8; ++k)
            if (int c = doubles(a->file_frames[8 * (f - 1) + k], b->file_frames[8 * (f - 1) + k])) return c;
        if (int c = three_way(a->files[f], b->files[f])) return c;
    }
    // The name decides last, and its result is reduced to -1, 0 or 1 like the others.
    const int c = str_compare(a->name, b->name, 0);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace

int hatch_pattern_compare(ProjectModel* model, int a, ProjectModel* other, int b, const EntityCompare*)
{
    const HatchPattern* pa = model ? hatch_pattern_get(model, a) : nullptr;
    const HatchPattern* pb = other ? hatch_pattern_get(other, b) : nullptr;
    // A missing pattern sorts before an existing one, and two missing patterns are equal.
    if (!pa || !pb) return pa ? 1 : (pb ? -1 : 0);
    return compare_pattern_body(pa, pb);
}

int hatch_def_compare(ProjectModel* model, int a, ProjectModel* other, int b, const EntityCompare* compare)
{
    const HatchDef* da = model ? hatch_def_get(model, a) : nullptr;
    const HatchDef* db = other ? hatch_def_get(other, b) : nullptr;
    // Same rule as for patterns: missing sorts first, two missing are equal.
    if (!da || !db) return da ? 1 : (db ? -1 : 0);
    if (int c = three_way(da->type, db->type)) return c;
    // Each nested comparison points to this one, and this one to the caller's, so the chain of
    // enclosing comparisons can be followed. These records live on the stack and are valid only
    // during the call.
    const EntityCompare pair{model, other, 42, a, b, 0, 0, compare};
    // Testing da alone is enough, as the types are equal here. Types 6 and 9 compare the pattern
    // they refer to, type 8 its image, and other types skip both references.
    if (da->type == 6 || da->type == 9) {
        const EntityCompare nested{model, other, 43, pattern_of(model, a), pattern_of(other, b), 0, 0, &pair};
        if (int c = model_entity_compare(&nested)) return c;
    } else if (da->type == 8) {
        // Each id is looked up in its own model, because the two models number their entities
        // separately.
        const EntityCompare nested{model, other, 33, fileref_index_from_id(model, da->image),
                                   fileref_index_from_id(other, db->image), 0, 0, &pair};
        if (int c = model_entity_compare(&nested)) return c;
    }
    for (auto [x, y] : {std::pair{int(da->units_flag), int(db->units_flag)},
                        {int(da->orientation_flag), int(db->orientation_flag)}, {da->line_type, db->line_type},
                        {da->pen, db->pen}})
        if (int c = three_way(x, y)) return c;
    if (int c = doubles(da->angle, db->angle)) return c;
    // Type 6 leaves the size out, so two such definitions that differ only in size compare equal.
    if (da->type != 6)
        if (int c = doubles(da->size, db->size)) return c;
    return three_way(da->sizing, db->sizing);
}
