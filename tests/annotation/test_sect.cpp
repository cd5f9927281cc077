// Associative sections: accessors and queries, the geometry of their markers and
// titles, and drawing them into a recording sink.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "album/sheetentget.h"
#include "annotation/annextents.h"
#include "annotation/anntables.h"
#include "annotation/annview.h"
#include "annotation/dimref.h"
#include "annotation/dimunit.h"
#include "annotation/sectbox.h"
#include "annotation/sectgeom.h"
#include "annotation/secttab.h"
#include "annotation/textparams.h"
#include "appearance/pen.h"
#include "dimfix.h"
#include "geometry/oglview.h"
#include "model/header.h"
#include "model/options.h"
#include "model/partdelete.h"
#include "model/partvis.h"
#include "support/albumfix.h"

namespace {

// Part 1 (id 7): a box 0..100 x 0..50 x 0..20 drawn by its edges; part 2 (id 8): a
// section body part of part kind 11. Section 1 is set up as a file without the newer
// section blocks reads it: id 1, part 2 its body, every part cut.
struct SectFix {
    HeapModel m;
    RecSink rec;
    ViewRecord view{};

    SectFix()
    {
        layer_visible_set(m, 1, 1);
        model_unit_set(m, u"mm");
        model_scale_set(m, 1);
        opt_show_section_lines_set(m, 1);
        parts();
        sections(1);
        ogl2_view_record_init(&view);
        view.kind = 1;
        // Labels and titles with what the marker tests look at.
        rec.table.text = [](DrawSink* s, double x, double y, const TextDrawParams* p, TextExtentCache*) {
            RecSink::of(s)->calls.push_back(
                {"text", {x, y, double(p->pen), double(p->anchor_kind), double(p->bold), p->angle}, p->text});
        };
    }

    void parts()
    {
        const double box[8][3] = {{0, 0, 0}, {100, 0, 0}, {100, 50, 0}, {0, 50, 0},
                                  {0, 0, 20}, {100, 0, 20}, {100, 50, 20}, {0, 50, 20}};
        model_point_table_grow(m, 20);
        model_point_count_set(m, 10);
        for (int i = 1; i <= 8; ++i) model_point_set(m, 0, i, box[i - 1][0], box[i - 1][1], box[i - 1][2]);
        model_point_set(m, 0, 9, 40, 10, 5);
        model_point_set(m, 0, 10, 60, 30, 5);
        model_edge_table_grow(m, 20, 0, 0);
        const int edges[13][2] = {{1, 2}, {2, 3}, {3, 4}, {4, 1}, {5, 6}, {6, 7}, {7, 8},
                                  {8, 5}, {1, 5}, {2, 6}, {3, 7}, {4, 8}, {9, 10}};
        for (const auto& e : edges) {
            model_edge_append_empty(m, 0, 0);
            model_edge_points_store(m, m->edges.count, e[0], e[1]);
        }
        model_part_append_with_data(m, 0, 0, 0, 1, 8, 1, 0, 1, 12);
        model_part_append_with_data(m, 0, 0, 11, 9, 10, 1, 0, 13, 13);
        attr_part_pid_set(m, 1, 7);
        attr_part_pid_set(m, 2, 8);
    }

    // Sections 1..n of the older file form: plane kind 2 at y = 25, arrows, label "A".
    void sections(int n)
    {
        sect_clear(m);
        ASSERT_EQ(model_section_tables_reserve(m, n + 1), 0);
        sect_count_set(m, n);
        for (int i = 1; i <= n; ++i) {
            sect_id_set(m, i, i);
            sect_body_id_set(m, i, 8);
            sect_cut_count_set(m, i, -1);
            sect_plane_kind_set(m, i, 2);
            sect_plane_offset_set(m, i, 25);
            sect_view_kind_set(m, i, 1);
            sect_layer_set(m, i, 1);
            sect_pen_set(m, i, 5);
            sect_line_type_set(m, i, 2);
            sect_end_style_set(m, i, 0);
            sect_ext_start_set(m, i, 10);
            sect_ext_end_set(m, i, 20);
            sect_text_height_set(m, i, 4);
            sect_label_set(m, i, u"A");
            sect_title_set(m, i, (u"T" + std::u16string(1, char16_t(u'0' + i))).c_str());
            sect_font_set(m, i, u"Arial");
        }
    }

    void draw_lines(int kind, int sheet = 0, int entity = 0)
    {
        view.kind = kind;
        sect_lines_draw(m, rec.sink(), &view, nullptr, sheet, entity);
    }
    void draw_titles(int kind, int section = 0, int sheet = 0, int entity = 0)
    {
        view.kind = kind;
        sect_titles_draw(m, rec.sink(), &view, nullptr, section, sheet, entity);
    }
    std::vector<SinkCall> texts() const
    {
        std::vector<SinkCall> out;
        for (const SinkCall& c : rec.calls)
            if (c.op == "text") out.push_back(c);
        return out;
    }
};

TEST(SectFields, SettersKeepTheirRules)
{
    SectFix f;
    const struct {
        int set, stored;
    } kinds[] = {{4, 1}, {-4, 1}, {-3, -3}, {2, 2}};
    for (const auto& k : kinds) {
        sect_view_kind_set(f.m, 1, k.set);
        EXPECT_EQ(sect_view_kind_get(f.m, 1), k.stored) << k.set;
    }
    sect_layer_set(f.m, 1, 0);
    EXPECT_EQ(sect_layer_get(f.m, 1), 1);
    // Texts that do not fit their field are stored empty, never written past it.
    sect_label_set(f.m, 1, u"ABCDEFGHIJKLMNOP");
    EXPECT_EQ(std::u16string(sect_label_get(f.m, 1)), u"");
    sect_label_set(f.m, 1, u"ABCDEFGHIJKLMNO");
    EXPECT_EQ(std::u16string(sect_label_get(f.m, 1)), u"ABCDEFGHIJKLMNO");
    // Bad indexes answer the defaults and change nothing.
    EXPECT_EQ(sect_pen_get(f.m, 9), 1);
    EXPECT_EQ(sect_line_type_get(f.m, 0), 1);
    sect_pen_set(f.m, 9, 7);
    EXPECT_EQ(sect_title_style_odd(f.m, 9), 0);
    double n[3];
    EXPECT_EQ(sect_view_normal_get(f.m, 9, n), 0);
    EXPECT_EQ(n[2], 0);
}

TEST(SectFields, VectorsReadWithTheirDefaults)
{
    SectFix f;
    double n[3];
    sect_view_normal_set(f.m, 1, 0, 0, 0);
    EXPECT_EQ(sect_view_normal_get(f.m, 1, n), 1);
    EXPECT_EQ(n[0], 0);
    EXPECT_EQ(n[2], 1);
    Vec3OneBased p;
    sect_line_point_set(f.m, 1, 1e-9, 0, 0);
    sect_line_point_get(f.m, 1, p);
    EXPECT_EQ(p[1], 0);
    sect_line_point_set(f.m, 1, 3, 4, 5);
    sect_line_point_get(f.m, 1, p);
    EXPECT_EQ(p[3], 5);
}

TEST(SectFields, LengthsFollowTheUnitsFlag)
{
    SectFix f;
    model_scale_set(f.m, 20);
    const double k = dim_view_scale_get(f.m, 0, 0, 0);
    ASSERT_GT(k, 1);
    EXPECT_DOUBLE_EQ(sect_ext_start_get(f.m, 1, 0, 0), 10 * k);
    EXPECT_DOUBLE_EQ(sect_text_height_view_get(f.m, 1, 0, 0), 4);
    EXPECT_DOUBLE_EQ(sect_text_height_model_get(f.m, 1, 0, 0), 4 * k);
    sect_model_units_set(f.m, 1, 5);
    EXPECT_EQ(sect_model_units_get(f.m, 1), 1);
    EXPECT_DOUBLE_EQ(sect_ext_end_get(f.m, 1, 0, 0), 20);
    EXPECT_DOUBLE_EQ(sect_text_height_view_get(f.m, 1, 0, 0), 4 / k);
}

// A section view keeps its title position with its album entity (sheet 1, entity 2 here);
// a model section keeps it in its own record.
TEST(SectFields, TitlePositionOfASectionViewLivesWithItsEntity)
{
    SectFix f;
    f.sections(2);
    sect_source_set(f.m, 1, 1);
    sect_source_set(f.m, 2, 2);
    for (int i = 1; i <= 2; ++i) sect_title_pos_xy_set(f.m, i, 10 * i + 1, 10 * i + 2);
    album_fix_entity(f.m, 1, 1, 1);
    ASSERT_NE(album_fix_entity(f.m, 1, 2, -4), nullptr);
    sheet_entity_set_anchor16(f.m, 1, 2, 7, 9);

    double xy[2], raw[2], anchor[2];
    sect_title_pos_get(f.m, 2, 1, 2, xy);
    EXPECT_EQ(xy[0], 7);
    EXPECT_EQ(xy[1], 9);
    sect_title_pos_get(f.m, 1, 1, 2, xy);
    EXPECT_EQ(xy[0], 11);
    EXPECT_EQ(xy[1], 12);

    // Far positions are brought back when the title box is measured, into the entity
    // for the section view and into the record for the model section.
    const double far[2] = {2e10, 5};
    sect_title_pos_set(f.m, 2, 1, 2, far);
    sect_title_pos_set(f.m, 1, 1, 2, far);
    double x0, y0, x1, y1;
    ASSERT_EQ(sect_title_box(f.m, 2, &x0, &y0, &x1, &y1, 1, 2), 0);
    ASSERT_EQ(sect_title_box(f.m, 1, &x0, &y0, &x1, &y1, 1, 2), 0);
    sheet_entity_anchor16(f.m, 1, 2, &anchor[0], &anchor[1]);
    EXPECT_EQ(anchor[0], 1000);
    EXPECT_EQ(anchor[1], 5);
    sect_title_pos_raw_get(f.m, 2, raw);
    EXPECT_EQ(raw[0], 21);  // the record of the section view is left alone
    EXPECT_EQ(raw[1], 22);
    sect_title_pos_raw_get(f.m, 1, raw);
    EXPECT_EQ(raw[0], 1000);
    EXPECT_EQ(raw[1], 5);
}

TEST(SectQuery, TitleText)
{
    SectFix f;
    const struct {
        const char16_t *title, *label;
        int style, album;
        const char16_t* shown;
    } cases[] = {
        {u"T", u" L ", 0, 1, u"T L-L"},
        {u"T", u" L ", 1, 1, u"T L-L"},
        {u"T", u" L ", 1, 0, u"*T*"},
        {u"T", u" L ", 2, 0, u"T L-L"},
        {u"T", u"-", 0, 1, u"T"},
        {u"T", u"  ", 0, 0, u"T"},
        {u"-", u"L", 0, 1, u""},
    };
    for (const auto& c : cases) {
        sect_title_set(f.m, 1, c.title);
        sect_label_set(f.m, 1, c.label);
        sect_title_style_set(f.m, 1, c.style);
        char16_t out[128];
        sect_title_text(f.m, 1, out, c.album);
        EXPECT_EQ(std::u16string(out), c.shown) << int(c.style) << " " << c.album;
    }
}

TEST(SectQuery, IdsPartsAndRoles)
{
    SectFix f;
    f.sections(3);
    sect_id_set(f.m, 2, 3);
    sect_id_set(f.m, 3, 3);
    const struct {
        const char16_t* text;
        int found;
    } ids[] = {{u"3,0", 2}, {u"3.9", 2}, {u"1", 1}, {u"7", 0}, {u"abc", 0}, {u"1e30", 0}, {u"-1e30", 0}};
    for (const auto& c : ids) EXPECT_EQ(sect_find_by_id_text(f.m, c.text), c.found) << std::string(c.text, c.text + 3);
    EXPECT_EQ(sect_find_by_id(f.m, 3), 3);  // from the last down
    sect_id_set(f.m, 1, -5);
    EXPECT_EQ(sect_max_id(f.m), -5);  // compared as unsigned

    int role = 0;
    EXPECT_EQ(sect_of_part_role(f.m, 2, &role), 1);
    EXPECT_EQ(role, 1);
    EXPECT_EQ(sect_of_part_role(f.m, 1, &role), 0);
    EXPECT_EQ(sect_part_kind_get(f.m, 2), 1);
    EXPECT_EQ(sect_part_kind_get(f.m, 1), 0);
    // References to a cut body's points and edges name its section; others none.
    EXPECT_EQ(dim_ref_make_part_point(f.m, 2, 1).section_index, 1);
    EXPECT_EQ(dim_ref_make_edge(f.m, 2, 13).section_index, 1);
    EXPECT_EQ(dim_ref_make_part_point(f.m, 1, 1).section_index, 0);
    EXPECT_EQ(dim_ref_make_edge(f.m, 1, 1).section_index, 0);
    // A reference to a dimension names the section of the part its first reference is on.
    int dims[3];
    for (int& d : dims) d = dim_append(f.m, 1);
    const DimRef on_plain = dim_ref_make_edge(f.m, 1, 1), on_cut = dim_ref_make_edge(f.m, 2, 13);
    ASSERT_EQ(dim_ref_set(f.m, dims[0], 0, &on_plain, 0), 0);
    ASSERT_EQ(dim_ref_set(f.m, dims[1], 0, &on_cut, 0), 0);
    EXPECT_EQ(dim_ref_make_dimension(f.m, dims[0], 0).section_index, 0);
    EXPECT_EQ(dim_ref_make_dimension(f.m, dims[1], 0).section_index, 1);
    EXPECT_EQ(dim_ref_make_dimension(f.m, dims[2], 0).section_index, 0);  // no first reference
    IntList cut{};
    sect_cut_ids_get(f.m, 1, &cut);
    EXPECT_EQ(cut.count, 2);
    list_int_free(&cut);
    IntList parts{};
    EXPECT_EQ(sect_parts_get(f.m, 9, &parts), -1);
    EXPECT_EQ(sect_body_on_visible_layer(f.m, 1, 0, 0), 1);
    list_int_free(&parts);
}

TEST(SectQuery, WithoutSectionsASectionPartKindIsAnOrdinaryPart)
{
    SectFix f;
    ASSERT_EQ(sect_part_kind_get(f.m, 2), 1);
    sect_count_set(f.m, 0);
    EXPECT_EQ(sect_part_kind_get(f.m, 2), 0);
    EXPECT_EQ(partvis_part_is_visible(f.m, 2, 5, 0, 0, 1, nullptr), 1) << "shown in the axonometric view";
}

TEST(SectQuery, CachedPartsFollowDeletedPartsBelowThem)
{
    SectFix f;
    IntList parts{};
    ASSERT_EQ(sect_parts_get(f.m, 1, &parts), 0);
    ASSERT_EQ(parts.count, 1);
    EXPECT_EQ(parts.items[1], 2);
    // Deleting part 1 moves the body part to index 1; a kept list would still say 2.
    model_part_delete(f.m, 1);
    ASSERT_EQ(sect_parts_get(f.m, 1, &parts), 0);
    ASSERT_EQ(parts.count, 1);
    EXPECT_EQ(parts.items[1], 1);
    sect_body_id_set(f.m, 1, 99);
    sect_parts_get(f.m, 1, &parts);
    EXPECT_EQ(parts.count, 0);
    list_int_free(&parts);
}

TEST(SectQuery, TitleMovesInTheViewPlane)
{
    SectFix f;
    sect_view_kind_set(f.m, 1, 3);  // y, z in the plane
    sect_title_pos_xy_set(f.m, 1, 1, 2);
    sect_title_move(f.m, 1, 100, 10, 20);
    double xy[2];
    sect_title_pos_raw_get(f.m, 1, xy);
    EXPECT_EQ(xy[0], 11);
    EXPECT_EQ(xy[1], 22);
}

TEST(SectGeom, AxisCodesAndPlaneAxes)
{
    const struct {
        double x, y, z;
        int code;
    } codes[] = {{1, 0, 0, 3}, {-1, 0, 0, -3}, {0, -1, 0, 2}, {0, 1, 0, -2}, {0, 0, -1, -1}, {0, 0, 1, 1}, {0.5, 0.5, 0, 1}};
    for (const auto& c : codes) EXPECT_EQ(vec_axis_code(c.x, c.y, c.z), c.code);
    SectFix f;
    const int planes[][2] = {{1, 1}, {3, 3}, {5, 2}, {7, 1}};
    for (const auto& p : planes) {
        sect_plane_kind_set(f.m, 1, p[0]);
        EXPECT_EQ(sect_plane_axis(f.m, 1), p[1]);
    }
    EXPECT_EQ(sect_plane_axis(f.m, 9), 1);
    EXPECT_EQ(sect_geom_slot_of_kind(-2), 4);
    EXPECT_EQ(sect_geom_slot_of_kind(5), -1);
}

TEST(SectGeom, LineCrossesTheCutPartsWithItsExtensions)
{
    SectFix f;
    double a[2], b[2], len, angle, dir;
    ASSERT_EQ(sect_line_in_view(f.m, 1, 1, 0, 0, a, b, &len, &angle, &dir), 0);
    EXPECT_EQ(angle, 0);
    EXPECT_DOUBLE_EQ(a[0], -10);
    EXPECT_DOUBLE_EQ(a[1], 25);
    EXPECT_DOUBLE_EQ(b[0], 120);
    EXPECT_DOUBLE_EQ(len, 130);
    // Seen from the side the same plane runs upright across the part's height.
    ASSERT_EQ(sect_line_in_view(f.m, 1, 3, 0, 0, a, b, &len, &angle, &dir), 0);
    EXPECT_EQ(angle, 90);
    EXPECT_DOUBLE_EQ(a[1], -10);
    EXPECT_DOUBLE_EQ(b[1], 40);
    EXPECT_EQ(sect_line_in_view(f.m, 1, -2, 0, 0, a, b, &len, &angle, &dir), -1);
    // A free line shows only in the view its normal names.
    sect_plane_kind_set(f.m, 1, 7);
    sect_view_normal_set(f.m, 1, 1, 0, 0);
    EXPECT_EQ(sect_line_in_view(f.m, 1, 1, 0, 0, a, b, &len, &angle, &dir), -1);
    EXPECT_EQ(sect_line_in_view(f.m, 1, 3, 0, 0, a, b, &len, &angle, &dir), 0);
}

TEST(SectGeom, HiddenCutPartsGiveNoLine)
{
    SectFix f;
    layer_visible_set(f.m, 1, 0);
    EXPECT_EQ(sect_geom_compute(f.m, 1, 1, 0, 0), -1);
    EXPECT_EQ(sect_geom_valid_get(f.m, 1, 0), 0);
}

TEST(SectGeom, ArrowEndsAndLabelCodes)
{
    SectFix f;
    ASSERT_EQ(sect_geom_compute(f.m, 1, 1, 0, 0), 0);
    EXPECT_EQ(sect_geom_label_code_get(f.m, 1, 0, 0), 8);
    EXPECT_EQ(sect_geom_label_code_get(f.m, 1, 0, 1), 2);
    // The arrow of end 0 stands h - 0.175 h inside the start and points along the view direction.
    Vec3OneBased p;
    sect_geom_arrow_point_get(f.m, 1, 0, 0, 0, p);
    EXPECT_NEAR(p[1], -10 + 4 * 0.825, 1e-9);
    sect_geom_arrow_point_get(f.m, 1, 0, 0, 3, p);
    EXPECT_NEAR(std::fabs(p[2] - 25), 8, 1e-9);
    double lo[2], hi[2];
    sect_geom_label_box_min_get(f.m, 1, 0, 0, lo);
    sect_geom_label_box_max_get(f.m, 1, 0, 0, hi);
    EXPECT_LT(lo[0], hi[0]);
    // Negative view kinds swap the codes.
    ASSERT_EQ(sect_geom_compute(f.m, 1, -1, 0, 0), 0);
    EXPECT_EQ(sect_geom_label_code_get(f.m, 1, 3, 0), 2);
    EXPECT_EQ(sect_geom_label_code_get(f.m, 1, 3, 1), 8);
    sect_geom_cache_clear_all(f.m);
    EXPECT_EQ(sect_geom_valid_get(f.m, 1, 0), 0);
}

// A split line: piece 0 runs in from the start, piece 1 in from the end, each by the
// end piece plus that end's extension (10 at the start, 20 at the end, end piece 15).
TEST(SectGeom, SplitLinePiecesRunInFromBothEnds)
{
    const struct {
        int kind, u, v;                  // view kind and its in-plane axes
        double piece[2][2][2];           // [piece][end] (u, v)
    } rows[] = {
        {1, 1, 2, {{{-10, 25}, {15, 25}}, {{120, 25}, {85, 25}}}},  // line at 0 degrees
        {3, 2, 3, {{{25, -10}, {25, 15}}, {{25, 40}, {25, 5}}}},    // line at 90 degrees
    };
    for (const auto& r : rows) {
        SectFix f;
        sect_split_set(f.m, 1, 1);
        sect_end_piece_set(f.m, 1, 15);
        ASSERT_EQ(sect_geom_compute(f.m, 1, r.kind, 0, 0), 0) << r.kind;
        for (int piece = 0; piece < 2; ++piece)
            for (int end = 0; end < 2; ++end) {
                Vec3OneBased p;
                sect_geom_line_point_get(f.m, 1, sect_geom_slot_of_kind(r.kind), piece, end, p);
                EXPECT_NEAR(p[r.u], r.piece[piece][end][0], 1e-9) << r.kind << " piece " << piece << " end " << end;
                EXPECT_NEAR(p[r.v], r.piece[piece][end][1], 1e-9) << r.kind << " piece " << piece << " end " << end;
            }
    }

    // A free line at -30 degrees: the pieces take the sine of the angle's magnitude.
    SectFix f;
    sect_split_set(f.m, 1, 1);
    sect_end_piece_set(f.m, 1, 15);
    sect_plane_kind_set(f.m, 1, 7);
    sect_view_normal_set(f.m, 1, 1, 0, 0);
    sect_line_angle_set(f.m, 1, -30);
    sect_line_point_set(f.m, 1, 0, 25, 10);
    double a[2], b[2], len, angle, dir;
    ASSERT_EQ(sect_line_in_view(f.m, 1, 3, 0, 0, a, b, &len, &angle, &dir), 0);
    ASSERT_EQ(sect_geom_compute(f.m, 1, 3, 0, 0), 0);
    const double c = std::sqrt(3.0) / 2;
    const double want[2][2][2] = {{{a[0], a[1]}, {a[0] + 25 * c, a[1] + 25 * 0.5}},
                                  {{b[0], b[1]}, {b[0] - 35 * c, b[1] - 35 * 0.5}}};
    for (int piece = 0; piece < 2; ++piece)
        for (int end = 0; end < 2; ++end) {
            Vec3OneBased p;
            sect_geom_line_point_get(f.m, 1, 2, piece, end, p);
            EXPECT_NEAR(p[2], want[piece][end][0], 1e-9) << "piece " << piece << " end " << end;
            EXPECT_NEAR(p[3], want[piece][end][1], 1e-9) << "piece " << piece << " end " << end;
        }
}

TEST(SectBox, TitleAndBodyBoxes)
{
    SectFix f;
    sect_title_pos_xy_set(f.m, 1, 2e10, 5);
    double x0, y0, x1, y1;
    ASSERT_EQ(sect_title_box(f.m, 1, &x0, &y0, &x1, &y1, 0, 0), 0);
    EXPECT_EQ(x0, 1000);
    EXPECT_DOUBLE_EQ(x1, 1000 + 4 * 6 * 0.6);  // "T1 A-A"
    EXPECT_DOUBLE_EQ(y1, 5 - 4);
    double xy[2];
    sect_title_pos_raw_get(f.m, 1, xy);
    EXPECT_EQ(xy[0], 1000);
    EXPECT_EQ(xy[1], 5);
    sect_title_set(f.m, 1, u"-");
    EXPECT_EQ(sect_title_box(f.m, 1, &x0, &y0, &x1, &y1, 0, 0), -1);

    ViewTransform vt{};
    double u0, v0, u1, v1;
    EXPECT_EQ(sect_body_box(f.m, &u0, &v0, &u1, &v1, &vt, 1), 1);
    EXPECT_EQ(u0, 40);
    EXPECT_EQ(v1, 30);
    sect_view_kind_set(f.m, 1, -1);
    sect_body_box(f.m, &u0, &v0, &u1, &v1, &vt, 1);
    EXPECT_EQ(u0, -60);
    EXPECT_EQ(u1, -40);
    sect_body_id_set(f.m, 1, 0);
    EXPECT_EQ(sect_body_box(f.m, &u0, &v0, &u1, &v1, &vt, 1), 0);
    EXPECT_EQ(u1 + v1 - u0 - v0, 2);

    sect_view_kind_set(f.m, 1, 1);
    sect_body_id_set(f.m, 1, 8);
    sect_title_offset_set(f.m, 1, 3, 4);
    sect_title_pos_defaults(f.m, 1);
    sect_title_pos_raw_get(f.m, 1, xy);
    EXPECT_EQ(xy[0], 43);
    EXPECT_EQ(xy[1], 34);
}

TEST(SectBox, ExtentsTakeModelSectionsOnly)
{
    SectFix f;
    double box[6] = {0, 0, 0, 100, 50, 20};
    section_extents_add(f.m, 1, 0, 0, box);
    EXPECT_EQ(box[0], 0);  // source 0: not a model section
    sect_source_set(f.m, 1, 1);
    section_extents_add(f.m, 1, 0, 0, box);
    EXPECT_LT(box[0], -10);
    EXPECT_GT(box[3], 120);
    section_extents_add(f.m, 5, 0, 0, box);  // no orthographic kind: nothing
}

TEST(SectDraw, MarkerShowsInViewsAcrossItsPlane)
{
    const struct {
        int kind;
        bool shown;
    } views[] = {{1, true}, {-1, true}, {3, true}, {-3, true}, {2, false}, {-2, false}, {5, false}};
    for (const auto& v : views) {
        SectFix f;
        f.draw_lines(v.kind);
        EXPECT_EQ(f.rec.count("line_phase") > 0, v.shown) << v.kind;
        EXPECT_EQ(f.texts().size(), v.shown ? 2u : 0u) << v.kind;
    }
}

TEST(SectDraw, PlainMarkerInTheViewWindow)
{
    SectFix f;
    f.draw_lines(1);
    const auto t = f.texts();
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].text, u"A");
    EXPECT_EQ(t[0].v[3], 8);  // anchor codes of a line at angle 0
    EXPECT_EQ(t[1].v[3], 2);
    EXPECT_EQ(t[0].v[2], 5);
    EXPECT_EQ(t[0].v[4], 0);
    EXPECT_EQ(f.rec.count("triangle"), 2);
    bool width2 = false, type2 = false;
    for (const SinkCall& c : f.rec.calls) {
        width2 |= c.op == "line_width" && c.v[0] == 2;
        type2 |= c.op == "line_type" && c.v[0] == 2;
    }
    EXPECT_TRUE(width2);
    EXPECT_TRUE(type2);
}

TEST(SectDraw, MarkedLineLabelsAndEndStyles)
{
    SectFix f;
    sect_line_mark_set(f.m, 1, 1);
    f.draw_lines(1, 0, 0);
    EXPECT_EQ(f.rec.calls.front().op, "pen");
    EXPECT_EQ(f.rec.calls.front().v[0], pen_special_id_16());
    EXPECT_EQ(pen_special_id_16(), 144);
    for (const SinkCall& t : f.texts()) {
        EXPECT_EQ(t.v[2], 144);
        EXPECT_EQ(t.v[4], 1);  // bold
    }

    const struct {
        const char16_t* label;
        size_t texts;
    } labels[] = {{u"ABCDEFGHIJKLMNO", 2}, {u"ABCDEFGHIJKLMNOP", 0}, {u"-", 0}, {u"   ", 0}};
    for (const auto& l : labels) {
        SectFix g;
        sect_label_set(g.m, 1, l.label);
        g.draw_lines(1);
        EXPECT_EQ(g.texts().size(), l.texts);
        EXPECT_GT(g.rec.count("line_phase"), 0);
    }

    SectFix h;
    sect_end_style_set(h.m, 1, 2);
    h.draw_lines(1);
    EXPECT_EQ(h.rec.count("triangle"), 0);
    EXPECT_EQ(h.rec.count("line"), 0);
    EXPECT_EQ(h.rec.count("line_phase"), 1);
    sect_end_style_set(h.m, 1, 1);
    sect_geom_cache_clear_all(h.m);
    h.rec.calls.clear();
    h.draw_lines(1);
    EXPECT_EQ(h.rec.count("line"), 6);  // two closed triangles
    sect_split_set(h.m, 1, 1);
    sect_end_piece_set(h.m, 1, 15);
    sect_geom_cache_clear_all(h.m);
    h.rec.calls.clear();
    h.draw_lines(1);
    // Two pieces, each from its end of the line inwards by the end piece and that end's extension.
    std::vector<std::vector<double>> path;
    for (const SinkCall& c : h.rec.calls)
        if (c.op == "move_phase" || c.op == "line_phase") path.push_back({c.op == "move_phase" ? 0.0 : 1.0, c.v[0], c.v[1]});
    const std::vector<std::vector<double>> pieces{{0, -10, 25}, {1, 15, 25}, {0, 120, 25}, {1, 85, 25}};
    ASSERT_EQ(path.size(), pieces.size());
    for (size_t k = 0; k < pieces.size(); ++k)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(path[k][size_t(j)], pieces[k][size_t(j)], 1e-9) << k << " " << j;
}

TEST(SectDraw, NewProjectScaleRebuildsTheMarker)
{
    SectFix f;
    f.draw_lines(1);
    EXPECT_DOUBLE_EQ(f.rec.calls[3].v[0], -10);  // the line's start: the extension in sheet millimetres
    model_scale_set(f.m, 2);
    f.rec.calls.clear();
    f.draw_lines(1);
    ASSERT_EQ(f.rec.calls[3].op, "move_phase");
    ASSERT_NE(dim_view_scale_get(f.m, 0, 0, 0), 1);
    EXPECT_DOUBLE_EQ(f.rec.calls[3].v[0], -10 * dim_view_scale_get(f.m, 0, 0, 0));
}

TEST(SectDraw, OptionOffDrawsNothing)
{
    SectFix f;
    sect_source_set(f.m, 1, 1);
    f.draw_titles(1);
    EXPECT_EQ(f.texts().size(), 1u);
    f.rec.calls.clear();
    opt_show_section_lines_set(f.m, 0);
    f.draw_lines(1);
    f.draw_titles(1);
    EXPECT_TRUE(f.rec.calls.empty());
}

TEST(SectDraw, TitlesByViewAndSource)
{
    SectFix f;
    f.sections(3);
    sect_source_set(f.m, 1, 1);
    sect_source_set(f.m, 2, 2);  // an album section: never in the view window
    sect_source_set(f.m, 3, 1);
    sect_view_kind_set(f.m, 3, 2);
    f.draw_titles(-1);
    ASSERT_EQ(f.texts().size(), 1u);
    EXPECT_EQ(f.texts()[0].text, u"T1 A-A");
    EXPECT_EQ(f.texts()[0].v[3], 3);
    f.rec.calls.clear();
    f.draw_lines(1);
    EXPECT_EQ(f.texts().size(), 4u);  // sections 1 and 3; 2 is an album section
}

TEST(SectDraw, AlbumSectionViewDrawsOnlyItsTitle)
{
    SectFix f;
    f.sections(3);
    for (int i = 1; i <= 3; ++i) sect_source_set(f.m, i, 2);
    SheetEntity* e = album_fix_entity(f.m, 1, 1, -4);
    ASSERT_NE(e, nullptr);
    e->section_id = 3;
    sheet_entity_set_anchor16(f.m, 1, 1, 7, 9);
    f.draw_lines(1, 1, 1);
    EXPECT_TRUE(f.rec.calls.empty());
    f.draw_titles(1, 3, 1, 1);
    ASSERT_EQ(f.rec.calls.size(), 1u);
    EXPECT_EQ(f.rec.calls[0].text, u"T3 A-A");
    EXPECT_EQ(f.rec.calls[0].v[0], 7);
    EXPECT_EQ(f.rec.calls[0].v[1], 9);
}

}  // namespace

// Both section tables follow the model's array rule on their own last indexes: 4
// entries beyond the request, doubling from 32, halving when mostly unused; records
// dropped by a shrink give their lists back (the leak checker sees the body lists).
TEST(SectTab, TablesResizeByTheModelsArrayRule)
{
    HeapModel m;
    const AnnotationTables& t = m->annotation;
    const struct {
        const char* what;
        int n, last;
    } rows[] = {{"one entry", 1, 31}, {"forty", 40, 63}, {"three hundred", 300, 511}, {"shrunk to seventeen", 17, 63}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        ASSERT_EQ(model_section_tables_reserve(m, r.n), 0);
        EXPECT_EQ(t.sections_last, r.last);
        EXPECT_EQ(t.section_geoms_last, r.last);
        if (r.n == 300) {
            sect_count_set(m, 300);
            for (int i : {5, 200, 300}) ASSERT_EQ(sect_body_id_set(m, i, 7 + i), 0);
            sect_count_set(m, 17);
        }
    }
    EXPECT_EQ(sect_body_count(m, 5), 1);  // kept below the new size
    EXPECT_EQ(model_section_tables_reserve(m, 0x7ffffffe), -8001);
    EXPECT_EQ(t.sections_last, 63);
}
