// The PLOTTERDATEN1 layout of model dimensions and the NEUMASS blocks that follow it.
#include "annotation/dimcols.h"
#include "annotation/dimread.h"

#include "annotation/annstr.h"
#include "annotation/dimref.h"
#include "blockfile/bfblockids.h"
#include "blockfile/bfruns.h"
#include "core/membuf.h"
#include "model/model.h"
#include "model/pointtab.h"

#include <cmath>
#include <cstring>

namespace {

// Fills the records of all model dimensions from the project file, one stored column at a time.
// dim_attributes_read runs the steps: PLOTTERDATEN1 gives kinds, pens and references, the NEUMASS
// blocks give sizes, offsets and texts, and the section block then re-points references. Within a
// block a shared cursor moves on with each column read, so the order of the reads is the file
// layout, and a column that is not wanted must still be skipped. Kinds have to be in place before
// references, because a reference column is applied according to the kind of its dimension.
DimStoredRef stored_model_order(const int32_t* v) { return DimStoredRef{v[4], v[2], v[0], v[3], v[1]}; }

// PLOTTERDATEN1: -1 when the block is missing or any column fails.
int read_plotterdaten(ProjectModel* model, const DimTargets& t, FILE* stream, ProjFileReader* reader)
{
    BlockColumns b;
    if (projfile_columns_open(&b, stream, BLK_PLOTTERDATEN1, PF_TYPE_INT32, reader) != 0) return -1;
    auto ints = [&](auto fn) { return dim_int_column(&b, t, fn); };
    if (ints([](DimRecord* r, int v) { r->kind = v; }) < 0) return -1;
    if (ints([](DimRecord* r, int v) { r->view_kind = v; }) < 0) return -1;
    // The sign carries a second value: -3 means 3 decimals with the architectural notation on, 3
    // means 3 decimals with it off. A stored 0 can only mean off. The second column of
    // NEUMASS_INT1, where it can be read, later replaces the notation flag.
    if (ints([](DimRecord* r, int v) {
            dim_style_decimals_set(&r->style, v < 0 ? -v : v);
            r->style.mass_architektur_notation = v < 0 ? 1 : 0;
        }) < 0)
        return -1;
    if (ints([](DimRecord* r, int v) { dim_style_text_pen_set(&r->style, v); }) < 0) return -1;
    if (ints([](DimRecord* r, int v) { dim_style_line_pen_set(&r->style, v); }) < 0) return -1;
    if (ints([](DimRecord* r, int v) { dim_style_ext_pen_set(&r->style, v); }) < 0) return -1;
    if (ints([](DimRecord* r, int v) { dim_style_term_pen_set(&r->style, v); }) < 0) return -1;
    if (ints([](DimRecord* r, int v) { r->style.mass_hilfslinien_typ = v; }) < 0) return -1;
    if (ints([](DimRecord* r, int v) { r->style.mass_begrenzungs_typ = v; }) < 0) return -1;
    if (ints([](DimRecord* r, int v) { r->layer = v; }) < 0) return -1;
    // References: kept per dimension index, since the setters address the model.
    for (int pass = 0; pass < 2; ++pass) {
        // Each pass consumes one column of ten ints per dimension, two references of five ints
        // each. Index 2, for example, owns v[20] to v[24] for the first reference and v[25] to
        // v[29] for the second.
        DimInts v(&b, int64_t(t.count) * 10);
        if (!v) return -1;
        for (int i = 0; i < t.count; ++i) {
            if (!dim_is_linear(model, t.dim(i), 0)) continue;
            const DimStoredRef a = stored_model_order(&v[int64_t(i) * 10]);
            const DimStoredRef c = stored_model_order(&v[int64_t(i) * 10 + 5]);
            // The first pass fills references 0 and 1 and gives 2 and 3 the same pair as a
            // default. The second column replaces 2 and 3 only when both of its references are
            // valid, so an unusable pair leaves the default standing.
            if (pass == 0) {
                dim_refs01_from_stored(model, t.dim(i), 0, &a, &c);
                dim_refs23_from_stored(model, t.dim(i), 0, &a, &c);
            } else if (dim_stored_ref_valid(model, &a) && dim_stored_ref_valid(model, &c)) {
                dim_refs23_from_stored(model, t.dim(i), 0, &a, &c);
            }
        }
    }
    {
        // Two plain numbers per dimension for references 4 and 5. A zero in either one means the
        // pair is not set, and then neither reference is touched.
        DimInts v(&b, int64_t(t.count) * 2);
        if (!v) return -1;
        for (int i = 0; i < t.count; ++i)
            if (dim_is_linear(model, t.dim(i), 0) && v[2 * i] != 0 && v[2 * i + 1] != 0) {
                const DimStoredRef a{1, v[2 * i], 0, 0, 0}, c{1, v[2 * i + 1], 0, 0, 0};
                dim_refs45_from_stored(model, t.dim(i), 0, &a, &c);
            }
    }
    if (ints([](DimRecord* r, int v) { r->style.mass_mit_dm_zeichen = v ? 1 : 0; }) < 0) return -1;
    if (ints([](DimRecord* r, int v) { r->style.mass_lage = v; }) < 0) return -1;
    {
        // The pair is stored for every dimension but applied only to kind 3; the column is read
        // whole so that the next one starts in the right place.
        DimInts v(&b, int64_t(t.count) * 2);
        if (!v) return -1;
        for (int i = 0; i < t.count; ++i)
            if (dim_kind_get(model, t.dim(i), 0) == 3) dim_refs0123_from_edges(model, t.dim(i), 0, v[2 * i], v[2 * i + 1]);
    }
    if (ints([](DimRecord* r, int v) { r->angle_subkind = v; }) < 0) return -1;
    if (ints([](DimRecord* r, int v) { r->circ_line_mode = v; }) < 0) return -1;
    if (ints([](DimRecord* r, int v) { r->circ_subkind = v; }) < 0) return -1;
    {
        // Three point numbers per dimension, handed on as a pointer to the first, so index 2 uses
        // v[6] to v[8]. Only the circular kinds take them.
        DimInts v(&b, int64_t(t.count) * 3);
        if (!v) return -1;
        for (int i = 0; i < t.count; ++i)
            if (dim_kind_is_circular(dim_kind_get(model, t.dim(i), 0))) dim_refs012_from_points(model, t.dim(i), 0, &v[3 * int64_t(i)]);
    }
    if (dim_skip_column(&b, t) < 0) return -1;
    return ints([](DimRecord* r, int v) { r->style.mass_laenge_abstand_typ = v; });
}

// NEUMASS2 (doubles): -1 when the block is missing or a column fails.
int read_neumass2(const DimTargets& t, FILE* stream, ProjFileReader* reader)
{
    BlockColumns b;
    if (projfile_columns_open(&b, stream, BLK_NEUMASS2, PF_TYPE_DOUBLE, reader) != 0) return -1;
    auto doubles = [&](auto fn) { return dim_double_column(&b, t, fn); };
    if (doubles([](DimRecord* r, double v) { r->style.mass_text_hoehe_mm_oder_inch = v; }) < 0) return -1;
    if (doubles([](DimRecord* r, double v) { r->style.mass_text_bzuh = v; }) < 0) return -1;
    // For a mass_lage of 1 or more this is not yet a length but a factor of the text height;
    // dim_attributes_read multiplies it out once both columns are in.
    if (doubles([](DimRecord* r, double v) { r->style.mass_text_abstand_mm = v; }) < 0) return -1;
    if (dim_skip_column(&b, t) < 0) return -1;
    if (doubles([](DimRecord* r, double v) { r->style.mass_begrenzungsgroesse_mm = v; }) < 0) return -1;
    if (doubles([](DimRecord* r, double v) { r->text_along = v; }) < 0) return -1;
    if (doubles([](DimRecord* r, double v) { dim_style_tol_plus_set(&r->style_texts, v); }) < 0) return -1;
    if (doubles([](DimRecord* r, double v) { dim_style_tol_minus_set(&r->style_texts, v); }) < 0) return -1;
    if (doubles([](DimRecord* r, double v) { r->line_offset = v; }) < 0) return -1;
    // Two doubles are stored per dimension. Only the size of the first is kept, without its sign,
    // but both must be consumed or the arc radius column would be read from the wrong place.
    if (dim_wide_column<double>(&b, t, 2, [](DimRecord* r, const double* v) { r->style.mass_laenge_abstand = std::fabs(v[0]); }) < 0)
        return -1;
    if (doubles([](DimRecord* r, double v) { r->arc_radius = v; }) < 0) return -1;
    if (doubles([](DimRecord* r, double v) { r->circ_line_factor = v; }) < 0) return -1;
    return doubles([](DimRecord* r, double v) { r->circ_line_angle = v; });
}

// The dimension text of dimension i into its 60-unit slot (empty when it does not fit).
void store_dim_text(char16_t* texts, int i, const char16_t* text)
{
    // Slots are addressed by the 1-based dimension number, so slot 0 stays unused and the buffer
    // needs room for count + 1 slots. A null buffer means the caller does not want the texts.
    if (texts) ann_copy_fit(texts + int64_t(i) * DIM_TEXT_SLOT_UNITS, DIM_TEXT_SLOT_UNITS, text);
}

// Six groups of c texts: font, prefix, suffix, unused, under-text, dimension text.
// A table holding fewer strings leaves the rest empty. -1 when neither form opens.
int read_texts(ProjectModel* model, const DimTargets& t, char16_t* texts, FILE* stream, ProjFileReader* reader)
{
    const int c = t.count;
    const int64_t want = 6 * int64_t(c);
    const int have = projfile_block_count(BLK_NEUMASS_UNI_LEN, reader);
    BlockStrings s{};
    if (projfile_block_exists(BLK_NEUMASS_UNI_LEN, reader) &&
        projfile_strings_open(&s, int(have < want ? have : want), BLK_NEUMASS_UNI_LEN, BLK_NEUMASS_UNI_TXT, 0, 0, stream,
                              reader) == 0) {
        for (int g = 0; g < 6; ++g)
            for (int i = 0; i < c; ++i) {
                // Stays null when the string set has no entry for this index, which is stored as
                // an empty style text. The index runs group by group: with 4 dimensions, group 2
                // of the second dimension is string 2 * 4 + 1 = 9.
                const char16_t* text = nullptr;
                projfile_strings_peek(&s, g * c + i, &text);
                // Group 5 goes to the caller's buffer and group 3 is dropped; the other groups go
                // to the style texts under their own group number.
                if (g == 5) store_dim_text(texts, i + 1, text);
                else if (g != 3) dim_style_text_store(dim_record_get(model, 0, i + 1), g, text ? text : u"");
            }
        projfile_strings_free(&s);
        return 0;
    }
    // Reached when the Unicode pair is absent or did not open; s was zero-initialised, so it can
    // be released in both cases before the older form is tried.
    projfile_strings_free(&s);
    // NEUMASS3: fixed-width ANSI fields, c per group.
    static const int widths[6] = {100, 128, 128, 128, 128, 60};
    // 672 bytes per dimension, so 3 dimensions need 2016. The size is compared with what is left
    // in the block before reading, so a block too short for the dimension count gives -1.
    const int64_t bytes = int64_t(c) * (100 + 4 * 128 + 60);
    BlockColumns b;
    if (projfile_columns_open(&b, stream, BLK_NEUMASS3, PF_TYPE_ANSI, reader) != 0 || bytes > b.left) return -1;
    BlockRun<uint8_t> raw(&b, bytes);
    if (!raw) return -1;
    const char* at = reinterpret_cast<const char*>(raw.v);
    char16_t field[DIM_STYLE_TEXT_CAP + 1];
    // The pointer moves by the width of the current group, also for the unused group 3. With 3
    // dimensions group 1 starts at byte 300 and group 2 at byte 684.
    for (int g = 0; g < 6; ++g)
        for (int i = 0; i < c; ++i, at += widths[g]) {
            ann_ansi_field(at, widths[g], field, g == 5 ? DIM_TEXT_SLOT_UNITS : DIM_STYLE_TEXT_CAP + 1);
            if (g == 5) store_dim_text(texts, i + 1, field);
            else if (g != 3) dim_style_text_store(dim_record_get(model, 0, i + 1), g, field);
        }
    return 0;
}

// SCHNITT_MASS_UINT: re-points references of section dimensions; -1 when the block is
// missing or a column fails (the later steps are then left out).
int read_section_points(ProjectModel* model, const DimTargets& t, FILE* stream, ProjFileReader* reader)
{
    BlockColumns b;
    if (projfile_columns_open(&b, stream, BLK_SCHNITT_MASS_UINT, PF_TYPE_INT32, reader) != 0) return -1;
    // Columns map to reference numbers: 1 to 4 give 0 to 3, and 6 and 7 give 2 and 3 again, for
    // linear dimensions only. Column 1 is applied even when its value is 0; in the others 0 means
    // nothing to change. Column 5 is consumed but not used.
    for (int col = 1; col <= 7; ++col) {
        DimInts v(&b, t.count);
        if (!v) return -1;
        if (col == 5) continue;
        for (int i = 0; i < t.count; ++i) {
            const int d = t.dim(i);
            if (dim_section_get(model, d, 0) == 0) continue;
            int j = -1;
            if (col == 1) j = 0;
            else if (col <= 4 && v[i] != 0) j = col - 1;
            else if (col >= 6 && v[i] != 0 && dim_is_linear(model, d, 0)) j = col - 4;
            // A point that cannot be resolved clears the section of the dimension, and the section
            // test above then passes over it for all remaining columns.
            if (j >= 0 && dim_ref_section_point_resolve(model, d, j, 0, v[i]) != 0) dim_section_set(model, d, 0, 0);
        }
    }
    // Nothing is kept from this block, but it must open and hold its seven columns, otherwise the
    // caller leaves out the later steps.
    BlockColumns u;
    if (projfile_columns_open(&u, stream, BLK_SCHNITT_MASS_INT2, PF_TYPE_INT32, reader) != 0) return -1;
    return dim_skip_column(&u, t, 7);
}

}  // namespace

// Returns -1 when PLOTTERDATEN1, NEUMASS2 or the texts cannot be read, otherwise 0. With no
// dimensions it returns at once and leaves *parse as it was. Past that point *parse is 1 and drops
// to 0 only when dim_params_read succeeds at the very end, so a 0 result alone does not tell that
// everything was read.
int dim_attributes_read(ProjectModel* model, FILE* stream, int* parse, char16_t* texts, ProjFileReader* reader)
{
    model_point_id_counter_sync(model);
    const int c = dim_count_get(model);
    if (c <= 0) return 0;
    *parse = 1;
    // The result of the read is not tested; the zeros are what the unit flag falls back on when
    // nothing is stored here.
    int32_t unit[2] = {0, 0};
    projfile_read_ints(stream, 1, unit, BLK_OBJECT_UNIT_INT, reader);
    const DimTargets t{model, c, nullptr};
    if (read_plotterdaten(model, t, stream, reader) < 0) return -1;
    for (int i = 1; i <= c; ++i) dim_unit_flag_set(model, i, unit[1], 0);

    // This block is optional. Its second column is read only if the first one succeeded, because
    // the cursor would not stand at its start otherwise.
    BlockColumns b;
    if (projfile_columns_open(&b, stream, BLK_NEUMASS_INT1, PF_TYPE_INT32, reader) == 0 &&
        dim_int_column(&b, t, [](DimRecord* r, int v) { r->style.mass_in_ou = v ? 1 : 0; }) == 0)
        dim_int_column(&b, t, [](DimRecord* r, int v) { r->style.mass_architektur_notation = v; });
    // Cleared first, so that without NEUMASS_INT2 no dimension counts as a section dimension and
    // read_section_points changes no references.
    for (int i = 1; i <= c; ++i) dim_section_set(model, i, 0, 0);
    if (projfile_columns_open(&b, stream, BLK_NEUMASS_INT2, PF_TYPE_INT32, reader) == 0)
        dim_int_column(&b, t, [](DimRecord* r, int v) { r->section_id = v; });

    if (read_neumass2(t, stream, reader) < 0) return -1;
    if (read_texts(model, t, texts, stream, reader) < 0) return -1;

    for (int i = 1; i <= c; ++i) {
        DimStyle* s = dim_style_get(model, i, 0);
        // The sign of the stored position tells how the text distance is meant. A stored -2
        // becomes position 2 and the distance stays in millimetres; a stored 2 makes the distance
        // a factor, so height 3.5 and factor 0.5 give 1.75 mm. This may run only once per load,
        // since a second run would scale again.
        if (s->mass_lage < 1) s->mass_lage = -s->mass_lage;
        else s->mass_text_abstand_mm = s->mass_text_hoehe_mm_oder_inch * s->mass_text_abstand_mm;
    }

    // Ends the load as a success, with *parse still 1; the default factors, the pen blocks and the
    // parameters below are then not applied.
    if (read_section_points(model, t, stream, reader) < 0) return 0;
    // The columns above carry no value for these three factors, so each dimension takes them from
    // the model's default style.
    const DimStyle* def = dim_style_default_get(model, DIM_STYLE_MODEL);
    for (int i = 1; i <= c; ++i) {
        DimStyle* s = dim_style_get(model, i, 0);
        s->mass_archi_dezi_faktor = def->mass_archi_dezi_faktor;
        s->mass_toleranz_faktor1 = def->mass_toleranz_faktor1;
        s->mass_toleranz_faktor2 = def->mass_toleranz_faktor2;
    }
    dim_pen_blocks_read(t, {BLK_STIFTFLEX_MASS_TEXT, BLK_STIFTFLEX_MASS, BLK_STIFTFLEX_MASS_HLIN, BLK_STIFTFLEX_MASS_GLIN}, stream,
                        reader);
    if (dim_params_read(model, stream, reader) == 0) *parse = 0;
    return 0;
}
