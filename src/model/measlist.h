// The measurements left in the 3-D view: the stored list, the preview line that follows
// the cursor while one is taken, and the symbol points of the angle commands. All of it
// lives in the model's interaction state; nothing is written to a file.
#pragma once
#include <cstddef>
#include <cstdint>

struct ProjectModel;

constexpr int kMeasureTextUnits = 130;  // with the terminating zero

struct Measurement {
    double first[3], second[3];  // world coordinates
    int32_t pen;
    int32_t line_type;    // 1 solid
    int32_t width_addend;
    int32_t flags;        // 1 draw the text, 2 draw a tick scale
    int32_t arrowheads;   // 1 at the second point, 2 at both ends, else none
    double arrowhead_angle;
    int32_t view_window;  // 0 every view window
    char16_t text[kMeasureTextUnits];
    double width_factor, arrowhead_factor;
    int32_t style;  // 0 not drawn, 1 its pen, 2 and 3 a pen by facing
};

struct MeasurementList {
    int32_t count;
    int32_t last;  // highest allocated index; item 0 is never used
    Measurement* items;
};

struct MeasurePreview {
    double first[3], second[3];
    uint8_t shown;
    char16_t text[kMeasureTextUnits];
};

struct SymbolPoint {
    double x, y;
    int32_t kind;
    double size;
    int32_t pen;
};

struct SymbolPointList {
    int32_t count;
    int32_t last;
    SymbolPoint* items;
};

// The growth rule of the 1-based lists: room for n items (n + 1 slots), doubling from
// 32 slots; shrinking by halves once at most a quarter is used and 64 slots exist; n = 0
// frees. 0; -8001 with the array unchanged; -8002 for n above 2,147,483,646.
int measure_array_resize(void** items, int32_t* last, int64_t n, size_t item_size);
int measure_list_resize(Measurement** items, int32_t* last, int64_t n);

// Appends the preview line as a measurement, when the measuring mode is on and the
// preview is shown; the text only with flags bit 0. Nothing when the list cannot grow.
void measure_add(ProjectModel* model, int flags, int special_pen);
int measure_count_get(ProjectModel* model);
// The fields of item i, 1..count (not checked: callers loop over the count). The
// renderer reads the arrowheads field in place.
void measure_first_point_get(ProjectModel* model, int i, double* x, double* y, double* z);
void measure_second_point_get(ProjectModel* model, int i, double* x, double* y, double* z);
int measure_pen_get(ProjectModel* model, int i);
int measure_line_type_get(ProjectModel* model, int i);
int measure_width_addend_get(ProjectModel* model, int i);
int measure_flags_get(ProjectModel* model, int i);
double measure_arrowhead_angle_get(ProjectModel* model, int i);
int measure_view_window_get(ProjectModel* model, int i);
const char16_t* measure_text_get(ProjectModel* model, int i);
double measure_width_factor_get(ProjectModel* model, int i);
double measure_arrowhead_factor_get(ProjectModel* model, int i);
int measure_style_get(ProjectModel* model, int i);
// 1 when the measurement points away from the viewer of the transform's view.
int measure_line_facing(ProjectModel* model, int i, const struct ViewTransform* vt);

void measure_preview_start(ProjectModel* model, double x, double y, double z);
void measure_preview_end_set(ProjectModel* model, double x, double y, double z);
void measure_preview_shown_set(ProjectModel* model, int flag);
int measure_preview_shown_get(ProjectModel* model);
// Texts longer than the field are cut to 129 units.
void measure_preview_text_set(ProjectModel* model, const char16_t* text);
const char16_t* measure_preview_text_get(ProjectModel* model);
void measure_preview_first_get(ProjectModel* model, double* x, double* y, double* z);
void measure_preview_second_get(ProjectModel* model, double* x, double* y, double* z);

// The new count, or -8001.
int measure_symbol_add(ProjectModel* model, double x, double y, int kind, double size, int pen);
// Empties the list (storage kept); the previous count.
int measure_symbols_clear(ProjectModel* model);
