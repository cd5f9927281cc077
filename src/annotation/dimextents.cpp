// What dimensions add to the extents a view is fitted to.
#include <algorithm>
#include <cmath>

#include "album/albumtables.h"
#include "album/sheetentget.h"
#include "annotation/annextents.h"
#include "annotation/dimangle.h"
#include "annotation/dimcircle.h"
#include "annotation/dimdraw.h"
#include "annotation/dimunit.h"
#include "annotation/dimupdate.h"
#include "appearance/camset.h"
#include "appearance/layer.h"
#include "core/mathdeg.h"
#include "core/mathvec.h"
#include "geometry/viewproj.h"
#include "model/options.h"
#include "model/selgroups.h"

namespace {

int kind_sign(int kind) { return kind >= -3 && kind <= -1 ? -1 : 1; }

// The screen box of one dimension in a view of its kind: 1, or 0 when it adds nothing.
int dim_screen_box(ProjectModel* model, int d, int kind, const ViewTransform* vt, double a1, double a2, int sheet,
                   int view, double* rect)
{
    if (dim_is_deleted(model, d, 0) || dim_view_kind_get(model, d, 0) != kind) return 0;
    if (!layer_visible_get(model, dim_layer_get(model, d, 0), sheet, view)) return 0;
    const DimSelector sel{0, sheet, d, sheet ? view : d};
    int zero = 0;
    if (dim_geometry_build(model, &sel, 0, vt, a1, a2, 0, nullptr, 1, &zero) < 0 || zero) return 0;
    const DimDrawCache* c = dim_draw_cache_get(model, 0, d);
    const DimRecord* r = dim_record_get(model, 0, d);
    if (!c || !r || !c->computed) return 0;
    // Linear: the ends of the dimension line; radius and diameter: of the radius line;
    // between two lines: the ends of the arc. A point's distance from a line adds nothing.
    const DimPointRec* ends = nullptr;
    if (c->linear) {
        if (c->linear->value < math_tolerance && opt_hide_invisible_dims_get(model)) return 0;
        ends = &c->linear->pts[2];
    } else if (c->circular) {
        ends = &c->circular->pts[3];
    } else if (c->angle && dim_kind_draw_class(model, d, 0) == 3) {
        ends = &c->angle->pts[5];
    } else {
        return 0;
    }
    const double h = r->style.mass_text_hoehe_mm_oder_inch;
    const double margin = 1.6 * (r->style.mass_in_ou ? h : h * c->unit_factor);
    const int s = kind_sign(kind);
    const DimPointRec& p2 = ends[0];
    const DimPointRec& p3 = ends[1];
    rect[0] = std::min(p2.sx * s, p3.sx * s) - margin;
    rect[2] = std::max(p2.sx * s, p3.sx * s) + margin;
    rect[1] = std::min(p2.sy, p3.sy) - margin;
    rect[3] = std::max(p2.sy, p3.sy) + margin;
    return 1;
}

void widen(double* lo, double* hi, double a, double b)
{
    *lo = std::min(*lo, a);
    *hi = std::max(*hi, b);
}

}  // namespace

void dim_extents_add(ProjectModel* model, int d, int kind, const ViewTransform* vt, double tilt, double turn,
                     double* box3, double* box2, int sheet, int view)
{
    double r[4];
    if (!dim_screen_box(model, d, kind, vt, tilt, turn, sheet, view, r)) return;
    if (kind == 5) {
        widen(&box2[0], &box2[2], r[0], r[2]);
        widen(&box2[1], &box2[3], r[1], r[3]);
        return;
    }
    // The two box axes a standard view shows: XY, XZ, YZ.
    static const int axes[3][2] = {{0, 1}, {0, 2}, {1, 2}};
    const int k = std::abs(kind);
    if (k < 1 || k > 3) return;
    const int u = axes[k - 1][0], v = axes[k - 1][1];
    widen(&box3[u], &box3[u + 3], r[0], r[2]);
    widen(&box3[v], &box3[v + 3], r[1], r[3]);
}

void dim_extents_all(ProjectModel* model, int kind, double tilt, double turn, double* box3, double* box2, int sheet,
                     int view)
{
    if (dim_count_live(model) == 0) return;
    ViewTransform vt{};
    geom_view_apply_kind(&vt, kind, tilt, turn, scene_camera_settings(model), nullptr);
    // An album view that lists its parts and groups fits only the dimensions on them.
    IntList parts{}, groups{};
    const bool listed = sheet > 0 && sheet_entity_ref_count(model, sheet, view) > 0;
    if (listed && sheet_entity_refs_resolve(model, sheet, view, &parts, &groups) < 0) {
        list_int_free(&parts);
        list_int_free(&groups);
        return;
    }
    for (int d = 1; d <= dim_count_get(model); ++d)
        if (!listed || dim_refs_in_lists(model, d, 0, &parts, &groups, 0))
            dim_extents_add(model, d, kind, &vt, tilt, turn, box3, box2, sheet, view);
    list_int_free(&parts);
    list_int_free(&groups);
}

void dim_extents_selection(ProjectModel* model, const IntList* parts, double* box2, int sheet, int view)
{
    if (!parts || parts->count == 0) return;
    IntList groups{};
    if (ui2_selection_complete_groups(model, &groups, parts) < 0) return;
    for (int d = 1; d <= dim_count_get(model); ++d) {
        if (dim_is_deleted(model, d, 0) || !dim_refs_in_lists(model, d, 0, parts, &groups, 1)) continue;
        const int kind = dim_view_kind_get(model, d, 0);
        ViewTransform vt{};
        geom_view_apply_kind(&vt, kind, 0, 0, scene_camera_settings(model), nullptr);
        double r[4];
        if (!dim_screen_box(model, d, kind, &vt, 0, 0, sheet, view, r)) continue;
        widen(&box2[0], &box2[2], r[0], r[2]);
        widen(&box2[1], &box2[3], r[1], r[3]);
    }
    list_int_free(&groups);
}
