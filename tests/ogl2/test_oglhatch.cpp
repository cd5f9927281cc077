// Hatch geometry in the GPU store and the hatch stage drawn on the software rasteriser:
// the copies of crossed and double hatches, an uncached picture drawn as lines, a
// failed build retried, line hatches cut by the clip box and pictures not.
#include "ogl2/oglhatch.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "appearance/hatchdef.h"
#include "appearance/hatchface.h"
#include "annotation/texttab.h"
#include "appearance/hatchframe.h"
#include "appearance/hatchpat.h"
#include "geometry/textbox.h"
#include "geometry/tricache.h"
#include "model/fileref.h"
#include "model/gpuentry.h"
#include "model/clipbox.h"
#include "ogl2/oglbuild.h"
#include "ogl2/oglhatchsym.h"
#include "ogl2/partgpu.h"
#include "support/failalloc.h"

#include "passfix.h"
#include "picfile.h"

namespace {

using namespace scenegl;

constexpr double kX = 10000;

struct OglHatch : PassScene {
    int part = 0;

    void SetUp() override
    {
        PassScene::SetUp();
        // The scene's box gives the tables a read project has; the hatched cube lies apart.
        ASSERT_NO_FATAL_FAILURE(load(projscene_row(1)));
        part = add_part(cube_points({kX, 0, 0}, 100), cube_faces());
    }
    // Face k of the cube (1-based) gets a new definition of the type; its index.
    int hatch(int k, int type, int pen = 1)
    {
        int d = 0;
        EXPECT_EQ(hatch_def_add(model(), &d, 1), 0);
        hatch_def_type_set(model(), d, type);
        hatch_def_size_set(model(), d, 10);
        hatch_def_angle_set(model(), d, 30);
        hatch_def_pen_set(model(), d, pen);
        hatch_def_linetype_set(model(), d, 3);
        hatch_face_def_set(model(), model_part_first_face(model(), part) + k - 1, hatch_def_id_get(model(), d));
        return d;
    }
    // Face k gets a picture hatch of the file; its definition.
    int picture_hatch(int k, const std::u16string& picture)
    {
        const int d = hatch(k, 8, 1);
        int ref = 0;
        EXPECT_GE(fileref_find_or_add(model(), &ref, picture.c_str()), 0);
        hatch_def_image_set(model(), d, fileref_id_from_index(model(), ref));
        return d;
    }
    int refresh()
    {
        EXPECT_EQ(ogl2_gpu_visibility_update(0, 1, 0, 0, 0, nullptr), 0);
        return ogl2_gpu_refresh(GEOM_HATCH);
    }
    PartGpuEntry* entry() { return ogl2_part_gpu_entry_get(model(), part); }
    // The hatch pass with islands as the flag says, on a cleared stencil, read back.
    std::vector<unsigned char> island_pass(int islands)
    {
        display.render_flags = RENDER_MODEL | RENDER_SHADED | RENDER_HATCHING | islands;
        prepare();
        glClearStencil(0);
        glClear(GL_STENCIL_BUFFER_BIT);
        ogl2_matrix_load(&rect, &vt);
        const HatchIslandView view = {&rect, &record, &vt, 0, 0};
        EXPECT_EQ(ogl2_render_project_schraffuren(model(), &display, &state, &view), 0);
        return pixels();
    }
    void TearDown() override
    {
        ogl2_hatch_patterns_reset();
        PassScene::TearDown();
    }
};

struct HatchVertex {
    int type, linetype;
    float angle, distance;
};

// Pixels with coverage in columns x0..x1 and rows y0..y1 (ends excluded).
int inked(const std::vector<unsigned char>& px, int x0, int x1, int y0, int y1)
{
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += drawn(px, x, y);
    return n;
}

std::vector<HatchVertex> vertices()
{
    std::vector<HatchVertex> out;
    for (const ChunkData& c : chunks(GEOM_HATCH))
        for (size_t at = 0; at < c.bytes.size(); at += HATCH_VERTEX_SIZE) {
            HatchVertex v{c.bytes[at + 16], c.bytes[at + 19], 0, 0};
            std::memcpy(&v.angle, &c.bytes[at + 32], 4);
            std::memcpy(&v.distance, &c.bytes[at + 36], 4);
            out.push_back(v);
        }
    return out;
}

// Types 2 and 7 draw two copies of each triangle: crossed at +90 degrees, and the double
// hatch at twice the distance with its second copy shifted (negative) in line type 2.
// A picture that is not cached is drawn as a line chunk; a symbol face is left to the
// face-by-face stage.
TEST_F(OglHatch, RunsCopiesAndFlags)
{
    hatch(3, 1), hatch(2, 2), hatch(4, 7), hatch(5, 8), hatch(1, 6);
    ASSERT_EQ(refresh(), 0);
    EXPECT_EQ(entry()->hatch_flags, PART_HATCH_STORE | PART_HATCH_SYMBOL);
    EXPECT_TRUE(entry()->built & GEOM_HATCH);
    EXPECT_EQ(elements(GEOM_HATCH), 2 + 4 + 4 + 2);
    for (const ChunkData& c : chunks(GEOM_HATCH)) EXPECT_EQ(c.key[0], 0) << "no picture is cached";
    struct Row {
        int type, triangles;
        std::vector<std::pair<int, float>> copies;  // line type, distance
    };
    const Row rows[] = {{1, 2, {{3, 10}}}, {2, 4, {{1, 10}}}, {7, 4, {{1, 20}, {2, -20}}}, {8, 2, {{3, 10}}}};
    const std::vector<HatchVertex> all = vertices();
    for (const Row& row : rows) {
        int n = 0;
        std::vector<float> angles;
        for (const HatchVertex& v : all) {
            if (v.type != row.type) continue;
            ++n;
            bool known = false;
            for (auto [lt, d] : row.copies) known |= v.linetype == lt && v.distance == d;
            EXPECT_TRUE(known) << "type " << row.type << " line type " << v.linetype << " distance " << v.distance;
            angles.push_back(v.angle);
        }
        EXPECT_EQ(n, 3 * row.triangles) << "type " << row.type;
        if (row.type == 2) {
            std::sort(angles.begin(), angles.end());
            EXPECT_NEAR(angles.back() - angles.front(), M_PI / 2, 1e-5);
        }
    }
}

// A build whose memory runs out uploads nothing and stays unbuilt; the next refresh
// builds it.
TEST_F(OglHatch, FailedBuildIsRetried)
{
    hatch(3, 1);
    ASSERT_EQ(ogl2_gpu_visibility_update(0, 1, 0, 0, 0, nullptr), 0);
    {
        FailAlloc fail(1, true);
        EXPECT_EQ(ogl2_part_hatch_build(part), -8001);
    }
    EXPECT_EQ(entry()->hatch_flags, 0);
    EXPECT_EQ(elements(GEOM_HATCH), 0);
    EXPECT_EQ(refresh(), 0);
    EXPECT_TRUE(entry()->built & GEOM_HATCH);
    EXPECT_EQ(elements(GEOM_HATCH), 2);
}

// Seen from the front, half of the cube cut away by the clip box: a line hatch covers
// part of the kept half and nothing of the cut half; a picture covers the whole face.
TEST_F(OglHatch, LinesClippedPicturesNot)
{
    const unsigned char green[4] = {0, 255, 0, 255};
    const std::u16string pic = wide_path(png_file("hatchpic.png", 8, 8, green));
    ASSERT_EQ(ogl2_texture_cache_load(pic.c_str(), TEXCACHE_KIND_PICTURE, 0), 0);
    const int d = hatch(3, 1, 1);
    const double eye[3] = {kX + 50, -5000, 50}, target[3] = {kX + 50, 0, 50};
    look(eye, target, 64);
    auto draw = [&]() {
        EXPECT_EQ(refresh(), 0);
        prepare();
        state.clip.flags = CLIP_MAX_X;
        state.clip.max_x = kX + 50;
        ogl2_clip_block_update(&state.clip, &vt);
        EXPECT_EQ(ogl2_render_project_schraffuren(model(), &display, &state), 0);
        return pixels();
    };
    // Two units a pixel: the face covers pixels 7..57 both ways, cut at column 32.
    auto count = [](const std::vector<unsigned char>& px, int x0, int x1) { return inked(px, x0, x1, 9, 55); };
    std::vector<unsigned char> lines = draw();
    EXPECT_GT(count(lines, 9, 30), 0);
    EXPECT_LT(count(lines, 9, 30), 21 * 46) << "lines, not a fill";
    EXPECT_EQ(count(lines, 34, 55), 0) << "cut away by the clip box";

    ProjectModel* m = model();
    hatch_def_type_set(m, d, 8);
    int ref = 0;
    ASSERT_GE(fileref_find_or_add(m, &ref, pic.c_str()), 0);
    hatch_def_image_set(m, d, fileref_id_from_index(m, ref));
    entry()->built &= ~uint32_t(GEOM_HATCH);
    ogl2_gpu_store_release(ogl2_gpu_store(), int(entry()->entry_id), int(entry()->slot));
    std::vector<unsigned char> picture = draw();
    EXPECT_EQ(count(picture, 9, 30), 21 * 46);
    EXPECT_EQ(count(picture, 34, 55), 21 * 46) << "pictures ignore the clip planes";
    const unsigned char* px = &picture[size_t(40 * kSize + 45) * 4];
    EXPECT_GT(px[1], 200);
    EXPECT_LT(px[0], 40);
}

namespace {

// Line hatchings 10 model units apart on one quad part of its own, with the alignment
// given: the read-back of the hatch stage seen orthographically from eye, two units a
// pixel.
std::vector<unsigned char> quad_hatching(OglHatch& t, const std::vector<P3>& quad, int alignment, const double* eye,
                                         const double* target)
{
    const int q = t.add_part(quad, {{1, 2, 3, 4}});
    int d = 0;
    EXPECT_EQ(hatch_def_add(t.model(), &d, 1), 0);
    hatch_def_type_set(t.model(), d, 1);
    hatch_def_size_set(t.model(), d, 10);
    hatch_def_units_flag_set(t.model(), d, 1);
    hatch_def_angle_set(t.model(), d, 0);
    hatch_def_sizing_set(t.model(), d, alignment);
    hatch_def_pen_set(t.model(), d, 1);
    hatch_def_linetype_set(t.model(), d, 1);
    hatch_face_def_set(t.model(), model_part_first_face(t.model(), q), hatch_def_id_get(t.model(), d));
    t.look(eye, target, 64);
    EXPECT_EQ(t.refresh(), 0);
    t.prepare();
    EXPECT_EQ(ogl2_render_project_schraffuren(t.model(), &t.display, &t.state), 0);
    return t.pixels();
}

// The lines crossed along column x (or row y, when x is negative) between pixels 12
// and 52 of the other axis.
int lines_crossed(const std::vector<unsigned char>& px, int x, int y)
{
    int n = 0;
    bool was = false;
    for (int k = 12; k < 52; ++k) {
        const bool now = x >= 0 ? drawn(px, x, k) : drawn(px, k, y);
        n += now && !was;
        was = now;
    }
    return n;
}

}  // namespace

// A ramp rising 45 degrees with its hatching along contour lines: seen from the front the
// lines run level, 10 units apart in height as on a wall, not 10 apart along the slope.
TEST_F(OglHatch, ContourLinesOnASlopeLieTheirDistanceApartInHeight)
{
    const double x = kX + 1000;
    const std::vector<unsigned char> px =
        quad_hatching(*this, {{x, 0, 0}, {x + 100, 0, 0}, {x + 100, 100, 100}, {x, 100, 100}}, 2,
                      std::array<double, 3>{x + 50, -5000, 50}.data(), std::array<double, 3>{x + 50, 0, 50}.data());
    // 40 pixels are 80 units of height: 8 lines, where 11 would lie along the slope.
    const int down = lines_crossed(px, 32, -1);
    EXPECT_GE(down, 7);
    EXPECT_LE(down, 9);
    EXPECT_EQ(lines_crossed(px, -1, 32), 1) << "one line along the row, level";
}

// A level floor hatched along fall lines is hatched along the plan with the two
// directions exchanged: lines of constant x, not of constant y; along contour lines it is
// hatched as along the plan.
TEST_F(OglHatch, FallLinesOnALevelFloorRunAcrossThePlansLines)
{
    const struct {
        int alignment;
        bool along_y;  // the lines run along y (constant x)
    } cases[] = {{1, false}, {3, true}, {2, false}};
    double x = kX + 1000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alignment);
        x += 1000;  // each floor a part of its own, out of the others' view
        const std::vector<P3> floor = {{x, 0, 0}, {x + 100, 0, 0}, {x + 100, 100, 0}, {x, 100, 0}};
        const double eye[3] = {x + 50, 50, 5000}, target[3] = {x + 50, 50, 0};
        const std::vector<unsigned char> px = quad_hatching(*this, floor, c.alignment, eye, target);
        const int column = lines_crossed(px, 32, -1), row = lines_crossed(px, -1, 32);
        // 40 pixels are 80 units: 8 lines across, one along.
        EXPECT_GE(c.along_y ? row : column, 7);
        EXPECT_LE(c.along_y ? column : row, 1);
    }
}

// Nothing but the frame preparation puts the picture of a picture hatch into the texture
// cache, and only while hatching is shown: the face then shows the picture, not lines.
TEST_F(OglHatch, FramePreparationRequestsTheHatchPictures)
{
    const unsigned char green[4] = {0, 255, 0, 255};
    const std::u16string pic = wide_path(png_file("framepic.png", 8, 8, green));
    hatch(1, 3, 1);  // a line hatch first: only the picture type asks for a picture
    picture_hatch(3, pic);
    const double eye[3] = {kX + 50, -5000, 50}, target[3] = {kX + 50, 0, 50};
    look(eye, target, 64);
    prepare();
    EXPECT_EQ(ogl2_texture_cache_count(), 0) << "hatching is not shown";
    display.render_flags |= RENDER_HATCHING;
    prepare();  // its store refresh builds the hatches
    EXPECT_NE(ogl2_texture_cache_lookup(pic.c_str(), TEXCACHE_KIND_PICTURE, nullptr), 0u);
    EXPECT_EQ(ogl2_texture_cache_count(), 1);
    EXPECT_EQ(ogl2_render_project_schraffuren(model(), &display, &state), 0);
    const std::vector<unsigned char> px = pixels();
    EXPECT_EQ(inked(px, 9, 55, 9, 55), 46 * 46) << "the picture fills the face";
    const unsigned char* c = &px[size_t(32 * kSize + 32) * 4];
    EXPECT_GT(c[1], 200);
    EXPECT_LT(c[0], 40);
}

} // namespace

namespace {

// One island over eye coordinates x, y -40..-10: pixels 12..27 of the front view.
void one_island(ProjectModel*, const ViewRecord*, const ViewTransform*, int, int, Ogl2HatchIslandQuadFn quad, void* c)
{
    const double box[12] = {-40, -40, -1, -10, -40, -1, -10, -10, -1, -40, -10, -1};
    quad(c, box);
}

// A picture hatch fills the front face; with hatch islands on nothing is drawn inside the
// text box, with them off (or without a source of boxes) the box is filled too. The
// renderer's own source, there from the start, finds the box of a text in the model.
TEST_F(OglHatch, IslandsStayFree)
{
    const Ogl2HatchIslandSourceFn from_the_start = ogl2_hatch_island_source_set(nullptr);
    ogl2_hatch_island_source_set(from_the_start);
    ASSERT_EQ(from_the_start, &ogl2_hatch_islands_annotations) << "no start-up step installs it";
    const unsigned char green[4] = {0, 255, 0, 255};
    const std::u16string pic = wide_path(png_file("islandpic.png", 8, 8, green));
    ASSERT_EQ(ogl2_texture_cache_load(pic.c_str(), TEXCACHE_KIND_PICTURE, 0), 0);
    picture_hatch(3, pic);
    const double eye[3] = {kX + 50, -5000, 50}, target[3] = {kX + 50, 0, 50};
    look(eye, target, 64);
    EXPECT_EQ(refresh(), 0);
    auto filled = [](const std::vector<unsigned char>& px, int x0, int x1) { return inked(px, x0, x1, x0, x1); };
    // A text of the model whose box covers the same square, for the renderer's own source.
    ASSERT_EQ(text_tables_reserve(model(), 1), 0);
    text_count_set(model(), 1);
    ASSERT_EQ(text_string_set(model(), 1, u"MM"), 0);
    text_view_kind_set(model(), 1, record.kind);
    text_anchor_set(model(), 1, 1);  // the box grows up and right from the position
    text_height_set(model(), 1, 1);
    double box[8];
    text_box_view_corners(model(), 1, box, record.kind, 0, 0);
    ASSERT_GT(box[5] - box[1], 0);
    text_height_set(model(), 1, 30 / (box[5] - box[1]));  // 30 units high, from (-40, -40)
    text_pos_set(model(), 1, -40, -40);
    const struct {
        const char* what;
        int islands;
        Ogl2HatchIslandSourceFn source;
        int inside;
    } rows[] = {{"islands", RENDER_HATCH_ISLANDS, one_island, 0}, {"islands off", 0, one_island, 144},
                {"no box source", RENDER_HATCH_ISLANDS, nullptr, 144},
                {"the model's texts", RENDER_HATCH_ISLANDS, from_the_start, 0}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        auto old = ogl2_hatch_island_source_set(r.source);
        const std::vector<unsigned char> px = island_pass(r.islands);
        EXPECT_EQ(filled(px, 14, 26), r.inside) << "inside the box";
        EXPECT_EQ(filled(px, 32, 44), 144) << "outside it";
        ogl2_hatch_island_source_set(old);
    }
}

// A symbol pattern of the given lines (vertex pairs, 1-based) over a tile w x h.
int pattern_add(ProjectModel* m, double w, double h, const std::vector<std::array<int, 2>>& lines)
{
    int index = 0;
    if (hatch_pattern_add(m, &index, 1) < 0) return 0;
    hatch_pattern_width_set(m, index, w);
    hatch_pattern_height_set(m, index, h);
    if (hatch_pattern_vertices_alloc(m, index, 4) < 0) return 0;
    const double xy[4][2] = {{0, 0}, {w / 2, 0}, {w / 2, h / 2}, {0, h / 2}};
    for (int k = 1; k <= 4; ++k) {
        hatch_pattern_vertex_x_set(m, index, k, xy[k - 1][0]);
        hatch_pattern_vertex_y_set(m, index, k, xy[k - 1][1]);
    }
    if (!lines.empty() && hatch_pattern_lines_alloc(m, index, int(lines.size())) < 0) return 0;
    for (size_t l = 0; l < lines.size(); ++l) {
        hatch_pattern_line_start_set(m, index, int(l) + 1, lines[l][0]);
        hatch_pattern_line_end_set(m, index, int(l) + 1, lines[l][1]);
        hatch_pattern_line_pen_set(m, index, int(l) + 1, 1);
        hatch_pattern_line_type_set(m, index, int(l) + 1, 1);
    }
    return index;
}

// A pattern's batch is kept while its record is marked built; a release of the records'
// caches (a load, a merge, an album refresh) has it built again.
TEST_F(OglHatch, ReleasedPatternCachesAreBuiltAgain)
{
    pattern_add(model(), 4, 4, {{1, 2}});
    const int p = pattern_add(model(), 10, 2, {{1, 2}});
    ASSERT_EQ(ogl2_hatch_patterns_build(model()), 2);
    HatchPatternBatch* b = ogl2_hatch_pattern_batch(model(), p);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->batch.built, 1);
    EXPECT_EQ(*hatch_pattern_cache_get(model(), p), 1);
    EXPECT_EQ(ogl2_hatch_patterns_build(model()), 0) << "nothing to build while the marks stand";
    hatch_pattern_cache_release_all(model());
    EXPECT_EQ(ogl2_hatch_pattern_batch(model(), p)->batch.built, 0);
    EXPECT_EQ(ogl2_hatch_patterns_build(model()), 2) << "both released patterns";
    EXPECT_EQ(ogl2_hatch_pattern_batch(model(), p)->batch.built, 1);
}

// The frame preparation builds the symbol patterns not yet built, when hatching is on.
TEST_F(OglHatch, FramePreparationBuildsThePatterns)
{
    const int first = pattern_add(model(), 4, 4, {{1, 2}});
    const int second = pattern_add(model(), 6, 3, {{1, 2}, {2, 3}});
    ASSERT_GT(first, 0);
    ASSERT_GT(second, first);
    const double eye[3] = {kX + 50, -5000, 50}, target[3] = {kX + 50, 0, 50};
    look(eye, target, 64);
    display.render_flags = RENDER_MODEL | RENDER_SHADED;
    prepare();
    EXPECT_EQ(ogl2_hatch_pattern_batch(model(), first)->batch.built, 0) << "no hatching, nothing built";
    EXPECT_EQ(ogl2_hatch_pattern_batch(model(), second)->batch.built, 0);
    display.render_flags = RENDER_MODEL | RENDER_SHADED | RENDER_HATCHING;
    prepare();
    EXPECT_EQ(ogl2_hatch_pattern_batch(model(), first)->batch.built, 1);
    EXPECT_EQ(ogl2_hatch_pattern_batch(model(), second)->batch.built, 1);
}

// A pattern repeats until one batch holds at least 1,024 segments, rows where the tile
// is wide; lines naming a vertex the pattern lacks are left out; no lines or a flat tile
// build nothing.
TEST_F(OglHatch, PatternBatchRepeatsToAThousandSegments)
{
    const struct {
        const char* what;
        double w, h;
        std::vector<std::array<int, 2>> lines;
        int result, drawn_lines;
    } rows[] = {{"one line, wide tile", 10, 2, {{1, 2}}, 0, 1},
                {"three lines, one broken", 4, 4, {{1, 2}, {2, 3}, {3, 99}}, 0, 2},
                {"no lines", 4, 4, {}, 1, 0},
                {"flat tile", 4, 0, {{1, 2}}, -2, 0}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        const int p = pattern_add(model(), r.w, r.h, r.lines);
        ASSERT_GT(p, 0);
        GeomBatch b;
        int counts[2] = {0, 0};
        EXPECT_EQ(ogl2_hatch_pattern_build(model(), p, b, counts), r.result);
        if (r.result == 0) {
            const int c = counts[0], rr = counts[1];
            EXPECT_GE(c * rr * int(r.lines.size()), 1024);
            const int l = int(r.lines.size());
            EXPECT_TRUE((c - 1) * rr * l < 1024 || c * (rr - 1) * l < 1024) << "no more repetition than needed";
            int vertices = 0;
            for (int k = 0; k < b.range_count; ++k) vertices += b.ranges[k].vertex_count;
            EXPECT_EQ(vertices, 2 * c * rr * r.drawn_lines);
            EXPECT_LE(std::fabs(rr * r.h - c * r.w), std::max(r.w, r.h)) << "a square block of tiles";
        }
        EXPECT_EQ(b.built, r.result == 0 ? 1 : 0);
        ogl2_geom_batch_reset(b);
    }
}

// The tiles over a face's box: counted in doubles, so a face far off or a box that is not
// finite draws nothing rather than overflowing the count; more than a million segments
// draws nothing.
TEST_F(OglHatch, SymbolTilesLimitedAndOverflowSafe)
{
    const int counts[2] = {32, 32};
    const Point3 o{0, 0, 0}, u{1, 0, 0}, v{0, 1, 0};
    const double near_lo[3] = {0, 0, 0}, near_hi[3] = {100, 100, 0};
    const double far_hi[3] = {1e300, 1e300, 0}, nan_hi[3] = {NAN, 1, 0};
    const double big_hi[3] = {1e4, 1e4, 0};
    const struct {
        const char* what;
        const double* hi;
        int result;
    } rows[] = {{"a small face", near_hi, 0}, {"a face of 1e300", far_hi, -1}, {"not finite", nan_hi, -1},
                {"over a million segments", big_hi, -1}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        double range[4], segments = 0;
        EXPECT_EQ(ogl2_symbol_tiles_count(1, counts, 1, 1, o, u, v, 1, near_lo, r.hi, range, &segments), r.result);
        if (r.result == 0) {
            EXPECT_EQ(range[1] - range[0] + 1, 4);  // 100 over tiles of 32
            EXPECT_EQ(segments, 32 * 32 * 4 * 4);
        }
    }
}

// A symbol hatch on the front face: its tiles draw on the face only, and with hatch
// islands none inside the island box.
TEST_F(OglHatch, SymbolHatchOnTheFaceOutsideIslands)
{
    const int pattern = pattern_add(model(), 4, 4, {{1, 2}, {2, 3}});
    ASSERT_GT(pattern, 0);
    const int d = hatch(3, 6, 1);
    hatch_def_pattern_id_set(model(), d, hatch_pattern_id_get(model(), pattern));
    const double eye[3] = {kX + 50, -5000, 50}, target[3] = {kX + 50, 0, 50};
    look(eye, target, 64);  // the face covers pixels 7..57 each way
    EXPECT_EQ(refresh(), 0);
    ASSERT_TRUE(entry()->hatch_flags & PART_HATCH_SYMBOL);
    // An island over the face's lower left quarter, in eye coordinates.
    static const double island[12] = {0, 0, -1, 25, 0, -1, 25, 25, -1, 0, 25, -1};
    auto old = ogl2_hatch_island_source_set([](ProjectModel*, const ViewRecord*, const ViewTransform*, int, int,
                                               Ogl2HatchIslandQuadFn quad, void* c) { quad(c, island); });
    for (int islands : {0, int(RENDER_HATCH_ISLANDS)}) {
        SCOPED_TRACE(islands);
        const std::vector<unsigned char> px = island_pass(islands);
        EXPECT_GT(inked(px, 46, 56, 46, 56), 0) << "upper right of the face";
        EXPECT_EQ(inked(px, 0, 6, 0, kSize), 0) << "left of the face";
        EXPECT_EQ(inked(px, 34, 43, 34, 43) > 0, islands == 0) << "under the island";
    }
    ogl2_hatch_island_source_set(old);
}

// The face stencil of a symbol hatch is the face's triangles from the part's mesh, moved
// as the mesh is (an animation's move reaches the mesh, not the stored points); a part
// without a mesh or a mesh short of the face's triangles draws nothing.
TEST_F(OglHatch, FaceStencilDrawnFromThePartsMesh)
{
    const int face = model_part_first_face(model(), part) + 2;  // the front face, y = 0
    const double eye[3] = {kX + 50, -5000, 50}, target[3] = {kX + 50, 0, 50};
    look(eye, target, 64);  // the face covers pixels 7..57 each way
    prepare();
    ASSERT_NE(entry(), nullptr);
    ogl2_matrix_load(&rect, &vt);
    auto mark = [&](int p) {
        glClearStencil(0);
        glClear(GL_STENCIL_BUFFER_BIT);
        glEnable(GL_STENCIL_TEST);
        glStencilFunc(GL_NEVER, 0x40, 0x40);
        glStencilMask(0x40);
        glStencilOp(GL_REPLACE, GL_KEEP, GL_KEEP);
        const int rc = ogl2_face_stencil_draw(model(), p, face, nullptr);
        glDisable(GL_STENCIL_TEST);
        glStencilMask(0xFFFFFFFFu);
        return rc;
    };
    auto marked = [](int x0, int x1) {
        std::vector<unsigned char> s(kSize * kSize);
        glReadPixels(0, 0, kSize, kSize, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, s.data());
        int n = 0;
        for (int y = 10; y < 55; ++y)
            for (int x = x0; x < x1; ++x) n += (s[size_t(y * kSize + x)] & 0x40) != 0;
        return n;
    };
    ASSERT_EQ(mark(part), 0);
    EXPECT_EQ(marked(10, 55), 45 * 45);
    EXPECT_EQ(marked(0, 5) + marked(60, kSize), 0);

    const double v[3] = {40, 0, 0};  // 20 px to the right
    ogl2_part_gpu_translate(model(), part, v);
    ASSERT_EQ(mark(part), 0);
    EXPECT_EQ(marked(10, 25), 0) << "the face left its old place";
    EXPECT_EQ(marked(30, kSize), 45 * (kSize - 30));

    EXPECT_EQ(mark(model_part_count(model()) + 1), -1);
    PartMeshCache& mesh = entry()->mesh;
    const int need = 3 * (geom_face_first_triangle(model(), part, face) + geom_face_triangle_count(model(), part, face) - 1);
    ASSERT_EQ(need, 18) << "faces 1 and 2 come first, two triangles each";
    ASSERT_GE(mesh.vertex_count, need);
    const int held = mesh.vertex_count;
    mesh.vertex_count = need - 1;
    EXPECT_EQ(mark(part), -2);
    mesh.vertex_count = need;
    EXPECT_EQ(mark(part), 0);
    mesh.vertex_count = held;
}

}  // namespace
