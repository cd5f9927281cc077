/*
 * Reads document-level blocks of a project file into the model: version history, last-id counters,
 * synchronisation state and the part change set, and keeps two load flags. The readers do not call
 * one another; each takes the open stream and its block reader and reports failure as a negative
 * status. The last-id counters belong after the entity tables, because they are compared with the
 * ids the model already knows.
 */
#include "model/loadblocks.h"

#include <cstdint>

#include "model/change.h"
#include "model/entityids.h"
#include "blockfile/bfblockids.h"
#include "blockfile/bfcontainer.h"
#include "blockfile/bfstrings.h"
#include "core/liststr.h"
#include "core/membuf.h"
#include "model/header.h"
#include "model/model.h"
#include "model/modelhelp.h"
#include "platform/strtab.h"

namespace {

// One history text column: n lengths, then the texts one after the other. A column
// whose lengths are all 0 or less needs no text block.
int history_column_open(BlockStrings* t, int n, int len_id, int txt_id, FILE* stream, ProjFileReader* reader)
{
    // The stored length count is checked before n values are requested, so one short column fails
    // the whole history.
    if (projfile_block_count(len_id, reader) < n) return -1;
    MemBuffer<int32_t> lengths(n);
    if (!lengths.p) return -8001;
    if (projfile_block_read(stream, lengths.p, n, PF_TYPE_INT32, len_id, reader) != 0) return -1;
    bool any = false;
    for (int i = 0; i < n; ++i) any = any || lengths.p[i] > 0;
    // The column stays unopened here; its strings member is still null from the caller's zeroing,
    // and each row then gets a null text for it.
    if (!any) return 0;
    return projfile_strings_open(t, n, len_id, txt_id, 0, 0, stream, reader) < 0 ? -1 : 0;
}

}  // namespace

int model_history_read(FILE* stream, ProjectModel* model, int expert_mode, ProjFileReader* reader)
{
    DocHeader* h = &model->header;
    // Emptied first, so a repeated read replaces the history instead of adding to it.
    list_rec40_free(&h->history);
    int32_t n = 0;
    if (projfile_block_read(stream, &n, 1, PF_TYPE_INT32, BLK_OMO_HIST_INT, reader) != 0) {
        // Without a readable count the history still gets one entry, made from the header's values
        // and a string-table text, though the call reports -1.
        const char16_t* none = strtab_load(13012);
        list_rec40_append(model_history_value(h), model_history_text2(h), model_history_text1(h), none, none,
                          &h->history);
        return -1;
    }
    // A stored count of 0 is valid and leaves the history empty, without the substitute entry.
    if (n < 1) return 0;
    // The count comes from the file: it must not exceed the versions stored.
    if (n > projfile_block_count(BLK_OMO_HIST_DOUB, reader)) return -1;
    MemBuffer<double> versions(n);
    if (!versions.p) return -8001;
    if (projfile_block_read(stream, versions.p, n, PF_TYPE_DOUBLE, BLK_OMO_HIST_DOUB, reader) != 0) return -1;
    static const int pairs[4][2] = {{BLK_OMO_HIST_0_UNI_LEN, BLK_OMO_HIST_0_UNI_TXT},
                                    {BLK_OMO_HIST_1_UNI_LEN, BLK_OMO_HIST_1_UNI_TXT},
                                    {BLK_OMO_HIST_2_UNI_LEN, BLK_OMO_HIST_2_UNI_TXT},
                                    {BLK_OMO_HIST_3_UNI_LEN, BLK_OMO_HIST_3_UNI_TXT}};
    // Zeroed because a failure stops the opening loop early, while the cleanup at the end runs
    // over all four columns, opened or not.
    BlockStrings columns[4] = {};
    int rc = 0;
    for (int c = 0; c < 4 && rc == 0; ++c) rc = history_column_open(&columns[c], n, pairs[c][0], pairs[c][1], stream, reader);
    for (int i = 0; i < n && rc == 0; ++i) {
        const char16_t* texts[4] = {};
        for (int c = 0; c < 4; ++c)
            if (columns[c].strings) projfile_strings_peek(&columns[c], i, &texts[c]);
        // A failed append ends the loop; entries added before it stay in the history.
        if (list_rec40_append(versions.p[i], texts[0], texts[1], texts[2], texts[3], &h->history) < 0) rc = -8001;
    }
    for (BlockStrings& t : columns) projfile_strings_free(&t);
    return rc;
}

int model_last_ids_read(FILE* stream, ProjectModel* model, ProjFileReader* reader)
{
    const int count = projfile_block_exists(BLK_MAX_PIDS, reader) ? projfile_block_count(BLK_MAX_PIDS, reader) : 0;
    if (count <= 0) return 1;
    int32_t last[MAX_PIDS] = {};
    // A shorter block leaves the remaining kinds at 0, so they keep their known counter; values
    // beyond MAX_PIDS are not read.
    const int n = count < MAX_PIDS ? count : MAX_PIDS;
    if (projfile_block_read(stream, last, n, PF_TYPE_INT32, BLK_MAX_PIDS, reader) != 0) return -1;
    // A counter below an id the readers already gave out would make that id dangle: the
    // stored counter only ever raises what the tables know.
    for (int kind = 1; kind <= MAX_PIDS; ++kind) {
        // With 120 known, a stored 100 leaves 120, while a stored 150 raises it to 150. Kinds
        // start at 1, the array at 0.
        const int known = model_entity_last_id(model, kind);
        model_entity_last_id_set(model, kind, last[kind - 1] > known ? last[kind - 1] : known);
    }
    return 0;
}

int model_sync_read(FILE* stream, ProjectModel* model, ProjFileReader* reader)
{
    const int count = projfile_block_count(BLK_SYNC_MAX_PIDS, reader);
    // Revision and counters belong together: if either is missing, the result is 1 and the model
    // is unchanged.
    if (projfile_block_count(BLK_SYNC_REVISION, reader) < 1 || count < 1) return 1;
    int64_t revision = 0;
    if (projfile_block_read(stream, &revision, 1, PF_TYPE_INT64, BLK_SYNC_REVISION, reader) != 0) return -1;
    int32_t last[MAX_PIDS] = {};
    const int n = count < MAX_PIDS ? count : MAX_PIDS;
    if (projfile_block_read(stream, last, n, PF_TYPE_INT32, BLK_SYNC_MAX_PIDS, reader) != 0) return -1;
    // Set only after both reads succeeded, so a failed read cannot leave a new revision beside old
    // counters.
    model_sync_revision_set(model, revision);
    model_sync_last_ids_set(model, last, n);
    return 0;
}

int change_set_parts_read(FILE* stream, ProjectModel* model, ProjFileReader* reader)
{
    const int rc = change_set_read(stream, model, 4, BLK_IVL_PART_PID, BLK_IVL_PART_FLAGS, reader);
    // Positive results become 0; only failures reach the caller.
    return rc < 0 ? rc : 0;
}


void model_read_complete_set(ProjectModel* model, int flag) { model->header.read_complete = uint8_t(flag); }
int model_read_complete(ProjectModel* model) { return model->header.read_complete; }

void model_loaded_flag_set(ProjectModel* model, int flag) { model->header.loaded = uint8_t(flag); }
int model_loaded_flag(ProjectModel* model) { return model->header.loaded; }

