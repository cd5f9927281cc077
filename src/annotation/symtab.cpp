/*
 * Builds, extends and releases the model's table of 2-D symbols, a 1-based array kept in its
 * annotation tables beside a symbol count and the last allocated slot. symbols_fill walks the
 * integer, double and string streams through one Cursor, so the order of the reads in fill_one is
 * the layout of the data. The per-symbol getters and the append functions reach a record through
 * symbol_get, which turns a bad index into null. Each record owns two heap arrays, so it has to be
 * released before its slot is cleared or the table is freed.
 */
#include "annotation/symtab.h"

#include "annotation/anntables.h"
#include "blockfile/bfruns.h"
#include "core/memheap.h"
#include "model/model.h"
#include "model/options.h"

#include <cstring>

namespace {

AnnotationTables& tab(ProjectModel* model) { return model->annotation; }

// Clearing the whole record along with the two arrays keeps counts and pointers in step: the slot
// then reads as a symbol with no segments and no texts.
void release(Symbol2D* s)
{
    mem_heap_free(s->segments);
    mem_heap_free(s->texts);
    std::memset(s, 0, sizeof *s);
}

// Reads of the streams, each checked against what is left.
struct Cursor {
    const SymbolStreams* s;
    // Elements already taken from the ints, the doubles and the strings; fill_one advances t
    // itself, since strings are copied in place.
    int64_t i = 0, d = 0, t = 0;
    bool ints(int32_t* out, int n)
    {
        // Tested against the remainder before copying, so a short stream leaves both the output
        // and the position untouched.
        if (s->int_count - i < n) return false;
        std::memcpy(out, s->ints + i, sizeof(int32_t) * size_t(n));
        i += n;
        return true;
    }
    bool doubles(double* out, int n)
    {
        if (s->double_count - d < n) return false;
        std::memcpy(out, s->doubles + d, sizeof(double) * size_t(n));
        d += n;
        return true;
    }
};

// Values up to 20, negative ones included, pass unchanged; a larger one hands only its low byte to
// projfile_hex_digit, so 321 (0x141) passes 65.
int segment_pen(int v) { return v > 20 ? projfile_hex_digit(v & 0xff) : v; }

// Reads four ints and four doubles, then two ints and four doubles per segment, then one int, five
// doubles and a string pair per text. On false the record may be partly filled, and the caller
// releases it.
bool fill_one(Cursor& c, Symbol2D* sym)
{
    int32_t head[4];
    double place[4];
    if (!c.ints(head, 4) || !c.doubles(place, 4)) return false;
    const int s = head[2], t = head[3];
    // Each segment takes two ints, each text one: more than the stream holds is damage.
    if (s < 0 || t < 0 || 2 * int64_t(s) > c.s->int_count - c.i) return false;
    // The segments' ints are set aside first: with 10 ints left and 3 segments, at most 4 texts
    // pass. Testing before the allocations keeps a damaged count from asking for a huge block.
    if (t > c.s->int_count - c.i - 2 * int64_t(s) || t > c.s->string_count - c.t) return false;
    sym->view_kind = head[0];
    sym->origin[0] = place[0], sym->origin[1] = place[1];
    sym->second[0] = place[2], sym->second[1] = place[3];
    // The extra element is the unused slot 0; with it a count of zero still asks for memory, so
    // null can be treated as failure.
    sym->segments = static_cast<SymbolSegment*>(mem_heap_calloc(size_t(s) + 1, sizeof(SymbolSegment)));
    sym->texts = static_cast<SymbolText*>(mem_heap_calloc(size_t(t) + 1, sizeof(SymbolText)));
    if (!sym->segments || !sym->texts) return false;
    for (int k = 1; k <= s; ++k) {
        int32_t v[2];
        double xy[4];
        if (!c.ints(v, 2) || !c.doubles(xy, 4)) return false;
        SymbolSegment& g = sym->segments[k];
        g.pen = segment_pen(v[0]);
        g.line_type = v[1];
        g.start[0] = xy[0], g.start[1] = xy[1], g.end[0] = xy[2], g.end[1] = xy[3];
        // Raised slot by slot, so the count never covers a segment that was not read.
        sym->segment_count = k;
    }
    for (int k = 1; k <= t; ++k) {
        int32_t pen;
        double v[5];
        if (!c.ints(&pen, 1) || !c.doubles(v, 5)) return false;
        SymbolText& x = sym->texts[k];
        x.pen = pen;
        x.pos[0] = v[0], x.pos[1] = v[1], x.angle = v[2], x.height = v[3], x.width = v[4];
        // One index serves both streams, as text and face of the same number start at the same
        // unit offset: number 2 starts at unit 512.
        const int64_t at = c.t++ * SYMBOL_STRING_UNITS;
        std::memcpy(x.text, c.s->texts + at, sizeof x.text);
        std::memcpy(x.face, c.s->faces + at, sizeof x.face);
        // A field may use all 256 units without a terminator, so its last unit is given up for
        // one.
        x.text[SYMBOL_STRING_UNITS - 1] = x.face[SYMBOL_STRING_UNITS - 1] = 0;
        sym->text_count = k;
    }
    return true;
}

}  // namespace

int symbol_count_get(ProjectModel* model) { return tab(model).symbol_count; }

int symbol_count_set(ProjectModel* model, int n)
{
    // Sets the number alone and allocates nothing, which is why symbol_get also tests
    // symbols_last.
    tab(model).symbol_count = n;
    return n;
}

// The pointer goes into the table itself, so it must not be kept across symbols_grow, which may
// move the array.
Symbol2D* symbol_get(ProjectModel* model, int i)
{
    AnnotationTables& t = tab(model);
    return t.symbols && i >= 1 && i <= t.symbol_count && i <= t.symbols_last ? &t.symbols[i] : nullptr;
}

int symbol_view_kind_get(ProjectModel* model, int i)
{
    const Symbol2D* s = symbol_get(model, i);
    return s ? s->view_kind : 0;
}

int symbol_segment_count(ProjectModel* model, int i)
{
    const Symbol2D* s = symbol_get(model, i);
    return s ? s->segment_count : 0;
}

int symbol_text_count(ProjectModel* model, int i)
{
    const Symbol2D* s = symbol_get(model, i);
    return s ? s->text_count : 0;
}

namespace {

// Room for one more element of a 1-based array of n; null (array unchanged) out of memory.
template <class T>
T* grow_one(T*& items, int n)
{
    // Room for slot 0, the n elements in use and the new one at n + 1.
    void* p = mem_heap_realloc(items, sizeof(T) * (size_t(n) + 2));
    if (!p) return nullptr;
    items = static_cast<T*>(p);
    std::memset(&items[n + 1], 0, sizeof(T));
    // The first element may come with a fresh block, whose slot 0 holds garbage until cleared.
    if (n == 0) std::memset(&items[0], 0, sizeof(T));
    return &items[n + 1];
}

// A null input gives an empty string.
void copy_units(char16_t* out, const char16_t* in)
{
    int k = 0;
    for (; in && in[k] && k < SYMBOL_STRING_UNITS - 1; ++k) out[k] = in[k];
    out[k] = 0;
}

}  // namespace

int symbol_segment_append(ProjectModel* model, int i, const double* start, const double* end, int pen, int line_type)
{
    Symbol2D* s = symbol_get(model, i);
    SymbolSegment* g = s ? grow_one(s->segments, s->segment_count) : nullptr;
    if (!g) return 0;
    g->start[0] = start[0], g->start[1] = start[1];
    g->end[0] = end[0], g->end[1] = end[1];
    g->pen = pen;
    g->line_type = line_type;
    // Raised last, because grow_one needs the old count to place the new element.
    ++s->segment_count;
    return 1;
}

int symbol_text_append(ProjectModel* model, int i, int pen, const double* pos, double angle, double height,
                       double width, const char16_t* text, const char16_t* face)
{
    Symbol2D* s = symbol_get(model, i);
    SymbolText* x = s ? grow_one(s->texts, s->text_count) : nullptr;
    if (!x) return 0;
    x->pen = pen;
    x->pos[0] = pos[0], x->pos[1] = pos[1];
    x->angle = angle, x->height = height, x->width = width;
    copy_units(x->text, text);
    copy_units(x->face, face);
    ++s->text_count;
    return 1;
}

int symbols_grow(ProjectModel* model, int a, int b)
{
    if (b <= 0) return 1;
    AnnotationTables& t = tab(model);
    void* p = mem_heap_realloc(t.symbols, sizeof(Symbol2D) * (size_t(b) + 1));
    if (!p) return 0;
    t.symbols = static_cast<Symbol2D*>(p);
    // Slots up to a are kept: a = 3, b = 5 clears 4 and 5, and a = -1 clears everything from slot
    // 0. Cleared records are not released here, so the caller must have done that.
    const int from = a < 0 ? 0 : a + 1;
    if (from <= b) std::memset(&t.symbols[from], 0, sizeof(Symbol2D) * size_t(b - from + 1));
    t.symbols_last = b;
    return 1;
}

void symbols_free(ProjectModel* model)
{
    AnnotationTables& t = tab(model);
    // Runs to the last allocated slot, not to symbol_count, which can be set on its own.
    for (int i = t.symbols_last; i >= 1 && t.symbols; --i) release(&t.symbols[i]);
    mem_heap_free(t.symbols);
    t.symbols = nullptr;
    t.symbols_last = 0;
    t.symbol_count = 0;
}

int symbols_fill(ProjectModel* model, const SymbolStreams* s)
{
    int n = symbol_count_get(model);
    if (n <= 0) return 0;
    // Each symbol starts with four ints: a count the streams cannot hold is damage, and
    // only the symbols they can hold get records.
    const bool short_streams = int64_t(n) * 4 > s->int_count;
    // With a count of 10 and 22 ints, the count drops to 5; the fill still runs, but the result is
    // -1.
    if (short_streams) n = symbol_count_set(model, int(s->int_count / 4));
    AnnotationTables& t = tab(model);
    // Must come before symbols_grow, which zeroes the records and would lose their arrays.
    for (int i = t.symbols_last; i >= 1 && t.symbols; --i) release(&t.symbols[i]);
    if (!symbols_grow(model, -1, n)) {
        symbol_count_set(model, 0);
        return -1;
    }
    Cursor c{s};
    for (int i = 1; i <= n; ++i)
        if (!fill_one(c, &t.symbols[i])) {
            // Symbol i may hold arrays already. The count stays n, so this and the later symbols
            // remain valid indices with nothing in them.
            for (int k = i; k <= n; ++k) release(&t.symbols[k]);
            return -1;
        }
    // A project that brings symbols shows them.
    opt_show_symbols_set(model, 1);
    return short_streams ? -1 : 0;
}

void symbol_table_free(ProjectModel* model) { symbols_free(model); }
