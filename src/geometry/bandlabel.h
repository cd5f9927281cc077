// Edge-banding labels of a view: banded edges chained into runs of one material, an
// offset banding line along each edge of a run and one text at the run's middle.
#pragma once
#include <cstdint>

struct ProjectModel;
struct ViewTransform;

struct BandingLabelItem {
    double x0, y0, x1, y1;  // the offset banding line of one edge
    int32_t has_text;
    char16_t* text;         // owned; only with has_text
    double text_x, text_y;
    double text_angle;      // upright
    int32_t alignment;      // 4 or 6
    double text_height;     // in the second unit
    int32_t oriented;       // 0 in view kind 1
    double orientation[4];  // cos a, sin a, sin a, -cos a of the text angle
};

struct BandingTextSettings {
    double screen_height;
    double plot_height;
    double value;
    int32_t int1, int2;
    char16_t font[32];
};

struct BandingLabelList {
    int32_t count;
    int32_t text_pen, line_pen;
    double text_value;
    int32_t text_int1, text_int2;
    char16_t font[32];
    int32_t capacity;
    BandingLabelItem* items;  // owned, 1-based
};

// Labels of every part visible in the view; nothing without parts or for drawing
// kind 2. Kind 0 draws on screen (heights from the screen height), others on paper.
void banding_labels_build(ProjectModel* model, BandingLabelList* list, int view_kind, int drawing_kind,
                          const ViewTransform* vt, const BandingTextSettings* settings, int sheet, int view);
// One part's labels: g is the label height in model units, f in the second unit.
// 0, or -1 when memory runs out (the items made so far stay).
int banding_part_labels_build(ProjectModel* model, int part, BandingLabelList* list, int view_kind,
                              int drawing_kind, const ViewTransform* vt, double g, double f, int sheet, int view);
void banding_label_list_free(BandingLabelList* list);
