/*
 * Asks the user for a point or a rectangle and composes the label that follows the cursor
 * meanwhile. snap_point_input runs the event loop through pick_session_start, then sorts out how
 * it ended and starts a rectangle drag as a second stage when the end flags call for one. During
 * the loop, snap_hover_text_show is called back to join the name of what was found with its
 * coordinates. The answer is spread over the return value, the context, the result and
 * params->extra_key, so a caller has to look at more than the return value.
 */
#include "interaction/pointinput.h"

#include <cmath>
#include <cstring>
#include <string>

#include "attributes/attrcol.h"
#include "core/str.h"
#include "geometry/measure.h"
#include "interaction/dragrect.h"
#include "interaction/pickloop.h"
#include "interaction/snap.h"
#include "interaction/viewmsg.h"
#include "model/auxpoints.h"
#include "model/fmtvalue.h"
#include "model/options.h"
#include "platform/strtab.h"
#include "ui2/accel.h"
#include "ui2/insession.h"

namespace {

// About 0.00000095; smaller coordinates and plane offsets count as zero.
constexpr double kEps = 0x1p-20;

// A length as the project shows it.
std::u16string length_text(ProjectModel* model, double v)
{
    const char16_t* f = fmt_length_text_project(model, v);
    return f ? f : u"";
}

std::u16string part_name(ProjectModel* model, int part)
{
    // An unnamed part gets string 4203, a space and its number, so the text is never empty.
    const AttrName name = attr_part_name_get(model, part);
    if (name.text[0]) return name.text;
    std::u16string text = strtab_load(4203);
    text += u' ';
    for (char c : std::to_string(part)) text += char16_t(c);
    return text;
}

// What was found: the part first when asked, else the kind with its number and an
// edge's length, then the part.
std::u16string found_text(ProjectModel* model, const PickResult* r, const PointInputParams* params)
{
    // With the name first, a found part's name stands alone; without a part the text falls back to
    // the kind and number.
    const bool name_first = params && params->name_part == 1;
    std::u16string text;
    if (name_first && r->part > 0) text = part_name(model, r->part);
    if (text.empty()) {
        text = strtab_load(r->name_id);
        int kind = 0, ref = 0;
        sel_result_to_dim_ref(r, &kind, &ref);
        // Kind 0 means the result names no numbered entity. Edge 12 gets " 12" after its kind,
        // then "; " with its length, and its part on the next line.
        if (kind != 0 && ref > 0)
            for (char c : ' ' + std::to_string(ref)) text += char16_t(c);
        if (r->type == PICK_EDGE || r->type == PICK_EDGE_CENTRE)
            text += u"; " + strtab_filled(15320, {length_text(model, geom_edge_length(model, r->edge))});
        if (!name_first && r->part > 0) text += (text.empty() ? u"" : u"\n") + part_name(model, r->part);
    }
    return text;
}

// Types whose position reads as two coordinates; others get three local ones. 0 is among them, so
// the cursor's place shows even where nothing was found.
bool plane_type(int type)
{
    for (int t : {0, 1, 7, 8, 10, 14, 16, 28, 29})
        if (type == t) return true;
    return false;
}

std::u16string coords_text(ProjectModel* model, const PickContext* ctx, const PickResult* r,
                           const PointInputParams* params)
{
    const double offset = params ? params->plane_offset : 0;
    // On an offset plane two coordinates would hide the distance along the normal, so all three
    // are shown. At the local origin the text stays empty.
    if (!plane_type(r->type) || std::fabs(offset) > kEps) {
        const Point3& l = ctx->local;
        if (std::fabs(l.x) <= kEps && std::fabs(l.y) <= kEps && std::fabs(l.z) <= kEps) return u"";
        return strtab_filled(20600, {length_text(model, l.x), length_text(model, l.y), length_text(model, l.z)});
    }
    char16_t out[256];
    // Types 14 and 16 take the snapped position in view-window coordinates, the other plane types
    // the one on the working plane.
    const bool screen = r->type == 14 || r->type == 16;
    snap_coords_text(model, screen ? ctx->snap_x : ctx->plane_u, screen ? ctx->snap_y : ctx->plane_v,
                     ctx->view_kind, out, 1);
    return out;
}

}  // namespace

// Bit k goes to byte k and higher bits are ignored: v = 5 gives {1, 0, 1, 0, 0, 0}.
void point_input_spec_from_bits(uint8_t* spec, unsigned v)
{
    for (int k = 0; k < 6; ++k) spec[k] = (v >> k) & 1;
}
void point_input_spec_first_set(uint8_t* spec, int b) { spec[0] = uint8_t(b); }
void point_input_spec_second_set(uint8_t* spec, int b) { spec[1] = uint8_t(b); }

// out needs room for 256 units. It is emptied first, so it holds a valid empty string near the
// origin and for kinds without a format. A negative kind reads like its positive one, -2 as 2;
// kinds above 3 give text only with free_plane.
void snap_coords_text(ProjectModel* model, double u, double v, int view_kind, char16_t* out, int free_plane)
{
    out[0] = 0;
    if (std::fabs(u) < kEps && std::fabs(v) < kEps) return;
    const int k = view_kind < 0 ? -view_kind : view_kind;
    int id = 0;
    // A free plane (axonometric, camera or any other non-standard view) reads as plan.
    if ((free_plane && k > 3) || k == 1) id = 20601;
    else if (k == 2) id = 20602;
    else if (k == 3) id = 20603;
    if (id) str_copy_bounded(out, strtab_filled(id, {length_text(model, u), length_text(model, v)}).c_str(), 256);
}

void snap_hover_text(ProjectModel* model, const PickContext* ctx, const PickResult* result,
                     const PointInputParams* params, double preview, char16_t* out)
{
    std::u16string text;
    if (result->type != 0) text = found_text(model, result, params);
    if (result->type != 17 && preview == 1 && opt_snap_show_coordinates_get(model)) {
        text += u"\n" + coords_text(model, ctx, result, params);
        // The auxiliary element's third value: a radius for types 7 and 10, an angle for 9.
        const int t = result->type;
        // aux is a 1-based number, checked against the count before the coordinates are looked up.
        const bool aux = result->aux >= 1 && result->aux <= model_auxpoint_count(model);
        // Type 7 qualifies only with bit 0x100 set and 0x80 clear; flags holding both do not pass.
        if (aux && ((t == 7 && (result->flags & 0x180) == 0x100) || t == 9 || t == 10)) {
            double x = 0, y = 0, z = 0;
            model_auxpoint_coords(model, result->aux, &x, &y, &z);
            text += u"\n" + strtab_filled(t == 9 ? 20611 : 20615, {length_text(model, z)});
        }
    }
    str_copy_bounded(out, text.c_str(), 256);
}

int snap_hover_text_show(ProjectModel* model, const PickContext* ctx, const PickResult* result,
                         const PointInputParams* params, double preview)
{
    char16_t text[256];
    snap_hover_text(model, ctx, result, params, preview, text);
    view_cursor_label_text_set(text);
    return view_cursor_label_set(1);
}

// Returns -3 for a cancel and 0 for the other ends, so 0 does not promise that something was
// found. The corners, any_point and deselect are handed on only when a rectangle follows, which
// ctx->rect_follows tells.
int snap_point_input(ProjectModel* model, PickContext* ctx, PickResult* result, PointInputParams* params,
                     const SnapMode* sm, const uint8_t* spec, double* corner1, double* corner2, int* any_point,
                     int* deselect, double preview, int accel_count, AccelEntry* accels, int e)
{
    // Read once, so that the resets before and after the input go together even if the option
    // changes in between.
    const int reset_cursor = opt_command_cursor_reset_get(model);
    if (reset_cursor) input_cursor_set(1);
    view_cursor_label_clear();
    const int window_kind = e <= 0 ? 1 : 2;
    pick_session_start(model, ctx, result, params, sm, spec, preview, accel_count, accels, window_kind);
    if (reset_cursor) input_cursor_set(1);
    if (ctx->event_value || ctx->tree_part || ctx->tree_group || ctx->tree_ngo) return 0;
    if (ctx->state == -1) return -3;
    if (params && params->extra_key == 2) return 0;
    // Plain point input in the 3D view. A confirm over a found object takes that object and leaves
    // confirmed at 0; only a confirm that still finds nothing after another snap sets it.
    if (e == 0 && !spec[0] && !spec[1] && !spec[2]) {
        if (result->type == 0) snap_point_resolve(model, ctx, result, params, sm);
        if (result->type == 0 && ctx->state == 2) ctx->confirmed = 1;
        return 0;
    }
    if (ctx->text_given) return 0;
    // With middle_button set, a middle click is an ordinary way to end the input and must not read
    // as a confirmation.
    if (ctx->state == 2 && !(params && params->middle_button)) ctx->confirmed = 1;
    if (!ctx->rect_follows) return 0;
    // The rectangle replaces the point, so nothing snapped at the press may remain in the result.
    std::memset(result, 0, sizeof *result);
    // From the cursor, not from a point snapped near it.
    const double start[2] = {ctx->x, ctx->y};
    model_drag_rect_box(model, window_kind, start, corner1, corner2, 1, any_point, deselect);
    return 0;
}

int snap_point_input_simple(ProjectModel* model, PickContext* ctx, PickResult* result, PointInputParams* params,
                            const SnapMode* sm, double preview, const uint8_t* spec, int e)
{
    // A copy, so that clearing the first byte, which asks for a rectangle, leaves the caller's
    // spec alone. All six bytes are read, so spec must not be shorter.
    uint8_t own[6];
    std::memcpy(own, spec, sizeof own);
    own[0] = 0;
    double c1[3] = {0, 0, 0}, c2[3] = {0, 0, 0};
    int any = 0, deselect = 0;
    AccelEntry room[2]{};  // the G key's two entries when the params ask for it
    return snap_point_input(model, ctx, result, params, sm, own, c1, c2, &any, &deselect, preview, 0, room, e);
}
