// The clip-plane uniform block: the active sides of the clip box as planes in model and
// clip coordinates, planes facing away from the eye first.
#include <GL/glew.h>

#include <cstring>

#include "core/matrix.h"
#include "geometry/clip.h"
#include "geometry/oglview.h"
#include "model/clipbox.h"
#include "ogl2/oglframe.h"

namespace {

// Eight slots fill each plane array exactly: floats at 16 and 144 take 128 bytes each, doubles at
// 320 and 576 take 256 each. A ninth plane would overwrite what follows, so add_plane drops it;
// six box sides leave two slots for pushed planes.
enum : int { MAX_PLANES = 8 };

// The image is the block as built in memory, and uploaded is the plane count last sent to the
// buffer. The matrices and the eye stay from the last ogl2_clip_block_update, so a plane pushed
// later is transformed with that view.
struct ClipRecord {
    unsigned char image[CLIP_BLOCK_SIZE];
    uint32_t buffer;
    uint32_t empty;  // a zeroed block: no planes
    double to_clip[16];
    double inverse[16];
    double eye[4];
    int uploaded;
};

ClipRecord rec;

int32_t& count_field() { return *reinterpret_cast<int32_t*>(rec.image); }
int32_t& visible_field() { return *reinterpret_cast<int32_t*>(rec.image + 4); }

void put_floats(int offset, const double* v, int n)
{
    for (int i = 0; i < n; ++i) {
        float f = float(v[i]);
        std::memcpy(rec.image + offset + 4 * i, &f, 4);
    }
}

void put_doubles(int offset, const double* v, int n) { std::memcpy(rec.image + offset, v, 8 * size_t(n)); }

void add_plane(const double* plane)
{
    const int k = count_field();
    if (k >= MAX_PLANES) return;
    // The plane as a row vector times the inverse of the model-to-clip matrix
    // (column-major: element (row i, column j) at [4 j + i]).
    double cl[4];
    // For a model point v and its clip point c = M v, plane . v equals (plane times M inverse) .
    // c. With M doubling x, plane (1, 0, 0, -3) becomes (0.5, 0, 0, -3); model x = 4 is clip x =
    // 8, and both forms give 1.
    for (int j = 0; j < 4; ++j) {
        cl[j] = 0;
        for (int i = 0; i < 4; ++i) cl[j] += plane[i] * rec.inverse[4 * j + i];
    }
    put_floats(16 + 16 * k, plane, 4);
    put_floats(144 + 16 * k, cl, 4);
    put_doubles(320 + 32 * k, plane, 4);
    put_doubles(576 + 32 * k, cl, 4);
    count_field() = k + 1;
}

void upload_if_needed()
{
    // Skipped only while the buffer already says no planes. When the count falls to 0 after planes
    // were sent, the upload must still happen, or shaders would go on reading the old ones.
    if (count_field() == 0 && rec.uploaded == 0) return;
    glBindBuffer(GL_UNIFORM_BUFFER, rec.buffer);
    glBufferData(GL_UNIFORM_BUFFER, CLIP_BLOCK_SIZE, rec.image, GL_STATIC_DRAW);
    glBindBuffer(GL_UNIFORM_BUFFER, 0);
    rec.uploaded = count_field();
}

void enable_first(int n, bool on)
{
    for (int i = 0; i < n && i < MAX_PLANES; ++i) on ? glEnable(GL_CLIP_DISTANCE0 + i) : glDisable(GL_CLIP_DISTANCE0 + i);
}

} // namespace

int ogl2_clip_block_update(const ClipBox* clip, const ViewTransform* vt)
{
    if (rec.buffer == 0) {
        std::memset(&rec, 0, sizeof rec);
        glGenBuffers(1, &rec.buffer);
        glBindBufferBase(GL_UNIFORM_BUFFER, UNI_CLIP_BINDING, rec.buffer);
        glBindBuffer(GL_UNIFORM_BUFFER, rec.buffer);
        glBufferData(GL_UNIFORM_BUFFER, CLIP_BLOCK_SIZE, rec.image, GL_STATIC_DRAW);
        glBindBuffer(GL_UNIFORM_BUFFER, 0);
    }
    const int uploaded = rec.uploaded;
    const uint32_t buffer = rec.buffer, empty = rec.empty;
    std::memset(rec.image, 0, sizeof rec.image);
    std::memcpy(rec.to_clip, vt->combined, sizeof rec.to_clip);
    // On a nonzero return the identity stands in, and each plane's clip form equals its model
    // form.
    if (math_mat_inverse(rec.to_clip, rec.inverse, 4) != 0) math_mat_identity(rec.inverse, 4);
    ogl2_view_eye_position(vt, rec.eye);
    double planes[6][4];
    const int n = clip ? geom_clip_box_planes(planes, clip) : 0;
    if (clip) {
        const double lo[3] = {clip->min_x, clip->min_y, clip->min_z}, hi[3] = {clip->max_x, clip->max_y, clip->max_z};
        put_floats(272, lo, 3), put_doubles(832, lo, 3);
        put_floats(288, hi, 3), put_doubles(864, hi, 3);
    }
    auto at_eye = [&](const double* p) { return p[0] * rec.eye[0] + p[1] * rec.eye[1] + p[2] * rec.eye[2] + p[3] * rec.eye[3]; };
    for (int i = 0; i < n; ++i)
        if (at_eye(planes[i]) < 0) add_plane(planes[i]);
    // Taken between the two passes, so it counts just the planes negative at the eye: for the eye
    // (0, 0, 10, 1), plane (1, 0, 0, -2) gives -2 and is among them. The second pass negates the
    // same test, so a zero or NaN value still lands in exactly one group.
    visible_field() = count_field();
    for (int i = 0; i < n; ++i)
        if (!(at_eye(planes[i]) < 0)) add_plane(planes[i]);
    rec.buffer = buffer, rec.empty = empty;
    rec.uploaded = uploaded;
    upload_if_needed();
    return count_field();
}

void ogl2_clip_plane_push(const double* plane)
{
    add_plane(plane);
    upload_if_needed();
}

void ogl2_clip_plane_pop()
{
    if (count_field() > 0) --count_field();
    upload_if_needed();
}

void ogl2_clip_distances_enable() { enable_first(rec.uploaded, true); }
// Goes by the current uploaded count, so it has to run before a pop or an update lowers that
// count; otherwise the higher distances stay enabled.
void ogl2_clip_distances_disable() { enable_first(rec.uploaded, false); }
void ogl2_clip_distances_enable_visible() { enable_first(visible_field(), true); }

// Drivers may clip by every distance a stage writes, enabled or not (the software
// rasteriser does): a pass that must not be cut reads an empty block instead.
void ogl2_clip_block_suspend()
{
    if (rec.empty == 0) {
        static const unsigned char zeros[CLIP_BLOCK_SIZE] = {};
        glGenBuffers(1, &rec.empty);
        glBindBuffer(GL_UNIFORM_BUFFER, rec.empty);
        glBufferData(GL_UNIFORM_BUFFER, CLIP_BLOCK_SIZE, zeros, GL_STATIC_DRAW);
        glBindBuffer(GL_UNIFORM_BUFFER, 0);
    }
    glBindBufferBase(GL_UNIFORM_BUFFER, UNI_CLIP_BINDING, rec.empty);
}

void ogl2_clip_block_resume() { glBindBufferBase(GL_UNIFORM_BUFFER, UNI_CLIP_BINDING, rec.buffer); }

void ogl2_clip_block_free()
{
    glBindBufferBase(GL_UNIFORM_BUFFER, UNI_CLIP_BINDING, 0);
    if (rec.buffer) glDeleteBuffers(1, &rec.buffer);
    if (rec.empty) glDeleteBuffers(1, &rec.empty);
    // With buffer back at 0, the next ogl2_clip_block_update creates and binds a new one.
    std::memset(&rec, 0, sizeof rec);
}

const unsigned char* ogl2_clip_block_image() { return rec.image; }
int ogl2_clip_planes_uploaded() { return rec.uploaded; }
