// The main frame's workspace mode (model view or plot view).
#pragma once

struct Ui2MainFrame;
struct ProjectModel;

// The main frame, or null while there is none.
Ui2MainFrame* ui2_main_frame_get();
// 1 model view, 2 plot view, 3 model view shown without redraw.
int ui2_frame_mode_get(Ui2MainFrame* frame);
void ui2_frame_mode_set(Ui2MainFrame* frame, int mode);

// Creates and shows nothing yet: constructs the main frame (hidden); negative when it
// cannot be created. ui2_main_frame_show shows it; ui2_main_frame_destroy destroys it.
int ui2_main_frame_create(ProjectModel* model);
void ui2_main_frame_show();
void ui2_main_frame_destroy();
// Sets the main frame's window text (nothing without a frame).
void ui2_main_frame_text_set(const char16_t* text);

// Frame accessors of the other subsystems (null-safe).
struct Ogl2ProjDisplay;
Ogl2ProjDisplay* ui2_frame_proj_view_get(Ui2MainFrame* frame);
// Attaches (show 1) or detaches the menu bar.
void ui2_frame_menubar_show(Ui2MainFrame* frame, int show);
// After a language change: new menu, relabelled bars; 1.
int ui2_frame_menu_rebuild(Ui2MainFrame* frame);
// Builds the toolbar images for the DPI (0: the frame window's) and, when any were built,
// puts them on the toolbar. What toolbar_images_update returns.
int ui2_toolbar_images_for_dpi(Ui2MainFrame* frame, int dpi);
void ui2_frame_icons_refresh(Ui2MainFrame* frame);
void ui2_frame_update_cmd_ui_now(Ui2MainFrame* frame);
void ui2_frame_footer_invalidate(Ui2MainFrame* frame);
void ui2_frame_view_notify(Ui2MainFrame* frame);
// Screen rectangle of the frame {left, top, right, bottom}.
void ui2_frame_window_rect_get(Ui2MainFrame* frame, int* rect);
// Fits the main view to the model (until the start layout of the views lands).
void ui2_frame_main_view_fit(ProjectModel* model);
