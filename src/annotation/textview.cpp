/*
 * Works out where texts and leader ends lie in a view and keeps the box of each text up to date.
 * Attached points are taken from the model, shifted with an exploded part and projected with the
 * camera of the text's view kind. Boxes are laid out at the origin, scaled and then placed at the
 * anchor. text_box_update stores the four corners in the text record, and text_box_side_point
 * reads them there, so a text has to be updated after a change before its side points are asked
 * for.
 */
#include "annotation/textview.h"

#include <cmath>

#include "annotation/dimunit.h"
#include "annotation/leadertab.h"
#include "annotation/texttab.h"
#include "appearance/camset.h"
#include "core/mathdeg.h"
#include "core/mathvec.h"
#include "geometry/camsetup.h"
#include "geometry/geombox.h"
#include "geometry/textbox.h"
#include "geometry/viewproj.h"
#include "model/header.h"
#include "model/model.h"
#include "model/options.h"
#include "model/partvis.h"
#include "model/pointtab.h"

namespace {

// About 0.00000095; widths up to this count as zero in text_box_corners.
constexpr double kTolerance = 1.0 / (1 << 20);

// Global point `point` of part `part` in view coordinates of `kind`, moved with its part
// when the album view explodes.
void part_point_view(ProjectModel* model, int part, int point, int kind, int sheet, int entity, double* x, double* y)
{
    double p[3];
    model_point_coords(model, 0, point, &p[0], &p[1], &p[2]);
    Point3 factors{}, offset{};
    // The shift is added in model space, before the projection. If there are no explode factors or
    // no offset for the part, the point stays where it is.
    if (geom_explode_factors_get(model, sheet, entity, &factors) && geom_part_explode_offset(model, part, &factors, &offset) >= 0)
        p[0] += offset.x, p[1] += offset.y, p[2] += offset.z;
    ViewTransform vt;
    text_kind_camera(model, kind, &vt);
    geom_project_to_screen(&vt, p[0], p[1], p[2], x, y);
}

}  // namespace

// Sets up the camera of a view kind from the model's current axonometric angles, so projected
// points change when those angles do.
void text_kind_camera(ProjectModel* model, int kind, ViewTransform* vt)
{
    double ax, az;
    view_axo_angles_get(model, &ax, &az);
    ogl2_view_camera_for_kind(model, vt, kind, ax, az, scene_camera_settings(model));
}

int text_attach_point_view(ProjectModel* model, int i, double* x, double* y, int sheet, int entity)
{
    *x = *y = 0;
    // Without a valid attached point the answer is 0 and both outputs stay 0.
    const int point = text_point_index(model, i);
    if (point <= 0 || point > model_point_count(model)) return 0;
    part_point_view(model, text_part_get(model, i), point, text_view_kind_get(model, i), sheet, entity, x, y);
    return 1;
}

// For an attached text the stored position is an offset from the projected point: (5, 2) with the
// point at (100, 40) gives (105, 42). For a free text it is the position itself.
void text_anchor_view(ProjectModel* model, int i, double* x, double* y, int sheet, int entity)
{
    text_pos_get(model, i, x, y);
    double px, py;
    if (text_attach_point_view(model, i, &px, &py, sheet, entity)) *x += px, *y += py;
}

// Here an attached point replaces the stored end, where text_anchor_view would add the two. The
// view kind is that of the leader's text, or 0 if that text is not found.
void leader_end_point_view(ProjectModel* model, int l, double* x, double* y, int sheet, int entity)
{
    leader_end_get(model, l, x, y);
    const int point = leader_point_index(model, l);
    if (point <= 0 || point > model_point_count(model)) return;
    const int kind = text_view_kind_get(model, leader_text_index(model, l));
    part_point_view(model, leader_part_get(model, l), point, kind, sheet, entity, x, y);
}

// Sides count upwards in columns: 1 to 3 on the left edge, 4 to 6 in the middle, 7 to 9 on the
// right. For a bad text or side the outputs are left untouched. The stored box is used without
// looking at box_valid.
void text_box_side_point(ProjectModel* model, int i, int side, double* x, double* y)
{
    const TextItem* t = text_get(model, i);
    if (!t || side < 1 || side > 9) return;
    // Corners: 0 bottom-left, 1 bottom-right, 2 top-right, 3 top-left.
    const double(*b)[2] = t->box;
    auto mid = [&](int a, int c, int k) { return (b[a][k] + b[c][k]) / 2; };
    switch (side) {
    case 1: *x = b[0][0], *y = b[0][1]; break;
    case 2: *x = mid(0, 3, 0), *y = mid(0, 3, 1); break;
    case 3: *x = b[3][0], *y = b[3][1]; break;
    case 4: *x = mid(0, 1, 0), *y = mid(0, 1, 1); break;
    // The centre is the midpoint of a diagonal, which holds for a turned box too.
    case 5: *x = mid(0, 2, 0), *y = mid(0, 2, 1); break;
    case 6: *x = mid(3, 2, 0), *y = mid(3, 2, 1); break;
    case 7: *x = b[1][0], *y = b[1][1]; break;
    case 8: *x = mid(1, 2, 0), *y = mid(1, 2, 1); break;
    default: *x = b[2][0], *y = b[2][1]; break;
    }
}

double leader_knee_angle(ProjectModel* model, int i, int l)
{
    const int side = leader_side_get(model, l);
    // The turn points away from the box: left sides 180, bottom middle 270, top middle 90, centre
    // and right sides 0. A text at 200 degrees with side 2 gives 380, normalised to 20.
    const double turn = side >= 1 && side <= 3 ? 180 : side == 4 ? 270 : side == 6 ? 90 : 0;
    return math_angle_norm360(text_angle_get(model, i) + turn);
}

// A size in model units does not depend on the view and is at most converted from millimetres;
// other sizes are multiplied by the view's drawing scale.
double text_size_factor(ProjectModel* model, int i, int sheet, int entity)
{
    const int imperial = model_unit_is_imperial(model);
    if (text_size_model_get(model, i)) return imperial ? dim_len_from_mm(model, 1.0) : 1.0;
    return imperial ? model_view_scale(model, sheet, entity)
                    : dim_view_scale_get(model, sheet, entity, 0);
}

// Writes four corners as x, y pairs, 8 numbers in all. The cache may be null, and the extent is
// then measured afresh.
void text_box_corners(double* corners, double angle, int anchor, double height, const char16_t* text,
                      const char16_t* face, double width_value, double block_width, int bold, int italic,
                      double scale, double x, double y, TextExtentCache* cache)
{
    TextExtent box{};
    const bool empty = !text || !text[0];
    if (!empty) {
        const TextBlockParams p{text, anchor, face, 0, height, width_value, uint8_t(bold != 0), uint8_t(italic != 0),
                                angle, 1, block_width};
        cache ? text_block_extent_cached(&p, &box, cache) : text_block_extent_get(&p, &box);
    } else {
        // An empty text is measured as six capital Ms, so that it still has a box.
        TextDrawParams p{};
        p.text = u"MMMMMM";
        p.anchor_kind = anchor;
        p.face = face;
        p.height = height;
        p.width_value = width_value;
        p.bold = uint8_t(bold != 0), p.italic = uint8_t(italic != 0);
        p.angle = angle;
        p.pen = 1;
        cache ? text_run_extent_cached(&p, &box, cache) : text_extent_get(&p, &box);
    }
    const double measured = box.x1 - box.x0;
    // A block width of 0 (an empty text, a block never measured) keeps the laid-out
    // width rather than collapsing the box.
    const double kx = !empty && measured > kTolerance && block_width > kTolerance ? scale / measured * block_width
                                                                                  : scale;
    // The width is fitted to block_width, the height only scaled. With a measured width of 40, a
    // block width of 50 and scale 2, kx is 2.5 and the box becomes 100 wide, which is 50 times 2.
    box.x0 *= kx, box.x1 *= kx, box.y0 *= scale, box.y1 *= scale;
    text_block_corners(corners, 1.0, x, y, &box, angle);
}

// The record has room for one box, so updating for another sheet or entity overwrites the previous
// one.
void text_box_update(ProjectModel* model, int i, int sheet, int entity)
{
    TextItem* t = text_get(model, i);
    if (!t) return;
    double c[8];
    text_box_view_corners(model, i, c, text_view_kind_get(model, i), sheet, entity);
    for (int k = 0; k < 4; ++k) t->box[k][0] = c[2 * k], t->box[k][1] = c[2 * k + 1];
    t->box_valid = 1;
}

// Refreshes the boxes for the 3D view, which is sheet 0, entity 0.
void text_layout_all(ProjectModel* model)
{
    for (int i = 1; i <= text_count_get(model); ++i) text_box_update(model, i, 0, 0);
}
