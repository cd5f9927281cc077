// View kinds, layouts and resets of the 3-D view window, and the view commands.
#include "interaction/viewcmd.h"

#include "model/options.h"
#include "model/prompt.h"
#include "ui2/cmdarg.h"
#include "ui2/cmdraise.h"
#include "interaction/viewanim.h"
#include "interaction/viewhist.h"
#include "interaction/viewmsg.h"
#include "interaction/viewredraw.h"
#include "interaction/viewnav.h"
#include "interaction/viewturn.h"
#include "interaction/viewwin.h"
#include "interaction/viewzoom.h"
#include "model/change.h"
#include "model/model.h"
#include "ogl2/oglcamera.h"
#include "geometry/oglrect.h"
#include "geometry/oglview.h"
#include "geometry/viewext.h"
#include "ui2/insession.h"

#include <algorithm>

namespace {

bool admitted() { return input_command_admit(4, 0, nullptr) != 0; }

bool ortho(int kind) { return kind >= -3 && kind <= 3; }
bool not_perspective(int kind) { return kind >= -5 && kind <= 5; }

ViewRecord default_record(int kind)
{
    ViewRecord r;
    ogl2_view_record_init(&r);
    r.kind = kind;
    return r;
}

void model_angles_into(ViewRecord* r)
{
    view_axo_angles_get(model_static(), &r->angle_x, &r->angle_z);
}

// After the window took new records: one history entry and a full repaint.
int records_taken(void* window, ViewWindow* w, int rc)
{
    if (rc > 0) {
        view_history_record(ViewRef{window, 0});
        w->mark_dirty(VIEW_DIRTY_ALL);
    }
    return rc;
}

// The four quad records: the window's own in the quad layout, else defaults.
void quad_records(ViewWindow* w, ViewRecord* recs)
{
    int kinds[5];
    ogl2_view_kinds_default(kinds);
    for (int i = 1; i <= 4; ++i) {
        const ViewRecord* own = w->is_quad() ? w->view_record(i) : nullptr;
        recs[i] = own ? *own : default_record(kinds[i]);
    }
    recs[0] = default_record(kinds[0]);
}

void rects_of(ViewWindow* w, ViewRect* rects)
{
    for (int i = 0; i <= 4; ++i) {
        const ViewRect* r = w->view_info(i);
        rects[i] = r ? *r : ViewRect{0, 0, 1, 1, 1.0};
    }
}

}  // namespace

int view_kind_set(ViewRef ref, int kind, int use_defaults, int fit_flags, int animate)
{
    if (!admitted()) return -1;
    ViewRecord* live = view_ref_record_get(ref);
    ViewTransform* vt = view_ref_transform_get(ref);
    if (!live || !vt) return -1;
    ProjectModel* model = model_static();
    const ViewRecord old = *live;
    ViewRecord next = old;
    next.kind = kind;
    if (use_defaults) opt_axo_angles_get(model, &next.angle_x, &next.angle_z);
    else model_angles_into(&next);
    ogl2_view_record_fit(model, &next, fit_flags);
    if (animate && not_perspective(old.kind) && not_perspective(kind) && opt_view_switch_smooth_get(model)) {
        const double seconds = opt_view_animation_seconds_get(model);
        if (kind != old.kind || kind == 5) {
            const int dims = opt_show_dims_get(model), texts = opt_show_texts_get(model);
            opt_show_dims_set(model, 0);
            opt_show_texts_set(model, 0);
            double old_tilt, old_turn, new_tilt, new_turn;
            view_record_angles(&old, &old_tilt, &old_turn);
            view_record_angles(&next, &new_tilt, &new_turn);
            view_rotate_animated(ref, &old, vt, old_tilt, old_turn, &next, new_tilt, new_turn, seconds);
            opt_show_dims_set(model, dims);
            opt_show_texts_set(model, texts);
        } else {
            view_zoom_to_rect(ref, next.x0, next.y0, next.x1, next.y1, seconds);
        }
    }
    opt_view_angles_set(model, next.angle_x, next.angle_z);
    const int rc = view_ref_record_set(ref, &next);
    if (rc >= 0) {
        view_history_record(ref);
        view_invalidate(ref, 1);
    }
    return rc;
}

int view_window_kind_set(void* window, int kind, int fit_flags, int animate)
{
    ViewWindow* w = view_window_of(window);
    if (!kind || !w || !admitted()) return -1;
    if (!w->is_quad()) return view_kind_set(ViewRef{window, 0}, kind, 0, fit_flags, animate);
    ViewRecord recs[5];
    quad_records(w, recs);
    recs[0] = default_record(kind);
    model_angles_into(&recs[0]);
    ogl2_view_record_fit(model_static(), &recs[0], fit_flags);
    return records_taken(window, w, w->set_records(1, recs));
}

void view_quad_equalize(ViewRecord* r, const ViewRect* rects)
{
    auto share_y = [&](int a, int b) {
        if (!ortho(r[a].kind) || !ortho(r[b].kind)) return;
        const double lo = std::min(r[a].y0, r[b].y0), hi = std::max(r[a].y1, r[b].y1);
        r[a].y0 = r[b].y0 = lo;
        r[a].y1 = r[b].y1 = hi;
    };
    auto share_x = [&](int a, int b) {
        if (!ortho(r[a].kind) || !ortho(r[b].kind)) return;
        if (view_kind_sign(r[a].kind) != view_kind_sign(r[b].kind)) return;
        const double lo = std::min(r[a].x0, r[b].x0), hi = std::max(r[a].x1, r[b].x1);
        r[a].x0 = r[b].x0 = lo;
        r[a].x1 = r[b].x1 = hi;
    };
    share_y(1, 4);
    share_y(2, 3);
    share_x(1, 2);
    share_x(4, 3);
    double d = 0;
    for (int i = 1; i <= 4; ++i) {
        if (!not_perspective(r[i].kind) || rects[i].width <= 0 || rects[i].height <= 0) continue;
        d = std::max({d, (r[i].y1 - r[i].y0) / rects[i].height, (r[i].x1 - r[i].x0) / rects[i].width});
    }
    for (int i = 1; i <= 4; ++i) {
        if (!not_perspective(r[i].kind)) continue;
        const double cx = (r[i].x0 + r[i].x1) / 2, cy = (r[i].y0 + r[i].y1) / 2;
        const double hw = d * rects[i].width / 2, hh = d * rects[i].height / 2;
        r[i].x0 = cx - hw, r[i].x1 = cx + hw;
        r[i].y0 = cy - hh, r[i].y1 = cy + hh;
        r[i].flags = 4;
    }
}

int view_quad_layout_apply(void* window, const int* layout)
{
    ViewWindow* w = view_window_of(window);
    if (!w || !admitted()) return -1;
    ViewRecord recs[5];
    quad_records(w, recs);
    for (int i = 1; i <= 4; ++i) {
        recs[i].kind = layout[i];
        ogl2_view_record_fit(model_static(), &recs[i], 5);
    }
    ViewRect rects[5];
    rects_of(w, rects);
    view_quad_equalize(recs, rects);
    return records_taken(window, w, w->set_records(2, recs));
}

int view_quad_layout_default(void* window, int kind4)
{
    int kinds[5];
    ogl2_view_kinds_default(kinds);
    kinds[4] = kind4;
    return view_quad_layout_apply(window, kinds);
}

int view_quad_kind_set(void* window, int view, int kind)
{
    ViewWindow* w = view_window_of(window);
    if (!w || !admitted()) return -1;
    if (view < 1 || view > 4) return -1;
    ViewRecord recs[5];
    quad_records(w, recs);
    recs[view].kind = kind;
    ogl2_view_record_fit(model_static(), &recs[view], 5);
    records_taken(window, w, w->set_records(2, recs));
    return 0;
}

int view_maximize(ViewRef ref)
{
    ViewWindow* w = view_window_of(ref.window);
    const ViewRecord* own = view_ref_record_get(ref);
    if (!w || !own || !admitted()) return -1;
    ViewRecord recs[5];
    quad_records(w, recs);
    recs[0] = *own;
    records_taken(ref.window, w, w->set_records(1, recs));
    return 1;
}

int view_quad_reset(void* window)
{
    ViewWindow* w = view_window_of(window);
    if (!w || !admitted()) return -1;
    ProjectModel* model = model_static();
    ViewRecord recs[5];
    quad_records(w, recs);
    for (int i = 1; i <= 4; ++i) {
        double tilt, turn;
        opt_axo_angles_get(model, &tilt, &turn);
        opt_view_angles_set(model, tilt, turn);
        ogl2_view_record_fit(model, &recs[i], 5);
    }
    ViewRect rects[5];
    rects_of(w, rects);
    view_quad_equalize(recs, rects);
    return records_taken(window, w, w->set_records(2, recs));
}

int view_reset(void* window)
{
    ViewWindow* w = view_window_of(window);
    if (!w) return -1;
    if (w->is_quad()) return view_quad_reset(window);
    ViewRecord* live = w->view_record(0);
    if (!live) return -1;
    const int old_kind = live->kind;
    ogl2_view_record_init(live);
    opt_view_angles_set(model_static(), live->angle_x, live->angle_z);
    view_redraw_all();
    return view_kind_set(ViewRef{window, 0}, old_kind, 0, 5, 1);
}

int view_axo_reset(ViewRef ref)
{
    const ViewRecord* r = view_ref_record_get(ref);
    return r ? view_kind_set(ref, r->kind, 1, 5, 1) : -1;
}

void view_layout_toggle_cmd()
{
    ViewRef target;
    input_drag_target_get(&target);
    if (!view_window_of(target.window) || target.view < 0) target = main_view_ref_get();
    const ViewRecord* r = view_ref_record_get(target);
    if (!r) return;
    if (view_is_quad(target.window)) {
        const int kinds[5] = {r->kind, 0, 0, 0, 0};
        view_layout_apply(1, kinds, 0);
        return;
    }
    ui2_main_view_layout_apply(nullptr);
    view_refresh_all();
}

void view_layout_apply(int layout, const int* record, int animate)
{
    if (layout == 1) ui2_main_view_kind_set(record[0], 13, animate);
    else ui2_main_view_layout_apply(nullptr);
    view_refresh_all();
}

void view_reapply(int animate)
{
    if (main_view_is_quad()) {
        ui2_main_view_layout_apply(nullptr);
    } else if (const ViewRecord* r = main_view_record0_get(); r && r->kind) {
        ui2_main_view_kind_set(r->kind, 13, animate);
    }
    view_refresh_all();
}

int ui2_main_view_kind_set(int kind, int flags, int animate)
{
    void* window = ui2_main_view_hwnd_get();
    return view_window_of(window) ? view_window_kind_set(window, kind, flags, animate) : 0;
}

int ui2_main_view_quad_kind_set(int view, int kind)
{
    void* window = ui2_main_view_hwnd_get();
    return view_window_of(window) ? view_quad_kind_set(window, view, kind) : 0;
}

int ui2_main_view_layout_apply(const int* record)
{
    void* window = ui2_main_view_hwnd_get();
    if (!view_window_of(window)) return 0;
    ProjectModel* model = model_static();
    ViewLayout layout;
    if (record) std::copy(record, record + 5, layout.kinds);
    else opt_view_layout_get(model, &layout);
    if (layout.kinds[4] == 5 && opt_menu_mode_get(model) == 47) layout.kinds[4] = 6;
    return view_quad_layout_apply(window, layout.kinds);
}

int ui2_main_view_reset()
{
    void* window = ui2_main_view_hwnd_get();
    return view_window_of(window) ? view_reset(window) : 0;
}

int view_command_run(int id, const ViewRef* arg)
{
    struct KindCmd {
        int id, kind, flags;
    };
    static const KindCmd main_kinds[] = {{1011, 1, 13},  {1012, 2, 13},  {1013, 3, 13}, {43159, -1, 13},
                                         {43160, -2, 13}, {43161, -3, 13}, {1015, 5, 5},  {1016, 6, 5}};
    static const KindCmd ref_kinds[] = {{41807, 1, 13},  {41808, 2, 13},  {41809, 3, 13}, {43155, -1, 13},
                                        {43156, -2, 13}, {43157, -3, 13}, {41810, 5, 5},  {41811, 6, 5}};
    for (const KindCmd& k : main_kinds)
        if (k.id == id) return ui2_main_view_kind_set(k.kind, k.flags, 1), 1;
    const bool with_ref = arg && view_window_of(arg->window);
    for (const KindCmd& k : ref_kinds)
        if (k.id == id) return with_ref ? view_kind_set(*arg, k.kind, 0, k.flags, 1) : 0, 1;
    using Toggle = void (*)(void*, int);
    struct ToggleCmd {
        int id;
        Toggle toggle;
        bool frame;
    };
    static const ToggleCmd main_toggles[] = {
        {1026, view_points_toggle, true}, {1028, view_edges_toggle, true},
        {1029, view_shaded_toggle, true}, {1030, view_solid_toggle, true},
        {1018, view_shadow_plane_toggle, true}, {40476, view_materials_toggle, true},
        {40580, view_small_axes_toggle, false}, {50026, view_panorama_toggle, false}};
    for (const ToggleCmd& t : main_toggles)
        if (t.id == id) {
            if (!main_view_window()) return 1;
            t.toggle(nullptr, 1);
            if (t.frame) app_main_view_invalidate();
            return 1;
        }
    static const ToggleCmd ref_toggles[] = {{41812, view_edges_toggle, false},
                                            {41813, view_solid_toggle, false},
                                            {41814, view_shaded_toggle, false},
                                            {41821, view_shadow_plane_toggle, false}};
    for (const ToggleCmd& t : ref_toggles)
        if (t.id == id) {
            if (with_ref) t.toggle(arg->window, 1);
            return 1;
        }
    switch (id) {
    case 1014: ui2_main_view_layout_apply(nullptr); return 1;
    case 2261: view_layout_toggle_cmd(); return 1;
    case 43117: ui2_main_view_reset(); return 1;
    case 41916: ui2_main_view_history_back(); return 1;
    case 41917: ui2_main_view_history_next(); return 1;
    case 41816: if (with_ref) view_quad_layout_default(arg->window, 5); return 1;
    case 41823: if (with_ref) view_quad_layout_default(arg->window, 6); return 1;
    case 41956: if (with_ref) view_maximize(*arg); return 1;
    case 41985: if (with_ref) view_axo_reset(*arg); return 1;
    default: return 0;
    }
}

namespace {

int view_command_handler(ProjectModel*, int id, CmdArg* arg)
{
    view_command_run(id, arg ? cmd_arg_view_ref_get(arg) : nullptr);
    return 0;
}

}  // namespace

void view_commands_install()
{
    static const int ids[] = {1011,  1012,  1013,  43159, 43160, 43161, 1015,  1016,  41807, 41808, 41809,
                              43155, 43156, 43157, 41810, 41811, 1026,  1028,  1029,  1030,  1018,  40476,
                              40580, 50026, 41812, 41813, 41814, 41821, 1014,  2261,  43117, 41916, 41917,
                              41816, 41823, 41956, 41985};
    for (int id : ids) cmd_handler_set(id, view_command_handler);
    cmd_handler_set(1019, [](ProjectModel* model, int, CmdArg*) { return view_zoom_rect_cmd(model); });
    cmd_handler_set(42169, [](ProjectModel* model, int, CmdArg*) { return view_turntable_cmd(model), 0; });
    cmd_handler_set(42170, [](ProjectModel* model, int, CmdArg*) { return view_orbit_cmd(model, 0), 0; });
    cmd_handler_set(42171, [](ProjectModel* model, int, CmdArg*) { return view_orbit_cmd(model, 1), 0; });
    cmd_handler_set(40256, [](ProjectModel* model, int, CmdArg*) { return view_zoom_all_cmd(model), 0; });
    // Every part drawn anew: their cached drawing goes and the views redraw.
    cmd_handler_set(1025, [](ProjectModel* model, int, CmdArg*) {
        change_all_parts_notify(model, 0);
        view_redraw_all(model);
        return 0;
    });
}
