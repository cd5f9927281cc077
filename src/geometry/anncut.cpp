// Annotation rectangles of a view and their cut-outs in hatched faces.
#include "geometry/annregion.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "annotation/texttab.h"
#include "app/options.h"
#include "core/mathdeg.h"
#include "core/mathvec.h"
#include "core/memheap.h"
#include "geometry/intersect.h"
#include "geometry/polytest.h"
#include "geometry/sheetgeom.h"
#include "geometry/textbox.h"
#include "geometry/viewproj.h"
#include "plot/plotxform.h"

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

int geom_region_point_lists_build(ProjectModel* model, GeomRegionList* out, int view_kind, const ViewTransform* vt,
                                  int sheet, int entity)
{
    *out = GeomRegionList{0, -1, 0, nullptr};
    const int texts = opt_show_texts_get(model) ? text_count_get(model) : 0;
    out->bound = std::max(2, texts);
    const int64_t room = int64_t(std::max(texts, 0)) + 12;
    out->rects = static_cast<double*>(mem_heap_calloc(size_t(room) * 8, sizeof(double)));
    if (!out->rects) return -1;
    out->room = int(room);
    double window[8] = {};
    if (sheet > 0) geom_sheet_element_frame_get(model, sheet, entity, window);
    for (int i = 1; i <= texts; ++i) {
        const char16_t* s = text_string_get(model, i);
        if (!s || !s[0] || !text_visible_in_view(model, i, sheet, entity) ||
            text_view_kind_get(model, i) != view_kind)
            continue;
        double box[8];
        text_box_view_corners(model, i, box, view_kind, sheet, entity);
        if (geom_region_rect_outside(model, box, window, sheet, entity)) continue;
        if (out->last + 1 >= out->room) break;
        std::memcpy(&out->rects[8 * ++out->last], box, sizeof box);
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
