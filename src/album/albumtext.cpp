// The album's text tables: the UTF-16 pair (with the second table of graphics names)
// or, in older files, the one ANSI block of fixed-width fields and counted texts.
#include "album/albument.h"

#include "album/albumsheet.h"
#include "album/albumwalk.h"
#include "album/sheetentget.h"
#include "album/sheetgfx.h"
#include "blockfile/bfblockids.h"
#include "blockfile/bfcontainer.h"
#include "blockfile/bfstrings.h"
#include "core/enc.h"
#include "core/memheap.h"
#include "core/str.h"
#include "model/fileref.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// Reads a text item's font face through fn(char16_t* face).
template <class Fn>
void item_font(HatchPatternText* t, Fn fn)
{
    sheet_text_edit(t, [&](SheetTextFields* f) { fn(f->font); });
}

// The file path of an entity without a file reference becomes its reference.
void entity_path(ProjectModel* model, int sheet, int entity, const char16_t* path)
{
    if (sheet_entity_string_id(model, sheet, entity) == 0) sheet_entity_set_file_path(model, sheet, entity, path);
}

// A picture count comes from ALBUM_INT alone; only a record whose corners ALBUM_DOUBLE
// held keeps its pictures, so no other count sizes the array of references.
void picture_path(ProjectModel* model, HatchPattern* g, int64_t i, const char16_t* path)
{
    int index = 0;
    if (!path[0] || !g->file_frames || (!g->files && sheet_graphics_ints(&g->files, g->file_count) < 0)) return;
    if (fileref_find_or_add(model, &index, path) == 0) g->files[i] = fileref_id_from_index(model, index);
}

void show_all_layers(SheetEntity* e)
{
    std::memset(e->layers, '1', SHEET_LAYER_CHARS);
    e->layers[SHEET_LAYER_CHARS] = 0;
}

// Strings handed out one after the other from a table; past its end they are empty.
struct Seq {
    BlockStrings* t;
    int next = 0;
    int64_t left() const { return next < t->count ? t->count - next : 0; }
    void copy(char16_t* out, int n) { projfile_strings_copy(t, next++, out, n); }
    void take(char16_t** owned) { projfile_strings_take(t, next++, owned); }
};

// The UTF-16 table: the sheet texts, then each sheet's entity texts, in file order.
void album_read_texts_utf16(ProjectModel* model, BlockStrings* t)
{
    Seq q{t};
    const int n = sheet_count(model);
    for (int s = 1; s <= n; ++s) q.copy(sheet_get(model, s)->name, SHEET_TEXT_UNITS);
    for (int s = 1; s <= n; ++s) q.copy(sheet_get(model, s)->second_text, SHEET_SHORT_TEXT_UNITS);
    for (int s = 1; s <= n; ++s) q.copy(sheet_get(model, s)->printer, SHEET_TEXT_UNITS);
    for (int s = 1; s <= n; ++s) q.copy(sheet_get(model, s)->fourth_text, SHEET_TEXT_UNITS);
    for (int s = 1; s <= n; ++s) q.copy(sheet_get(model, s)->font, SHEET_TEXT_UNITS);
    for (int s = 1; s <= n; ++s) q.copy(sheet_get(model, s)->header, SHEET_TEXT_UNITS);
    char16_t path[SHEET_TEXT_UNITS + 4];
    for (int s = 1; s <= n; ++s) {
        AlbumSheet* sheet = sheet_get(model, s);
        const int m = sheet->entity_count;
        SheetEntity* ent = sheet->entities;
        for (int e = 1; e <= m; ++e) {
            show_all_layers(&ent[e]);
            q.copy(path, SHEET_TEXT_UNITS + 4);
            entity_path(model, s, e, path);
        }
        for (int e = 1; e <= m; ++e) q.copy(ent[e].font, SHEET_FONT_UNITS);
        for (int e = 1; e <= m; ++e) q.take(&ent[e].text);
        // Past the table's end every path is empty: the picture counts stop there.
        for (int e = 1; e <= m; ++e)
            for (int64_t i = 1, k = std::min<int64_t>(ent[e].graphics.file_count, q.left()); i <= k; ++i) {
                q.copy(path, SHEET_TEXT_UNITS + 4);
                picture_path(model, &ent[e].graphics, i, path);
            }
        for (int e = 1; e <= m; ++e)
            for (int i = 1; i <= ent[e].graphics.text_count; ++i) item_font(&ent[e].graphics.texts[i], [&](char16_t* f) { q.copy(f, SHEET_FONT_UNITS); });
        for (int e = 1; e <= m; ++e)
            for (int i = 1; i <= ent[e].graphics.text_count; ++i) q.take(&ent[e].graphics.texts[i].text);
    }
}

// Graphics names: one string per entity; an empty one keeps the name.
void read_names(const AlbumReadCtx& c)
{
    if (!projfile_block_exists(BLK_ALBUM_TCH2_UNI_LEN, c.reader)) return;
    BlockStrings t{};
    const int count = projfile_block_count(BLK_ALBUM_TCH2_UNI_LEN, c.reader);
    if (projfile_strings_open(&t, count, BLK_ALBUM_TCH2_UNI_LEN, BLK_ALBUM_TCH2_UNI_TXT, 0, 0, c.stream, c.reader) == 0) {
        int k = 0;
        album_each_entity(c.model, [&](SheetEntity* e) {
            char16_t name[sizeof e->graphics.name / sizeof(char16_t)];
            if (projfile_strings_copy(&t, k++, name, int(std::size(name)))) std::memcpy(e->graphics.name, name, sizeof name);
        });
    }
    projfile_strings_free(&t);
}

// A cursor over the ANSI block; a field past its end ends the reading.
struct Bytes {
    const uint8_t* p;
    int64_t left;
    bool ok = true;
    const uint8_t* take(int64_t n)
    {
        if (!ok || n > left) {
            ok = false;
            return nullptr;
        }
        const uint8_t* r = p;
        p += n, left -= n;
        return r;
    }
    // A fixed-width field into out (at most units - 1 characters, up to the first NUL).
    void field(int64_t width, char16_t* out, int units)
    {
        const uint8_t* f = take(width);
        int k = 0;
        for (; f && k < width && k < units - 1 && f[k]; ++k) out[k] = enc_cp1252_to_unit(f[k]);
        if (f) out[k] = 0;
    }
    // A 16-bit little-endian length and that many bytes, as an owned text (null when empty).
    void counted(char16_t** owned)
    {
        const uint8_t* h = take(2);
        if (!h) return;
        const int n = h[0] | h[1] << 8;
        const uint8_t* f = take(n);
        if (!f) return;
        int len = 0;
        while (len < n && f[len]) ++len;
        mem_heap_free(*owned);
        *owned = nullptr;
        if (len == 0) return;
        *owned = static_cast<char16_t*>(mem_heap_calloc(size_t(len) + 1, sizeof(char16_t)));
        for (int k = 0; *owned && k < len; ++k) (*owned)[k] = enc_cp1252_to_unit(f[k]);
    }
};

void album_read_texts_ansi(ProjectModel* model, Bytes& b)
{
    const int n = sheet_count(model);
    for (int s = 1; s <= n; ++s) b.field(256, sheet_get(model, s)->name, SHEET_TEXT_UNITS);
    for (int s = 1; s <= n; ++s) b.field(128, sheet_get(model, s)->second_text, SHEET_SHORT_TEXT_UNITS);
    for (int s = 1; s <= n; ++s) b.field(256, sheet_get(model, s)->printer, SHEET_TEXT_UNITS);
    for (int s = 1; s <= n; ++s) b.field(256, sheet_get(model, s)->fourth_text, SHEET_TEXT_UNITS);
    for (int s = 1; s <= n; ++s) b.field(256, sheet_get(model, s)->font, SHEET_TEXT_UNITS);
    for (int s = 1; s <= n; ++s) b.field(256, sheet_get(model, s)->header, SHEET_TEXT_UNITS);
    char16_t path[264];
    for (int s = 1; s <= n && b.ok; ++s) {
        AlbumSheet* sheet = sheet_get(model, s);
        const int m = sheet->entity_count;
        SheetEntity* ent = sheet->entities;
        for (int e = 1; e <= m; ++e) {
            show_all_layers(&ent[e]);
            b.field(260, path, 264);
            if (b.ok) entity_path(model, s, e, path);
        }
        for (int e = 1; e <= m; ++e) {
            const uint8_t* layers = b.take(256);
            for (int k = 1; layers && k <= 255; ++k) ent[e].layers[k] = char(layers[k - 1]);
        }
        for (int e = 1; e <= m; ++e) {
            const uint8_t* flags = b.take(1);
            if (flags) ent[e].frame_flags = flags[0];
        }
        for (int e = 1; e <= m; ++e) b.field(32, ent[e].font, SHEET_FONT_UNITS);
        for (int e = 1; e <= m; ++e) b.counted(&ent[e].text);
        for (int e = 1; e <= m && b.ok; ++e)
            for (int64_t i = 1; i <= ent[e].graphics.file_count && b.ok; ++i) {
                b.field(260, path, 264);
                if (b.ok) picture_path(model, &ent[e].graphics, i, path);
            }
        for (int e = 1; e <= m; ++e)
            for (int i = 1; i <= ent[e].graphics.text_count; ++i) item_font(&ent[e].graphics.texts[i], [&](char16_t* f) { b.field(32, f, SHEET_FONT_UNITS); });
        for (int e = 1; e <= m; ++e)
            for (int i = 1; i <= ent[e].graphics.text_count; ++i) b.counted(&ent[e].graphics.texts[i].text);
    }
}

}  // namespace

int album_read_texts(const AlbumReadCtx& c)
{
    if (projfile_block_exists(BLK_ALBUM_TCHAR_UNI_LEN, c.reader)) {
        BlockStrings t{};
        const int count = projfile_block_count(BLK_ALBUM_TCHAR_UNI_LEN, c.reader);
        if (projfile_strings_open(&t, count, BLK_ALBUM_TCHAR_UNI_LEN, BLK_ALBUM_TCHAR_UNI_TXT, 0, 0, c.stream,
                                  c.reader) == 0)
            album_read_texts_utf16(c.model, &t);
        projfile_strings_free(&t);
        read_names(c);
        return 0;
    }
    BlockColumns b;
    // Character or byte elements: the same one-byte layout.
    if (projfile_columns_open(&b, c.stream, BLK_ALBUM_TCHAR, PF_TYPE_ANSI, c.reader) != 0 &&
        projfile_columns_open(&b, c.stream, BLK_ALBUM_TCHAR, PF_TYPE_BYTE, c.reader) != 0)
        return 0;
    const int64_t size = b.left;
    BlockRun<uint8_t> raw(&b, size);
    if (!raw) return -1;
    Bytes bytes{raw.v, size};
    album_read_texts_ansi(c.model, bytes);
    return 0;
}
