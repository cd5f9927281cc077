// The per-section geometry cache: one block per orthographic view kind, read and
// written field by field by the geometry and the section drawer.
#include "annotation/sectgeom.h"

#include "annotation/anntables.h"
#include "annotation/secttab.h"
#include "model/model.h"

#include <cstring>

namespace {

// Also checks the piece index of a line, which has the same range of 0 and 1.
bool end_ok(int end) { return end == 0 || end == 1; }

// Copies the three used elements of a one-based vector. Element 0 of the target is left as it was.
void copy3(double* to, const double* from) { to[1] = from[1], to[2] = from[2], to[3] = from[3]; }

// The common guard of the label accessors: null for a bad section, slot or end, so that getters
// fall back and setters do nothing.
SectEndGeom* end_of(ProjectModel* model, int i, int slot, int end)
{
    SectGeomBlock* b = sect_geom_block(model, i, slot);
    return b && end_ok(end) ? &b->ends[end] : nullptr;
}

}  // namespace

int sect_geom_slot_of_kind(int kind)
{
    if (kind >= 1 && kind <= 3) return kind - 1;
    // Negative kinds follow the positive ones: -1 gives 3 and -3 gives 5, while 1 gives 0 and 3
    // gives 2. Kind 0 has no slot.
    if (kind >= -3 && kind <= -1) return 2 - kind;
    return -1;
}

SectGeomBlock* sect_geom_block(ProjectModel* model, int i, int slot)
{
    AnnotationTables& t = model->annotation;
    // The table must exist, reach i and have a live section record behind the entry before it is
    // indexed. The other accessors rely on this check.
    if (!t.section_geoms || i > t.section_geoms_last || !sect_get(model, i)) return nullptr;
    if (slot < 0 || slot >= SECT_GEOM_SLOTS) return nullptr;
    return &t.section_geoms[i].blocks[slot];
}

int sect_geom_valid_get(ProjectModel* model, int i, int slot)
{
    const SectGeomBlock* b = sect_geom_block(model, i, slot);
    return b ? b->valid : 0;
}

void sect_geom_valid_set(ProjectModel* model, int i, int slot)
{
    // Can only mark a block as valid; sect_geom_cache_clear is what resets the flag.
    if (SectGeomBlock* b = sect_geom_block(model, i, slot)) b->valid = 1;
}

double sect_geom_scale_get(ProjectModel* model, int i, int slot)
{
    const SectGeomBlock* b = sect_geom_block(model, i, slot);
    return b ? b->scale : 1.0;
}

void sect_geom_scale_set(ProjectModel* model, int i, int slot, double scale)
{
    if (SectGeomBlock* b = sect_geom_block(model, i, slot)) b->scale = scale;
}

void sect_geom_line_point_get(ProjectModel* model, int i, int slot, int piece, int end, Vec3OneBased out)
{
    const SectGeomBlock* b = sect_geom_block(model, i, slot);
    // Both indexes are tested before the copy. Piece 1 holds line data only for a split section
    // and otherwise reads as zeros in a freshly cleared block.
    if (b && end_ok(piece) && end_ok(end)) copy3(out, b->line[piece][end]);
}

void sect_geom_line_point_set(ProjectModel* model, int i, int slot, int piece, int end, const Vec3OneBased p)
{
    SectGeomBlock* b = sect_geom_block(model, i, slot);
    if (b && end_ok(piece) && end_ok(end)) copy3(b->line[piece][end], p);
}

void sect_geom_triangle_point_get(ProjectModel* model, int i, int slot, int end, int corner, Vec3OneBased out)
{
    // Zeroing first makes a bad index read as the origin instead of leaving the caller's old
    // values. Element 0 is not touched.
    out[1] = out[2] = out[3] = 0;
    const SectGeomBlock* b = sect_geom_block(model, i, slot);
    if (b && end_ok(end) && corner >= 0 && corner < 3) copy3(out, b->triangle[end][corner]);
}

void sect_geom_triangle_point_set(ProjectModel* model, int i, int slot, int end, int corner, const Vec3OneBased p)
{
    SectGeomBlock* b = sect_geom_block(model, i, slot);
    if (b && end_ok(end) && corner >= 0 && corner < 3) copy3(b->triangle[end][corner], p);
}

void sect_geom_arrow_point_get(ProjectModel* model, int i, int slot, int end, int k, Vec3OneBased out)
{
    out[1] = out[2] = out[3] = 0;
    const SectGeomBlock* b = sect_geom_block(model, i, slot);
    // Four points per arrow, against three corners per triangle, hence the different limit.
    if (b && end_ok(end) && k >= 0 && k < 4) copy3(out, b->arrow[end][k]);
}

void sect_geom_arrow_point_set(ProjectModel* model, int i, int slot, int end, int k, const Vec3OneBased p)
{
    SectGeomBlock* b = sect_geom_block(model, i, slot);
    if (b && end_ok(end) && k >= 0 && k < 4) copy3(b->arrow[end][k], p);
}

void sect_geom_label_anchor_get(ProjectModel* model, int i, int slot, int end, Vec3OneBased out)
{
    // Nothing is written for a bad index, so a caller that cannot rule one out should set out
    // beforehand.
    if (const SectEndGeom* e = end_of(model, i, slot, end)) copy3(out, e->anchor);
}

void sect_geom_label_anchor_set(ProjectModel* model, int i, int slot, int end, const Vec3OneBased p)
{
    if (SectEndGeom* e = end_of(model, i, slot, end)) copy3(e->anchor, p);
}

int sect_geom_label_code_get(ProjectModel* model, int i, int slot, int end)
{
    const SectEndGeom* e = end_of(model, i, slot, end);
    // The fallback 1 is for bad indexes only. A block that exists but was not computed gives its
    // stored 0.
    return e ? e->code : 1;
}

void sect_geom_label_code_set(ProjectModel* model, int i, int slot, int end, int code)
{
    if (SectEndGeom* e = end_of(model, i, slot, end)) e->code = code;
}

void sect_geom_label_box_min_get(ProjectModel* model, int i, int slot, int end, double* out)
{
    // Box corners are plain pairs indexed from 0, in the order u, v, unlike the one-based anchors.
    if (const SectEndGeom* e = end_of(model, i, slot, end)) out[0] = e->box_min[0], out[1] = e->box_min[1];
}

void sect_geom_label_box_min_set(ProjectModel* model, int i, int slot, int end, const double* p)
{
    // Minimum and maximum are stored independently and their order is not checked, so the caller
    // has to supply both consistently.
    if (SectEndGeom* e = end_of(model, i, slot, end)) e->box_min[0] = p[0], e->box_min[1] = p[1];
}

void sect_geom_label_box_max_get(ProjectModel* model, int i, int slot, int end, double* out)
{
    if (const SectEndGeom* e = end_of(model, i, slot, end)) out[0] = e->box_max[0], out[1] = e->box_max[1];
}

void sect_geom_label_box_max_set(ProjectModel* model, int i, int slot, int end, const double* p)
{
    if (SectEndGeom* e = end_of(model, i, slot, end)) e->box_max[0] = p[0], e->box_max[1] = p[1];
}

void sect_geom_cache_clear(ProjectModel* model, int i, int slot)
{
    // A block holds only numbers and owns no memory, so zero bytes are enough to reset it. That
    // also clears valid, which makes sect_geom_compute fill it again.
    if (SectGeomBlock* b = sect_geom_block(model, i, slot)) std::memset(static_cast<void*>(b), 0, sizeof *b);
}

void sect_geom_cache_clear_all(ProjectModel* model)
{
    // Sections count from 1 and slots from 0. The cached part lists lie outside the blocks and
    // survive; sect_part_cache_free handles those.
    for (int i = 1; i <= sect_count_get(model); ++i)
        for (int s = 0; s < SECT_GEOM_SLOTS; ++s) sect_geom_cache_clear(model, i, s);
}
