// The list sort dialog: the user puts named items into a new order by dragging list
// entries, with the up and down buttons, Ctrl plus the arrow keys or (given a pick
// callback) by picking the objects in the 3-D view. The dialog swaps
// the order numbers in the caller's array and reports every move through the order
// callback, so that the caller can show the order at once and put its own back on Cancel.
#pragma once
#include <cstdint>

class wxWindow;
struct InputEvent;
struct ProjectModel;

struct SortItem {
    int32_t key;        // the object behind the item
    int32_t order;      // order number, swapped as entries move
    int32_t committed;  // the caller's own
    int32_t spare;      // the caller's own
    char16_t* text;     // shown in the list (owned by the caller)
    char16_t* first_text;
};

using SortOrderFn = void (*)(ProjectModel* model, int count, SortItem* items, void* user);
// After each edit of an item's text in place.
using SortRenameFn = void (*)(ProjectModel* model, SortItem* item, void* user);
// When the current entry changes: the list positions of the new and the previous one.
using SortSelectFn = void (*)(ProjectModel* model, int now, int previous, void* user);
// The key of the object a left click in the 3-D view picks; 0 or less for none.
using SortPickFn = int (*)(ProjectModel* model, const InputEvent* event, void* user);

// Frees the destination's texts, then copies key, order, committed and the text.
// 0, or -8001 when the text could not be copied (the destination then has none).
int sort_item_assign(SortItem* dst, const SortItem* src);
// Frees both texts of every item and the array; the pointer becomes null.
void sort_items_free(int count, SortItem** items);
// Steps from list position source towards target, swapping the order numbers of the
// item at source with each item passed; data[pos] is the item index shown at pos.
// Indexes outside 0..count-1 are skipped; nothing when the source's is outside.
void sort_move_order(SortItem* items, int count, const int* data, int target, int source);

// Runs the dialog semi-modally (the views stay alive): 1 OK, 2 Cancel (the buttons,
// Escape, the close box, the middle or right mouse button on the dialog). label_id 0
// hides the explanatory text; order must be given. With rename, a click on the current
// entry or the edit button edits its text in place: each change puts a new heap text in
// the item (the first edit keeps the caller's text in first_text, later ones free the
// text they replace) and calls rename. With pick, a left click in the 3-D view picking
// an item's key makes its entry current; with Ctrl held the entry moves to the current
// position instead, and the next entry becomes current.
int sort_dialog_run(ProjectModel* model, int label_id, int count, SortItem* items, int initial, SortOrderFn order,
                    SortRenameFn rename, SortSelectFn select, SortPickFn pick, void* user, wxWindow* parent);
