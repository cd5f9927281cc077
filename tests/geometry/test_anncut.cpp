// Annotation boxes cut into a face's loop list as holes: inside only, enlarged, merged,
// on the face's plane; and the box of a text in a view.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "annotation/dimdraw.h"
#include "annotation/dimtab.h"
#include "annotation/texttab.h"
#include "model/options.h"
#include "appearance/layer.h"
#include "core/memheap.h"
#include "geometry/annregion.h"
#include "support/planview.h"
#include "geometry/textbox.h"
#include "model/model.h"
#include "model/header.h"
#include "model/parttab.h"
#include "model/pointtab.h"
#include "attributes/attrcol.h"

namespace {

std::vector<double> rect(double x0, double y0, double x1, double y1) { return {x0, y0, x1, y0, x1, y1, x0, y1}; }

struct Cut {
    ProjectModel* m = nullptr;
    Point3* pts = nullptr;
    int count = 4, capacity = 4;
    std::vector<int> loop;
    int length = 4;
    Cut(int room)
    {
        model_create(&m, 0);
        pts = static_cast<Point3*>(mem_heap_calloc(5, sizeof(Point3)));
        const Point3 square[4] = {{0, 0, 2}, {10, 0, 2}, {10, 10, 2}, {0, 10, 2}};
        for (int i = 0; i < 4; ++i) pts[i + 1] = square[i];
        loop.assign(size_t(room) + 1, 0);
        for (int i = 1; i <= 4; ++i) loop[i] = i;
    }
    ~Cut()
    {
        mem_heap_free(pts);
        model_release(m);
    }
    int run(const std::vector<double>& regions)
    {
        const ViewTransform vt = geomtest::plan_view();
        const int last = int(regions.size() / 8) - 1;
        return geom_face_regions_cut(m, loop.data(), int(loop.size()) - 1, &length, &pts, &count, &capacity, last,
                                     regions.data(), &vt, last + 1);
    }
};

}  // namespace

TEST(AnnCut, BoxesInsideTheFaceBecomeHoles)
{
    Cut c(40);
    std::vector<double> regions = rect(4, 4, 5, 5);
    for (const auto& r : {rect(4.5, 4.5, 6, 6), rect(9, 4, 11, 6)}) regions.insert(regions.end(), r.begin(), r.end());
    ASSERT_EQ(c.run(regions), 1);  // the first two merge, the third crosses the outline
    ASSERT_EQ(c.length, 10);
    EXPECT_EQ(std::vector<int>(c.loop.begin() + 1, c.loop.begin() + 11), (std::vector<int>{1, 2, 3, 4, -1, 5, 6, 7, 8, -5}));
    // Each box grown by 20 % about its middle: 3.9..5.1 and 4.35..6.15; corners 4, 3, 2, 1.
    const double want[4][2] = {{3.9, 6.15}, {6.15, 6.15}, {6.15, 3.9}, {3.9, 3.9}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(c.pts[5 + k].x, want[k][0], 1e-9);
        EXPECT_NEAR(c.pts[5 + k].y, want[k][1], 1e-9);
        EXPECT_NEAR(c.pts[5 + k].z, 2, 1e-9);  // on the face's plane
    }
    EXPECT_GE(c.capacity - c.count, 100);
}

TEST(AnnCut, NothingChangesWithoutRoomOrFit)
{
    Cut tight(6);  // one hole needs the closing entry and five more
    EXPECT_EQ(tight.run(rect(4, 4, 5, 5)), 0);
    EXPECT_EQ(tight.length, 4);
    EXPECT_EQ(tight.count, 4);
    Cut across(40);
    EXPECT_EQ(across.run(rect(-1, 4, 2, 5)), 0);
    EXPECT_EQ(across.length, 4);
}

TEST(AnnCut, TextBoxNeedsASaneAnchor)
{
    ProjectModel* m = nullptr;
    model_create(&m, 0);
    ASSERT_EQ(text_tables_reserve(m, 2), 0);
    text_count_set(m, 2);
    for (int i = 1; i <= 2; ++i) {
        text_string_set(m, i, u"Door");
        text_height_set(m, i, 2);
        text_width_factor_set(m, i, 1);
        text_anchor_set(m, i, 1);  // bottom-left corner on the anchor
    }
    text_pos_set(m, 1, 5, 7);
    text_pos_set(m, 2, 1e12, 0);
    double box[8];
    text_box_view_corners(m, 2, box, 1, 0, 0);
    EXPECT_EQ(std::vector<double>(box, box + 8), std::vector<double>(8, 0.0));
    text_box_view_corners(m, 1, box, 1, 0, 0);
    EXPECT_NEAR(box[0], 5, 1e-9);
    EXPECT_NEAR(box[1], 7, 1e-9);
    EXPECT_GT(box[2], box[0]);
    EXPECT_GT(box[5], box[1]);
    model_release(m);
}

// A text with placeholders is measured as it shows: the second text, "$LINE1", takes
// the box of the project's first header line written out.
TEST(AnnCut, TextBoxOfTheExpandedText)
{
    ProjectModel* m = nullptr;
    model_create(&m, 0);
    ASSERT_EQ(model_header_field_value_set(m, 0, u"Kitchen front elevation"), 0);
    ASSERT_EQ(text_tables_reserve(m, 3), 0);
    text_count_set(m, 3);
    const char16_t* strings[] = {u"Door", u"$LINE1", u"Kitchen front elevation"};
    for (int i = 1; i <= 3; ++i) {
        text_string_set(m, i, strings[i - 1]);
        text_height_set(m, i, 2);
        text_width_factor_set(m, i, 1);
        text_anchor_set(m, i, 1);
        text_pos_set(m, i, 5, 7);
    }
    double placed[8], written[8];
    text_box_view_corners(m, 2, placed, 1, 0, 0);
    text_box_view_corners(m, 3, written, 1, 0, 0);
    for (int k = 0; k < 8; ++k) EXPECT_NEAR(placed[k], written[k], 1e-9) << k;
    EXPECT_EQ(text_string_get(m, 2), std::u16string(u"$LINE1")) << "the stored text stays";
    model_release(m);
}

namespace {

// Dimensions of a plan view (kind 1) along model x between points of one part.
struct Dims {
    ProjectModel* m = nullptr;
    int points = 0;
    Dims()
    {
        model_create(&m, 0);
        model_unit_set(m, u"mm");
        model_scale_set(m, 1);
        opt_show_dims_set(m, 1);
        opt_hide_invisible_dims_set(m, 1);
        layer_visible_set(m, 1, 1);
        model_point_table_grow(m, 20);
        model_part_append_with_data(m, 0, 0, 1, 1, 0, 1, 0, 1, 0);
        attr_part_pid_set(m, 1, 7);
    }
    ~Dims() { model_release(m); }
    int point(const Point3& p)
    {
        model_point_count_set(m, ++points);
        model_point_ids_ensure(m);
        model_point_set(m, 0, points, p.x, p.y, p.z);
        model_point_id_set(m, 0, points, 100 + points);
        model_part_last_point_set(m, 1, points);
        return points;
    }
    int add(int view_kind, int layer, std::vector<Point3> refs)
    {
        const int d = dim_append(m, 1);
        EXPECT_GT(d, 0);
        dim_kind_set(m, d, 6, 0);
        dim_view_kind_set(m, d, view_kind, 0);
        dim_layer_set(m, d, layer, 0);
        dim_line_offset_set(m, d, 1, 0);
        dim_text_height_set(m, d, 0.5, 0);
        for (size_t j = 0; j < refs.size(); ++j) {
            DimRef r{};
            r.kind = 1;
            r.id = 100 + point(refs[j]);
            r.owner_id = 7;
            EXPECT_EQ(dim_ref_set(m, d, int(j), &r, 0), 0);
        }
        return d;
    }
    // The screen box of a dimension's texts as a fresh build lays them out.
    std::vector<double> box(int d, const ViewTransform* vt)
    {
        DimSelector sel{};
        dim_selector_init(m, 0, d, &sel);
        EXPECT_GE(dim_geometry_build(m, &sel, 0, vt, 0, 0, 1, nullptr, 1, nullptr), 0);
        std::vector<double> b(8);
        dim_text_box_corners(m, d, vt, b.data(), 0);
        return b;
    }
};

void collect_box(const double* rect, void* ctx) { static_cast<std::vector<double>*>(ctx)->assign(rect, rect + 8); }

}  // namespace

TEST(AnnCut, DimensionBoxesOfAView)
{
    Dims f;
    const int shown = f.add(1, 1, {{1, 1, 0}, {3, 2, 0}});
    const int deleted = f.add(1, 1, {{0, 0, 0}, {1, 1, 0}});
    dim_kind_set(f.m, deleted, -1, 0);
    const int hidden = f.add(1, 2, {{0, 0, 0}, {1, 1, 0}});
    layer_visible_set(f.m, 2, 0);
    const int elsewhere = f.add(2, 1, {{0, 0, 0}, {1, 1, 0}});
    const int unbuilt = f.add(1, 1, {{5, 5, 0}, {5, 5, 0}});  // zero, and zero values are hidden
    for (int d : {hidden, elsewhere}) dim_draw_cache_first_set(f.m, d, 0, 1);

    const ViewTransform vt = geomtest::plan_view();
    GeomRegionList list{};
    ASSERT_EQ(geom_region_point_lists_build(f.m, &list, 1, &vt, 0, 0, 0, 0), 0);
    ASSERT_EQ(list.last, 0);
    const std::vector<double> got(list.rects, list.rects + 8);
    // The text box sits at the dimension line y = 2, about x = 2.
    const auto [x0, x1] = std::minmax({got[0], got[2], got[4], got[6]});
    const auto [y0, y1] = std::minmax({got[1], got[3], got[5], got[7]});
    EXPECT_LT(x0, 2);
    EXPECT_GT(x1, 2);
    EXPECT_LE(y0, 2 + 1e-9);
    EXPECT_GT(y1, y0);
    // Building sets the first-draw mark: the walk clears it on the appended and failed
    // ones, so that they are built again; skipped ones keep their mark.
    EXPECT_EQ(dim_draw_cache_first_get(f.m, shown, 0), 0);
    EXPECT_EQ(dim_draw_cache_first_get(f.m, unbuilt, 0), 0);
    EXPECT_EQ(dim_draw_cache_first_get(f.m, hidden, 0), 1);
    EXPECT_EQ(dim_draw_cache_first_get(f.m, elsewhere, 0), 1);
    EXPECT_EQ(got, f.box(shown, &vt));
    geom_region_list_free(&list);

    // Without dimensions shown only the room for texts stays.
    opt_show_dims_set(f.m, 0);
    ASSERT_EQ(geom_region_point_lists_build(f.m, &list, 1, &vt, 0, 0, 0, 0), 0);
    EXPECT_EQ(list.last, -1);
    geom_region_list_free(&list);
    opt_show_dims_set(f.m, 1);

    // The visit builds only what is not built yet: a dimension marked built is visited
    // even when it could not be built now.
    std::vector<double> seen;
    dim_draw_cache_first_set(f.m, unbuilt, 0, 1);
    dim_layer_set(f.m, shown, 3, 0);
    layer_visible_set(f.m, 3, 0);
    EXPECT_EQ(geom_regions_visit(f.m, 1, 0, 0, &vt, collect_box, &seen, 0, 0), 0);
    // Its failed build left only the drawing plane: the box collapses onto its origin.
    EXPECT_EQ(seen, rect(5, 6, 5, 6));
}
