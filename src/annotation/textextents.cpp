// What free texts and leader ends add to the extents a view is fitted to.
#include "annotation/annextents.h"

#include <algorithm>
#include <cfloat>
#include <cstdlib>
#include <vector>

#include "annotation/leadertab.h"
#include "annotation/texttab.h"
#include "annotation/textview.h"
#include "appearance/layer.h"
#include "geometry/oglview.h"
#include "geometry/textbox.h"
#include "geometry/viewproj.h"

namespace {

void widen(double* box3, int axis, double v)
{
    box3[axis] = std::min(box3[axis], v);
    box3[axis + 3] = std::max(box3[axis + 3], v);
}

void widen_rect(double* box2, double u, double v)
{
    box2[0] = std::min(box2[0], u), box2[1] = std::min(box2[1], v);
    box2[2] = std::max(box2[2], u), box2[3] = std::max(box2[3], v);
}

// A plane pair (u, v) of view kind `kind` into the model-space ranges or the rectangle.
void add_pair(int kind, double u, double v, double* box3, double* box2)
{
    switch (std::abs(kind)) {
    case 1: widen(box3, 0, u), widen(box3, 1, v); break;
    case 2: widen(box3, 0, u), widen(box3, 2, v); break;
    case 3: widen(box3, 1, u), widen(box3, 2, v); break;
    case 5:
    case 6: widen_rect(box2, u, v); break;
    default: break;
    }
}

}  // namespace

void text_extents_add(ProjectModel* model, int t, double* box3, double* box2, int kind)
{
    if (!layer_visible_get(model, text_layer_get(model, t), 0, 0)) return;
    const int own = text_view_kind_get(model, t);
    if (kind != 0 && own != kind) return;
    double c[8];
    text_box_view_corners(model, t, c, own, 0, 0);
    double lo[2] = {DBL_MAX, DBL_MAX}, hi[2] = {-DBL_MAX, -DBL_MAX};
    for (int k = 0; k < 4; ++k)
        for (int a = 0; a < 2; ++a) lo[a] = std::min(lo[a], c[2 * k + a]), hi[a] = std::max(hi[a], c[2 * k + a]);
    if (std::abs(own) <= 3) {
        ViewTransform vt;
        text_kind_camera(model, own, &vt);
        geom_screen_to_plane(model, own, &vt, lo[0], lo[1], 0, &lo[0], &lo[1]);
        geom_screen_to_plane(model, own, &vt, hi[0], hi[1], 0, &hi[0], &hi[1]);
    }
    add_pair(own, lo[0], lo[1], box3, box2);
    add_pair(own, hi[0], hi[1], box3, box2);
}

void annot_extents_add(ProjectModel* model, double* box3, double* box2, int kind)
{
    for (int t = 1; t <= text_count_get(model); ++t) text_extents_add(model, t, box3, box2, kind);
    for (int l = 1; l <= leader_count_get(model); ++l) {
        const int t = leader_text_index(model, l);
        if (t <= 0 || !text_visible_in_view(model, t, 0, 0)) continue;
        const int own = text_view_kind_get(model, t);
        if (kind != 0 && own != kind) continue;
        double p[3], u, v;
        leader_end_3d(model, l, t, &p[0], &p[1], &p[2]);
        if (std::abs(own) <= 5) {
            ViewTransform vt;
            text_kind_camera(model, own, &vt);
            geom_work_plane_coords(model, own, &vt, p[0], p[1], p[2], &u, &v);
        } else {
            u = p[0], v = p[1];
        }
        add_pair(own, u, v, box3, box2);
    }
}

void text_extents_of_parts_add(ProjectModel* model, const IntList* parts, double* box3, double* box2, int kind)
{
    if (!parts || parts->count <= 0 || !parts->items) return;
    std::vector<int> sorted(parts->items + 1, parts->items + 1 + parts->count);
    std::sort(sorted.begin(), sorted.end());
    for (int t = 1; t <= text_count_get(model); ++t) {
        const int part = text_part_get(model, t);
        if (part > 0 && std::binary_search(sorted.begin(), sorted.end(), part))
            text_extents_add(model, t, box3, box2, kind);
    }
}
