#include "annotation/leadertab.h"

#include "annotation/texttab.h"
#include "attributes/attrcol.h"
#include "core/mathvec.h"
#include "model/model.h"
#include "model/parttab.h"
#include "model/pointtab.h"

namespace {

// The two plane axes (1-based) of text t's view kind; kind 0 for a bad text.
void axes_of(ProjectModel* model, int t, int* first, int* second)
{
    int normal;
    math_plane_axes(text_get(model, t) ? text_view_kind_get(model, t) : 0, first, second, &normal);
}

}  // namespace

#define LEADER_FIELD(get, set, type, field)                     \
    type get(ProjectModel* model, int i)                        \
    {                                                           \
        const Leader* l = leader_get(model, i);                 \
        return l ? l->field : type(0);                          \
    }                                                           \
    void set(ProjectModel* model, int i, type v)                \
    {                                                           \
        if (Leader* l = leader_get(model, i)) l->field = v;     \
    }

LEADER_FIELD(leader_text_id_get, leader_text_id_set, int, text_id)
LEADER_FIELD(leader_part_id_get, leader_part_id_set, int, part_id)
LEADER_FIELD(leader_point_no_get, leader_point_no_set, int, point_no)
LEADER_FIELD(leader_pen_get, leader_pen_set, int, pen)
LEADER_FIELD(leader_line_type_get, leader_line_type_set, int, line_type)
LEADER_FIELD(leader_knee_get, leader_knee_set, double, knee)
LEADER_FIELD(leader_side_get, leader_side_set, int, side)
LEADER_FIELD(leader_arrow_get, leader_arrow_set, double, arrow)

int leader_mark_get(ProjectModel* model, int i)
{
    const Leader* l = leader_get(model, i);
    return l ? l->mark : 0;
}

void leader_end_get(ProjectModel* model, int i, double* x, double* y)
{
    const Leader* l = leader_get(model, i);
    *x = l ? l->end[0] : 0;
    *y = l ? l->end[1] : 0;
}

void leader_end_set(ProjectModel* model, int i, double x, double y)
{
    if (Leader* l = leader_get(model, i)) l->end[0] = x, l->end[1] = y;
}

int leader_part_get(ProjectModel* model, int i)
{
    const int id = leader_part_id_get(model, i);
    return id ? attr_part_index_of_pid(model, id) : 0;
}

int leader_point_index(ProjectModel* model, int i)
{
    const int part = leader_part_get(model, i), n = leader_point_no_get(model, i);
    if (part <= 0 || part > model_part_count(model) || n <= 0) return 0;
    // Not held to the part's own points: a number past them reads on into the next part's,
    // as the file's leaders were placed.
    return model_part_first_point(model, part) + n - 1;
}

void leader_end_set_3d(ProjectModel* model, int i, int t, double x, double y, double z)
{
    int first, second;
    axes_of(model, t, &first, &second);
    const double p[3] = {x, y, z};
    leader_end_set(model, i, p[first - 1], p[second - 1]);
}

int leader_end_3d(ProjectModel* model, int i, int t, double* x, double* y, double* z)
{
    *x = *y = *z = 0;
    if (!leader_get(model, i)) return 0;
    const int point = leader_point_index(model, i);
    if (point > 0 && point <= model_point_count(model)) {
        model_point_coords(model, 0, point, x, y, z);
        return 1;
    }
    int first, second;
    axes_of(model, t, &first, &second);
    double p[3] = {0, 0, 0};
    leader_end_get(model, i, &p[first - 1], &p[second - 1]);
    *x = p[0], *y = p[1], *z = p[2];
    return 0;
}

int leader_append(ProjectModel* model, int text_id, int point_no, int part_id, double end_x, double end_y, int side,
                  const LeaderStyle& style)
{
    const int i = leader_append(model);
    if (i <= 0) return 0;
    Leader* l = leader_get(model, i);
    l->text_id = text_id;
    l->point_no = point_no;
    l->part_id = part_id;
    l->end[0] = end_x, l->end[1] = end_y;
    l->side = side;
    l->pen = style.pen;
    l->line_type = style.line_type;
    l->knee = style.knee;
    l->arrow = style.arrow;
    return i;
}

int leader_append_from(ProjectModel* model, int n, ProjectModel* other)
{
    for (int k = 1; k <= n; ++k) {
        const Leader* src = leader_get(other, k);
        if (!src) break;
        const LeaderStyle style{src->pen, src->line_type, src->knee, src->arrow};
        if (!leader_append(model, src->text_id, src->point_no, src->part_id, src->end[0], src->end[1], src->side,
                           style))
            return -8001;
    }
    return 0;
}
