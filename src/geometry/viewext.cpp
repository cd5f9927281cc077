/*
 * Measures what a view shows so that it can be fitted, and places the project camera for a
 * zoom-all. The extents functions start from an inverted box (minimum DBL_MAX, maximum -DBL_MAX)
 * which parts, dimensions and texts then widen. In the two view fits, a box still inverted at the
 * end means that nothing was found, and a default made from the axis mark spacing replaces it;
 * sides that are too thin are then widened.
 */
#include "geometry/viewext.h"

#include "annotation/annextents.h"
#include "appearance/camset.h"
#include "model/options.h"
#include "appearance/pen.h"
#include "core/list.h"
#include "core/mathdeg.h"
#include "geometry/localframe.h"
#include "geometry/oglview.h"
#include "geometry/viewproj.h"
#include "model/model.h"
#include "model/viewhook.h"
#include "model/modelbox.h"
#include "model/partvis.h"
#include "model/pointtab.h"
#include "geometry/camsetup.h"
#include "geometry/viewpens.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

// The array holds the three minima and then the three maxima, while model_part_box takes a minimum
// and maximum per axis, hence the crossed indexes. False when the part gives no box.
bool part_box(ProjectModel* model, int p, double* b)
{
    return model_part_box(model, p, &b[0], &b[3], &b[1], &b[4], &b[2], &b[5]) >= 0;
}

void rect_extend(double* rect, double x, double y)
{
    rect[0] = std::min(rect[0], x);
    rect[1] = std::min(rect[1], y);
    rect[2] = std::max(rect[2], x);
    rect[3] = std::max(rect[3], y);
}

}  // namespace

int view_extents_3d_get(ProjectModel* model, int kind, double* box, int fit_flags, int, const CameraSettings*,
                        int sheet, int view)
{
    for (int k = 0; k < 3; ++k) box[k] = DBL_MAX, box[k + 3] = -DBL_MAX;
    if (fit_flags & 1) {
        double b[6];
        // 0x8 pads flat axes and tests visibility for the kind; 0x10 leaves reference
        // points out; lights count only while the 3-D view is showing.
        const int padded = (fit_flags & 8) != 0;
        auto fill = padded ? model_parts_box_padded : model_parts_box_in_view;
        fill(model, &b[0], &b[3], &b[1], &b[4], &b[2], &b[5], sheet, view, padded, !model_view_plot_mode_active(),
             !(fit_flags & 0x10), kind);
        // This overwrites the box instead of merging, so it has to come before the dimensions,
        // texts and section lines, which extend it.
        std::copy(b, b + 6, box);
        // The extents helpers fill a 3-D box and a 2-D rectangle in one call; here the rectangle
        // is thrown away, and in the 2-D function the box is.
        double unused2[4] = {DBL_MAX, DBL_MAX, -DBL_MAX, -DBL_MAX};
        if (opt_show_dims_get(model)) dim_extents_all(model, kind, 23, 50, box, unused2, sheet, view);
        if (opt_show_texts_get(model)) annot_extents_add(model, box, unused2, kind);
        if (opt_show_section_lines_get(model)) section_extents_add(model, kind, 0, 0, box);
    }
    // No real coordinate comes near 1e98, so a larger minimum is the untouched DBL_MAX. Without
    // fit flag 0x1 nothing is collected and this default is used as well.
    if (box[0] > 1e98 && box[1] > 1e98 && box[2] > 1e98) {
        const double s = opt_axis_mark_spacing_get(model);
        for (int k = 0; k < 3; ++k) box[k] = 0, box[k + 3] = s;
    }
    // Only the maximum moves: a flat model with z from 2 to 2 gets z from 2 to 2.1.
    for (int k = 0; k < 3; ++k)
        if (box[k + 3] - box[k] < math_tolerance) box[k + 3] += 0.1;
    return 0;
}

int view_extents_2d_get(ProjectModel* model, double tilt, double turn, double* rect, int fit_flags, int,
                        const CameraSettings* camera, int sheet, int view)
{
    rect[0] = rect[1] = DBL_MAX;
    rect[2] = rect[3] = -DBL_MAX;
    ViewTransform vt;
    ogl2_view_transform_init(&vt);
    // This transform serves only the empty case further down; the parts are projected from the
    // angles themselves.
    ogl2_view_camera_for_kind(model, &vt, 5, tilt, turn, camera ? camera : scene_camera_settings(model));
    if (fit_flags & 1) {
        double r[4];
        model_parts_box_projected(model, &r[0], &r[2], &r[1], &r[3], !(fit_flags & 0x10), tilt, turn, sheet, view);
        // An inverted result means that no part was projected, and the rectangle is left alone.
        if (r[0] <= r[2]) rect_extend(rect, r[0], r[1]), rect_extend(rect, r[2], r[3]);
        double unused3[6] = {DBL_MAX, DBL_MAX, DBL_MAX, -DBL_MAX, -DBL_MAX, -DBL_MAX};
        if (opt_show_dims_get(model)) dim_extents_all(model, 5, tilt, turn, unused3, rect, sheet, view);
        if (opt_show_texts_get(model)) annot_extents_add(model, unused3, rect, 5);
    }
    // The default comes from two local points: (s, 0, 0) gives the horizontal reach and (s, s, s)
    // the vertical one, the other screen coordinate being ignored. Zero is taken in on both axes
    // because a turned view can project them to negative values: x1 = -3 gives the range -3 to 0.
    if (rect[0] > 1e98 && rect[1] > 1e98) {
        const double s = opt_axis_mark_spacing_get(model);
        const double lx[3] = {s, 0, 0}, lz[3] = {s, s, s};
        double wx[3], wz[3], x1, y1, ignored;
        scene_local_to_world(model, wx, lx, 1);
        scene_local_to_world(model, wz, lz, 1);
        geom_project_to_screen(&vt, wx[0], wx[1], wx[2], &x1, &ignored);
        geom_project_to_screen(&vt, wz[0], wz[1], wz[2], &ignored, &y1);
        rect[0] = std::min(0.0, x1), rect[2] = std::max(0.0, x1);
        rect[1] = std::min(0.0, y1), rect[3] = std::max(0.0, y1);
    }
    if (std::fabs(rect[2] - rect[0]) < math_tolerance) rect[2] += 0.1;
    if (std::fabs(rect[3] - rect[1]) < math_tolerance) rect[3] += 0.1;
    return 0;
}

// When no part, dimension or text contributes, the results stay inverted (xmin above xmax), with
// no default put in, so the caller has to test for that. A null list counts as empty in the loop
// over the parts.
void view_parts_extents_xy(ProjectModel* model, const IntList* parts, double* xmin, double* ymin, double* xmax,
                           double* ymax, int sheet, int view)
{
    double rect[4] = {DBL_MAX, DBL_MAX, -DBL_MAX, -DBL_MAX};
    for (int i = 1; parts && i <= parts->count; ++i) {
        const int p = parts->items[i];
        double b[6];
        if (p < 1 || p > model_part_count(model)) continue;
        if (!partvis_part_is_visible(model, p, 0, sheet, view, 1, nullptr) || !part_box(model, p, b)) continue;
        rect_extend(rect, b[0], b[1]);
        rect_extend(rect, b[3], b[4]);
    }
    dim_extents_selection(model, parts, rect, sheet, view);
    // The texts' model ranges, of which the caller fits x and y.
    double box3[6] = {DBL_MAX, DBL_MAX, DBL_MAX, -DBL_MAX, -DBL_MAX, -DBL_MAX};
    text_extents_of_parts_add(model, parts, box3, rect, 0);
    // Each axis is merged by itself, and one that no text has touched is still inverted and is
    // skipped.
    for (int a = 0; a < 2; ++a)
        if (box3[a] <= box3[a + 3]) rect[a] = std::min(rect[a], box3[a]), rect[a + 2] = std::max(rect[a + 2], box3[a + 3]);
    *xmin = rect[0], *ymin = rect[1], *xmax = rect[2], *ymax = rect[3];
}

void view_zoom_all_perspective(ProjectModel* model)
{
    double b[6];
    if (model_point_count(model) > 0) {
        // The parts alone: lights and reference points do not move the camera's target.
        model_parts_box_in_view(model, &b[0], &b[3], &b[1], &b[4], &b[2], &b[5], 0, 0, 0, 0, 0, 0);
    } else {
        b[0] = b[1] = b[2] = 0;
        b[3] = b[4] = b[5] = 0;
    }
    // Covers a model without points and one whose parts gave no box. The cube runs from -s to s,
    // so the camera targets the origin and the size is 2s.
    if (model_point_count(model) == 0 || b[0] > 1e98) {
        const double s = opt_axis_mark_spacing_get(model);
        for (int k = 0; k < 3; ++k) b[k] = -s, b[k + 3] = s;
    }
    const double c[3] = {(b[0] + b[3]) / 2, (b[1] + b[4]) / 2, (b[2] + b[5]) / 2};
    scene_camera_target_set(model, c[0], c[1], c[2]);
    const double size = std::max({b[3] - b[0], b[4] - b[1], b[5] - b[2]});
    const double aperture = scene_camera_aperture_get(model);
    // Half the size over the tangent of half the aperture is the distance at which the largest
    // side fills the aperture; the added 1 moves from the box's centre to its near face. With size
    // 10, aperture 90 and factor 1, h = 5 * (1 + 1) = 10.
    const double h = opt_camera_distance_factor_get(model) * size * 0.5 * (1 / math_tan_deg(aperture / 2) + 1);
    const double p = opt_camera_phi_x_get(model), q = opt_camera_phi_z_get(model);
    // The eye lies on a sphere of radius h around the target: p is measured from the z axis, q
    // around it from x. With p = 0 the eye is straight above the target; p = 90 and q = 0 put it
    // on the +x side.
    scene_camera_eye_set(model, c[0] + h * math_sin_deg(p) * math_cos_deg(q), c[1] + h * math_sin_deg(p) * math_sin_deg(q),
                         c[2] + h * math_cos_deg(p));
    scene_camera_flags_set(model, 0, -1);
    scene_camera_lens_ratio_set(model, scene_camera_lens_ratio_default());
    scene_camera_enable_set(model, 1);
}

// For x = 100, 15x is 1500, the floor of its logarithm is 3 and the step is 100; for x = 6 the
// step is 1, for x = 7 already 10. x has to be positive, as the logarithm gives no usable step
// otherwise.
double view_tick_step(double x) { return std::pow(10.0, std::floor(std::log10(15 * x)) - 1); }

// Half a percent of the range: 0 to 200 gives 1. The sign follows b - a, so swapped borders give a
// negative offset.
double view_extent_margin(double a, double b) { return (b - a) * 0.005; }

void view_axis_pens_get(ProjectModel* model, int* pens)
{
    int numbers[3] = {27, 27, 27};
    if (scene_local_coords_active(model)) numbers[0] = numbers[1] = numbers[2] = 40;
    else if (opt_axes_coloured_get(model)) numbers[0] = 3, numbers[1] = 4, numbers[2] = 13;
    for (int k = 0; k < 3; ++k) pens[k] = pen_special_id(numbers[k]);
}
