/*
 * Keeps a project's attribute definitions as parallel 1-based tables: own ids, owned external id
 * texts and a value store, where index i means the same definition in all three. attr_defs_resize
 * changes the three together; adding raises count only after it succeeds, and removing closes the
 * gap and lowers count before calling it. Lookups by id are binary searches, so the own ids have
 * to stay ascending, which the setters do not check. attr_defs_read appends the definitions of a
 * file behind those already present.
 */
#include "attributes/attrdefs.h"

#include "blockfile/bfblockids.h"
#include "blockfile/bfcontainer.h"
#include "blockfile/bfruns.h"
#include "blockfile/bfstrings.h"
#include "core/memheap.h"
#include "core/str.h"
#include "model/model.h"

#include <cstring>

namespace {

// Slot 0 of the arrays is never a definition, which leaves 0 free as the "not found" answer of the
// searches.
bool in_defs(const AttrDefinitions& d, int i) { return i >= 1 && i <= d.count; }

// Binary search of own id over definitions 1..count.
int find_own_id(const AttrDefinitions& d, int own_id)
{
    // With ids 2, 5, 9 a search for 9 tests index 2 (5), then index 3 and returns 3. With count 0
    // the loop does not run and the result is 0.
    int lo = 1, hi = d.count;
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        const int v = d.own_ids[mid];
        if (v == own_id) return mid;
        if (v < own_id) lo = mid + 1;
        else hi = mid - 1;
    }
    return 0;
}

}  // namespace

int attr_defs_resize(AttrDefinitions* defs, int n)
{
    // count is left to the caller, since adding and removing change it at different moments.
    if (n < 0) return -8002;
    // External ids beyond n go first, so that shrinking frees them.
    for (int i = n + 1; i <= defs->external_ids_last && defs->external_ids; ++i) {
        mem_heap_free(defs->external_ids[i]);
        defs->external_ids[i] = nullptr;
    }
    // One slot more than n, because slot 0 stays unused: three definitions need slots 0..3. For n
    // = 0 even that slot goes.
    if (int rc = model_array_resize(defs->own_ids, defs->own_ids_last, n ? n + 1 : 0, model_array_resize_i32); rc < 0)
        return rc;
    if (int rc = model_array_resize(defs->external_ids, defs->external_ids_last, n ? n + 1 : 0,
                                    model_array_resize_ptr);
        rc < 0)
        return rc;
    return attrstore_resize(&defs->values, n);
}

int attr_def_add(ProjectModel* model, int* index, int give_id)
{
    AttrDefinitions& d = model->attr_defs;
    if (int rc = attr_defs_resize(&d, d.count + 1); rc < 0) return rc;
    const int i = ++d.count;
    // Without an id from the counter the entry holds 0, which breaks the ascending order behind
    // positive ids until the caller sets the real id.
    d.own_ids[i] = give_id == 1 ? ++d.last_own_id : 0;
    d.external_ids[i] = nullptr;
    if (index) *index = i;
    return 0;
}

void attr_def_remove(ProjectModel* model, int i)
{
    AttrDefinitions& d = model->attr_defs;
    if (!in_defs(d, i)) return;
    // The text has to be freed before the shift below overwrites its pointer.
    mem_heap_free(d.external_ids[i]);
    attrstore_entity_erase(&d.values, i);
    for (int k = i; k < d.count; ++k) {
        d.own_ids[k] = d.own_ids[k + 1];
        d.external_ids[k] = d.external_ids[k + 1];
    }
    // The last pointer now also stands in the slot before it, or was just freed when i was the
    // last one. Without the null the resize below would free that text.
    d.external_ids[d.count] = nullptr;
    --d.count;
    // last_own_id is not lowered, so attr_def_add does not hand out the id of a removed definition
    // again.
    attr_defs_resize(&d, d.count);
}

void attr_defs_free(ProjectModel* model)
{
    AttrDefinitions& d = model->attr_defs;
    for (int i = 0; d.external_ids && i <= d.external_ids_last; ++i) mem_heap_free(d.external_ids[i]);
    model_array_resize(d.own_ids, d.own_ids_last, 0, model_array_resize_i32);
    model_array_resize(d.external_ids, d.external_ids_last, 0, model_array_resize_ptr);
    attrstore_free(&d.values);
    // Also resets count and last_own_id, so numbering starts again at 1.
    d = AttrDefinitions{};
}

int attr_def_index_of_id(ProjectModel* model, int attribute_id)
{
    // Attribute id -7 looks for own id 7. INT32_MIN is excluded because its negation does not fit
    // an int.
    return attribute_id >= 0 || attribute_id == INT32_MIN ? 0 : find_own_id(model->attr_defs, -attribute_id);
}

int attr_def_index_of_own_id(ProjectModel* model, int own_id) { return find_own_id(model->attr_defs, own_id); }
int attr_def_count(ProjectModel* model) { return model->attr_defs.count; }
AttrStore* attr_defs_store(ProjectModel* model) { return &model->attr_defs.values; }
int attr_def_last_id_get(ProjectModel* model) { return model->attr_defs.last_own_id; }
void attr_def_last_id_set(ProjectModel* model, int value) { model->attr_defs.last_own_id = value; }

int attr_def_id_get(ProjectModel* model, int i)
{
    return in_defs(model->attr_defs, i) ? model->attr_defs.own_ids[i] : 0;
}

void attr_def_id_set(ProjectModel* model, int i, int id)
{
    // The entry is not moved: an id that breaks the ascending order makes the searches miss
    // definitions.
    if (in_defs(model->attr_defs, i)) model->attr_defs.own_ids[i] = id;
}

const char16_t* attr_def_external_id_get(ProjectModel* model, int i)
{
    // The text stays owned by the table; the pointer ends when the external id is replaced or the
    // definition removed.
    return in_defs(model->attr_defs, i) ? model->attr_defs.external_ids[i] : nullptr;
}

int attr_def_external_id_set(ProjectModel* model, int i, const char16_t* text)
{
    if (!in_defs(model->attr_defs, i)) return -8002;
    char16_t* copy = nullptr;
    // Copied before the old text is freed, so a failure keeps the old one and text may even be the
    // current external id itself.
    if (str_set_dup(&copy, text ? text : u"") < 0 || !copy) return -8001;
    mem_heap_free(model->attr_defs.external_ids[i]);
    model->attr_defs.external_ids[i] = copy;
    return 0;
}

const char16_t* attr_def_name_get(ProjectModel* model, int i)
{
    if (!in_defs(model->attr_defs, i)) return nullptr;
    const char16_t* text = nullptr;
    return attrstore_get_string(&model->attr_defs.values, i, 3, &text) == 0 ? text : nullptr;
}

int attr_def_name_set(ProjectModel* model, int i, const char16_t* text)
{
    if (!in_defs(model->attr_defs, i)) return -8002;
    return attrstore_set_string(&model->attr_defs.values, i, 3, text ? text : u"");
}

int attr_def_compare(ProjectModel* a, int i, ProjectModel* b, int j)
{
    // A missing definition or text compares like an empty external id.
    const char16_t* x = attr_def_external_id_get(a, i);
    const char16_t* y = attr_def_external_id_get(b, j);
    return str_compare(x ? x : u"", y ? y : u"", 1);
}

int attr_def_copy_from(ProjectModel* model, int i, ProjectModel* other, int j, int with_id)
{
    if (!in_defs(model->attr_defs, i) || !in_defs(other->attr_defs, j)) return -8002;
    if (with_id) attr_def_id_set(model, i, attr_def_id_get(other, j));
    if (int rc = attr_def_external_id_set(model, i, attr_def_external_id_get(other, j)); rc < 0) return rc;
    // The name is one of the values: the whole entity copy brings it.
    return attrstore_entity_copy(&model->attr_defs.values, i, &other->attr_defs.values, j);
}

int attr_defs_read(FILE* stream, ProjectModel* model, ProjFileReader* reader)
{
    const int n = projfile_block_count(BLK_ADEF_OWN_PID, reader);
    if (n <= 0) return 0;
    // Slot 0 is spare, so that own[j] belongs to the j-th definition of the file.
    auto* own = static_cast<int32_t*>(mem_heap_calloc(size_t(n) + 1, sizeof(int32_t)));
    if (!own) return -8001;
    int rc = projfile_read_ints(stream, n, own, BLK_ADEF_OWN_PID, reader);
    BlockStrings texts{};
    if (rc == 0) {
        projfile_strings_open(&texts, n, BLK_ADEF_ID_STR_LEN, BLK_ADEF_ID_STR_TXT, 0, 0, stream, reader);
        for (int j = 1; j <= n && rc == 0; ++j) {
            int i = 0;
            rc = attr_def_add(model, &i, 0);
            if (rc < 0) break;
            // attr_def_add was told to give no id, so the file's id goes in here and last_own_id
            // stays untouched.
            attr_def_id_set(model, i, own[j]);
            const char16_t* text = nullptr;
            // The strings count from 0, the definitions from 1. If text stays null, the external
            // id is stored as an empty text.
            projfile_strings_peek(&texts, j - 1, &text);
            rc = attr_def_external_id_set(model, i, text);
        }
    }
    if (rc == 0) {
        // The store reader wants an empty store: it gives it its own entity count.
        AttrStore read{};
        rc = attrstore_read_blocks(stream, &read, n, BLK_ADEF_ATTR2_REF, BLK_ADEF_ATTR2_CONTROL,
                                   BLK_ADEF_ATTR2_DOUBLE, BLK_ADEF_ATTR2_INTEGER, BLK_ADEF_ATTR2_STR_IDX,
                                   BLK_ADEF_ATTR2_STR_LEN, BLK_ADEF_ATTR2_STR_TXT, reader);
        // Number of definitions present before this read. With 2 present and 3 read, count is 5,
        // first is 2 and entity 1 of the file goes to definition 3.
        const int first = model->attr_defs.count - n;
        for (int j = 1; rc == 0 && j <= n && j <= attrstore_entity_count(&read); ++j)
            rc = attrstore_entity_copy(&model->attr_defs.values, first + j, &read, j);
        attrstore_free(&read);
    }
    projfile_strings_free(&texts);
    mem_heap_free(own);
    return rc;
}
