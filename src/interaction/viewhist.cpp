#include "interaction/viewhist.h"

#include "model/options.h"
#include "appearance/camset.h"
#include "core/memheap.h"
#include "interaction/viewwin.h"
#include "model/model.h"
#include "ui2/insession.h"

#include <chrono>
#include <cstring>

namespace {

uint32_t steady_ticks()
{
    using namespace std::chrono;
    return (uint32_t)duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

ViewTickFn tick_source = steady_ticks;

ViewHistoryEntry* entry_alloc()
{
    return static_cast<ViewHistoryEntry*>(mem_heap_calloc(1, sizeof(ViewHistoryEntry)));
}

// The 500 ms rule: a current entry made a moment ago gives way to the new one. A
// current entry from "later" (the tick count wrapped) stays.
int push_replacing_recent(ViewHistory* history, ViewHistoryEntry* entry)
{
    const uint32_t now = view_tick_now();
    entry->time = now;
    ViewHistoryEntry* current = history->current;
    if (current && current->time < now && now - current->time < 500) view_history_back(history);
    return view_history_push(history, entry);
}

int step(ViewHistory* history, int forward)
{
    return forward ? view_history_forward(history) : view_history_back(history);
}

int step_cmd(ViewHistory* history, ViewWindow* window, int forward)
{
    if (!input_command_admit(4, 0, nullptr)) return -1;
    if (!window || step(history, forward) < 0) return -1;
    if (view_history_entry_apply(window, history->current) < 0) {
        step(history, !forward);
        return -2;
    }
    return 0;
}

int sheet_step_cmd(ViewHistory* history, ViewWindow* window, int forward)
{
    if (!input_command_admit(16, 0, nullptr)) return -1;
    if (!window || step(history, forward) < 0) return -1;
    if (window->set_sheet_view(history->current->sheet) < 0) {
        step(history, !forward);
        return -2;
    }
    window->mark_dirty(VIEW_DIRTY_ALL);
    return 0;
}

}  // namespace

uint32_t view_tick_now() { return tick_source(); }

ViewTickFn view_tick_source_set(ViewTickFn fn)
{
    ViewTickFn old = tick_source;
    tick_source = fn ? fn : steady_ticks;
    return old;
}

void view_history_init(ViewHistory* history, int maximum)
{
    history->current = history->oldest = nullptr;
    history->maximum = maximum < 1 ? 1 : maximum;
}

void view_history_entry_free(ViewHistoryEntry* entry)
{
    if (!entry) return;
    mem_heap_free(entry->sheet);
    mem_heap_free(entry);
}

void view_history_free(ViewHistory* history)
{
    for (ViewHistoryEntry* e = history->oldest; e;) {
        ViewHistoryEntry* next = e->newer;
        view_history_entry_free(e);
        e = next;
    }
    history->current = history->oldest = nullptr;
}

ViewHistoryEntry* view_history_current(ViewHistory* history) { return history->current; }

int view_history_push(ViewHistory* history, ViewHistoryEntry* entry)
{
    ViewHistoryEntry* current = history->current;
    if (!current) {
        // A stepped-back-from chain may still hang off oldest when current was dropped.
        view_history_free(history);
        entry->older = entry->newer = nullptr;
        entry->sequence = 0;
        history->current = history->oldest = entry;
        return 0;
    }
    for (ViewHistoryEntry* e = current->newer; e;) {
        ViewHistoryEntry* next = e->newer;
        view_history_entry_free(e);
        e = next;
    }
    entry->older = current;
    entry->newer = nullptr;
    current->newer = entry;
    entry->sequence = current->sequence + 1;
    history->current = entry;
    while (history->oldest != history->current &&
           history->current->sequence - history->oldest->sequence + 1 > (uint32_t)history->maximum) {
        ViewHistoryEntry* gone = history->oldest;
        history->oldest = gone->newer;
        history->oldest->older = nullptr;
        view_history_entry_free(gone);
    }
    return 0;
}

int view_history_back(ViewHistory* history)
{
    if (!history->current) return -2;
    if (!history->current->older) return -1;
    history->current = history->current->older;
    return 0;
}

int view_history_forward(ViewHistory* history)
{
    if (!history->current) return -2;
    if (!history->current->newer) return -1;
    history->current = history->current->newer;
    return 0;
}

int view_history_entry_make(int layout, const ViewRecord* records, ViewHistoryEntry** entry)
{
    ViewHistoryEntry* e = entry_alloc();
    *entry = e;
    if (!e) return -1;
    e->layout = layout;
    std::memcpy(e->records, records, sizeof e->records);
    return 0;
}

int view_history_push_current(ViewHistory* history, int layout, const ViewRecord* records)
{
    ViewHistoryEntry* entry;
    if (view_history_entry_make(layout, records, &entry) < 0) return -1;
    return push_replacing_recent(history, entry);
}

int sheet_history_push_current(ViewHistory* history, const void* record, int size)
{
    ViewHistoryEntry* entry = entry_alloc();
    if (!entry) return -1;
    entry->sheet = mem_heap_malloc((size_t)size);
    if (!entry->sheet) {
        mem_heap_free(entry);
        return -1;
    }
    std::memcpy(entry->sheet, record, (size_t)size);
    entry->sheet_size = size;
    return push_replacing_recent(history, entry);
}

int view_history_back_cmd(ViewHistory* history, ViewWindow* window) { return step_cmd(history, window, 0); }
int view_history_next_cmd(ViewHistory* history, ViewWindow* window) { return step_cmd(history, window, 1); }
int sheet_history_back_cmd(ViewHistory* history, ViewWindow* window) { return sheet_step_cmd(history, window, 0); }
int sheet_history_next_cmd(ViewHistory* history, ViewWindow* window) { return sheet_step_cmd(history, window, 1); }

int view_history_entry_apply(ViewWindow* window, const ViewHistoryEntry* entry)
{
    if (window->set_records(entry->layout, entry->records) < 0) return -2;
    window->mark_dirty(VIEW_DIRTY_ALL);
    // The model's angles and camera follow the view shown.
    const ViewRecord* shown = nullptr;
    if (entry->layout == 1) shown = &entry->records[0];
    else if (entry->layout == 2)
        for (int i = 1; i <= 4 && !shown; ++i)
            if (entry->records[i].kind == 5 || entry->records[i].kind == 6) shown = &entry->records[i];
    ProjectModel* model = model_static();
    if (shown && shown->kind == 5) opt_view_angles_set(model, shown->angle_x, shown->angle_z);
    else if (shown && shown->kind == 6) scene_camera_settings_set(model, &shown->camera);
    return 0;
}

int ui2_main_view_history_back()
{
    ViewWindow* w = main_view_window();
    return w ? w->command(VIEW_CMD_HISTORY_BACK) : -1;
}

int ui2_main_view_history_next()
{
    ViewWindow* w = main_view_window();
    return w ? w->command(VIEW_CMD_HISTORY_NEXT) : -1;
}
