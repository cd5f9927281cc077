// Whole part slots: clearing one and moving one to another index, with every
// per-part record the slot owns (reference points, own coordinate system, property
// and attribute columns, the part's attribute store entry and the caches).
#pragma once

struct ProjectModel;

// Frees and clears every per-part record of slot index: kind 0, empty ranges right
// after the previous part, reference points freed, columns and the store entry reset,
// caches freed or reset. The own coordinate record, the frame, size and link records
// are kept (a move overwrites them). Nothing for an index outside the slots.
void model_part_clear(ProjectModel* model, int index);
// Moves every per-part record of slot from into slot to, which must hold nothing
// (cleared or fresh); the ranges are not touched. With keep_store the attribute store
// entries stay where they are. The store entry moves first: when that fails its code
// is returned and neither slot has changed. 0, also for to = from.
int model_part_move(ProjectModel* model, int to, int from, int keep_store);
