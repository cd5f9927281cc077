// The scene uniform blocks shared by all programs (lighting, line types, materials)
// and the shared quad index buffer.
#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "appearance/linetype.h"
#include "appearance/mat.h"
#include "attributes/partprops.h"
#include "core/memheap.h"
#include "model/facetab.h"
#include "model/model.h"
#include "model/parttab.h"
#include "ogl2/oglframe.h"
#include "ogl2/ogltrafoblk.h"
#include "ogl2/partgpu.h"
#include "ogl2/pentex.h"

namespace {

// A zero name means the buffer does not exist yet. The create functions test for it and the free
// functions put it back, so creating again after a free works, for instance with a new GL context.
uint32_t light_buffer, linetype_buffer, default_material, quad_buffer;
// What the line-type block was filled from, so that another project's table refills it.
uint64_t linetype_signature;
// Stays true after ogl2_ubo_linetypes_free. What forces a refill then is the zero buffer name,
// tested together with this flag.
bool linetype_filled;

// Creates a uniform buffer on its binding point once; leaves it bound.
void ubo_bind(uint32_t* name, int binding)
{
    // glBindBufferBase attaches the whole buffer, and later glBufferData calls replace the storage
    // under the same name. The indexed binding therefore has to be made only once.
    if (*name == 0) {
        glGenBuffers(1, name);
        glBindBufferBase(GL_UNIFORM_BUFFER, binding, *name);
    }
    glBindBuffer(GL_UNIFORM_BUFFER, *name);
}

// The binding point is cleared even when no buffer was created. Zeroing the name lets the next
// ubo_bind generate and attach a new one.
void ubo_free(uint32_t* name, int binding)
{
    glBindBufferBase(GL_UNIFORM_BUFFER, binding, 0);
    if (*name) glDeleteBuffers(1, name);
    *name = 0;
}

// Detects a changed table by content, so no caller has to report an edit. It must cover whatever
// ogl2_linetype_block_build reads: a value used there but not mixed in here would leave an old
// block on the GPU.
uint64_t linetype_table_signature(ProjectModel* model)
{
    // FNV-1a over the counts and dash values of the line types the block holds.
    uint64_t h = 1469598103934665603ull;
    auto mix = [&](const void* p, size_t n) {
        for (size_t i = 0; i < n; ++i) h = (h ^ static_cast<const unsigned char*>(p)[i]) * 1099511628211ull;
    };
    const int c = std::min(linetype_count(), 17);
    mix(&c, sizeof c);
    for (int t = 2; t <= c; ++t) {
        const int n = linetype_dash_count(model, t);
        // The dash count goes in ahead of the dashes so that the same values divided differently
        // between two types give different byte streams. It is mixed before the cap, so going from
        // 16 to 20 dashes also causes a refill.
        mix(&n, sizeof n);
        for (int j = 0; j < std::min(n, 16); ++j) {
            const double d = linetype_dash_get(model, t, j);
            mix(&d, sizeof d);
        }
    }
    return h;
}

} // namespace

// Converts the first three floats in place from sRGB to linear and leaves a fourth, such as alpha,
// alone. For example (2, 1, 0) is first scaled to (1, 0.5, 0) and then becomes about (1, 0.213,
// 0).
void ogl2_srgb_decode_fast(float* c)
{
    float top = 0;
    for (int i = 0; i < 3; ++i) {
        c[i] = std::max(c[i], 0.0f);
        top = std::max(top, c[i]);
    }
    // Dividing by the largest channel keeps the ratios between the channels, and so the hue, where
    // clipping each one would shift it. It also keeps the input of the polynomial below within
    // 0..1.
    if (top > 1) for (int i = 0; i < 3; ++i) c[i] /= top;
    for (int i = 0; i < 3; ++i) {
        const float x = c[i];
        if (x <= 0.0404499f) {
            c[i] = x * 0.07739938f;
        } else {
            // The polynomial in f approximates the power 2.4 of the sRGB curve without calling
            // pow. At f = 1 its coefficients add up to 1, so white stays white.
            const float f = (x + 0.055f) * 0.9478673f, f2 = f * f;
            c[i] = f * (f2 * (f2 * (f2 * 0.31143188f - 0.8205261f) + 1.4494324f) + 0.059661865f);
        }
    }
}

// Fills four groups of four floats: ambient at 0, sky at 4, sun at 8 and a second sky at 12. The
// upload reads LIGHT_BLOCK_SIZE bytes from this array, so that constant must not exceed 64.
void ogl2_ubo_lights(ProjectModel* model, int sun_setting)
{
    ubo_bind(&light_buffer, UNI_LIGHT_BINDING);
    float block[16];
    ogl2_light_ambient_get(model, block);
    ogl2_srgb_decode_fast(block);
    // Taken after decoding, because the share left over is meant in linear light and the decoded
    // channels lie in 0..1.
    const float keep[3] = {1 - block[0], 1 - block[1], 1 - block[2]};
    ogl2_light_sky_default(block + 4);
    ogl2_sun_direction_f(block + 8, sun_setting);
    // Ambient and directed light share one budget: an ambient channel of 0.2 scales the sky and
    // sun values of that channel by 0.8. The sky copy at 12 is fetched afterwards and stays
    // unscaled.
    for (int i = 0; i < 3; ++i) block[4 + i] *= keep[i], block[8 + i] *= keep[i];
    ogl2_light_sky_default(block + 12);
    glBufferData(GL_UNIFORM_BUFFER, LIGHT_BLOCK_SIZE, block, GL_STATIC_DRAW);
    glBindBuffer(GL_UNIFORM_BUFFER, 0);
}

void ogl2_ubo_lights_free() { ubo_free(&light_buffer, UNI_LIGHT_BINDING); }

// The image holds 16 patterns of 16 floats, followed at float 256 by 16 pattern lengths, so
// LINETYPE_BLOCK_SIZE must cover at least 272 floats. Type t uses slot t - 2; type 1 has no slot.
// Unused places stay 0 from the memset.
void ogl2_linetype_block_build(ProjectModel* model, float* image)
{
    std::memset(image, 0, LINETYPE_BLOCK_SIZE);
    // Types 2 to 17 fill the 16 slots exactly; a higher type would write into the lengths and past
    // the image.
    const int c = std::min(linetype_count(), 17);
    for (int t = 2; t <= c; ++t) {
        float* entry = image + 16 * (t - 2);
        float* length = image + 256 + (t - 2);
        const int n = std::min(linetype_dash_count(model, t), 16);
        double sum = 0;
        for (int j = 0; j < n; ++j) sum += linetype_dash_get(model, t, j);
        // Written as a negated comparison so that NaN is caught along with zero, a negative sum
        // and a type without dashes.
        if (!(sum > 0) || !std::isfinite(sum)) {
            // Nothing to divide by: one dash over the whole pattern, a solid line.
            entry[0] = 1.0f;
            *length = 1.0f;
            continue;
        }
        *length = float(sum);
        double run = 0;
        for (int j = 0; j < n; ++j) {
            run += linetype_dash_get(model, t, j);
            // Stores running fractions of the length, last one first, so the values fall from 1.
            // Dashes 3 and 1 have the sum 4 and give entry[1] = 0.75, then entry[0] = 1.
            entry[n - 1 - j] = float(run / sum);
        }
    }
}

void ogl2_ubo_linetypes(ProjectModel* model)
{
    const uint64_t signature = linetype_table_signature(model);
    // The signature alone is not enough: after a free the table may be unchanged while the buffer
    // is gone.
    if (linetype_filled && signature == linetype_signature && linetype_buffer) return;
    float image[LINETYPE_BLOCK_SIZE / 4];
    ogl2_linetype_block_build(model, image);
    ubo_bind(&linetype_buffer, UNI_LINETYPE_BINDING);
    glBufferData(GL_UNIFORM_BUFFER, LINETYPE_BLOCK_SIZE, image, GL_STATIC_DRAW);
    glBindBuffer(GL_UNIFORM_BUFFER, 0);
    linetype_filled = true;
    linetype_signature = signature;
}

void ogl2_ubo_linetypes_free() { ubo_free(&linetype_buffer, UNI_LINETYPE_BINDING); }

// 48 bytes: colour (4 floats), gloss (2 floats), reflectivity, texture flag, pen flag, padding.
static void material_block_put(unsigned char* block, const float* rgba, float reflectivity, int texture_flag,
                               int pen_flag)
{
    // Bytes 36 to 47 are not written below, so clearing first gives the padding a defined content.
    // The offsets that follow are the layout the shaders' uniform block has to match.
    std::memset(block, 0, MATERIAL_BLOCK_SIZE);
    const float gloss[2] = {1.4f, 90.0f};
    std::memcpy(block, rgba, 16);
    std::memcpy(block + 16, gloss, 8);
    std::memcpy(block + 24, &reflectivity, 4);
    std::memcpy(block + 28, &texture_flag, 4);
    std::memcpy(block + 32, &pen_flag, 4);
}

// Creates the fallback block once: opaque white, not reflective, untextured. It is the only block
// with the pen flag set, since ogl2_material_block_build passes 0. Until this has run,
// ogl2_ubo_material_default returns 0.
void ogl2_ubo_materials()
{
    if (default_material) return;
    unsigned char block[MATERIAL_BLOCK_SIZE];
    const float white[4] = {1, 1, 1, 1};
    material_block_put(block, white, 0, 0, 1);
    glGenBuffers(1, &default_material);
    glBindBuffer(GL_UNIFORM_BUFFER, default_material);
    glBufferData(GL_UNIFORM_BUFFER, MATERIAL_BLOCK_SIZE, block, GL_STATIC_DRAW);
    glBindBuffer(GL_UNIFORM_BUFFER, 0);
}

uint32_t ogl2_ubo_material_default() { return default_material; }

void ogl2_ubo_material_default_free()
{
    if (default_material) glDeleteBuffers(1, &default_material);
    default_material = 0;
}

// Combines the material's values into linear colour plus alpha. A transparency of 0.3 gives alpha
// 0.7. A texture that is not to be multiplied suppresses the material colour, so only the diffuse
// factor tints it.
void ogl2_material_block_build(ProjectModel* model, int i, unsigned char* block)
{
    // The getters write 0 before they fail: a value missing keeps its default.
    auto value = [&](int (*get)(ProjectModel*, int, double*), double fallback) {
        double v;
        return get(model, i, &v) >= 0 ? v : fallback;
    };
    const double diffuse = value(mat_diffuse_get, 1), transparent = value(mat_transparent_get, 0),
                 reflective = value(mat_reflective_get, 0);
    // Loaded before the colour is chosen, because a result of 0 means that the plain colour has to
    // be used and the texture flag stays off.
    const uint32_t texture = mat_texture_load(model, i);
    float rgba[4] = {1, 1, 1, float(1 - transparent)};
    if (!texture || mat_texture_multiply_get(model, i)) {
        double c[3] = {1, 1, 1};
        // All three channels are reset on failure, since the getter may already have overwritten
        // the initial ones.
        if (mat_color_get(model, i, &c[0], &c[1], &c[2]) < 0) c[0] = c[1] = c[2] = 1;
        for (int k = 0; k < 3; ++k) rgba[k] = float(c[k]);
        ogl2_srgb_decode_fast(rgba);
    }
    // Diffuse scales linear light, so it comes after the decode; applied earlier it would be bent
    // by the curve. Alpha is left out.
    for (int k = 0; k < 3; ++k) rgba[k] *= float(diffuse);
    material_block_put(block, rgba, float(reflective), texture ? 1 : 0, 0);
}

// Creates the material's buffer on first use and refills the same name later, so whoever holds the
// name sees the new content. The name is kept with the model; ogl2_part_materials_resolve grows
// those slots before calling here.
void ogl2_ubo_material_fill(ProjectModel* model, int i)
{
    uint32_t name = mat_gpu_buffer_get(model, i);
    if (name == 0) {
        glGenBuffers(1, &name);
        mat_gpu_buffer_set(model, i, name);
    }
    unsigned char block[MATERIAL_BLOCK_SIZE];
    ogl2_material_block_build(model, i, block);
    glBindBuffer(GL_UNIFORM_BUFFER, name);
    glBufferData(GL_UNIFORM_BUFFER, MATERIAL_BLOCK_SIZE, block, GL_STATIC_DRAW);
    glBindBuffer(GL_UNIFORM_BUFFER, 0);
}

void ogl2_materials_released_free(ProjectModel* model) { ogl2_material_buffers_free(model); }

// Brings GPU state up to date with the material table in three passes: 0x2 for part references,
// 0x4 for textures, 0x1 for uniform blocks. Despite the getters' names, a set bit means that the
// pass is done. The table's bits skip a whole pass and each material's bits narrow it down.
void ogl2_part_materials_resolve(ProjectModel* model)
{
    const int t = mat_table_dirty_get(model);
    ogl2_materials_released_free(model);
    const int materials = mat_count(model);
    if (!(t & 0x2)) {
        // A part whose material or one of whose faces' materials is new, changed or gone
        // is rebuilt. A reference to a material that is not in the table stays: the viewer
        // changes no document data while it draws (the table may be read later, and an
        // attribute write here would notify the observers in the middle of a paint); such
        // a face draws with the default material.
        for (int p = 1; p <= model_part_count(model); ++p) {
            bool rebuild = false;
            if (const int id = attr_part_material_id_get(model, p); id != 0) {
                const int m = mat_find_by_id(model, id);
                rebuild = m <= 0 || !(mat_dirty_get(model, m) & 0x2);
            }
            int first, last;
            model_part_face_range(model, p, &first, &last);
            // An f below 1 ends the loop at once, which covers a part without a face range. The
            // search also stops at the first face that requires a rebuild.
            for (int f = first; f >= 1 && f <= last && !rebuild; ++f) {
                const int id = model_face_material_id(model, f);
                if (id == 0) continue;
                const int m = mat_find_by_id(model, id);
                rebuild = m <= 0 || !(mat_dirty_get(model, m) & 0x2);
            }
            if (rebuild) ogl2_part_gpu_drop(model, p);
        }
        // Set only after all parts were tested. Marking a material earlier would hide its change
        // from the parts still to come.
        for (int m = 1; m <= materials; ++m) mat_dirty_set(model, m, 0x2);
        mat_table_dirty_set(model, 0x2);
    }
    if (!(t & 0x4)) {
        // Texture requests go through mat_texture_load when a block is filled.
        for (int m = 1; m <= materials; ++m) mat_dirty_set(model, m, 0x4);
        mat_table_dirty_set(model, 0x4);
    }
    // If growing the slots fails, the table's 0x1 bit stays clear and the next call tries the
    // blocks again.
    if (mat_gpu_slots_grow(model) < 0 || (t & 0x1)) return;
    for (int m = 1; m <= materials; ++m)
        if (!(mat_dirty_get(model, m) & 0x1)) {
            ogl2_ubo_material_fill(model, m);
            mat_dirty_set(model, m, 0x1);
        }
    mat_table_dirty_set(model, 0x1);
}

// Writes two triangles for each quad of four consecutive vertices, sharing the diagonal from
// corner 0 to corner 2. Quad 1 starts at vertex 4 and gets 6, 4, 5 and 4, 6, 7. The indices are
// 32-bit, so draws must use GL_UNSIGNED_INT. When memory runs out an existing buffer is left as it
// was.
int ogl2_quad_indices_create()
{
    const int n = QUAD_INDEX_QUADS * 6;
    auto* idx = static_cast<uint32_t*>(mem_heap_calloc(size_t(n), sizeof(uint32_t)));
    if (!idx) return -8001;
    for (uint32_t q = 0; q < uint32_t(QUAD_INDEX_QUADS); ++q) {
        const uint32_t b = 4 * q;
        const uint32_t six[6] = {b + 2, b, b + 1, b, b + 2, b + 3};
        std::memcpy(idx + 6 * q, six, sizeof six);
    }
    if (!quad_buffer) glGenBuffers(1, &quad_buffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quad_buffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(n) * 4, idx, GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    mem_heap_free(idx);
    return 0;
}

void ogl2_quad_indices_free()
{
    if (quad_buffer) glDeleteBuffers(1, &quad_buffer);
    quad_buffer = 0;
}

// Creates the buffer on first demand and returns 0 if that fails.
uint32_t ogl2_quad_indices_buffer()
{
    if (quad_buffer) return quad_buffer;
    GLint bound = 0;
    // ogl2_quad_indices_create leaves the element array binding at 0, and that binding belongs to
    // the bound vertex array object. Without saving and restoring it, a first call in the middle
    // of drawing would strip that object of its indices.
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &bound);
    ogl2_quad_indices_create();
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, GLuint(bound));
    return quad_buffer;
}
