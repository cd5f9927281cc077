// A model that stores one reference of every kind the visitor reaches, for the visitor,
// closure, renumbering and merge tests. Ids are chosen apart so that a value names its
// place: parts 101, 102; group 10; world 1; materials 1, 2; file references 1, 2; hatch
// definition 1; pattern 1; strip 1; text 1; NGO 1; auxiliary points 1, 2; dimension 1;
// section 1; sheet 1 with a view (1), a plot dimension (2), a parts-list table (3) and
// a label (4).
#pragma once
#include "album/albumsheet.h"
#include "album/albumtables.h"
#include "album/sheetgfx.h"
#include "album/sheetlist.h"
#include "annotation/dimtab.h"
#include "annotation/secttab.h"
#include "core/memheap.h"
#include "core/str.h"
#include "annotation/anntables.h"
#include "appearance/apptables.h"
#include "appearance/hatchface.h"
#include "attributes/attrcol.h"
#include "attributes/partprops.h"
#include "core/listpair.h"
#include "geomfix.h"
#include "model/auxpoints.h"
#include "model/bandstrip.h"
#include "model/edgetab.h"
#include "model/entityids.h"
#include "model/facetab.h"
#include "model/grouptab.h"
#include "model/model.h"
#include "model/pointtab.h"
#include "model/refpoint.h"
#include "model/userref.h"
#include "model/worldtab.h"

#include <utility>

#include <gtest/gtest.h>

// Call it on an empty model: fix_build appends, and the fixed indexes and ids below (part 1,
// material 2, sheet 1) hold only when nothing is there before. A failed ASSERT returns from this
// function alone, so the caller goes on with a half-built model unless it checks for the failure
// itself. Calls checked against 0 report a status, and those checked with GT must give a positive
// value.
inline void reffix_build(ProjectModel* m)
{
    // Part 1: points 1..4, face {1, 2, 3}, edge 1-2; part 2: points 5, 6.
    fix_build(m, {FixPart{4, {{1, 2, 3}}, {{1, 2, 1, 0}}}, FixPart{2, {}, {}}});
    attr_part_pid_set(m, 1, 101);
    attr_part_pid_set(m, 2, 102);
    // The part ids are written straight into the table, so the highest one in use is recorded by
    // hand; points.last_id below is set for the same reason.
    m->parts.last_id = 102;
    ASSERT_GE(model_point_ids_ensure(m), 0);
    for (int i = 1; i <= 6; ++i) model_point_id_set(m, 0, i, i);
    m->points.last_id = 6;

    int at = 0;
    ASSERT_EQ(mat_add(m, &at, 1), 0);
    ASSERT_EQ(mat_add(m, &at, 1), 0);
    ASSERT_EQ(fileref_append(m, &at, 1), 0);
    ASSERT_EQ(fileref_append(m, &at, 1), 0);
    ASSERT_EQ(hatch_pattern_add(m, &at, 1), 0);
    ASSERT_EQ(hatch_def_add(m, &at, 1), 0);
    hatch_def_pattern_id_set(m, 1, 1);
    hatch_def_image_set(m, 1, 2);
    ASSERT_EQ(banding_strip_add(m, &at, 1), 0);
    banding_strip_material_set(m, 1, 2);
    mat_texture_asset_set(m, 1, 1);
    ASSERT_GT(model_world_add(m), 0);

    ASSERT_GE(model_point_links_create(m), 0);
    // Kind 4 goes with a part id, here 102, and does so again in the user reference, the
    // dimension's typed link and the view's reference list.
    model_point_link_kind_set(m, 0, 1, 0, 4);
    model_point_link_id_set(m, 0, 1, 0, 102);
    ASSERT_GE(model_edge_links_ensure(m), 0);
    model_edge_link_kind_set(m, 0, 1, 1);
    model_edge_link_id_set(m, 0, 1, 3);
    ASSERT_GE(banding_material_map_create(m), 0);
    banding_edge_strip_slot(m, 1)->first = 1;
    ASSERT_GE(model_face_materials_ensure(m), 0);
    model_face_material_set(m, 1, 1);
    hatch_face_def_set(m, 1, 1);
    hatch_face_covering_set(m, 1, 1);

    // The group sits at index 1 but has the id 10, and members store the id. A reader that mixes
    // up the two finds no group 10 by index and no group 1 by id. The last id is synced once the
    // raw id is in place.
    ASSERT_EQ(group_table_reserve(m, 3), 0);
    group_count_set(m, 1);
    group_id_set_raw(m, 1, 10);
    group_world_set(m, 1, 1);
    group_last_id_sync(m);
    attr_columns_group_set(&m->part_attrs, m->parts.slots + 2, 1, 10);
    attr_part_world_set(m, 1, 1);
    attr_part_material_id_set(m, 1, 2);
    attr_part_owner_part_id_set(m, 1, 102);
    attr_part_second_part_id_set(m, 1, 102, 0);
    attr_part_core_hatch_set(m, 1, 1, 0);
    ASSERT_EQ(model_refpoint_table_reserve(&m->part_refpoints, 3), 0);
    ASSERT_GE(model_part_refpoint_append(m, 2, 0, 0, 0, 0), 0);

    ASSERT_GT(model_ngo_append(m, 1), 0);
    attr_columns_group_set(&m->ngos.attrs, m->ngos.slots, 1, 10);
    model_ngo_world_set(m, 1, 1);

    ASSERT_EQ(text_tables_reserve(m, 2), 0);
    text_count_set(m, 1);
    text_id_set(m, 1, 1);
    // The text belongs to part 101 and the leader that shows it to part 102, so the two part
    // references cannot stand in for each other.
    text_part_id_set(m, 1, 101);
    text_get(m, 1)->world = 1;
    m->annotation.last_text_id = 1;
    ASSERT_GT(leader_append(m), 0);
    leader_get(m, 1)->part_id = 102;
    leader_get(m, 1)->text_id = 1;
    leader_count_set(m, 1);

    ASSERT_EQ(model_auxlines_resize(m, 1), 0);
    IntPairList pairs{};
    list_intpair_append(1, 2, &pairs);
    model_auxline_points_set(m, 1, &pairs);
    list_intpair_free(&pairs);

    m->curve_pair = CurvePair{1, 101, 102};
    m->appearance.scene.background.image = 1;
    PictureRecord pic{};
    pic.fileref_id = 2;
    ASSERT_GE(model_picture_append(m, &pic), 0);
    ASSERT_GE(model_userref_set(m, 4, 102, 0, u"DOOR", 0), 0);

    // Dimension 1: slot 1 links part 102 in its second typed reference; anchors point 2
    // and edge 1 of part 101, then the end of the anchors before one that must stay.
    ASSERT_EQ(dim_append(m, 0), 1);
    DimRecord* d = dim_record_get(m, 0, 1);
    d->world_id = 1;
    d->section_id = 1;
    d->refs[0].point_link.link[1] = EntityRef{4, 102};
    d->refs[0].kind = 1, d->refs[0].id = 2, d->refs[0].owner_id = 101;
    d->refs[1].kind = 37, d->refs[1].id = 1, d->refs[1].owner_id = 101;
    // refs[2] is left as it is and ends the anchors, so this entry lies beyond the end. A walk
    // that changes its id 1 has gone too far.
    d->refs[3].kind = 7, d->refs[3].id = 1;
    d->flags = 2;
    ASSERT_GT(list_int_append(101, &d->param.param_parts), 0);

    ASSERT_EQ(model_section_tables_reserve(m, 1), 0);
    sect_count_set(m, 1);
    AssocSection* sect = sect_get(m, 1);
    sect->id = 1;
    ASSERT_GT(list_int_append(101, &sect->body_ids), 0);
    ASSERT_GT(list_int_append(102, &sect->body_ids), 0);
    // The count is kept apart from the list and has to match the single id appended to cut_ids.
    sect->cut_count = 1;
    ASSERT_GT(list_int_append(102, &sect->cut_ids), 0);

    ASSERT_EQ(album_sheet_add(m), 1);
    AlbumSheet* sheet = sheet_get(m, 1);
    // Room for all four entities is made before a pointer to one is taken, so the pointers below
    // are not left behind by a later growth of the table.
    ASSERT_EQ(sheet_entities_reserve(sheet, 4), 0);
    sheet->entity_count = 4;
    SheetEntity* view = sheet_entity(m, 1, 1);
    view->kind = 1;
    view->world = 1;
    view->detail_source = 2;
    view->section_id = 1;
    view->file_ref = 1;
    // Each pair is id first, then kind, the reverse of EntityRef{4, 102} above: {101, 4} is part
    // 101 and {10, 6} is group 10.
    for (auto [id, kind] : {std::pair{101, 4}, {10, 6}, {1, 17}, {7, 99}}) list_intpair_append(id, kind, &view->refs);
    // The file list counts from 1: two slots are allocated for one entry, slot 0 stays zero and
    // file_count is 1.
    view->graphics.files = static_cast<int32_t*>(mem_heap_calloc(2, sizeof(int32_t)));
    ASSERT_NE(view->graphics.files, nullptr);
    view->graphics.files[1] = 2;
    view->graphics.file_count = 1;

    SheetEntity* plot_dim = sheet_entity(m, 1, 2);
    plot_dim->kind = -23;
    ASSERT_EQ(sheet_entity_dim_records_alloc_at(m, 1, 2), 0);
    // The sheet and entity numbers (1, 2) select the plot dimension's record, where (0, 1)
    // selected model dimension 1. Flags and part list repeat those of dimension 1, so only the
    // place of the record tells a visitor that this 101 is not to be taken as a reference.
    dim_record_get(m, 1, 2)->world_id = 1;
    dim_record_get(m, 1, 2)->flags = 2;  // a part list is a model dimension's only
    ASSERT_GT(list_int_append(101, &dim_record_get(m, 1, 2)->param.param_parts), 0);
    plot_dim->attached[0] = 1;
    plot_dim->attached[1] = 3;

    SheetEntity* table = sheet_entity(m, 1, 3);
    table->kind = -25;
    table->list_table.plist_id = 5;
    ASSERT_EQ(sheet_list_table_columns_resize(m, 1, 3, 2), 0);
    // Columns count from 0, unlike the files above and the texts below, which count from 1.
    table->list_table.columns[0].column_id = 7;
    table->list_table.columns[1].column_id = 3;

    SheetEntity* label = sheet_entity(m, 1, 4);
    label->kind = -18;
    ASSERT_EQ(sheet_graphics_items_grow(&label->graphics, 2), 0);
    label->graphics.text_count = 2;
    // With two texts counted from 1, this is the last one. It spells the id of part 102 in
    // characters instead of storing a number.
    ASSERT_GE(str_set_copy(&label->graphics.texts[2].text, u"102"), 0);
}
