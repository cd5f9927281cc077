// Frames of sheet elements, the window of a turned view element, and the triangles and
// texture coordinates of graphics polygons.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "album/albumsheet.h"
#include "album/sheetentget.h"
#include "album/sheetgfx.h"
#include "album/sheetlabel.h"
#include "annotation/textextent.h"
#include "annotation/secttab.h"
#include "annotation/texttab.h"
#include "attributes/attraccess.h"
#include "attributes/attrreg.h"
#include "attributes/variant.h"
#include "core/str.h"
#include "core/memheap.h"
#include "geometry/oglview.h"
#include "geometry/sheetgeom.h"
#include "model/header.h"
#include "model/model.h"
#include "model/parttab.h"
#include "geometry/plottext.h"
#include "partfixture.h"
#include "support/sheetfixture.h"

namespace {

struct SheetGeom : plottest::SheetModel {
    SheetEntity* element(int i, int kind, double x0, double y0, double x1, double y1)
    {
        SheetEntity* e = sheet_entity(m, 1, i);
        e->kind = kind;
        e->extents[0] = x0, e->extents[1] = y0, e->extents[2] = x1, e->extents[3] = y1;
        e->extents_valid = 1;
        e->scale = 1;
        return e;
    }
};

std::vector<double> frame(ProjectModel* m, int entity)
{
    std::vector<double> c(8);
    geom_sheet_element_frame_get(m, 1, entity, c.data());
    return c;
}

// A graphics record of the points and one polygon per vertex list.
void graphics(HatchPattern* g, const std::vector<std::array<double, 2>>& pts, const std::vector<std::vector<int>>& polys)
{
    ASSERT_EQ(sheet_graphics_vertices(g, int64_t(pts.size())), 0);
    g->vertex_count = int(pts.size());
    for (size_t i = 0; i < pts.size(); ++i) g->vx[i + 1] = pts[i][0], g->vy[i + 1] = pts[i][1];
    int corners = 0;
    for (const auto& p : polys) corners += int(p.size());
    g->group_count = int(polys.size());
    ASSERT_EQ(sheet_graphics_ints(&g->group_sizes, g->group_count), 0);
    ASSERT_EQ(sheet_graphics_ints(&g->group_indices, corners), 0);
    int k = 0;
    for (size_t p = 0; p < polys.size(); ++p) {
        g->group_sizes[p + 1] = int(polys[p].size());
        for (int v : polys[p]) g->group_indices[++k] = v;
    }
}

}  // namespace

TEST_F(SheetGeom, FramesByKind)
{
    element(1, -30, 1, 2, 3, 4);
    element(2, -33, 1, 2, 3, 4);
    SheetEntity* text = element(3, -10, 0, 0, 2, 1);
    text->pos[0] = 100, text->pos[1] = 50, text->text_angle = 90;
    EXPECT_EQ(frame(m, 1), std::vector<double>(8, 0.0));
    EXPECT_EQ(frame(m, 2), (std::vector<double>{1, 2, 3, 2, 3, 4, 1, 4}));
    const std::vector<double> t = frame(m, 3);  // millimetres, turned by the text's angle
    const double want[8] = {100, 50, 100, 130, 60, 130, 60, 50};
    for (int k = 0; k < 8; ++k) EXPECT_NEAR(t[k], want[k], 1e-9) << k;
    // Cached until the sheet's corners are invalidated.
    text->extents[2] = 4;
    EXPECT_NEAR(frame(m, 3)[3], 130, 1e-9);
    geom_sheet_corners_invalidate(m, 1);
    EXPECT_NEAR(frame(m, 3)[3], 210, 1e-9);
    EXPECT_EQ(frame(m, 9), std::vector<double>(8, 0.0));
}

TEST_F(SheetGeom, TurnedViewWindowIsTheAreaTurnedBack)
{
    AlbumSheet* s = sheet_get(m, 1);
    s->paper[0] = 400, s->paper[1] = 300;  // drawing area 0..400 x 0..300
    SheetEntity* e = element(1, 1, -1000, -1000, 1000, 1000);
    e->pos[0] = 100, e->pos[1] = 50, e->scale = 10;  // 4 plot units per model unit
    double w[4];
    ASSERT_EQ(geom_sheet_element_window(m, 1, 1, w), 0);
    EXPECT_NEAR(w[0], -25, 1e-9);
    EXPECT_NEAR(w[1], -12.5, 1e-9);
    EXPECT_NEAR(w[2], 75, 1e-9);
    EXPECT_NEAR(w[3], 62.5, 1e-9);
    e->rotation = 90;  // area x runs along -y of the element, y along +x
    ASSERT_EQ(geom_sheet_element_window(m, 1, 1, w), 0);
    EXPECT_NEAR(w[0], -12.5, 1e-9);
    EXPECT_NEAR(w[1], -75, 1e-9);
    EXPECT_NEAR(w[2], 62.5, 1e-9);
    EXPECT_NEAR(w[3], 25, 1e-9);
    e->frame_flags = 1;  // a framed view is cut to its own extents
    e->extents[2] = 10;
    ASSERT_EQ(geom_sheet_element_window(m, 1, 1, w), 0);
    EXPECT_NEAR(w[2], 10, 1e-9);
    EXPECT_EQ(geom_sheet_element_window(m, 1, 9, w), -1);
}

TEST_F(SheetGeom, GraphicsPolygonsTriangulated)
{
    HatchPattern g{};
    // Polygon 1 clockwise, polygon 2 counter-clockwise, polygon 3 names a point the record
    // does not have.
    graphics(&g, {{0, 0}, {0, 100}, {200, 100}, {200, 0}, {300, 0}, {300, 50}},
             {{1, 2, 3, 4}, {4, 5, 6}, {1, 4, 9}});
    ASSERT_EQ(geom_graphics_triangulate(&g), 0);
    const int n = geom_graphics_triangle_count(&g);
    ASSERT_EQ(n, 3);
    const GeomGraphicsTri* t = geom_graphics_triangles(&g);
    double area[3] = {0, 0, 0};
    for (int i = 1; i <= n; ++i) {
        const double ax = g.vx[t[i].a], ay = g.vy[t[i].a], bx = g.vx[t[i].b], by = g.vy[t[i].b];
        const double cx = g.vx[t[i].c], cy = g.vy[t[i].c];
        const double twice = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
        EXPECT_GT(twice, 0);  // counter-clockwise
        ASSERT_TRUE(t[i].polygon == 1 || t[i].polygon == 2);
        area[t[i].polygon] += twice / 2;
    }
    EXPECT_NEAR(area[1], 20000, 1e-9);
    EXPECT_NEAR(area[2], 2500, 1e-9);

    // Texture coordinates divide both axes by the width: 300 wide, 100 high.
    const double* uv = geom_graphics_texcoord_array(&g);
    ASSERT_NE(uv, nullptr);
    for (int i = 1; i <= n; ++i) {
        const int c[3] = {t[i].a, t[i].b, t[i].c};
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(uv[9 * i + 3 * k], g.vx[c[k]] / 300, 1e-12);
            EXPECT_NEAR(uv[9 * i + 3 * k + 1], g.vy[c[k]] / 300, 1e-12);
            EXPECT_EQ(uv[9 * i + 3 * k + 2], 1);
        }
    }
    sheet_graphics_release(&g);
}

TEST_F(SheetGeom, TexcoordsOfARecordOfNoWidth)
{
    HatchPattern g{};
    graphics(&g, {{200, 0}, {200, 100}, {200, 50}}, {{1, 2, 3}});
    ASSERT_EQ(geom_graphics_triangulate(&g), 0);
    EXPECT_EQ(geom_graphics_triangle_count(&g), 0);  // all on one line: nothing to fill
    sheet_graphics_release(&g);

    HatchPattern h{};
    graphics(&h, {{0, 0}, {200, 0}, {200, 100}, {0, 100}}, {{1, 2, 3, 4}});
    ASSERT_EQ(geom_graphics_triangulate(&h), 0);
    const double* uv = geom_graphics_texcoord_array(&h);
    double umax = 0, vmax = 0;
    for (int i = 1; i <= geom_graphics_triangle_count(&h); ++i)
        for (int k = 0; k < 3; ++k) umax = std::max(umax, uv[9 * i + 3 * k]), vmax = std::max(vmax, uv[9 * i + 3 * k + 1]);
    EXPECT_NEAR(umax, 1, 1e-12);
    EXPECT_NEAR(vmax, 0.5, 1e-12);
    // Every point at one x: the width counts as 1, no division by zero.
    for (int i = 1; i <= 4; ++i) h.vx[i] = 7;
    geom_graphics_texcoords(&h);
    for (int i = 0; i < 9 * (geom_graphics_triangle_count(&h) + 1); ++i) EXPECT_TRUE(std::isfinite(uv[i]));
    EXPECT_EQ(geom_graphics_param3_get(&h), 100);
    sheet_graphics_release(&h);
}

namespace {

void text_item(HatchPattern* g, int i, const char16_t* text, double block_width)
{
    ASSERT_EQ(sheet_graphics_items_grow(g, i), 0);
    ASSERT_EQ(str_set_copy(&g->texts[i].text, text), 0);
    SheetTextFields f{};
    f.x = 5, f.y = 7, f.height = 2.5, f.width_value = 0.6, f.anchor = 1, f.block_width = block_width;
    sheet_text_fields_set(&g->texts[i], f);
}

}  // namespace

TEST_F(SheetGeom, LabelItemWidthMeasuredOnceOnTheExpandedText)
{
    HatchPattern* g = &element(1, -18, 0, 0, 10, 10)->graphics;
    text_item(g, 1, u"AB$PAGE", 0);
    text_item(g, 2, u"fixed", 12.5);
    double box[8];
    const PlotTextPlace place{1, 0, 0, 0, 0};
    const double measured = text_run_width(u"AB1", nullptr, 2.5, 0.6, 0, 0);
    ASSERT_NE(measured, text_run_width(u"AB$PAGE", nullptr, 2.5, 0.6, 0, 0));
    EXPECT_DOUBLE_EQ(geom_label_item_box(m, g, 1, box, place), measured);
    EXPECT_DOUBLE_EQ(sheet_text_fields(&g->texts[1]).block_width, measured);
    ASSERT_EQ(str_set_copy(&g->texts[1].text, u"a much longer text"), 0);
    EXPECT_DOUBLE_EQ(geom_label_item_box(m, g, 1, box, place), measured);  // kept in the item
    EXPECT_DOUBLE_EQ(geom_label_item_box(m, g, 2, box, place), 12.5);
    for (int missing : {0, 3}) {
        std::fill(box, box + 8, 9.0);
        EXPECT_EQ(geom_label_item_box(m, g, missing, box, place), 0);
        EXPECT_EQ(std::vector<double>(box, box + 8), std::vector<double>(8, 0.0));
    }
}

TEST_F(SheetGeom, LabelTextOwnOrOfItsTarget)
{
    ASSERT_EQ(attr_registry_setup(), 0);
    ASSERT_GT(model_part_append(m, 1, 0, 1, 0), 0);
    ASSERT_EQ(model_entity_attr_set_text(m, 4, 1, 3, u"Door"), 0);
    Variant angle{};
    angle.flags = VARIANT_NUMBER, angle.number = 12.5;
    ASSERT_EQ(model_entity_attr_set(m, 4, 1, 10, &angle), 0);  // the smoothing angle, a number
    text_item(&element(1, -18, 0, 0, 10, 10)->graphics, 1, u"Own words", 0);
    element(2, -18, 0, 0, 10, 10);
    struct Case {
        int entity, index, attr;
        std::u16string want;
    } cases[] = {
        {1, 1, LABEL_OWN_TEXT, u"Own words"},
        {2, 1, LABEL_OWN_TEXT, u""},  // no text items
        {1, 0, 3, u""},               // no target
        {1, 1, 3, u"Door"},
        {1, 1, 1999999, u""},  // no such attribute
        {1, 1, 10, u"12.5"},   // a number, without trailing zeros
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attr);
        EXPECT_EQ(std::u16string(geom_label_text(m, 1, c.entity, c.index, 4, c.attr)), c.want);
    }
    // A label without a graphics vertex names no attribute: it shows its own text.
    EXPECT_EQ(std::u16string(geom_label_entity_text(m, 1, 1)), u"Own words");
    attr_registry_free();
}

// A stale frame maps the element's extents rectangle by its kind: a parts-list table's
// extents are entity-local millimetres, as its layout stores them; extents made stale
// (parts hidden) are made again from what the element shows.
TEST_F(SheetGeom, StaleFramesOfTablesAndOfStaleExtents)
{
    element(1, -33, 1, 2, 3, 4);
    SheetEntity* table = element(2, -25, 0, -25, 50, 0);
    table->pos[0] = 500, table->pos[1] = 8000;
    EXPECT_EQ(frame(m, 2), (std::vector<double>{500, 7000, 2500, 7000, 2500, 8000, 500, 8000}));
    EXPECT_EQ(frame(m, 1), (std::vector<double>{1, 2, 3, 2, 3, 4, 1, 4})) << "not a table";

    // Extents of a view made stale (parts hidden) are made again from what it shows.
    SheetEntity* view = element(3, 1, 10, 10, 20, 20);
    view->extents_valid = 0;
    double want[4];
    sheet_entity_extents_rect(m, 1, 3, want);
    view->extents[0] = 10, view->extents[1] = 10, view->extents[2] = 20, view->extents[3] = 20;
    ASSERT_FALSE(want[0] == 10 && want[2] == 20) << "the fixture's stale extents differ from the fresh ones";
    const double rect[8] = {want[0], want[1], want[2], want[1], want[2], want[3], want[0], want[3]};
    std::vector<double> mapped(8);
    geom_sheet_corners_to_sheet(m, 1, 3, rect, mapped.data());
    EXPECT_EQ(frame(m, 3), mapped);
}

// A camera view has a frame shape without frame flags: its window is cut to its extents.
TEST_F(SheetGeom, CameraViewWindowIsCutToItsFrame)
{
    AlbumSheet* s = sheet_get(m, 1);
    s->paper[0] = 400, s->paper[1] = 300;
    element(1, 1, -1000, -1000, 1000, 1000);
    SheetEntity* e = element(2, 6, 2, 2, 5, 5);
    double w[4];
    ASSERT_EQ(geom_sheet_element_window(m, 1, 2, w), 0);
    EXPECT_EQ(std::vector<double>(w, w + 4), (std::vector<double>{2, 2, 5, 5}));
    e->kind = 2;  // a standard view without frame flags shows the whole drawing area
    ASSERT_EQ(geom_sheet_element_window(m, 1, 2, w), 0);
    EXPECT_EQ(std::vector<double>(w, w + 4), (std::vector<double>{0, 0, 10, 7.5}));
}

// Without a kind given, a view element is set up in its own view kind; a section view
// takes its section's (here the second section's, -2).
TEST_F(SheetGeom, ViewsAreSetUpInTheirOwnViewKind)
{
    AlbumSheet* s = sheet_get(m, 1);
    s->paper[0] = 400, s->paper[1] = 300;
    ASSERT_EQ(model_section_tables_reserve(m, 2), 0);
    sect_count_set(m, 2);
    sect_get(m, 1)->id = 40;
    sect_view_kind_set(m, 1, 3);
    sect_get(m, 2)->id = 41;
    sect_view_kind_set(m, 2, -2);
    element(1, 2, -1000, -1000, 1000, 1000);
    element(2, -4, -1000, -1000, 1000, 1000)->section_id = 41;
    element(3, 13, -1000, -1000, 1000, 1000);
    ViewRecord r{};
    const std::pair<int, int> cases[] = {{1, 2}, {2, -2}, {3, -3}};
    for (auto [entity, kind] : cases) {
        geom_sheet_element_record(m, 0, 1, entity, &r);
        EXPECT_EQ(r.kind, kind) << entity;
        EXPECT_EQ(r.flags & 8, 8) << "the window is set";
    }
    geom_sheet_element_record(m, 1, 1, 2, &r);
    EXPECT_EQ(r.kind, 1) << "a given kind stands";
    // The transform of the section view is the one of its section's kind.
    ViewTransform own{}, given{}, other{};
    for (ViewTransform* vt : {&own, &given, &other}) ogl2_view_transform_init(vt);
    geom_sheet_element_extents(m, &own, 0, 1, 2, nullptr);
    geom_sheet_element_extents(m, &given, -2, 1, 2, nullptr);
    geom_sheet_element_extents(m, &other, 3, 1, 2, nullptr);
    EXPECT_EQ(std::vector<double>(own.modelview, own.modelview + 16),
              std::vector<double>(given.modelview, given.modelview + 16));
    EXPECT_NE(std::vector<double>(own.modelview, own.modelview + 16),
              std::vector<double>(other.modelview, other.modelview + 16));
}

namespace {

// Two boxes about the origin, the larger second, and a sheet with a front view.
struct ExplodedView : geomtest::PartModel {
    ExplodedView()
    {
        model_unit_set(&model, u"mm");
        add_part({{-10, -10, -10}, {10, 10, 10}}, {});
        add_part({{-100, -50, -20}, {100, 50, 20}}, {});
        album_sheet_add(&model);
        AlbumSheet* s = sheet_get(&model, 1);
        sheet_entities_reserve(s, 2);
        s->entity_count = 2;
        s->paper[0] = 4000, s->paper[1] = 3000;
        for (int e = 1; e <= 2; ++e) {
            SheetEntity* v = sheet_entity(&model, 1, e);
            v->kind = 1;
            v->scale = 1;
            v->pos[0] = 2000, v->pos[1] = 1500;
        }
    }
};

double depth(const ViewTransform& vt) { return vt.far_dist - vt.near_dist; }

}  // namespace

// The explosion given to a view's set-up widens the model box its depth range spans: by
// 1 + factor along each axis.
TEST_F(ExplodedView, ExplosionWidensTheDepthRange)
{
    ViewTransform plain{}, exploded{}, flat{};
    for (ViewTransform* vt : {&plain, &exploded, &flat}) ogl2_view_transform_init(vt);
    ASSERT_EQ(geom_sheet_element_extents(&model, &plain, 0, 1, 2, nullptr), 0);
    const double factors[3] = {2, 2, 2};
    ASSERT_EQ(geom_sheet_element_extents(&model, &exploded, 0, 1, 2, factors), 0);
    const double none[3] = {0, 0, 0};
    ASSERT_EQ(geom_sheet_element_extents(&model, &flat, 0, 1, 2, none), 0);
    ASSERT_GT(depth(plain), 0);
    EXPECT_NEAR(depth(exploded), 3 * depth(plain), 1e-6 * depth(plain));
    EXPECT_DOUBLE_EQ(depth(flat), depth(plain));
    // The window is the same: the explosion moves the parts, not the sheet.
    EXPECT_DOUBLE_EQ(exploded.x0, plain.x0);
    EXPECT_DOUBLE_EQ(exploded.y1, plain.y1);
}
