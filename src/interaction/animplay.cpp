#include "interaction/animplay.h"

#include "album/albumtables.h"
#include "attributes/attrcol.h"
#include "attributes/partprops.h"
#include "core/list.h"
#include "core/mathdeg.h"
#include "core/memheap.h"
#include "core/str.h"
#include "geometry/localframe.h"
#include "interaction/animmove.h"
#include "interaction/viewnav.h"
#include "interaction/viewredraw.h"
#include "interaction/viewwin.h"
#include "model/animscript.h"
#include "model/change.h"
#include "model/entityids.h"
#include "model/grouptab.h"
#include "model/grouptree.h"
#include "model/options.h"
#include "model/partvis.h"
#include "model/refpoint.h"
#include "ogl2/oglpacer.h"
#include "ui2/insession.h"
#include "ui2/intimed.h"

#include <chrono>
#include <cmath>

namespace {

int64_t steady_ms()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

AnimClockFn clock_fn = steady_ms;

// Files can hold parent cycles: walks up the group chain stop after this many steps.
constexpr int chain_limit = 256;

const char16_t* action_text(ProjectModel* model, int kind, int index)
{
    return kind == 4 ? attr_part_action_string_get(model, index) : attr_group_action_string_get(model, index);
}

bool has_text(const char16_t* text) { return text && text[0]; }

// The group that contains a part or group, as an index; 0 when none.
int containing_group(ProjectModel* model, int kind, int index)
{
    return group_index_from_id(model, model_owner_group_get(model, kind, index));
}

int objects_build(ProjectModel* model, int kind, int index, AnimObjects* objects)
{
    if (kind == 4) return list_int_append(index, &objects->parts) < 0 ? -8001 : 0;
    if (group_collect_parts(model, index, &objects->parts) < 0) return -8001;
    if (group_collect_subgroups(model, index, &objects->groups) < 0) return -8001;
    return list_int_append(index, &objects->groups) < 0 ? -8001 : 0;
}

// Moves and turns work in world coordinates: the local system is off for the step.
struct WorldCoords {
    ProjectModel* model;
    int previous;
    explicit WorldCoords(ProjectModel* m) : model(m), previous(scene_local_coords_enable(m, 0)) {}
    ~WorldCoords() { scene_local_coords_enable(model, previous); }
};

void step_move(ProjectModel* model, const AnimCommand* c, int kind, int index, int world_axes,
               const AnimObjects* objects, double f, double f0)
{
    WorldCoords world(model);
    double v[3];
    anim_mov_vector(model, kind, index, world_axes, c, v);
    // Differences of the positions at f and f0: the steps then add up to the whole
    // vector, not to a sum of rounded products.
    const double step[3] = {v[0] * f - v[0] * f0, v[1] * f - v[1] * f0, v[2] * f - v[2] * f0};
    objects_move(model, objects, step);
}

void step_rotate(ProjectModel* model, const AnimCommand* c, int kind, int index, const AnimObjects* objects,
                 double f, double f0)
{
    WorldCoords world(model);
    Point3 axis, pivot;
    anim_rot_axis(model, kind, index, c, &axis, &pivot);
    objects_rotate(model, c->angle * f - c->angle * f0, &pivot, &axis, objects, 4);
}

// Set while a cancelled playback brings the rest of its script to the end: the views are
// painted once, when it is all done.
bool repaint_held = false;

void step_visibility(ProjectModel* model, const AnimObjects* objects, int hidden)
{
    for (int k = 1; k <= objects->parts.count; ++k) {
        const int part = objects->parts.items[k];
        attr_part_visibility_set(model, part, hidden);
        change_part_notify(model, part, CHANGE_VISIBILITY, 0, 0);
    }
    view_redraw_all(model);
    if (!repaint_held) view_refresh_all();
}

int step_wait()
{
    int cancelled = 0;
    input_session_timed_wait(0.1, &cancelled);
    return cancelled ? 1 : 0;
}

// The polling session of one command.
struct StepSession {
    InputSession session{};
    InputEvent event{};
    StepSession()
    {
        input_session_push(INPUT_MODE_DIALOG1, &session);
        input_session_busy_add(1);
    }
    ~StepSession()
    {
        input_event_clear(&event);
        input_session_pop(&session);
    }
    // True when the user cancelled.
    bool poll()
    {
        input_event_clear(&event);
        input_event_wait(&event);
        if (event.kind & INPUT_EV_CONFIRM) input_session_code_clear();
        return (event.kind & INPUT_EV_CANCEL) || event.cancelled;
    }
};

double frame_period()
{
    ViewWindow* w = main_view_window();
    return w ? w->frame_period() : 1.0 / 60;
}

// Plays one command in paced steps; sets *cancelled when the user ends the playback.
int play_command(ProjectModel* model, const AnimCommand* c, int kind, int index, int world_axes,
                 const AnimObjects* objects, bool* cancelled)
{
    FramePacer pacer{};
    // A duration of zero or below is one step (the fraction would never reach 1).
    const double seconds = c->seconds > 0 && std::isfinite(c->seconds) ? c->seconds : 0;
    ogl2_frame_pacer_start_at(&pacer, seconds, frame_period(), clock_fn(), 1000);
    StepSession session;
    double previous = 0;
    while (previous < 1) {
        if (session.poll()) *cancelled = true;
        const double f = *cancelled || seconds <= 0 ? 1.0 : ogl2_frame_pacer_step_at(&pacer, clock_fn());
        const int rc = anim_step(model, c, kind, index, world_axes, objects, f, previous);
        if (rc < 0) return rc;
        if (rc == 1) *cancelled = true;
        // The frame after a cancel shows the end of the whole script (anim_play).
        if (*cancelled) return 0;
        view_redraw_all(model);
        view_refresh_all();
        previous = f;
    }
    return 0;
}

}  // namespace

AnimClockFn anim_clock_set(AnimClockFn clock)
{
    const AnimClockFn old = clock_fn;
    clock_fn = clock ? clock : steady_ms;
    return old;
}

void anim_mov_vector(ProjectModel* model, int kind, int index, int world_axes, const AnimCommand* c, double* v)
{
    const int frame = world_axes ? 0 : kind == 4 ? group_of_part(model, index) : index;
    if (frame <= 0) {
        v[0] = c->dx;
        v[1] = c->dy;
        v[2] = c->dz;
        return;
    }
    double x[3], y[3], z[3];
    group_direction_vectors(model, frame, x, y, z);
    for (int i = 0; i < 3; ++i) v[i] = c->dx * x[i] + c->dy * y[i] + c->dz * z[i];
}

void anim_rot_axis(ProjectModel* model, int kind, int index, const AnimCommand* c, Point3* axis, Point3* pivot)
{
    const int count = model_refpoint_count_of(model, kind, index);
    const auto point = [&](int n, Point3* p) {
        *p = Point3{0, 0, 0};
        if (n < 1 || n > count) return false;
        if (kind == 4) return model_part_refpoint_coords(model, index, n, &p->x, &p->y, &p->z) == 0;
        return group_refpoint_coords(model, index, n, &p->x, &p->y, &p->z) >= 0;
    };
    *axis = Point3{0, 0, 1};
    if (c->axis >= ANIM_AXIS_X && c->axis <= ANIM_AXIS_Z) {
        *axis = Point3{0, 0, 0};
        (&axis->x)[c->axis - 1] = 1;
    } else if (c->axis == ANIM_AXIS_POINTS && c->from != c->to) {
        Point3 a, b;
        if (point(c->from, &a) && point(c->to, &b)) {
            const double d[3] = {b.x - a.x, b.y - a.y, b.z - a.z};
            const double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
            if (len > math_tolerance) *axis = Point3{d[0] / len, d[1] / len, d[2] / len};
        }
    }
    if (!(c->pivot_given == 1 && point(c->pivot, pivot))) *pivot = Point3{0, 0, 0};
}

int anim_step(ProjectModel* model, const AnimCommand* c, int kind, int index, int world_axes,
              const AnimObjects* objects, double f, double f0)
{
    const double delta = f - f0;
    switch (c->code) {
    case ANIM_MOV: step_move(model, c, kind, index, world_axes, objects, f, f0); return 0;
    case ANIM_ROT: step_rotate(model, c, kind, index, objects, f, f0); return 0;
    case ANIM_HIDE:
    case ANIM_SHOW: step_visibility(model, objects, c->code == ANIM_HIDE ? 1 : 0); return 0;
    case ANIM_WAIT: return step_wait();
    // The factor spreads over the steps so that the whole command zooms by it once.
    case ANIM_ZOOM: nav_axo_zoom_by(std::pow(c->factor, delta)); return 0;
    case ANIM_AXOZ:
    case ANIM_AXOX:
    case ANIM_AXOZX: nav_axo_rotate_by(delta * c->turn / 360, delta * c->tilt); return 0;
    default: return 0;
    }
}

int anim_play(ProjectModel* model, const AnimCommandList* commands, int kind, int index, int world_axes,
              const AnimObjects* objects)
{
    bool cancelled = false;
    int rc = 0;
    for (int i = 1; i <= commands->count && rc >= 0; ++i) {
        const AnimCommand* c = &commands->items[i];
        if (!cancelled) {
            rc = play_command(model, c, kind, index, world_axes, objects, &cancelled);
        } else if (c->code != ANIM_WAIT) {
            repaint_held = true;
            rc = anim_step(model, c, kind, index, world_axes, objects, 1, 0);
            repaint_held = false;
        }
    }
    // Cancelled: every command is at its end now, and the next frame shows it.
    if (cancelled) {
        view_redraw_all(model);
        view_refresh_all();
    }
    return rc < 0 ? rc : 0;
}

int anim_script_run(ProjectModel* model, int kind, int index, int world_axes, const char16_t* text)
{
    if (!has_text(text)) return -1;
    input_cursor_set(10);
    AnimObjects objects{};
    AnimCommandList commands{};
    if (objects_build(model, kind, index, &objects) == 0 && anim_script_parse(model, text, kind, index, &commands) == 0) {
        anim_play(model, &commands, kind, index, world_axes, &objects);
        anim_script_reverse(&commands);
        char16_t* reversed = nullptr;
        if (anim_script_format(model, &reversed, &commands) == 0 && reversed)
            attr_action_string_set(model, kind, index, reversed);
        mem_heap_free(reversed);
    }
    anim_script_list_free(&commands);
    anim_objects_free(&objects);
    view_redraw_all(model);
    input_cursor_set(1);
    return 0;
}

int anim_start_script_find(ProjectModel* model, int kind, int index)
{
    const int g = containing_group(model, kind, index);
    if (g <= 0) return 0;
    const int parent = containing_group(model, 6, g);
    for (int candidate : {g, parent}) {
        const char16_t* text = candidate > 0 ? attr_group_action_string_get(model, candidate) : nullptr;
        if (has_text(text) && str_find_simple(text, u"START", 1)) return candidate;
    }
    return 0;
}

int anim_start_scripts_run(ProjectModel* model, int group)
{
    IntList parts{}, groups{}, ngos{};
    int rc = group_collect_members(model, group, &parts, &groups, &ngos);
    for (int k = 1; rc >= 0 && k <= groups.count; ++k)
        anim_script_run(model, 6, groups.items[k], 1, attr_group_action_string_get(model, groups.items[k]));
    for (int k = 1; rc >= 0 && k <= parts.count; ++k)
        anim_script_run(model, 4, parts.items[k], 1, attr_part_action_string_get(model, parts.items[k]));
    list_int_free(&parts);
    list_int_free(&groups);
    list_int_free(&ngos);
    return rc < 0 ? rc : 0;
}

namespace {

// Walks up from the part: runs the first script found (and with cascade every script
// above it). -3 when the chain ended.
int run_chain(ProjectModel* model, int part, int cascade)
{
    int kind = 4, index = part;
    bool ran = false;
    for (int steps = 0; steps < chain_limit; ++steps) {
        const char16_t* text = action_text(model, kind, index);
        if (has_text(text)) {
            anim_script_run(model, kind, index, 0, text);
            ran = true;
            if (!cascade) return 0;
        }
        const int g = containing_group(model, kind, index);
        if (g <= 0 || (kind == 6 && g == index)) break;
        kind = 6;
        index = g;
    }
    if (!ran) file_open_part_link(model, part);  // the document opener checks the link kind
    return -3;
}

}  // namespace

int anim_run_for_parts(ProjectModel* model, const IntList* parts, int cascade, int refresh_albums)
{
    if (!parts || parts->count < 1) return -8003;
    const int part = parts->items[1];
    int rc = 0;
    if (const int g = anim_start_script_find(model, 4, part)) {
        anim_start_scripts_run(model, g);
        file_open_part_link(model, part);
    } else {
        rc = run_chain(model, part, cascade);
    }
    if (refresh_albums) model_album_views_refresh(model);
    return rc;
}

namespace {

int run_current(ProjectModel* model, int cascade)
{
    const int object = opt_anim_current_object_get(model);
    if (object == 0) return 0;
    IntList parts{};
    int rc = list_int_append(object, &parts) < 0 ? -8001 : anim_run_for_parts(model, &parts, cascade, 1);
    list_int_free(&parts);
    return rc;
}

}  // namespace

int anim_run_cmd(ProjectModel* model) { return run_current(model, 0); }
int anim_run_cascade_cmd(ProjectModel* model) { return run_current(model, 1); }
