/*
 * Draws symbol hatches, whose line pattern is repeated over the plane of a face and cut to the
 * face by the stencil. Each pattern becomes a batch holding a block of its repeats, kept in a
 * process-wide list by pattern index; ogl2_hatch_patterns_build must have filled it before
 * drawing, since drawing does not build. For each visible face of type 6 the mesh triangles mark
 * the stencil, the face frame and box decide which tiles are needed, the batch is drawn once per
 * tile, and the mark is removed. The caller sets up the stencil test and the island bit.
 */
#include <GL/glew.h>

#include "ogl2/oglhatchsym.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "appearance/hatchframe.h"
#include "appearance/hatchpat.h"
#include "core/mathdeg.h"
#include "core/mathvec.h"
#include "core/memheap.h"
#include "geometry/geombox.h"
#include "geometry/oglview.h"
#include "geometry/tricache.h"
#include "model/gpuentry.h"
#include "model/model.h"
#include "model/parttab.h"
#include "model/partvis.h"
#include "model/pointtab.h"
#include "ogl2/ogldisprec.h"
#include "ogl2/oglhatch.h"
#include "ogl2/oglrender.h"
#include "ogl2/ogltrafoblk.h"
#include "ogl2/partgpu.h"

namespace {

// Process-wide, UI thread only: one entry per pattern index. Never destroyed: the GL
// context is gone by exit, and the batches stay reachable for the leak check.
std::vector<HatchPatternBatch>& batches = *new std::vector<HatchPatternBatch>;

// Vertex numbers count from 1. The build uses this test both to size its records and to fill them,
// so the two must stay in agreement.
bool line_usable(ProjectModel* model, int pattern, int line, int vertices)
{
    const int a = hatch_pattern_line_start_get(model, pattern, line);
    const int b = hatch_pattern_line_end_get(model, pattern, line);
    return a >= 1 && a <= vertices && b >= 1 && b <= vertices;
}

// What the batch was built from: a new project may hold another pattern under the
// same index and id.
uint64_t pattern_signature(ProjectModel* model, int pattern)
{
    uint64_t h = 1469598103934665603ull;
    // Integers are mixed as doubles too, so one routine serves all fields. Multiplying after each
    // xor makes the order of the values matter; the unsigned product simply wraps.
    const auto mix = [&h](double v) {
        uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        h = (h ^ bits) * 1099511628211ull;
    };
    mix(hatch_pattern_id_get(model, pattern));
    mix(hatch_pattern_width_get(model, pattern));
    mix(hatch_pattern_height_get(model, pattern));
    const int vertices = hatch_pattern_vertex_count_get(model, pattern), lines = hatch_pattern_line_count_get(model, pattern);
    mix(vertices);
    mix(lines);
    for (int k = 1; k <= vertices; ++k) {
        mix(hatch_pattern_vertex_x_get(model, pattern, k));
        mix(hatch_pattern_vertex_y_get(model, pattern, k));
    }
    for (int l = 1; l <= lines; ++l) {
        mix(hatch_pattern_line_start_get(model, pattern, l));
        mix(hatch_pattern_line_end_get(model, pattern, l));
        mix(hatch_pattern_line_pen_get(model, pattern, l));
        mix(hatch_pattern_line_type_get(model, pattern, l));
    }
    return h;
}

}  // namespace

// Fills the batch with c by r repeats of the pattern and returns 0. It returns 1 for a pattern
// without lines, -2 for an unusable size, and -1 when memory or the batch build fails. The counts
// are written on success only.
int ogl2_hatch_pattern_build(ProjectModel* model, int pattern, GeomBatch& batch, int* counts)
{
    ogl2_geom_batch_init(batch);
    const int lines = hatch_pattern_line_count_get(model, pattern);
    if (lines <= 0) return 1;
    const double w = hatch_pattern_width_get(model, pattern), h = hatch_pattern_height_get(model, pattern);
    // Written as negated comparisons so that NaN is refused as well.
    if (!(w >= math_tolerance) || !(h >= math_tolerance) || !std::isfinite(w) || !std::isfinite(h)) return -2;
    int c = 1, r = 1;
    // Adds a row while the block is lower than it is wide, otherwise a column, so it stays roughly
    // square. With w = 2 and h = 1 it grows from 1 x 1 to 1 column by 2 rows, then 2 by 2, 2 by 3
    // and 2 by 4. At least one line is certain here, so the loop ends.
    while (int64_t(c) * r * lines < HATCH_PATTERN_MIN_SEGMENTS) {
        if (r * h < c * w) ++r;
        else ++c;
    }
    const int vertices = hatch_pattern_vertex_count_get(model, pattern);
    int usable = 0;
    for (int l = 1; l <= lines; ++l) usable += line_usable(model, pattern, l, vertices);
    const int64_t records = int64_t(usable) * c * r * 2;
    // Asks for at least one record, so a pattern without usable lines is not mistaken for a failed
    // allocation.
    auto* rec = static_cast<GeomBatchVertex*>(mem_heap_calloc(size_t(records > 0 ? records : 1), sizeof(GeomBatchVertex)));
    if (!rec) return -1;
    int64_t n = 0;
    for (int l = 1; l <= lines; ++l) {
        if (!line_usable(model, pattern, l, vertices)) continue;
        const int a = hatch_pattern_line_start_get(model, pattern, l), b = hatch_pattern_line_end_get(model, pattern, l);
        const double ax = hatch_pattern_vertex_x_get(model, pattern, a), ay = hatch_pattern_vertex_y_get(model, pattern, a);
        const double bx = hatch_pattern_vertex_x_get(model, pattern, b), by = hatch_pattern_vertex_y_get(model, pattern, b);
        const int pen = hatch_pattern_line_pen_get(model, pattern, l);
        const int type = hatch_pattern_line_type_get(model, pattern, l);
        const float length = float(std::hypot(bx - ax, by - ay));
        for (int i = 0; i < c; ++i)
            for (int j = 0; j < r; ++j) {
                const double dx = i * w, dy = j * h;
                GeomBatchVertex& s = rec[n++];
                GeomBatchVertex& e = rec[n++];
                // The start vertex carries the length of the line and the end vertex 0: a line
                // from (0, 0) to (3, 4) starts with 5.
                s = GeomBatchVertex{2, {float(ax + dx), float(ay + dy), 0}, pen, pen, 0, type, length, {0, 0, 0}};
                e = GeomBatchVertex{2, {float(bx + dx), float(by + dy), 0}, pen, pen, 0, type, 0, {0, 0, 0}};
            }
    }
    const int result = ogl2_geom_batch_build(batch, int(n), rec);
    // The records belong to this function and are freed whether or not the batch was built.
    mem_heap_free(rec);
    if (result < 0) return -1;
    // The tile size in ogl2_symbol_tiles_count is these counts times the pattern size, so they
    // must describe the batch just built.
    counts[0] = c, counts[1] = r;
    return 0;
}

// Returns the list entry of a pattern, emptied if its content has changed, or null for an index
// out of range. The caller must not hold the pointer across a call with another pattern, because
// the list may grow and move its entries.
HatchPatternBatch* ogl2_hatch_pattern_batch(ProjectModel* model, int pattern)
{
    if (pattern < 1 || pattern > hatch_pattern_count(model)) return nullptr;
    // Pattern indices count from 1, so entry 0 stays unused and the list needs one element more
    // than the index.
    if (batches.size() <= size_t(pattern)) {
        const size_t old = batches.size();
        batches.resize(size_t(pattern) + 1);
        for (size_t k = old; k < batches.size(); ++k) {
            ogl2_geom_batch_init(batches[k].batch);
            batches[k].counts[0] = batches[k].counts[1] = 0;
            batches[k].signature = 0;
        }
    }
    HatchPatternBatch& e = batches[size_t(pattern)];
    const uint64_t signature = pattern_signature(model, pattern);
    // A released record (load, merge, album refresh) is built again, as is one whose
    // content differs from what the batch was built from.
    int32_t* mark = hatch_pattern_cache_get(model, pattern);
    // This empties the entry without building it. The new signature and mark keep the next call
    // from emptying it again.
    if (e.signature != signature || (mark && *mark == 0)) {
        ogl2_geom_batch_reset(e.batch);
        e.counts[0] = e.counts[1] = 0;
        e.signature = signature;
        if (mark) *mark = 1;
    }
    return &e;
}

int ogl2_hatch_patterns_build(ProjectModel* model)
{
    int built = 0;
    // Runs from the highest index down, so the first call grows the list to its full size at once.
    for (int p = hatch_pattern_count(model); p >= 1; --p) {
        HatchPatternBatch* e = ogl2_hatch_pattern_batch(model, p);
        if (e && !e->batch.built && ogl2_hatch_pattern_build(model, p, e->batch, e->counts) == 0) ++built;
    }
    return built;
}

// Releases each batch before the entries go. Later calls start from an empty list and all patterns
// are built again.
void ogl2_hatch_patterns_reset()
{
    for (HatchPatternBatch& e : batches) ogl2_geom_batch_reset(e.batch);
    batches.clear();
}

// Finds the first and last tile column and row that cover the box lo to hi, projected on the frame
// o, u, v, with d pattern units to one model unit. Returns -1 when a value is not finite or the
// tiles would exceed the segment limit.
int ogl2_symbol_tiles_count(double lines, const int* counts, double w, double h, const Point3& o, const Point3& u,
                            const Point3& v, double d, const double* lo, const double* hi, double* range,
                            double* segments)
{
    const double tile_w = counts[0] * w, tile_h = counts[1] * h;
    for (int k = 0; k < 3; ++k)
        if (!std::isfinite(lo[k]) || !std::isfinite(hi[k])) return -1;
    // The box corner that gives the least and the greatest value along each axis.
    double u0 = INFINITY, u1 = -INFINITY, v0 = INFINITY, v1 = -INFINITY;
    // The bits of k pick the corner: k = 5 takes the high x, the low y and the high z.
    for (int k = 0; k < 8; ++k) {
        const double p[3] = {(k & 1) ? hi[0] : lo[0], (k & 2) ? hi[1] : lo[1], (k & 4) ? hi[2] : lo[2]};
        const double du = (p[0] - o.x) * u.x + (p[1] - o.y) * u.y + (p[2] - o.z) * u.z;
        const double dv = (p[0] - o.x) * v.x + (p[1] - o.y) * v.y + (p[2] - o.z) * v.z;
        // fmin and fmax pass over NaN, so a NaN frame leaves the infinities in place and the
        // finite check on the range refuses it.
        u0 = std::fmin(u0, du), u1 = std::fmax(u1, du), v0 = std::fmin(v0, dv), v1 = std::fmax(v1, dv);
    }
    // In doubles: tile indices of a far-off or tiny-tiled face overflow any integer.
    range[0] = std::floor(u0 * d / tile_w), range[1] = std::floor(u1 * d / tile_w);
    // Floor, not truncation, keeps tiles on the negative side: with d = 1 and a tile height of 20,
    // v from -5 to 45 gives rows -1 to 2, four in all.
    range[2] = std::floor(v0 * d / tile_h), range[3] = std::floor(v1 * d / tile_h);
    *segments = lines * counts[0] * counts[1] * (range[1] - range[0] + 1) * (range[3] - range[2] + 1);
    for (int k = 0; k < 4; ++k)
        if (!std::isfinite(range[k])) return -1;
    return std::isfinite(*segments) && *segments <= double(HATCH_SYMBOL_MAX_SEGMENTS) ? 0 : -1;
}

int ogl2_symbol_pattern_tiles_draw(ProjectModel* model, int pattern, int pen, int linetype, const Point3& o,
                                   const Point3& u, const Point3& v, double d, const double* lo, const double* hi,
                                   const double* offset)
{
    const HatchPatternBatch* e = ogl2_hatch_pattern_batch(model, pattern);
    // The negated test refuses a NaN scale as well as zero and negative ones, before d is used as
    // a divisor.
    if (!e || !e->batch.built || !(d > 0)) return -1;
    const double w = hatch_pattern_width_get(model, pattern), h = hatch_pattern_height_get(model, pattern);
    double range[4], segments;
    if (ogl2_symbol_tiles_count(hatch_pattern_line_count_get(model, pattern), e->counts, w, h, o, u, v, d, lo, hi,
                                range, &segments) < 0)
        return -1;
    const double tile_w = e->counts[0] * w, tile_h = e->counts[1] * h;
    const int s0 = int(range[0]), s1 = int(range[1]), t0 = int(range[2]), t1 = int(range[3]);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // Comes before the pattern matrix, so the offset is in model units and is not divided by d.
    if (offset) glTranslated(offset[0], offset[1], offset[2]);
    // Pattern x along u, y along v, its z dropped; the first tile at (s0, t0).
    const double m[16] = {u.x / d, u.y / d, u.z / d, 0, v.x / d, v.y / d, v.z / d, 0, 0, 0, 0, 0,
                          o.x + s0 * tile_w / d * u.x + t0 * tile_h / d * v.x,
                          o.y + s0 * tile_w / d * u.y + t0 * tile_h / d * v.y,
                          o.z + s0 * tile_w / d * u.z + t0 * tile_h / d * v.z, 1};
    // From here on one unit is one pattern unit, which is why the steps between tiles below are
    // not divided by d.
    glMultMatrixd(m);
    for (int t = t0; t <= t1; ++t) {
        for (int s = s0; s <= s1; ++s) {
            ogl2_geom_batch_draw_pen(1, e->batch, pen, linetype);
            glTranslated(tile_w, 0, 0);
        }
        // Undoes the steps of the row and moves up one tile. Columns -1 to 2 made four steps, so
        // it goes back four tile widths.
        glTranslated(-(s1 - s0 + 1) * tile_w, tile_h, 0);
    }
    glPopMatrix();
    return 0;
}

// Draws the triangles of one face with whatever stencil state the caller has set. The failure
// returns all come before the first GL call, so a failed call has marked nothing.
int ogl2_face_stencil_draw(ProjectModel* model, int part, int face, const double* offset)
{
    if (geom_part_triangulate(model, part) < 0) return -1;
    const int first = geom_face_first_triangle(model, part, face);
    const int count = geom_face_triangle_count(model, part, face);
    // The mesh, not the model points: it carries the turns and moves of an animation.
    const PartMeshCache* mesh = ogl2_part_mesh_get(model, part);
    if (!mesh || !mesh->built) return -1;
    // The mesh holds three vertices per triangle, unshared. Face triangles 5 and 6 need 18
    // vertices and are drawn as 6 vertices from vertex 12. The sum is taken in 64 bits so that it
    // cannot overflow.
    if (first < 1 || count < 1 || int64_t(mesh->vertex_count) < 3 * (int64_t(first) + count - 1)) return -2;
    glUseProgram(0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    if (offset) glTranslated(offset[0], offset[1], offset[2]);
    // Multiplied after the offset, so the mesh matrix acts on the vertices first and the offset
    // then moves the result.
    if (mesh->matrix_set) glMultMatrixd(mesh->matrix);
    glBindBuffer(GL_ARRAY_BUFFER, mesh->buffer.buffer);
    // With a buffer object the pointer is an offset from null; without one it is the address of
    // the client copy, and binding buffer 0 makes GL read it that way.
    const char* base = mesh->buffer.buffer ? nullptr : static_cast<const char*>(mesh->buffer.client);
    glEnableClientState(GL_VERTEX_ARRAY);
    // Vertices are 36 bytes apart, with the position at byte 20.
    glVertexPointer(3, GL_FLOAT, 36, base + 20);
    glDrawArrays(GL_TRIANGLES, 3 * (first - 1), 3 * count);
    glPopMatrix();
    glDisableClientState(GL_VERTEX_ARRAY);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return 0;
}

int ogl2_face_symbol_hatch_draw(ProjectModel* model, const DisplayRecord& display, int part, int face,
                                const double* offset)
{
    const int pattern = hatch_face_pattern_index(model, face);
    if (pattern <= 0) return -1;
    const double pen_scale = display.pen_scale > 0 ? display.pen_scale : 1;
    Point3 o{}, u{}, v{};
    double spacing = 0;
    hatch_face_frame_get(model, part, face, pen_scale, &o, &u, &v, &spacing);
    double lo[3], hi[3];
    geom_face_box(model, face, &lo[0], &hi[0], &lo[1], &hi[1], &lo[2], &hi[2]);
    // With the units flag set, pattern units are model units. Otherwise the pattern is divided by
    // the pen scale: at a scale of 50 a width of 100 covers 2 model units.
    const double d = hatch_face_units_flag_get(model, face) ? 1 : pen_scale;
    return ogl2_symbol_pattern_tiles_draw(model, pattern, hatch_face_pen_get(model, face),
                                          hatch_face_linetype_get(model, face), o, u, v, d, lo, hi, offset);
}

// Returns the number of faces whose hatch was drawn. A face that cannot be marked or tiled is not
// counted, and the loop goes on.
int ogl2_symbol_hatches_draw(ProjectModel* model, const DisplayRecord& display, const ViewRenderState& state,
                             const HatchIslandView& view)
{
    // The patterns were built by the frame preparation.
    ogl2_matrix_load(view.rect, view.transform);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDepthFunc(GL_LEQUAL);
    int drawn = 0;
    for (int p = 1; p <= model_part_count(model); ++p) {
        const PartGpuEntry* e = ogl2_part_gpu_entry_get(model, p);
        if (!e || !(e->hatch_flags & PART_HATCH_SYMBOL)) continue;
        if (!partvis_part_is_visible(model, p, view.record ? view.record->kind : 0, view.sheet, view.entity, 1,
                                     nullptr))
            continue;
        // Stays zero unless the view is exploded. The same offset goes to the marking, the hatch
        // and the unmarking, which must cover the same pixels.
        Point3 off{};
        if (state.explode_active) {
            const Point3 factors{state.explode[0], state.explode[1], state.explode[2]};
            geom_part_explode_offset(model, p, &factors, &off);
        }
        const double offset[3] = {off.x, off.y, off.z};
        for (int f = model_part_first_face(model, p); f > 0 && f <= model_part_last_face(model, p); ++f) {
            if (hatch_face_type_get(model, f) != 6) continue;
            // Mark the face (bit 0x40), hatch where it is marked and no island lies, unmark.
            glStencilFunc(GL_NEVER, 0x40, 0x40);
            glStencilMask(0x40);
            glStencilOp(GL_REPLACE, GL_KEEP, GL_KEEP);
            // Nothing was marked when this fails, so there is nothing to unmark.
            if (ogl2_face_stencil_draw(model, p, f, offset) < 0) continue;
            glEnable(GL_DEPTH_TEST);
            // The mask looks at both bits: 0x40 passes, while 0xC0, a marked pixel under an
            // island, fails, as does an unmarked one.
            glStencilFunc(GL_EQUAL, 0x40, 0xC0);
            glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
            drawn += ogl2_face_symbol_hatch_draw(model, display, p, f, offset) == 0;
            glDisable(GL_DEPTH_TEST);
            glStencilFunc(GL_NEVER, 0, 0);
            glStencilMask(0x40);
            // Zeroes bit 0x40 where the face is drawn again. The write mask spares the island bit
            // 0x80, which the next faces still need, and a mark left behind would let their hatch
            // spill onto this face.
            glStencilOp(GL_ZERO, GL_KEEP, GL_KEEP);
            ogl2_face_stencil_draw(model, p, f, offset);
        }
    }
    // Culling and depth function go back to the state hatch_end leaves; the stencil test and mask
    // are reset by ogl2_render_project_schraffuren.
    glDisable(GL_CULL_FACE);
    glDepthFunc(GL_LESS);
    return drawn;
}
