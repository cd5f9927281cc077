// The older layout of the album's plot dimensions (PLOTMASS_INT, PLOT_MASS_DOUBLE, their
// texts, pens and section points): columns over every plot dimension of the album in
// album order.
#include "annotation/dimcols.h"
#include "annotation/dimread.h"

#include "album/albumsheet.h"
#include "album/sheetent.h"
#include "album/sheetentget.h"
#include "annotation/annstr.h"
#include "annotation/dimref.h"
#include "blockfile/bfblockids.h"
#include "core/listpair.h"
#include "core/memheap.h"

#include <cmath>

namespace {

// Album order: (not used), dim, point, part, type; the reference point is 0.
DimStoredRef stored_album_order(const int32_t* v) { return DimStoredRef{v[4], v[2], v[3], 0, v[1]}; }

// Each pass reads ten integers per dimension, two references of five, so dimension 3 has its
// references at 30 and 35. The first pass fills references 0 and 1, the second 2 and 3. A
// dimension that is not linear is skipped, but its ten integers still belong to the run, so the
// index keeps counting it.
int read_plotmass_refs(ProjectModel* model, const DimTargets& t, BlockColumns* b)
{
    for (int pass = 0; pass < 2; ++pass) {
        DimInts v(b, int64_t(t.count) * 10);
        if (!v) return -1;
        for (int i = 0; i < t.count; ++i) {
            if (!dim_is_linear(model, t.dim(i), t.sheet(i))) continue;
            const DimStoredRef a = stored_album_order(&v[int64_t(i) * 10]);
            const DimStoredRef c = stored_album_order(&v[int64_t(i) * 10 + 5]);
            if (pass == 0) dim_refs01_from_stored(model, t.dim(i), t.sheet(i), &a, &c);
            else dim_refs23_from_stored(model, t.dim(i), t.sheet(i), &a, &c);
        }
    }
    // Columns follow each other without markers, so data that is not used must still be passed
    // over for the next reader to start in the right place.
    return dim_skip_column(b, t, 2);
}

// The kinds must already be stored when this runs, because they decide which dimensions take
// references from the edge pairs and which from the point triples. The runs hold entries for
// dimensions of every kind, and those that do not apply are left unread.
int read_plotmass_shapes(ProjectModel* model, const DimTargets& t, BlockColumns* b)
{
    DimInts edges(b, int64_t(t.count) * 2);
    if (!edges) return -1;
    for (int i = 0; i < t.count; ++i)
        if (dim_kind_get(model, t.dim(i), t.sheet(i)) == 3)
            dim_refs0123_from_edges(model, t.dim(i), t.sheet(i), edges[2 * i], edges[2 * i + 1]);
    auto ints = [&](auto fn) { return dim_int_column(b, t, fn); };
    if (ints([](DimRecord* r, int v) { r->angle_subkind = v; }) < 0) return -1;
    if (ints([](DimRecord* r, int v) { r->circ_line_mode = v; }) < 0) return -1;
    if (ints([](DimRecord* r, int v) { r->circ_subkind = v; }) < 0) return -1;
    // Three integers per dimension in album order: dimension 2 owns entries 6 to 8.
    DimInts points(b, int64_t(t.count) * 3);
    if (!points) return -1;
    for (int i = 0; i < t.count; ++i)
        if (dim_kind_is_circular(dim_kind_get(model, t.dim(i), t.sheet(i))))
            dim_refs012_from_points(model, t.dim(i), t.sheet(i), &points[3 * int64_t(i)]);
    return 0;
}

// PLOTMASS_INT: -1 when the block is missing or any column fails.
int read_plotmass_int(ProjectModel* model, const DimTargets& t, FILE* stream, ProjFileReader* reader)
{
    BlockColumns b;
    if (projfile_columns_open(&b, stream, BLK_PLOTMASS_INT, PF_TYPE_INT32, reader) != 0) return -1;
    // The setter takes both values at once, so both columns are read before either is applied.
    DimInts first(&b, t.count);
    DimInts second(&b, t.count);
    if (!first || !second) return -1;
    for (int i = 0; i < t.count; ++i) sheet_dimension_set_attached(model, t.sheet(i), t.dim(i), first[i], second[i]);
    // One call consumes one column of the block. The sequence of calls below is therefore the
    // layout itself: moving or dropping one would shift every later field onto the wrong data.
    auto ints = [&](auto fn) { return dim_int_column(&b, t, fn); };
    if (ints([](DimRecord* r, int v) { r->kind = v; }) < 0) return -1;
    if (ints([](DimRecord* r, int v) { r->view_kind = v; }) < 0) return -1;
    if (ints([](DimRecord* r, int v) { dim_style_decimals_set(&r->style, v); }) < 0) return -1;
    if (ints([](DimRecord* r, int v) { dim_style_text_pen_set(&r->style, v); }) < 0) return -1;
    if (ints([](DimRecord* r, int v) { dim_style_line_pen_set(&r->style, v); }) < 0) return -1;
    if (ints([](DimRecord* r, int v) { dim_style_ext_pen_set(&r->style, v); }) < 0) return -1;
    if (ints([](DimRecord* r, int v) { dim_style_term_pen_set(&r->style, v); }) < 0) return -1;
    if (ints([](DimRecord* r, int v) { r->style.mass_hilfslinien_typ = v; }) < 0) return -1;
    if (ints([](DimRecord* r, int v) { r->style.mass_begrenzungs_typ = v; }) < 0) return -1;
    // The stored value is ignored and the layer becomes 1; the call still has to consume the
    // column.
    if (ints([](DimRecord* r, int) { r->layer = 1; }) < 0) return -1;
    // Comes after the kind and view columns, since choosing the linear dimensions and resolving
    // their references work on the records filled so far.
    if (read_plotmass_refs(model, t, &b) < 0) return -1;
    if (ints([](DimRecord* r, int v) { r->style.mass_mit_dm_zeichen = v ? 1 : 0; }) < 0) return -1;
    // The sign is dropped, so a stored -2 and a stored 2 both give 2.
    if (ints([](DimRecord* r, int v) { r->style.mass_lage = v < 0 ? -v : v; }) < 0) return -1;
    if (read_plotmass_shapes(model, t, &b) < 0) return -1;
    if (dim_skip_column(&b, t) < 0) return -1;
    if (ints([](DimRecord* r, int v) { r->style.mass_laenge_abstand_typ = v; }) < 0) return -1;
    if (ints([](DimRecord* r, int v) { r->style.mass_in_ou = v ? 1 : 0; }) < 0) return -1;
    if (ints([](DimRecord* r, int v) { r->style.mass_architektur_notation = v; }) < 0) return -1;
    // The result of the last column becomes the result of the whole block, and
    // dim_album_blocks_read goes on only when it is exactly 0.
    return ints([](DimRecord* r, int v) { r->section_id = v; });
}

// Six columns re-pointing references 0, 1, 2, 3, 2, 3 at section points; a failing
// column ends the step.
void read_plotmass_section_points(ProjectModel* model, const DimTargets& t, FILE* stream, ProjFileReader* reader)
{
    BlockColumns b;
    // The block is optional: without it the references stay as the integer block left them.
    if (projfile_columns_open(&b, stream, BLK_PLOT_SCHNI_MASS_UINT, PF_TYPE_INT32, reader) != 0) return;
    // References 2 and 3 occur twice, so the last two columns are applied after the third and
    // fourth have already been resolved.
    static const int refs[6] = {0, 1, 2, 3, 2, 3};
    for (int j : refs) {
        DimInts v(&b, t.count);
        // References handled by earlier columns keep their new points; nothing is rolled back.
        if (!v) return;
        for (int i = 0; i < t.count; ++i) dim_ref_section_point_resolve(model, t.dim(i), j, t.sheet(i), v[i]);
    }
}

// PLOT_MASS_DOUBLE: -1 when the block is missing or a column fails.
int read_plotmass_double(const DimTargets& t, FILE* stream, ProjFileReader* reader)
{
    BlockColumns b;
    if (projfile_columns_open(&b, stream, BLK_PLOT_MASS_DOUBLE, PF_TYPE_DOUBLE, reader) != 0) return -1;
    // As with the integers, each call takes the next column, so the order of the calls must match
    // the block.
    auto doubles = [&](auto fn) { return dim_double_column(&b, t, fn); };
    if (doubles([](DimRecord* r, double v) { r->style.mass_text_hoehe_mm_oder_inch = v; }) < 0) return -1;
    if (doubles([](DimRecord* r, double v) { r->style.mass_text_bzuh = v; }) < 0) return -1;
    if (doubles([](DimRecord* r, double v) { r->style.mass_text_abstand_mm = v; }) < 0) return -1;
    if (doubles([](DimRecord* r, double v) { r->style.mass_begrenzungsgroesse_mm = v; }) < 0) return -1;
    if (doubles([](DimRecord* r, double v) { r->text_along = v; }) < 0) return -1;
    // Both tolerances go to the record's style texts, while the sizes around them go to its style.
    if (doubles([](DimRecord* r, double v) { dim_style_tol_plus_set(&r->style_texts, v); }) < 0) return -1;
    if (doubles([](DimRecord* r, double v) { dim_style_tol_minus_set(&r->style_texts, v); }) < 0) return -1;
    if (doubles([](DimRecord* r, double v) { r->line_offset = v; }) < 0) return -1;
    // Unlike the model's blocks, a negative extension distance stays as stored.
    if (dim_wide_column<double>(&b, t, 2, [](DimRecord* r, const double* v) { r->style.mass_laenge_abstand = v[0]; }) < 0)
        return -1;
    if (doubles([](DimRecord* r, double v) { r->arc_radius = v; }) < 0) return -1;
    if (doubles([](DimRecord* r, double v) { r->circ_line_factor = v; }) < 0) return -1;
    return doubles([](DimRecord* r, double v) { r->circ_line_angle = v; });
}

// Fonts, prefixes, a group of 2c strings whose even ones are the suffixes, under-texts;
// the ANSI block holds 100-byte fonts and 128-byte texts. A table holding fewer strings
// leaves the rest empty. -1 when neither form opens.
int read_plotmass_texts(const DimTargets& t, FILE* stream, ProjFileReader* reader)
{
    const int c = t.count;
    // One string each for font, prefix and under-text plus two in the suffix group make five per
    // dimension.
    const int64_t want = 5 * int64_t(c);
    const int have = projfile_block_count(BLK_PLOTMASS_CH_UNI_LEN, reader);
    BlockStrings s{};
    if (projfile_block_exists(BLK_PLOTMASS_CH_UNI_LEN, reader) &&
        projfile_strings_open(&s, int(have < want ? have : want), BLK_PLOTMASS_CH_UNI_LEN, BLK_PLOTMASS_CH_UNI_TXT, 0,
                              0, stream, reader) == 0) {
        // The group is the text slot in the style; first counts in multiples of c and step is the
        // stride. With three dimensions the fonts are strings 0 to 2, prefixes 3 to 5, suffixes 6,
        // 8 and 10, under-texts 12 to 14.
        static const struct {
            int group, first, step;
        } groups[] = {{0, 0, 1}, {1, 1, 1}, {2, 2, 2}, {4, 4, 1}};
        for (const auto& g : groups)
            for (int i = 0; i < c; ++i) {
                // Reset for each string, so that an index without a string stores an empty text
                // and not the previous one.
                const char16_t* text = nullptr;
                projfile_strings_peek(&s, int(int64_t(g.first) * c + int64_t(g.step) * i), &text);
                if (DimRecord* r = t.rec(i)) dim_style_text_store(r, g.group, text ? text : u"");
            }
        projfile_strings_free(&s);
        return 0;
    }
    // Also reached when the open was never tried, so s has to start zeroed.
    projfile_strings_free(&s);
    static const int widths[4] = {100, 128, 128, 128};
    static const int group_of[4] = {0, 1, 2, 4};
    // 484 bytes per dimension, grouped by text and not by dimension. For two dimensions the fonts
    // take bytes 0 to 199, prefixes 200 to 455, suffixes 456 to 711 and under-texts 712 to 967.
    const int64_t bytes = int64_t(c) * (100 + 3 * 128);
    BlockColumns b;
    // A block shorter than the full set counts as a failure; unlike the string table, it is not
    // used in part.
    if (projfile_columns_open(&b, stream, BLK_PLOT_MASS_CHAR, PF_TYPE_ANSI, reader) != 0 || bytes > b.left) return -1;
    BlockRun<uint8_t> raw(&b, bytes);
    if (!raw) return -1;
    const char* at = reinterpret_cast<const char*>(raw.v);
    char16_t field[DIM_STYLE_TEXT_CAP + 1];
    // The pointer advances in the loop header, so a dimension without a record still uses up its
    // field.
    for (int g = 0; g < 4; ++g)
        for (int i = 0; i < c; ++i, at += widths[g]) {
            ann_ansi_field(at, widths[g], field, DIM_STYLE_TEXT_CAP + 1);
            if (DimRecord* r = t.rec(i)) dim_style_text_store(r, group_of[g], field);
        }
    return 0;
}

}  // namespace

// Allocates a record for each listed dimension, then fills the records block by block. An album
// without sheets or dimensions succeeds without touching any block. A failure stops the remaining
// required steps, but records already allocated or filled stay in the model.
int dim_album_blocks_read(ProjectModel* model, FILE* stream, ProjFileReader* reader)
{
    IntPairList listed{};
    if (sheet_count(model) <= 0 || album_collect_dimensions(model, &listed) <= 0) {
        list_intpair_free(&listed);
        return 0;
    }
    // The pairs as (sheet, entity) runs for the column readers.
    const int c = listed.count;
    int32_t* pairs = static_cast<int32_t*>(mem_heap_malloc(sizeof(int32_t) * 2 * size_t(c)));
    int rc = pairs ? 0 : -1;
    for (int i = 0; rc == 0 && i < c; ++i) {
        // The list counts from 1 and the pairs from 0: with two dimensions, list entries 1 and 2
        // fill pairs 0 to 3.
        pairs[2 * i] = listed.first[i + 1], pairs[2 * i + 1] = listed.second[i + 1];
        // The column readers write into these records, so they must exist first; the first failure
        // ends the loop.
        rc = sheet_entity_dim_records_alloc_at(model, pairs[2 * i], pairs[2 * i + 1]);
    }
    list_intpair_free(&listed);
    // The targets only point at the pairs, which therefore must stay allocated until the texts are
    // read.
    const DimTargets t{model, c, pairs};
    if (rc == 0) rc = read_plotmass_int(model, t, stream, reader);
    if (rc == 0) {
        // Neither the pens nor the section points feed rc, so their absence does not stop the
        // read. The section points must follow the integer block, which sets the references they
        // re-point.
        dim_pen_blocks_read(t, {BLK_STIFTFLEX_PBM_TEXT, BLK_STIFTFLEX_PBM_LIN, BLK_STIFTFLEX_PBM_HLIN, BLK_STIFTFLEX_PBM_GLIN},
                            stream, reader);
        read_plotmass_section_points(model, t, stream, reader);
        rc = read_plotmass_double(t, stream, reader);
    }
    if (rc == 0) rc = read_plotmass_texts(t, stream, reader);
    mem_heap_free(pairs);
    return rc < 0 ? -1 : 0;
}
