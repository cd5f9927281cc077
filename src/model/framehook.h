// The main frame as the document layer reaches it: its workspace mode, its title and a
// repaint of the whole frame. The frame is ui2's; ui2 installs these hooks when it makes
// the main frame (ui2_main_frame_create). Without them there is no frame: no mode, no
// title and nothing to repaint.
#pragma once

struct ProjectModel;

struct ModelFrameHooks {
    // 1 model view, 2 plot view, 3 model view shown without redraw; 0 without a frame.
    int (*mode_get)();
    void (*mode_set)(int mode);
    // Sets the frame's title from the document; the expert variant only in expert mode.
    void (*title_update)(ProjectModel* model);
    void (*title_update_expert)(ProjectModel* model);
    // Invalidates the frame with all its children.
    void (*redraw_all)();
    // The plot view the frame holds: re-evaluates the album and refreshes that sheet
    // (0 = none); the index of the sheet it shows.
    void (*album_refresh)(ProjectModel* model, int sheet);
    int (*display_sheet_index)(ProjectModel* model);
    // Gives the plot view the sheet's persistent id and fits the view to that sheet.
    void (*sheet_fit)(ProjectModel* model, int sheet);
};
// Null removes them; returns the previous table.
const ModelFrameHooks* model_frame_hooks_set(const ModelFrameHooks* hooks);

// The calls through the hooks; each does nothing (the mode and the sheet index read 0)
// without them.
int model_frame_mode_get();
void model_frame_mode_set(int mode);
void model_frame_title_update(ProjectModel* model);
void model_frame_title_update_expert(ProjectModel* model);
void model_frame_redraw_all();
void model_plot_album_refresh(ProjectModel* model, int sheet);
int model_plot_display_sheet_index(ProjectModel* model);
void model_plot_sheet_fit(ProjectModel* model, int sheet);
