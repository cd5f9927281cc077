// Face cache of the font layer: fontconfig answers family and style with a file and
// face index; each file face is opened once with FreeType and HarfBuzz.
#include "platform/fontface_internal.h"

#include "core/memheap.h"

#include <fontconfig/fontconfig.h>
#include FT_TRUETYPE_TABLES_H
#include FT_OUTLINE_H

#include <climits>
#include <cstring>

namespace {

// One remembered answer of font_face_get, failures included, so that an unknown family is not
// looked up in fontconfig again. The entry owns family; face is borrowed from the faces table and
// null on failure.
struct MatchEntry {
    char* family;  // core heap, as asked
    int bold, italic;
    int status;    // font_face_get's answer
    FontFace* face;
};

// Owns the FreeType library, the faces and both tables. All zero is the valid empty state:
// last_match 0 is harmless because match_find compares it with match_count.
struct FontCache {
    FT_Library ft;
    FontFace** faces;
    int face_count, face_capacity;
    MatchEntry* matches;
    int match_count, match_capacity;
    int last_match;  // the answer given last: labels repeat their face
};

FontCache g_fonts;
// Goes up whenever the faces are released, so a holder of a FontFace pointer can compare numbers
// and see that its pointer is stale.
unsigned g_generation = 1;

char* dup_text(const char* s)
{
    size_t n = std::strlen(s) + 1;
    char* p = static_cast<char*>(mem_heap_malloc(n));
    if (p) std::memcpy(p, s, n);
    return p;
}

// Grows a table of T by doubling from 8 entries. 0 or -8001.
template <class T>
int table_reserve(T** items, int* capacity, int count)
{
    if (count < *capacity) return 0;
    int n = *capacity ? *capacity * 2 : 8;
    // items and capacity change only after success, so a failure leaves the old table usable.
    // Entries may move, so pointers into a table do not outlast its growth.
    void* p = mem_heap_realloc(*items, size_t(n) * sizeof(T));
    if (!p) return -8001;
    *items = static_cast<T*>(p);
    *capacity = n;
    return 0;
}

void tables_read(FontFace* f)
{
    FontTables& t = f->tables;
    // Fields of a table that the font lacks stay 0. FreeType marks a missing OS/2 table with
    // version 0xFFFF.
    std::memset(&t, 0, sizeof t);
    t.units_per_em = f->ft->units_per_EM;
    if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(f->ft, FT_SFNT_OS2));
        os2 && os2->version != 0xFFFF) {
        t.win_ascent = os2->usWinAscent;
        t.win_descent = os2->usWinDescent;
        t.typo_ascender = os2->sTypoAscender;
        t.typo_descender = os2->sTypoDescender;
        t.avg_char_width = os2->xAvgCharWidth;
    }
    if (const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(f->ft, FT_SFNT_HHEA))) {
        t.hhea_ascender = hhea->Ascender;
        t.hhea_descender = hhea->Descender;
        t.hhea_line_gap = hhea->Line_Gap;
    }
}

// Also clears up a face that is only partly built, as face_create needs on its error paths.
void face_close(FontFace* f)
{
    if (!f) return;
    if (f->hb) hb_font_destroy(f->hb);
    if (f->ft) FT_Done_Face(f->ft);
    mem_heap_free(f->path);
    mem_heap_free(f);
}

// Slant of a synthetic oblique as fontconfig's 90-synthetic rule gives it.
constexpr double synthetic_slant = 0.2;

int face_create(FontFace** out, const char* path, int index, int synth)
{
    if (!g_fonts.ft && FT_Init_FreeType(&g_fonts.ft) != 0) return -8006;
    auto* f = static_cast<FontFace*>(mem_heap_calloc(1, sizeof(FontFace)));
    if (!f) return -8001;
    f->loaded = UINT32_MAX;
    f->index = index;
    f->synth = synth;
    f->slant = (synth & FONT_SYNTH_OBLIQUE) ? synthetic_slant : 0.0;
    f->path = dup_text(path);
    if (!f->path) {
        face_close(f);
        return -8001;
    }
    // Bitmap-only fonts are refused, since the rest works on scalable outlines.
    if (FT_New_Face(g_fonts.ft, path, index, &f->ft) != 0 || !FT_IS_SCALABLE(f->ft)) {
        face_close(f);
        return -8006;
    }
    hb_blob_t* blob = hb_blob_create_from_file_or_fail(path);
    if (!blob) {
        face_close(f);
        return -8006;
    }
    // The low 16 bits choose the face within a collection; FreeType uses the higher ones for a
    // named instance of a variable font. Index 0x20001 gives face 1 here.
    hb_face_t* hbface = hb_face_create(blob, unsigned(index) & 0xFFFFu);
    // Drops only this function's reference. The face holds its own on the blob, as the font does
    // on the face, so destroying the font later frees all three.
    hb_blob_destroy(blob);
    f->hb = hb_font_create(hbface);
    hb_face_destroy(hbface);
    tables_read(f);
    if (f->tables.units_per_em <= 0) {
        face_close(f);
        return -8006;
    }
    // With the scale equal to the units per em, HarfBuzz gives positions in font units: at 2048,
    // an advance of half an em is 1024.
    hb_font_set_scale(f->hb, f->tables.units_per_em, f->tables.units_per_em);
    if (f->slant != 0) hb_font_set_synthetic_slant(f->hb, float(f->slant));
    *out = f;
    return 0;
}

// A family the asked one stands for: the asked family itself and the faces fontconfig's
// rules bind to it as substitutes (the metric-compatible aliases: "Arial" is answered by
// "Liberation Sans"). The families appended for any unknown name (the sans-serif list)
// are bound weakly and do not count.
bool family_stands_for(FcPattern* asked, FcPattern* match)
{
    FcChar8* name = nullptr;
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
        FcValue v;
        FcValueBinding binding = FcValueBindingWeak;
        for (int k = 0; FcPatternGetWithBinding(asked, FC_FAMILY, k, &v, &binding) == FcResultMatch; ++k)
            if (v.type == FcTypeString && binding != FcValueBindingWeak && FcStrCmpIgnoreCase(name, v.u.s) == 0)
                return true;
    }
    return false;
}

// fontconfig always answers with some face; only the asked family or a substitute bound
// to it counts, unless any answer will do (the generic family is a weak alias).
int family_lookup(FontFace** out, const char* family, int bold, int italic, bool any_answer = false)
{
    if (!FcInit()) return -8010;
    FcPattern* pat = FcPatternCreate();
    if (!pat) return -8001;
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pat, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // Adds the substitutes with their bindings to pat. This has to come before the match, and
    // family_stands_for reads the same bindings afterwards.
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult res = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pat, &res);
    if (!match) {
        FcPatternDestroy(pat);
        return -8010;
    }
    int status = -8010;
    FcChar8* file = nullptr;
    int index = 0;
    const bool counts = any_answer || family_stands_for(pat, match);
    if (counts && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        int synth = 0;
        FcBool embolden = FcFalse;
        if (FcPatternGetBool(match, FC_EMBOLDEN, 0, &embolden) == FcResultMatch && embolden)
            synth |= FONT_SYNTH_BOLD;
        FcMatrix* m = nullptr;
        if (FcPatternGetMatrix(match, FC_MATRIX, 0, &m) == FcResultMatch && m && m->xy != 0)
            synth |= FONT_SYNTH_OBLIQUE;
        // file points into match, so the face is opened before match is destroyed; face_create
        // keeps its own copy of the path.
        status = font_face_open(out, reinterpret_cast<const char*>(file), index, synth);
    }
    FcPatternDestroy(match);
    FcPatternDestroy(pat);
    return status;
}

// Family names are compared with case, so "Arial" and "arial" get separate entries. bold and
// italic must already be 0 or 1, as font_face_get makes them.
bool match_is(const MatchEntry& e, const char* family, int bold, int italic)
{
    return e.bold == bold && e.italic == italic && std::strcmp(e.family, family) == 0;
}

// The entry returned lies inside the matches table and is good only until that table grows.
MatchEntry* match_find(const char* family, int bold, int italic)
{
    int last = g_fonts.last_match;
    if (last >= 0 && last < g_fonts.match_count && match_is(g_fonts.matches[last], family, bold, italic))
        return &g_fonts.matches[last];
    for (int i = 0; i < g_fonts.match_count; ++i)
        if (match_is(g_fonts.matches[i], family, bold, italic)) {
            g_fonts.last_match = i;
            return &g_fonts.matches[i];
        }
    return nullptr;
}

} // namespace

// Faces are shared by path, index and synthetic style, so several families may lead to the same
// FontFace. The cache keeps ownership, and callers must not free it.
int font_face_open(FontFace** out, const char* path, int index, int synth)
{
    for (int i = 0; i < g_fonts.face_count; ++i) {
        FontFace* f = g_fonts.faces[i];
        if (f->index == index && f->synth == synth && std::strcmp(f->path, path) == 0) {
            *out = f;
            return 0;
        }
    }
    // Room is made before the face is created, so a finished face can always be stored.
    if (table_reserve(&g_fonts.faces, &g_fonts.face_capacity, g_fonts.face_count) < 0) return -8001;
    FontFace* f = nullptr;
    int rc = face_create(&f, path, index, synth);
    if (rc < 0) return rc;
    g_fonts.faces[g_fonts.face_count++] = f;
    *out = f;
    return 0;
}

// Answers 0 for the asked family or its substitute, 1 for the generic family in its place, and a
// negative code with out left untouched.
int font_face_get(FontFace** out, const char* family, int bold, int italic)
{
    bold = bold ? 1 : 0;
    italic = italic ? 1 : 0;
    if (!family) family = "";
    if (MatchEntry* e = match_find(family, bold, italic)) {
        if (e->status >= 0) *out = e->face;
        return e->status;
    }
    // The slot and the key are obtained before the lookup, so that its answer can be recorded
    // without another step that may fail.
    if (table_reserve(&g_fonts.matches, &g_fonts.match_capacity, g_fonts.match_count) < 0) return -8001;
    char* key = dup_text(family);
    if (!key) return -8001;
    FontFace* face = nullptr;
    int status = family[0] ? family_lookup(&face, family, bold, italic) : -8010;
    // Only "no such family" leads to the generic one. A matched file that cannot be opened gives
    // -8006, which is kept as the answer.
    if (status == -8010) {
        status = family_lookup(&face, font_generic_family, bold, italic, true);
        if (status == 0) status = 1;
    }
    if (status == -8001) {  // not an answer: the next call tries again
        mem_heap_free(key);
        return status;
    }
    g_fonts.matches[g_fonts.match_count++] = MatchEntry{key, bold, italic, status, face};
    if (status >= 0) *out = face;
    return status;
}

void font_faces_release()
{
    // Faces go before the library, because FT_Done_FreeType would destroy any still open and leave
    // face_close with dead handles.
    for (int i = 0; i < g_fonts.face_count; ++i) face_close(g_fonts.faces[i]);
    for (int i = 0; i < g_fonts.match_count; ++i) mem_heap_free(g_fonts.matches[i].family);
    mem_heap_free(g_fonts.faces);
    mem_heap_free(g_fonts.matches);
    if (g_fonts.ft) FT_Done_FreeType(g_fonts.ft);
    // Back to the empty state: the next request starts FreeType again and builds new tables.
    g_fonts = FontCache{};
    ++g_generation;
}

unsigned font_faces_generation()
{
    return g_generation;
}

FontFaceId font_face_id(const FontFace* face)
{
    return FontFaceId{face->path, face->index, face->synth};
}

// The result points into the face and ends with it at font_faces_release.
const FontTables* font_face_tables(const FontFace* face)
{
    return &face->tables;
}

// Asks with an empty pattern, so the answer comes from the configuration alone and not from a
// font. 1 is RGB, 2 is BGR; vertical, absent or unknown layouts give 0, as does a failure.
int font_default_pixel_geometry()
{
    if (!FcInit()) return 0;
    FcPattern* pat = FcPatternCreate();
    if (!pat) return 0;
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    int rgba = FC_RGBA_UNKNOWN;
    FcPatternGetInteger(pat, FC_RGBA, 0, &rgba);
    FcPatternDestroy(pat);
    return rgba == FC_RGBA_RGB ? 1 : rgba == FC_RGBA_BGR ? 2 : 0;
}
