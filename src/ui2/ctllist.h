// The control list: the content of a dialog or panel built at run time. A build
// callback adds controls by kind to a grid of numbered columns; the list creates their
// windows inside its owner, measures and places them in rows and columns, reports what
// the user does to per-control callbacks and offers the operations by control id.
// Ids: 1001 for the first control, then one up; the OK and Cancel buttons take 1 and 2.
// Codes: -8001 memory, -8002 array too large, -8003 bad argument or no such control,
// -8004 event not accepted by the kind, -8010 nothing registered.
#pragma once
#include <cstdint>

class wxWindow;
struct ControlList;
struct IntList;

enum : int {
    CTL_REMOVED = 0, CTL_SPACER = 1, CTL_LINE_PLACEHOLDER = 2, CTL_ROW_BREAK = 3, CTL_GROUP_BOX = 4,
    CTL_COLLAPSIBLE = 5, CTL_SCROLL_AREA = 6, CTL_GROUP_END = 7, CTL_LABEL = 8, CTL_TEXT = 9,
    CTL_BOLD_LABEL = 10, CTL_EDIT = 11, CTL_EDIT_READONLY = 12, CTL_EDIT_MULTI = 13,
    CTL_EDIT_MULTI_READONLY = 14, CTL_NUMBER_EDIT = 15, CTL_PUSH = 16, CTL_OK = 17, CTL_CANCEL = 18,
    CTL_SPLIT = 19, CTL_CHECK3 = 20, CTL_TOGGLE3 = 21, CTL_RADIO_FIRST = 22, CTL_RADIO = 23,
    CTL_RADIO_TOGGLE_FIRST = 24, CTL_RADIO_TOGGLE = 25, CTL_DROP_LIST = 26, CTL_COMBO = 27,
    CTL_LIST_BOX = 28, CTL_COLOUR_PICKER = 29, CTL_COLOUR_BUTTON = 30, CTL_ICON_BUTTON = 31,
    CTL_TRACKBAR = 32, CTL_TALL_PLACEHOLDER = 33, CTL_PREVIEW = 34, CTL_CURVE_EDITOR = 35,
    CTL_PEN_COMBO = 36, CTL_PEN_COMBO2 = 37, CTL_LINETYPE_COMBO = 38, CTL_LAYER_COMBO = 39,
    CTL_SEARCH_COMBO = 40, CTL_FILE_LIST = 41, CTL_INPUT_COMBO = 42, CTL_COMBO_PLACEHOLDER = 43,
    CTL_ORIENTATION = 44, CTL_KIND_LAST = 44,
};

// Event kinds that callbacks register for.
enum : int { CTL_EV_CHANGE = 3, CTL_EV_CLICK = 4, CTL_EV_FOCUS = 5, CTL_EV_OTHER = 6 };

// What a callback receives: type and the payload of that type (0 none, 1 state,
// 2 value, 3 position, 4 x and y, 5 count and pointer, 6 text, 7 text and index,
// 8 red, green, blue, 9 item data). The text lives for the call only.
struct ControlEvent {
    int type;
    int state;
    int index;
    int count;
    double number[3];
    const char16_t* text;
    void* pointer;
    intptr_t item_data;
};

using ControlCallback = int (*)(ControlList* list, int id, const ControlEvent* event, void* user);

struct ControlCallbackEntry {
    int event_kind;
    ControlCallback function;
    void* user;
};

struct ControlCallbacks {
    int32_t last;
    int32_t count;
    ControlCallbackEntry* entries;  // 1-based, sorted by event kind
};

struct ControlDesc {
    int kind;
    ControlCallbacks callbacks;
    int id;
    int first_col, last_col;
    int vstretch;
    int hclass, vclass;
    int value;
    int hidden;
    int collapsed;
    int order;
    wxWindow* window;
    wxWindow* companion;
    int baseline, measured_h, measured_w, drop_w;
    int x, y, w, h;
    int content_h;
    int group_link;     // id of the opening or closing control of a group
    int parent_scroll;  // id of the innermost scroll area around the control, 0 none
    int collapsed_depth;
    int row;
    int check;          // the state last set on a check box, toggle or expander
    int text_w, text_h, text_ascent;  // the measured text, kept while text_cached is 1
    int text_cached;    // cleared when the text changes through the list
};

struct ControlColumn {
    int equal_group;
    int weight;
    double min_width;  // dialog units
    int min_width_px;  // the same in pixels, set by every relayout
};

// Pixels of the layout's spacings, filled from dialog units at every relayout.
struct ControlMetrics {
    int focus_w, focus_h;
    int margin_l, margin_t, margin_r, margin_b;
    int inset_l, inset_t, inset_r, inset_b;
    int wide_x, wide_y;
    int related_x, related_y;
    int label_x, label_y;
    int scroll_limit;
    int vscroll_w;
};

enum : uint32_t { CTL_RESIZE_X = 1, CTL_RESIZE_Y = 2, CTL_ANCHOR_LEFT = 0x10, CTL_ANCHOR_RIGHT = 0x20,
                  CTL_ANCHOR_TOP = 0x40, CTL_ANCHOR_BOTTOM = 0x80, CTL_ANCHORS = 0xf0 };

// Zero is an empty list.
struct ControlList {
    int count;
    int32_t last;
    ControlDesc* controls;  // 1-based, sorted by id
    int col_count;
    int32_t col_last;
    ControlColumn* columns;  // 1-based by column number
    uint32_t flags;
    int requested_w;
    int computed_w, computed_h;
    ControlCallback build;
    void* user;
    wxWindow* owner;
    int suppress;
    int building;
    int last_id;
    int group_counter;
    ControlMetrics metrics;
    // Given to ui2_control_subclass for each value control (lists, number edits, sliders)
    // as it is made; 0 none. The auto dialogs take 1: the wheel does not change values.
    int subclass_flags;
};

// Construction and lifetime.
int ui2_controls_callback_set(ControlList* list, ControlCallback build, void* user);
// Attaches the owner, runs the build callback (its negative result is returned) and
// lays the list out.
int ui2_controls_init(ControlList* list, wxWindow* owner);
// Destroys every window and frees everything; the list is zero afterwards. Runs while
// the owner still exists: the windows are its children and go with it otherwise.
void ui2_controls_free(ControlList* list);
void ui2_controls_update(ControlList* list);

// Adds a control of kind 1..44 (else -8003) spanning columns first..last (clamped to
// 1..255; last at least first); text may be null; out_id (may be null) gets the id;
// insert_after (0 none) puts it right after that control in layout and tab order.
// 0 with a window, 1 before ui2_controls_init (no window), or a negative code with
// nothing added.
int ui2_controls_add(ControlList* list, int kind, int first_col, int last_col, const char16_t* text, int* out_id,
                     int insert_after, int value);
int ui2_controls_add_strid(ControlList* list, int kind, int first_col, int last_col, int string_id, int* out_id,
                           int insert_after, int value);
// Destroys the control's windows and callbacks; the descriptor stays as kind 0 with its
// id until the next relayout. -8003 without the control.
int ui2_control_remove(ControlList* list, int id);
// The listed ids first (each once, unknown ones skipped), then the rest in id order;
// then relayouts.
int ui2_controls_order_set(ControlList* list, const IntList* ids);

// Finding.
ControlDesc* ui2_control_find(ControlList* list, int id);
int ui2_control_kind_get(ControlList* list, int id);
wxWindow* ui2_control_hwnd_get(ControlList* list, int id);
wxWindow* ui2_controls_hwnd_get(const ControlList* list);
void* ui2_controls_owner_get(const ControlList* list);

// The grid: rows, baselines, column widths and group nesting from the measured sizes.
// Writes each control's rectangle and the list's computed size; 0 or -8001.
int ui2_controls_layout(ControlList* list);
// Measures, lays out and places every window, fixes the tab order and sizes the owner.
int ui2_controls_relayout(ControlList* list);

// Callbacks. Registering again for the same event kind replaces the entry and returns 1;
// else 0, -8010 without the control, -8004 when its kind reports no such event.
int ui2_control_on_change_set(ControlList* list, int id, ControlCallback function, void* user);
int ui2_control_on_click_set(ControlList* list, int id, ControlCallback function, void* user);
int ui2_control_on_focus_set(ControlList* list, int id, ControlCallback function, void* user);
int ui2_control_callback_set(ControlList* list, int id, int event_kind, ControlCallback function, void* user);
// Calls the control's callback for the event kind: its result, or -8010 when none.
int ui2_control_fire(ControlList* list, int id, int event_kind, const ControlEvent* event);
// Quiet. Check boxes and toggles take the state; a radio button takes 0 or 1 (else 1,
// nothing done) and checking it unchecks the rest of its group; a collapsible group
// collapses on 0, opens otherwise and is laid out again when that changed.
// -8003 without the control.
int ui2_control_check_set(ControlList* list, int id, int state);

// Operations by control id. Unless said otherwise: -8003 without the control, 1 when
// the operation does not apply to its kind, else 0. Quiet ones report no event.
int ui2_control_check_get(ControlList* list, int id, int* state);
int ui2_control_item_data_get(ControlList* list, int id, int index, intptr_t* value);
// Quiet. Relayouts measure a text once: change texts here, not on the window itself.
int ui2_control_text_set(ControlList* list, int id, const char16_t* text);
int ui2_control_text_set_strid(ControlList* list, int id, int string_id);
int ui2_controls_title_set(ControlList* list, const char16_t* text);  // -1 without owner
// 1-based; quiet except for the trackbar, which takes the value as its position.
int ui2_control_sel_set(ControlList* list, int id, int value);
int ui2_control_items_clear(ControlList* list, int id);
// Inserts at the 1-based position (0 appends); an item landing first in a drop-down
// list or a list box is selected, quietly.
int ui2_control_item_insert(ControlList* list, int id, const char16_t* text, int position);
int ui2_control_item_insert_strid(ControlList* list, int id, int string_id, int position);
int ui2_control_item_data_set(ControlList* list, int id, int index, intptr_t value);  // 0 for other kinds
// Number edit and trackbar: low and high rounded half up; 0.
int ui2_control_range_set(ControlList* list, int id, double low, double high);
// Colour picker pair and colour button: the colour as sRGB 0..1; 0 for other kinds.
int ui2_control_color_set(ControlList* list, int id, double red, double green, double blue);
int ui2_control_cue_set(ControlList* list, int id, const char16_t* text);  // -8003 for other kinds
// Shows or hides the windows at once; the layout changes at the next relayout.
int ui2_control_hidden_set(ControlList* list, int id, int hidden);
int ui2_control_enable(ControlList* list, int id, int enable);
int ui2_control_focus_set(ControlList* list, int id);  // -8003 without window
// Takes the focus off the control, its companion and its children: to the top-level
// window, else to the next control. 0, -1 when it stays there, -8003 without window.
int ui2_control_focus_leave(ControlList* list, int id);
// New anchor bits (CTL_ANCHORS) move the owner to its anchored place in its parent:
// 0, or 1 when the bits are the same.
int ui2_controls_anchor_set(ControlList* list, uint32_t anchors);
int ui2_controls_width_set(ControlList* list, int pixels);
// Column setters: 1 outside 1..255, -8001/-8002 when the records cannot grow.
int ui2_controls_column_weight_set(ControlList* list, int column, int weight);
int ui2_controls_column_min_width_set(ControlList* list, int column, double units);  // below 0 stores 0
int ui2_controls_column_group_set(ControlList* list, int column, int group);
// The next equal-width group number: 1, 2, 3, ...
int ui2_controls_group_new(ControlList* list);
// Close spacing below or after the control (flag 0 restores the wide one); 1 for
// group kinds.
int ui2_control_tight_below_set(ControlList* list, int id, int flag);
int ui2_control_tight_after_set(ControlList* list, int id, int flag);
