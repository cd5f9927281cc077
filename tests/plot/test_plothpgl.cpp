// The HPGL device: set-up, strokes as the recording device sees them, pens and labels,
// and hp2xx reading what it writes.
#include "annotation/textparams.h"
#include "appearance/pen.h"
#include "filedevfix.h"
#include "plot/plotexport.h"
#include "plot/plothpgl.h"
#include "plot/plotrender.h"
#include "support/plotrec.h"

#include <cairo.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <cctype>
#include <algorithm>
#include <iterator>

namespace {

using filedev::A4Sheet;

// Two capitals, numbers separated by commas, a semicolon; or a label of printable
// ASCII up to the end-of-text character.
bool parses(const std::string& l)
{
    if (l.size() < 3 || !std::isupper(static_cast<unsigned char>(l[0])) || !std::isupper(static_cast<unsigned char>(l[1])))
        return false;
    if (l.compare(0, 2, "LB") == 0) {
        for (size_t i = 2; i + 2 < l.size(); ++i)
            if (l[i] < 0x20 || l[i] > 0x7e) return false;
        return l.compare(l.size() - 2, 2, "\x03;") == 0;
    }
    if (l.back() != ';') return false;
    for (size_t i = 2; i + 1 < l.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(l[i])) && l[i] != '.' && l[i] != ',' && l[i] != '-') return false;
    return true;
}

// A stroke's PU or PD: both numbers with four decimals (labels use two).
bool stroke_of(const std::string& l, std::vector<double>* out)
{
    if (l.compare(0, 2, "PU") != 0 && l.compare(0, 2, "PD") != 0) return false;
    const size_t comma = l.find(',');
    if (comma == std::string::npos) return false;
    for (size_t end : {comma, l.size() - 1}) {
        const size_t dot = l.rfind('.', end);
        if (dot == std::string::npos || end - dot != 5) return false;
    }
    *out = {l[1] == 'U' ? 21.0 : 22.0, std::stod(l.substr(2, comma - 2)), std::stod(l.substr(comma + 1))};
    return true;
}

struct Hpgl : A4Sheet {
    std::string text;
    HpglContext c{};
    Hpgl() { plotdev_hpgl_init(&c, m, filedev::string_output(&text)); }
    ~Hpgl() override { plotdev_free_base(&c.base); }
    std::vector<std::string> lines() const { return filedev::lines_of(text); }
};

TEST_F(Hpgl, EveryLineParsesAndTheStrokesAreTheRecordedOnes)
{
    // Pens whose colour components all differ: each is written as red, green, blue x 255.
    const double colours[3][3] = {{0.2, 0.4, 0.6}, {1, 0.5, 0}, {0, 0.1, 0.9}};
    for (int p = 2; p <= 4; ++p) {
        for (int k = 0; k < 3; ++k) pen_plot_color_set_component(m, p, k, colours[p - 2][k]);
        pen_width_set(m, p, 0.25 * p);
    }
    plot_render_sheet(&c.base, 1);
    EXPECT_EQ(c.status, 0);
    const std::vector<std::string> got = lines();
    ASSERT_GT(got.size(), 7u + 2 * 128 + 2);
    for (const std::string& l : got) EXPECT_TRUE(parses(l)) << l;
    const std::vector<std::string> head(got.begin(), got.begin() + 7);
    EXPECT_EQ(head, (std::vector<std::string>{"IN;", "SP0;", "CT;", "LT;", "PA;", "PU;", "RO0;"}));
    const std::vector<std::string> pens(got.begin() + 9, got.begin() + 15);
    EXPECT_EQ(pens, (std::vector<std::string>{"PW0.50,2;", "PC2,51.00,102.00,153.00;", "PW0.75,3;",
                                              "PC3,255.00,127.50,0.00;", "PW1.00,4;", "PC4,0.00,25.50,229.50;"}));
    // The last of the 128 pens, then the scaling.
    EXPECT_EQ(got[7 + 2 * 127].substr(got[7 + 2 * 127].size() - 5), ",128;");
    EXPECT_EQ(got[8 + 2 * 127].substr(0, 6), "PC128,");
    EXPECT_EQ(got[7 + 2 * 128], "IP0,0,11880,8400;");
    EXPECT_EQ(got[8 + 2 * 128], "SC0,11880,0,8400;");
    EXPECT_EQ(got.back(), "SP0;");

    std::vector<std::vector<double>> strokes;
    std::vector<double> one;
    for (const std::string& l : got)
        if (stroke_of(l, &one)) strokes.push_back(one);
    plottest::PlotRecorder rec(m);
    plot_render_sheet(rec.context(), 1);
    std::vector<std::vector<double>> want;
    for (const plottest::PlotCall& k : rec.calls)
        if (k.pos == 21 || k.pos == 22) want.push_back({double(k.pos), k.args[0], k.args[1]});
    ASSERT_EQ(strokes.size(), want.size());
    ASSERT_FALSE(want.empty());
    for (size_t i = 0; i < want.size(); ++i)
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(strokes[i][size_t(k)], want[i][size_t(k)], 1e-4) << i;
}

TEST_F(Hpgl, ARepeatedPenIsSelectedOnce)
{
    hpgl_select_pen(&c.base, 3);
    hpgl_select_pen(&c.base, 3);
    hpgl_select_pen(&c.base, 4);
    EXPECT_EQ(text, "SP3;\nSP4;\n");
}

TEST_F(Hpgl, LabelsTheirSizeOriginAndOffset)
{
    TextDrawParams t{};
    t.text = u"Door é\x03";
    t.anchor_kind = 15;
    t.height = 2.5;
    t.angle = 90;
    t.pen = 2;
    t.offset_x = 1;  // one millimetre along the text: 40 units up at 90°
    hpgl_text_run(&c.base, 100, 200, &t, nullptr);
    EXPECT_EQ(lines(), (std::vector<std::string>{"LO4;", "SP2;", "SI0.15,0.25;", "DI0.00,1.00;", "PU100.00,240.00;",
                                                 "LBDoor \xc3\xa9\x03;"}));
}

// A dimension text with its axes given runs along its first axis, whatever its angle
// says, and its offset moves the label along that axis.
TEST(HpglText, DirectionAndOffsetFollowExplicitAxes)
{
    const double r = std::sqrt(0.5);
    const struct {
        double ax, ay;
        const char *direction, *origin;
    } rows[] = {
        {1, 0, "DI1.00,0.00;", "PU140.00,200.00;"},  {0, 1, "DI0.00,1.00;", "PU100.00,240.00;"},
        {-1, 0, "DI-1.00,0.00;", "PU60.00,200.00;"}, {0, -1, "DI0.00,-1.00;", "PU100.00,160.00;"},
        {0.6, 0.8, "DI0.60,0.80;", "PU124.00,232.00;"}, {-r, r, "DI-0.71,0.71;", "PU71.72,228.28;"},
    };
    for (const auto& k : rows) {
        SCOPED_TRACE(k.direction);
        ProjectModel* m = nullptr;
        ASSERT_EQ(model_create(&m, 1), 0);
        std::string out;
        HpglContext c{};
        plotdev_hpgl_init(&c, m, filedev::string_output(&out));
        TextDrawParams t{};
        t.text = u"W 600";
        t.anchor_kind = 12;
        t.height = 2.5;
        t.angle = 45;  // not read when the axes are given
        t.axes_explicit = 1;
        t.x_axis[0] = k.ax, t.x_axis[1] = k.ay;
        t.y_axis[0] = k.ay, t.y_axis[1] = -k.ax;
        t.pen = 2;
        t.offset_x = 1;  // one millimetre along the first axis: 40 units
        hpgl_text_run(&c.base, 100, 200, &t, nullptr);
        plotdev_free_base(&c.base);
        model_release(m);
        const std::vector<std::string> l = filedev::lines_of(out);
        ASSERT_EQ(l.size(), 6u);
        EXPECT_EQ(l[3], k.direction);
        EXPECT_EQ(l[4], k.origin);
    }
}

TEST_F(Hpgl, BlockLinesMoveDownByLineNumber)
{
    TextBlockParams t{};
    t.text = u"one\r\ntwo\nthree";
    t.anchor_kind = 12;
    t.height = 5;
    t.width_value = 0.5;
    t.pen = 1;
    hpgl_text_block(&c.base, 10, 20, &t, nullptr);
    EXPECT_EQ(lines(), (std::vector<std::string>{"LO1;", "SP1;", "SI0.25,0.50;", "DI1.00,0.00;", "PU10.00,20.00;",
                                                 "LBone\x03;", "PU10.00,20.00;", "CP0,-1;", "LBtwo\x03;",
                                                 "PU10.00,20.00;", "CP0,-2;", "LBthree\x03;", "PU10.00,20.00;"}));
}

TEST_F(Hpgl, Hp2xxDrawsTheFrame)
{
    const int sheets[] = {1};
    ASSERT_EQ(plot_export_sheets(m, PLOT_EXPORT_HPGL, sheets, 1, file("out").c_str(), nullptr), 0);
    const std::string plt = file("out_1.plt");
    int status = -1;
    filedev::run("cd '" + dir.string() + "' && hp2xx -q -m png -f out.png '" + plt + "' 2>&1", &status);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(std::filesystem::exists(file("out.png")));
    // The same drawing as a plain bitmap: ink must run along the frame's left edge.
    filedev::run("cd '" + dir.string() + "' && hp2xx -q -m pbm -a 1 -d 100 -f out.pbm '" + plt + "' 2>&1", &status);
    ASSERT_EQ(status, 0);
    std::ifstream in(file("out.pbm"), std::ios::binary);
    std::string magic;
    int w = 0, h = 0, top = 1;
    in >> magic >> w >> h;
    if (magic == "P6") in >> top;
    in.get();
    ASSERT_TRUE(magic == "P4" || magic == "P6") << magic;
    ASSERT_GT(w, 100);
    ASSERT_GT(h, 50);
    std::vector<unsigned char> bits((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const bool colour = magic == "P6";
    const int stride = colour ? 3 * w : (w + 7) / 8;
    ASSERT_GE(int(bits.size()), stride * h);
    auto ink = [&](int x, int y) {
        if (!colour) return (bits[size_t(y * stride + x / 8)] >> (7 - x % 8)) & 1;
        const unsigned char* p = &bits[size_t(y * stride + 3 * x)];
        return int(p[0] + p[1] + p[2] < 3 * top * 3 / 4);
    };
    // hp2xx fits the drawing's extent: the frame is its outermost ink, so a column near
    // the left edge is inked over most of the height.
    int best = 0;
    for (int x = 0; x < w / 10; ++x) {
        int n = 0;
        for (int y = 0; y < h; ++y) n += ink(x, y);
        best = std::max(best, n);
    }
    EXPECT_GT(best, h * 8 / 10);
}

// hp2xx draws what the device wrote: a frame whose bottom and right sides are pen 2
// (red) and whose top and left sides are pen 3 (green), and a label of pen 4 (blue) whose
// axes point up, so that its letters stack upwards. The picture's ink, read back by
// colour: each pen's box where its strokes are, the label taller than wide.
TEST_F(Hpgl, Hp2xxDrawsThePensAndTheLabelDirectionAsWritten)
{
    const double colours[3][3] = {{1, 0, 0}, {0, 0.6, 0}, {0, 0, 1}};
    for (int p = 2; p <= 4; ++p)
        for (int k = 0; k < 3; ++k) pen_plot_color_set_component(m, p, k, colours[p - 2][k]);
    const PlotDevice* d = c.base.device;
    d->begin_page(&c.base, 1);
    d->pen(&c.base, 2);
    hpgl_move(&c.base, 0, 0);
    hpgl_draw(&c.base, 8000, 0);
    hpgl_draw(&c.base, 8000, 6000);
    d->pen(&c.base, 3);
    hpgl_draw(&c.base, 0, 6000);
    hpgl_draw(&c.base, 0, 0);
    TextDrawParams t{};
    t.text = u"ABCDEF";
    t.anchor_kind = 12;
    t.height = 10;
    t.axes_explicit = 1;
    t.x_axis[0] = 0, t.x_axis[1] = 1;
    t.y_axis[0] = 1, t.y_axis[1] = 0;
    t.pen = 4;
    hpgl_text_run(&c.base, 4000, 1000, &t, nullptr);
    d->end_page(&c.base, 1);
    {
        std::ofstream(file("drawn.plt"), std::ios::binary) << text;
    }
    int status = -1;
    filedev::run("cd '" + dir.string() + "' && hp2xx -q -m png -a 1 -d 100 -f drawn.png drawn.plt 2>&1", &status);
    ASSERT_EQ(status, 0);
    cairo_surface_t* png = cairo_image_surface_create_from_png(file("drawn.png").c_str());
    ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
    const int w = cairo_image_surface_get_width(png), h = cairo_image_surface_get_height(png);
    const int stride = cairo_image_surface_get_stride(png);
    const unsigned char* data = cairo_image_surface_get_data(png);
    auto rgb_at = [&](int x, int y) {
        uint32_t v;
        std::memcpy(&v, data + size_t(y) * size_t(stride) + 4 * size_t(x), 4);
        return v & 0xffffffu;
    };
    int x0 = w, y0 = h, x1 = -1, y1 = -1, other = 0;
    int bx0 = w, by0 = h, bx1 = -1, by1 = -1;  // the label's blue
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t rgb = rgb_at(x, y);
            if (rgb == 0xffffff) continue;
            x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            if (rgb == 0x0000ff) bx0 = std::min(bx0, x), by0 = std::min(by0, y), bx1 = std::max(bx1, x), by1 = std::max(by1, y);
            else if (rgb != 0xff0000 && rgb != 0x009900) ++other;
        }
    EXPECT_EQ(other, 0) << "only the three pens' colours";
    ASSERT_GT(x1 - x0, 100);
    ASSERT_GT(y1 - y0, 100);
    // Each side of the frame, away from its corners, in its pen's colour (the picture's
    // y runs down: the bottom side is the last row).
    const struct {
        const char* side;
        int x, y;
        uint32_t rgb;
    } sides[] = {{"bottom", (x0 + x1) / 2, y1, 0xff0000}, {"right", x1, (y0 + y1) / 2, 0xff0000},
                 {"top", (x0 + x1) / 2, y0, 0x009900}, {"left", x0, (y0 + y1) / 2, 0x009900}};
    for (const auto& k : sides) EXPECT_EQ(rgb_at(k.x, k.y), k.rgb) << k.side;
    cairo_surface_destroy(png);
    ASSERT_GE(bx1, bx0);
    EXPECT_GT(by1 - by0, 3 * (bx1 - bx0)) << "six letters stacked upwards";
    EXPECT_LT(by1, y1) << "above the bottom side";
    EXPECT_GT(bx0, x0) << "inside the frame";
}

}  // namespace
