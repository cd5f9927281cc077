/*
 * Keeps the controls of one dialog or panel in a 1-based array sorted by id, so lookups by id are
 * binary searches. A build callback set beforehand is run by ui2_controls_init to add the
 * controls, after which the relayout places them. Layout position is separate from array position:
 * it lives in each descriptor's order field. Removal leaves an emptied descriptor for ctl_compact
 * to drop. Descriptor pointers hold only until the next add, which can move the array or its
 * entries.
 */
#include "ui2/ctllist.h"

#include <cstring>

#include <wx/window.h>

#include "core/list.h"
#include "model/modelarr.h"
#include "platform/strtab.h"
#include "ui2/ctlcreate.h"

namespace {

constexpr int kFirstId = 1001;
constexpr int kMaxColumn = 255;

int clamp_int(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

int find_index(const ControlList* list, int id)
{
    // Entries start at 1, so 0 can mean not found; an empty list skips the loop.
    int lo = 1, hi = list->count;
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        const int have = list->controls[mid].id;
        if (have == id) return mid;
        if (have < id)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return 0;
}

// Moves the entry at index n down to its place by id (the OK and Cancel buttons).
void sort_last_by_id(ControlList* list, int n)
{
    // The entries below n are already sorted, so one insertion pass is enough: ids 1, 1001, 1002
    // with a new 2 at the end become 1, 2, 1001, 1002.
    const ControlDesc moving = list->controls[n];
    int i = n;
    while (i > 1 && list->controls[i - 1].id > moving.id) {
        list->controls[i] = list->controls[i - 1];
        --i;
    }
    list->controls[i] = moving;
}

// Scroll areas go last, inner ones first, because they take their contents with them.
void destroy_windows(ControlList* list, bool scroll_areas)
{
    for (int i = list->count; i >= 1; --i) {
        ControlDesc* d = &list->controls[i];
        if ((d->kind == CTL_SCROLL_AREA) != scroll_areas) continue;
        ctl_windows_destroy(d);
    }
}

int next_order_after(ControlList* list, int insert_after, int order)
{
    const ControlDesc* after = insert_after ? ui2_control_find(list, insert_after) : nullptr;
    if (!after) return order;
    const int place = after->order + 1;
    // Shifts the later controls to make room. With orders 1001, 1002, 1003 and an insert after
    // 1001, place is 1002 and the last two become 1003 and 1004. The new control is not counted
    // yet, so it is not shifted.
    if (place < order)
        for (int i = 1; i <= list->count; ++i)
            if (list->controls[i].order >= place) ++list->controls[i].order;
    return place;
}

}  // namespace

int ui2_controls_callback_set(ControlList* list, ControlCallback build, void* user)
{
    if (!list) return -8003;
    list->build = build;
    list->user = user;
    return 0;
}

int ui2_controls_init(ControlList* list, wxWindow* owner)
{
    if (!list || !owner) return -8003;
    list->owner = owner;
    if (list->build) {
        ControlEvent event{};
        // Lowered again before the result is tested, so a failed build leaves the count balanced.
        ++list->building;
        const int r = list->build(list, 0, &event, list->user);
        --list->building;
        if (r < 0) return r;
    }
    return ui2_controls_relayout(list);
}

void ui2_controls_free(ControlList* list)
{
    if (!list) return;
    destroy_windows(list, false);
    destroy_windows(list, true);
    for (int i = 1; i <= list->count; ++i) ctl_callbacks_free(&list->controls[i]);
    model_array_resize_elem(reinterpret_cast<void**>(&list->controls), &list->last, 0, sizeof(ControlDesc), false);
    model_array_resize_elem(reinterpret_cast<void**>(&list->columns), &list->col_last, 0, sizeof(ControlColumn),
                            false);
    *list = ControlList{};
}

void ui2_controls_update(ControlList* list)
{
    if (list && list->owner) list->owner->Update();
}

int ui2_controls_add(ControlList* list, int kind, int first_col, int last_col, const char16_t* text, int* out_id,
                     int insert_after, int value)
{
    // Kind 0 marks removed descriptors and is no kind to add.
    if (!list || kind < 1 || kind > CTL_KIND_LAST) return -8003;
    const int n = list->count + 1;
    int r = model_array_resize_elem(reinterpret_cast<void**>(&list->controls), &list->last, n, sizeof(ControlDesc),
                                    false);
    if (r < 0) return r;
    // Taken after the resize, which may move the array. Until count is raised below, lookups by id
    // do not see this entry.
    ControlDesc* d = &list->controls[n];
    *d = ControlDesc{};
    const int number = list->last_id < kFirstId ? kFirstId : list->last_id + 1;
    // The number is used up even when the control gets a fixed id or its creation fails, so
    // running ids are not handed out twice.
    list->last_id = number;
    int id = number;
    if (kind == CTL_OK || kind == CTL_CANCEL) {
        const int fixed = kind == CTL_OK ? 1 : 2;
        // A fixed id has one holder; a second OK or Cancel becomes a plain push button with the
        // running number.
        if (find_index(list, fixed))
            kind = CTL_PUSH;
        else
            id = fixed;
    }
    d->kind = kind;
    d->id = id;
    d->order = next_order_after(list, insert_after, number);
    d->first_col = clamp_int(first_col, 1, kMaxColumn);
    d->last_col = clamp_int(last_col, d->first_col, kMaxColumn);
    d->value = value;
    d->vstretch = kind == CTL_LIST_BOX || kind == CTL_EDIT_MULTI || kind == CTL_EDIT_MULTI_READONLY;
    r = ctl_windows_create(list, d, text);
    if (r < 0) {
        ctl_windows_destroy(d);
        *d = ControlDesc{};
        return r;
    }
    if (kind == CTL_COLLAPSIBLE) d->collapsed = 1;
    if (out_id) *out_id = id;
    list->count = n;
    // A running id is the highest so far and already in place. After this move d points at a
    // different control.
    if (id < number) sort_last_by_id(list, n);
    return r;
}

int ui2_controls_add_strid(ControlList* list, int kind, int first_col, int last_col, int string_id, int* out_id,
                           int insert_after, int value)
{
    return ui2_controls_add(list, kind, first_col, last_col, strtab_load(string_id), out_id, insert_after, value);
}

int ui2_control_remove(ControlList* list, int id)
{
    ControlDesc* d = ui2_control_find(list, id);
    if (!d) return -8003;
    ctl_windows_destroy(d);
    ctl_callbacks_free(d);
    *d = ControlDesc{};
    // The id stays because the binary search needs the array sorted across the emptied entry too.
    d->id = id;
    return 0;
}

int ui2_controls_order_set(ControlList* list, const IntList* ids)
{
    if (!list) return -8003;
    int next = 1;
    // Order 0 marks a control without a place, so a repeated id counts once: 1003, 1001, 1003 over
    // controls 1001 to 1003 gives the sequence 1003, 1001, 1002.
    for (int i = 1; i <= list->count; ++i) list->controls[i].order = 0;
    for (int k = 1; ids && k <= ids->count; ++k) {
        ControlDesc* d = ui2_control_find(list, ids->items[k]);
        if (d && d->order == 0) d->order = next++;
    }
    for (int i = 1; i <= list->count; ++i)
        if (list->controls[i].order == 0) list->controls[i].order = next++;
    return ui2_controls_relayout(list);
}

ControlDesc* ui2_control_find(ControlList* list, int id)
{
    if (!list || id == 0) return nullptr;
    const int i = find_index(list, id);
    return i ? &list->controls[i] : nullptr;
}

int ui2_control_kind_get(ControlList* list, int id)
{
    const ControlDesc* d = ui2_control_find(list, id);
    return d ? d->kind : 1;
}

wxWindow* ui2_control_hwnd_get(ControlList* list, int id)
{
    const ControlDesc* d = ui2_control_find(list, id);
    return d ? d->window : nullptr;
}

wxWindow* ui2_controls_hwnd_get(const ControlList* list) { return list ? list->owner : nullptr; }

// Returns the user pointer stored with the build callback, not the owner window.
void* ui2_controls_owner_get(const ControlList* list) { return list ? list->user : nullptr; }

// Drops the descriptors of removed controls, keeping the order of the rest.
void ctl_compact(ControlList* list)
{
    int kept = 0;
    // kept never passes i, so no entry is overwritten before it is read, and the ids stay sorted.
    for (int i = 1; i <= list->count; ++i)
        if (list->controls[i].kind != CTL_REMOVED) list->controls[++kept] = list->controls[i];
    list->count = kept;
}
