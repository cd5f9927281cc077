// The 3-D window's views without a display: layout rectangles, record changes a session
// may refuse, the stage order of one sample, the frame pacer, the light presets and the
// framebuffer sizes.
#include "model/options.h"
#include "model/model.h"
#include "ogl2/oglfbo.h"
#include "ogl2/oglpacer.h"
#include "ogl2/oglprojview.h"
#include "ogl2/oglrender.h"
#include "ogl2/ogltrafoblk.h"
#include "support/evlogring.h"

#include "passguard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Log of the questions put to the session hook, in order. SetUp empties it before each test, and
// the cases that count questions empty it again before their first call.
std::vector<std::pair<ViewRef, int>> asked;
int refuse_action = 0;  // this action kind is refused

// Stands in for the session: it logs the question first and then answers, so a refused action is
// counted too. With refuse_action at 0 it allows the actions 1, 2, 4 and 8 that these tests
// provoke.
int session(ViewRef ref, int action)
{
    asked.push_back({ref, action});
    return action == refuse_action ? 0 : 1;
}

// Starts each test from a freshly initialised single-view state with a 101 by 51 window. The hook
// setter takes no display state, so the earlier hook is kept in old and put back afterwards;
// otherwise later tests would still be answered by session. The address of window serves only as a
// handle to recognise in the log.
struct ProjView : ::testing::Test {
    ProjDisplayState s;
    ProjActionAllowedFn old;
    int window = 0;
    void SetUp() override
    {
        ogl2_proj_display_state_init(&s, 1.0);
        ogl2_proj_display_rects_update(&s, 101, 51);
        old = ogl2_proj_display_allowed_set(session);
        asked.clear();
        refuse_action = 0;
    }
    void TearDown() override { ogl2_proj_display_allowed_set(old); }
};

}  // namespace

TEST_F(ProjView, QuadRectanglesAndViewIds)
{
    // e = floor((101 - 3) / 2) = 49, h = ceil((51 - 3) / 2) = 24.
    const int want[5][4] = {{0, 0, 101, 51}, {0, 0, 49, 24}, {0, 27, 49, 24}, {52, 27, 49, 24}, {52, 0, 49, 24}};
    // View 0 is the whole window, and views 1 to 4 go round the quarters. The second column starts
    // at 49 + 3 = 52 and the second row at 24 + 3 = 27, so the far edges meet the window: 52 + 49
    // = 101 and 27 + 24 = 51.
    for (int v = 0; v < 5; ++v) {
        const ViewRect* r = ogl2_proj_display_rect_get(&s, v);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->x, want[v][0]) << v;
        EXPECT_EQ(r->y, want[v][1]) << v;
        EXPECT_EQ(r->width, want[v][2]) << v;
        EXPECT_EQ(r->height, want[v][3]) << v;
    }
    EXPECT_EQ(ogl2_proj_display_rect_get(&s, 5), nullptr);
    // A huge index has to fail the range check itself: multiplied by 4 in 32 bits, 0x40000000
    // would wrap to 0 and look valid.
    EXPECT_EQ(ogl2_proj_display_rect_get(&s, 0x40000000), nullptr);
    // A 1-pixel-high window: views without height get aspect 1.
    ogl2_proj_display_rects_update(&s, 100, 1);
    // By the formula above the height is (1 - 3) / 2 = -1, so a plain width / height would give a
    // negative aspect.
    EXPECT_EQ(s.rects[1].aspect, 1.0);
    EXPECT_LE(s.rects[2].height, 0);

    // Records and kinds by layout.
    EXPECT_NE(ogl2_proj_display_record_get(&s, 0), nullptr);
    // The single layout hands out record 0 alone; the other views answer null, and their kind
    // reads as 0.
    EXPECT_EQ(ogl2_proj_display_record_get(&s, 1), nullptr);
    EXPECT_EQ(ogl2_proj_display_view_kind(&s, 1), 0);
    ViewRecord records[5];
    for (int v = 0; v < 5; ++v) records[v] = s.records[v];
    records[4].kind = 5;
    ASSERT_EQ(ogl2_proj_display_layout_set(&s, &window, 0, records), 1);
    EXPECT_EQ(s.layout, PROJ_LAYOUT_QUAD);
    EXPECT_EQ(ogl2_proj_display_record_get(&s, 0), nullptr) << "record 0 kept but not handed out";
    // The kind of view 0 can still be read although its record is withheld, so a nonzero kind does
    // not prove that record_get returns a record.
    EXPECT_EQ(ogl2_proj_display_view_kind(&s, 0), s.records[0].kind);
    EXPECT_EQ(ogl2_proj_display_view_kind(&s, 4), 5);
    EXPECT_EQ(s.dirty, PROJ_DIRTY_ALL);
    int views[4];
    // The quad layout lists views 1 to 4 and leaves out the whole-window view 0, so four entries
    // are enough.
    ASSERT_EQ(ogl2_proj_display_views(&s, views), 4);
    EXPECT_EQ(views[0], 1);
    EXPECT_EQ(views[3], 4);
}

TEST_F(ProjView, RecordChangesTheSessionMayRefuse)
{
    ViewRecord same = s.records[0];
    // Setup may have left marks, so they are cleared first; the 1 checked below then comes from
    // this record_set alone.
    s.dirty = 0;
    // An equal record is never asked about and still marks the view.
    EXPECT_EQ(ogl2_proj_display_record_set(&s, &window, 0, &same), 1);
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(s.dirty, 1);

    struct Case {
        const char* what;
        int kind_before, kind_after;
        // 0 means that x1 keeps its value.
        double x1_after;
        // The action the session must be asked about, which is also the one refused in the first
        // attempt.
        int action;
    } cases[] = {
        {"another kind", 1, 2, 0, 2},
        {"standard view, window only", 1, 1, 77, 8},
        {"axonometric view, other angles", 5, 5, 0, 4},
    };
    for (const Case& c : cases) {
        // The kind is written straight into the state, not through record_set, so preparing a case
        // puts no question to the session.
        s.records[0].kind = c.kind_before;
        ViewRecord r = s.records[0];
        r.kind = c.kind_after;
        if (c.x1_after) r.x1 = c.x1_after;
        if (c.kind_after == 5) r.angle_x = s.records[0].angle_x + 10;
        asked.clear();
        refuse_action = c.action;
        const ViewRecord before = s.records[0];
        // The same record is offered twice, first refused and then allowed. The second call only
        // has something to change because the refusal left the stored record alone.
        EXPECT_EQ(ogl2_proj_display_record_set(&s, &window, 0, &r), -1) << c.what;
        ASSERT_EQ(asked.size(), 1u) << c.what;
        EXPECT_EQ(asked[0].second, c.action) << c.what;
        EXPECT_EQ(asked[0].first.window, &window);
        EXPECT_TRUE(ogl2_view_record_equal(&s.records[0], &before)) << c.what << ": unchanged";
        refuse_action = 0;
        EXPECT_EQ(ogl2_proj_display_record_set(&s, &window, 0, &r), 1) << c.what;
        EXPECT_EQ(s.records[0].kind, c.kind_after);
    }
    // The result is -1 here as well, so a caller cannot tell a view outside the layout from a
    // session's refusal by the return value.
    EXPECT_EQ(ogl2_proj_display_record_set(&s, &window, 2, &same), -1) << "not a view of the single layout";

    // A refused layout switch changes nothing.
    ViewRecord records[5];
    for (int v = 0; v < 5; ++v) records[v] = s.records[v];
    refuse_action = 1;
    s.dirty = 0;
    // A refused layout switch returns -2, unlike the -1 of a refused record, and leaves no dirty
    // mark that would cause a redraw.
    EXPECT_EQ(ogl2_proj_display_layout_set(&s, &window, 2, records), -2);
    EXPECT_EQ(s.layout, PROJ_LAYOUT_SINGLE);
    EXPECT_EQ(s.dirty, 0);
}

namespace {

std::vector<std::string> recorded;

// Takes the place of the drawing stages and writes down each call as its name, with ":arg" added
// when the argument is not 0. A bare "faces" therefore means faces with argument 0.
void recorder(const Ogl2PassCall* call)
{
    // Indexed by pass number, so the names must keep the order of the pass constants. A name left
    // out at the end would leave a null pointer, from which no std::string can be built.
    static const char* const names[PASS_COUNT] = {
        "prepare", "axes_clip", "clip", "shadow", "axes", "floor", "abuf_create", "cbox", "sect_faces", "faces",
        "abuf_resolve", "abuf_clear", "floor_mark", "depth_clear", "prepass", "ortho_grid", "axis_marks",
        "hidden", "hatch", "edges", "measure", "points", "refpoints", "axes_depth", "floor_after", "floor_over",
        "extras", "overlays", "abuf_free"};
    std::string s = names[call->pass];
    if (call->arg) s += ":" + std::to_string(call->arg);
    recorded.push_back(s);
}

// Gives recorder to the registry guard, so it must be constructed before the first render call. It
// does not empty recorded; a test with several cases does that itself.
struct Recording : PassRegistryGuard {
    Recording() : PassRegistryGuard(recorder) {}
};

std::string join(const std::vector<std::string>& v)
{
    std::string s;
    for (const std::string& x : v) s += (s.empty() ? "" : " ") + x;
    return s;
}

}  // namespace

TEST(ProjRender, StagesOfOneSampleByRenderFlags)
{
    Recording rec;
    struct Case {
        const char* what;
        // The rows are best read in pairs. 0x145 and 0x45 differ in bit 0x100: with it faces are
        // drawn and prepass gets 1, without it there are no faces and prepass gets 2. For the mask
        // in the table, 0x141 & 0x205e is 0x40 and depth_clear drops out, while 0x145 gives 0x44
        // and keeps it.
        int flags;
        int kind;
        int mode;
        // With abuffer set, 0x40101 draws faces twice, plain and then as faces:1; adding 0x80000
        // leaves only faces:1 between abuf_create and abuf_resolve.
        int abuffer, clip_box, local;
        const char* want;
    } cases[] = {
        {"shaded", 0x101, 1, 1, 0, 0, 0, "clip faces depth_clear edges:6 extras overlays abuf_free"},
        {"solid only", 0x41, 1, 1, 0, 0, 0, "clip edges:6 extras overlays abuf_free"},
        {"solid shaded with edges", 0x145, 1, 1, 0, 0, 0,
         "clip faces depth_clear prepass:1 edges:7 extras overlays abuf_free"},
        {"solid shaded, no edges: 0x205e is exactly 0x40", 0x141, 1, 1, 0, 0, 0,
         "clip faces edges:6 extras overlays abuf_free"},
        {"solid with edges, not shaded", 0x45, 1, 1, 0, 0, 0, "clip prepass:2 edges:7 extras overlays abuf_free"},
        {"transparency and x-ray", 0xC0101, 1, 1, 1, 0, 0,
         "clip abuf_create faces:1 abuf_resolve abuf_clear depth_clear edges:6 extras overlays abuf_free"},
        {"transparency alone", 0x40101, 1, 1, 1, 0, 0,
         "clip abuf_create faces faces:1 abuf_resolve abuf_clear depth_clear edges:6 extras overlays abuf_free"},
        {"plot cut-out: no overlays; local coordinates: no extras", 0x101, 1, 2, 0, 0, 1,
         "clip faces depth_clear edges:6 abuf_free"},
        {"all axes in an axonometric view", 0x401, 5, 1, 0, 0, 0,
         "axes_clip clip axes:1 axes:2 edges:6 axes_depth axes:5 axes:6 extras overlays abuf_free"},
        {"all axes and grid in a plan view", 0x1441, 1, 1, 0, 0, 0,
         "clip floor:1 ortho_grid axis_marks edges:6 floor_after:1 floor_over:1 extras overlays abuf_free"},
        {"shadow plane, shaded, with the clip box", 0x301, 2, 1, 0, 1, 0,
         "clip shadow cbox sect_faces:1 cbox:1 faces floor floor_mark depth_clear edges:6 floor_after floor_over "
         "extras overlays abuf_free"},
        {"hidden edges, hatching, points and reference points", 0x4024dd, 3, 1, 0, 0, 0,
         "clip prepass:2 axis_marks hidden:23 hatch edges:7 points:13 refpoints:14 extras overlays abuf_free"},
    };
    for (const Case& c : cases) {
        recorded.clear();
        DisplayRecord display = {};
        display.render_flags = c.flags;
        display.render_mode = c.mode;
        ViewRecord record;
        ogl2_view_record_init(&record);
        record.kind = c.kind;
        // Built anew for each case, so nothing one sample leaves in the state can change the
        // stages of the next.
        ViewRenderState state = {};
        state.abuffer_wanted = c.abuffer;
        state.clip_box_active = c.clip_box;
        state.local_coords = c.local;
        FrameBufferBinding binding = {};
        // Stages are recorded instead of run, so the null model and other null pointers are enough
        // for checking which ones are chosen.
        render_ogl2_proj_one_sample(nullptr, &display, &binding, nullptr, &record, nullptr, nullptr, nullptr, &state,
                                    0, 0);
        EXPECT_EQ(join(recorded), c.want) << c.what;
    }
}

TEST(ProjRender, FramebufferSizesSamplesAndTheResolveSampleCount)
{
    int w, h;
    ogl2_fbo_pow2_size_for(&w, &h, 800, 600, 0);
    EXPECT_EQ(w, 1024);
    EXPECT_EQ(h, 1024);
    // A size of 0 is raised to 1, the smallest power of two, so no side becomes empty.
    ogl2_fbo_pow2_size_for(&w, &h, 0, 1, 0);
    EXPECT_EQ(w, 1);
    EXPECT_EQ(h, 1);
    ogl2_fbo_pow2_size_for(&w, &h, 800, 600, 1);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
    // Requests above 4 start at 4, and 1 or 0 gives 0, meaning no multisampling is tried.
    EXPECT_EQ(ogl2_fbo_first_sample_try(16), 4);
    EXPECT_EQ(ogl2_fbo_first_sample_try(2), 2);
    EXPECT_EQ(ogl2_fbo_first_sample_try(1), 0);
    EXPECT_EQ(ogl2_fbo_first_sample_try(0), 0);

    // The A-buffer resolves with the samples of what is bound, not of the window.
    FrameBuffer fb = {};
    fb.samples = 4;
    FrameBufferBinding b = {FBB_MULTISAMPLED, 2, &fb, 8};
    EXPECT_EQ(ogl2_fbo_bound_samples(&b), 4);
    b.bound_kind = 1;
    // Kind 1 counts as one sample even though the attached buffer still says 4; with kind 0 and no
    // buffer the 8 stored in the binding is used.
    EXPECT_EQ(ogl2_fbo_bound_samples(&b), 1);
    b.bound_kind = 0;
    b.bound = nullptr;
    EXPECT_EQ(ogl2_fbo_bound_samples(&b), 8);
}

TEST(ProjRender, FramePacer)
{
    FramePacer p;
    // 1000 counts per second, 1 s budget, 1/50 s frames: the first step already counts
    // the four initial frame slots' average (20 counts).
    ogl2_frame_pacer_start_at(&p, 1.0, 0.02, 5000, 1000);
    // The clock count is passed in, which makes the result exact: 0 counts elapsed plus the
    // average of 20, over a budget of 1000, is 0.02. This first step stores no frame time, so
    // ring_index stays 0.
    EXPECT_DOUBLE_EQ(ogl2_frame_pacer_step_at(&p, 5000), 0.02);
    EXPECT_EQ(p.ring_index, 0);
    // A 100-count frame: ring (100, 20, 20, 20), average 40.
    EXPECT_DOUBLE_EQ(ogl2_frame_pacer_step_at(&p, 5100), (100 + 40) / 1000.0);
    // The 900-count frame makes the ring (100, 900, 20, 20) with average 260; (1000 + 260) / 1000
    // is 1.26, held at 1.
    EXPECT_DOUBLE_EQ(ogl2_frame_pacer_step_at(&p, 6000), 1.0);
    ogl2_frame_pacer_start_at(&p, 0.0, 0, 0, 1000);
    EXPECT_DOUBLE_EQ(ogl2_frame_pacer_step_at(&p, 0), 1.0) << "budget 0";
    // A script's huge or endless duration runs on and on; one that is not a number ends.
    for (double seconds : {1e30, HUGE_VAL}) {
        ogl2_frame_pacer_start_at(&p, seconds, 0.02, 0, 1000);
        // Neither duration fits a 64-bit count, so the budget stops at 2^62, half the signed
        // range. A million counts of it is a progress of roughly 1e-13.
        EXPECT_EQ(p.budget, int64_t(1) << 62) << seconds;
        EXPECT_LT(ogl2_frame_pacer_step_at(&p, 1000000), 1e-9) << seconds;
    }
    ogl2_frame_pacer_start_at(&p, std::nan(""), 0.02, 0, 1000);
    EXPECT_DOUBLE_EQ(ogl2_frame_pacer_step_at(&p, 0), 1.0);
}

TEST(ProjRender, SunPresetsAndLights)
{
    double d[4];
    ogl2_sun_direction(d, 4);
    // The preset is the vector (2, 1, 3) brought to length 1, since 4 + 1 + 9 = 14; the fourth
    // component 0 marks a direction, not a point.
    EXPECT_DOUBLE_EQ(d[0], 2 / std::sqrt(14.0));
    EXPECT_DOUBLE_EQ(d[1], 1 / std::sqrt(14.0));
    EXPECT_DOUBLE_EQ(d[2], 3 / std::sqrt(14.0));
    EXPECT_EQ(d[3], 0);
    double other[4];
    ogl2_sun_direction(d, 0);
    ogl2_sun_direction(other, 42);
    EXPECT_DOUBLE_EQ(d[0], -2 / std::sqrt(14.0));
    EXPECT_DOUBLE_EQ(other[2], d[2]);
    float sky[4], ambient[4];
    ogl2_light_sky_default(sky);
    EXPECT_EQ(sky[0], 0.5f);
    ProjectModel* m = model_static();
    opt_ambient_light_set(m, 0.45);
    EXPECT_DOUBLE_EQ(ogl2_light_ambient_get(m, ambient), 0.45);
    opt_ambient_light_set(m, 3);
    // An option value of 3 is limited to 1 when it is read.
    EXPECT_DOUBLE_EQ(ogl2_light_ambient_get(m, ambient), 1.0);
    EXPECT_EQ(ambient[3], 1.0f);
}

TEST(ProjRender, TransformationBlockOfA800By600View)
{
    ViewRect rect = {0, 0, 800, 600, 800.0 / 600};
    ViewTransform vt;
    ogl2_view_transform_init(&vt);
    ogl2_view_projection_set(&vt, VT_ORTHO, -4, 4, -3, 3, 1, 100);
    // The combined matrix has to be up to date before the block is filled, because the block takes
    // its total transformation from it.
    ogl2_view_combined_update(&vt);
    TrafoBlock b;
    ogl2_trafo_block_fill(&b, &rect, &vt);
    EXPECT_FLOAT_EQ(b.viewport[0], 800);
    EXPECT_FLOAT_EQ(b.viewport[1], 600);
    // The last two viewport entries are the reciprocals of the size: 1 / 800 = 0.00125 and 1 /
    // 600.
    EXPECT_FLOAT_EQ(b.viewport[2], 0.00125f);
    EXPECT_FLOAT_EQ(b.viewport[3], 1 / 600.0f);
    // One pixel step is the window width over the pixel count along the screen axes.
    EXPECT_FLOAT_EQ(std::hypot(b.viewplane_u[0], b.viewplane_u[1], b.viewplane_u[2]), 8 / 800.0f);
    EXPECT_FLOAT_EQ(std::hypot(b.viewplane_v[0], b.viewplane_v[1], b.viewplane_v[2]), 6 / 600.0f);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(b.trafo_total_d[i], vt.combined[i]);
    EXPECT_EQ(b.eye_pos_f[3], 0.0f) << "orthographic: a direction";
}

TEST(ProjRender, StageMarkersOnlyForAVerboseListener)
{
    Recording rec;
    DisplayRecord display = {};
    display.render_flags = 0x101;
    display.render_mode = 1;
    ViewRecord record;
    ogl2_view_record_init(&record);
    FrameBufferBinding binding = {};
    for (int level : {5, 4}) {
        // Each level gets a ring of its own, so markers logged at level 5 cannot be counted in the
        // pass for level 4.
        EvlogTestRing ring(1u << 16, level);
        ViewRenderState state = {};
        render_ogl2_proj_one_sample(nullptr, &display, &binding, nullptr, &record, nullptr, nullptr, nullptr, &state,
                                    0, 0);
        std::vector<std::string> markers;
        for (const EvlogRecord& r : ring.records()) {
            if (r.level != 5 || r.category != 1 || r.fields.size() != 2 || r.fields[0].text8 != "OpenGL Marker")
                continue;
            // Inserting at the front reverses the order in which the ring returns its records. The
            // prefix is cut by length alone, blank before "_one_sample" included, so a change to
            // the marker text must be made here too.
            markers.insert(markers.begin(), r.fields[1].text8.substr(std::string("render_ogl2_proj _one_sample ").size()));
        }
        EXPECT_EQ(join(markers), level == 5 ? "1 2 3 4 5 8 8 a" : "") << level;
    }
}
