// Line-type table, built-in patterns and the pattern rasteriser.
#include "appearance/linetype.h"

#include <cmath>
#include <cstring>

#include "appearance/gpuhooks.h"
#include "model/optload.h"
#include "core/mathdeg.h"
#include "core/memheap.h"
#include "core/str.h"
#include "platform/strtab.h"

namespace {

// Both arrays are indexed by line-type number and grow together. As slot 0 is unused, a capacity
// of 64 holds 63 types.
struct LinetypeTable {
    int count;
    int capacity;                   // slots of both arrays, slot 0 unused
    // Each used slot owns its name, visual and dashes, which linetype_free releases.
    LineType* types;
    LinetypeTextureSet* textures;
};

// Shared by all models. Growth may move the arrays, so a pointer from linetype_get or
// linetype_textures_get must not be kept across linetype_add.
LinetypeTable table;

struct BuiltinType {
    const char16_t* visual;
    int count;
    double dashes[8];
    int name_id;
    const char16_t* english;  // used while the string table has no text for the id
};

// The position here fixes the number that files and name_builtin use, so the order must stay. Dash
// Dot reads as a dash of 17, a gap of 4, a dot and a gap of 4.
const BuiltinType builtin[10] = {
    {u"--------------", 1, {1}, 21097, u"Solid"},
    {u"----  ----  ----", 2, {8.5, 4}, 21098, u"Dashes"},
    {u"---- . ---- . ----", 4, {17, 4, 0, 4}, 21099, u"Dash Dot"},
    {u"--  --  --  --  --", 2, {5, 2.5}, 21100, u"Small Dashes"},
    {u"---- . . ---- . . ----", 6, {17, 3.5, 0, 3.5, 0, 3.5}, 21101, u"Dash Dot Dot"},
    {u". . . . . . . .", 2, {0, 3.75}, 22059, u"Lt 6"},
    {u"----  --  ----  --  ----", 4, {17, 2.75, 5, 2.75}, 22060, u"Lt 7"},
    {u"---- . . . ---- . . . ----", 8, {17, 3.25, 0, 3.25, 0, 3.25, 0, 3.25}, 22061, u"Lt 8"},
    {u"-- . -- . --", 4, {5, 3.75, 0, 3.75}, 22062, u"Lt 9"},
    {u"---- . -- . ----", 8, {17, 3.25, 0, 3.25, 5, 3.25, 0, 3.25}, 22063, u"Lt 10"},
};

// Line-type numbers come from files: anything outside the table reads line type 1.
const LineType* type_of(int index)
{
    if (index >= 1 && index <= table.count) return &table.types[index];
    return table.count >= 1 ? &table.types[1] : nullptr;
}

// Both arrays to twice their capacity, or 64 when empty.
int model_array_resize_linetypes()
{
    const int want = table.capacity == 0 ? 64 : table.capacity * 2;
    if (want <= table.capacity) return -1;
    auto* types = static_cast<LineType*>(mem_heap_realloc(table.types, size_t(want) * sizeof(LineType)));
    if (!types) return -1;
    // Stored at once, because the reallocation may have released the old block and the next one
    // can still fail.
    table.types = types;
    auto* textures =
        static_cast<LinetypeTextureSet*>(mem_heap_realloc(table.textures, size_t(want) * sizeof(LinetypeTextureSet)));
    if (!textures) return -1;  // the larger type array is kept; capacity stays the old one
    table.textures = textures;
    // Texture slots are not cleared here; linetype_add initialises each before its first use.
    std::memset(static_cast<void*>(types + table.capacity), 0, size_t(want - table.capacity) * sizeof(LineType));
    table.capacity = want;
    return 0;
}

void name_builtin(int index)
{
    // The index must be within 1..10 and within the table; the caller's loop ensures both.
    const BuiltinType& b = builtin[index - 1];
    const char16_t* text = strtab_load(b.name_id);
    if (!text[0]) text = b.english;
    str_set_copy(&table.types[index].name, str_to_file_name(text, 1));
}

int add_builtin(ProjectModel* model, const BuiltinType& b)
{
    const int i = linetype_add(model);
    if (i < 0) return -1;
    // Taken after linetype_add, which may have moved the array.
    LineType& t = table.types[i];
    t.dashes = static_cast<double*>(mem_heap_malloc(size_t(b.count) * sizeof(double)));
    if (!t.dashes || str_set_copy(&t.visual, b.visual) < 0) {
        // A type without its dashes would draw solid: leave it out altogether.
        linetype_free(&t);
        // Gives the slot back. Its texture set is freshly initialised, so there is nothing to
        // delete from the renderer.
        --table.count;
        return -1;
    }
    std::memcpy(t.dashes, b.dashes, size_t(b.count) * sizeof(double));
    t.dash_count = b.count;
    return 0;
}

// Takes up to `want` from the elements next to i, walking in direction step
// cyclically; each gives only what it has above the minimum l.
void take_from_neighbours(double* b, int count, int i, int step, double want, double l)
{
    // k stops short of count, so the walk does not come back to element i itself.
    for (int k = 1; k < count && want >= math_tolerance; ++k) {
        // Adding count keeps the index from going negative: with 4 elements, i = 0 and step -1,
        // the first neighbour is (-1 + 4) % 4 = 3.
        const int j = ((i + step * k) % count + count) % count;
        const double spare = b[j] - l;
        if (spare <= 0) continue;
        // Giving no more than the spare keeps the neighbour at or above l.
        const double give = spare < want ? spare : want;
        b[j] -= give;
        want -= give;
    }
}

void solid(int n, void* target, LinetypeCellFn cell)
{
    for (int c = 0; c < n; ++c) cell(target, c, 1.0);
}

}  // namespace

int linetype_count() { return table.count; }

void linetype_count_set(ProjectModel*, int count)
{
    // Can only shrink the table; growing goes through linetype_add.
    if (count < 0 || count > table.count) return;
    for (int i = count + 1; i <= table.count; ++i) {
        // Released slots must own nothing afterwards, because linetype_add overwrites them without
        // freeing.
        linetype_free(&table.types[i]);
        ogl2_linetype_textures_free(&table.textures[i]);
    }
    table.count = count;
}

const LineType* linetype_get(int index)
{
    return index >= 1 && index <= table.count ? &table.types[index] : nullptr;
}

int linetype_dashes_set(ProjectModel*, int index, int n, const double* dashes)
{
    if (index < 1 || index > table.count || n < 0) return -8002;
    double* copy = nullptr;
    if (n > 0) {
        // Copying before the old list is freed leaves the type intact when memory runs out, and
        // allows dashes to point into that same list.
        copy = static_cast<double*>(mem_heap_malloc(size_t(n) * sizeof(double)));
        if (!copy) return -8001;
        std::memcpy(copy, dashes, size_t(n) * sizeof(double));
    }
    LineType& t = table.types[index];
    mem_heap_free(t.dashes);
    t.dashes = copy;
    t.dash_count = n;
    // The textures were made for the old pattern; the reset clears the built flag.
    ogl2_linetype_textures_free(&table.textures[index]);
    return 0;
}

void ogl2_linetype_textures_init(LinetypeTextureSet* set) { *set = LinetypeTextureSet{0, {}, 1.0}; }

void ogl2_linetype_textures_free(LinetypeTextureSet* set)
{
    // Reads the flag, so a set must have been initialised before it is freed. The reset afterwards
    // makes a second call harmless.
    if (set->built) appearance_gpu_linetype_textures_delete(set->names);
    ogl2_linetype_textures_init(set);
}

void ogl2_linetype_textures_free_all()
{
    for (int t = 1; t <= linetype_count(); ++t) ogl2_linetype_textures_free(linetype_textures_get(t));
}

LinetypeTextureSet* linetype_textures_get(int index)
{
    return index >= 1 && index <= table.count ? &table.textures[index] : nullptr;
}

int linetype_dash_count(ProjectModel*, int index)
{
    const LineType* t = type_of(index);
    return t ? t->dash_count : 0;
}

double linetype_dash_get(ProjectModel*, int index, int element)
{
    const LineType* t = type_of(index);
    if (!t || !t->dashes || element < 0 || element >= t->dash_count) return 1;
    return t->dashes[element];
}

double linetype_pattern_length(ProjectModel* model, int index)
{
    const LineType* t = type_of(index);
    if (!t || t->dash_count < 1) return 0;
    double sum = 0;
    for (int k = 0; k < t->dash_count; ++k) {
        // Without a dash array each element counts as length 1, as in linetype_dash_get.
        const double d = t->dashes ? t->dashes[k] : 1.0;
        if (d > math_tolerance) sum += d;
    }
    // Dash Dot sums to 17 + 4 + 0 + 4 = 25, so a base length of 0.5 mm gives a pattern of 12.5 mm.
    return opt_pattern_length_get(model) * sum;
}

void linetype_scale_set(ProjectModel* model, double base_mm)
{
    if (base_mm < math_tolerance) return;
    opt_pattern_length_set(model, base_mm);
    opt_pattern_length_default_set(model, base_mm);
}

int linetype_add(ProjectModel*)
{
    // The 2 stands for slot 0 and the new type. With capacity 64 a count of 62 still fits as index
    // 63, while a count of 63 makes the arrays grow.
    if (table.capacity < table.count + 2 && model_array_resize_linetypes() < 0) return -1;
    const int i = ++table.count;
    table.types[i] = LineType{};
    ogl2_linetype_textures_init(&table.textures[i]);
    return i;
}

// Frees what the type owns, not the LineType itself, and resets it so that the pointers cannot be
// freed twice.
void linetype_free(LineType* type)
{
    if (!type) return;
    mem_heap_free(type->name);
    mem_heap_free(type->visual);
    mem_heap_free(type->dashes);
    *type = LineType{};
}

void linetype_table_clear(ProjectModel* model)
{
    // Must come before the arrays are freed, since it releases the strings, dashes and textures
    // held in their slots.
    linetype_count_set(model, 0);
    mem_heap_free(table.types);
    mem_heap_free(table.textures);
    table = LinetypeTable{};
}

// Expects an empty table: the types are appended, but the naming step addresses slots 1 to 10.
// After a failure the types already added stay, still unnamed.
int linetype_defaults_set(ProjectModel* model)
{
    for (const BuiltinType& b : builtin)
        if (add_builtin(model, b) < 0) return -1;
    linetype_default_names_set();
    return 0;
}

void linetype_default_names_set()
{
    for (int i = 1; i <= 10 && i <= table.count; ++i) name_builtin(i);
}

int linetype_pattern_rasterize(ProjectModel*, int index, int n, void* target, int m, LinetypeCellFn cell)
{
    if (n < 1 || !cell) return -1;
    const LineType* t = type_of(index);
    const int count = t && t->dashes ? t->dash_count : 0;
    double total = 0;
    for (int k = 0; k < count; ++k)
        if (t->dashes[k] > math_tolerance) total += t->dashes[k];
    // Solid when there is no gap, no length to divide by, or too little room: 8 elements of at
    // least 16 cells need 128. The 64-bit product cannot overflow.
    if (count < 2 || total < math_tolerance || int64_t(count) * m > n) {
        solid(n, target, cell);
        return 0;
    }
    auto* b = static_cast<double*>(mem_heap_malloc(size_t(count) * sizeof(double)));
    if (!b) {  // without a work buffer a solid line still shows the edge
        solid(n, target, cell);
        return 0;
    }
    // From here on the elements are shares of the whole pattern, with a sum of about 1.
    for (int k = 0; k < count; ++k) b[k] = t->dashes[k] / total;

    // Every element gets at least l, half of each deficit taken from either side.
    const double l = double(m > 2 ? m : 2) / n;
    // Dash Dot with n = 50 and m = 2 has shares 0.68, 0.16, 0, 0.16 and l = 0.04. The dot takes
    // 0.02 from each neighbouring gap, giving 0.68, 0.14, 0.04, 0.14: 34, 7, 2 and 7 cells.
    for (int i = 0; i < count; ++i) {
        if (b[i] >= l) continue;
        const double half = (l - b[i]) / 2;
        take_from_neighbours(b, count, i, -1, half, l);
        take_from_neighbours(b, count, i, +1, half, l);
        b[i] = l;
    }

    double end = 0;
    int c = 0;
    for (int j = 0; j < count; ++j) {
        // A running sum in cells; the example above ends its elements at 34, 41, 43 and 50.
        end += n * b[j];
        // Sums that should land on a cell boundary must not fall a rounding error short.
        if (std::fabs(end - std::round(end)) < 1e-9) end = std::round(end);
        const double v = j % 2 == 0 ? 1.0 : 0.0;
        int last = int(end);
        // Keeps the callback within cells 0..n-1 if the sum ends above n.
        if (last > n) last = n;
        for (; c < last; ++c) cell(target, c, v);
        if (c < n) {
            const double f = end - c;
            cell(target, c, f * v + (1 - f) * (1 - v));
        }
    }
    mem_heap_free(b);
    return 0;
}
