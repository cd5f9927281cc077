// Reading the banding strips and the per-edge strip references of a project file.
#include "core/membuf.h"
#include "model/bandstrip.h"
#include "model/edgetab.h"
#include "model/model.h"
#include "blockfile/bfblockids.h"
#include "blockfile/bfcontainer.h"
#include "blockfile/bfruns.h"
#include "blockfile/bfstrings.h"

namespace {

// The count is 64-bit so that callers can ask for 2 * n entries without overflowing an int.
bool holds(int id, int64_t n, ProjFileReader* reader)
{
    return projfile_block_exists(id, reader) && projfile_block_count(id, reader) >= n;
}

// n values from a block that may be missing (zeros then); false when it is there but
// cannot be read.
bool read_optional(FILE* file, void* dst, int64_t skip, int n, int type, int id, ProjFileReader* reader)
{
    // A block that is too short counts as missing: with n = 10 and 7 values in the file nothing is
    // read, the call succeeds and dst keeps what it held.
    if (!holds(id, skip + n, reader)) return true;
    return projfile_read_run(file, dst, skip, n, type, id, reader) == 0;
}

// Joins two parallel runs into one item per edge, the strip id as first and the order as second.
// If the id block is missing, the ids stay zero and no edge gets a reference.
int edge_refs_read(ProjectModel* model, FILE* file, ProjFileReader* reader)
{
    const int n = model_edge_count(model);
    if (n <= 0) return 0;
    // One slot more than n, because edges count from 1 while the file's runs count from 0; hence
    // the p + 1 in the reads.
    MemBuffer<int32_t> ids(int64_t(n) + 1), orders(int64_t(n) + 1);
    if (!ids.p || !orders.p) return -1;
    if (!read_optional(file, ids.p + 1, 0, n, PF_TYPE_INT32, BLK_KT_UML_REF_PID, reader) ||
        !read_optional(file, orders.p + 1, 0, n, PF_TYPE_INT32, BLK_KT_UML_REIH_INT, reader))
        return -1;
    for (int e = 1; e <= n; ++e) {
        // Id 0 means no strip. Skipping it also keeps banding_edge_record_copy from creating the
        // strip map for a project without references.
        if (ids.p[e] == 0) continue;
        const BandingValue item{ids.p[e], orders.p[e]};
        if (banding_edge_record_copy(model, e, &item) < 0) return -1;
    }
    return 0;
}

} // namespace

int banding_strip_table_read(ProjectModel* model, FILE* file, int* present, ProjFileReader* reader)
{
    if (present) *present = 0;
    if (!projfile_block_exists(BLK_UML_OWN_INT, reader)) return 0;
    // Set before the count is read, so that an empty table still counts as present and the caller
    // does not fall back to the older layout.
    if (present) *present = 1;
    // The value read arrives in count[1]; element 0 is unused.
    int32_t count[2] = {0, 0};
    if (projfile_read_ints(file, 1, count, BLK_UML_OWN_INT, reader) != 0 || count[1] < 0) return -1;
    const int n = count[1];
    if (n == 0) return 0;
    // The ids and material ids must be in the file before anything is sized by n.
    if (!holds(BLK_UML_PIDS, 2 * int64_t(n), reader)) return -1;
    MemBuffer<int32_t> ids(int64_t(n) + 1), materials(int64_t(n) + 1);
    if (!ids.p || !materials.p) return -1;
    // The block holds n ids followed by n material ids: with n = 3, entries 0..2 go to ids.p[1..3]
    // and entries 3..5 to materials.p[1..3].
    if (projfile_read_run(file, ids.p + 1, 0, n, PF_TYPE_INT32, BLK_UML_PIDS, reader) != 0 ||
        projfile_read_run(file, materials.p + 1, n, n, PF_TYPE_INT32, BLK_UML_PIDS, reader) != 0)
        return -1;
    for (int k = 1; k <= n; ++k) {
        int i = 0;
        // with_id is 0 because the ids come from the file, so last_id does not move here. Strips
        // keep the file's order, and banding_strip_find_by_id needs the ids in that order to
        // ascend.
        if (banding_strip_add(model, &i, 0) < 0) return -1;
        banding_strip_id_set(model, i, ids.p[k]);
        banding_strip_material_set(model, i, materials.p[k]);
    }
    // Comes after the loop because banding_strip_add has by then grown the attribute store to at
    // least n entities.
    const int rc = attrstore_read_blocks(file, banding_strip_attrstore(model), n, BLK_UML_ATTR2_REF,
                                         BLK_UML_ATTR2_CONTROL, BLK_UML_ATTR2_DOUBLE, BLK_UML_ATTR2_INTEGER,
                                         BLK_UML_ATTR2_STR_INDEX, BLK_UML_ATTR2_STR_LEN, BLK_UML_ATTR2_STR_TXT, reader);
    return rc < 0 ? -1 : 0;
}

int banding_strip_legacy_blocks_read(FILE* file, ProjectModel* model, ProjFileReader* reader)
{
    // Tested before the edge count, so a file without this block gives -1 even when the model has
    // no edges.
    if (!projfile_block_exists(BLK_KT_ATTRI1, reader)) return -1;
    const int n = model_edge_count(model);
    if (n <= 0) return 0;
    if (!holds(BLK_KT_ATTRI1, 2 * int64_t(n), reader)) return -1;
    const int64_t slots = int64_t(n) + 1;  // 1-based
    MemBuffer<int32_t> present(slots), orders(slots), marks(slots), materials(slots);
    MemBuffer<double> thickness(slots), prices(slots);
    if (!present.p || !orders.p || !marks.p || !materials.p || !thickness.p || !prices.p) return -1;
    // The first block is required and holds n present marks followed by n orders; the blocks after
    // it may be missing and then leave zeros.
    if (projfile_read_run(file, present.p + 1, 0, n, PF_TYPE_INT32, BLK_KT_ATTRI1, reader) != 0 ||
        projfile_read_run(file, orders.p + 1, n, n, PF_TYPE_INT32, BLK_KT_ATTRI1, reader) != 0 ||
        !read_optional(file, thickness.p + 1, 0, n, PF_TYPE_DOUBLE, BLK_KT_ATTRI2, reader) ||
        !read_optional(file, prices.p + 1, 0, n, PF_TYPE_DOUBLE, BLK_KT_ATTRI12, reader) ||
        !read_optional(file, marks.p + 1, 0, n, PF_TYPE_INT32, BLK_KT_ATTRI7, reader) ||
        !read_optional(file, materials.p + 1, 0, n, PF_TYPE_INT32, BLK_KT_ATTRI13, reader))
        return -1;
    BlockStrings names{};
    // Names are optional too: if they cannot be opened, desc.name stays null and the strips get an
    // empty stored name.
    const bool have_names = projfile_strings_open(&names, n, BLK_KT_ATTRI3_UNI_LEN, BLK_KT_ATTRI3_UNI_TXT,
                                                  BLK_KT_ATTRI3, 256, file, reader) >= 0;
    int rc = 0;
    for (int e = 1; e <= n && rc == 0; ++e) {
        LegacyBandingRecord r{};
        r.present = present.p[e];
        r.order = orders.p[e];
        r.desc.material_id = materials.p[e];
        // Any nonzero mark, say 5, becomes flag value 2, the bit that banding_strip_flag_bit1
        // tests.
        r.desc.flags = marks.p[e] != 0 ? 2 : 0;
        if (r.present != 0) {
            r.desc.thickness = thickness.p[e];
            r.desc.price = prices.p[e];
            if (have_names) projfile_strings_take(&names, e - 1, &r.desc.name);
        }
        // A failure sets rc instead of returning, so the record and the name reader are still
        // freed. Edges with matching banding end up sharing one strip.
        if (r.present != 0 && banding_edge_strip_assign(model, e, &r) < 0) rc = -1;
        // Must follow the assignment, which creates the strip map; without a map the flag setter
        // does nothing.
        if (r.present != 0) banding_material_flag_set(model, 1);
        banding_record_free(&r);
    }
    projfile_strings_free(&names);
    return rc;
}

int banding_strip_blocks_read(ProjectModel* model, FILE* file, ProjFileReader* reader)
{
    int present = 0;
    // The layout is chosen by the table's presence and not by its size, so a table of 0 strips
    // still leads to the edge references.
    if (banding_strip_table_read(model, file, &present, reader) < 0) return -1;
    if (!present) return banding_strip_legacy_blocks_read(file, model, reader);
    return edge_refs_read(model, file, reader);
}
