// A sheet with a front and an axonometric view of the sample kitchen, hidden edges off,
// written through the PDF and DXF devices and read back by the external readers:
// pdftoppm's raster against the brute-force reference, ezdxf's polylines against the
// visible pieces.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "album/albumsheet.h"
#include "appearance/linetype.h"
#include "geometry/plotxform.h"
#include "geometry/sheetgeom.h"
#include "hiddenref.h"
#include "filedevfix.h"
#include "model/edgetab.h"
#include "model/model.h"
#include "model/optload.h"
#include "model/options.h"
#include "model/pointtab.h"
#include "plot/plotexport.h"
#include "plot/plotviewdraw.h"
#include "support/albumfix.h"
#include "support/modelfix.h"
#include "support/pgmink.h"
#include "support/scratchdir.h"

namespace {

using namespace hiddenref;

constexpr double kDpi = 100;
constexpr double kPaperW = 16000, kPaperH = 12000;  // plot units of 0.025 mm

struct Sample {
    double x, y;  // raster pixels
    State state;
};

struct KitchenSheet : ::testing::Test {
    HeapModel model{1};
    ProjScene scene = projscene_kitchen();
    std::filesystem::path dir;

    void SetUp() override
    {
        scene.sheets.clear();
        ASSERT_EQ(load_scene(model, scene), 0);
        opt_read_all(model);
        AlbumSheet* s = nullptr;
        for (int e = 1; e <= 2; ++e) {
            SheetEntity* v = album_fix_entity(model, 1, e, e == 1 ? 2 : 5);
            ASSERT_NE(v, nullptr);
            v->scale = 20;
            v->display_flags = VIEW_DISPLAY_LINES | VIEW_DISPLAY_REMOVE_HIDDEN;
            s = sheet_get(model, 1);
        }
        s->entity_count = 2;
        s->paper[0] = kPaperW, s->paper[1] = kPaperH;
        s->frame_mode = 0;
        sheet_entity(model, 1, 1)->pos[0] = 1500, sheet_entity(model, 1, 1)->pos[1] = 1500;
        sheet_entity(model, 1, 2)->pos[0] = 10000, sheet_entity(model, 1, 2)->pos[1] = 5000;
        geom_sheet_corners_invalidate(model, 1);
        dir = scratch_dir_make("ormix_plotviewe2e");
        ASSERT_FALSE(dir.empty());
    }
    void TearDown() override
    {
        if (!std::getenv("ORMIX_KEEP")) std::filesystem::remove_all(dir);
    }
    std::string file(const char* name) const { return (dir / name).string(); }

    // Points along every edge of the entity's view about every half pixel, placed on the
    // raster, with the reference's state.
    void samples_of(int entity, int view_kind, std::vector<Sample>* out)
    {
        ViewTransform vt;
        ogl2_view_transform_init(&vt);
        geom_sheet_element_extents(model, &vt, view_kind, 1, entity, nullptr);
        Reference ref(scene, vt, nullptr);
        const double px = 0.025 / 25.4 * kDpi;
        for (int e = 1; e <= model_edge_count(model); ++e) {
            int p1 = 0, p2 = 0;
            model_edge_points(model, 0, e, &p1, &p2);
            V3 a, b;
            model_point_coords(model, 0, p1, &a[0], &a[1], &a[2]);
            model_point_coords(model, 0, p2, &b[0], &b[1], &b[2]);
            double sa[2], sb[2];
            sheet_of(entity, vt, a, sa);
            sheet_of(entity, vt, b, sb);
            const int n = 2 + int(2 * std::hypot(sb[0] - sa[0], sb[1] - sa[1]) * px);
            for (int k = 1; k < n; ++k) {
                const V3 q = lerp(a, b, double(k) / n);
                double sq[2];
                sheet_of(entity, vt, q, sq);
                out->push_back({sq[0] * px, (kPaperH - sq[1]) * px, ref.state(q)});
            }
        }
    }
    void sheet_of(int entity, const ViewTransform& vt, const V3& p, double* s)
    {
        double v[3];
        ogl2_view_transform_point(&vt, v, p.data());
        plot_view_to_sheet(model, 1, entity, v[0], v[1], &s[0], &s[1]);
    }
};

bool ink_near(const pgmink::Pgm& pgm, double x, double y, int r)
{
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx)
            if (pgm.ink(int(x) + dx, int(y) + dy)) return true;
    return false;
}

}  // namespace

TEST_F(KitchenSheet, PdfRasterHasInkOnVisibleEdgesOnlyAndDxfOnePolylinePerVisiblePiece)
{
    const int sheets[] = {1};
    ASSERT_EQ(plot_export_sheets(model, PLOT_EXPORT_PDF, sheets, 1, file("kitchen").c_str(), u"Kitchen"), 0);
    int status = -1;
    filedev::run("pdftoppm -r 100 -gray -f 1 -l 1 '" + file("kitchen.pdf") + "' '" + file("kitchen") + "'", &status);
    ASSERT_EQ(status, 0);
    const pgmink::Pgm pgm = pgmink::read_pgm(file("kitchen-1.pgm"));
    ASSERT_GT(pgm.w, 0);

    std::vector<Sample> samples;
    samples_of(1, 2, &samples);
    samples_of(2, 5, &samples);
    // Pixels within 3 of a visible sample may carry its ink: hidden samples there do not count.
    std::vector<uint8_t> near_visible(size_t(pgm.w) * pgm.h, 0);
    for (const Sample& s : samples) {
        ASSERT_TRUE(s.x >= 0 && s.y >= 0 && s.x < pgm.w && s.y < pgm.h) << "the views lie on the page";
        if (s.state != Visible) continue;
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx) {
                const int x = int(s.x) + dx, y = int(s.y) + dy;
                if (x >= 0 && y >= 0 && x < pgm.w && y < pgm.h) near_visible[size_t(y) * pgm.w + x] = 1;
            }
    }
    int visible = 0, visible_inked = 0, hidden = 0, hidden_inked = 0;
    for (const Sample& s : samples) {
        if (s.state == Visible) {
            ++visible;
            visible_inked += ink_near(pgm, s.x, s.y, 1);
        } else if (s.state == Hidden && !near_visible[size_t(s.y) * pgm.w + size_t(s.x)]) {
            ++hidden;
            hidden_inked += ink_near(pgm, s.x, s.y, 0);
        }
    }
    ASSERT_GT(visible, 1000);
    ASSERT_GT(hidden, 1000);
    // Boards touching along their faces may leave a sample that the reference and the
    // pass see either way; one edge drawn or lost is a hundred or more.
    EXPECT_GE(visible_inked, visible - visible / 1000) << visible_inked << " of " << visible;
    EXPECT_LE(hidden_inked, hidden / 1000) << hidden_inked << " of " << hidden;

    // DXF: every visible piece is one polyline of two vertices.
    int pieces = 0;
    for (int e = 1; e <= 2; ++e) {
        RecordList points{}, segments{};
        ViewTransform vt;
        ogl2_view_transform_init(&vt);
        hidden_view_prepare(model, 1, e, 0, 0, &vt, e == 1 ? 2 : 5, &points, &segments, 1);
        pieces += segments.count;
        list_int_free(&points);
        list_int_free(&segments);
    }
    ASSERT_EQ(plot_export_sheets(model, PLOT_EXPORT_DXF, sheets, 1, file("kitchen").c_str(), nullptr), 0);
    std::ofstream(file("count.py")) << "import sys, ezdxf\n"
                                       "msp = ezdxf.readfile(sys.argv[1]).modelspace()\n"
                                       "lines = msp.query('POLYLINE')\n"
                                       "print('polylines', len(lines))\n"
                                       "print('two', sum(1 for p in lines if len(p.vertices) == 2))\n";
    const std::string out =
        filedev::run("/usr/bin/python3 '" + file("count.py") + "' '" + file("kitchen_1.dxf") + "' 2>&1", &status);
    ASSERT_EQ(status, 0) << out;
    EXPECT_NE(out.find("polylines " + std::to_string(pieces) + "\n"), std::string::npos) << out << " pieces " << pieces;
    EXPECT_NE(out.find("two " + std::to_string(pieces) + "\n"), std::string::npos) << out;
}

// Hidden edges kept (display bit 0x80) are stroked in the hidden-edge pen and line type:
// dashed along their whole length, so no hidden polyline of the DXF is longer than one
// repeat of the line type's pattern.
TEST_F(KitchenSheet, KeptHiddenEdgesAreDashedAlongTheirWholeLength)
{
    // The program's ten built-in line types, as at start-up; the table is the process's.
    const bool own_types = linetype_count() == 0;
    if (own_types) {
        ASSERT_EQ(linetype_defaults_set(model), 0);
    }
    struct TypesBack {
        ProjectModel* m;
        bool own;
        ~TypesBack()
        {
            if (own) linetype_table_clear(m);
        }
    } types_back{model, own_types};
    for (int e = 1; e <= 2; ++e) sheet_entity(model, 1, e)->display_flags |= VIEW_DISPLAY_KEEP_HIDDEN;
    const int pen = opt_hidden_edge_pen_get(model), type = opt_hidden_edge_linetype_get(model);
    ASSERT_EQ(pen, 17);
    ASSERT_EQ(type, 4);
    const double period = linetype_pattern_length(model, type);  // millimetres
    ASSERT_GT(period, 1);
    const int sheets[] = {1};
    ASSERT_EQ(plot_export_sheets(model, PLOT_EXPORT_DXF, sheets, 1, file("hidden").c_str(), nullptr), 0);
    std::ofstream(file("hidden.py")) << "import sys, math, ezdxf\n"
                                        "msp = ezdxf.readfile(sys.argv[1]).modelspace()\n"
                                        "n, longest = 0, 0.0\n"
                                        "for p in msp.query('POLYLINE[color==" << pen << "]'):\n"
                                        "    v = [x.dxf.location for x in p.vertices]\n"
                                        "    n += 1\n"
                                        "    longest = max(longest, sum(math.hypot(b.x - a.x, b.y - a.y) for a, b in zip(v, v[1:])))\n"
                                        "print('hidden', n)\n"
                                        "print('longest %.3f' % longest)\n";
    int status = -1;
    const std::string out =
        filedev::run("/usr/bin/python3 '" + file("hidden.py") + "' '" + file("hidden_1.dxf") + "' 2>&1", &status);
    ASSERT_EQ(status, 0) << out;
    int hidden = 0;
    double longest = 0;
    ASSERT_EQ(std::sscanf(out.c_str(), "hidden %d\nlongest %lf", &hidden, &longest), 2) << out;
    EXPECT_GT(hidden, 100) << "the kitchen hides many edges from both views";
    EXPECT_LE(longest, period + 1e-6) << "an undashed hidden piece; pattern " << period << " mm";
}
