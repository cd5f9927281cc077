// Picking objects for commands: the single part under the cursor, the light pick of the
// context menu, and the parts of a rubber-band rectangle.
#pragma once

#include "interaction/pickctx.h"

struct ProjectModel;

// The changeable part under the cursor of ctx (no grid or axes searched), or 0; include
// and exclude may be null; part_flag adds the part kind to the snap.
int sel_part_pick(ProjectModel* model, PickContext* ctx, PickResult* result, const IntList* include,
                  const IntList* exclude, int part_flag);
// The light pick of the context menu: the part of the result (no source finds lights).
int snap_point_for_cmd(ProjectModel* model, PickContext* ctx);
// Appends the parts of the rectangle between corner1 and corner2 (view-window x, y) that
// are shown, pickable, changeable, not excluded by sm and touch the clip box: with
// any_point those with a point inside, else those wholly inside; the list ends sorted
// without repeats. 0, or -8001.
int sel_parts_in_rect(ProjectModel* model, const PickContext* ctx, const SnapMode* sm, IntList* out,
                      const double* corner1, const double* corner2, int any_point);
