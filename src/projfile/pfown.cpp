// The file's own smaller blocks. Every count from the file is checked against the
// blocks that hold its values before anything is sized by it.
#include "projfile/pfown.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "annotation/annblocks.h"
#include "model/cmdhist.h"
#include "appearance/light.h"
#include "appearance/pen.h"
#include "blockfile/bfblockids.h"
#include "blockfile/bfcontainer.h"
#include "blockfile/bfruns.h"
#include "core/list.h"
#include "core/memheap.h"
#include "geometry/localframe.h"
#include "model/model.h"
#include "model/modelframe.h"
#include "model/nurss.h"
#include "model/picture.h"

namespace {

// Here and in doubles, skip and n count elements of block id, not bytes, and 0 means success. A
// caller reaches record i of a block by passing the record's width times i.
int ints(FILE* s, int32_t* out, int64_t skip, int64_t n, int id, ProjFileReader* r)
{
    return projfile_read_run(s, out, skip, n, PF_TYPE_INT32, id, r);
}

int doubles(FILE* s, double* out, int64_t skip, int64_t n, int id, ProjFileReader* r)
{
    return projfile_read_run(s, out, skip, n, PF_TYPE_DOUBLE, id, r);
}

// The block holds at least n elements (a missing block holds none).
bool holds(int id, int64_t n, ProjFileReader* r)
{
    // A missing block fails even for n of 0, so a picture count of 0 still needs its id and number
    // blocks present. Callers widen to 64 bits before multiplying, so a huge count from the file
    // cannot wrap into a small one that passes.
    return projfile_block_exists(id, r) && int64_t(projfile_block_count(id, r)) >= n;
}

enum { kPlotPens = 128, kScreenPens = 179 };

// Current form: plot colours and widths when they are there, then screen colours; the
// screen colours alone decide (-1 when they are missing).
int pens_current(FILE* s, ProjectModel* model, ProjFileReader* r)
{
    // 128 colour triples come first, then 128 widths. Pen 5 has its colour at elements 12 to 14
    // and its width at 3 * 128 + 4 = 388.
    double plot[4 * kPlotPens];
    if (doubles(s, plot, 0, 4 * kPlotPens, BLK_STIFTFLEX_PLOTTER, r) == 0)
        for (int pen = kPlotPens; pen >= 1; --pen) {
            pen_width_set(model, pen, plot[3 * kPlotPens + pen - 1]);
            for (int c = 0; c < 3; ++c) pen_plot_color_set_component(model, pen, c, plot[3 * (pen - 1) + c]);
        }
    // The plot values may already be in the model when this read fails; the older form then runs
    // and overwrites what it finds.
    double screen[3 * kScreenPens];
    if (doubles(s, screen, 0, 3 * kScreenPens, BLK_STIFTFLEX_MONITOR, r) != 0) return -1;
    for (int pen = kPlotPens; pen >= 1; --pen)
        for (int c = 0; c < 3; ++c) pen_screen_color_set_component(model, pen, c, screen[3 * (pen - 1) + c]);
    return 0;
}

// Older form: n screen colours and c plotter pens; only the pens the table has are read.
int pens_older(FILE* s, ProjectModel* model, ProjFileReader* r)
{
    // The screen count is stored first and the plotter count second, although the colour block
    // holds them the other way round.
    int32_t counts[2];
    if (ints(s, counts, 0, 2, BLK_STIFTZAHL_PLOTTER, r) != 0) return -1;
    const int32_t n = counts[0], c = counts[1];
    if (n < 0 || c < 0) return -1;
    const int plot = std::min<int>(c, kPlotPens), screen = std::min<int>(n, kScreenPens);
    // Sized for the largest of the three reads below, 3 * 179 screen values. It is reused, so each
    // result has to be stored before the next read.
    double v[3 * kScreenPens];
    const int widths = doubles(s, v, 0, plot, BLK_PLOT_STIFTWEITEN, r);
    if (widths == 0)
        for (int pen = 1; pen <= plot; ++pen) pen_width_set(model, pen, v[pen - 1]);
    const int colours = doubles(s, v, 0, 3 * int64_t(plot), BLK_PLOT_STIFTFARBEN, r);
    if (colours == 0)
        for (int pen = 1; pen <= plot; ++pen)
            for (int k = 0; k < 3; ++k) pen_plot_color_set_component(model, pen, k, v[3 * (pen - 1) + k]);
    // The screen colours follow all c plotter triples in the file, so the skip uses the stored c
    // and not the capped plot. With c = 200 only 128 plotter pens are read, yet the screen colours
    // start at element 600, not 384.
    const int screens = doubles(s, v, 3 * int64_t(c), 3 * int64_t(screen), BLK_PLOT_STIFTFARBEN, r);
    if (screens == 0)
        for (int pen = 1; pen <= screen; ++pen)
            for (int k = 0; k < 3; ++k) pen_screen_color_set_component(model, pen, k, v[3 * (pen - 1) + k]);
    return widths + colours + screens;
}

// Reads a ring of n entries whose newest is at cursor into m = min(n, 4096) slots from
// the block's element skip on; the slot of the newest entry.
int ring_read(FILE* s, int32_t* ring, int64_t skip, int32_t n, int32_t cursor, int32_t m, int id,
              ProjFileReader* r, int* failed)
{
    // The newest entry keeps its slot, and the slots behind it take the oldest entries that still
    // fit, from the end of the file's ring. With n = 5000, m = 4096 and cursor = 10, slots 0 to 10
    // come from entries 0 to 10 and slots 11 to 4095 from entries 915 to 4999.
    if (cursor < m) {
        *failed += ints(s, ring, skip, int64_t(cursor) + 1, id, r);
        // 0 when the cursor is in the last slot, as nothing is left to wrap. When n is at most
        // 4096, n - m is 0 and the two reads together copy the ring unchanged.
        const int64_t rest = int64_t(m) - cursor - 1;
        if (rest > 0) *failed += ints(s, ring + cursor + 1, skip + cursor + 1 + (n - m), rest, id, r);
        return cursor;
    }
    *failed += ints(s, ring, skip + cursor - m + 1, m, id, r);
    // The m entries ending at the cursor were read in one piece, so the newest is in the last
    // slot. With n = 5000 and cursor = 4500 they are entries 405 to 4500.
    return m - 1;
}

}  // namespace

// Tries the current form first and falls back to the older one only when the screen colours of the
// current form cannot be read.
int projfile_read_pens(FILE* stream, ProjectModel* model, ProjFileReader* reader)
{
    if (pens_current(stream, model, reader) == 0) return 0;
    return pens_older(stream, model, reader);
}

// Always sets the version, 190 when the block cannot be read, and returns the read's code so that
// the caller can tell a stored 190 from the default.
int projfile_read_text_version(FILE* stream, int* version, ProjFileReader* reader)
{
    int32_t v[2] = {190, 0};
    const int rc = ints(stream, v, 0, 1, BLK_TEXT_VERSION, reader);
    *version = rc == 0 ? v[0] : 190;
    return rc;
}

int projfile_read_object_unit(FILE* stream, int* unit, ProjFileReader* reader)
{
    int32_t v = 0;
    const int rc = ints(stream, &v, 0, 1, BLK_OBJECT_UNIT_INT, reader);
    *unit = rc == 0 ? v : 0;
    return rc;
}

// The parts must already be in the model: their number limits the count, sizes the table and gives
// the stride of the block.
int projfile_read_nurbs(FILE* stream, ProjectModel* model, ProjFileReader* reader)
{
    // One run of the block per field of the part link record.
    static constexpr int32_t PartLinkRecord::*kFields[4] = {&PartLinkRecord::kind, &PartLinkRecord::linked_part,
                                                           &PartLinkRecord::value_c, &PartLinkRecord::value_d};
    int32_t count = 0;
    if (ints(stream, &count, 0, 1, BLK_NURSS_ANZ, reader) != 0) return -1;
    NurssTable& t = model->nurss;
    t.count = count;
    const int parts = model_part_count(model);
    // The count must stay below the number of parts: with 10 parts, 9 passes and 10 clears the
    // count and fails.
    if (count >= parts) {
        t.count = 0;
        return -1;
    }
    if (model_nurss_table_grow(model, std::max(model_part_capacity(model), parts)) < 0) return -1;
    // Clears slot 0 and a few slots past the last part as well, but never beyond t.last. With 10
    // parts, records 0 to 13 are cleared if the table reaches that far.
    if (t.records) std::memset(t.records, 0, size_t(std::min<int64_t>(int64_t(parts) + 3, t.last) + 1) * sizeof(PartLinkRecord));
    std::vector<int32_t> run(size_t(parts) + 1);
    for (int k = 0; k < 4; ++k) {
        // Field k of part i is at element k * parts + i - 1. With 10 parts, linked_part of part 3
        // is element 12. Parts count from 1, so run[0] stays unused.
        if (ints(stream, run.data() + 1, int64_t(k) * parts, parts, BLK_NURSS_MAKRO, reader) != 0) return -1;
        for (int i = 1; i <= parts; ++i) t.records[i].*kFields[k] = run[size_t(i)];
    }
    return 0;
}

// Both blocks are optional: a value that cannot be read keeps what the model had, and the result
// is 0 either way.
int projfile_read_bezier(FILE* stream, ProjectModel* model, ProjFileReader* reader)
{
    int32_t v[2];
    if (ints(stream, v, 0, 1, BLK_BEZIER_ANZ, reader) == 0) model->curve_pair.count = v[0];
    if (ints(stream, v, 0, 2, BLK_BEZIER_PAARE, reader) == 0) {
        model->curve_pair.first = v[0];
        model->curve_pair.second = v[1];
    }
    return 0;
}

// Returns 1 on every path. A missing key, a count the blocks cannot hold or a failed read leaves
// the symbol count at 0 instead of a partly loaded table.
int projfile_read_symbols(FILE* stream, ProjectModel* model, ProjFileReader* reader)
{
    int32_t key[5];
    if (ints(stream, key, 0, 5, BLK_SYMBOL_KEY, reader) != 0) {
        symbol_count_set(model, 0);
        return 1;
    }
    const int32_t n_int = key[0], n_double = key[1], n_text = key[2];
    // The streams must lie in their blocks before they size anything.
    if (n_int < 0 || n_double < 0 || n_text < 0 || !holds(BLK_SYMBOL_INT, n_int, reader) ||
        !holds(BLK_SYMBOL_DOUBLE, n_double, reader) || !holds(BLK_SYMBOL_CHAR, 2 * 256 * int64_t(n_text), reader)) {
        symbol_count_set(model, 0);
        return 1;
    }
    // The extra element keeps each buffer non-empty when its count is 0.
    std::vector<int32_t> is(size_t(n_int) + 1);
    std::vector<double> ds(size_t(n_double) + 1);
    std::vector<char16_t> run1(size_t(n_text) * 256 + 1), run2(size_t(n_text) * 256 + 1);
    const int type = projfile_reader_directory(reader)[BLK_SYMBOL_CHAR].type;
    // The character block holds two runs of n_text slots of 256 characters. The second call is
    // given no offset, so it has to come directly after the first; the short-circuit keeps that
    // order and stops at the first failure.
    const bool ok = (n_int == 0 || ints(stream, is.data(), 0, n_int, BLK_SYMBOL_INT, reader) == 0) &&
                    (n_double == 0 || doubles(stream, ds.data(), 0, n_double, BLK_SYMBOL_DOUBLE, reader) == 0) &&
                    (n_text == 0 || (projfile_block_read_ansi_slots(stream, run1.data(), n_text, 256, type,
                                                                    BLK_SYMBOL_CHAR, reader) == 0 &&
                                     projfile_block_read_ansi_slots_next(stream, run2.data(), n_text, 256, type,
                                                                         BLK_SYMBOL_CHAR, reader) == 0));
    if (!ok) {
        symbol_count_set(model, 0);
        return 1;
    }
    symbol_streams_load(model, n_int, n_double, n_text, is.data(), ds.data(), run2.data(), run1.data());
    return 1;
}

// The integer block holds six head values and then one value per picture; the id block holds one
// per picture and the double block 14. Three pictures need 9, 3 and 42 elements.
int projfile_read_background(FILE* stream, ProjectModel* model, ProjFileReader* reader)
{
    int32_t head[6];
    if (!projfile_block_exists(BLK_BG_DATA_INT, reader)) return -1;
    if (ints(stream, head, 0, 6, BLK_BG_DATA_INT, reader) != 0) return -1;
    if (head[0] != 1) return -2;
    const int32_t count = head[1];
    if (count < 0 || !holds(BLK_BG_DATA_INT, 6 + int64_t(count), reader) ||
        !holds(BLK_BG_DATA_PIDS, count, reader) || !holds(BLK_BG_DATA_DOUB, 14 * int64_t(count), reader))
        return -1;
    // The old pictures are dropped only after the form and the sizes have been accepted, so a
    // rejected block leaves them in place.
    model_picture_table_reset(model);
    PictureTable& t = model->pictures;
    if (count > 0) {
        t.items = static_cast<PictureRecord*>(mem_heap_calloc(size_t(count), sizeof(PictureRecord)));
        if (!t.items) return -1;
    }
    t.count = count;
    // Pictures count from 0 here and -1 means none is current; an index outside the table becomes
    // -1.
    t.current = head[2] >= 0 && head[2] < count ? head[2] : -1;
    t.pixel_size = head[3];
    t.resolution = head[4];
    std::vector<int32_t> values(size_t(count) + 1), ids(size_t(count) + 1);
    std::vector<double> place(size_t(count) * 14 + 1);
    int failed = 0;
    if (count > 0) {
        failed += ints(stream, values.data(), 6, count, BLK_BG_DATA_INT, reader);
        failed += ints(stream, ids.data(), 0, count, BLK_BG_DATA_PIDS, reader);
        failed += doubles(stream, place.data(), 0, 14 * int64_t(count), BLK_BG_DATA_DOUB, reader);
    }
    for (int i = 0; i < count; ++i) {
        PictureRecord& p = t.items[i];
        p.value = values[size_t(i)];
        p.fileref_id = ids[size_t(i)];
        // The order of these pointers is the order of the 14 doubles in the file, so it must not
        // change.
        double* fields[14] = {&p.anchor_x, &p.anchor_y, &p.anchor_px, &p.anchor_py, &p.cal_x1,
                              &p.cal_y1,   &p.cal_x2,   &p.cal_y2,    &p.cal_distance, &p.aspect,
                              &p.pixels_per_inch, &p.pixel_width, &p.pixel_height, &p.scale_divisor};
        for (int k = 0; k < 14; ++k) *fields[k] = place[size_t(14 * i + k)];
    }
    if (failed != 0) return failed;
    const int rc = t.current >= 0 ? model_picture_size_update(model, t.current) : 0;
    model_picture_count_set(model, std::clamp(head[5], 0, count));
    return rc;
}

// Once the head has been read the result is 0, whatever fails later; such a failure only leaves
// the remaining frames unread.
int projfile_read_local_coords(FILE* stream, ProjectModel* model, ProjFileReader* reader)
{
    int32_t head[3];
    if (ints(stream, head, 0, 3, BLK_LOC_COO_INT1, reader) != 0) return -1;
    LocalFrameRegion* region = model_local_region(model);
    // The double block holds 21 values for the model's own local frame, then 21 for each system,
    // hence count + 1. Two systems need 63. A count that does not fit becomes 0, and the model's
    // own frame is still read.
    int32_t count = head[0];
    // Systems the file cannot hold are not made.
    if (count < 0 || !holds(BLK_LOC_COO_INT2, count, reader) || !holds(BLK_LOC_COO_DOUB, 21 * (int64_t(count) + 1), reader))
        count = 0;
    region->count = count;
    scene_local_coords_enable(model, head[1] == 1 ? 1 : 0);
    region->current = head[2] >= 0 && head[2] <= count ? head[2] : 0;
    if (count > 0) {
        if (model_loccoo_table_reserve(model, int64_t(count) + 2) < 0) {
            region->count = 0;
            return 0;
        }
        std::vector<int32_t> values(static_cast<size_t>(count));
        if (ints(stream, values.data(), 0, count, BLK_LOC_COO_INT2, reader) != 0) return 0;
        for (int i = 1; i <= count; ++i) region->systems[i].value = values[size_t(i - 1)];
    }
    // Three values of origin, then nine for each of the two matrices.
    double v[21];
    if (doubles(stream, v, 0, 21, BLK_LOC_COO_DOUB, reader) != 0) return 0;
    LocalFrame* f = model_local_frame(model);
    f->origin = Point3{v[0], v[1], v[2]};
    std::memcpy(f->local_to_world, v + 3, sizeof f->local_to_world);
    std::memcpy(f->world_to_local, v + 12, sizeof f->world_to_local);
    // Systems count from 1 because frame 0 in the block is the model's own, so system i starts at
    // element 21 * i.
    for (int i = 1; i <= count; ++i)
        if (doubles(stream, region->systems[i].frame, 21 * int64_t(i), 21, BLK_LOC_COO_DOUB, reader) != 0) break;
    return 0;
}

// Fills a temporary list, hands it to the conversion into scene lights and frees it. A count of 0
// returns early and leaves the scene's lights alone.
int projfile_read_lights(FILE* stream, ProjectModel* model, ProjFileReader* reader)
{
    int32_t head[2];
    // The form number is read alone first, so another form is told apart (-2) from a block that
    // cannot be read (-1).
    if (ints(stream, head, 0, 1, BLK_LICHTQUELLEN_INT, reader) != 0) return -1;
    if (head[0] != 1) return -2;
    if (ints(stream, head, 0, 2, BLK_LICHTQUELLEN_INT, reader) != 0) return -1;
    const int32_t count = head[1];
    if (count == 0) return 0;
    if (count < 0 || !holds(BLK_LICHTQUELLEN_INT, 2 + int64_t(count), reader)) return -1;
    LightList list{};
    if (list_reserve(&list.items, &list.last, int64_t(count) + 1) < 0) return -2;
    std::vector<int32_t> types(static_cast<size_t>(count));
    int failed = ints(stream, types.data(), 2, count, BLK_LICHTQUELLEN_INT, reader) != 0 ? 1 : 0;
    if (failed == 0)
        for (int j = 1; j <= count; ++j) {
            double v[11];
            if (doubles(stream, v, 11 * int64_t(j - 1), 11, BLK_LICHTQUELLEN_DOUBLE, reader) != 0) {
                ++failed;
                break;
            }
            LightParams& p = list.items[j];
            p.type = types[size_t(j - 1)];
            std::memcpy(p.position, v, sizeof p.position);
            // A negative colour component is a flag: it sets param9 to 0 and the colour is stored
            // without signs. A file colour of -0.5, 0.2, 0.3 becomes 0.5, 0.2, 0.3 with param9 at
            // 0.
            p.param9 = 1;
            for (int c = 0; c < 3; ++c) {
                p.color[c] = v[3 + c];
                if (p.color[c] < 0) p.param9 = 0;
            }
            if (p.param9 == 0)
                for (double& c : p.color) c = c < 0 ? -c : c;
            p.param10 = v[6];
            std::memcpy(p.direction, v + 7, sizeof p.direction);
            p.spot_outer = v[10];
            p.on = 1;
            // Raised only after a light is complete, so when a later read fails the conversion
            // still gets the lights before it.
            list.count = j;
        }
    scene_light_legacy_convert(model, &list);
    mem_heap_free(list.items);
    return -failed;
}

int projfile_read_history(FILE* stream, ProjectModel* model, ProjFileReader* reader)
{
    int32_t head[4];
    if (ints(stream, head, 0, 1, BLK_BEFEHLSGESCHICHTE, reader) != 0 || head[0] != 1) return -1;
    if (ints(stream, head, 0, 4, BLK_BEFEHLSGESCHICHTE, reader) != 0) return -1;
    const int32_t total = head[1], n = head[3];
    // Without any commands the model's history stays as it is; with a total but no ring, only the
    // total is taken over.
    if (total <= 0) return 0;
    CmdHistory* h = cmd_history_region(model);
    h->total = total;
    if (n <= 0) return 0;
    // Brings any stored cursor into 0 to n - 1, negative ones too: -1 with n = 10 gives 9.
    const int32_t cursor = ((head[2] % n) + n) % n;
    const int32_t m = std::min<int32_t>(n, CMD_HISTORY_MAX);
    cmd_history_free(h);
    // Set again after the free, so the total holds whatever the free does to the region.
    h->total = total;
    h->ids = static_cast<int32_t*>(mem_heap_calloc(size_t(m), sizeof(int32_t)));
    h->dim_counts = static_cast<int32_t*>(mem_heap_calloc(size_t(m), sizeof(int32_t)));
    if (!h->ids || !h->dim_counts) {
        cmd_history_free(h);
        h->total = total;
        return 0;
    }
    h->capacity = m;
    int failed = 0;
    // The ids follow the four head values in the same block, hence the skip of 4.
    h->head = ring_read(stream, h->ids, 4, n, cursor, m, BLK_BEFEHLSGESCHICHTE, reader, &failed);
    // The counts have a block of their own without a head. The same n, cursor and m give the same
    // slot as for the ids, so one head serves both arrays and this result is not needed.
    ring_read(stream, h->dim_counts, 0, n, cursor, m, BLK_HISTORY_DIMS, reader, &failed);
    return failed;
}
