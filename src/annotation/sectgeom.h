// Section geometry: where an associative section shows in an orthographic view (its
// line across the parts it cuts, the end symbols, the label anchors and boxes), kept
// per section and view kind in a cache beside the section table, and the title box and
// title positions. Points are in-plane coordinates of the view kind (math_plane_axes)
// written into the two in-plane elements of a Vec3OneBased, the third element 0.
#pragma once
#include <cstdint>

#include "core/list.h"
#include "core/mathvec.h"

struct ProjectModel;

// One label end: its anchor, text anchor code and measured box (in-plane axes).
struct SectEndGeom {
    Vec3OneBased anchor;
    int32_t code;
    double box_min[2];
    double box_max[2];
};

// The geometry of one view kind; all zero until computed.
struct SectGeomBlock {
    int32_t valid;
    double scale;                  // project scale when computed
    Vec3OneBased line[2][2];       // [piece][end]; piece 1 only for a split line
    Vec3OneBased triangle[2][3];   // [end][corner], end style 1
    Vec3OneBased arrow[2][4];      // [end][point], end style 0
    SectEndGeom ends[2];
};

enum : int { SECT_GEOM_SLOTS = 6 };

// Per section, parallel to the section records: one block per view kind slot, and the
// section's body parts as part indexes, kept until the parts or the body list change.
struct SectionGeomCache {
    SectGeomBlock blocks[SECT_GEOM_SLOTS];
    int32_t parts_valid;
    IntList parts;
};

// Slot of view kinds 1, 2, 3, -1, -2, -3: 0..5; -1 for any other kind.
int sect_geom_slot_of_kind(int kind);
// The block of section i and slot s, or null.
SectGeomBlock* sect_geom_block(ProjectModel* model, int i, int slot);

int sect_geom_valid_get(ProjectModel* model, int i, int slot);  // 0 for a bad index
void sect_geom_valid_set(ProjectModel* model, int i, int slot);
double sect_geom_scale_get(ProjectModel* model, int i, int slot);  // 1.0 for a bad index
void sect_geom_scale_set(ProjectModel* model, int i, int slot, double scale);
// Outputs stay untouched for a bad index unless said otherwise.
void sect_geom_line_point_get(ProjectModel* model, int i, int slot, int piece, int end, Vec3OneBased out);
void sect_geom_line_point_set(ProjectModel* model, int i, int slot, int piece, int end, const Vec3OneBased p);
// These two zero their output first.
void sect_geom_triangle_point_get(ProjectModel* model, int i, int slot, int end, int corner, Vec3OneBased out);
void sect_geom_triangle_point_set(ProjectModel* model, int i, int slot, int end, int corner, const Vec3OneBased p);
void sect_geom_arrow_point_get(ProjectModel* model, int i, int slot, int end, int k, Vec3OneBased out);
void sect_geom_arrow_point_set(ProjectModel* model, int i, int slot, int end, int k, const Vec3OneBased p);
void sect_geom_label_anchor_get(ProjectModel* model, int i, int slot, int end, Vec3OneBased out);
void sect_geom_label_anchor_set(ProjectModel* model, int i, int slot, int end, const Vec3OneBased p);
int sect_geom_label_code_get(ProjectModel* model, int i, int slot, int end);  // 1 for a bad index
void sect_geom_label_code_set(ProjectModel* model, int i, int slot, int end, int code);
void sect_geom_label_box_min_get(ProjectModel* model, int i, int slot, int end, double* out);
void sect_geom_label_box_min_set(ProjectModel* model, int i, int slot, int end, const double* p);
void sect_geom_label_box_max_get(ProjectModel* model, int i, int slot, int end, double* out);
void sect_geom_label_box_max_set(ProjectModel* model, int i, int slot, int end, const double* p);
// Zeroes one block of one section; the second zeroes every block of every section
// (after album changes and when switching to the album).
void sect_geom_cache_clear(ProjectModel* model, int i, int slot);
void sect_geom_cache_clear_all(ProjectModel* model);
// Frees the cached part list of a section: 0, -1 for a bad index.
int sect_part_cache_free(ProjectModel* model, int i);
// Parts first..last are being deleted: every section whose cached part list holds an
// index from first on forgets it (the indexes above the deleted ones shift down).
void sect_parts_cache_drop(ProjectModel* model, int first, int last);

// 1 for plane kind 7 or a bad index, the plane kind for 1..3, else the kind minus 3.
int sect_plane_axis(ProjectModel* model, int i);
int sect_plane_is_axis(ProjectModel* model, int i);
// The view kind whose plane has this unit normal: 3, -3, 2, -2, -1, else 1.
int vec_axis_code(double x, double y, double z);

// The line through the section's cut parts in view kind magnitude m at `angle` through
// `point`, stretched by the extensions: 0, or -1 when no cut part is shown.
int sect_line_ends(ProjectModel* model, int i, int m, double angle, const Vec3OneBased point, double* start,
                   double* end, int sheet, int entity);
// The section line in view kind k (start, end as in-plane x, y): 0, or -1 when the
// section does not show in that view.
int sect_line_in_view(ProjectModel* model, int i, int kind, int sheet, int entity, double* start, double* end,
                      double* length, double* angle, double* view_dir);
// Fills the block of the view kind unless it is valid: 0, or -1 when the kind has no
// slot or the line does not show there.
int sect_geom_compute(ProjectModel* model, int i, int kind, int sheet, int entity);
