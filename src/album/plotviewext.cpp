// Extents of model-content elements in their view's own plane.
#include "album/plotviewext.h"

#include "album/albumsheet.h"
#include "album/albumtables.h"
#include "album/sheetentget.h"
#include "album/sheetentops.h"
#include "album/sheetkind.h"
#include "album/sheetlist.h"
#include "annotation/dimdraw.h"
#include "annotation/dimlinear.h"
#include "annotation/dimtab.h"
#include "annotation/dimunit.h"
#include "annotation/dimupdate.h"
#include "annotation/sectbox.h"
#include "annotation/secttab.h"
#include "appearance/camset.h"
#include "core/list.h"
#include "core/mathdeg.h"
#include "core/mathvec.h"
#include "geometry/camsetup.h"
#include "geometry/oglview.h"
#include "geometry/plotxform.h"
#include "geometry/viewproj.h"
#include "model/clipbox.h"
#include "model/selgroups.h"
#include "geometry/viewext.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace {

void quad_of(double x0, double y0, double x1, double y1, double (*quad)[2])
{
    const double q[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    std::memcpy(quad, q, sizeof q);
}

bool mirrored(int kind) { return kind >= -3 && kind <= -1; }

// A standard view's content box, cut by the entity's clip on the view's plane, as the
// projected rectangle of its two extreme corners.
void standard_view(ProjectModel* model, int kind, int sheet, int entity, double (*quad)[2])
{
    int a = 1, b = 2, n = 3;
    math_plane_axes(kind, &a, &b, &n);
    ViewTransform vt{};
    ogl2_view_transform_init(&vt);
    ogl2_view_camera_for_kind(model, &vt, kind, 0, 0, scene_camera_settings(model));
    double box[6];
    view_extents_3d_get(model, kind, box, 1, 0, nullptr, sheet, entity);
    ClipBox clip{};
    sheet_entity_detail_clip(model, sheet, entity, &clip);
    const double bounds[3][2] = {{clip.min_x, clip.max_x}, {clip.min_y, clip.max_y}, {clip.min_z, clip.max_z}};
    for (int axis : {a, b}) {
        const int k = axis - 1;
        if (clip.flags & (1 << (2 * k))) box[k] = std::max(box[k], bounds[k][0]);
        if (clip.flags & (2 << (2 * k))) box[k + 3] = std::min(box[k + 3], bounds[k][1]);
    }
    double x0, y0, x1, y1;
    geom_project_to_screen(&vt, box[0], box[1], box[2], &x0, &y0);
    geom_project_to_screen(&vt, box[3], box[4], box[5], &x1, &y1);
    if (mirrored(kind)) std::swap(x0, x1);
    quad_of(x0, y0, x1, y1, quad);
}

// The linear dimensions on the section's parts (and on groups made of them only), each
// widened by 1.6 of its text height on the sheet.
void section_dims(ProjectModel* model, int section, const ViewTransform* vt, int sheet, int entity, double* r)
{
    IntList parts{}, groups{};
    if (sect_parts_get(model, section, &parts) == 0) ui2_selection_complete_groups(model, &groups, &parts);
    const double s = dim_view_scale_get(model, sheet, entity, 0);
    const ViewTransform views[2] = {*vt, *vt};
    for (int d = 1; d <= dim_count_get(model); ++d) {
        if (!dim_is_linear(model, d, 0) || !dim_refs_in_lists(model, d, 0, &parts, &groups, 1)) continue;
        const DimSelector sel{0, sheet, d, entity};
        PlaneFrame plane{};
        DimLinearWork w{};
        if (dim_geom_linear_core(model, &sel, views, &plane, &w, 0, 0, nullptr, 0, nullptr) < 0) continue;
        const double m = dim_len_to_mm(model, dim_text_height_get(model, d, 0)) * 1.6 * s;
        for (int k = 2; k <= 3; ++k) {
            r[0] = std::min(r[0], w.pts[k].sx - m), r[2] = std::max(r[2], w.pts[k].sx + m);
            r[1] = std::min(r[1], w.pts[k].sy - m), r[3] = std::max(r[3], w.pts[k].sy + m);
        }
    }
    list_int_free(&parts);
    list_int_free(&groups);
}

}  // namespace

void plot_section_view_extents(ProjectModel* model, int with_title, double* x0, double* y0, double* x1, double* y1,
                               int sheet, int entity)
{
    const int section = sheet_entity_section_index(model, sheet, entity);
    if (section < 1 || section > sect_count_get(model)) return;
    ViewTransform vt{};
    ogl2_view_transform_init(&vt);
    double r[4];
    sect_body_box(model, &r[0], &r[1], &r[2], &r[3], &vt, section);
    if (with_title) sect_title_box_extend(model, &r[0], &r[1], &r[2], &r[3], section, sheet, entity);
    if (sect_get(model, section)->with_dims) section_dims(model, section, &vt, sheet, entity, r);
    *x0 = r[0], *y0 = r[1], *x1 = r[2], *y1 = r[3];
}

int plot_view_extents_compute(ProjectModel* model, int code, int sheet, int entity, double (*quad)[2])
{
    if (code == -4) {
        double x0, y0, x1, y1;
        if (sheet_entity_section_index(model, sheet, entity) < 1) return 1;
        plot_section_view_extents(model, 1, &x0, &y0, &x1, &y1, sheet, entity);
        quad_of(x0, y0, x1, y1, quad);
        return 1;
    }
    if (code == -31) {
        IntList parts{};
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        album_resolve_entity_parts(model, sheet, entity, &parts);
        view_parts_extents_xy(model, &parts, &x0, &y0, &x1, &y1, sheet, entity);
        list_int_free(&parts);
        quad_of(x0, y0, x1, y1, quad);
        return 1;
    }
    if (code > 0 && sheet_kind_is_view123(code)) {
        standard_view(model, sheet_kind_to_view_kind(code), sheet, entity, quad);
        return 1;
    }
    if (code > 0 && sheet_kind_is_view5(code)) {
        double a = 0, b = 0, r[4] = {DBL_MAX, DBL_MAX, -DBL_MAX, -DBL_MAX};
        sheet_entity_view_angles(model, sheet, entity, &a, &b);
        view_extents_2d_get(model, a, b, r, 1, 0, nullptr, sheet, entity);
        quad_of(r[0], r[1], r[2], r[3], quad);
        return 1;
    }
    return 0;
}
