#include "attributes/attrread.h"

#include "attributes/attrcol.h"
#include "model/model.h"
#include "blockfile/bfblockids.h"
#include "blockfile/bfruns.h"
#include "blockfile/bfstrings.h"

int attr_read_part_texts(FILE* stream, ProjectModel* model, int parts, int wide_texts, int legacy_width, ProjFileReader* reader)
{
    if (parts <= 0) return 0;
    // Names and owner groups; the other text columns keep their defaults.
    BlockStrings names{};
    if (projfile_strings_open(&names, parts, BLK_MAKATTR_UNI_LEN, BLK_MAKATTR_UNI_TXT, BLK_MAKATTR,
                              wide_texts ? 256 : (legacy_width > 0 ? legacy_width : 40), stream, reader) >= 0)
        for (int i = 1; i <= parts; ++i) {
            const char16_t* text = nullptr;
            projfile_strings_peek(&names, i - 1, &text);
            attr_part_name_set(model, i, text ? text : u"");
        }
    projfile_strings_free(&names);
    GrowArr<int32_t> ids{};
    if (model_array_resize(ids, parts, model_array_resize_i32) < 0) return 0;
    if (projfile_read_ints(stream, parts, ids.items, BLK_PART_PG_PID, reader) == 0)
        for (int i = 1; i <= parts; ++i)
            attr_columns_group_set(&model->part_attrs, model->parts.slots, i, ids.items[i]);
    model_array_resize(ids, 0, model_array_resize_i32);
    return 0;
}

int attr_read_part_properties(FILE* stream, ProjectModel* model, int parts, int wide_texts, int with_props, ProjFileReader* reader)
{
    // The parts' persistent ids (first half of PERSISTENTE_ID); the other property
    // columns keep their defaults.
    if (parts <= 0) return 0;
    GrowArr<int32_t> ids{};
    if (model_array_resize(ids, 2 * parts, model_array_resize_i32) < 0) return -8001;
    if (projfile_read_ints(stream, 2 * parts, ids.items, BLK_PERSISTENTE_ID, reader) == 0 ||
        projfile_read_ints(stream, parts, ids.items, BLK_PERSISTENTE_ID, reader) == 0)
        for (int i = 1; i <= parts; ++i)
            if (ids.items[i] != 0) attr_part_pid_set(model, i, ids.items[i]);
    model_array_resize(ids, 0, model_array_resize_i32);
    return 0;
}
