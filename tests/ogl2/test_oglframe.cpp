// Frame preparation: clip planes in model and clip coordinates and their uploads, the
// line-type block (refilled for a new table, zero-length patterns solid), material
// blocks, the transparency test, and the picture texture cache with its file watch.
#include "ogl2/oglframe.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

#include "appearance/linetype.h"
#include "appearance/mat.h"
#include "appearance/texwatch.h"
#include "attributes/partprops.h"
#include "geometry/oglview.h"
#include "model/fileref.h"
#include "ogl2/oglbuild.h"
#include "ogl2/oglfbo.h"
#include "ogl2/oglrender.h"
#include "ogl2/ogltexcache.h"
#include "ogl2/partgpu.h"

#include "picfile.h"
#include "scenegl.h"
#include "support/evlogring.h"

namespace {

using namespace scenegl;

// Reads back what the code under test bound to an indexed uniform slot. An empty vector means no
// buffer is bound there. Reading goes through the generic GL_UNIFORM_BUFFER target, which is left
// at 0 afterwards; the indexed binding itself is not touched.
std::vector<unsigned char> uniform_buffer(int binding, int size)
{
    GLint name = 0;
    glGetIntegeri_v(GL_UNIFORM_BUFFER_BINDING, GLuint(binding), &name);
    std::vector<unsigned char> out(static_cast<size_t>(size));
    if (!name) return {};
    glBindBuffer(GL_UNIFORM_BUFFER, GLuint(name));
    glGetBufferSubData(GL_UNIFORM_BUFFER, 0, size, out.data());
    glBindBuffer(GL_UNIFORM_BUFFER, 0);
    return out;
}

// Copies the bytes rather than casting the pointer, so any offset works whatever its alignment.
// There is no bounds check: the block must hold at least offset + 4 bytes, so an empty result of
// uniform_buffer must not be passed in.
int32_t word(const std::vector<unsigned char>& b, int offset)
{
    int32_t v;
    std::memcpy(&v, b.data() + offset, 4);
    return v;
}

// The eye sits on the x axis and looks toward smaller x. With the box of -1..1 used below, x = 0
// puts it inside and x = 5 puts it beyond the max-x side.
ViewTransform looking_from(double x)
{
    ViewTransform vt;
    ogl2_view_transform_init(&vt);
    const double eye[3] = {x, 0, 0}, target[3] = {x - 1, 0, 0};
    ogl2_view_modelview_look_at(&vt, eye, target, 0);
    ogl2_view_projection_set(&vt, VT_PERSPECTIVE, -1, 1, -1, 1, 0.5, 50);
    // The combined matrix is derived from the two set above, so it has to be updated last; the
    // clip-coordinate check below reads it.
    ogl2_view_combined_update(&vt);
    return vt;
}

using OglFrame = SceneGl;

// A framebuffer the driver refuses is reported to the trace with its status, and only there.
TEST_F(OglFrame, IncompleteFramebufferIsTraced)
{
    EvlogTestRing ring(1u << 16, 5);
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    // A newly generated framebuffer has no attachment at all, which OpenGL reports as incomplete.
    EXPECT_EQ(ogl2_fbo_complete_check(), -1);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fbo);
    // The passing check runs while the ring still records, so the single record expected below
    // also shows that a complete framebuffer leaves no trace.
    EXPECT_EQ(ogl2_fbo_complete_check(), 0);
    const std::vector<EvlogRecord> r = ring.records();
    ASSERT_EQ(r.size(), 1u);
    ASSERT_EQ(r[0].fields.size(), 2u);
    EXPECT_EQ(r[0].fields[0].text8, "OpenGL Framebuffer Incomplete");
    EXPECT_EQ(r[0].fields[1].text8, "FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT");
}

TEST_F(OglFrame, ClipPlanesAndTheirUploads)
{
    ClipBox none{};
    ViewTransform inside = looking_from(0);
    EXPECT_EQ(ogl2_clip_block_update(&none, &inside), 0);
    EXPECT_EQ(ogl2_clip_planes_uploaded(), 0);
    EXPECT_EQ(word(uniform_buffer(UNI_CLIP_BINDING, CLIP_BLOCK_SIZE), 0), 0);

    ClipBox box{0x3F, 0, -1, 1, -1, 1, -1, 1};
    // 0x3F has six bits set, one for each side of the box, and the update returns the number of
    // planes it made.
    EXPECT_EQ(ogl2_clip_block_update(&box, &inside), 6);
    std::vector<unsigned char> b = uniform_buffer(UNI_CLIP_BINDING, CLIP_BLOCK_SIZE);
    EXPECT_EQ(word(b, 0), 6);
    // The second word counts the planes that have the eye on their outer side; from the origin
    // there are none.
    EXPECT_EQ(word(b, 4), 0) << "the eye inside the box sees no plane from outside";

    // From outside beyond max x: that plane comes first and counts as visible.
    ViewTransform outside = looking_from(5);
    EXPECT_EQ(ogl2_clip_block_update(&box, &outside), 6);
    b = uniform_buffer(UNI_CLIP_BINDING, CLIP_BLOCK_SIZE);
    EXPECT_EQ(word(b, 4), 1);
    double gc[4], cl[4];
    // Both planes are stored as four doubles, 32 bytes each: the first plane in model coordinates
    // at 320, the same plane in clip coordinates at 576.
    std::memcpy(gc, b.data() + 320, 32);
    std::memcpy(cl, b.data() + 576, 32);
    // A plane (a, b, c, d) keeps the points where ax + by + cz + d is not negative. For x <= 1
    // that is, for example, (-1, 0, 0, 1): 0 on the side itself, and -4 at the eye's x = 5.
    EXPECT_LT(gc[0], 0) << "the max-x side keeps x <= 1";
    // The clip-coordinate plane gives the same value at the transformed point.
    const double p[4] = {0.25, 0.5, -0.75, 1};
    double q[4];
    // Multiplies the column-major matrix by the point, so row i takes elements i, 4 + i, 8 + i and
    // 12 + i. There is no division by w: the plane equation has to hold on the undivided clip
    // coordinates.
    for (int i = 0; i < 4; ++i)
        q[i] = outside.combined[i] * p[0] + outside.combined[4 + i] * p[1] + outside.combined[8 + i] * p[2] +
               outside.combined[12 + i] * p[3];
    EXPECT_NEAR(gc[0] * p[0] + gc[1] * p[1] + gc[2] * p[2] + gc[3], cl[0] * q[0] + cl[1] * q[1] + cl[2] * q[2] + cl[3] * q[3],
                1e-9);
    float f[3];
    // These values are floats, unlike the planes. The box runs from -1 to 1 on each axis, so a 1
    // here is an upper limit.
    std::memcpy(f, b.data() + 288, 12);
    EXPECT_FLOAT_EQ(f[2], 1.0f) << "box corners";

    // The planes go: one more upload with none, then no more.
    EXPECT_EQ(ogl2_clip_block_update(&none, &outside), 0);
    // The zero count has to reach the buffer; otherwise the six planes of the previous upload
    // would still stand in it.
    EXPECT_EQ(word(uniform_buffer(UNI_CLIP_BINDING, CLIP_BLOCK_SIZE), 0), 0);
    EXPECT_EQ(ogl2_clip_planes_uploaded(), 0);
    // A pushed plane is added to the uploaded block at once and the pop takes it out again, so the
    // count goes 0, 1, 0. Pushes and pops have to be paired.
    ogl2_clip_plane_push(gc);
    EXPECT_EQ(word(uniform_buffer(UNI_CLIP_BINDING, CLIP_BLOCK_SIZE), 0), 1);
    ogl2_clip_plane_pop();
    EXPECT_EQ(word(uniform_buffer(UNI_CLIP_BINDING, CLIP_BLOCK_SIZE), 0), 0);
    ogl2_clip_block_free();
}

TEST_F(OglFrame, LinetypeBlock)
{
    ProjectModel* m = model();
    linetype_table_clear(m);
    ASSERT_EQ(linetype_defaults_set(m), 0);
    while (linetype_count() < 20) ASSERT_GT(linetype_add(m), 0);
    // Two dashes more than the 16 entries a line type has in the block.
    std::vector<double> many(18, 1.0);
    ASSERT_EQ(linetype_dashes_set(m, 3, int(many.size()), many.data()), 0);
    const double zero[2] = {0, 0};
    ASSERT_EQ(linetype_dashes_set(m, 4, 2, zero), 0);
    // Left uninitialised on purpose of the check below: the builder has to write each float
    // itself, including the rows of line types without a pattern.
    float image[LINETYPE_BLOCK_SIZE / 4];
    ogl2_linetype_block_build(m, image);
    // Line type 2 (8.5, 4): reversed cumulative fractions.
    EXPECT_FLOAT_EQ(image[0], 1.0f);
    // Line type n has its 16 entries from 16 * (n - 2) and its pattern length at 256 + n - 2, so
    // type 2 comes first. Its running sums 8.5 and 12.5, divided by 12.5 and reversed, give 1 and
    // 0.68, followed by zeros.
    EXPECT_FLOAT_EQ(image[1], float(8.5 / 12.5));
    EXPECT_FLOAT_EQ(image[2], 0.0f);
    EXPECT_FLOAT_EQ(image[256], 12.5f);
    // More than 16 dashes: the first 16.
    EXPECT_FLOAT_EQ(image[16 + 0], 1.0f);
    // The last entry is the running sum after the first dash alone: 1 of 16.
    EXPECT_FLOAT_EQ(image[16 + 15], 1.0f / 16);
    // The length is that of the 16 dashes kept, not of all 18; the fractions would not end at 1
    // otherwise.
    EXPECT_FLOAT_EQ(image[257], 16.0f);
    // Dashes summing to 0: drawn solid, every entry finite.
    EXPECT_FLOAT_EQ(image[32], 1.0f);
    // A length of 0 would make the fractions 0 / 0, so the pattern gets the length 1 instead.
    EXPECT_FLOAT_EQ(image[258], 1.0f);
    for (float v : image) EXPECT_TRUE(std::isfinite(v));

    // Uploaded once; another table refills it.
    ogl2_ubo_linetypes(m);
    std::vector<unsigned char> before = uniform_buffer(UNI_LINETYPE_BINDING, LINETYPE_BLOCK_SIZE);
    // Compares the whole block byte for byte, so the upload must be exactly the image the builder
    // makes.
    EXPECT_EQ(std::memcmp(before.data(), image, LINETYPE_BLOCK_SIZE), 0);
    const double two[2] = {3, 1};
    ASSERT_EQ(linetype_dashes_set(m, 2, 2, two), 0);
    ogl2_ubo_linetypes(m);
    std::vector<unsigned char> after = uniform_buffer(UNI_LINETYPE_BINDING, LINETYPE_BLOCK_SIZE);
    float entry1;
    std::memcpy(&entry1, after.data() + 4, 4);
    // Dashes 3 and 1 sum to 4, and the first running sum is 3 / 4. The old pattern had 0.68 in
    // this place, so a stale block would show.
    EXPECT_FLOAT_EQ(entry1, 0.75f);
    ogl2_ubo_linetypes_free();
    linetype_table_clear(m);
}

TEST_F(OglFrame, MaterialBlocksAndTextures)
{
    ProjectModel* m = model();
    const unsigned char red[4] = {0, 0, 255, 255};
    const std::string path = png_file("gl4_mat.png", 4, 2, red);
    int ref = 0;
    ASSERT_EQ(fileref_append(m, &ref, 1), 0);
    ASSERT_EQ(fileref_url_from_path(m, ref, wide_path(path).c_str()), 0);
    int plain = 0, multiply = 0, replace = 0;
    // Each material gets the same grey, with one appended value per colour component.
    for (int* i : {&plain, &multiply, &replace}) {
        ASSERT_EQ(mat_add(m, i, 1), 0);
        for (double c : {0.5, 0.5, 0.5}) mat_attr_append_double(m, *i, MAT_KEY_COLOR, 0, c, 0);
    }
    // A material refers to its picture by the file reference's id, not by its index in the table.
    for (int i : {multiply, replace}) mat_texture_asset_set(m, i, fileref_id_from_index(m, ref));
    mat_attr_set_int(m, multiply, MAT_KEY_MULTIPLY, 1);
    mat_attr_set_double(m, replace, MAT_KEY_TRANSPARENT, 0.25);

    unsigned char block[MATERIAL_BLOCK_SIZE];
    float rgba[4];
    int32_t flags[2];
    // The sRGB value 0.5 in linear light: ((0.5 + 0.055) / 1.055) to the power 2.4.
    const float linear_half = 0.21404114f;
    ogl2_material_block_build(m, plain, block);
    // The block starts with four floats of colour and opacity; the two integers read here lie at
    // bytes 28 and 32. The first is 1 when the material has a texture.
    std::memcpy(rgba, block, 16), std::memcpy(flags, block + 28, 8);
    EXPECT_NEAR(rgba[0], linear_half, 2e-3);
    EXPECT_EQ(flags[0], 0);
    ogl2_material_block_build(m, multiply, block);
    std::memcpy(rgba, block, 16), std::memcpy(flags, block + 28, 8);
    EXPECT_NEAR(rgba[1], linear_half, 2e-3) << "a multiplying texture keeps the linear colour";
    EXPECT_EQ(flags[0], 1);
    EXPECT_EQ(flags[1], 0);
    ogl2_material_block_build(m, replace, block);
    std::memcpy(rgba, block, 16);
    EXPECT_FLOAT_EQ(rgba[2], 1.0f) << "a replacing texture shows white";
    // Opacity is one minus the transparency: 1 - 0.25.
    EXPECT_FLOAT_EQ(rgba[3], 0.75f);

    // The picture came through the cache once; a second load is a hit with its aspect.
    EXPECT_EQ(ogl2_texture_cache_count(), 1);
    // A load returns 1 when the entry is already there and 0 when it had to be made. Two materials
    // use this picture, yet the cache holds it once.
    EXPECT_EQ(ogl2_texture_cache_load(wide_path(path).c_str(), TEXCACHE_KIND_PICTURE, 0), 1);
    double aspect = 0;
    EXPECT_NE(ogl2_texture_cache_lookup(wide_path(path).c_str(), TEXCACHE_KIND_PICTURE, &aspect), 0u);
    EXPECT_DOUBLE_EQ(aspect, 2.0);
    // The kind is part of the key: the same path loaded as a picture is not found as a background.
    EXPECT_EQ(ogl2_texture_cache_lookup(wide_path(path).c_str(), TEXCACHE_KIND_BACKGROUND, nullptr), 0u);
    ogl2_texture_cache_free();
}

// Ambient light linearised; sky and sun weakened by what the ambient light already gives.
TEST_F(OglFrame, LightBlockFromAmbientAndSun)
{
    ProjectModel* m = model();
    const double ambient = opt_ambient_light_get(m);
    opt_ambient_light_set(m, 0.5);
    ogl2_ubo_lights(m, 2);
    // The option belongs to the project, so it is put back as soon as the block is uploaded and
    // before any check can end the test.
    opt_ambient_light_set(m, ambient);
    const std::vector<unsigned char> b = uniform_buffer(UNI_LIGHT_BINDING, LIGHT_BLOCK_SIZE);
    ogl2_ubo_lights_free();
    // An unbound slot reads back as an empty vector; stopping here keeps the copy below within the
    // data.
    ASSERT_EQ(b.size(), size_t(LIGHT_BLOCK_SIZE));
    float f[16];
    std::memcpy(f, b.data(), sizeof f);
    const double a = 0.21404114, keep = 1 - a, n = std::sqrt(14.0);  // sRGB 0.5; sun 2 is (1, -2, 3)
    // Four groups of four: ambient, sky, sun direction, and a last group the ambient light does
    // not weaken. With a = 0.214, keep is 0.786, so the sky becomes 0.393 and the sun's unit
    // direction, scaled by keep, about (0.210, -0.420, 0.630).
    const double want[16] = {a,   a,   a,   1,          0.5 * keep, 0.5 * keep, 0.5 * keep, 1,
                             keep / n, -2 * keep / n, 3 * keep / n, 0, 0.5, 0.5, 0.5, 1};
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(f[i], want[i], 2e-3) << i;
}

// A changed material rebuilds the parts that use it, through the part or a face; a
// reference to a material that is gone is dropped and its part rebuilt; others stay.
TEST_F(OglFrame, MaterialStepRebuildsPartsOfChangedOrMissingMaterials)
{
    ProjectModel* m = model();
    int changed = 0, kept = 0;
    ASSERT_EQ(mat_add(m, &changed, 1), 0);
    ASSERT_EQ(mat_add(m, &kept, 1), 0);
    const int changed_id = mat_id_get(m, changed), kept_id = mat_id_get(m, kept);
    const int gone_id = changed_id + kept_id + 100;
    // The invented id must really be unused, or the parts meant to refer to a missing material
    // would refer to a real one.
    ASSERT_EQ(mat_find_by_id(m, gone_id), 0);
    std::vector<int> parts;
    for (int i = 0; i < 6; ++i) parts.push_back(add_part(cube_points({3.0 * i, 0, 0}, 1), cube_faces()));
    // 1 none; 2 part material changed; 3 part material gone; 4 a face's material changed;
    // 5 a face's material gone (its other face keeps its own); 6 part and face material kept.
    ASSERT_EQ(attr_part_material_id_set(m, parts[1], changed_id), 0);
    ASSERT_EQ(attr_part_material_id_set(m, parts[2], gone_id), 0);
    ASSERT_EQ(attr_part_material_id_set(m, parts[5], kept_id), 0);
    // Here k counts from 0 from the part's first face.
    auto face = [&](int part, int k) { return model_part_first_face(m, part) + k; };
    ASSERT_EQ(model_face_material_set(m, face(parts[3], 2), changed_id), 0);
    ASSERT_EQ(model_face_material_set(m, face(parts[4], 1), gone_id), 0);
    ASSERT_EQ(model_face_material_set(m, face(parts[4], 3), kept_id), 0);
    ASSERT_EQ(model_face_material_set(m, face(parts[5], 0), kept_id), 0);
    // A set bit means up to date. All bits are set first, then bit 0x2 is cleared for one material
    // alone, which makes it the only changed one for the step under test.
    for (int i : {changed, kept}) mat_dirty_set(m, i, 0x7);
    mat_table_dirty_set(m, 0x7);
    // The parts are marked as built without building them; the step only has to clear these marks,
    // and a part whose mark is 0 is due to be built again.
    for (int p : parts) ogl2_part_gpu_entry_get(m, p)->built = PART_GPU_FACES | PART_GPU_EDGES;
    mat_dirty_clear(m, changed, 0x2);

    ogl2_part_materials_resolve(m);
    // Parts 2 to 5 lose both marks, faces and edges. Part 6 has a material too, but an unchanged
    // one, so it stays built like part 1.
    const uint32_t built[6] = {PART_GPU_FACES | PART_GPU_EDGES, 0, 0, 0, 0, PART_GPU_FACES | PART_GPU_EDGES};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(ogl2_part_gpu_entry_get(m, parts[i])->built, built[i]) << "part " << i + 1;
    EXPECT_EQ(attr_part_material_id_get(m, parts[1]), changed_id);
    EXPECT_EQ(attr_part_material_id_get(m, parts[2]), gone_id) << "the document keeps its references";
    EXPECT_EQ(attr_part_material_id_get(m, parts[5]), kept_id);
    EXPECT_EQ(model_face_material_id(m, face(parts[3], 2)), changed_id);
    EXPECT_EQ(model_face_material_id(m, face(parts[4], 1)), gone_id);
    EXPECT_EQ(model_face_material_id(m, face(parts[4], 3)), kept_id);
    // The step sets the bit again on the material and on the table; this is what lets the next
    // pass skip the work.
    EXPECT_EQ(mat_dirty_get(m, changed) & 0x2, 0x2);
    EXPECT_EQ(mat_table_dirty_get(m) & 0x2, 0x2);

    // Once checked, a second pass rebuilds nothing.
    for (int p : parts) ogl2_part_gpu_entry_get(m, p)->built = PART_GPU_FACES;
    ogl2_part_materials_resolve(m);
    // Parts 3 and 5 still name the missing material, yet they are not rebuilt again; a lasting bad
    // reference must not cost a rebuild in each frame.
    for (int p : parts) EXPECT_EQ(ogl2_part_gpu_entry_get(m, p)->built, uint32_t(PART_GPU_FACES));
}

TEST_F(OglFrame, TextureCacheKeysAndWatches)
{
    const unsigned char blue[4] = {255, 0, 0, 255};
    const std::string path = png_file("Gl4Case.png", 8, 8, blue);
    const std::u16string exact = wide_path(path);
    std::u16string lower = exact;
    for (char16_t& c : lower)
        if (c >= u'A' && c <= u'Z') c = char16_t(c + 32);
    // Counts are compared with this starting value, so watches that exist already do not disturb
    // the test.
    const int watches = tex_watch_count();
    EXPECT_EQ(ogl2_texture_cache_load(exact.c_str(), TEXCACHE_KIND_PICTURE, 0), 0);
    EXPECT_EQ(ogl2_texture_cache_load(exact.c_str(), TEXCACHE_KIND_PICTURE, 0), 1);
    EXPECT_EQ(tex_watch_count(), watches + 1) << "loading twice starts no second watch";
    EXPECT_NE(ogl2_texture_cache_lookup(exact.c_str(), TEXCACHE_KIND_PICTURE, nullptr), 0u)
        << "the file is read under its own name";
    EXPECT_EQ(ogl2_texture_cache_lookup(lower.c_str(), TEXCACHE_KIND_PICTURE, nullptr), 0u)
        << "names differing in case are different files";

    // A picture that could not be read is loaded again when its file appears.
    const std::string later = path + ".later.png";
    const std::u16string later_w = wide_path(later);
    std::remove(later.c_str());  // a run before in this process left it in place
    // The return value 0 says only that a new entry was made, not that the file could be read. The
    // lookup's texture name of 0 tells that there is no picture.
    EXPECT_EQ(ogl2_texture_cache_load(later_w.c_str(), TEXCACHE_KIND_PICTURE, 0), 0);
    EXPECT_EQ(ogl2_texture_cache_lookup(later_w.c_str(), TEXCACHE_KIND_PICTURE, nullptr), 0u);
    // The picture is written under another name and then renamed, so the file appears under its
    // final name complete.
    std::rename(png_file("gl4_later_src.png", 2, 2, blue).c_str(), later.c_str());
    // Calls the change handler directly, so this part of the test needs no waiting for the file
    // watch.
    EXPECT_EQ(ogl2_texture_cache_file_changed(later_w.c_str()), 1);
    EXPECT_NE(ogl2_texture_cache_lookup(later_w.c_str(), TEXCACHE_KIND_PICTURE, nullptr), 0u);
    ogl2_texture_cache_free();
    // Freeing the cache also ends the watches it started, the one for the late file included.
    EXPECT_EQ(tex_watch_count(), watches);
}

// A picture rewritten on disk is loaded again once the UI takes the watch's message; a
// picture loaded while no window was set is watched without reporting.
TEST_F(OglFrame, RewrittenPictureReloadsThroughTheWatch)
{
    const unsigned char blue[4] = {255, 0, 0, 255};
    const std::string silent = png_file("Gl4Silent.png", 2, 2, blue);
    const std::string shown = png_file("Gl4Shown.png", 2, 2, blue);
    const std::u16string silent_w = wide_path(silent), shown_w = wide_path(shown);
    // The window that counts is the one set when the picture is loaded, so the silent picture has
    // to be loaded before the window is set.
    ogl2_texture_watch_window_set(nullptr);
    ASSERT_EQ(ogl2_texture_cache_load(silent_w.c_str(), TEXCACHE_KIND_PICTURE, 0), 0);
    // Only the address is used, as a non-null window. It is a local variable, which is why the
    // window is reset before the test ends.
    int window = 0;
    ogl2_texture_watch_window_set(&window);
    ASSERT_EQ(ogl2_texture_cache_load(shown_w.c_str(), TEXCACHE_KIND_PICTURE, 0), 0);
    double aspect = 0;
    ogl2_texture_cache_lookup(shown_w.c_str(), TEXCACHE_KIND_PICTURE, &aspect);
    EXPECT_DOUBLE_EQ(aspect, 1.0);

    // The new files are 4 x 2 in place of 2 x 2, so a reload shows as an aspect of 2 instead of 1.
    // The silent file changes first, so its message, if there were one, would not be the later of
    // the two.
    std::rename(png_file("gl4_wide_src.png", 4, 2, blue).c_str(), silent.c_str());
    std::rename(png_file("gl4_wide_src2.png", 4, 2, blue).c_str(), shown.c_str());
    // Waits up to 3 seconds, in steps of 10 ms, and stops at the first queued message.
    for (int k = 0; k < 300 && tex_watch_queued() == 0; ++k) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Gives a second message time to arrive; without this pause the count of exactly 1 below could
    // be taken too early.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(ogl2_texture_watch_drain(), 1);
    EXPECT_EQ(tex_watch_queued(), 0);
    ogl2_texture_cache_lookup(shown_w.c_str(), TEXCACHE_KIND_PICTURE, &aspect);
    EXPECT_DOUBLE_EQ(aspect, 2.0) << "the rewritten file is shown";
    ogl2_texture_cache_lookup(silent_w.c_str(), TEXCACHE_KIND_PICTURE, &aspect);
    // The variable still held 2.0 from the lookup before, so 1.0 can only come from this entry's
    // own picture.
    EXPECT_DOUBLE_EQ(aspect, 1.0) << "a watch without a window reports nothing";
    ogl2_texture_watch_window_set(nullptr);
    ogl2_texture_cache_free();
}

TEST_F(OglFrame, TransparencyWantedByChunkOrXray)
{
    // A fatal failure inside load would only leave load itself; the macro ends this test as well.
    ASSERT_NO_FATAL_FAILURE(load(projscene_row(1)));
    ViewRenderState state{};
    DisplayRecord display{};
    display.render_flags = RENDER_MODEL | RENDER_SHADED | RENDER_TRANSPARENCY;
    ogl2_ubo_materials();
    ASSERT_EQ(ogl2_gpu_visibility_update(display.render_flags, 1, 0, 0, 0, &state), 0);
    // The face chunks must be in the store before the question is asked, so that the answer 0
    // below comes from opaque chunks and not from an empty store.
    ASSERT_EQ(ogl2_gpu_refresh(GEOM_FACES), 0);
    EXPECT_EQ(ogl2_transparency_wanted(model(), &display), 0) << "neither materials nor x-ray";
    display.render_flags |= RENDER_MATERIALS;
    EXPECT_EQ(ogl2_transparency_wanted(model(), &display), 0) << "no transparent chunk";
    display.render_flags |= RENDER_XRAY;
    // X-ray is enough by itself, with no transparent chunk in the scene.
    EXPECT_EQ(ogl2_transparency_wanted(model(), &display), 1);
    display.render_flags &= ~uint32_t(RENDER_TRANSPARENCY);
    // The transparency flag comes first: without it neither materials nor x-ray count.
    EXPECT_EQ(ogl2_transparency_wanted(model(), &display), 0);
    ogl2_ubo_material_default_free();
}

} // namespace

// Quad indices that start-up could not make are made by their first user, with the
// element-array binding of the caller's vertex state kept.
TEST_F(OglFrame, QuadIndicesMadeOnFirstUse)
{
    // Drops any indices made earlier, so that the call below has to take the first-use path.
    ogl2_quad_indices_free();
    GLuint other = 0;
    glGenBuffers(1, &other);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, other);
    const GLuint quads = ogl2_quad_indices_buffer();
    ASSERT_NE(quads, 0u);
    GLint bound = 0;
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &bound);
    EXPECT_EQ(GLuint(bound), other);
    EXPECT_EQ(ogl2_quad_indices_buffer(), quads) << "made once";
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quads);
    GLint size = 0;
    glGetBufferParameteriv(GL_ELEMENT_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
    // Each quad is two triangles, so six indices of four bytes.
    EXPECT_EQ(size, QUAD_INDEX_QUADS * 6 * 4);
    uint32_t last[12] = {};
    // Reads the last 48 bytes, the indices of the last two quads; a buffer filled only in part
    // would show here.
    glGetBufferSubData(GL_ELEMENT_ARRAY_BUFFER, size - GLsizeiptr(sizeof last), sizeof last, last);
    const uint32_t b = 4 * (QUAD_INDEX_QUADS - 2);
    // Quad q uses vertices 4q to 4q + 3. Both triangles, (2, 0, 1) and (0, 2, 3), share the
    // diagonal 0-2 and turn the same way; the second quad is the same pattern plus 4.
    const uint32_t want[12] = {b + 2, b, b + 1, b, b + 2, b + 3, b + 6, b + 4, b + 5, b + 4, b + 6, b + 7};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(last[i], want[i]) << i;
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glDeleteBuffers(1, &other);
}

// The built-in pictures: four independent permutations of 0..255 in the dither matrix, a
// hard white star pointing up (one point on top, two at the bottom), and a shadow corner
// rising across x and falling down y whose smallest level is 64.
TEST_F(OglFrame, BuiltinTexturesHoldTheirPictures)
{
    std::vector<uint8_t> dither(1024);
    ogl2_builtin_dither_pixels(dither.data());
    std::vector<int> channels[4];
    for (int c = 0; c < 4; ++c) {
        std::vector<int> seen(256, 0);
        for (int i = 0; i < 256; ++i) {
            ++seen[dither[4 * i + c]];
            channels[c].push_back(dither[4 * i + c]);
        }
        // There are 256 pixels and 256 possible values, so each value occurring exactly once makes
        // the channel a permutation.
        EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), 256) << "channel " << c;
    }
    EXPECT_NE(channels[0], channels[1]);
    EXPECT_NE(channels[1], channels[2]);
    EXPECT_NE(channels[2], channels[3]);

    std::vector<uint8_t> star(4096);
    ogl2_builtin_star_pixels(star.data());
    // Counts the separate covered stretches in row y by their left ends: a covered pixel whose
    // left neighbour is clear. The test for x = 0 keeps the first column from looking at the end
    // of the row above.
    auto runs = [&](int y) {
        int n = 0;
        for (int x = 0; x < 32; ++x) n += star[4 * (y * 32 + x) + 3] && (x == 0 || !star[4 * (y * 32 + x - 1) + 3]);
        return n;
    };
    int top = -1, bottom = -1;
    for (int i = 0; i < 4096; i += 4) {
        EXPECT_EQ(star[i], 255);
        EXPECT_TRUE(star[i + 3] == 0 || star[i + 3] == 255) << i / 4;
        // A row is 32 pixels of 4 bytes, so i / 128 is the row: byte 1156 lies in row 9. The first
        // covered row stays in top, while bottom moves on to the last one.
        if (star[i + 3]) bottom = i / 128, top = top < 0 ? i / 128 : top;
    }
    // With no covered pixel top stays -1, and runs would read before the start of the picture.
    ASSERT_GE(top, 0);
    EXPECT_LT(top, 4);
    EXPECT_GT(bottom, 27);
    EXPECT_EQ(runs(top), 1);
    EXPECT_EQ(runs(bottom), 2);
    EXPECT_EQ(star[4 * (16 * 32 + 16) + 3], 255);

    std::vector<uint8_t> shadow(65536);
    ogl2_builtin_shadow_pixels(shadow.data());
    EXPECT_EQ(shadow[0], 0);
    // The shadow has one byte per pixel, 256 x 256. Along the top row it rises 0, 128, 255;
    // halfway down the right edge it is back at 128, and the bottom row is 0.
    EXPECT_NEAR(shadow[128], 128, 1);
    EXPECT_EQ(shadow[255], 255);
    EXPECT_NEAR(shadow[128 * 256 + 255], 128, 1);
    for (int x = 0; x < 256; x += 51) EXPECT_EQ(shadow[255 * 256 + x], 0) << x;

    ogl2_builtin_textures_free();  // names an earlier test's context left behind
    ogl2_builtin_textures_create();
    glBindTexture(GL_TEXTURE_2D, ogl2_builtin_textures.shadow);
    GLint size = 0;
    // Level 8 of a 256-pixel texture is a single pixel, as 256 / 2^8 = 1.
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 8, GL_TEXTURE_WIDTH, &size);
    EXPECT_EQ(size, 1);
    uint8_t last[4] = {};
    glGetTexImage(GL_TEXTURE_2D, 8, GL_RGBA, GL_UNSIGNED_BYTE, last);
    // The shadow's level is in the alpha channel. Two ramps multiplied average a quarter of full
    // strength: 0.5 * 0.5 * 255 = 63.75, rounded to 64.
    EXPECT_EQ(last[3], 64);
    EXPECT_EQ(last[0], 0) << "black";
    glBindTexture(GL_TEXTURE_2D, ogl2_builtin_textures.dither);
    std::vector<uint8_t> texels(1024);
    // Read back as BGRA to match the byte order of the generated pixels; as RGBA the first and
    // third channels would come back exchanged.
    glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, texels.data());
    EXPECT_EQ(texels, dither);
    glBindTexture(GL_TEXTURE_2D, 0);
    ogl2_builtin_textures_free();
}
