// The DXF device: polylines, groups, texts in the code page, the version's header, and
// ezdxf loading and auditing what it writes.
#include "annotation/textparams.h"
#include "filedevfix.h"
#include "plot/plotdxf.h"
#include "plot/plotexport.h"
#include "plot/plotrender.h"

#include <cmath>
#include <fstream>
#include <map>

namespace {

using filedev::A4Sheet;

struct Dxf : A4Sheet {
    std::string text;
    DxfContext c{};
    explicit Dxf(int version = 0) { plotdev_dxf_init(&c, m, DxfWriter{filedev::string_output(&text), version}); }
    ~Dxf() override { plotdev_free_base(&c.base); }
    // Group code and value pairs.
    std::vector<std::pair<int, std::string>> groups() const
    {
        const std::vector<std::string> l = filedev::lines_of(text);
        std::vector<std::pair<int, std::string>> g;
        for (size_t i = 0; i + 1 < l.size(); i += 2) g.emplace_back(std::stoi(l[i]), l[i + 1]);
        return g;
    }
    size_t count(int code, const std::string& value) const
    {
        size_t n = 0;
        for (const auto& g : groups()) n += g.first == code && g.second == value;
        return n;
    }
};

TEST_F(Dxf, AMoveAndTwoLinesMakeOnePolylineOfThreeVertices)
{
    dxf_select_pen(&c.base, 3);
    dxf_move(&c.base, 400, 800);
    dxf_draw(&c.base, 440, 800);
    dxf_draw(&c.base, 440, 820);
    dxf_select_pen(&c.base, 4);
    dxf_draw(&c.base, 1, 1);  // no polyline open: nothing
    const std::vector<std::pair<int, std::string>> want = {
        {0, "POLYLINE"}, {8, "0"}, {62, "3"}, {66, "1"},
        {0, "VERTEX"}, {8, "0"}, {10, "10.0"}, {20, "20.0"},
        {0, "VERTEX"}, {8, "0"}, {10, "11.0"}, {20, "20.0"},
        {0, "VERTEX"}, {8, "0"}, {10, "11.0"}, {20, "20.5"},
        {0, "SEQEND"}};
    EXPECT_EQ(groups(), want);
}

TEST(DxfValues, RealsAndTexts)
{
    const struct {
        double value;
        const char* text;
    } reals[] = {{12.5, "12.5"}, {3, "3.0"}, {0, "0.0"}, {-0.025, "-0.025"}, {297, "297.0"}};
    char buf[64];
    for (const auto& r : reals) {
        dxf_real_text(r.value, buf, sizeof buf);
        EXPECT_STREQ(buf, r.text) << r.value;
    }
    const struct {
        const char16_t* text;
        int layer;
        const char* written;
    } texts[] = {
        {u"Caf\u00e9", 0, "Caf\xe9"},                   // Windows-1252 has it
        {u"\u00e9 \u03c9", 0, "\\U+00e9 \\U+03c9"},     // one unit it lacks: every one escaped
        {u"a\tb^c", 0, "a^Ib^ c"},                      // control characters and the caret
        {u"a/b c", 1, "a_b_c"},                          // layer names lose what DXF forbids
        {u"x.y=z", 1, "x_y_z"},
    };
    for (const auto& t : texts) {
        std::string out;
        DxfWriter w{filedev::string_output(&out), 0};
        ASSERT_EQ(dxf_write_text_value(&w, 1, t.text, -1, t.layer), 0);
        EXPECT_EQ(out, std::string("1\n") + t.written + "\n") << t.written;
    }
    EXPECT_EQ(dxf_unit_code(u"MM"), 4);
    EXPECT_EQ(dxf_unit_code(u"inch"), 1);
    EXPECT_EQ(dxf_unit_code(u"furlong"), 0);
}

TEST_F(Dxf, LineweightsSnapToTheStandardSet)
{
    m->appearance.pens.width[1] = 0.33;
    m->appearance.pens.width[2] = 0.26;
    m->appearance.pens.width[3] = 0;
    EXPECT_EQ(dxf_pen_lineweight(m, 1), 35);
    EXPECT_EQ(dxf_pen_lineweight(m, 2), 25);
    EXPECT_EQ(dxf_pen_lineweight(m, 3), 0);
}

TEST_F(Dxf, TextsStandAtTheirBaselineWithHeightAndAngle)
{
    TextDrawParams t{};
    t.text = u"Door";
    t.face = u"DejaVu Sans";
    t.anchor_kind = 12;
    t.height = 3.5;
    t.angle = 30;
    t.pen = 5;
    dxf_text_run(&c.base, 4000, 2000, &t, nullptr);
    const auto g = groups();
    ASSERT_FALSE(g.empty());
    EXPECT_EQ(g[0], (std::pair<int, std::string>{0, "TEXT"}));
    auto value = [&](int code) {
        for (const auto& p : g)
            if (p.first == code) return p.second;
        return std::string("<none>");
    };
    EXPECT_NEAR(std::stod(value(10)), 100, 1e-9);
    EXPECT_NEAR(std::stod(value(20)), 50, 1e-9);
    EXPECT_NEAR(std::stod(value(40)), 3.5, 1e-9);
    EXPECT_NEAR(std::stod(value(50)), 30, 1e-9);
    EXPECT_EQ(value(1), "Door");
    EXPECT_EQ(value(62), "5");
    EXPECT_EQ(value(41), "<none>");
    EXPECT_EQ(value(51), "<none>");
}

// A block of three lines turned by each angle: every line's TEXT stands where the
// upright block's line stands, turned about the anchor (100, 50) mm by that angle, and
// carries the angle; upright, the lines run downwards one pitch apart.
TEST_F(Dxf, TextBlockLinesStandWhereTheTurnedBlockPutsThem)
{
    struct Line {
        double x, y, rotation;
    };
    auto lines_at = [this](double angle) {
        std::string out;
        DxfContext d{};
        plotdev_dxf_init(&d, m, DxfWriter{filedev::string_output(&out), 0});
        TextBlockParams t{};
        t.text = u"one\ntwo\nthree";
        t.face = u"DejaVu Sans";
        t.anchor_kind = 12;
        t.height = 3.5;
        t.angle = angle;
        t.pen = 5;
        dxf_text_block(&d.base, 4000, 2000, &t, nullptr);
        plotdev_free_base(&d.base);
        std::vector<Line> got;
        const std::vector<std::string> l = filedev::lines_of(out);
        for (size_t i = 0; i + 1 < l.size(); i += 2) {
            const int code = std::stoi(l[i]);
            if (code == 0 && l[i + 1] == "TEXT") got.push_back(Line{NAN, NAN, NAN});
            if (got.empty()) continue;
            if (code == 10) got.back().x = std::stod(l[i + 1]);
            if (code == 20) got.back().y = std::stod(l[i + 1]);
            if (code == 50) got.back().rotation = std::stod(l[i + 1]);
        }
        return got;
    };
    const std::vector<Line> upright = lines_at(0);
    ASSERT_EQ(upright.size(), 3u);
    const double pitch = upright[0].y - upright[1].y;
    EXPECT_GT(pitch, 3.5) << "one line below the other, at least a text height apart";
    EXPECT_NEAR(upright[1].y - upright[2].y, pitch, 1e-9);
    for (const double angle : {90.0, 30.0, 180.0, 270.0, -45.0, 135.0}) {
        SCOPED_TRACE(testing::Message() << "angle " << angle);
        const std::vector<Line> turned = lines_at(angle);
        ASSERT_EQ(turned.size(), 3u);
        const double co = std::cos(angle * M_PI / 180), si = std::sin(angle * M_PI / 180);
        for (size_t k = 0; k < 3; ++k) {
            const double dx = upright[k].x - 100, dy = upright[k].y - 50;
            EXPECT_NEAR(turned[k].x, 100 + co * dx - si * dy, 1e-9) << "line " << k;
            EXPECT_NEAR(turned[k].y, 50 + si * dx + co * dy, 1e-9) << "line " << k;
            EXPECT_NEAR(turned[k].rotation, angle, 1e-9) << "line " << k;
        }
    }
}

// A run's offset (2 mm along its base line, 1 mm up) moves its TEXT along the run's own
// axes: by its angle, or by the axes a dimension gives (the second one pointing down).
TEST_F(Dxf, RunOffsetsMoveAlongTheTextsAxes)
{
    const struct {
        const char* what;
        double angle;
        bool axes;
        double along[2], down[2];
        double x, y, rotation;
    } rows[] = {
        {"upright", 0, false, {}, {}, 102, 51, 0},
        {"a quarter turn", 90, false, {}, {}, 99, 52, 90},
        {"upside down", 180, false, {}, {}, 98, 49, 180},
        {"30 degrees", 30, false, {}, {}, 100 + std::sqrt(3.0) - 0.5, 51 + std::sqrt(0.75), 30},
        {"axes up the sheet", 45, true, {0, 1}, {1, 0}, 99, 52, 90},
        {"axes to the left", 45, true, {-1, 0}, {0, 1}, 98, 49, 180},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        std::string out;
        DxfContext d{};
        plotdev_dxf_init(&d, m, DxfWriter{filedev::string_output(&out), 0});
        TextDrawParams t{};
        t.text = u"W 600";
        t.face = u"DejaVu Sans";
        t.anchor_kind = 12;
        t.height = 3.5;
        t.angle = r.angle;
        t.axes_explicit = r.axes;
        t.x_axis[0] = r.along[0], t.x_axis[1] = r.along[1];
        t.y_axis[0] = r.down[0], t.y_axis[1] = r.down[1];
        t.offset_x = 2, t.offset_y = 1;
        t.pen = 5;
        dxf_text_run(&d.base, 4000, 2000, &t, nullptr);
        plotdev_free_base(&d.base);
        std::map<int, double> g;
        const std::vector<std::string> l = filedev::lines_of(out);
        for (size_t i = 0; i + 1 < l.size(); i += 2)
            if (l[i] == "10" || l[i] == "20" || l[i] == "50") g[std::stoi(l[i])] = std::stod(l[i + 1]);
        EXPECT_NEAR(g[10], r.x, 1e-9);
        EXPECT_NEAR(g[20], r.y, 1e-9);
        EXPECT_NEAR(g[50], r.rotation, 1e-9);
    }
}

struct Dxf2000 : Dxf {
    Dxf2000() : Dxf(1015) {}
};

using Groups = std::vector<std::pair<int, std::string>>;

// The header up to the start of the entities: the limits are the A4 landscape paper in
// millimetres, width first.
TEST_F(Dxf, R12HeaderLeavesOutLaterGroups)
{
    plot_render_sheet(&c.base, 1);
    EXPECT_EQ(c.status, 0);
    const Groups want = {{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, "AC1009"}, {9, "$DWGCODEPAGE"},
                         {3, "ANSI_1252"}, {9, "$LIMMIN"}, {10, "0.0"}, {20, "0.0"}, {9, "$LIMMAX"}, {10, "297.0"},
                         {20, "210.0"}, {9, "$EXTMIN"}, {10, "0.0"}, {20, "0.0"}, {30, "0.0"}, {9, "$EXTMAX"},
                         {10, "297.0"}, {20, "210.0"}, {30, "0.0"}, {9, "$PLINEGEN"}, {70, "1"}, {0, "ENDSEC"},
                         {0, "SECTION"}, {2, "ENTITIES"}};
    const Groups got = groups();
    ASSERT_GT(got.size(), want.size());
    EXPECT_EQ(Groups(got.begin(), got.begin() + long(want.size())), want);
    for (const char* var : {"$INSUNITS", "$EXTNAMES", "$ENDCAPS", "$JOINSTYLE", "$LWDISPLAY"})
        EXPECT_EQ(count(9, var), 0u) << var;
    for (const auto& g : groups()) EXPECT_TRUE(g.first != 100 && g.first != 370) << g.first << " " << g.second;
    EXPECT_EQ(groups().back(), (std::pair<int, std::string>{0, "EOF"}));
}

TEST_F(Dxf2000, LaterVersionsWriteUnitsMarkersAndWeights)
{
    m->appearance.pens.width[2] = 0.5;
    plot_render_sheet(&c.base, 1);
    const Groups want = {{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, "AC1015"}, {9, "$DWGCODEPAGE"},
                         {3, "ANSI_1252"}, {9, "$EXTNAMES"}, {290, "1"}, {9, "$INSUNITS"}, {70, "4"},
                         {9, "$LIMMIN"}, {10, "0.0"}, {20, "0.0"}, {9, "$LIMMAX"}, {10, "297.0"}, {20, "210.0"},
                         {9, "$EXTMIN"}, {10, "0.0"}, {20, "0.0"}, {30, "0.0"}, {9, "$EXTMAX"}, {10, "297.0"},
                         {20, "210.0"}, {30, "0.0"}, {9, "$ENDCAPS"}, {280, "1"}, {9, "$JOINSTYLE"}, {280, "1"},
                         {9, "$LWDISPLAY"}, {290, "1"}, {9, "$PLINEGEN"}, {70, "1"}, {0, "ENDSEC"}};
    const Groups got = groups();
    ASSERT_GT(got.size(), want.size());
    EXPECT_EQ(Groups(got.begin(), got.begin() + long(want.size())), want);
    EXPECT_GT(count(100, "AcDbEntity"), 0u);
    EXPECT_GT(count(370, "50"), 0u);
}

// An imperial project draws in inches: the limits are the paper's width and height in
// inches, and a vertex at 40 plot units (1 mm) lies at 1 / 25.4.
TEST_F(Dxf2000, AnImperialProjectDrawsInInches)
{
    model_unit_set(m, u"inch");
    DxfContext inch{};
    plotdev_dxf_init(&inch, m, DxfWriter{filedev::string_output(&text), 1015});
    plot_render_sheet(&inch.base, 1);
    plotdev_free_base(&inch.base);
    auto value_after = [&](const std::string& var, size_t k) {
        const Groups g = groups();
        for (size_t i = 0; i + k < g.size(); ++i)
            if (g[i] == std::pair<int, std::string>{9, var}) return std::stod(g[i + k].second);
        return -1.0;
    };
    EXPECT_EQ(value_after("$INSUNITS", 1), 1);
    EXPECT_NEAR(value_after("$LIMMAX", 1), 297 / 25.4, 1e-12);
    EXPECT_NEAR(value_after("$LIMMAX", 2), 210 / 25.4, 1e-12);
    EXPECT_NEAR(value_after("$EXTMAX", 1), 297 / 25.4, 1e-12);
    EXPECT_NEAR(value_after("$EXTMAX", 2), 210 / 25.4, 1e-12);
}

TEST_F(A4Sheet, EzdxfLoadsAndAuditsTheDrawing)
{
    str_copy_bounded(sheet_get(m, 1)->header, u"Caf\u00e9 list", SHEET_TEXT_UNITS);
    const int sheets[] = {1};
    ASSERT_EQ(plot_export_sheets(m, PLOT_EXPORT_DXF, sheets, 1, file("out").c_str(), nullptr), 0);
    // The system interpreter: the one the Debian package installs ezdxf for.
    std::ofstream(file("check.py")) << "import sys, ezdxf\n"
                                       "doc = ezdxf.readfile(sys.argv[1])\n"
                                       "auditor = doc.audit()\n"
                                       "msp = doc.modelspace()\n"
                                       "print('errors', len(auditor.errors))\n"
                                       "print('polylines', len(msp.query('POLYLINE')))\n"
                                       "for t in msp.query('TEXT'): print('text', t.dxf.text)\n";
    int status = -1;
    const std::string out = filedev::run("/usr/bin/python3 '" + file("check.py") + "' '" + file("out_1.dxf") + "' 2>&1", &status);
    ASSERT_EQ(status, 0) << out;
    EXPECT_NE(out.find("errors 0\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("polylines 0\n"), std::string::npos) << out;
    // The reader decodes the code page the header names.
    EXPECT_NE(out.find("text Caf\u00e9 list\n"), std::string::npos) << out;
}

}  // namespace
