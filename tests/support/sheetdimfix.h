// A plot dimension built in memory: on sheet 1, entity 1 is a plan view (id 11) at 1:1
// and entity 2 a linear dimension (id 12) attached to it at both ends, measuring the
// model points with ids 101 and 102 of the part with id 7, its line 10 off them.
#pragma once
#include "album/albumsheet.h"
#include "annotation/dimtab.h"
#include "support/albumfix.h"

#include <gtest/gtest.h>

inline void sheet_dim_fix(ProjectModel* m)
{
    SheetEntity* view = album_fix_entity(m, 1, 1, 1);
    view->id = 11;
    view->scale = 1;
    SheetEntity* dim = album_fix_entity(m, 1, 2, -23);
    dim->id = 12;
    dim->attached[0] = dim->attached[1] = 11;
    EXPECT_EQ(sheet_entity_dim_records_alloc_at(m, 1, 2), 0);
    dim_kind_set(m, 2, 6, 1);
    dim_view_kind_set(m, 2, 1, 1);
    dim_line_offset_set(m, 2, 10, 1);
    dim_text_along_set(m, 2, 0.5, 1);
    for (int j = 0; j < 2; ++j) {
        DimRef r{};
        r.kind = 1, r.id = 101 + j, r.owner_id = 7;
        dim_ref_set(m, 2, j, &r, 1);
    }
}
