// The hatch geometry of a part: every hatched face's triangles with the hatch's
// parameters per vertex, uploaded as one store chunk per run of equal type and picture.
#include "ogl2/oglhatch.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "appearance/hatchdef.h"
#include "appearance/hatchframe.h"
#include "appearance/pen.h"
#include "core/membuf.h"
#include "geometry/normcache.h"
#include "geometry/tricache.h"
#include "model/gpuentry.h"
#include "model/model.h"
#include "model/modelbox.h"
#include "model/parttab.h"
#include "ogl2/gpustore.h"
#include "ogl2/oglbuild.h"
#include "ogl2/ogltexcache.h"
#include "ogl2/partgpu.h"

namespace {

// Type 6 writes no triangles to the store, and type 8 carries a texture and its aspect. Types 2
// and 7 write each triangle twice: 2 with the copy turned by 90 degrees, 7 with the copy at the
// negated distance.
enum : int { HATCH_SYMBOL = 6, HATCH_PICTURE = 8, HATCH_CROSSED = 2, HATCH_DOUBLE = 7 };

// The picture of a type-8 definition as the texture cache holds it: 0 when not cached.
uint32_t picture_texture(ProjectModel* model, int def, float* aspect)
{
    char16_t path[1024] = {};
    hatch_def_image_file_name(model, def, path, 1024);
    double a = 1;
    // An empty path skips the lookup. The aspect counts only with a texture and when finite and
    // positive; otherwise it becomes 1.
    const uint32_t texture = path[0] ? ogl2_texture_cache_lookup(path, TEXCACHE_KIND_PICTURE, &a) : 0;
    *aspect = texture && std::isfinite(a) && a > 0 ? float(a) : 1.0f;
    return texture;
}

// What one copy of a face's hatching writes into each vertex.
struct HatchCopy {
    unsigned char indices[4];  // type, display class (| 0x80 in output units), pen, line type
    float values[2];           // angle in radians, distance
    float normal[3];
    float u0[3];
};

// Takes the cursor by reference, so successive calls pack the fields without padding.
void put(unsigned char*& at, const void* v, size_t n)
{
    std::memcpy(at, v, n);
    at += n;
}

// The reference direction in the face that the hatch frame starts from.
void reference_direction(ProjectModel* model, int part, int face, int display_class, float* u0, double* angle)
{
    // Stays zero for display classes other than 2, 3 and 4, and when the frame or edge lookup
    // fails.
    u0[0] = u0[1] = u0[2] = 0;
    Point3 o{}, u{}, v{}, d{};
    double spacing = 0;
    if (display_class == 2 || display_class == 3) {
        // The angle becomes 0 for classes 2 and 3 whether or not a frame is found, so a crossed
        // hatch then gets 0 and 90 degrees. Class 4 keeps the angle of the definition.
        if (hatch_face_frame_get(model, part, face, 1.0, &o, &u, &v, &spacing) == 0)
            u0[0] = float(u.x), u0[1] = float(u.y), u0[2] = float(u.z);
        *angle = 0;
    } else if (display_class == 4 && hatch_face_reference_edge(model, face, &o, &d) == 0) {
        u0[0] = float(d.x), u0[1] = float(d.y), u0[2] = float(d.z);
    }
}

// The one or two copies of a face's hatching; the copy count.
int hatch_copies(ProjectModel* model, int part, int face, const HatchDrawRecord& r, HatchCopy* out)
{
    const int def = r.def;
    // Bit 0x80 is masked off because the units flag takes it in indices[1].
    const int display_class = hatch_def_sizing_get(model, def) & 0x7F;
    double angle = hatch_def_angle_get(model, def), distance = hatch_def_size_get(model, def);
    int pen = hatch_def_pen_get(model, def), linetype = hatch_def_linetype_get(model, def);
    if (pen < 0 || pen > PEN_MAX_ID) pen = 1;
    // Crossed and double hatches ignore the line type of the definition and start from 1.
    if (linetype <= 0 || r.type == HATCH_CROSSED || r.type == HATCH_DOUBLE) linetype = 1;
    // With the second copy below, a size of 5 gives the distances 10 and -10.
    if (r.type == HATCH_DOUBLE) distance *= 2;
    HatchCopy c{};
    reference_direction(model, part, face, display_class, c.u0, &angle);
    double n[3];
    geom_face_normal_get(model, part, face, &n[0], &n[1], &n[2]);
    ogl2_normal_finite(n);
    for (int i = 0; i < 3; ++i) c.normal[i] = float(n[i]);
    c.indices[0] = uint8_t(r.type);
    c.indices[1] = uint8_t(display_class | (hatch_def_units_flag_get(model, def) ? 0x80 : 0));
    // The field is one byte, so line types above 255 are capped instead of wrapping round.
    c.indices[2] = uint8_t(pen), c.indices[3] = uint8_t(std::min(linetype, 255));
    c.values[0] = float(angle * M_PI / 180), c.values[1] = float(distance);
    out[0] = c;
    if (r.type == HATCH_CROSSED) {
        // The turn is added in degrees before the conversion: 45 gives a first copy at 45 and a
        // second at 135.
        out[1] = c, out[1].values[0] = float((angle + 90) * M_PI / 180);
        return 2;
    }
    if (r.type == HATCH_DOUBLE) {
        out[1] = c, out[1].indices[3] = 2, out[1].values[1] = -c.values[1];
        return 2;
    }
    return 1;
}

// Writes one triangle of a copy; false when it names a negative point.
bool triangle_write(ProjectModel* model, int part, const double* centre, int16_t tx, int16_t ty, const int32_t* tri,
                    const HatchCopy& c, unsigned char*& at)
{
    // A vertex takes 2 + 2 + 12 + 4 + 12 + 8 + 12 = 52 bytes, a triangle 156. The order must match
    // the offsets in ogl2_vao_setup_hatch.
    for (int k = 0; k < 3; ++k) {
        if (tri[k] < 0) return false;
        double p[3];
        model_point_coords(model, part, tri[k], &p[0], &p[1], &p[2]);
        // The centre is subtracted in doubles before narrowing to float, which keeps the precision
        // of parts far from the origin.
        const float v[3] = {ogl2_vertex_coord(p[0] - centre[0]), ogl2_vertex_coord(p[1] - centre[1]),
                            ogl2_vertex_coord(p[2] - centre[2])};
        put(at, &tx, 2), put(at, &ty, 2);
        put(at, v, 12);
        put(at, c.indices, 4);
        put(at, c.normal, 12);
        put(at, c.values, 8);
        put(at, c.u0, 12);
    }
    return true;
}

void part_centre(ProjectModel* model, int part, double* centre)
{
    double b[6];
    // Without a box the centre is the origin, so the points keep their model coordinates.
    if (model_part_box(model, part, &b[0], &b[1], &b[2], &b[3], &b[4], &b[5]) < 0) b[0] = b[1] = b[2] = b[3] = b[4] = b[5] = 0;
    for (int i = 0; i < 3; ++i) centre[i] = (b[2 * i] + b[2 * i + 1]) / 2;
}

} // namespace

// Counts the hatched faces among first + 1 to first + count and, given records, fills them from
// index 1, so the array needs one element more than the count. Run it once without records to
// learn the size and again to fill them.
int ogl2_part_hatch_faces_collect(ProjectModel* model, int /*part*/, int first, int count, HatchDrawRecord* records,
                                  int32_t* flags)
{
    int n = 0;
    for (int k = 1; k <= count; ++k) {
        const int def = hatch_face_def_index(model, first + k);
        const int type = def > 0 ? hatch_def_type_get(model, def) : 0;
        if (type < 1 || type > 8) continue;
        ++n;
        if (flags) *flags |= type == HATCH_SYMBOL ? PART_HATCH_SYMBOL : PART_HATCH_STORE;
        // The index has already moved on, so a symbol face still takes up a record, which stays as
        // the caller allocated it.
        if (!records || type == HATCH_SYMBOL) continue;
        HatchDrawRecord& r = records[n];
        r = HatchDrawRecord{type, 0, 1.0f, def, k};
        if (type == HATCH_PICTURE) r.texture = picture_texture(model, def, &r.aspect);
    }
    return n;
}

// Orders the records and also decides where a run ends. The aspect is not compared: a run takes
// that of its first record.
int ogl2_hatch_faces_compare(const HatchDrawRecord* a, const HatchDrawRecord* b)
{
    if (a->type != b->type) return a->type < b->type ? -1 : 1;
    if (a->texture != b->texture) return a->texture < b->texture ? -1 : 1;
    return 0;
}

// Writes one run of records and returns its triangle count. It returns -1 when the buffer is too
// small and 0 when a triangle names a negative point; the caller uploads nothing for the run in
// either case.
int ogl2_hatch_triangles_build(ProjectModel* model, int part, const double* centre, int16_t tx, int16_t ty, int count,
                               const HatchDrawRecord* records, int32_t* key, unsigned char* vertices,
                               int64_t capacity, int* stride)
{
    *stride = HATCH_ELEMENT_SIZE;
    // The texture in key[0] picks the pass: 0 goes to the line pass, anything else to the picture
    // pass. The aspect travels as raw float bits in key[1].
    key[0] = int32_t(records[0].texture);
    std::memcpy(&key[1], &records[0].aspect, 4);
    key[2] = key[3] = 0;
    const int first = model_part_first_face(model, part);
    unsigned char* at = vertices;
    int64_t written = 0;
    for (int i = 0; i < count; ++i) {
        // Record faces count from 1 within the part: with a first face of 11, face 3 is model face
        // 13.
        const int face = first + records[i].face - 1;
        int n = 0;
        const int32_t(*tris)[3] = nullptr;
        if (geom_face_triangles_get(model, part, face, &n, &tris) < 0) continue;
        HatchCopy copies[2];
        const int m = hatch_copies(model, part, face, records[i], copies);
        // Checked before the face is written, so the buffer is not overrun. 12 triangles of a
        // crossed hatch need room for 24.
        if (written + int64_t(n) * m > capacity) return -1;
        for (int t = 1; t <= n; ++t)
            for (int c = 0; c < m; ++c)
                if (!triangle_write(model, part, centre, tx, ty, tris[t], copies[c], at)) return 0;
        written += int64_t(n) * m;
    }
    return int(written);
}

int ogl2_part_hatch_build(int part)
{
    ProjectModel* model = model_static();
    PartGpuEntry* e = ogl2_part_gpu_entry_get(model, part);
    if (!e || e->entry_id == 0) return -1;
    // Cleared first, so a build that stops early leaves the part without hatch flags and the hatch
    // stage passes over it.
    e->hatch_flags = 0;
    int first = 0, last = 0;
    model_part_face_range(model, part, &first, &last);
    if (first < 1 || last < first) return 0;
    int32_t flags = 0;
    const int n = ogl2_part_hatch_faces_collect(model, part, first - 1, last - first + 1, nullptr, nullptr);
    if (n == 0) return 0;
    MemBuffer<HatchDrawRecord> records(int64_t(n) + 1);
    if (!records.p) return -8001;
    ogl2_part_hatch_faces_collect(model, part, first - 1, last - first + 1, records.p, &flags);
    // Must come before the triangles are fetched, both here for the buffer size and later for each
    // face.
    if (int rc = geom_part_triangulate(model, part); rc < 0) return rc;
    geom_face_normals_build(model, part);
    int tri_count = 0;
    const int32_t(*tris)[3] = nullptr;
    geom_part_triangles_get(model, part, &tri_count, &tris);
    double centre[3];
    part_centre(model, part, centre);
    int16_t tx = 0, ty = 0;
    // The texel of the part's slot goes into each vertex, so the chunk carries its own link to the
    // part.
    ogl2_gpu_store_slot_texel(ogl2_gpu_store(), int(e->slot), &tx, &ty);
    // Every face at most twice: room for twice the part's triangles.
    const int64_t capacity = 2 * int64_t(tri_count) + 2;
    MemBuffer<unsigned char> vertices(capacity * HATCH_ELEMENT_SIZE);
    if (!vertices.p) return -8001;
    // Symbol faces keep zero records: they sort first (type 0) and are skipped.
    std::sort(records.p + 1, records.p + n + 1,
              [](const HatchDrawRecord& a, const HatchDrawRecord& b) { return ogl2_hatch_faces_compare(&a, &b) < 0; });
    int status = 0;
    // A negative upload status ends the loop, and the flags then stay 0.
    for (int i = 1; i <= n && status >= 0;) {
        int j = i;
        while (j <= n && ogl2_hatch_faces_compare(&records.p[i], &records.p[j]) == 0) ++j;
        if (records.p[i].type != 0) {
            int32_t key[4];
            int stride = 0;
            const int t = ogl2_hatch_triangles_build(model, part, centre, tx, ty, j - i, records.p + i, key, vertices.p,
                                                     capacity, &stride);
            if (t > 0)
                status = ogl2_gpu_store_upload(ogl2_gpu_store(), int(e->entry_id), int(e->slot), GEOM_HATCH, t, stride,
                                               vertices.p, reinterpret_cast<const unsigned char*>(key));
        }
        i = j;
    }
    if (status >= 0) e->hatch_flags = flags;
    return status < 0 ? status : 0;
}
