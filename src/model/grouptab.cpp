#include "model/grouptab.h"

#include "attributes/attrcol.h"
#include "model/model.h"
#include "blockfile/bfblockids.h"
#include "blockfile/bfcontainer.h"
#include "blockfile/bfruns.h"
#include "blockfile/bfstrings.h"

int group_count(ProjectModel* model) { return model->groups.count; }

void group_count_set(ProjectModel* model, int n) { model->groups.count = n < 0 ? 0 : n; }

int group_id_from_index(ProjectModel* model, int index)
{
    return index >= 1 && index <= model->groups.count ? attr_columns_pid_at(&model->groups.attrs, index) : 0;
}

int group_index_from_id(ProjectModel* model, int id)
{
    if (id == 0) return 0;
    int i = attr_columns_index_of_pid(&model->groups.attrs, id);
    return i >= 1 && i <= model->groups.count ? i : 0;
}

int group_parent_get(ProjectModel* model, int index)
{
    return index >= 1 && index <= model->groups.count ? attr_columns_group_at(&model->groups.attrs, index) : 0;
}

void group_parent_set(ProjectModel* model, int index, int parent_id)
{
    if (index >= 1 && index <= model->groups.count)
        attr_columns_group_set(&model->groups.attrs, model->groups.slots, index, parent_id);
}

int group_blocks_read(FILE* stream, ProjectModel* model, ProjFileReader* reader)
{
    GroupTable& g = model->groups;
    const int n = g.count;
    if (n <= 0) return 0;
    // The group columns are sized from the count: a group block must hold every group.
    if (projfile_block_count(BLK_GRUP_PG_PID, reader) < n && projfile_block_count(BLK_GRUP_OWN_PID, reader) < n &&
        projfile_block_count(BLK_GR_NAME_NEU_UNI_LEN, reader) < n)
        return -1;
    if (attr_columns_grow(&g.attrs, n + 2, 0) < 0) return -1;
    g.slots = n + 2;
    for (int i = 1; i <= n; ++i) attr_columns_entry_reset(i, g.slots, &g.attrs);
    // Parents, own ids and names; the other group columns keep their defaults.
    GrowArr<int32_t> ids{};
    if (model_array_resize(ids, n, model_array_resize_i32) < 0) return -1;
    if (projfile_read_ints(stream, n, ids.items, BLK_GRUP_PG_PID, reader) == 0)
        for (int i = 1; i <= n; ++i) group_parent_set(model, i, ids.items[i]);
    if (projfile_read_ints(stream, n, ids.items, BLK_GRUP_OWN_PID, reader) == 0)
        for (int i = 1; i <= n; ++i) {
            attr_columns_pid_set(&g.attrs, g.slots, i, ids.items[i]);
            if (ids.items[i] > g.last_id) g.last_id = ids.items[i];
        }
    model_array_resize(ids, 0, model_array_resize_i32);
    BlockStrings names{};
    if (projfile_strings_open(&names, n, BLK_GR_NAME_NEU_UNI_LEN, BLK_GR_NAME_NEU_UNI_TXT, BLK_GRUPPEN_NAME_NEU, 256,
                              stream, reader) >= 0)
        for (int i = 1; i <= n; ++i) {
            const char16_t* text = nullptr;
            if (projfile_strings_peek(&names, i - 1, &text) == 1) attr_group_name_set(model, i, text);
        }
    projfile_strings_free(&names);
    return 0;
}
