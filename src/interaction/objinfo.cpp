#include "interaction/objinfo.h"

#include <cmath>
#include <string>
#include <utility>

#include "attributes/attraccess.h"
#include "attributes/attrcb.h"
#include "attributes/attrcol.h"
#include "core/mathdeg.h"
#include "core/mathvec.h"
#include "core/strnum.h"
#include "attributes/variant.h"
#include "geometry/localframe.h"
#include "geometry/partaxes.h"
#include "interaction/selsets.h"
#include "interaction/viewredraw.h"
#include "model/dlgmsg.h"
#include "model/fmtvalue.h"
#include "model/grouptab.h"
#include "model/grouptree.h"
#include "model/header.h"
#include "model/model.h"
#include "model/options.h"
#include "model/partrec.h"
#include "model/parttab.h"
#include "platform/strtab.h"
#include "ui2/cmdarg.h"
#include "ui2/insession.h"

namespace {

constexpr double kTol = math_tolerance;

Point3 sub(const Point3& a, const Point3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Point3 cross(const Point3& a, const Point3& b)
{
    Point3 out;
    math_cross(&out, &a, &b);
    return out;
}
double length(const Point3& a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }
Point3 unit(const Point3& a)
{
    const double n = length(a);
    return n < kTol ? Point3{0, 0, 0} : Point3{a.x / n, a.y / n, a.z / n};
}

// Degenerate axes are rebuilt from the good ones by cross products.
void axes_repair(Point3* a)
{
    bool bad[3];
    int count = 0;
    for (int k = 0; k < 3; ++k) count += bad[k] = length(a[k]) < kTol;
    if (count == 3) {
        a[0] = {1, 0, 0}, a[1] = {0, 1, 0}, a[2] = {0, 0, 1};
    } else if (count == 2) {
        const int good = bad[0] ? (bad[1] ? 2 : 1) : 0;
        const Point3 helper = std::fabs(a[good].x) > 1 - kTol ? Point3{0, 1, 0} : Point3{1, 0, 0};
        const int next = (good + 1) % 3, last = (good + 2) % 3;
        a[next] = unit(cross(a[good], helper));
        a[last] = unit(cross(a[good], a[next]));
    } else if (count == 1) {
        if (bad[0]) a[0] = unit(cross(a[1], a[2]));
        if (bad[1]) a[1] = unit(cross(a[0], a[2]));
        if (bad[2]) a[2] = unit(cross(a[0], a[1]));
    }
}

// Index of the largest component: x against y (y on a tie), the winner against z (z on a tie).
double dominant(const Point3& a)
{
    const double xy = std::fabs(a.x) > std::fabs(a.y) ? a.x : a.y;
    return std::fabs(xy) > std::fabs(a.z) ? xy : a.z;
}

// Turned axes keep the box in place: the origin moves to the axis's other end.
void axes_turn_positive(Point3* a, const double* l, Point3* origin)
{
    for (int k = 0; k < 3; ++k) {
        if (dominant(a[k]) >= 0) continue;
        a[k] = {-a[k].x, -a[k].y, -a[k].z};
        *origin = sub(*origin, Point3{l[k] * a[k].x, l[k] * a[k].y, l[k] * a[k].z});
    }
}

void swap_axes(Point3* a, double* l, int i, int j)
{
    std::swap(a[i], a[j]);
    std::swap(l[i], l[j]);
}

void order_equal_lengths(Point3* a, double* l)
{
    const bool first_equal = l[0] - l[1] < kTol, last_equal = l[1] - l[2] < kTol;
    if (!first_equal && last_equal) {
        if (a[2].x >= a[1].x) swap_axes(a, l, 1, 2);
    } else if (first_equal && l[0] - l[2] >= kTol) {
        if (a[1].x >= a[0].x) swap_axes(a, l, 0, 1);
    } else if (first_equal) {
        int best = a[1].x >= a[0].x ? 1 : 0;
        if (a[2].x >= a[best].x) best = 2;
        swap_axes(a, l, 0, best);
        if (a[2].x >= a[1].x) swap_axes(a, l, 1, 2);
    }
}

// The attribute's text; empty when it fails or is empty.
std::u16string attribute_text(ProjectModel* model, int part, int id)
{
    Variant v{};
    std::u16string out;
    if (model_entity_attr_get(model, 4, part, id, &v, 0) >= 0) {
        if ((v.flags & ATTR_VAR_TEXT) && v.text)
            out = v.text;
        else if (v.flags & ATTR_VAR_NUMBER)
            out = str_from_double(v.number);
    }
    mem_variant_free(&v, nullptr);
    return out;
}

std::u16string or_not_assigned(std::u16string text) { return text.empty() ? std::u16string(strtab_load(23202)) : text; }

void add_line(std::u16string* message, int label, const std::u16string& value)
{
    if (!message->empty()) *message += u"\n";
    *message += strtab_load(label);
    *message += u": ";
    *message += value;
}

std::u16string info_text(ProjectModel* model, int part, const double* l)
{
    std::u16string message;
    const AttrName name = attr_part_name_get(model, part);
    const int group = group_of_part(model, part);
    if (group != 0) add_line(&message, 23003, or_not_assigned(attr_group_name_get(model, group).text));
    add_line(&message, 23502, name.text[0] ? std::u16string(name.text) : std::u16string(strtab_load(20773)));
    add_line(&message, 23504, or_not_assigned(attribute_text(model, part, 9)));
    add_line(&message, 23561, or_not_assigned(attribute_text(model, part, 46)));
    std::u16string lengths;
    for (int k = 0; k < 3; ++k) {
        if (k) lengths += u", ";
        lengths += fmt_length_text(model, l[k], opt_length_unit_get(model), 0, 1, 1, 0);
    }
    add_line(&message, 14260, lengths + u" [" + model_unit_name(model) + u"]");
    return message;
}

}  // namespace

void part_principal_frame(ProjectModel* model, int part, double* l, Point3* a, PartFrame* frame)
{
    const int local = scene_local_coords_enable(model, 0);
    geom_part_axes_compute(model, 1, part, l, frame, nullptr, nullptr, 0);
    a[0] = unit(sub(frame->first_end, frame->origin));
    a[1] = unit(sub(frame->second_end, frame->origin));
    a[2] = unit(sub(frame->third_end, frame->origin));
    axes_repair(a);
    axes_turn_positive(a, l, &frame->origin);
    int pen20 = 0;
    if (model_part_first_pen20_edge(model, part, &pen20) == 0) order_equal_lengths(a, l);
    scene_local_coords_enable(model, local);
}

int sel_object_info_popup(ProjectModel* model, CmdArg* arg)
{
    const int part = cmd_arg_int_get(arg);
    if (!arg || part < 1 || part > model_part_count(model)) return -1;
    sel_part_highlight_add(model, part);
    view_redraw_all(model);
    double l[3] = {};
    Point3 axes[3];
    PartFrame frame{};
    part_principal_frame(model, part, l, axes, &frame);
    const int rc = dlg_message_text_show(info_text(model, part, l).c_str(), 0, 0, nullptr);
    sel_part_highlight_remove(model, part);
    ui2_highlight_mode_set(0);
    view_redraw_all(model);
    return rc;
}
