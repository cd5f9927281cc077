// Interaction state of the document: the measurement list, the two selection records
// and the marker points.
#pragma once
#include <cstdint>

#include "core/list.h"
#include "core/listpair.h"
#include "core/liststr.h"

struct ProjectModel;

// A selection: lists of picked entities by kind, and pairs of (owner, entity).
struct SelectionRecord {
    IntList lists[8];
    IntPairList pairs[5];
};

struct InteractionState {
    int32_t measure_count;
    int32_t measure_slots;
    void* measure_items;  // owned
    SelectionRecord selections[2];
    int32_t display_filter_mode;  // 4 or 5 while the display filter splits faces
    PointLabelList marker_points;  // local coordinates, a code each; no labels
};

// Frees the items of the measurement list.
void measure_items_free(ProjectModel* model);
// Empties the measurement list; returns the previous count.
int measure_list_clear(ProjectModel* model);
// Frees the temporary marker-point list.
void sel_marker_points_free(ProjectModel* model);
