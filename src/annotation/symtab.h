// 2-D symbols of the model: small drawings of segments and texts in sheet millimetres
// around an origin, placed in one view kind. The table is sized exactly (count + 1).
#pragma once
#include <cstdint>

struct ProjectModel;

enum : int { SYMBOL_STRING_UNITS = 256 };

struct SymbolSegment {
    double start[3];
    double end[3];
    int32_t pen;
    int32_t line_type;
};

struct SymbolText {
    int32_t pen;
    double pos[3];
    double angle;
    double height;
    double width;
    char16_t text[SYMBOL_STRING_UNITS];
    char16_t face[SYMBOL_STRING_UNITS];
};

struct Symbol2D {
    int32_t spare;
    int32_t view_kind;
    double origin[3];
    double second[3];
    int32_t segment_count;
    SymbolSegment* segments;  // owned, 1-based
    int32_t text_count;
    SymbolText* texts;  // owned, 1-based
};

// What the project reader read from SYMBOL_INT, SYMBOL_DOUBLE and SYMBOL_CHAR: the
// lengths are those of SYMBOL_KEY; texts and faces are string_count fields of 256 units.
struct SymbolStreams {
    const int32_t* ints;
    int64_t int_count;
    const double* doubles;
    int64_t double_count;
    const char16_t* texts;
    const char16_t* faces;
    int64_t string_count;
};

int symbol_count_get(ProjectModel* model);
int symbol_count_set(ProjectModel* model, int n);
Symbol2D* symbol_get(ProjectModel* model, int i);
int symbol_view_kind_get(ProjectModel* model, int i);
// Segments and texts of symbol i; 0 for a bad index.
int symbol_segment_count(ProjectModel* model, int i);
int symbol_text_count(ProjectModel* model, int i);
// One more segment or text on symbol i (strings cut to 255 units); 0 when the memory
// cannot be had or the index is bad (nothing changes), else 1.
int symbol_segment_append(ProjectModel* model, int i, const double* start, const double* end, int pen,
                          int line_type);
int symbol_text_append(ProjectModel* model, int i, int pen, const double* pos, double angle, double height,
                       double width, const char16_t* text, const char16_t* face);
// Builds every symbol of the count from the streams, each read checked against its
// length: a symbol whose data runs past a stream, or with a negative count, ends the
// fill and it and the later symbols stay empty. 0, or -1 when that happened.
int symbols_fill(ProjectModel* model, const SymbolStreams* s);
// Records for b symbols, slots a + 1..b zeroed; 1, or 0 out of memory (unchanged).
int symbols_grow(ProjectModel* model, int a, int b);
void symbols_free(ProjectModel* model);
