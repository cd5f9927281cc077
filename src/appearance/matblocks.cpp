// Project-file blocks of the materials: ids, stored names, attributes and previews.
// Counts and lengths from the file are checked against their blocks before use.
#include "appearance/appblocks.h"

#include "appearance/mat.h"
#include "blockfile/bfblockids.h"
#include "blockfile/bfcontainer.h"
#include "blockfile/bfruns.h"
#include "blockfile/bfstrings.h"
#include "core/membuf.h"
#include "core/memheap.h"
#include "model/model.h"

namespace {

// Rebuilds a project's materials from its file blocks in a fixed order: materials with ids and
// names first, then their attributes, then their preview pictures. The order matters because
// attributes and previews carry no ids of their own here and are matched to materials by position.
// Names are optional, so if their blocks cannot be opened the materials are still added, with a
// null name passed on. Ids are read into slots 1 to n, while stored strings are numbered from 0.
int names_and_ids(FILE* stream, ProjectModel* model, int n, ProjFileReader* reader)
{
    int32_t* ids = mem_heap_zeroed_array<int32_t>(int64_t(n) + 1);
    if (!ids) return -8001;
    int rc = projfile_read_ints(stream, n, ids, BLK_MAT_OWN_PID, reader);
    BlockStrings names{};
    const bool have_names = rc == 0 && projfile_strings_open(&names, n, BLK_MAT_PATH_UNI_LEN, BLK_MAT_PATH_UNI_TXT, 0, 0,
                                                             stream, reader) == 0;
    for (int j = 1; j <= n && rc == 0; ++j) {
        int index;
        if ((rc = mat_add(model, &index, 0)) < 0) break;
        mat_id_set(model, index, ids[j]);
        const char16_t* name = nullptr;
        if (have_names) projfile_strings_peek(&names, j - 1, &name);
        rc = mat_name_set(model, index, name);
    }
    projfile_strings_free(&names);
    mem_heap_free(ids);
    return rc;
}

}  // namespace

int mat_thumb_blocks_read(ProjectModel* model, FILE* stream, ProjFileReader* reader)
{
    const int n = mat_count(model);
    // Previews are optional: without a count block the result is 0, not an error.
    if (n < 1 || !projfile_block_exists(BLK_MAT_THUMB_COUNT, reader)) return 0;
    int32_t* counts = mem_heap_zeroed_array<int32_t>(int64_t(n) + 1);
    if (!counts) return -8001;
    int rc = projfile_read_ints(stream, n, counts, BLK_MAT_THUMB_COUNT, reader);
    // Negative counts are damage; the total must fit the size and length blocks.
    int64_t total = 0;
    for (int k = 1; k <= n && rc == 0; ++k) {
        if (counts[k] < 0) rc = -8008;
        total += counts[k];
    }
    if (rc == 0 && (total > projfile_block_count(BLK_MAT_THUMB_SIZE, reader) ||
                    total > projfile_block_count(BLK_MAT_THUMB_PNG_LEN, reader)))
        rc = -8008;
    int32_t *sizes = nullptr, *lengths = nullptr;
    uint8_t* buffer = nullptr;
    if (rc == 0 && total > 0) {
        sizes = mem_heap_zeroed_array<int32_t>(total + 1);
        lengths = mem_heap_zeroed_array<int32_t>(total + 1);
        if (!sizes || !lengths) rc = -8001;
        if (rc == 0) rc = projfile_read_ints(stream, int(total), sizes, BLK_MAT_THUMB_SIZE, reader);
        if (rc == 0) rc = projfile_read_ints(stream, int(total), lengths, BLK_MAT_THUMB_PNG_LEN, reader);
        // Lengths are at least 0 and together within the data block.
        int64_t bytes = 0, largest = 1;
        // Besides checking each length, this pass finds the largest one, so a single buffer can
        // serve every preview in turn. Starting from 1 keeps the allocation non-empty when all
        // lengths are 0.
        for (int64_t k = 1; k <= total && rc == 0; ++k) {
            if (lengths[k] < 0) rc = -8008;
            bytes += lengths[k];
            if (lengths[k] > largest) largest = lengths[k];
        }
        if (rc == 0 && bytes > projfile_block_count(BLK_MAT_THUMB_PNG, reader)) rc = -8008;
        if (rc == 0 && !(buffer = mem_heap_zeroed_array<uint8_t>(largest))) rc = -8001;
        // k and at run on across materials and are not reset for each one. With counts 2, 0, 1 and
        // lengths 100, 50, 70, material 1 takes previews 1 and 2 at offsets 0 and 100, material 2
        // takes none, and material 3 takes preview 3 at offset 150.
        int64_t at = 0, k = 1;
        for (int m = 1; m <= n && rc == 0; ++m)
            for (int p = 0; p < counts[m] && rc == 0; ++p, ++k) {
                rc = projfile_read_run(stream, buffer, at, lengths[k], PF_TYPE_BYTE, BLK_MAT_THUMB_PNG, reader);
                if (rc == 0) rc = mat_preview_add(model, m, sizes[k], lengths[k], buffer, 0);
                at += lengths[k];
            }
    }
    // Every path after the first allocation ends here; arrays that were not allocated are still
    // null.
    mem_heap_free(counts);
    mem_heap_free(sizes);
    mem_heap_free(lengths);
    mem_heap_free(buffer);
    return rc;
}

int mat_project_blocks_read(FILE* stream, ProjectModel* model, ProjFileReader* reader)
{
    const int n = projfile_block_count(BLK_MAT_OWN_PID, reader);
    if (n < 1) return 0;
    if (int rc = names_and_ids(stream, model, n, reader); rc < 0) return rc;
    AttrStore* attrs = mat_attr_store(model);
    // The block reader wants an empty store; the materials' entities are re-made after it.
    attrstore_free(attrs);
    int rc = attrstore_read_blocks(stream, attrs, n, BLK_MAT_ATTR2_REF, BLK_MAT_ATTR2_CONTROL, BLK_MAT_ATTR2_DOUBLE,
                                   BLK_MAT_ATTR2_INTEGER, BLK_MAT_ATTR2_STR_IDX, BLK_MAT_ATTR2_STR_LEN,
                                   BLK_MAT_ATTR2_STR_TXT, reader);
    // Runs even after a failed attribute read, so that the store is still grown to cover each
    // material. A resize error is kept only if no earlier error exists.
    if (attrstore_entity_count(attrs) < mat_count(model)) {
        const int grown = attrstore_resize(attrs, mat_count(model));
        if (rc == 0) rc = grown;
    }
    // Previews are read even when the attributes failed, so a damaged attribute block does not
    // cost the pictures; the attribute error still takes precedence in the result.
    const int thumbs = mat_thumb_blocks_read(model, stream, reader);
    return rc < 0 ? rc : thumbs;
}
