#include "annotation/dimread.h"

#include "annotation/dimcols.h"

#include "album/albumsheet.h"
#include "album/sheetent.h"

#include "annotation/annstr.h"
#include "annotation/dimref.h"
#include "annotation/dimtab.h"
#include "appearance/pen.h"
#include "blockfile/bfblockids.h"
#include "blockfile/bfcolumns.h"
#include "blockfile/bfcontainer.h"
#include "blockfile/bfruns.h"
#include "blockfile/bfstrings.h"
#include "core/membuf.h"
#include "core/memheap.h"
#include "model/model.h"
#include "model/pointtab.h"

#include <cmath>
#include <cstring>

namespace {

int refs_stored(int n) { return n < DIM_REF_COUNT ? n : DIM_REF_COUNT; }

// The (LEN, TXT) pairs of the four style texts: font, text before, after and below.
const int dim_style_text_blocks_model[4][2] = {{BLK_MASS_STIL0_UNI_LEN, BLK_MASS_STIL0_UNI_TXT},
                                               {BLK_MASS_STIL1_UNI_LEN, BLK_MASS_STIL1_UNI_TXT},
                                               {BLK_MASS_STIL2_UNI_LEN, BLK_MASS_STIL2_UNI_TXT},
                                               {BLK_MASS_STIL3_UNI_LEN, BLK_MASS_STIL3_UNI_TXT}};
const int dim_style_text_blocks_album[4][2] = {{BLK_P_MASS_STIL0_UNI_LEN, BLK_P_MASS_STIL0_UNI_TXT},
                                               {BLK_P_MASS_STIL1_UNI_LEN, BLK_P_MASS_STIL1_UNI_TXT},
                                               {BLK_P_MASS_STIL2_UNI_LEN, BLK_P_MASS_STIL2_UNI_TXT},
                                               {BLK_P_MASS_STIL3_UNI_LEN, BLK_P_MASS_STIL3_UNI_TXT}};

struct ColumnBlocks {
    int index, ints, pids, doubles, style_ints, style_doubles;
    const int (*texts)[2];
};

const ColumnBlocks kModelBlocks = {BLK_MASS_INDEX,    BLK_MASS_INT,      BLK_MASS_PID,
                                   BLK_MASS_DOUBLE,   BLK_MASS_STIL_INT, BLK_MASS_STIL_DOUBLE,
                                   dim_style_text_blocks_model};

const ColumnBlocks kAlbumBlocks = {BLK_P_MASS_INDEX,  BLK_P_MASS_INT,      BLK_P_MASS_PID,
                                   BLK_P_MASS_DOUBLE, BLK_P_MASS_STIL_INT, BLK_P_MASS_STIL_DOUBLE,
                                   dim_style_text_blocks_album};

int dim_columns_int_read(const ColumnBlocks& k, const DimTargets& t, int n, FILE* stream, ProjFileReader* reader)
{
    BlockColumns b;
    if (projfile_columns_open(&b, stream, k.ints, PF_TYPE_INT32, reader) != 0) return -1;
    DimInts head(&b, int64_t(t.count) + 1);
    if (!head || head[0] != n) return -1;
    for (int i = 0; i < t.count; ++i)
        if (DimRecord* r = t.rec(i)) r->kind = head[i + 1];
    if (dim_int_column(&b, t, [](DimRecord* r, int v) { r->view_kind = v; }) < 0) return -1;
    if (dim_int_column(&b, t, [](DimRecord* r, int v) { r->layer = v; }) < 0) return -1;
    if (dim_wide_column<int32_t>(&b, t, n, [n](DimRecord* r, const int32_t* v) {
            for (int j = 0; j < refs_stored(n); ++j) r->refs[j].kind = v[j];
        }) < 0)
        return -1;
    if (dim_int_column(&b, t, [](DimRecord* r, int v) { r->angle_subkind = v; }) < 0) return -1;
    if (dim_int_column(&b, t, [](DimRecord* r, int v) { r->circ_line_mode = v; }) < 0) return -1;
    return dim_int_column(&b, t, [](DimRecord* r, int v) { r->circ_subkind = v; });
}

// Plot dimensions (attached set) carry the ids of the two entities they are attached to
// after the point links.
int dim_columns_pid_read(const ColumnBlocks& k, const DimTargets& t, int n, FILE* stream, ProjFileReader* reader,
                 bool attached = false)
{
    BlockColumns b;
    if (projfile_columns_open(&b, stream, k.pids, PF_TYPE_INT32, reader) != 0) return -1;
    if (dim_int_column(&b, t, [](DimRecord* r, int v) { r->id = uint32_t(v); }) < 0) return -1;
    if (dim_int_column(&b, t, [](DimRecord* r, int v) { r->world_id = v; }) < 0) return -1;
    if (dim_skip_column(&b, t) < 0) return -1;
    const int m = refs_stored(n);
    if (dim_wide_column<int32_t>(&b, t, n, [m](DimRecord* r, const int32_t* v) {
            for (int j = 0; j < m; ++j) r->refs[j].id = v[j];
        }) < 0)
        return -1;
    if (dim_wide_column<int32_t>(&b, t, n, [m](DimRecord* r, const int32_t* v) {
            for (int j = 0; j < m; ++j) r->refs[j].owner_id = v[j];
        }) < 0)
        return -1;
    if (dim_int_column(&b, t, [](DimRecord* r, int v) { r->section_id = v; }) < 0) return -1;
    if (dim_wide_column<int32_t>(&b, t, 4 * n, [m](DimRecord* r, const int32_t* v) {
            for (int j = 0; j < m; ++j)
                for (int l = 0; l < 2; ++l)
                    r->refs[j].point_link.link[l] = EntityRef{v[4 * j + 2 * l + 1], v[4 * j + 2 * l]};
        }) < 0)
        return -1;
    if (!attached) return 0;
    DimInts ids(&b, 2 * int64_t(t.count));
    if (!ids) return -1;
    for (int i = 0; i < t.count; ++i) sheet_dimension_set_attached(t.model, t.sheet(i), t.dim(i), ids[2 * i], ids[2 * i + 1]);
    return 0;
}

int dim_columns_double_read(const ColumnBlocks& k, const DimTargets& t, int n, FILE* stream, ProjFileReader* reader)
{
    BlockColumns b;
    if (projfile_columns_open(&b, stream, k.doubles, PF_TYPE_DOUBLE, reader) != 0) return -1;
    const int m = refs_stored(n);
    if (dim_wide_column<double>(&b, t, 3 * n, [m](DimRecord* r, const double* v) {
            for (int j = 0; j < m; ++j) dim_ref_point_set(&r->refs[j], v[3 * j], v[3 * j + 1], v[3 * j + 2]);
        }) < 0)
        return -1;
    if (dim_double_column(&b, t, [](DimRecord* r, double v) { r->text_along = v; }) < 0) return -1;
    if (dim_double_column(&b, t, [](DimRecord* r, double v) { r->line_offset = v; }) < 0) return -1;
    if (dim_double_column(&b, t, [](DimRecord* r, double v) { r->style.mass_laenge_abstand = v; }) < 0) return -1;
    if (dim_skip_column(&b, t) < 0) return -1;
    if (dim_double_column(&b, t, [](DimRecord* r, double v) { r->arc_radius = v; }) < 0) return -1;
    if (dim_double_column(&b, t, [](DimRecord* r, double v) { r->circ_line_factor = v; }) < 0) return -1;
    return dim_double_column(&b, t, [](DimRecord* r, double v) { r->circ_line_angle = v; });
}

using StyleIntSetter = void (*)(DimStyle*, int);
using StyleDoubleSetter = void (*)(DimStyle*, double);

void diameter_sign(DimStyle* s, int v) { dim_style_diameter_sign_set(s, v ? 1 : 0); }
void unit_flag(DimStyle* s, int v) { dim_style_unit_flag_set(s, v ? 1 : 0); }

int dim_columns_style_int_read(const ColumnBlocks& k, const DimTargets& t, FILE* stream, ProjFileReader* reader)
{
    static const StyleIntSetter required[] = {
        dim_style_decimals_set,      dim_style_text_pen_set,       dim_style_line_pen_set,
        dim_style_ext_pen_set,       dim_style_term_pen_set,       dim_style_term_type_set,
        dim_style_ext_type_set,      dim_style_text_position_set,  dim_style_arch_notation_set,
        unit_flag,                   dim_style_ext_dist_type_set,  diameter_sign,
        dim_style_no_ext_lines_set};
    static const StyleIntSetter optional[] = {dim_style_text_flag_set, dim_style_section_display_set};
    BlockColumns b;
    if (projfile_columns_open(&b, stream, k.style_ints, PF_TYPE_INT32, reader) != 0) return -1;
    for (StyleIntSetter set : required)
        if (dim_int_column(&b, t, [set](DimRecord* r, int v) { set(&r->style, v); }) < 0) return -1;
    for (StyleIntSetter set : optional)
        if (dim_int_column(&b, t, [set](DimRecord* r, int v) { set(&r->style, v); }) < 0)
            for (int i = 0; i < t.count; ++i)
                if (DimRecord* r = t.rec(i)) set(&r->style, 0);
    return 0;
}

const StyleDoubleSetter kStyleDoubles[] = {
    dim_style_text_height_set, dim_style_width_ratio_set,  dim_style_text_distance_set,
    dim_style_term_size_set,   dim_style_ext_dist_set,     dim_style_arch_factor_set,
    dim_style_tol_factor1_set, dim_style_tol_factor2_set};

int dim_columns_style_double_read(const ColumnBlocks& k, const DimTargets& t, FILE* stream, ProjFileReader* reader)
{
    BlockColumns b;
    if (projfile_columns_open(&b, stream, k.style_doubles, PF_TYPE_DOUBLE, reader) != 0) return -1;
    for (StyleDoubleSetter set : kStyleDoubles)
        if (dim_double_column(&b, t, [set](DimRecord* r, double v) { set(&r->style, v); }) < 0) return -1;
    return 0;
}

// One (LEN, TXT) pair of style texts: c lengths, then the non-empty texts one after the other.
int dim_columns_texts_read(const DimTargets& t, int group, int len_id, int txt_id, FILE* stream, ProjFileReader* reader)
{
    BlockColumns b;
    if (projfile_columns_open(&b, stream, len_id, PF_TYPE_INT32, reader) != 0) return -1;
    DimInts len(&b, t.count);
    if (!len) return -1;
    int64_t sum = 0, largest = 0;
    for (int i = 0; i < t.count; ++i)
        if (len[i] > 0) {
            sum += len[i];
            if (len[i] > largest) largest = len[i];
        }
    BlockColumns txt;
    if (largest == 0 || projfile_columns_open(&txt, stream, txt_id, PF_TYPE_UTF16, reader) != 0) return 0;
    if (sum > txt.left) return -1;
    MemBuffer<char16_t> buffer(largest + 1);
    if (!buffer.p) return -1;
    for (int i = 0; i < t.count; ++i) {
        if (len[i] <= 0) continue;
        if (projfile_columns_read(&txt, buffer.p, len[i]) != 0) return -1;
        buffer.p[len[i]] = 0;
        if (DimRecord* r = t.rec(i)) dim_style_text_store(r, group, buffer.p);
    }
    return 0;
}

// MASS_INDEX: count c and c (sheet, dimension) pairs. Pairs of the model that name no
// dimension 1..dim_count are turned into sheet -1 so that they reach no record.
int32_t* dim_columns_index_read(ProjectModel* model, int id, int* count, FILE* stream, ProjFileReader* reader)
{
    BlockColumns b;
    if (projfile_columns_open(&b, stream, id, PF_TYPE_INT32, reader) != 0) return nullptr;
    int32_t c = 0;
    if (projfile_columns_read(&b, &c, 1) != 0 || c < 0 || 2 * int64_t(c) > b.left) return nullptr;
    int32_t* pairs = mem_heap_zeroed_array<int32_t>(2 * int64_t(c));
    if (!pairs) return nullptr;
    if (projfile_columns_read(&b, pairs, 2 * int64_t(c)) != 0) {
        mem_heap_free(pairs);
        return nullptr;
    }
    for (int i = 0; i < c; ++i)
        if (pairs[2 * i] == 0 && (pairs[2 * i + 1] < 1 || pairs[2 * i + 1] > dim_count_get(model))) pairs[2 * i] = -1;
    *count = c;
    return pairs;
}

}  // namespace

namespace {

// The column blocks after the index, over its pairs; 0 or -1.
int columns_chain(const ColumnBlocks& k, const DimTargets& t, int n, bool album, FILE* stream, ProjFileReader* reader)
{
    int rc = dim_columns_int_read(k, t, n, stream, reader);
    if (rc == 0) rc = dim_columns_pid_read(k, t, n, stream, reader, album);
    if (rc == 0) rc = dim_columns_double_read(k, t, n, stream, reader);
    if (rc == 0) rc = dim_columns_style_int_read(k, t, stream, reader);
    if (rc == 0) rc = dim_columns_style_double_read(k, t, stream, reader);
    static const int groups[4] = {0, 1, 2, 4};
    for (int g = 0; g < 4 && rc == 0; ++g)
        rc = dim_columns_texts_read(t, groups[g], k.texts[g][0], k.texts[g][1], stream, reader);
    return rc;
}

}  // namespace

int dim_columns_read(ProjectModel* model, int n, FILE* stream, ProjFileReader* reader)
{
    if (dim_count_get(model) <= 0) return 0;
    if (n < 0) return -1;
    int c = 0;
    int32_t* pairs = dim_columns_index_read(model, kModelBlocks.index, &c, stream, reader);
    if (!pairs) return -1;
    const int rc = columns_chain(kModelBlocks, DimTargets{model, c, pairs}, n, false, stream, reader);
    mem_heap_free(pairs);
    if (rc < 0) return -1;
    return dim_params_read(model, stream, reader);
}

int dim_album_columns_read(ProjectModel* model, int n, FILE* stream, ProjFileReader* reader)
{
    if (sheet_count(model) <= 0) return 1;
    if (n < 0) return 0;
    int c = 0;
    int32_t* pairs = dim_columns_index_read(model, kAlbumBlocks.index, &c, stream, reader);
    if (!pairs) return 0;
    int rc = 0;
    for (int i = 0; i < c && rc == 0; ++i) {
        // Pairs naming no entity of a sheet reach no record (neither a model dimension).
        if (pairs[2 * i] < 1 || !sheet_entity(model, pairs[2 * i], pairs[2 * i + 1]) || pairs[2 * i + 1] < 1) {
            pairs[2 * i] = -1, pairs[2 * i + 1] = 0;
            continue;
        }
        rc = sheet_entity_dim_records_alloc_at(model, pairs[2 * i], pairs[2 * i + 1]);
    }
    if (rc == 0) rc = columns_chain(kAlbumBlocks, DimTargets{model, c, pairs}, n, true, stream, reader);
    mem_heap_free(pairs);
    return rc == 0 ? 1 : 0;
}

int dim_params_read(ProjectModel* model, FILE* stream, ProjFileReader* reader)
{
    const int c = dim_count_get(model);
    if (c <= 0) return 0;
    const DimTargets t{model, c, nullptr};
    BlockColumns b;
    if (projfile_columns_open(&b, stream, BLK_BEM_PARA_INTS, PF_TYPE_INT32, reader) != 0) return -1;
    if (dim_int_column(&b, t, [](DimRecord* r, int v) { r->param.param_flags = v; }) < 0) return -1;
    if (dim_int_column(&b, t, [](DimRecord* r, int v) { r->param.name_mode = v; }) < 0) return -1;
    if (dim_int_column(&b, t, [](DimRecord* r, int v) { r->param.end_side = v; }) < 0) return -1;
    if (dim_int_column(&b, t, [](DimRecord* r, int v) { r->param.position_mode = v; }) < 0) return -1;
    if (dim_int_column(&b, t, [](DimRecord* r, int v) { r->flags = v; }) < 0) return -1;
    DimInts counts(&b, c);
    if (!counts) return -1;
    dim_int_column(&b, t, [](DimRecord* r, int v) { r->param.param_seq = v; });

    // Part ids: a count per dimension, then all ids; the counts must fit the block.
    BlockColumns p;
    if (projfile_columns_open(&p, stream, BLK_BEM_PARA_INTS1, PF_TYPE_INT32, reader) == 0) {
        DimInts parts(&p, c);
        int64_t sum = 0;
        for (int i = 0; parts && i < c; ++i) sum += parts[i] > 0 ? parts[i] : 0;
        DimInts ids(&p, parts ? sum : -1);
        for (int i = 0, at = 0; ids && i < c; ++i) {
            if (parts[i] <= 0) continue;
            IntList list{};
            for (int j = 0; j < parts[i]; ++j) list_int_append(ids[at + j], &list);
            at += parts[i];
            dim_param_parts_set(model, i + 1, 0, &list);
            list_int_free(&list);
        }
    }

    BlockColumns d;
    const int have_doubles = projfile_columns_open(&d, stream, BLK_BEM_PARA_DOUBS, PF_TYPE_DOUBLE, reader) == 0;
    for (int i = 1; i <= c; ++i) {
        DimRecord* r = dim_record_get(model, 0, i);
        const int n = counts[i - 1];
        if (!r || r->param.position_mode == 2 || n <= 0) continue;
        if (!have_doubles) return -1;
        DimDoubles v(&d, n);
        if (!v || dim_param_positions_set(model, i, 0, n, v.v) < 0) return -1;
    }

    BlockColumns e;
    if (projfile_columns_open(&e, stream, BLK_BEM_PARA_DOUBS1, PF_TYPE_DOUBLE, reader) == 0 &&
        dim_double_column(&e, t, [](DimRecord* r, double v) { r->param.param_value1 = v; }) == 0 &&
        dim_double_column(&e, t, [](DimRecord* r, double v) { r->param.param_value2 = v; }) == 0)
        dim_double_column(&e, t, [](DimRecord* r, double v) { r->param.param_value3 = v; });

    dim_texts_per_dim(model, c, BLK_BEM_PARAVOR_UNI_LEN, BLK_BEM_PARAVOR_UNI_TXT, stream, reader,
                  [model](int i, const char16_t* text) { dim_param_preset_set(model, i, 0, text); });
    dim_texts_per_dim(model, c, BLK_BEM_PARABEZ_UNI_LEN, BLK_BEM_PARABEZ_UNI_TXT, stream, reader,
                  [model](int i, const char16_t* text) { dim_param_name_set(model, i, 0, text); });
    return 0;
}

void dim_style_text_store(DimRecord* r, int g, const char16_t* text)
{
    char16_t fit[DIM_STYLE_TEXT_CAP];
    if (g == 0) {
        if (ann_copy_fit(fit, DIM_FONT_CAP, text)) dim_style_font_set(&r->style, fit);
        return;
    }
    ann_copy_fit(fit, DIM_STYLE_TEXT_CAP, text);
    if (g == 1) dim_style_prefix_set(&r->style_texts, fit);
    if (g == 2) dim_style_suffix_set(&r->style_texts, fit);
    if (g == 4) dim_style_undertext_set(&r->style_texts, fit);
}

void dim_pen_blocks_read(const DimTargets& t, const int (&ids)[4], FILE* stream, ProjFileReader* reader)
{
    static void (*const setters[4])(DimStyle*, int) = {dim_style_text_pen_set, dim_style_line_pen_set,
                                                       dim_style_ext_pen_set, dim_style_term_pen_set};
    for (int k = 0; k < 4; ++k) {
        BlockColumns b;
        if (projfile_columns_open(&b, stream, ids[k], PF_TYPE_INT32, reader) != 0) continue;
        auto set = setters[k];
        dim_int_column(&b, t, [set](DimRecord* r, int v) { set(&r->style, pen_index_wrap(v, 128)); });
    }
}
