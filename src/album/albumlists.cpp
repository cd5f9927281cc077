// The ASL blocks: the settings of the parts-list tables on the sheets, in sheet and
// entity order.
#include "album/albummore.h"

#include "album/albumsheet.h"
#include "album/albumwalk.h"
#include "album/sheetlist.h"
#include "appearance/pen.h"
#include "blockfile/bfblockids.h"
#include "blockfile/bfcontainer.h"
#include "core/memheap.h"

#include <vector>

namespace {

// Entities of this kind own the settings read here; the same test gathers them at the start and
// picks them for the final sync.
constexpr int kListTable = -25;

// One value per list table from a block; false when the block is missing or short.
template <class T, class Fn>
bool per_table(FILE* stream, ProjFileReader* reader, int id, int type, const std::vector<SheetEntity*>& tables, Fn fn)
{
    BlockColumns b;
    if (projfile_columns_open(&b, stream, id, type, reader) != 0) return false;
    BlockRun<T> v(&b, int64_t(tables.size()));
    // Returning before the first fn call means a short block changes no table, so a fallback
    // starts from untouched settings.
    if (!v) return false;
    for (size_t k = 0; k < tables.size(); ++k) fn(&tables[k]->list_table, v[int64_t(k)]);
    return true;
}

// Zero and negative pens become 1: -2 and 0 give 1, 7 stays 7.
int text_pen_or_one(int v) { return v <= 0 ? 1 : v; }

}  // namespace

int album_read_list_tables(ProjectModel* model, FILE* stream, ProjFileReader* reader)
{
    // A table's place in this vector is its index in the runs below, so the order of the walk must
    // match the file.
    std::vector<SheetEntity*> tables;
    album_each_entity(model, [&](SheetEntity* e) {
        if (e->kind == kListTable) tables.push_back(e);
    });
    if (tables.empty()) return 0;
    using L = ListTableSettings;
    constexpr int I = PF_TYPE_INT32, D = PF_TYPE_DOUBLE;
    // These blocks are required: || stops at the first failure, and what was stored before it
    // stays.
    if (!per_table<int32_t>(stream, reader, BLK_ASL_LISTE_PID, I, tables, [](L* t, int32_t v) { t->plist_id = v; }) ||
        !per_table<double>(stream, reader, BLK_ASL_MAX_HOEHE, D, tables, [](L* t, double v) { t->max_height = v; }) ||
        !per_table<int32_t>(stream, reader, BLK_ASL_POS_ALIGN, I, tables, [](L* t, int32_t v) { t->anchor = v; }))
        return -1;
    if (!per_table<int32_t>(stream, reader, BLK_ASL_FLAGS, I, tables, [](L* t, int32_t v) { t->settings[10] = v; }))
        for (SheetEntity* e : tables) e->list_table.settings[10] = 0;
    // The newer text-pen block holds wrapped pens; the older one is taken as stored.
    if (!per_table<int32_t>(stream, reader, BLK_STIFTFLEX_ASL_TEXT, I, tables,
                            [](L* t, int32_t v) { t->settings[0] = pen_index_wrap(v, 128); }) &&
        !per_table<int32_t>(stream, reader, BLK_ASL_TEXTSTIFT, I, tables,
                            [](L* t, int32_t v) { t->settings[0] = text_pen_or_one(v); }))
        return -1;
    BlockColumns b;
    if (projfile_columns_open(&b, stream, BLK_ASL_MEHR_STIFTE, I, reader) == 0)
        for (int k = 1; k <= 9; ++k) {
            BlockRun<int32_t> v(&b, int64_t(tables.size()));
            // A short run ends the optional pens: settings from this k on keep what they had, and
            // the reading goes on.
            if (!v) break;
            for (size_t i = 0; i < tables.size(); ++i)
                tables[i]->list_table.settings[k] = k == 6 ? text_pen_or_one(v[int64_t(i)]) : v[int64_t(i)];
        }
    if (!per_table<double>(stream, reader, BLK_ASL_FONTH, D, tables, [](L* t, double v) { t->font_height = v; }))
        return -1;
    std::vector<int32_t> lengths(tables.size());
    // per_table hands fn no index, so k counts the calls; it must be 0 again before the column
    // counts.
    size_t k = 0;
    if (!per_table<int32_t>(stream, reader, BLK_ASL_FONT_FLANG, I, tables, [&](L*, int32_t v) { lengths[k++] = v; }))
        return -1;
    if (projfile_columns_open(&b, stream, BLK_ASL_FONT_FAMILY, PF_TYPE_UTF16, reader) == 0)
        for (size_t i = 0; i < tables.size(); ++i) {
            if (lengths[i] <= 0) continue;
            // The length comes from the file, so it is held against what the block has left before
            // memory is taken.
            if (lengths[i] > b.left) return -1;
            std::vector<char16_t> face(size_t(lengths[i]) + 1, 0);
            if (projfile_columns_read(&b, face.data(), lengths[i]) != 0) return -1;
            char16_t* out = tables[i]->list_table.font;
            int n = 0;
            // The stored length has been consumed whole, which puts the cursor at the next table's
            // name. The copy stops at a NUL or one unit short of the field, leaving room for the
            // terminator.
            for (; n < SHEET_FONT_UNITS - 1 && n < lengths[i] && face[size_t(n)]; ++n) out[n] = face[size_t(n)];
            out[n] = 0;
        }
    // Column entries: counts, then ids and widths entry by entry.
    std::vector<int32_t> counts(tables.size());
    k = 0;
    if (!per_table<int32_t>(stream, reader, BLK_ASL_SPALTEN_ZAHLEN, I, tables, [&](L*, int32_t v) { counts[k++] = v; }))
        return -1;
    int64_t total = 0;
    for (int32_t c : counts) {
        if (c < 0) return -1;
        total += c;
    }
    BlockColumns ids, widths;
    if (projfile_columns_open(&ids, stream, BLK_ASL_SPALTEN_ORI_PIDS, I, reader) != 0 || total > ids.left) return -1;
    BlockRun<int32_t> id_run(&ids, total);
    // The ids are read whole before the widths block is opened on the same stream.
    if (!id_run || projfile_columns_open(&widths, stream, BLK_ASL_SPALTEN_BREITEN, D, reader) != 0) return -1;
    BlockRun<double> width_run(&widths, total);
    if (!width_run) return -1;
    // This index runs on across the tables: counts 2, 0 and 3 make total 5, and the third table
    // takes entries 2 to 4.
    int64_t at = 0;
    for (size_t i = 0; i < tables.size(); ++i) {
        L& t = tables[i]->list_table;
        // One spare entry gives a table without columns an array too. The old array is freed after
        // the new one exists, so a failed allocation leaves this table's columns intact.
        auto* c = static_cast<ListTableColumn*>(mem_heap_calloc(size_t(counts[i]) + 1, sizeof(ListTableColumn)));
        if (!c) return -1;
        mem_heap_free(t.columns);
        t.columns = c;
        t.column_count = counts[i];
        for (int j = 0; j < counts[i]; ++j, ++at) c[j] = {id_run[at], width_run[at], 0};
    }
    for (int s = 1; s <= sheet_count(model); ++s)
        for (int e = 1; e <= sheet_get(model, s)->entity_count; ++e)
            if (sheet_entity(model, s, e)->kind == kListTable && sheet_entity(model, s, e)->list_table.column_count)
                sheet_list_table_sync_columns(model, s, e, 0, nullptr);
    return 0;
}
