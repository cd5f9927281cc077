// Shared by the dimension block readers: runs of columns over a list of dimensions.
#pragma once
#include <cstdint>
#include <cstdio>

#include "annotation/dimtab.h"
#include "blockfile/bfcolumns.h"
#include "blockfile/bfstrings.h"
#include "blockfile/bfcontainer.h"
#include "core/membuf.h"
#include "core/memheap.h"

struct ProjFileReader;

// The dimensions a run of columns goes to, in column order: (sheet, dimension) pairs,
// or the model's dimensions 1..count.
struct DimTargets {
    ProjectModel* model;
    int count;
    const int32_t* pairs;  // 2 per dimension; null: sheet 0, dimension i + 1

    int sheet(int i) const { return pairs ? pairs[2 * i] : 0; }
    int dim(int i) const { return pairs ? pairs[2 * i + 1] : i + 1; }
    DimRecord* rec(int i) const { return dim_record_get(model, sheet(i), dim(i)); }
};

using DimInts = BlockRun<int32_t>;
using DimDoubles = BlockRun<double>;

// One int32 column through a setter on the dimension's record.
template <class Fn>
int dim_int_column(BlockColumns* b, const DimTargets& t, Fn fn)
{
    DimInts v(b, t.count);
    if (!v) return -1;
    for (int i = 0; i < t.count; ++i)
        if (DimRecord* r = t.rec(i)) fn(r, v[i]);
    return 0;
}

template <class Fn>
int dim_double_column(BlockColumns* b, const DimTargets& t, Fn fn)
{
    DimDoubles v(b, t.count);
    if (!v) return -1;
    for (int i = 0; i < t.count; ++i)
        if (DimRecord* r = t.rec(i)) fn(r, v[i]);
    return 0;
}

// k values per dimension; fn(record, the dimension's k values).
template <class T, class Fn>
int dim_wide_column(BlockColumns* b, const DimTargets& t, int k, Fn fn)
{
    BlockRun<T> v(b, int64_t(t.count) * k);
    if (!v) return -1;
    for (int i = 0; i < t.count; ++i)
        if (DimRecord* r = t.rec(i)) fn(r, &v.v[int64_t(i) * k]);
    return 0;
}

inline int dim_skip_column(BlockColumns* b, const DimTargets& t, int k = 1)
{
    return projfile_columns_skip(b, int64_t(t.count) * k);
}

// Four optional pen blocks: text, line, extension-line and terminator pens, each value
// folded into 1..128.
void dim_pen_blocks_read(const DimTargets& t, const int (&ids)[4], FILE* stream, ProjFileReader* reader);

// Caps of the fixed-size text buffers: font names and the other style texts.
enum { DIM_FONT_CAP = 32, DIM_STYLE_TEXT_CAP = 128 };

// Stores text group g (0 font, 1 prefix, 2 suffix, 4 under-text) of a dimension by the
// fixed-buffer rule: a font that does not fit stays as it was, a style text is cleared.
void dim_style_text_store(DimRecord* r, int g, const char16_t* text);

// One text per dimension of a (LEN, TXT) pair: fn(dimension, text or null). A pair
// holding fewer texts than dimensions gives null for the rest.
template <class Fn>
void dim_texts_per_dim(ProjectModel*, int c, int len_id, int txt_id, FILE* stream, ProjFileReader* reader, Fn fn)
{
    if (c <= 0) return;
    const int have = projfile_block_count(len_id, reader);
    MemBuffer<char16_t*> texts(int64_t(c) + 1);
    if (texts.p) projfile_strings_read_all(stream, texts.p, have < c ? have : c, len_id, txt_id, reader);
    for (int i = 1; i <= c; ++i) {
        fn(i, texts.p ? texts.p[i] : nullptr);
        if (texts.p) mem_heap_free(texts.p[i]);
    }
}

