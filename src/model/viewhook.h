// What the document asks of the view windows and the main frame: redraws after a change
// and the state of the main view that display presets and boxes depend on. The model
// sits below the views, so it reaches them only through this table.
#pragma once

struct ProjectModel;

// Null members do nothing and answer as a run without windows does.
struct ModelViewHooks {
    // After a model change that must be drawn: every view window is marked dirty.
    void (*redraw_all)(ProjectModel* model);
    // Pending repaints of every view window happen at once.
    void (*refresh_all)();
    // 1 when the main frame shows the plot view (0 without hook).
    int (*plot_mode_active)();
    // 2 when the main 3D view shows the quad, else 1 (1 without hook).
    int (*quad_active)();
    // The view kind of slot 0..4 of the main 3D view: 1, or 0 with *kind untouched.
    int (*record_kind_get)(int slot, int* kind);
    // Sets (on) or clears render-flag bits of the main 3D view and asks for its redraw
    // when they change; nothing while there is no main view.
    void (*main_render_flag_set)(int mask, int on);
    // 1 when the main 3D view shows the model (1 without hook: drawing without windows
    // draws it).
    int (*main_model_shown)();
};
// Installed by the application at start-up (app/appstart.cpp); null removes it. Returns
// the previous table.
const ModelViewHooks* model_view_hooks_set(const ModelViewHooks* hooks);

void model_view_redraw_all(ProjectModel* model);
void model_view_refresh_all();
int model_view_plot_mode_active();
int model_view_quad_active();
int model_view_record_kind_get(int slot, int* kind);
void model_view_main_render_flag_set(int mask, int on);
int model_view_main_model_shown();
