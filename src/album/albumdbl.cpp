// ALBUM_DOUBLE's entity part (the thirty-three entity runs, vertices, picture corners
// and text item geometry) and the double blocks that follow it.
#include "album/albument.h"

#include "album/albumsheet.h"
#include "album/albumwalk.h"
#include "album/sheetgfx.h"
#include "annotation/secttab.h"
#include "blockfile/bfblockids.h"
#include "blockfile/bfcontainer.h"
#include "core/memheap.h"

namespace {

// Pictures count from 1, their corners from 0 to 3.
void corner_set(HatchPattern* g, int i, int c, double x, double y)
{
    double* p = sheet_graphics_corner(g, i, c);
    p[0] = x, p[1] = y;
}

using EntitySet = void (*)(SheetEntity*, double);
using ItemSet = void (*)(SheetTextFields*, double);

int read_entity_runs(BlockColumns* b, AlbumSheet* sheet)
{
    // The table's order is the order of the runs in the block. Moving, adding or dropping an entry
    // would put the values of the later runs into the wrong fields.
    static const EntitySet runs[] = {
        [](SheetEntity* e, double v) { e->kept2 = v; },
        [](SheetEntity* e, double v) { e->kept2 = v; },  // written twice; the second one holds
        [](SheetEntity* e, double v) { e->kept3 = v; },
        [](SheetEntity* e, double v) { e->view_angles[0] = v; },
        [](SheetEntity* e, double v) { e->view_angles[1] = v; },
        [](SheetEntity* e, double v) { e->view_point[0] = v; },
        [](SheetEntity* e, double v) { e->view_point[1] = v; },
        [](SheetEntity* e, double v) { e->view_point[2] = v; },
        [](SheetEntity* e, double v) { e->view_dir[0] = v; },
        [](SheetEntity* e, double v) { e->view_dir[1] = v; },
        [](SheetEntity* e, double v) { e->view_dir[2] = v; },
        [](SheetEntity* e, double v) { e->zoom = v; },
        [](SheetEntity* e, double v) { e->scale = v; },
        [](SheetEntity* e, double v) { e->scale_factor = v; },
        [](SheetEntity* e, double v) { e->pos[0] = v; },
        [](SheetEntity* e, double v) { e->pos[1] = v; },
        [](SheetEntity* e, double v) { e->extents[0] = v; },
        [](SheetEntity* e, double v) { e->extents[1] = v; },
        [](SheetEntity* e, double v) { e->extents[2] = v; },
        [](SheetEntity* e, double v) { e->extents[3] = v; },
        [](SheetEntity* e, double v) { e->image_width = v; },
        [](SheetEntity* e, double v) { e->aspect = v; },
        [](SheetEntity* e, double v) { e->kept5 = v; },
        [](SheetEntity* e, double v) { e->kept6 = v; },
        [](SheetEntity* e, double v) { e->kept7 = v; },
        [](SheetEntity* e, double v) { e->kept9 = v; },
        [](SheetEntity* e, double v) { e->kept12 = v; },
        [](SheetEntity* e, double v) { e->kept13 = v; },
        [](SheetEntity* e, double v) { e->text_block_width = v; },
        [](SheetEntity* e, double v) { e->text_angle = v; },
        [](SheetEntity* e, double v) { e->text_height = v; },
        [](SheetEntity* e, double v) { e->width_value = v; },
        [](SheetEntity* e, double v) { e->rotation = v; },
    };
    int sum = 0;
    // The results are added up instead of stopping at the first bad run; album_read_entity_doubles
    // turns a negative total into -2.
    for (EntitySet set : runs) sum += sheet_entity_run<double>(b, sheet, set);
    return sum;
}

// Vertices, then picture corners (x0, x1, y0, y1 per picture), of each entity.
int read_shapes(BlockColumns* b, AlbumSheet* sheet, int* oom)
{
    // Two full passes, because the vertices of all entities come before the first picture corner.
    // A run that cannot be had takes one off the sum and the loop goes on with the next entity,
    // while a failed allocation ends both passes.
    int sum = 0;
    for (int e = 1; e <= sheet->entity_count && !*oom; ++e) {
        HatchPattern& g = sheet->entities[e].graphics;
        if (g.vertex_count <= 0) continue;
        // The count is widened before it is doubled, so a large one cannot overflow an int.
        BlockRun<double> v(b, 2 * int64_t(g.vertex_count));
        if (!v) {
            --sum;
            continue;
        }
        if (sheet_graphics_vertices(&g, g.vertex_count) < 0) *oom = 1;
        // Values alternate x and y from index 0 while vertices count from 1: vertex 3 takes v[4]
        // and v[5].
        for (int i = 1; !*oom && i <= g.vertex_count; ++i) g.vx[i] = v[2 * (i - 1)], g.vy[i] = v[2 * (i - 1) + 1];
    }
    for (int e = 1; e <= sheet->entity_count && !*oom; ++e) {
        HatchPattern& g = sheet->entities[e].graphics;
        if (g.file_count <= 0) continue;
        BlockRun<double> v(b, 4 * int64_t(g.file_count));
        if (!v) {
            --sum;
            continue;
        }
        if (sheet_graphics_corners(&g, g.file_count) < 0) *oom = 1;
        for (int i = 1; !*oom && i <= g.file_count; ++i) {
            // The corners go round the box. Stored values 10, 50, 20, 80 give (10, 20), (50, 20),
            // (50, 80) and (10, 80) for corners 0 to 3.
            const double* p = &v[4 * (i - 1)];
            corner_set(&g, i, 0, p[0], p[2]);
            corner_set(&g, i, 1, p[1], p[2]);
            corner_set(&g, i, 2, p[1], p[3]);
            corner_set(&g, i, 3, p[0], p[3]);
        }
    }
    return sum;
}

int read_items(BlockColumns* b, AlbumSheet* sheet)
{
    // Only entities that have their text array count here, so the arrays must be in place before
    // this runs. The total is the length passed for each of the six runs, which span the whole
    // sheet and not one entity.
    int64_t items = 0;
    for (int e = 1; e <= sheet->entity_count; ++e)
        if (sheet->entities[e].graphics.texts) items += sheet->entities[e].graphics.text_count;
    static const ItemSet runs[] = {
        [](SheetTextFields* i, double v) { i->x = v; },
        [](SheetTextFields* i, double v) { i->y = v; },
        [](SheetTextFields* i, double v) { i->block_width = v; },
        [](SheetTextFields* i, double v) { i->angle = v; },
        [](SheetTextFields* i, double v) { i->height = v; },
        [](SheetTextFields* i, double v) { i->width_value = v; },
    };
    int sum = 0;
    for (ItemSet set : runs) sum += sheet_item_run<double>(b, sheet, items, set);
    return sum;
}

int open_doubles(BlockColumns* b, const AlbumReadCtx& c, int id)
{
    return projfile_columns_open(b, c.stream, id, PF_TYPE_DOUBLE, c.reader);
}

// The second and fourth corner of every picture from its stored diagonal.
void read_picture_diagonals(const AlbumReadCtx& c)
{
    BlockColumns b;
    // Without this block the corners stay as read_shapes left them.
    if (open_doubles(&b, c, BLK_PLOT_CLIP_BOX_DIAG) != 0) return;
    album_each_entity(c.model, [&](SheetEntity* e) {
        HatchPattern& g = e->graphics;
        // An entity without pictures or without corner storage is passed over before any run is
        // taken for it.
        if (g.file_count <= 0 || !g.file_frames) return;
        BlockRun<double> v(&b, 4 * int64_t(g.file_count));
        for (int i = 1; v && i <= g.file_count; ++i) {
            // The order is both x values, then both y values: 50, 10, 20, 80 puts corner 1 at (50,
            // 20) and corner 3 at (10, 80). Corners 0 and 2 keep their values, so the four need
            // not form an upright box.
            const double* p = &v[4 * (i - 1)];
            corner_set(&g, i, 1, p[0], p[2]);
            corner_set(&g, i, 3, p[1], p[3]);
        }
    });
}

// Pens count from 1 in arrays of SHEET_PEN_SLOTS entries, so slot 0 goes unused and the highest
// usable pen is SHEET_PEN_SLOTS - 1.
int clamp_pens(int n) { return n < 0 ? 0 : n > SHEET_PEN_SLOTS - 1 ? SHEET_PEN_SLOTS - 1 : n; }

// Colours (three values per pen) or widths (one) of a sheet's pens 1..n from v.
void sheet_pens_take(AlbumSheet* sheet, const double* v, int n, int colours)
{
    // The array is made on first use and zeroed. If that fails the pointer stays null, the loop
    // does not run and no error is reported.
    if (colours) {
        if (!sheet->pen_colours)
            sheet->pen_colours = static_cast<double(*)[3]>(mem_heap_calloc(SHEET_PEN_SLOTS, sizeof(double[3])));
        for (int k = 1; sheet->pen_colours && k <= n; ++k) {
            const double* rgb = &v[3 * (k - 1)];
            bool ok = true;
            // One component outside 0 to 1 rejects the whole colour, and the pen keeps what it
            // had. A NaN fails both comparisons and is rejected too.
            for (int i = 0; i < 3; ++i) ok = ok && rgb[i] >= 0 && rgb[i] <= 1;
            if (ok)
                for (int i = 0; i < 3; ++i) sheet->pen_colours[k][i] = rgb[i];
        }
        return;
    }
    if (!sheet->pen_widths) sheet->pen_widths = static_cast<double*>(mem_heap_calloc(SHEET_PEN_SLOTS, sizeof(double)));
    for (int k = 1; sheet->pen_widths && k <= n; ++k) sheet->pen_widths[k] = v[k - 1];
}

// The newer sheet pen blocks: the older form holds the first sheet's pen count for every
// sheet, the later one each sheet's own count after the first.
void read_sheet_pens(const AlbumReadCtx& c)
{
    const int n = sheet_count(c.model);
    // Sheet 1 is read just below, so there must be at least one.
    if (n < 1) return;
    const int first = clamp_pens(sheet_get(c.model, 1)->own_pen_count);
    // Blocks are tried in this order, so where both forms are present the values of the later one
    // replace those of the older. A block that does not open is skipped.
    static const struct {
        int id, colours, own_counts;
    } blocks[] = {{BLK_STIFTFLEX_BLATTRGB, 1, 0},
                  {BLK_STIFT_NEW_BLATTRGB, 1, 1},
                  {BLK_STIFTFLEX_BLATT_D, 0, 0},
                  {BLK_STIFT_NEW_BLATT_D, 0, 1}};
    for (const auto& k : blocks) {
        BlockColumns b;
        if (open_doubles(&b, c, k.id) != 0) continue;
        const int per = k.colours ? 3 : 1;
        // In the older form this run serves every sheet; in the later one it belongs to sheet 1
        // alone.
        BlockRun<double> shared(&b, int64_t(per) * first);
        if (!shared) continue;
        for (int s = 1; s <= n; ++s) {
            AlbumSheet* sheet = sheet_get(c.model, s);
            const int own = clamp_pens(sheet->own_pen_count);
            // The shared run holds only as many pens as the first sheet has, so a sheet with 6
            // pens beside a first sheet with 4 takes pens 1 to 4 from it.
            const int take = own < first ? own : first;
            if (!k.own_counts || s == 1) {
                sheet_pens_take(sheet, shared.v, take, k.colours);
                continue;
            }
            // The run covers the sheet's full count even when fewer pens are taken, so that the
            // next sheet's values start at the right place.
            BlockRun<double> v(&b, int64_t(per) * own);
            // The remaining sheets' values would lie after this run, so the block is given up
            // here; sheets already filled keep theirs.
            if (!v) break;
            sheet_pens_take(sheet, v.v, take, k.colours);
        }
    }
}

// Stored positions are used for the whole album or not at all: if the context does not ask for
// them, the block does not open or its run is too short, the defaults are set instead.
void read_title_positions(const AlbumReadCtx& c)
{
    BlockColumns b;
    if (c.positions == 1 && open_doubles(&b, c, BLK_PLOT_ASS_POSITION) == 0) {
        // The total must count the same entities that the walk below visits, two values for each:
        // the third entity visited takes v[4] and v[5].
        BlockRun<double> v(&b, 2 * album_entity_total(c.model));
        int64_t k = 0;
        if (v) {
            album_each_entity(c.model, [&](SheetEntity* e) {
                e->title_pos[0] = v[k], e->title_pos[1] = v[k + 1];
                k += 2;
            });
            return;
        }
    }
    sect_title_pos_defaults_album(c.model);
}

}  // namespace

// Returns 0, -1 when memory ran out or -2 when some run could not be read. The order of the three
// reads is that of the block. Missing runs do not stop the later reads, but a failed allocation
// does, since it leaves the shapes half read.
int album_read_entity_doubles(BlockColumns* b, AlbumSheet* sheet)
{
    if (sheet->entity_count <= 0) return 0;
    int oom = 0;
    int sum = read_entity_runs(b, sheet);
    sum += read_shapes(b, sheet, &oom);
    if (!oom) sum += read_items(b, sheet);
    return oom ? -1 : sum < 0 ? -2 : 0;
}

// Must come after album_read_entity_doubles, because the diagonals replace two of the corners
// stored there; the other way round the plain box would overwrite them.
void album_read_double_followers(const AlbumReadCtx& c)
{
    read_picture_diagonals(c);
    read_sheet_pens(c);
    read_title_positions(c);
}

// Brings every count into line with the arrays that exist, so that code looping up to a count does
// not reach a null array. It belongs after the reads, as a count cleared earlier would make them
// skip that entity's runs.
void album_graphics_settle(ProjectModel* model)
{
    album_each_entity(model, [](SheetEntity* e) {
        HatchPattern& g = e->graphics;
        if (!g.vx || !g.vy) g.vertex_count = 0;
        if (!g.line_start || !g.line_end || !g.line_type || !g.line_pen) g.line_count = 0;
        if (!g.texts) g.text_count = 0;
        if (!g.file_frames) g.file_count = 0;
        // Pictures with corners but no file numbers get the array made here; only if that fails
        // are the pictures dropped. The line above has already cleared the count when the corners
        // are missing, so nothing is allocated in that case.
        if (g.file_count > 0 && !g.files && sheet_graphics_ints(&g.files, g.file_count) < 0) g.file_count = 0;
        if (!g.group_sizes || !g.group_values) g.group_count = 0;
    });
}
