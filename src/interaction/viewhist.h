// Per-window history of the views shown: back and forward through at most `maximum`
// states; pushes less than 500 ms after the current entry replace it.
#pragma once
#include <cstdint>

#include "geometry/oglview.h"

class ViewWindow;

struct ViewHistoryEntry {
    ViewHistoryEntry* older;
    ViewHistoryEntry* newer;
    uint32_t sequence;
    uint32_t time;    // tick count (ms) when made
    int32_t layout;   // 1 single, 2 quad; 0 for sheet entries
    ViewRecord records[5];
    void* sheet;      // owned copy of a sheet view record (plot window)
    int32_t sheet_size;
};

struct ViewHistory {
    ViewHistoryEntry* current;
    ViewHistoryEntry* oldest;
    int32_t maximum;
};

// 32-bit milliseconds of the steady clock; tests put their own source in place.
uint32_t view_tick_now();
using ViewTickFn = uint32_t (*)();
ViewTickFn view_tick_source_set(ViewTickFn fn);

void view_history_init(ViewHistory* history, int maximum);
void view_history_free(ViewHistory* history);
ViewHistoryEntry* view_history_current(ViewHistory* history);
// Takes ownership of entry; 0.
int view_history_push(ViewHistory* history, ViewHistoryEntry* entry);
// 0, -1 at the end, -2 empty.
int view_history_back(ViewHistory* history);
int view_history_forward(ViewHistory* history);
// Copies of the window's state, pushed with the 500 ms rule; -1 without memory.
int view_history_push_current(ViewHistory* history, int layout, const ViewRecord* records);
int sheet_history_push_current(ViewHistory* history, const void* record, int size);
// 0 done, -1 refused or nothing to step to, -2 the window refused the entry.
int view_history_back_cmd(ViewHistory* history, ViewWindow* window);
int view_history_next_cmd(ViewHistory* history, ViewWindow* window);
int sheet_history_back_cmd(ViewHistory* history, ViewWindow* window);
int sheet_history_next_cmd(ViewHistory* history, ViewWindow* window);
// An unlinked entry holding copies of the five records; 0, or -1 without memory.
int view_history_entry_make(int layout, const ViewRecord* records, ViewHistoryEntry** entry);
void view_history_entry_free(ViewHistoryEntry* entry);
// 0, or -2 when the window refused it. Never pushes.
int view_history_entry_apply(ViewWindow* window, const ViewHistoryEntry* entry);
// The main 3-D view's history commands.
int ui2_main_view_history_back();
int ui2_main_view_history_next();
