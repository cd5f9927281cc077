/*
 * Shifts and turns texts and leader ends stored in the project model, whose texts keep two
 * coordinates in the plane of their view kind. A shift reads the model-space position, adds the
 * offset and projects the result back through text_place_from_plane; a turn maps the plane
 * coordinates themselves through text_point_transform. Either way a text's box is updated last,
 * after its new position and angle are stored.
 */
#include "annotation/textplace.h"

#include "annotation/leadertab.h"
#include "annotation/texttab.h"
#include "annotation/textview.h"
#include "core/mathdeg.h"
#include "core/mathvec.h"
#include "core/matrix.h"

namespace {

bool seen_from_below(int kind) { return kind >= -3 && kind <= -1; }

// Where a view point of a kind lies in model space: the two plane slots of the point.
bool plane_slots(int kind, int* a, int* b)
{
    switch (kind) {
    case 1: case 5: case 6: case -1: *a = 0, *b = 1; return true;
    case 2: case -2: *a = 0, *b = 2; return true;
    case 3: case -3: *a = 1, *b = 2; return true;
    default: return false;
    }
}

}  // namespace

void text_place_from_plane(ProjectModel* model, int i, double x, double y, double z)
{
    const int kind = text_view_kind_get(model, i);
    int first, second, normal;
    math_plane_axes(kind, &first, &second, &normal);
    const double p[3] = {x, y, z};
    const double u = p[first - 1];
    // math_plane_axes counts axes from 1. Views from below store the first coordinate mirrored, so
    // 5 is kept as -5; the coordinate along the normal is dropped.
    text_pos_set(model, i, seen_from_below(kind) ? -u : u, p[second - 1]);
    text_box_update(model, i, 0, 0);
}

void text_leader_move(ProjectModel* model, int parts_moved, const IntList* texts, const IntList* leaders, double dx,
                      double dy, double dz)
{
    // These lists count from 1: items[0] is never read.
    for (int k = 1; texts && texts->items && k <= texts->count; ++k) {
        const int i = texts->items[k];
        if (!text_get(model, i) || (parts_moved && text_point_index(model, i) > 0)) continue;
        double x, y, z;
        text_pos_3d(model, i, &x, &y, &z);
        text_place_from_plane(model, i, x + dx, y + dy, z + dz);
    }
    for (int k = 1; leaders && leaders->items && k <= leaders->count; ++k) {
        const int l = leaders->items[k];
        const int t = leader_text_index(model, l);
        double x, y, z;
        // An end on a part point stays on it.
        if (leader_end_3d(model, l, t, &x, &y, &z)) continue;
        leader_end_set_3d(model, l, t, x + dx, y + dy, z + dz);
    }
}

int text_point_transform(double* x, double* y, int view_kind, const MathXform3* xf, const double* centre)
{
    int a, b;
    if (!plane_slots(view_kind, &a, &b)) return -1;
    // The missing third coordinate is taken as 0. For kind 2, (4, 3) becomes (4, 0, 3) before the
    // turn about centre, and slots 0 and 2 are read back.
    double v[3] = {0, 0, 0};
    v[a] = *x, v[b] = *y;
    const Point3 rel{v[0] - centre[0], v[1] - centre[1], v[2] - centre[2]};
    Point3 q;
    math_mat3_apply_point(&q, xf->m, &rel);
    const double w[3] = {q.x + centre[0], q.y + centre[1], q.z + centre[2]};
    *x = w[a], *y = w[b];
    return 0;
}

void text_transform(ProjectModel* model, const IntList* texts, const double* centre, double angle,
                    const MathXform3* xf)
{
    for (int k = 1; texts && texts->items && k <= texts->count; ++k) {
        const int i = texts->items[k];
        if (!text_get(model, i)) continue;
        const int kind = text_view_kind_get(model, i);
        MathXform3 use = *xf;
        // Seen from below, a turn runs the other way, hence the inverse matrix here and the
        // negated angle below. A matrix without an inverse leaves the text unchanged.
        if (seen_from_below(kind) && math_mat3_inverse(use.m, xf->m) < 0) continue;
        double px, py, ax, ay;
        if (text_attach_point_view(model, i, &px, &py, 0, 0)) {
            text_anchor_view(model, i, &ax, &ay, 0, 0);
            if (text_point_transform(&px, &py, kind, &use, centre) < 0 ||
                text_point_transform(&ax, &ay, kind, &use, centre) < 0)
                continue;
            // An attached text stores its offset from the point, so both are turned and
            // subtracted: point (2, 0) and anchor (3, 0) after a quarter turn about the origin
            // give (0, 1).
            text_pos_set(model, i, ax - px, ay - py);
        } else {
            text_pos_get(model, i, &ax, &ay);
            if (text_point_transform(&ax, &ay, kind, &use, centre) < 0) continue;
            text_pos_set(model, i, ax, ay);
        }
        text_angle_set(model, i, text_angle_get(model, i) + (seen_from_below(kind) ? -angle : angle));
        text_box_update(model, i, 0, 0);
    }
}
