// What opening a project asks of the view windows once the document is in place: the
// grid flag, the saved views and the start layout. The load driver sits below the views,
// so it reaches them only through this table.
#pragma once

struct ProjectModel;
struct ViewRecord;

// Null members do nothing, as in a run without windows.
struct ProjfileViewHooks {
    // Sets or clears render flag 4096 (the grid) of the main 3-D view.
    void (*display_flag_4096_set)(int on);
    // Hands the saved view records (count 0..5) to the main 3-D view window.
    void (*saved_restore)(ProjectModel* model, int view_count, const ViewRecord* views);
    // Layout 1: the kind record[0] in one view; else the stored start layout.
    void (*layout_apply)(int layout, const int* record, int animate);
};
// Installed by the application at start-up (app/appstart.cpp); null removes it. Returns
// the previous table.
const ProjfileViewHooks* projfile_view_hooks_set(const ProjfileViewHooks* hooks);

void projfile_view_display_flag_4096_set(int on);
void projfile_view_saved_restore(ProjectModel* model, int view_count, const ViewRecord* views);
void projfile_view_layout_apply(int layout, const int* record, int animate);
