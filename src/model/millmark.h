// The mark list of milling lines: edges of boards to be marked with an arrow, each with
// its two end points and the normal of the face it runs on. The list starts empty and
// nothing in the viewer fills it; the arrow-mark drawer reads whatever it holds.
#pragma once
#include <cstdint>

struct ProjectModel;

struct MillMark {
    double start[3];
    double end[3];
    int32_t edge;
    double normal[3];
};

struct MillMarkList {
    int32_t count;
    int32_t capacity;
    MillMark* items;  // owned, 1-based
};

int mark_count_get(ProjectModel* model);
// Entry i copied into *out: 0, or -1 outside 1..count.
int mark_get(ProjectModel* model, int i, MillMark* out);
// The new count, or -8001.
int mark_append(ProjectModel* model, const MillMark* mark);
void mark_list_free(ProjectModel* model);
