// Part labels, banding labels and processing marks drawn into a recording sink.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "album/albumsheet.h"
#include "annotation/annview.h"
#include "annotation/partlabel.h"
#include "appearance/layer.h"
#include "appearance/mat.h"
#include "attributes/attrcol.h"
#include "attributes/partprops.h"
#include "core/str.h"
#include "expr/scripthost.h"
#include "dimfix.h"
#include "geometry/bandlabel.h"
#include "geometry/oglview.h"
#include "model/bandentry.h"
#include "model/bandstrip.h"
#include "model/fmtinput.h"
#include "model/millmark.h"
#include "model/optload.h"
#include "model/options.h"
#include "model/params.h"
#include "model/partdata.h"
#include "geometry/partfixture.h"
#include "support/albumfix.h"
#include "support/cputime.h"

namespace {

using geomtest::Edge;
using geomtest::P3;

// Flat boards of four corners in the XY plane, one face, their four edges.
struct Boards : geomtest::PartModel {
    ViewTransform vt{};
    ViewRecord record{};
    PartLabelList list{};
    RecSink rec;
    double H = 0;  // label height in model units (path 0)

    Boards()
    {
        start();
        ogl2_view_transform_init(&vt);
        ogl2_view_record_init(&record);
        record.kind = 1;
        FlatTextSettings s{};
        opt_layflat_read(&model, &s);
        H = s.height_model;
    }
    ~Boards() override { annot_part_labels_free(&list); }
    void start()
    {
        opt_fields_start_values(&model);
        layer_visible_set(&model, 1, 1);
        partdata_wb_table_ensure(&model);
    }
    // An empty model again, for the next row of a table.
    void restart()
    {
        annot_part_labels_free(&list);
        model_free_all(&model);
        model = ProjectModel{};
        start();
        rec.calls.clear();
    }

    // A labelled board (an attached element of WB type 8) of w by h at (x, y).
    int board(double x, double y, double w, double h, int flat = 1, const char16_t* pos = u"", int ws = 0x4000)
    {
        const int p = add_part({{x, y, 0}, {x + w, y, 0}, {x + w, y + h, 0}, {x, y + h, 0}}, {{1, 2, 3, 4}},
                               {{1, 2, 1, 0}, {2, 3, 1, 0}, {3, 4, 1, 0}, {4, 1, 1, 0}});
        attr_part_layer_set(&model, p, 1);
        attr_part_workshop_flags_set(&model, p, ws, 0);
        attr_part_flat_data_set(&model, p, flat, 0);
        attr_part_name_set(&model, p, u"Side");
        if (*pos) attr_part_position_no_set(&model, p, pos);
        partdata_wb_type_set(&model, p, 8);
        return p;
    }
    int build(int kind = 1, int path = 0, int sheet = 0, int entity = 0, int mode = 2)
    {
        annot_part_labels_free(&list);
        record.kind = kind;
        return annot_part_labels_build(&model, &vt, kind, sheet, entity, path, mode, nullptr, &list);
    }
    void draw() { annot_part_labels_draw(rec.sink(), &vt, &record, &list); }
    std::vector<std::u16string> texts() const
    {
        std::vector<std::u16string> out;
        for (const SinkCall& c : rec.calls)
            if (c.op == "text") out.push_back(c.text);
        return out;
    }
    // The polyline that starts at move number k (0-based): its points.
    std::vector<std::pair<double, double>> path_points(int k) const
    {
        std::vector<std::pair<double, double>> pts;
        int moves = -1;
        for (const SinkCall& c : rec.calls) {
            if (c.op == "move") ++moves;
            if (moves == k && (c.op == "move" || c.op == "line")) pts.push_back({c.v[0], c.v[1]});
            if (moves > k) break;
        }
        return pts;
    }
};

TEST_F(Boards, FlatValueTwoDrawsAnArcWithTicksAndTheSecondProgrammeText)
{
    const struct {
        int flat;
        int arc;
        int lines;  // straight segments before the rim
        bool second;
    } rows[] = {{1, 0, 1, false}, {2, 1, 3, true}, {3, 1, 3, false}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.flat);
        restart();
        board(0, 0, 600, 300, r.flat, u"7");
        ASSERT_EQ(build(), 1);
        const PartLabelItem& item = list.items[1];
        EXPECT_EQ(item.arc, r.arc);
        EXPECT_EQ(item.circle, 1 - r.arc);
        EXPECT_NEAR(item.radius, 1.69 * H, 1e-9);
        draw();
        const auto t = texts();
        EXPECT_EQ(std::count(t.begin(), t.end(), u"2nd prog."), r.second ? 1 : 0);
        EXPECT_EQ(std::count(t.begin(), t.end(), u"7"), 1);
        const auto rim = path_points(r.lines);
        ASSERT_EQ(int(rim.size()), r.arc ? 145 : 25);
        for (const auto& [x, y] : rim) EXPECT_NEAR(std::hypot(x - item.cx, y - item.cy), item.radius, 1e-6);
        if (r.arc) {
            // From 225 degrees round to 135; both ticks start at the arc's end.
            const double R = item.radius;
            EXPECT_NEAR(rim.front().first, item.cx + R * std::cos(225 * M_PI / 180), 1e-6);
            EXPECT_NEAR(rim.back().second, item.cy + R * std::sin(135 * M_PI / 180), 1e-6);
            for (int k : {0, 1}) {
                const auto tick = path_points(k);
                EXPECT_NEAR(tick[0].first, rim.back().first, 1e-6);
                EXPECT_NEAR(tick[0].second, rim.back().second, 1e-6);
                EXPECT_NEAR(std::hypot(tick[1].first - tick[0].first, tick[1].second - tick[0].second), 0.3 * R, 1e-6);
            }
        }
    }
}

TEST_F(Boards, TextsDescribeTheBoardAndItsNumber)
{
    board(0, 0, 600, 300, 1, u"A12");
    board(0, 1000, 600, 300);
    ASSERT_EQ(build(), 2);
    EXPECT_EQ(std::u16string(list.items[1].texts[0].text), u"Side (600 x 300)");
    EXPECT_EQ(std::u16string(list.items[1].texts[2].text), u"A12");
    EXPECT_EQ(std::u16string(list.items[2].texts[2].text), u"2") << "no position number: the part number";
    // The number stands in the circle, the name above the underline's end.
    const PartLabelItem& a = list.items[1];
    EXPECT_DOUBLE_EQ(a.texts[2].x, a.cx);
    EXPECT_DOUBLE_EQ(a.texts[2].y, a.cy);
    EXPECT_EQ(a.texts[0].anchor_kind, 4);
    EXPECT_NEAR(a.texts[0].y - a.lines[0][1], 0.3 * H, 1e-9);
    // Mode 2 hangs the label below the board's bottom edge.
    EXPECT_NEAR(a.lines[0][1], -4.563 * H, 1e-9);
}

TEST_F(Boards, PartFilterTwoLeavesACircleWithTheNumberOnly)
{
    board(0, 0, 600, 300, 2, u"5");
    SheetEntity* e = album_fix_entity(&model, 1, 1, 1);
    ASSERT_TRUE(e);
    e->part_filter = 2;
    ASSERT_EQ(build(1, 0, 1, 1), 1);
    draw();
    EXPECT_EQ(texts(), std::vector<std::u16string>{u"5"});
    EXPECT_EQ(list.items[1].circle, 1);
    EXPECT_EQ(list.items[1].arc, 0);
    EXPECT_EQ(list.items[1].line_count, 0) << "no underline";
}

TEST_F(Boards, TallBoardsTurnTheirTextsExceptOnPathOne)
{
    const struct {
        double w, h;
        int path;
        double angle;
    } rows[] = {{100, 201, 0, 90}, {100, 200, 0, 0}, {100, 201, 1, 0}, {300, 100, 0, 0}};
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.w << " x " << r.h << " path " << r.path);
        restart();
        board(0, 0, r.w, r.h);
        ASSERT_EQ(build(1, r.path), 1);
        for (const PartLabelText& t : list.items[1].texts)
            if (t.text) {
                EXPECT_EQ(t.angle, r.angle);
            }
    }
}

TEST_F(Boards, OnlyBoardsInPlanAndAxonometricViewsAreLabelled)
{
    board(0, 0, 600, 300);
    const struct {
        int kind, labels;
    } kinds[] = {{1, 1}, {5, 1}, {2, 0}, {3, 0}, {-1, 0}};
    for (const auto& k : kinds) {
        EXPECT_EQ(build(k.kind), k.labels) << "kind " << k.kind;
        rec.calls.clear();
        draw();
        EXPECT_EQ(texts().empty(), k.labels == 0) << "kind " << k.kind;
    }
    build(5);
    EXPECT_EQ(list.items[1].axes, 1) << "texts follow the projected axes";
    EXPECT_EQ(build(1, 0, 0, 0, 0), 0) << "text mode 0";

    attr_part_workshop_flags_set(&model, 1, 0, 0);
    EXPECT_EQ(build(), 0) << "neither attached nor 0x8001";
    attr_part_workshop_flags_set(&model, 1, 0x4000, 0);
    partdata_wb_type_set(&model, 1, 7);
    EXPECT_EQ(build(), 0) << "not a board";
}

TEST_F(Boards, CircleSizeIsWrittenForTheMarksEvenWithoutLabels)
{
    double size = 0;
    EXPECT_EQ(annot_part_labels_build(&model, &vt, 3, 0, 0, 0, 2, &size, &list), 0);
    EXPECT_NEAR(size, 1.3 * H, 1e-9);
}

// Processing marks and arrow marks: a board with a milling line along its bottom edge.
struct Marks : Boards {
    int p = 0;
    Marks()
    {
        p = board(0, 0, 600, 300, 1, u"", 0x8000);
        BandingEntry r{};
        r.state = 2;
        r.layer_count = 1;
        r.layers[0].number = 2;
        const int a = banding_entry_find_or_add(&model, &r, 1);
        EXPECT_GT(a, 0);
        banding_edge_entry_index_set(&model, 1, a);
        banding_entry_flag_set(&model, 1);
        opt_show_milling_set(&model, 1);
        const Point3 at{100, 0, 0}, dir{1, 0, 0};
        EXPECT_EQ(partdata_wb_point_pair_add(&model, p, &at, &dir, 0), 1);
    }
    // The first triangle's first two corners span one side of the start square.
    double square_side() const
    {
        for (const SinkCall& c : rec.calls)
            if (c.op == "triangle") return std::hypot(c.v[2] - c.v[0], c.v[3] - c.v[1]);
        return 0;
    }
};

TEST_F(Marks, MetricMarksAreOfOneSizeOnScreenAndFollowTheLabelsOnSheets)
{
    EXPECT_EQ(annot_process_marks_needed(&model, 1), 1);
    EXPECT_EQ(annot_process_marks_needed(&model, 3), 0);
    vt.x1 = 5000, vt.y1 = 5000;  // a far view: the size stays
    annot_process_marks_draw(&model, rec.sink(), 1, &vt, 0, 0, 0, 0);
    EXPECT_NEAR(square_side(), 20.25, 1e-9);
    EXPECT_EQ(rec.count("triangle"), 3) << "square and head";
    rec.calls.clear();
    annot_process_marks_draw(&model, rec.sink(), 1, &vt, 40, 1, 0, 0);
    EXPECT_NEAR(square_side(), 30, 1e-9);
    rec.calls.clear();
    annot_process_marks_draw(&model, rec.sink(), 3, &vt, 0, 0, 0, 0);
    EXPECT_EQ(rec.count("triangle"), 0) << "no marks in a side view";
    opt_show_milling_set(&model, 0);
    EXPECT_EQ(annot_process_marks_needed(&model, 1), 0);
}

TEST_F(Marks, ArrowHeadTipsSixSizesAhead)
{
    const double start[3] = {10, 20, 0}, end[3] = {10, 25, 0};
    sink_draw_process_arrow(rec.sink(), start, end, 9, &vt, 2);
    ASSERT_EQ(rec.count("triangle"), 3);
    const SinkCall* head = nullptr;
    for (const SinkCall& c : rec.calls)
        if (c.op == "triangle") head = &c;
    EXPECT_NEAR(head->v[0], 10, 1e-9);
    EXPECT_NEAR(head->v[1], 32, 1e-9) << "tip at 6 sizes along the mark, whatever its length";
    EXPECT_NEAR(std::hypot(head->v[2] - head->v[4], head->v[3] - head->v[5]), 2 * 3 * std::sin(15 * M_PI / 180), 1e-9);
    EXPECT_EQ(rec.calls.front().op, "pen");
    EXPECT_EQ(rec.calls.front().v[0], 9);
}

TEST_F(Marks, ArrowMarksMoveToTheSideOfTheirBandingLayer)
{
    MillMark k{{0, 0, 0}, {50, 0, 0}, 0, {0, 0, 1}};
    ASSERT_EQ(mark_append(&model, &k), 1);
    k.edge = 1;  // layer value 2: moved by +10.125 along direction x normal
    ASSERT_EQ(mark_append(&model, &k), 2);
    annot_arrow_marks_draw(&model, rec.sink(), &vt);
    std::vector<double> square_y;
    for (const SinkCall& c : rec.calls)
        if (c.op == "triangle") square_y.push_back((c.v[1] + c.v[5]) / 2);  // a square's diagonal midpoint
    ASSERT_EQ(square_y.size(), 6u);
    EXPECT_NEAR(square_y[0], 0, 1e-9) << "through the edge itself";
    EXPECT_NEAR(square_y[3], -10.125, 1e-9);
}

// Banding labels: a board banded along its bottom edge.
struct Banding : Boards {
    Banding()
    {
        board(0, 0, 600, 300);
        LegacyBandingRecord r{};
        r.present = 1;
        str_set_copy(&r.desc.name, u"Oak");
        r.desc.thickness = 2;
        EXPECT_EQ(banding_edge_strip_assign(&model, 1, &r), 0);
        banding_record_free(&r);
        opt_show_banding_set(&model, 1);
        opt_layflat_read(&model, &settings);
    }
    FlatTextSettings settings{};
};

TEST_F(Banding, LabelsAreKeptPerViewKindAndDrawnWithTheirLine)
{
    EXPECT_EQ(annot_banding_labels_needed(&model, 1), 1);
    EXPECT_EQ(annot_banding_labels_needed(&model, 3), 0);
    annot_banding_labels_draw(&model, rec.sink(), &record, &vt, &settings, 0, 0, 0);
    EXPECT_EQ(texts(), std::vector<std::u16string>{u"Oak, 2"});
    EXPECT_EQ(rec.count("line"), 1);
    const BandingLabelCache* c = banding_display_cache(&model);
    EXPECT_EQ(c->state, 1);
    ASSERT_TRUE(c->labels);

    record.kind = 5;
    rec.calls.clear();
    annot_banding_labels_draw(&model, rec.sink(), &record, &vt, &settings, 0, 0, 0);
    EXPECT_EQ(c->view_kind, 5);
    ASSERT_TRUE(c->labels);
    EXPECT_EQ(c->labels->items[1].oriented, 1) << "rebuilt for the other kind";
    EXPECT_EQ(rec.count("line"), 1);

    rec.calls.clear();
    annot_banding_labels_draw(&model, rec.sink(), &record, &vt, &settings, 0, 0, 2);
    EXPECT_TRUE(rec.calls.empty()) << "nothing on path 2";
}

// Banding whose thickness the strip leaves to its material, whose attribute holds a text
// in the expression dialect.
struct BandingTexts : Boards {
    BandingTexts()
    {
        opt_show_banding_set(&model, 1);
        opt_layflat_read(&model, &settings);
    }
    // A material whose thickness attribute is the text; its id.
    int material(const char16_t* name, const char16_t* thickness)
    {
        int m = 0;
        EXPECT_EQ(mat_add(&model, &m, 1), 0);
        EXPECT_EQ(mat_name_set(&model, m, name), 0);
        thickness_set(m, thickness);
        return mat_id_get(&model, m);
    }
    void thickness_set(int m, const char16_t* text)
    {
        EXPECT_EQ(attrstore_set_string(mat_attr_store(&model), m, 129, text), 0);
    }
    // A board beside the others, banded along its bottom edge with the material.
    void banded_board(int material_id)
    {
        const int p = board(700.0 * model_part_count(&model), 0, 600, 300);
        int first = 0, last = 0;
        model_part_edge_range(&model, p, &first, &last);
        LegacyBandingRecord r{};
        r.present = 1;
        r.desc.material_id = material_id;
        EXPECT_EQ(banding_edge_strip_assign(&model, first, &r), 0);
        banding_record_free(&r);
    }
    // The label texts of a paint that builds the labels anew.
    std::vector<std::u16string> paint()
    {
        rec.calls.clear();
        banding_display_cache_clear(&model);
        annot_banding_labels_draw(&model, rec.sink(), &record, &vt, &settings, 0, 0, 0);
        return texts();
    }
    FlatTextSettings settings{};
};

TEST_F(BandingTexts, ThicknessTextsAreEvaluatedOverTheParameters)
{
    params_add(&model, u"W", u"1.5", 0, 0);
    const int a = material(u"lib\\Ash", u"1.5 + 0.5"), b = material(u"lib\\Beech", u"2 * W");
    const int c = material(u"lib\\Cherry", u"nil + 1");
    for (int id : {a, b, c}) banded_board(id);
    EXPECT_EQ(paint(), (std::vector<std::u16string>{u"Ash, 2", u"Beech, 3", u"Cherry"}));
    // A changed text and changed parameters are evaluated anew.
    thickness_set(1, u"4");
    params_free(&model);
    params_add(&model, u"W", u"2", 0, 0);
    EXPECT_EQ(paint(), (std::vector<std::u16string>{u"Ash, 4", u"Beech, 4", u"Cherry"}));
}

// Every banded edge shows the thickness, in every paint: a text that runs to the limit
// costs that once, not once per edge and per paint. The limit here is a count of
// instructions, so that the work of one evaluation is the same however loaded the machine.
TEST_F(BandingTexts, ATextIsEvaluatedOncePerChange)
{
    const ScriptRunLimits old = script_run_limits_set({50000000, 0});
    const char16_t* loop = u"(function() while true do end end)()";
    double value = 0;
    int64_t start = thread_cpu_ms();
    ASSERT_EQ(fmt_value_parse_or_default(&model, 0.0, &value, loop, 0, nullptr), 1);
    const int64_t once = thread_cpu_ms() - start;
    const int ash = material(u"lib\\Ash", u"2"), slow = material(u"lib\\Oak", loop);
    banded_board(ash);
    for (int k = 0; k < 5; ++k) banded_board(slow);
    const std::vector<std::u16string> shown = {u"Ash, 2", u"Oak", u"Oak", u"Oak", u"Oak", u"Oak"};
    start = thread_cpu_ms();
    EXPECT_EQ(paint(), shown);
    EXPECT_LT(thread_cpu_ms() - start, 2 * once + 200) << "the text ran more than once (once: " << once << " ms)";
    start = thread_cpu_ms();
    EXPECT_EQ(paint(), shown);
    EXPECT_LT(thread_cpu_ms() - start, once / 2 + 50) << "the failed text ran again (once: " << once << " ms)";
    script_run_limits_set(old);
}

// Three texts that each run to the time limit: one paint evaluates until their time
// together reaches one limit; the labels past it show no thickness and keep nothing, and a
// later paint takes the next text. Once each has run, a paint evaluates nothing.
TEST_F(BandingTexts, APaintSharesOneLimitAmongItsEvaluations)
{
    const int64_t limit_ms = 300;
    const ScriptRunLimits old = script_run_limits_set({INT64_MAX, limit_ms});
    banded_board(material(u"lib\\Ash", u"(function() while true do end end)()"));
    banded_board(material(u"lib\\Beech", u"(function() while 1 do end end)()"));
    banded_board(material(u"lib\\Cherry", u"(function() repeat until false end)()"));
    const std::vector<std::u16string> shown = {u"Ash", u"Beech", u"Cherry"};
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        const int64_t start = thread_cpu_ms();
        EXPECT_EQ(paint(), shown);
        EXPECT_LT(thread_cpu_ms() - start, limit_ms + 600);
        EXPECT_EQ(model.kept_values.count, round) << "one text per paint";
    }
    const int64_t start = thread_cpu_ms();
    EXPECT_EQ(paint(), shown);
    EXPECT_LT(thread_cpu_ms() - start, 100);
    script_run_limits_set(old);
}

}  // namespace
