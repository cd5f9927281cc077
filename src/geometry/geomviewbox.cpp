// The box a view's measuring markers span and the explode factors of album views.
#include <cfloat>
#include <cmath>

#include "album/albumsheet.h"
#include "geometry/geombox.h"
#include "geometry/intersect.h"
#include "geometry/oglrect.h"
#include "geometry/oglview.h"
#include "model/measmark.h"

namespace {

// Screen-sized marker segments are stored in units of this many pixels.
constexpr double MARK_PIXELS = 70;

void widen(Point3* lo, Point3* hi, const Point3& p)
{
    lo->x = std::fmin(lo->x, p.x), lo->y = std::fmin(lo->y, p.y), lo->z = std::fmin(lo->z, p.z);
    hi->x = std::fmax(hi->x, p.x), hi->y = std::fmax(hi->y, p.y), hi->z = std::fmax(hi->z, p.z);
}

}  // namespace

int geom_view_content_box(ProjectModel* model, Point3* lo, Point3* hi, const ViewRect* viewport,
                          const ViewTransform* vt)
{
    const int n = measure_seg_count_get(model);
    if (!viewport || n < 1) return 0;
    // A collapsed viewport has no pixel size: screen-sized segments shrink to their start.
    const double pixels = geom_hypot2(double(viewport->width), double(viewport->height));
    const double s = pixels > 0 ? ogl2_view_window_diagonal(vt) * MARK_PIXELS / pixels : 0.0;
    *lo = Point3{DBL_MAX, DBL_MAX, DBL_MAX};
    *hi = Point3{-DBL_MAX, -DBL_MAX, -DBL_MAX};
    for (int k = 1; k <= n; ++k) {
        MeasureMarkerSeg seg;
        measure_marker_copy(model, &seg, k);
        Point3 end = seg.end;
        if (seg.screen_sized)
            end = Point3{seg.start.x + (seg.end.x - seg.start.x) * s, seg.start.y + (seg.end.y - seg.start.y) * s,
                         seg.start.z + (seg.end.z - seg.start.z) * s};
        widen(lo, hi, seg.start);
        widen(lo, hi, end);
    }
    return 1;
}

int geom_explode_factors_get(ProjectModel* model, int sheet, int view, Point3* factors)
{
    *factors = Point3{0, 0, 0};
    const AlbumSheet* s = sheet > 0 ? sheet_get(model, sheet) : nullptr;
    if (!s || !s->entities || view < 1 || view > s->entity_count) return 0;
    const double* e = s->entities[view].explosion;
    *factors = Point3{e[0], e[1], e[2]};
    return geom_explode_factors_normalise(factors);
}
