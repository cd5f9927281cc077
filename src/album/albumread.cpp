// The album blocks of a project file: the sheets announced in INFO4, then, when the
// file has an ALBUM_VERSION, the sheet columns of ALBUM_INT and ALBUM_DOUBLE, the
// entity passes that follow each of them and the text tables.
#include "album/albumread.h"

#include "album/albument.h"
#include "album/albummore.h"
#include "album/albumsheet.h"
#include "album/sheetentget.h"
#include "album/sheetlabel.h"
#include "annotation/dimread.h"
#include "album/albumtables.h"
#include "appearance/pen.h"
#include "blockfile/bfblockids.h"
#include "blockfile/bfcolumns.h"
#include "blockfile/bfcontainer.h"
#include "blockfile/bfruns.h"
#include "core/memheap.h"
#include "model/model.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

constexpr int32_t kAlbumCheck = 256;
constexpr int kSheetPenColours = 20;
constexpr int kAlbumEmptied = -2;
// Distinct from any count of failed runs, which is never negative.
constexpr int kAlbumIntDamaged = -1;

// A run of one value per sheet; fn(sheet, value). 0 or -1.
template <class T, class Fn>
int per_sheet(BlockColumns* b, ProjectModel* model, int n, Fn fn)
{
    BlockRun<T> v(b, n);
    if (!v) return -1;
    for (int s = 1; s <= n; ++s) fn(sheet_get(model, s), v[s - 1]);
    return 0;
}

// ALBUM_INT: the check value, then eleven runs per sheet; the entity arrays are sized
// for the counts read. kAlbumIntDamaged for a missing block, a wrong check value,
// counts the block cannot hold or a failed sizing (the album is then emptied); else the
// number of runs that failed, whose fields stay zero.
int album_read_ints(FILE* stream, ProjectModel* model, int n, ProjFileReader* reader)
{
    BlockColumns b;
    int32_t check = 0;
    if (projfile_columns_open(&b, stream, BLK_ALBUM_INT, PF_TYPE_INT32, reader) != 0 ||
        projfile_columns_read(&b, &check, 1) != 0 || check != kAlbumCheck)
        return kAlbumIntDamaged;
    using Set = void (*)(AlbumSheet*, int32_t);
    static const Set runs[] = {
        [](AlbumSheet* s, int32_t v) { s->id = v; },
        [](AlbumSheet* s, int32_t v) { s->frame_mode = v; },
        [](AlbumSheet* s, int32_t v) { s->show_file_name = v; },
        [](AlbumSheet* s, int32_t v) { s->show_date = v; },
        [](AlbumSheet* s, int32_t v) { s->fold_marks = v; },
        [](AlbumSheet* s, int32_t v) { s->footer_pen = v; },
        [](AlbumSheet* s, int32_t v) { s->inner_frame_pen = v; },
        [](AlbumSheet* s, int32_t v) { s->outer_frame_pen = v; },
        [](AlbumSheet* s, int32_t v) { s->own_pen_count = v; },
        [](AlbumSheet* s, int32_t v) { s->header_pen = v; },
    };
    int failed = 0;
    for (Set set : runs) failed -= per_sheet<int32_t>(&b, model, n, set);
    // Every entity has its nineteen runs in the block: larger counts are damage.
    BlockRun<int32_t> counts(&b, n);
    if (!counts) return failed + 1;
    int64_t total = 0;
    for (int s = 0; s < n; ++s) total += counts[s] > 0 ? counts[s] : 0;
    if (total * 19 > b.left) return kAlbumIntDamaged;
    for (int s = 1; s <= n; ++s) {
        AlbumSheet* sheet = sheet_get(model, s);
        const int m = counts[s - 1] > 0 ? counts[s - 1] : 0;
        if (sheet_entities_reserve(sheet, m) < 0) return kAlbumIntDamaged;
        sheet->entity_count = m;
    }
    for (int s = 1; s <= n; ++s) {
        const int rc = album_read_entity_ints(&b, sheet_get(model, s));
        if (rc == -1) return kAlbumIntDamaged;
        if (rc < 0) ++failed;
    }
    return failed;
}

// The wrapped-pen blocks read right after ALBUM_INT that concern sheets.
void read_sheet_pens(FILE* stream, ProjectModel* model, int n, ProjFileReader* reader)
{
    static const struct {
        int id;
        void (*set)(AlbumSheet*, int32_t);
    } blocks[] = {
        {BLK_ALBUM_INT1, [](AlbumSheet* s, int32_t v) { s->print_as_raster = v; }},
        {BLK_STIFTFLEX_PFAD, [](AlbumSheet* s, int32_t v) { s->footer_pen = pen_index_wrap(v, 128); }},
        {BLK_STIFTFLEX_FUSS, [](AlbumSheet* s, int32_t v) { s->inner_frame_pen = pen_index_wrap(v, 128); }},
        {BLK_STIFTFLEX_RANDI, [](AlbumSheet* s, int32_t v) { s->outer_frame_pen = pen_index_wrap(v, 128); }},
        {BLK_STIFTFLEX_RANDA, [](AlbumSheet* s, int32_t v) { s->header_pen = pen_index_wrap(v, 128); }},
        {BLK_STIFTFLEX_BLATTSTI, [](AlbumSheet* s, int32_t v) { s->own_pen_count = v >= 128 ? 128 : v; }},
    };
    for (const auto& k : blocks) {
        BlockColumns b;
        if (projfile_columns_open(&b, stream, k.id, PF_TYPE_INT32, reader) == 0) per_sheet<int32_t>(&b, model, n, k.set);
    }
}

// ALBUM_DOUBLE's sheet part: paper, margins, insets, own pens and the header sizes.
int album_read_doubles(FILE* stream, ProjectModel* model, int n, ProjFileReader* reader)
{
    BlockColumns b;
    if (projfile_columns_open(&b, stream, BLK_ALBUM_DOUBLE, PF_TYPE_DOUBLE, reader) != 0) return -1;
    int sum = per_sheet<double>(&b, model, n, [](AlbumSheet* s, double v) { s->paper[0] = v; });
    sum += per_sheet<double>(&b, model, n, [](AlbumSheet* s, double v) { s->paper[1] = v; });
    for (int pass = 0; pass < 2; ++pass) {
        BlockRun<double> v(&b, 4 * int64_t(n));
        if (!v) return sum - 1;
        for (int s = 1; s <= n; ++s)
            for (int k = 0; k < 4; ++k) (pass ? sheet_get(model, s)->insets : sheet_get(model, s)->margins)[k] = v[4 * (s - 1) + k];
    }
    for (int s = 1; s <= n; ++s) sheet_get(model, s)->grid = 0;
    for (int pass = 0; pass < 2; ++pass)
        for (int s = 1; s <= n; ++s) {
            AlbumSheet* sheet = sheet_get(model, s);
            const int p = sheet->own_pen_count < kSheetPenColours ? sheet->own_pen_count : kSheetPenColours;
            if (p <= 0) continue;
            BlockRun<double> v(&b, pass ? p : 3 * int64_t(p));
            if (!v) return sum - 1;
            if (pass == 0) {
                sheet->pen_colours = static_cast<double(*)[3]>(mem_heap_calloc(SHEET_PEN_SLOTS, sizeof(double[3])));
                if (!sheet->pen_colours) return -1;
                for (int k = 1; k <= p; ++k)
                    for (int c = 0; c < 3; ++c) sheet->pen_colours[k][c] = v[3 * (k - 1) + c];
            } else {
                sheet->pen_widths = static_cast<double*>(mem_heap_calloc(SHEET_PEN_SLOTS, sizeof(double)));
                if (!sheet->pen_widths) return -1;
                for (int k = 1; k <= p; ++k) sheet->pen_widths[k] = v[k - 1];
            }
        }
    sum += per_sheet<double>(&b, model, n, [](AlbumSheet* s, double v) { s->header_width = v; });
    sum += per_sheet<double>(&b, model, n, [](AlbumSheet* s, double v) { s->header_height = v; });
    for (int s = 1; s <= n; ++s) {
        const int rc = album_read_entity_doubles(&b, sheet_get(model, s));
        if (rc == -1) return -1;
        if (rc < 0) sum -= 1;
    }
    return sum;
}

// The album blocks after ALBUM_VERSION, in file order. 0, -1 when a block failed, or
// kAlbumEmptied when ALBUM_INT is damaged (the album is then emptied).
int album_read_blocks(FILE* stream, ProjectModel* model, int n, int positions, int points_per_dim, int* upgraded,
                      ProjFileReader* reader)
{
    const int failed = album_read_ints(stream, model, n, reader);
    if (failed == kAlbumIntDamaged) {
        album_free(model);
        return kAlbumEmptied;
    }
    int rc = failed > 0 ? -1 : 0;
    const AlbumReadCtx c{stream, model, reader, positions};
    read_sheet_pens(stream, model, n, reader);
    album_read_int_followers(c);
    rc += album_read_doubles(stream, model, n, reader);
    album_read_double_followers(c);
    rc += album_read_texts(c);
    album_read_layer_states(c);
    album_read_frame_flags(c);
    album_read_explosion(model, stream, reader);
    album_read_worlds(model, stream, reader);
    rc += album_read_codes(model, stream, reader);
    rc += album_read_list_tables(model, stream, reader);
    rc += album_read_hidden_sections(model, stream, reader);
    album_read_fill_areas(model, stream, reader);
    album_read_detail_clips(model, stream, reader);
    album_read_printer_settings(model, stream, reader);
    if (dim_album_columns_read(model, points_per_dim, stream, reader) == 0) dim_album_blocks_read(model, stream, reader);
    album_read_part_refs3(model, stream, upgraded, reader);
    if (*upgraded < 3) album_read_part_refs2(model, stream, upgraded, reader);
    if (*upgraded < 2) album_read_part_refs1(model, stream, upgraded, reader);
    album_graphics_settle(model);
    album_upgrade_labels(model);
    return rc < 0 ? -1 : 0;
}

// The damaged sheets' names, or their numbers where they have none, for the load's
// message: the sheets are left out from the back, so each one goes before those kept
// already, ", " between them; what the field cannot hold is cut from the end.
void damaged_sheet_keep(ProjectModel* model, int sheet)
{
    char16_t* out = model->album.damaged_sheet_name;
    const size_t room = sizeof model->album.damaged_sheet_name / sizeof *out - 1;
    const char16_t* name = sheet_get(model, sheet)->name;
    std::u16string label;
    for (int k = 0; k < SHEET_TEXT_UNITS && name[k]; ++k) label += name[k];
    if (label.empty()) {
        char digits[16];
        const int n = std::snprintf(digits, sizeof digits, "%d", sheet);
        for (int k = 0; k < n; ++k) label += char16_t(digits[k]);
    }
    if (out[0]) label += u", " + std::u16string(out);
    const size_t n = std::min(label.size(), room);
    std::copy_n(label.begin(), n, out);
    out[n] = 0;
}

bool paper_fits(double side) { return side > 0 && side <= ALBUM_PAPER_MAX; }

// The read album's stored extents, and its last sheet shown.
void finish(ProjectModel* model, int last)
{
    album_extents_mark_valid(model);
    album_text_extents_store(model);
    sheet_make_current(model, last);
}

}  // namespace

const char16_t* album_damaged_sheet_name(ProjectModel* model) { return model->album.damaged_sheet_name; }

void album_damaged_sheet_clear(ProjectModel* model) { model->album.damaged_sheet_name[0] = 0; }

int album_read(FILE* stream, ProjectModel* model, int positions, int points_per_dim, int* upgraded,
               ProjFileReader* reader)
{
    *upgraded = 0;
    album_damaged_sheet_clear(model);
    int16_t info4[20] = {};
    if (projfile_read_run(stream, info4, 0, 20, PF_TYPE_INT16, BLK_INFO4, reader) != 0) return 0;
    const int n = info4[7];
    if (n <= 0) return 0;
    // Each sheet has its runs in ALBUM_INT when the file has one; without it the sheets
    // stay empty, and a count no block can hold comes from a damaged INFO4.
    const int room = projfile_block_exists(BLK_ALBUM_INT, reader) ? projfile_block_count(BLK_ALBUM_INT, reader) : n;
    if (n > room) return 0;
    int added = 0;
    for (int k = 0; k < n; ++k) added = album_sheet_add(model);
    if (added != n) {
        album_free(model);
        return -1;
    }
    int32_t version[2] = {0, 0};
    int rc = 0;
    if (projfile_read_ints(stream, 1, version, BLK_ALBUM_VERSION, reader) == 0 && version[1] != 0) {
        rc = album_read_blocks(stream, model, n, positions, points_per_dim, upgraded, reader);
        if (rc == kAlbumEmptied) return -1;
        // The paper is the frame of everything on a sheet: without a size the plot view
        // and the printed page stay blank. Such a sheet is left out, the others stay;
        // the message names every one left out.
        bool damaged = false;
        for (int s = n; s >= 1; --s) {
            const double* paper = sheet_get(model, s)->paper;
            if (paper_fits(paper[0]) && paper_fits(paper[1])) continue;
            damaged_sheet_keep(model, s);
            album_sheet_delete(model, s);
            damaged = true;
        }
        if (damaged) {
            if (sheet_count(model) == 0) album_free(model);
            else finish(model, sheet_count(model));
            return ALBUM_READ_CORRUPT;
        }
    }
    finish(model, n);
    return rc < 0 ? -1 : 0;
}
