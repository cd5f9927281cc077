// ALBUM_INT's entity part (the nineteen entity runs, the lines and text items of the
// graphics records) and the int32 blocks that follow it.
#include "album/albument.h"

#include "album/albumsheet.h"
#include "album/albumwalk.h"
#include "album/sheetgfx.h"
#include "appearance/pen.h"
#include "blockfile/bfblockids.h"
#include "blockfile/bfcontainer.h"

namespace {

using EntitySet = void (*)(SheetEntity*, int32_t);
using ItemSet = void (*)(SheetTextFields*, int32_t);

// Negative stored counts become 0, so -3 gives 0 and 5 stays 5; the sums and loops over the record
// counts rely on it.
int32_t count_of(int32_t v) { return v > 0 ? v : 0; }

// The nineteen per-entity runs of one sheet.
int read_entity_runs(BlockColumns* b, AlbumSheet* sheet)
{
    // The table order is the order of the runs in the block, since each call takes the next run
    // from the same cursor. The first style run assigns and the second ORs, so they cannot be
    // swapped: stored 1 and 1 give 4 | 8 = 12, stored 0 and 1 give 8.
    static const EntitySet runs[] = {
        [](SheetEntity* e, int32_t v) { e->id = v; },
        [](SheetEntity* e, int32_t v) { e->section_id = v; },
        [](SheetEntity* e, int32_t v) { e->kind = v; },
        [](SheetEntity* e, int32_t v) { e->kept1 = v; },
        [](SheetEntity* e, int32_t v) { e->display_flags = v; },
        [](SheetEntity* e, int32_t v) { e->kept4 = v; },
        [](SheetEntity* e, int32_t v) { e->kept8 = v; },
        [](SheetEntity* e, int32_t v) { e->kept10 = v; },
        [](SheetEntity* e, int32_t v) { e->kept11 = v; },
        [](SheetEntity* e, int32_t v) { e->text_anchor = v; },
        [](SheetEntity* e, int32_t v) { e->text_pen = v; },
        [](SheetEntity* e, int32_t v) { e->style = v ? 4 : 0; },
        [](SheetEntity* e, int32_t v) { e->style |= v ? 8 : 0; },
        [](SheetEntity* e, int32_t v) { e->graphics.kind = v; },
        [](SheetEntity* e, int32_t v) { e->graphics.id = v; },
        [](SheetEntity* e, int32_t v) { e->graphics.vertex_count = count_of(v); },
        [](SheetEntity* e, int32_t v) { e->graphics.line_count = count_of(v); },
        [](SheetEntity* e, int32_t v) { e->graphics.text_count = count_of(v); },
        [](SheetEntity* e, int32_t v) { e->graphics.file_count = count_of(v); },
    };
    int sum = 0;
    for (EntitySet set : runs) sum += sheet_entity_run<int32_t>(b, sheet, set);
    return sum;
}

// Four passes over the entities with lines: starts, ends, types, pens.
int read_lines(BlockColumns* b, AlbumSheet* sheet, int* oom)
{
    int sum = 0;
    // The pass is the outer loop because the block holds the sheet's values column by column:
    // entities of 2 and 3 lines have 5 starts, then 5 ends, 5 types and 5 pens.
    for (int pass = 0; pass < 4; ++pass)
        for (int e = 1; e <= sheet->entity_count; ++e) {
            HatchPattern& g = sheet->entities[e].graphics;
            if (g.line_count <= 0) continue;
            BlockRun<int32_t> v(b, g.line_count);
            int32_t** slot[] = {&g.line_start, &g.line_end, &g.line_type, &g.line_pen};
            if (!v) {
                // A short run costs this entity one array while its line_count stays;
                // album_graphics_settle later sets counts without their arrays to 0.
                --sum;
                continue;
            }
            // Running out of memory ends all passes; the partial sum no longer matters, as the
            // caller puts oom first.
            if (sheet_graphics_ints(slot[pass], g.line_count) < 0) {
                *oom = 1;
                return sum;
            }
            for (int i = 1; i <= g.line_count; ++i) (*slot[pass])[i] = v[i - 1];
        }
    return sum;
}

// The sheet's text items: created for every entity, then four runs over them. Item
// counts that the block cannot hold are damage: the sheet's items are dropped.
int read_items(BlockColumns* b, AlbumSheet* sheet, int* oom)
{
    // Summed in 64 bits, because many int32 counts from the file can add up past the int32 range.
    int64_t items = 0;
    for (int e = 1; e <= sheet->entity_count; ++e) items += sheet->entities[e].graphics.text_count;
    // Four runs follow with one value per item, so 10 items need 40 values left in the block. The
    // test stands before the loop that creates the items, so a damaged count allocates nothing.
    if (items * 4 > b->left) {
        for (int e = 1; e <= sheet->entity_count; ++e) sheet->entities[e].graphics.text_count = 0;
        // Counted as a failed run, not as lack of memory: album_read_entity_ints turns it into -2.
        return -1;
    }
    for (int e = 1; e <= sheet->entity_count; ++e) {
        HatchPattern& g = sheet->entities[e].graphics;
        if (sheet_graphics_items(&g, g.text_count) < 0) {
            *oom = 1;
            return 0;
        }
    }
    static const ItemSet runs[] = {
        [](SheetTextFields* i, int32_t v) { i->anchor = v; },
        [](SheetTextFields* i, int32_t v) { i->pen = v; },
        [](SheetTextFields* i, int32_t v) { i->style = v ? 4 : 0; },
        [](SheetTextFields* i, int32_t v) { i->style |= v ? 8 : 0; },
    };
    int sum = 0;
    for (ItemSet set : runs) sum += sheet_item_run<int32_t>(b, sheet, items, set);
    return sum;
}

int open_ints(BlockColumns* b, const AlbumReadCtx& c, int id)
{
    return projfile_columns_open(b, c.stream, id, PF_TYPE_INT32, c.reader);
}

// A block of one int32 per entity; absent blocks change nothing.
void entity_block(const AlbumReadCtx& c, int id, EntitySet set)
{
    BlockColumns b;
    if (open_ints(&b, c, id) == 0) album_entity_run<int32_t>(&b, c.model, set);
}

void item_block(const AlbumReadCtx& c, int id, ItemSet set)
{
    BlockColumns b;
    if (album_item_total(c.model) > 0 && open_ints(&b, c, id) == 0) album_item_run<int32_t>(&b, c.model, set);
}

// Light modes, frames and their detail links, cut-outs, file references and picture ids.
void read_frames(const AlbumReadCtx& c)
{
    ProjectModel* m = c.model;
    BlockColumns b;
    // The zeros go in before the block is opened, so an album without that block ends with defined
    // values.
    album_each_entity(m, [](SheetEntity* e) { e->light_mode = 0, e->frame_pen = 0, e->frame_line_type = 0; });
    if (open_ints(&b, c, BLK_PLOT_AUS_LIGHT_MODE) == 0) {
        album_entity_run<int32_t>(&b, m, [](SheetEntity* e, int32_t v) { e->light_mode = v; });
        album_entity_run<int32_t>(&b, m, [](SheetEntity* e, int32_t v) { e->frame_pen = v; });
        album_entity_run<int32_t>(&b, m, [](SheetEntity* e, int32_t v) { e->frame_line_type = v; });
    }
    // Links start as a copy of the frame: frame_pen 3 gives link_on 1 and link_pen 3, frame_pen 0
    // gives link_on 0. This must follow the frame runs and precede the joint block, which
    // overrides it.
    album_each_entity(m, [](SheetEntity* e) {
        e->link_on = e->frame_pen > 0, e->link_pen = e->frame_pen, e->link_line_type = e->frame_line_type;
    });
    const int64_t total = album_entity_total(m);
    if (open_ints(&b, c, BLK_PLOT_AUS_FRAME_JOINT) == 0) {
        // Declarators are initialised left to right, which fixes the order of the three runs. All
        // three must be there, or the links derived from the frames stay.
        BlockRun<int32_t> on(&b, total), pen(&b, total), type(&b, total);
        int64_t k = 0;
        if (on && pen && type)
            album_each_entity(m, [&](SheetEntity* e) {
                e->link_on = on[k], e->link_pen = pen[k], e->link_line_type = type[k];
                ++k;
            });
    }
    if (open_ints(&b, c, BLK_PLOT_AUSSCHNITT_INT) == 0) {
        int failed = album_entity_run<int32_t>(&b, m, [](SheetEntity* e, int32_t v) { e->detail_source = v; });
        for (int k = 0; k < 4; ++k) {
            // Each k is one run over all entities of the album, so with 10 entities the four
            // values of one entity lie 10 apart.
            BlockRun<int32_t> v(&b, total);
            if (!v) {
                failed = -1;
                continue;
            }
            int64_t i = 0;
            album_each_entity(m, [&](SheetEntity* e) { e->cutout[k] = v[i++]; });
        }
        // The stored style replaces the bits set from the two ALBUM_INT runs, and is taken only
        // when the five runs before it were read.
        if (failed == 0) entity_block(c, BLK_PLOT_AUSSCHNITT_INT1, [](SheetEntity* e, int32_t v) { e->style = v; });
    }
    entity_block(c, BLK_PLOT_AUSSCHNITT_PID, [](SheetEntity* e, int32_t v) { e->file_ref = v; });
    if (open_ints(&b, c, BLK_ALBUM_BITMAP_PIDS) == 0)
        album_each_entity(m, [&](SheetEntity* e) {
            HatchPattern& g = e->graphics;
            if (g.file_count <= 0) return;
            BlockRun<int32_t> v(&b, g.file_count);
            if (!v || sheet_graphics_ints(&g.files, g.file_count) < 0) return;
            for (int i = 1; i <= g.file_count; ++i) g.files[i] = v[i - 1];
        });
}

}  // namespace

int album_read_entity_ints(BlockColumns* b, AlbumSheet* sheet)
{
    if (sheet->entity_count <= 0) return 0;
    int oom = 0;
    // The order is fixed twice over: the three readers share one cursor, and the lines and items
    // need the counts stored by the entity runs.
    int sum = read_entity_runs(b, sheet);
    sum += read_lines(b, sheet, &oom);
    if (!oom) sum += read_items(b, sheet, &oom);
    // Lack of memory outranks failed runs: album_read_ints gives up the whole album on -1, but
    // merely counts a failure on -2.
    return oom ? -1 : sum < 0 ? -2 : 0;
}

void album_read_int_followers(const AlbumReadCtx& c)
{
    // The pen and style blocks replace values already set from ALBUM_INT, so they must be read
    // after it.
    item_block(c, BLK_STIFTFLEX_SYM_TEXT, [](SheetTextFields* i, int32_t v) { i->pen = pen_index_wrap(v, 128); });
    item_block(c, BLK_PLOT_SF_AUSSCHN_INT, [](SheetTextFields* i, int32_t v) { i->style = v; });
    if (album_entity_total(c.model) > 0)
        entity_block(c, BLK_STIFTFLEX_PA_TEXT, [](SheetEntity* e, int32_t v) { e->text_pen = pen_index_wrap(v, 128); });
    BlockColumns b;
    if (open_ints(&b, c, BLK_STIFTFLEX_SYM_LIN) == 0)
        album_each_entity(c.model, [&](SheetEntity* e) {
            HatchPattern& g = e->graphics;
            if (g.line_count <= 0) return;
            BlockRun<int32_t> v(&b, g.line_count);
            // line_pen is tested too, since its pass in read_lines may have failed while
            // line_count stayed positive.
            for (int i = 1; v && g.line_pen && i <= g.line_count; ++i) g.line_pen[i] = pen_index_wrap(v[i - 1], 128);
        });
    if (album_entity_total(c.model) > 0) read_frames(c);
}
