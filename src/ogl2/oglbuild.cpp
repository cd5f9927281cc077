// The builders of the scene-to-GPU refresh: a part's faces, edges, points, reference
// points and closed-solid triangles as vertices relative to its box centre.
#include "ogl2/oglbuild.h"

#include <GL/glew.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <thread>

#include "model/options.h"
#include "appearance/hatchdef.h"
#include "appearance/mat.h"
#include "appearance/pen.h"
#include "attributes/partprops.h"
#include "core/mathdeg.h"
#include "core/membuf.h"
#include "core/memscratch.h"
#include "core/parfor.h"
#include "geometry/normcache.h"
#include "geometry/tricache.h"
#include "model/edgetab.h"
#include "model/grouptab.h"
#include "model/model.h"
#include "model/modelbox.h"
#include "model/edgephase.h"
#include "model/geomcache.h"
#include "model/matflags.h"
#include "model/parttab.h"
#include "model/partshape.h"
#include "model/refpoint.h"
#include "model/pointtab.h"
#include "ogl2/gpustore.h"
#include "ogl2/oglframe.h"
#include "ogl2/oglmarks.h"
#include "ogl2/ogltexproj.h"
#include "ogl2/partgpu.h"
#include "ogl2/pentex.h"

namespace {

// Appends little-endian fields to a scratch block sized in advance.
struct VertexWriter {
    unsigned char* at;
    void f32(double v)
    {
        const float f = ogl2_vertex_coord(v);
        std::memcpy(at, &f, 4);
        at += 4;
    }
    void u32(uint32_t v) { std::memcpy(at, &v, 4), at += 4; }
    void i16(int v)
    {
        int16_t s = int16_t(v);
        std::memcpy(at, &s, 2);
        at += 2;
    }
    void u16(int v)
    {
        uint16_t s = uint16_t(v);
        std::memcpy(at, &s, 2);
        at += 2;
    }
    void bytes4(int a, int b, int c, int d)
    {
        at[0] = uint8_t(a), at[1] = uint8_t(b), at[2] = uint8_t(c), at[3] = uint8_t(d);
        at += 4;
    }
    void normal(const double* given)
    {
        double n[3] = {given[0], given[1], given[2]};
        ogl2_normal_finite(n);
        if (ogl2_normals_packed()) u32(ogl2_normal_pack(n[0], n[1], n[2]));
        else f32(n[0]), f32(n[1]), f32(n[2]);
    }
};

struct Key {
    int32_t w[4];
    const unsigned char* bytes() const { return reinterpret_cast<const unsigned char*>(w); }
};

// Pen numbers come from files: anything outside 0..179 draws with pen 1.
int pen_checked(int pen) { return pen >= 0 && pen <= PEN_MAX_ID ? pen : 1; }

// A part's points read once, a tree walk a run: the builders read every corner of every
// triangle and both ends of every edge, otherwise a tree descent each. A point outside
// the part's range is read the ordinary way.
struct PartPoints {
    const double* xyz = nullptr;
    int first = 0, count = 0;

    // room: the caller's scratch, kept from part to part.
    void load(ProjectModel* model, int part, MemScratch<double>& room)
    {
        int last = 0;
        model_part_point_range(model, part, &first, &last);
        const int n = first >= 1 && last >= first ? last - first + 1 : 0;
        double* out = n > 0 ? room.get(3 * int64_t(n)) : nullptr;
        double* cursor = out;
        if (!out || model_points_visit(model, first, n, &cursor) < 0 || cursor != out + 3 * int64_t(n)) return;
        xyz = out;
        count = n;
    }
    // Global point i into p; false when the window does not hold it.
    bool get(int i, double* p) const
    {
        const int k = i - first;
        if (k < 0 || k >= count) return false;
        std::memcpy(p, xyz + 3 * int64_t(k), 3 * sizeof(double));
        return true;
    }
};

// The context every builder starts from: the part's slot, texel and box centre, and
// the part's points when the builder read them ahead.
struct PartSlot {
    ProjectModel* model;
    PartGpuEntry* entry;
    int16_t tx, ty;
    double centre[3];
    const PartPoints* points = nullptr;
};

// The index-th point of the part (1-based, as the triangles give it).
void part_point(const PartSlot& s, int part, int index, double* p)
{
    if (!s.points || index < 1 || !s.points->get(s.points->first + index - 1, p))
        model_point_coords(s.model, part, index, &p[0], &p[1], &p[2]);
}

// The signed volume of a part's triangles (1..count) about its first point, point(index,
// xyz) giving a corner: a closed part wound inside out has a negative one. -1 for a
// corner out of the part, else 0.
template <class Point>
int triangles_volume(const int32_t (*tris)[3], int count, Point point, double* volume)
{
    double o[3];
    point(1, o);
    *volume = 0;
    for (int t = 1; t <= count; ++t) {
        double v[3][3];
        for (int c = 0; c < 3; ++c) {
            if (tris[t][c] < 0) return -1;
            point(tris[t][c], v[c]);
            for (int i = 0; i < 3; ++i) v[c][i] -= o[i];
        }
        *volume += (v[0][1] * v[1][2] - v[0][2] * v[1][1]) * v[2][0] + (v[0][2] * v[1][0] - v[0][0] * v[1][2]) * v[2][1] +
                   (v[0][0] * v[1][1] - v[0][1] * v[1][0]) * v[2][2];
    }
    return 0;
}

int part_slot(int part, PartSlot* s)
{
    s->model = model_static();
    s->entry = ogl2_part_gpu_entry_get(s->model, part);
    if (!s->entry || s->entry->entry_id == 0) return -1;
    ogl2_gpu_store_slot_texel(ogl2_gpu_store(), int(s->entry->slot), &s->tx, &s->ty);
    double b[6];
    if (model_part_box(s->model, part, &b[0], &b[1], &b[2], &b[3], &b[4], &b[5]) < 0) {
        s->centre[0] = s->centre[1] = s->centre[2] = 0;
    } else {
        for (int i = 0; i < 3; ++i) s->centre[i] = (b[2 * i] + b[2 * i + 1]) / 2;
    }
    return 0;
}

int upload(const PartSlot& s, int kind, int elements, int stride, const void* data, const Key& key)
{
    if (elements == 0) return 0;
    return ogl2_gpu_store_upload(ogl2_gpu_store(), int(s.entry->entry_id), int(s.entry->slot), kind, elements, stride,
                                 data, key.bytes());
}

void point_rel(const PartSlot& s, int part, int index, double* p)
{
    if (part != 0 || !s.points || !s.points->get(index, p)) model_point_coords(s.model, part, index, &p[0], &p[1], &p[2]);
    for (int i = 0; i < 3; ++i) p[i] -= s.centre[i];
}

// ---- faces ----

struct FaceRun {
    int material, flags, face;
};

// Texture name (0 none) and material buffer of a run's material.
enum : int { HATCH_TYPE_SOLID = 5 };

// The pen a cut through the part fills its cap with: that of its core hatching (its own,
// else its material's) when that is a solid fill; 0 otherwise.
int core_fill_pen(ProjectModel* model, int part, int material)
{
    int id = attr_part_core_hatch_get(model, part);
    if (id == 0 && material > 0) id = mat_core_hatching_get(model, material);
    const int d = id ? hatch_def_find_by_id(model, id) : 0;
    if (d <= 0 || hatch_def_type_get(model, d) != HATCH_TYPE_SOLID) return 0;
    return pen_checked(hatch_def_pen_get(model, d));
}

void run_material(ProjectModel* model, int material, uint32_t* texture, uint32_t* buffer, int* transparent)
{
    *texture = 0;
    *buffer = material > 0 ? mat_gpu_buffer_get(model, material) : 0;
    *transparent = 0;
    if (*buffer == 0) {
        *buffer = ogl2_ubo_material_default();
    } else {
        MatTextureParams params{};
        if (mat_texture_params_get(model, &params, material) >= 0 && mat_texture_asset_get(model, material) != 0)
            *texture = mat_texture_load(model, material);
    }
    double t = 0;
    if (material > 0 && mat_transparent_get(model, material, &t) >= 0 && t >= 0.001) *transparent = 1;
}

// Corner normals of the part's triangles, 9 doubles from [9t] (null: none).
struct CornerNormals {
    const double* v;
    int count;
};

// Writes the triangles of a run of faces: texel, position about the box centre, normal,
// texture coordinates when projected, pen. The vertices written, -1 on a bad triangulation.
int64_t face_run_write(const PartSlot& s, int part, const FaceRun* run, int n, int pen, const CornerNormals& normals,
                       const TextureProjection* proj, VertexWriter& w)
{
    ProjectModel* model = s.model;
    const unsigned char* const start = w.at;
    for (int k = 0; k < n; ++k) {
        int count;
        const int32_t(*tris)[3];
        if (geom_face_triangles_get(model, part, run[k].face, &count, &tris) < 0) continue;
        const int base = geom_face_first_triangle(model, part, run[k].face) - 1;
        for (int t = 1; t <= count; ++t) {
            double p[3][3], world[3][3];
            float uv[3][2] = {};
            for (int c = 0; c < 3; ++c) {
                if (tris[t][c] < 0) return -1;
                part_point(s, part, tris[t][c], world[c]);
                for (int i = 0; i < 3; ++i) p[c][i] = world[c][i] - s.centre[i];
            }
            if (proj) ogl2_texproj_triangle_uv(proj, world[0], world[1], world[2], uv[0], uv[1], uv[2]);
            const int at = base + t;
            const bool known = normals.v && at >= 1 && at <= normals.count;
            for (int c = 0; c < 3; ++c) {
                static const double up[3] = {0, 0, 1};
                const double* nrm = known ? normals.v + 9 * at + 3 * c : up;
                w.i16(s.tx), w.i16(s.ty);
                w.f32(p[c][0]), w.f32(p[c][1]), w.f32(p[c][2]);
                w.normal(nrm);
                if (proj) w.f32(uv[c][0]), w.f32(uv[c][1]);
                w.bytes4(pen, 0, 0, 0);
            }
        }
    }
    return (w.at - start) / ogl2_face_vertex_size(proj != nullptr);
}

int64_t face_run_triangles(ProjectModel* model, int part, const FaceRun* run, int n)
{
    int64_t triangles = 0;
    for (int k = 0; k < n; ++k) triangles += geom_face_triangle_count(model, part, run[k].face);
    return triangles;
}

Key face_key(uint32_t texture, uint32_t buffer, int transparent)
{
    return Key{{int32_t(texture), int32_t(buffer),
                (transparent ? FACE_KEY_TRANSPARENT : 0) | (texture ? FACE_KEY_TEXTURED : 0), 0}};
}

int emit_face_run(const PartSlot& s, int part, const FaceRun* run, int n, int pen, const CornerNormals& normals)
{
    ProjectModel* model = s.model;
    uint32_t texture, buffer;
    int transparent;
    run_material(model, run[0].material, &texture, &buffer, &transparent);
    TextureProjection proj{};
    if (texture) {
        MatTextureParams params{};
        mat_texture_params_get(model, &params, run[0].material);
        TextureMappingDef def{params.mapping, params.size_x, params.size_y};
        ogl2_texproj_frame(model, part, run[0].face, &def, run[0].flags, &proj);
    }
    const int vsize = ogl2_face_vertex_size(texture != 0);
    const int64_t triangles = face_run_triangles(model, part, run, n);
    if (triangles == 0) return 0;
    // Every byte of a vertex is written: the block need not be zeroed.
    thread_local MemScratch<unsigned char> scratch;
    unsigned char* const block = scratch.get(triangles * 3 * vsize);
    if (!block) return -8001;
    VertexWriter w{block};
    const int64_t vertices = face_run_write(s, part, run, n, pen, normals, texture ? &proj : nullptr, w);
    if (vertices < 0) return -1;
    return upload(s, GEOM_FACES, int(vertices / 3), vsize * 3, block, face_key(texture, buffer, transparent));
}

// The part's faces sorted into runs of one material and flags, resolved with the part's
// material record; a face with its own or an overriding material projects its texture
// from that face, so it is a run of its own.
// fn(run, count) for each run; 0, the first negative status of fn, or -8001 out of memory.
template <class Fn>
int face_runs_for_each(ProjectModel* model, const MaterialFlags& record, int first, int last,
                       MemScratch<FaceRun>& scratch, Fn fn)
{
    const int n = last - first + 1;
    FaceRun* const runs = scratch.get(n);
    if (!runs) return -8001;
    for (int k = 0; k < n; ++k) {
        int flags = 0;
        int material = model_face_material_resolve(model, first + k, &flags, &record);
        runs[k] = {material, flags, first + k};
    }
    std::sort(runs, runs + n, [](const FaceRun& a, const FaceRun& b) {
        if (a.material != b.material) return a.material < b.material;
        if (a.flags != b.flags) return a.flags < b.flags;
        return a.face < b.face;
    });
    for (int k = 0; k < n;) {
        int end = k + 1;
        if (!(runs[k].flags & (1 | 16)))
            while (end < n && runs[end].material == runs[k].material && runs[end].flags == runs[k].flags) ++end;
        if (int rc = fn(runs + k, end - k); rc < 0) return rc;
        k = end;
    }
    return 0;
}

// ---- edges ----

struct EdgeOut {
    int edge, flags;
    int pen, linetype, width_pen, extra;
};

// Display data of one edge; false when it is not drawn.
bool edge_display(ProjectModel* model, int part, int edge, int hidden, const PartMarks& marks, EdgeOut* out)
{
    int cls = model_edge_kind(model, part, edge);
    if (cls == 0) return false;
    int pen, linetype, width_pen, extra;
    banding_edge_pen(model, 0, edge, &pen, &linetype, &width_pen, &extra);
    const bool marked = ogl2_edge_is_marked(part, edge, &marks) != 0;
    if (marked) {
        pen = pen_special_id(19);
        if (opt_edge_filter_get(model) != 0) cls = 2;
        if (hidden) {
            width_pen = opt_hidden_edge_pen_get(model);
            linetype = opt_hidden_edge_linetype_get(model);
            extra = std::max(1, extra);
        } else {
            linetype = 1;
            double width = ogl2_pen_width_get(pen_checked(width_pen));
            extra = int((width + 1) * std::max(1, opt_highlight_factor_get(model) - 1));
        }
    } else if (hidden) {
        pen = width_pen = opt_hidden_edge_pen_get(model);
        linetype = opt_hidden_edge_linetype_get(model);
    }
    int f1, f2;
    model_edge_faces(model, part, edge, &f1, &f2);
    int flags = 0;
    if (f1 == 0 && f2 == 0) flags |= EDGE_WIRE;
    if (cls == 1) flags |= EDGE_FACE_NORMALS;
    if (marked) flags |= EDGE_MARKED;
    if (!(linetype >= 0 && linetype <= 255)) linetype = 1;
    extra = std::clamp(extra, 0, 255);
    if (linetype >= 2 || extra != 0) flags |= EDGE_STYLED;
    *out = {edge, flags, pen_checked(pen), linetype, pen_checked(width_pen), extra};
    return true;
}

int edge_sort_key(int flags) { return (flags & 4) * 8 + (flags & 2) * 4 + ((flags & 8) >> 2) + ((flags & 16) >> 4); }

void emit_edge(const PartSlot& s, int part, const EdgeOut& e, VertexWriter& w)
{
    ProjectModel* model = s.model;
    int p1, p2;
    model_edge_points(model, part, e.edge, &p1, &p2);
    double u[2] = {0, 0};
    if (e.linetype >= 2) {
        model_part_edge_data_ensure(model, part);
        if (model_part_edge_data_get(model, part, e.edge, &u[0], &u[1]) < 0) u[0] = u[1] = 0;
    }
    double n[2][3] = {};
    if (e.flags & EDGE_FACE_NORMALS) {
        int f[2];
        model_edge_faces(model, part, e.edge, &f[0], &f[1]);
        geom_face_normals_build(model, part);
        for (int k = 0; k < 2; ++k) geom_face_normal_get(model, part, f[k], &n[k][0], &n[k][1], &n[k][2]);
    }
    const int ends[2] = {p1, p2};
    for (int k = 0; k < 2; ++k) {
        double p[3];
        point_rel(s, 0, ends[k], p);
        w.f32(p[0]), w.f32(p[1]), w.f32(p[2]);
        w.f32(u[k]);
        w.bytes4(e.pen, e.linetype, e.width_pen, e.extra);
        w.i16(s.tx), w.i16(s.ty);
        if (e.flags & EDGE_FACE_NORMALS) w.normal(n[k]);
    }
}

Key edge_key(int flags)
{
    const int cls = (flags & (EDGE_WIRE | EDGE_MARKED)) ? (flags & (EDGE_WIRE | EDGE_MARKED)) : EDGE_PLAIN;
    return Key{{cls | (flags & (EDGE_FACE_NORMALS | EDGE_STYLED)), 0, 0, 0}};
}

// The part's drawn edges sorted into runs of one class: fn(edges, count) for each run.
// 0, the first negative status of fn, or -8001 out of memory.
template <class Fn>
int edge_runs_for_each(const PartSlot& s, int part, int hidden, Fn fn)
{
    ProjectModel* model = s.model;
    int first, last;
    model_part_edge_range(model, part, &first, &last);
    if (first < 1 || last < first) return 0;
    PartMarks marks{};
    ogl2_part_edge_marks_get(part, &marks);
    const int n = last - first + 1;
    thread_local MemScratch<EdgeOut> edge_scratch;
    EdgeOut* const edges = edge_scratch.get(n);
    if (!edges) {
        ogl2_part_edge_marks_free(&marks);
        return -8001;
    }
    int drawn = 0;
    for (int e = first; e <= last; ++e)
        if (edge_display(model, part, e, hidden, marks, &edges[drawn])) ++drawn;
    ogl2_part_edge_marks_free(&marks);
    std::stable_sort(edges, edges + drawn,
                     [](const EdgeOut& a, const EdgeOut& b) { return edge_sort_key(a.flags) < edge_sort_key(b.flags); });
    for (int k = 0; k < drawn;) {
        int end = k + 1;
        while (end < drawn && edges[end].flags == edges[k].flags) ++end;
        if (int rc = fn(edges + k, end - k); rc < 0) return rc;
        k = end;
    }
    return 0;
}

// ---- points ----

int emit_points(const PartSlot& s, int part, const PartMarks& marks, int marked_pass)
{
    int first, last;
    model_part_point_range(s.model, part, &first, &last);
    const int n = last >= first ? last - first + 1 : 0;
    MemBuffer<unsigned char> buf(int64_t(n) * POINT_VERTEX_SIZE);
    if (n && !buf.p) return -8001;
    VertexWriter w{buf.p};
    const int pen = marked_pass ? pen_special_id(16) : pen_special_id(41);
    for (int i = 0; i < n; ++i) {
        if ((ogl2_point_is_marked(first + i, &marks) != 0) != (marked_pass != 0)) continue;
        double p[3];
        point_rel(s, 0, first + i, p);
        w.f32(p[0]), w.f32(p[1]), w.f32(p[2]);
        w.u16(STAR_POINT), w.u16(pen), w.i16(s.tx), w.i16(s.ty);
    }
    Key key{{marked_pass ? 5 : 1, 0, 0, 0}};
    return upload(s, GEOM_POINTS, int((w.at - buf.p) / POINT_VERTEX_SIZE), POINT_VERTEX_SIZE, buf.p, key);
}

// Reference points: one upload with key 2 of count points from get(k, xyz).
template <class Get>
int emit_refpoints(ProjectModel*, int entry_id, int slot, const double* centre, int count, int radius,
                   Get get)
{
    if (count <= 0) return 0;
    int16_t tx, ty;
    ogl2_gpu_store_slot_texel(ogl2_gpu_store(), int(slot), &tx, &ty);
    MemBuffer<unsigned char> buf(int64_t(count) * POINT_VERTEX_SIZE);
    if (!buf.p) return -8001;
    VertexWriter w{buf.p};
    for (int k = 1; k <= count; ++k) {
        double p[3] = {0, 0, 0};
        get(k, p);
        w.f32(p[0] - centre[0]), w.f32(p[1] - centre[1]), w.f32(p[2] - centre[2]);
        w.u16(radius), w.u16(pen_special_cycle_id(k)), w.i16(tx), w.i16(ty);
    }
    Key key{{2, 0, 0, 0}};
    return ogl2_gpu_store_upload(ogl2_gpu_store(), int(entry_id), int(slot), GEOM_REFPOINTS, count,
                                 POINT_VERTEX_SIZE, buf.p, key.bytes());
}

} // namespace

GroupGpuEntry* ogl2_group_gpu_entry_get(ProjectModel* model, int group)
{
    return model_array_live_record(model->groups.gpu, model->groups.count, group);
}

uint32_t ogl2_normal_pack(double x, double y, double z)
{
    // Clamped before the conversion to int, which is undefined outside its range; NaN packs as 0.
    auto q = [](double c) {
        const double r = std::isnan(c) ? 0.0 : math_round(std::clamp(c * 511.0, -511.0, 511.0));
        return uint32_t(int(r)) & 0x3FFu;
    };
    return q(x) | (q(y) << 10) | (q(z) << 20);
}

float ogl2_vertex_coord(double v) { return float(std::isnan(v) ? 0.0 : std::clamp(v, double(-FLT_MAX), double(FLT_MAX))); }

void ogl2_normal_finite(double* n)
{
    if (!std::isfinite(n[0]) || !std::isfinite(n[1]) || !std::isfinite(n[2])) n[0] = n[1] = n[2] = 0;
}

int ogl2_normals_packed() { return GLEW_ARB_vertex_type_2_10_10_10_rev || GLEW_VERSION_3_3 ? 1 : 0; }

int ogl2_face_vertex_size(int textured) { return 4 + 12 + (ogl2_normals_packed() ? 4 : 12) + (textured ? 8 : 0) + 4; }

int ogl2_edge_vertex_size(int with_normals) { return 24 + (with_normals ? (ogl2_normals_packed() ? 4 : 12) : 0); }

namespace {

// Whether a part's faces may be drawn one side only in the shadow: its edges close it
// into a solid, it has an edge between two faces at least (faces without edges say
// nothing of how they meet), and its faces are wound outwards (the side kept is the
// one turned towards the light where the floor cuts the part).
int faces_closed(const PartSlot& s, int part)
{
    ProjectModel* model = s.model;
    if (!part_is_closed(model, part)) return 0;
    int first = 0, last = -1;
    model_part_edge_range(model, part, &first, &last);
    bool between_two = false;
    for (int e = first < 1 ? 1 : first; e <= last && !between_two; ++e) {
        int f1 = 0, f2 = 0;
        model_edge_faces(model, part, e, &f1, &f2);
        between_two = f1 != 0 && f2 != 0;
    }
    int count = 0;
    const int32_t(*tris)[3] = nullptr;
    if (!between_two || geom_part_triangles_get(model, part, &count, &tris) < 0 || count == 0) return 0;
    double volume = 0;
    return triangles_volume(tris, count, [&](int i, double* p) { part_point(s, part, i, p); }, &volume) == 0 &&
           volume > 0;
}

void closed_set(const PartSlot& s, int closed)
{
    ogl2_gpu_store_set_closed(ogl2_gpu_store(), int(s.entry->entry_id), int(s.entry->slot), closed);
}

} // namespace

int ogl2_part_faces_build(int part)
{
    PartSlot s;
    if (part_slot(part, &s) < 0) return -1;
    ProjectModel* model = s.model;
    closed_set(s, 0);
    int first, last;
    model_part_face_range(model, part, &first, &last);
    if (first < 1 || last < first) return 0;
    // The normals go to the GPU once: a part's cache keeps none for this reader.
    CornerNormals normals{};
    if (int rc = geom_corner_normals_peek(model, part, &normals.v, &normals.count); rc < 0) return rc;
    const int pen = pen_checked(model_part_main_edge_pen(model, part));
    MaterialFlags record;
    if (int rc = model_part_material_flags(model, part, &record, 0); rc < 0) return rc;
    thread_local MemScratch<FaceRun> run_scratch;
    const int rc = face_runs_for_each(model, record, first, last, run_scratch, [&](const FaceRun* run, int n) {
        return emit_face_run(s, part, run, n, pen, normals);
    });
    model_material_flags_free(&record);
    closed_set(s, rc >= 0 && faces_closed(s, part));  // now that its triangles are made
    return rc;
}

namespace {

// A part's geometry of one kind made off the GL thread, waiting for its upload on it.
struct PreparedPart {
    int status;            // 0 ready; 1 to be built one by one (a run may be textured, a bad triangulation);
                           // 2 the same, not prepared (its material record failed)
    int run_first, runs;   // its runs in the batch's run table
    int64_t byte_first;    // its vertices in the batch's block
    int64_t byte_room;
    int closed;            // faces: whether they close into a solid
};

// One upload: faces of one material, or edges of one class.
struct PreparedRun {
    int material, flags, elements, stride;
};

// Writes runs of prepared vertices into a part's room; false when they would not fit.
struct PreparedWriter {
    PreparedPart* part;
    PreparedRun* runs;
    unsigned char* block;
    unsigned char* at;

    unsigned char* room(int64_t bytes) const { return (at - block) + bytes > part->byte_room ? nullptr : at; }
    void done(const VertexWriter& w, int material, int flags, int stride)
    {
        const int64_t bytes = w.at - at;
        if (bytes > 0) runs[part->runs++] = {material, flags, int(bytes / stride), stride};
        at = w.at;
    }
};

// A run whose material may bring a texture is built on the GL thread, which loads it.
bool run_may_be_textured(ProjectModel* model, int material)
{
    MatTextureParams params{};
    return material > 0 && mat_texture_params_get(model, &params, material) >= 0 &&
           mat_texture_asset_get(model, material) != 0;
}

int faces_prepare(const PartSlot& s, int part, const MaterialFlags& record, PreparedWriter& out)
{
    ProjectModel* model = s.model;
    int first, last;
    model_part_face_range(model, part, &first, &last);
    if (first < 1 || last < first) return 0;
    CornerNormals normals{};
    if (geom_corner_normals_peek(model, part, &normals.v, &normals.count) < 0) return -1;
    const int pen = pen_checked(model_part_main_edge_pen(model, part));
    const int vsize = ogl2_face_vertex_size(0);
    thread_local MemScratch<FaceRun> run_scratch;
    const int rc = face_runs_for_each(model, record, first, last, run_scratch, [&](const FaceRun* run, int n) {
        if (run_may_be_textured(model, run[0].material)) return -1;
        unsigned char* at = out.room(face_run_triangles(model, part, run, n) * 3 * vsize);
        if (!at) return -1;
        VertexWriter w{at};
        if (face_run_write(s, part, run, n, pen, normals, nullptr, w) < 0) return -1;
        out.done(w, run[0].material, run[0].flags, 3 * vsize);
        return 0;
    });
    return rc < 0 ? -1 : 0;
}

int edges_prepare(const PartSlot& s, int part, int hidden, PreparedWriter& out)
{
    return edge_runs_for_each(s, part, hidden, [&](const EdgeOut* edges, int n) {
        const int vsize = ogl2_edge_vertex_size(edges[0].flags & EDGE_FACE_NORMALS);
        unsigned char* at = out.room(int64_t(n) * 2 * vsize);
        if (!at) return -1;
        VertexWriter w{at};
        for (int i = 0; i < n; ++i) emit_edge(s, part, edges[i], w);
        out.done(w, 0, edges[0].flags, 2 * vsize);
        return 0;
    });
}

// The vertices of the part's runs into its room of the batch; GL is not touched. Faces
// need the part's material record, made beforehand on the calling thread.
void prepare(uint32_t kind, int part, const MaterialFlags* record, PreparedPart* out, PreparedRun* runs,
             unsigned char* block)
{
    out->status = 1;
    out->runs = 0;
    PartSlot s;
    if (part_slot(part, &s) < 0) return;
    thread_local MemScratch<double> point_room;
    PartPoints points;
    points.load(s.model, part, point_room);
    s.points = &points;
    PreparedWriter w{out, runs, block, block};
    const int rc = kind == GEOM_FACES ? faces_prepare(s, part, *record, w)
                                      : edges_prepare(s, part, kind == GEOM_HIDDEN_EDGES, w);
    if (rc < 0) {
        out->runs = 0;
        return;
    }
    out->closed = kind == GEOM_FACES && faces_closed(s, part);
    out->status = 0;
}

int commit(uint32_t kind, int part, const PreparedPart& prepared, const PreparedRun* runs, const unsigned char* block)
{
    PartSlot s;
    if (part_slot(part, &s) < 0) return -1;
    const unsigned char* at = block;
    if (kind == GEOM_FACES) closed_set(s, prepared.closed);
    for (int k = 0; k < prepared.runs; ++k) {
        const PreparedRun& r = runs[k];
        Key key = edge_key(r.flags);
        if (kind == GEOM_FACES) {
            uint32_t texture, buffer;
            int transparent;
            run_material(s.model, r.material, &texture, &buffer, &transparent);
            key = face_key(0, buffer, transparent);
        }
        if (int rc = upload(s, kind, r.elements, r.stride, at, key); rc < 0) return rc;
        at += int64_t(r.elements) * r.stride;
    }
    return 0;
}

int build_one(uint32_t kind, int part)
{
    return kind == GEOM_FACES ? ogl2_part_faces_build(part) : ogl2_part_edges_build(part, kind == GEOM_HIDDEN_EDGES);
}

int build_batch_parts = 4096;

// One batch of parts on its way to the GPU: the parts' rooms and material records, the
// vertices the workers write and what each part came to.
struct Batch {
    MemScratch<PreparedPart> part_scratch;
    MemScratch<PreparedRun> run_scratch;
    MemScratch<unsigned char> byte_scratch;
    MemScratch<MaterialFlags> record_scratch;
    const int* parts = nullptr;
    int m = 0;  // parts in the batch; 0 before its set-up
    PreparedPart* prepared = nullptr;
    PreparedRun* runs = nullptr;
    unsigned char* block = nullptr;
    MaterialFlags* records = nullptr;
    bool room = false;
};

void batch_records_free(Batch& b)
{
    for (int i = 0; b.records && i < b.m; ++i) model_material_flags_free(&b.records[i]);
    b.records = nullptr;
    b.m = 0;
}

// Upper bounds of a part's runs and bytes: one run per face or edge, every triangle or edge.
void room_of(ProjectModel* model, uint32_t kind, int part, int64_t* runs, int64_t* bytes)
{
    int first, last;
    if (kind == GEOM_FACES) {
        int triangles = 0;
        const int32_t(*tris)[3];
        model_part_face_range(model, part, &first, &last);
        geom_part_triangles_get(model, part, &triangles, &tris);
        *bytes = int64_t(triangles) * 3 * ogl2_face_vertex_size(0);
    } else {
        model_part_edge_range(model, part, &first, &last);
        *bytes = int64_t(last >= first && first > 0 ? last - first + 1 : 0) * 2 * ogl2_edge_vertex_size(1);
    }
    *runs = last >= first && first > 0 ? last - first + 1 : 0;
}

// The rooms of a batch's parts and, for faces, their material records, on the calling
// thread: the records may build caches and columns of the model. 0, or -8001.
int batch_setup(ProjectModel* model, uint32_t kind, const int* parts, int m, Batch& b)
{
    b.parts = parts;
    b.m = 0;
    b.prepared = b.part_scratch.get(m);
    if (!b.prepared) return -8001;
    b.records = kind == GEOM_FACES ? b.record_scratch.get(m) : nullptr;
    if (kind == GEOM_FACES && !b.records) return -8001;
    b.m = m;
    int64_t runs = 0, bytes = 0;
    for (int i = 0; i < m; ++i) {
        int64_t r, n;
        room_of(model, kind, parts[i], &r, &n);
        b.prepared[i] = {1, int(runs), 0, bytes, n, 0};
        if (b.records && model_part_material_flags(model, parts[i], &b.records[i], 0) < 0) b.prepared[i].status = 2;
        runs += r;
        bytes += n;
    }
    b.runs = b.run_scratch.get(runs);
    b.block = b.byte_scratch.get(bytes);
    b.room = (runs == 0 || b.runs) && (bytes == 0 || b.block);
    return 0;
}

// The vertices of a batch's parts on all cores; GL is not touched.
void batch_prepare(uint32_t kind, Batch& b)
{
    if (!b.room) return;
    par_for(0, b.m - 1, 256, [&](int begin, int end) {
        for (int i = begin; i <= end; ++i)
            if (b.prepared[i].status != 2)
                prepare(kind, b.parts[i], b.records ? &b.records[i] : nullptr, &b.prepared[i],
                        b.runs + b.prepared[i].run_first, b.block + b.prepared[i].byte_first);
    });
}

bool batch_all_prepared(const Batch& b)
{
    for (int i = 0; i < b.m; ++i)
        if (b.prepared[i].status != 0) return false;
    return true;
}

// Uploads in part order (the store holds what one-by-one builds give), the parts that
// were not prepared built one by one; then the batch's material records go.
void batch_commit(uint32_t kind, Batch& b, int* results)
{
    for (int i = 0; i < b.m; ++i)
        results[i] = b.prepared[i].status == 0 ? commit(kind, b.parts[i], b.prepared[i],
                                                        b.runs + b.prepared[i].run_first,
                                                        b.block + b.prepared[i].byte_first)
                                               : build_one(kind, b.parts[i]);
    batch_records_free(b);
}

} // namespace

int ogl2_parts_build(uint32_t kind, const int* parts, int count, int* results)
{
    if (kind != GEOM_FACES && kind != GEOM_EDGES && kind != GEOM_HIDDEN_EDGES) return -8003;
    ProjectModel* model = model_static();
    // Two batches in turn: while one uploads on this thread, the next one's vertices are
    // made on the other cores.
    Batch batches[2];
    const int first = std::min(build_batch_parts, count);
    if (first <= 0) return 0;
    if (batch_setup(model, kind, parts, first, batches[0]) < 0) return -8001;
    batch_prepare(kind, batches[0]);
    for (int b = 0, k = 0; b < count; b += build_batch_parts, k ^= 1) {
        Batch& now = batches[k];
        Batch& next = batches[k ^ 1];
        const int nb = b + build_batch_parts;
        const int nm = nb < count ? std::min(build_batch_parts, count - nb) : 0;
        // A part built one by one at the upload may make the model's tables, which the
        // next batch's workers read: then the next batch waits for the upload.
        const bool overlap = nm > 0 && batch_all_prepared(now);
        int next_rc = overlap ? batch_setup(model, kind, parts + nb, nm, next) : 0;
        std::thread ahead;
        if (overlap && next_rc == 0) {
            try {
                ahead = std::thread([&] { batch_prepare(kind, next); });
            } catch (...) {
                // No thread to be had: the next batch is made after this upload.
            }
        }
        batch_commit(kind, now, results + b);
        if (nm > 0 && !overlap) next_rc = batch_setup(model, kind, parts + nb, nm, next);
        if (ahead.joinable()) ahead.join();
        else if (nm > 0 && next_rc == 0) batch_prepare(kind, next);
        if (next_rc < 0) return next_rc;  // a failed set-up holds no records
    }
    return 0;
}

int ogl2_parts_build_batch_set(int parts)
{
    const int before = build_batch_parts;
    build_batch_parts = parts < 1 ? 1 : parts;
    return before;
}

int ogl2_part_edges_build(int part, int hidden)
{
    PartSlot s;
    if (part_slot(part, &s) < 0) return -1;
    thread_local MemScratch<unsigned char> vertex_scratch;
    return edge_runs_for_each(s, part, hidden, [&](const EdgeOut* edges, int n) {
        const int vsize = ogl2_edge_vertex_size(edges[0].flags & EDGE_FACE_NORMALS);
        // Every byte of a vertex is written: the block need not be zeroed.
        unsigned char* const block = vertex_scratch.get(int64_t(n) * 2 * vsize);
        if (!block) return -8001;
        VertexWriter w{block};
        for (int i = 0; i < n; ++i) emit_edge(s, part, edges[i], w);
        return upload(s, hidden ? GEOM_HIDDEN_EDGES : GEOM_EDGES, n, 2 * vsize, block, edge_key(edges[0].flags));
    });
}

int ogl2_part_points_build(int part)
{
    PartSlot s;
    if (part_slot(part, &s) < 0) return -1;
    PartMarks marks{};
    ogl2_part_point_marks_get(part, &marks);
    int rc = emit_points(s, part, marks, 0);
    if (rc >= 0) rc = emit_points(s, part, marks, 1);
    ogl2_part_point_marks_free(&marks);
    return rc;
}

int ogl2_part_refpoints_build(int part)
{
    PartSlot s;
    if (part_slot(part, &s) < 0) return -1;
    ProjectModel* model = s.model;
    int count = 0;
    for (double p[3]; model_part_refpoint_coords(model, part, count + 1, &p[0], &p[1], &p[2]) >= 0;) ++count;
    return emit_refpoints(model, int(s.entry->entry_id), int(s.entry->slot), s.centre, count, STAR_PART_REFPOINT,
                          [&](int k, double* p) { model_part_refpoint_coords(model, part, k, &p[0], &p[1], &p[2]); });
}

int ogl2_group_refpoints_build(int group)
{
    ProjectModel* model = model_static();
    GroupGpuEntry* g = ogl2_group_gpu_entry_get(model, group);
    if (!g || g->entry_id == 0) return -1;
    const double origin[3] = {0, 0, 0};
    return emit_refpoints(model, g->entry_id, g->slot, origin, group_refpoint_count(model, group),
                          STAR_GROUP_REFPOINT,
                          [&](int k, double* p) { group_refpoint_coords(model, group, k, &p[0], &p[1], &p[2]); });
}

int ogl2_part_solid_build(int part)
{
    PartSlot s;
    if (part_slot(part, &s) < 0) return -1;
    ProjectModel* model = s.model;
    if (int rc = geom_part_triangulate(model, part); rc < 0) return rc;
    int first, last;
    model_part_face_range(model, part, &first, &last);
    if (!part_is_closed(model, part) || first < 1 || last < first) return 1;
    int count;
    const int32_t(*tris)[3];
    if (geom_part_triangles_get(model, part, &count, &tris) < 0 || count == 0) return 1;
    for (int f = first; f <= last; ++f)
        if (geom_face_triangle_count(model, part, f) < 1) return 1;
    // A closed part wound inside out gets none.
    double volume = 0;
    if (triangles_volume(tris, count, [&](int i, double* p) { model_point_coords(model, part, i, &p[0], &p[1], &p[2]); },
                         &volume) < 0)
        return -1;
    if (!(volume > 0)) return 1;
    // The cap takes the part's own material.
    MaterialFlags record;
    if (int rc = model_part_material_flags(model, part, &record, 1); rc < 0) return rc;
    const int material = record.material;
    model_material_flags_free(&record);
    uint32_t texture, buffer;
    int transparent;
    run_material(model, material, &texture, &buffer, &transparent);
    const int pen = pen_checked(model_part_main_edge_pen(model, part));
    const int core_pen = core_fill_pen(model, part, material);
    MemBuffer<unsigned char> buf(int64_t(count) * 3 * SOLID_VERTEX_SIZE);
    if (!buf.p) return -8001;
    VertexWriter w{buf.p};
    for (int t = 1; t <= count; ++t)
        for (int c = 0; c < 3; ++c) {
            double p[3];
            point_rel(s, part, tris[t][c], p);
            w.i16(s.tx), w.i16(s.ty);
            w.f32(p[0]), w.f32(p[1]), w.f32(p[2]);
            w.bytes4(pen, 0, core_pen, 0);
        }
    const int32_t flags = (transparent ? FACE_KEY_TRANSPARENT : 0) | (core_pen ? SOLID_KEY_CORE_HATCH : 0);
    Key key{{0, int32_t(buffer), flags, 0}};
    int rc = upload(s, GEOM_SOLID, count, 3 * SOLID_VERTEX_SIZE, buf.p, key);
    if (rc < 0) return rc;
    // The second copy carries repeat index 1 (byte 1 of the pen field).
    for (int v = 0; v < count * 3; ++v) buf.p[v * SOLID_VERTEX_SIZE + 17] = 1;
    return upload(s, GEOM_SOLID, count, 3 * SOLID_VERTEX_SIZE, buf.p, key);
}

int ogl2_part_mesh_build(ProjectModel* model, int part, PartMeshCache* mesh)
{
    if (int rc = geom_corner_normals_build(model, part); rc < 0) return rc;
    TextureProjection proj{};
    ogl2_texproj_default(model, part, model_part_first_face(model, part), &proj);
    ogl2_part_mesh_reset(mesh);
    mesh->projection_kind = proj.kind;
    int first, last, count;
    const int32_t(*tris)[3];
    model_part_face_range(model, part, &first, &last);
    int64_t triangles = 0;
    for (int f = first; f >= 1 && f <= last; ++f) triangles += geom_face_triangle_count(model, part, f);
    MemBuffer<float> buf(triangles * 27);
    if (triangles && !buf.p) return -8001;
    float* out = buf.p;
    for (int f = first; f >= 1 && f <= last; ++f) {
        if (geom_face_triangles_get(model, part, f, &count, &tris) < 0) continue;
        for (int t = 1; t <= count; ++t) {
            double p[3][3];
            float uv[3][2];
            for (int c = 0; c < 3; ++c) {
                if (tris[t][c] < 0) return -1;
                model_point_coords(model, part, tris[t][c], &p[c][0], &p[c][1], &p[c][2]);
            }
            ogl2_texproj_triangle_uv(&proj, p[0], p[1], p[2], uv[0], uv[1], uv[2]);
            for (int c = 0; c < 3; ++c) {
                double n[3];
                geom_corner_normal_get(model, part, f, t, c, &n[0], &n[1], &n[2]);
                ogl2_normal_finite(n);
                const float v[9] = {uv[c][0], uv[c][1], float(n[0]), float(n[1]), float(n[2]),
                                    ogl2_vertex_coord(p[c][0]), ogl2_vertex_coord(p[c][1]),
                                    ogl2_vertex_coord(p[c][2]), 0.0f};
                std::memcpy(out, v, sizeof v);
                out += 9;
            }
        }
    }
    mesh->vertex_count = int((out - buf.p) / 9);
    mesh->buffer.byte_size = mesh->vertex_count * 36;
    glGenBuffers(1, &mesh->buffer.buffer);
    glBindBuffer(GL_ARRAY_BUFFER, mesh->buffer.buffer);
    glBufferData(GL_ARRAY_BUFFER, mesh->buffer.byte_size, buf.p, GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    mesh->buffer.allocated = mesh->buffer.byte_size;
    mesh->built = 1;
    return 0;
}
