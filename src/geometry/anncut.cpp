// Annotation rectangles of a view and their cut-outs in hatched faces.
#include "geometry/annregion.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "annotation/dimdraw.h"
#include "annotation/dimtab.h"
#include "annotation/texttab.h"
#include "model/options.h"
#include "appearance/layer.h"
#include "core/mathdeg.h"
#include "core/mathvec.h"
#include "core/memheap.h"
#include "geometry/intersect.h"
#include "geometry/plotxform.h"
#include "geometry/polytest.h"
#include "geometry/sheetgeom.h"
#include "geometry/textbox.h"
#include "geometry/viewproj.h"

void geom_region_list_free(GeomRegionList* list)
{
    mem_heap_free(list->rects);
    *list = GeomRegionList{0, -1, 0, nullptr};
}

int geom_region_rect_outside(ProjectModel* model, const double* rect, const double* window, int sheet, int entity)
{
    if (sheet == 0) return 0;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (int k = 0; k < 4; ++k) {
        double x = 0, y = 0;
        plot_view_to_sheet_unrotated(model, sheet, entity, rect[2 * k], rect[2 * k + 1], &x, &y);
        if (k == 0 || x < x0) x0 = x;
        if (k == 0 || x > x1) x1 = x;
        if (k == 0 || y < y0) y0 = y;
        if (k == 0 || y > y1) y1 = y;
    }
    return x1 < window[0] || x0 > window[2] || y1 < window[1] || y0 > window[5];
}

namespace {

// Calls fn(box) for each text shown in the view: visible there, placed in this view
// kind, not empty.
template <class Fn>
void texts_walk(ProjectModel* model, int view_kind, int sheet, int entity, Fn fn)
{
    const int texts = text_count_get(model);
    for (int i = 1; i <= texts; ++i) {
        const char16_t* s = text_string_get(model, i);
        if (!s || !s[0] || !text_visible_in_view(model, i, sheet, entity) ||
            text_view_kind_get(model, i) != view_kind)
            continue;
        double box[8];
        text_box_view_corners(model, i, box, view_kind, sheet, entity);
        fn(box);
    }
}

// The model's dimensions shown in the view: not deleted, on a layer shown there, placed
// in this view kind.
bool dim_shown(ProjectModel* model, int dim, int view_kind, int sheet, int entity)
{
    return !dim_is_deleted(model, dim, 0) && layer_visible_get(model, dim_layer_get(model, dim, 0), sheet, entity) &&
           dim_view_kind_get(model, dim, 0) == view_kind;
}

bool list_append(GeomRegionList* list, const double* box)
{
    if (list->last + 1 >= list->room) return false;
    std::memcpy(&list->rects[8 * ++list->last], box, 8 * sizeof(double));
    return true;
}

}  // namespace

int geom_region_point_lists_build(ProjectModel* model, GeomRegionList* out, int view_kind, const ViewTransform* vt,
                                  double p1, double p2, int sheet, int entity)
{
    *out = GeomRegionList{0, -1, 0, nullptr};
    const bool texts = opt_show_texts_get(model) != 0, dims = opt_show_dims_get(model) != 0;
    const int64_t text_count = texts ? std::max(text_count_get(model), 0) : 0;
    const int64_t dim_count = dims ? std::max(dim_count_live(model), 0) : 0;
    out->bound = int(std::min<int64_t>(std::max<int64_t>(std::max(dim_count_live(model), 0) + text_count, 2), INT32_MAX));
    const int64_t room = text_count + dim_count + 12;
    out->rects = static_cast<double*>(mem_heap_calloc(size_t(room) * 8, sizeof(double)));
    if (!out->rects) return -1;
    out->room = int(room);
    double window[8] = {};
    if (sheet > 0) geom_sheet_element_frame_get(model, sheet, entity, window);
    if (texts)
        texts_walk(model, view_kind, sheet, entity, [&](const double* box) {
            if (!geom_region_rect_outside(model, box, window, sheet, entity)) list_append(out, box);
        });
    if (dims) geom_region_dims_collect(model, dim_count_get(model), out, view_kind, vt, p1, p2, sheet, entity, window);
    return 0;
}

void geom_region_dims_collect(ProjectModel* model, int slots, GeomRegionList* list, int view_kind,
                              const ViewTransform* vt, double p1, double p2, int sheet, int entity,
                              const double* window)
{
    for (int d = 1; d <= slots; ++d) {
        if (!dim_shown(model, d, view_kind, sheet, entity)) continue;
        DimSelector sel{};
        dim_selector_init(model, 0, d, &sel);
        if (dim_geometry_build(model, &sel, 0, vt, p1, p2, 0, nullptr, 1, nullptr) >= 0) {
            double box[8];
            dim_text_box_corners(model, d, vt, box, 0);
            if (geom_region_rect_outside(model, box, window, sheet, entity)) continue;
            list_append(list, box);
        }
        dim_draw_cache_first_set(model, d, 0, 0);
    }
}

int geom_regions_visit(ProjectModel* model, int view_kind, double p1, double p2, const ViewTransform* vt,
                       GeomRegionVisit visit, void* ctx, int sheet, int entity)
{
    if (opt_show_texts_get(model)) texts_walk(model, view_kind, sheet, entity, [&](const double* box) { visit(box, ctx); });
    if (!opt_show_dims_get(model)) return 0;
    const int filter = opt_dim_filter_get(model);
    for (int d = 1; d <= dim_count_get(model); ++d) {
        if (!dim_shown(model, d, view_kind, sheet, entity) || dim_param_filter(model, d, filter)) continue;
        if (dim_draw_cache_first_get(model, d, 0) == 0) {
            DimSelector sel{};
            dim_selector_init(model, 0, d, &sel);
            if (dim_geometry_build(model, &sel, 0, vt, p1, p2, 0, nullptr, 1, nullptr) < 0) continue;
        }
        double box[8];
        dim_text_box_corners(model, d, vt, box, 0);
        visit(box, ctx);
    }
    return 0;
}

int geom_face_regions_cut(ProjectModel* model, int* loop, int room, int* length, Point3** points, int* point_count,
                          int* point_capacity, int last, const double* regions, const ViewTransform* vt,
                          int region_room)
{
    const int n = *length;
    if (n < 3 || last < 0 || !regions) return 0;
    Point3* pts = *points;
    std::vector<double> screen(2 * (size_t(n) + 1));
    bool closed = false;
    for (int i = 1; i <= n; ++i) {
        const Point3& p = pts[std::abs(loop[i])];
        geom_project_to_screen(vt, p.x, p.y, p.z, &screen[2 * i], &screen[2 * i + 1]);
        closed = closed || loop[i] < 0;
    }
    const auto* outline = reinterpret_cast<const double(*)[2]>(screen.data());

    const int most = std::min(last, std::max(region_room, 0)) + 1;
    std::vector<double> kept;
    for (int r = 0; r < most; ++r) {
        double q[8];
        std::memcpy(q, &regions[8 * r], sizeof q);
        geom_quad_scale_about_centre(q, 1.2);
        bool inside = true;
        for (int k = 0; k < 4 && inside; ++k)
            inside = geom_point_in_polygon(&q[2 * k], n, nullptr, outline, math_tolerance, nullptr, nullptr, nullptr,
                                           nullptr) != 0;
        if (inside) kept.insert(kept.end(), q, q + 8);
    }
    int count = int(kept.size() / 8);
    if (count == 0) return 0;
    geom_rects_merge(&count, kept.data());

    // Each hole takes four corners and its closing entry; the outer loop may need one.
    const int64_t need = int64_t(n) + (closed ? 0 : 1) + 5 * int64_t(count);
    if (need > room) return 0;
    const int64_t free_slots = int64_t(*point_capacity) - *point_count;
    if (free_slots < 4 * int64_t(count) || free_slots < 100) {
        const int64_t grow = std::max<int64_t>(100, 4 * int64_t(count) + 100);
        const int64_t capacity = int64_t(*point_capacity) + grow;
        if (capacity > (int64_t(1) << 28)) return 0;
        auto* grown = static_cast<Point3*>(mem_heap_realloc(pts, size_t(capacity + 1) * sizeof(Point3)));
        if (!grown) return 0;
        pts = *points = grown;
        *point_capacity = int(capacity);
    }

    Point3 normal{0, 0, 1};
    geom_plane_fit_indices(n, loop, pts, &normal.x, &normal.y, &normal.z);
    const Point3 origin = pts[std::abs(loop[1])];
    const double plane_point[3] = {origin.x, origin.y, origin.z};
    const double plane_normal[3] = {normal.x, normal.y, normal.z};
    int len = n;
    if (!closed) loop[++len] = -std::abs(loop[1]);
    for (int r = 0; r < count; ++r) {
        const double* q = &kept[8 * size_t(r)];
        const int first = *point_count + 1;
        for (int k = 3; k >= 0; --k) {
            Point3& p = pts[++*point_count];
            geom_view_ray_plane_hit(model, vt, q[2 * k], q[2 * k + 1], plane_point, plane_normal, &p.x, &p.y, &p.z);
            loop[++len] = *point_count;
        }
        loop[++len] = -first;
    }
    *length = len;
    return count;
}
