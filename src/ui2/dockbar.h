// The frame's dock bars and tool bar as plain records: the vertical colour gradient of
// the top dock bar, the logo's size and box, the tool bar's buttons and the
// command-to-image table. dockwx.h holds the windows.
#pragma once
#include <cstdint>

#include "ui2/uitheme.h"

struct ProjectModel;
struct ToolbarLayout;
struct ToolbarImageTable;

// One pixel column, `height` rows of B, G, R, 0 bytes, from colour 22 through 23 to the
// panel colour.
struct GradientStrip {
    int height;
    uint8_t* rows;  // mem_heap, height x 4 bytes
    int built;
    Ui2Color first, middle, last;
    int filled;
};
// Sets the height; a change marks the strip for rebuilding.
void ui2_gradient_strip_height_set(GradientStrip* strip, int height);
// Builds and fills the strip as needed (colours read now); 1 when it can be drawn, 0
// when it cannot be had (height 0 or no memory: plain colour 22 instead).
int ui2_gradient_strip_get(GradientStrip* strip);
// Rows start .. start + count - 1 from colour a to b in linear light; nothing when they
// run past the height.
void ui2_gradient_strip_fill(GradientStrip* strip, int start, int count, Ui2Color a, Ui2Color b);
void ui2_gradient_strip_free(GradientStrip* strip);

// Logo size from the tool bar image size: height x 1.5, the wide logo's 510 : 144.
void ui2_logo_size(int toolbar_image_size, int* width, int* height);
// Logo box of 85 x 12 dialog units.
enum : int { UI2_LOGO_BOX_DLU_W = 85, UI2_LOGO_BOX_DLU_H = 12 };

// The main frame's toolbar layout: bar 0's buttons in order (toolbar_layout_add).
void ui2_toolbar_buttons_fill(ToolbarLayout* layout);
// The command-to-icon pairs of every command with an image (toolbar_image_pair_add).
void ui2_toolbar_image_table_fill(ToolbarImageTable* table);

enum : int {
    UI2_ID_PANE = 59648,
    UI2_ID_DOCK_TOP = 59419,
    UI2_ID_DOCK_LEFT = 59420,
    UI2_ID_DOCK_RIGHT = 59421,
    UI2_ID_DOCK_BOTTOM = 59422,
    UI2_ID_TOOLBAR = 51500,
    UI2_ID_INPUT_AREA = 51429,
    UI2_ID_GROUP_TREE_BAR = 43464,
    UI2_ID_PROJ_VIEW = 42147,
    UI2_ID_PLOT_VIEW = 42148,
    UI2_CMD_GROUP_TREE = 43468,
    UI2_CMD_APP_EXIT = 57665,
};

// The gripper of a docked tool bar sits in its leading quarter-button strip: the
// separator's rectangle {left, top, right, bottom} in a bar of bar_w x bar_h pixels.
// Empty (all 0) for a floating bar, which has no gripper.
void ui2_toolbar_gripper_rect(int button_w, int button_h, int pad_w, int pad_h, int bar_w, int bar_h, int horizontal,
                              int floating, int rect[4]);

// The dock bars, in the order a dragged bar tries them.
enum : int { UI2_DOCK_TOP = 0, UI2_DOCK_BOTTOM = 1, UI2_DOCK_LEFT = 2, UI2_DOCK_RIGHT = 3, UI2_DOCK_SIDES = 4 };
// Where a dragged bar docks: the first dock bar the bar may dock at (bit 1 << side of
// `allowed`) whose rectangle meets the bar's rectangle, the horizontal one for the top and
// bottom bars, the vertical one for the sides. A dock bar that holds nothing is a line at
// the frame's edge, one pixel thick. `docks` are {left, top, right, bottom} on the screen,
// `exists` says which dock bars the frame has. -1: none, the bar floats.
int ui2_dock_drop_side(const int docks[UI2_DOCK_SIDES][4], int exists, int allowed, const int horizontal[4],
                       const int vertical[4]);

// The object-type drop-down: its items in menu order (string id, object type).
struct ObjectTypeItem {
    int string_id;
    int type;
};
int ui2_object_type_items(const ObjectTypeItem** items);
