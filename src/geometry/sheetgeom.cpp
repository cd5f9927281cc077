/*
 * Maps sheet elements between their own coordinates and the sheet, prepares view records for them,
 * and triangulates the polygons of graphics records. Element corners pass through one of several
 * point mappings chosen by the element's kind, and the resulting frame is cached in the element
 * until it is invalidated. The visible window of an element feeds its view record, from which the
 * camera is set up. Triangulation fills the record's triangle and texture blocks, which the
 * getters then expose. Sheets, elements, vertices, polygons and triangles are numbered from 1, and
 * slot 0 of the arrays stays unused.
 */
#include "geometry/sheetgeom.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "album/albumsheet.h"
#include "album/albumtables.h"
#include "album/sheetentget.h"
#include "album/sheetentops.h"
#include "core/mathdeg.h"
#include "core/memblock.h"
#include "core/memheap.h"
#include "geometry/camsetup.h"
#include "geometry/cdt.h"
#include "geometry/facetri.h"
#include "geometry/oglview.h"
#include "geometry/plotxform.h"
#include "geometry/viewproj.h"

namespace {

// Numbers below 1 give null without a lookup, and callers still have to test the result.
SheetEntity* element(ProjectModel* model, int sheet, int entity)
{
    return sheet >= 1 && entity >= 1 ? sheet_entity(model, sheet, entity) : nullptr;
}

using CornerFn = double (*)(ProjectModel*, int, int, double, double, double*, double*);

// Maps four x, y pairs one by one and returns the value fn gave for the last corner. Each pair is
// passed by value before its result is stored, so in and out may be the same array.
double corners_map(ProjectModel* model, int sheet, int entity, const double* in, double* out, CornerFn fn)
{
    double r = 1;
    for (int k = 0; k < 4; ++k) r = fn(model, sheet, entity, in[2 * k], in[2 * k + 1], &out[2 * k], &out[2 * k + 1]);
    return r;
}

double text_to_sheet(ProjectModel* model, int sheet, int entity, double x, double y, double* ox, double* oy)
{
    return plot_local_to_sheet(model, sheet, entity, x, y, ox, oy, PLOT_UNITS_PER_MM, 2);
}

double* texcoord_block(HatchPattern* g) { return g->texcoords; }

}  // namespace

// A missing element counts as kind 0 and takes the default mapping.
double geom_sheet_corners_to_sheet(ProjectModel* model, int sheet, int entity, const double* in, double* out)
{
    const SheetEntity* e = element(model, sheet, entity);
    switch (e ? e->kind : 0) {
    case -30:
        std::fill(out, out + 8, 0.0);
        return 0;
    case -25: case -26: case -27:
        return geom_local_mm_corners_to_sheet(model, sheet, entity, in, out);
    case -10:
        return corners_map(model, sheet, entity, in, out, text_to_sheet);
    // These kinds are already in sheet coordinates, so the corners are copied with factor 1;
    // memmove allows in and out to overlap.
    case -32: case -33: case -34:
        std::memmove(out, in, 8 * sizeof(double));
        return 1;
    default:
        return corners_map(model, sheet, entity, in, out, plot_view_to_sheet);
    }
}

double geom_local_mm_corners_to_sheet(ProjectModel* model, int sheet, int entity, const double* in, double* out)
{
    return corners_map(model, sheet, entity, in, out, plot_local_mm_to_sheet);
}

double geom_sheet_corners_to_local_mm(ProjectModel* model, int sheet, int entity, const double* in, double* out)
{
    return corners_map(model, sheet, entity, in, out, plot_sheet_to_local_mm);
}

// Returns the cached corners when they are valid and otherwise computes and stores them. Whatever
// changes an element's extents or placement has to clear corners_valid, or the old frame keeps
// being returned.
void geom_sheet_element_frame_get(ProjectModel* model, int sheet, int entity, double* corners)
{
    SheetEntity* e = element(model, sheet, entity);
    if (!e) {
        std::fill(corners, corners + 8, 0.0);
        return;
    }
    if (!e->corners_valid) {
        double x[4];
        sheet_entity_extents_rect(model, sheet, entity, x);
        // The rectangle's corners in order round it: extents 0, 0, 40, 20 give (0, 0), (40, 0),
        // (40, 20), (0, 20).
        const double rect[8] = {x[0], x[1], x[2], x[1], x[2], x[3], x[0], x[3]};
        double mapped[8];
        geom_sheet_corners_to_sheet(model, sheet, entity, rect, mapped);
        std::memcpy(e->corners, mapped, sizeof mapped);
        e->corners_valid = 1;
    }
    std::memcpy(corners, e->corners, 8 * sizeof(double));
}

// Only clears the flags; each frame is recomputed when it is next asked for.
void geom_sheet_corners_invalidate(ProjectModel* model, int sheet)
{
    const AlbumSheet* s = sheet >= 1 ? sheet_get(model, sheet) : nullptr;
    if (!s) return;
    for (int e = s->entity_count; e >= 1; --e)
        if (SheetEntity* r = element(model, sheet, e)) r->corners_valid = 0;
}

// Expresses the sheet's drawing area in the element's own coordinates by undoing its position,
// rotation and scale. Without an element the window is all zeros and the result -1.
int geom_sheet_element_window(ProjectModel* model, int sheet, int entity, double* window)
{
    const SheetEntity* e = element(model, sheet, entity);
    std::fill(window, window + 4, 0.0);
    if (!e) return -1;
    const double s = plot_entity_scale(model, sheet, entity);
    double area[4] = {};
    sheet_drawing_area(model, sheet, area);
    const double ex = e->pos[0], ey = e->pos[1], g = e->rotation;
    if (g != 0) {
        const double c = math_cos_deg(g), sn = math_sin_deg(g);
        for (int k = 0; k < 4; ++k) {
            // Corners 0 to 3 run round the area. Each is turned back by the element's rotation,
            // and the window becomes the box around all four: an area of 400 x 300 from the
            // origin, seen from an element there turned by 90 degrees at scale 1, gives 0, -400,
            // 300, 0.
            const double dx = area[k == 0 || k == 3 ? 0 : 2] - ex, dy = area[k < 2 ? 1 : 3] - ey;
            const double x = (dx * c + dy * sn) / s, y = (dy * c - dx * sn) / s;
            if (k == 0 || x < window[0]) window[0] = x;
            if (k == 0 || y < window[1]) window[1] = y;
            if (k == 0 || x > window[2]) window[2] = x;
            if (k == 0 || y > window[3]) window[3] = y;
        }
    } else {
        // At position (100, 50) and scale 2, an area 0, 0, 400, 300 becomes -50, -25, 150, 125.
        window[0] = (area[0] - ex) / s, window[1] = (area[1] - ey) / s;
        window[2] = (area[2] - ex) / s, window[3] = (area[3] - ey) / s;
    }
    // An element with a frame shape shows nothing beyond its extents, so the window is cut down to
    // them.
    if (sheet_entity_frame_shape(model, sheet, entity) != 0) {
        double x[4];
        sheet_entity_extents_rect(model, sheet, entity, x);
        window[0] = std::max(window[0], x[0]), window[1] = std::max(window[1], x[1]);
        window[2] = std::min(window[2], x[2]), window[3] = std::min(window[3], x[3]);
    }
    return 0;
}

void geom_sheet_element_record(ProjectModel* model, int view_kind, int sheet, int entity, ViewRecord* record)
{
    ogl2_view_record_init(record);
    const SheetEntity* e = element(model, sheet, entity);
    // A non-zero view_kind overrides the kind derived from the element.
    record->kind = view_kind ? view_kind : sheet_entity_view_kind(model, sheet, entity);
    if (record->kind == 5 && e) record->angle_x = e->view_angles[0], record->angle_z = e->view_angles[1];
    if (record->kind == 6) {
        geom_sheet_view_frame(model, sheet, entity, &record->camera);
        record->flags |= 0x40;
    }
    record->flags |= 8;
}

int geom_sheet_element_extents(ProjectModel* model, ViewTransform* vt, int view_kind, int sheet, int entity,
                               const double* extra)
{
    ViewRecord record{};
    geom_sheet_element_record(model, view_kind, sheet, entity, &record);
    double w[4];
    // The result is not tested: a missing element leaves a zero window, whose height of 0 selects
    // the aspect 1 below.
    geom_sheet_element_window(model, sheet, entity, w);
    record.x0 = w[0], record.y0 = w[1], record.x1 = w[2], record.y1 = w[3];
    const double height = w[3] - w[1];
    const double aspect = std::fabs(height) > math_tolerance ? (w[2] - w[0]) / height : 1.0;
    ogl2_view_camera_setup(model, vt, &record, aspect, nullptr, extra);
    return 0;
}

// Writes (0, 0) for a missing record, missing coordinates or an index outside 1 to vertex_count,
// so out is set in every case.
void geom_graphics_point_get(const HatchPattern* g, int index, double* out)
{
    out[0] = out[1] = 0;
    if (!g || !g->vx || !g->vy || index < 1 || index > g->vertex_count) return;
    out[0] = g->vx[index], out[1] = g->vy[index];
}

// The parameter is stored as the y coordinate of vertex 1.
double geom_graphics_param1_get(ProjectModel* model, int sheet, int entity)
{
    const SheetEntity* e = element(model, sheet, entity);
    if (!e) return 0;
    double p[2];
    geom_graphics_point_get(&e->graphics, 1, p);
    return p[1];
}

int geom_graphics_param3_get(const HatchPattern* g)
{
    double p[2];
    geom_graphics_point_get(g, 3, p);
    // Converting a NaN or an out-of-range double to int is undefined, so such values give 0;
    // others are truncated, 2.9 to 2 and -2.9 to -2.
    return std::isfinite(p[1]) && std::fabs(p[1]) < 2147483647.0 ? int(p[1]) : 0;
}

int geom_graphics_triangle_count(const HatchPattern* g) { return g && g->triangles ? g->triangle_count : 0; }
// The block belongs to the record and is freed by the next geom_graphics_triangulate, so the
// pointer must not be kept across it.
const GeomGraphicsTri* geom_graphics_triangles(const HatchPattern* g)
{
    return g ? static_cast<const GeomGraphicsTri*>(g->triangles) : nullptr;
}
const double* geom_graphics_texcoord_array(const HatchPattern* g) { return g ? g->texcoords : nullptr; }

// Rebuilds the triangles polygon by polygon, each one triangulated separately and appended to the
// shared blocks. Polygons with fewer than three vertices or a bad vertex reference are skipped
// without stopping the others. Returns -8001 when the triangulation reports -1 or a block cannot
// grow.
int geom_graphics_triangulate(HatchPattern* g)
{
    // The pointers and the count are cleared together, so an early return leaves an empty record
    // and not freed blocks.
    mem_heap_free(g->triangles);
    mem_heap_free(g->texcoords);
    g->triangles = nullptr;
    g->texcoords = nullptr;
    g->triangle_count = 0;
    const int n = g->vx && g->vy ? g->vertex_count : 0;
    if (g->group_count <= 0 || !g->group_sizes || !g->group_indices || n < 3) return 0;
    // The triangulation reads interleaved points.
    std::vector<double> xy(2 * (size_t(n) + 1));
    for (int i = 1; i <= n; ++i) xy[2 * i] = g->vx[i], xy[2 * i + 1] = g->vy[i];
    const auto* pts = reinterpret_cast<const double(*)[2]>(xy.data());

    // The vertex lists lie one after another; sizes are checked against what was read.
    int64_t available = 0;
    for (int p = 1; p <= g->group_count; ++p) available += std::max(g->group_sizes[p], 0);
    int64_t offset = 0;
    int total = 0;
    for (int p = 1; p <= g->group_count; ++p) {
        const int d = g->group_sizes[p];
        const int64_t start = offset;
        // The offset moves on even for a polygon that is then skipped, which keeps later ones
        // aligned: sizes 4, 2, 5 start at 0, 4 and 6. A negative size counts as 0.
        offset += std::max(d, 0);
        if (d < 3 || offset > available) continue;
        std::vector<int32_t> refs(size_t(d) + 1), order(size_t(d) + 1);
        std::vector<int32_t> segs(2 * (size_t(d) + 1));
        bool ok = true;
        for (int i = 1; i <= d && ok; ++i) {
            refs[i] = g->group_indices[start + i];
            ok = refs[i] >= 1 && refs[i] <= n;
        }
        if (!ok) continue;
        double area = 0;
        for (int i = 1; i <= d; ++i) {
            const double* a = pts[refs[i]];
            // i % d + 1 wraps the last vertex to the first: with d = 4, i = 4 gives 1.
            const double* b = pts[refs[i % d + 1]];
            area += (a[1] + b[1]) * (b[0] - a[0]);
        }
        // The sum is twice the area, positive for a clockwise loop: the unit square taken
        // counter-clockwise gives -2. Clockwise loops are reversed, so the segments always run
        // counter-clockwise.
        if (area > 0) std::reverse(refs.begin() + 1, refs.end());
        auto* seg = reinterpret_cast<int32_t(*)[2]>(segs.data());
        const int s = geom_loop_segments_build(seg, nullptr, d, refs.data(), order.data());
        int count = 0;
        GeomTriple *v = nullptr, *nb = nullptr, *mk = nullptr;
        // All n points are passed with only this polygon's segments, so the corner numbers
        // returned are the record's own vertex numbers and need no translation.
        const int rc = geom_triangulate_polygon(&count, &v, &nb, &mk, n, pts, s, seg);
        if (rc == -1) return -8001;
        if (rc < 0) return 0;
        count = geom_cdt_outside_remove(count, v, nb, mk, seg, nullptr);
        void* tris = g->triangles;
        void* tex = g->texcoords;
        const int grown = mem_resize_zeroed(&tris, uint64_t(total) + count + 1, sizeof(GeomGraphicsTri));
        // A resize may move the block, so the new address is stored before the second resize can
        // fail; the record then never keeps a stale pointer.
        if (grown == 0) g->triangles = tris;
        // Nine doubles per triangle: three corners of three coordinates.
        const int grown2 = grown == 0 ? mem_resize_zeroed(&tex, uint64_t(total) + count + 1, 9 * sizeof(double)) : -1;
        if (grown2 == 0) g->texcoords = static_cast<double*>(tex);
        if (grown != 0 || grown2 != 0) {
            mem_heap_free(v), mem_heap_free(nb), mem_heap_free(mk);
            return -8001;
        }
        auto* out = static_cast<GeomGraphicsTri*>(g->triangles);
        for (int t = 1; t <= count; ++t) out[++total] = GeomGraphicsTri{v[t][0], v[t][1], v[t][2], p};
        // Updated after each polygon, so the count matches the filled triangles if a later polygon
        // ends the function.
        g->triangle_count = total;
        mem_heap_free(v), mem_heap_free(nb), mem_heap_free(mk);
    }
    geom_graphics_texcoords(g);
    return 0;
}

// Both axes are divided by the width of the record, which keeps its proportions: x runs from 0 to
// 1, while a record 40 wide and 20 high reaches 0.5 in y and one 10 wide and 30 high reaches 3.
void geom_graphics_texcoords(HatchPattern* g)
{
    double* tex = texcoord_block(g);
    const auto* tris = static_cast<const GeomGraphicsTri*>(g->triangles);
    const int n = g->vx && g->vy ? g->vertex_count : 0;
    if (n < 1 || !tex || !tris) return;
    // The bounds cover every vertex of the record, including those no triangle uses.
    double min_x = g->vx[1], max_x = min_x, min_y = g->vy[1];
    for (int i = 2; i <= n; ++i) {
        min_x = std::min(min_x, g->vx[i]);
        max_x = std::max(max_x, g->vx[i]);
        min_y = std::min(min_y, g->vy[i]);
    }
    // A record of no width would divide by zero: its coordinates stay unscaled.
    const double w = std::fabs(max_x - min_x) < math_tolerance ? 1.0 : max_x - min_x;
    for (int t = 1; t <= g->triangle_count; ++t) {
        const int c[3] = {tris[t].a, tris[t].b, tris[t].c};
        for (int k = 0; k < 3; ++k) {
            // Triangle 2, second corner (k = 1) starts at 9 x 2 + 3 = 21.
            double* o = &tex[9 * t + 3 * k];
            const bool ok = c[k] >= 1 && c[k] <= n;
            o[0] = ok ? (g->vx[c[k]] - min_x) / w : 0;
            o[1] = ok ? (g->vy[c[k]] - min_y) / w : 0;
            o[2] = 1;
        }
    }
}
