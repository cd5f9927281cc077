// The distance measurement of the distance dialog: a left drag from the first to the
// second snapped point shows the coordinate differences, the 3-D distance and their
// ratios to the previous measurement, and the release stores it. Plain functions on
// one record; the dialog window only shows the texts.
#pragma once
#include <string>

struct PickContext;
struct ProjectModel;

struct MeasureDistance {
    double first[3];  // the pressed point, local coordinates
    double value[4];  // dx, dy, dz (second minus first, local), 3-D distance
    double ref[4];    // the values of the last stored measurement
    int decimals;     // the project's length format
};

// Fresh values and references; the length format read now.
void measure_distance_init(ProjectModel* model, MeasureDistance* m);
// The eight field texts: the four values with " " and the unit name, then the four
// quotients ("-" while the reference is zero). Values below the tolerance show as 0.
void measure_distance_texts(ProjectModel* model, MeasureDistance* m, std::u16string* out);
// The distance text of the drag's preview line: empty for a zero length; in a single
// standard view (plan_axis 1..3, the view's normal axis; 0 otherwise) a different
// in-plane length follows as "\n(2d=...)". Cut to the preview field.
std::u16string measure_distance_text(ProjectModel* model, const MeasureDistance* m, int plan_axis);

// The press at the snapped point of ctx: the preview line starts there.
void measure_distance_press(ProjectModel* model, MeasureDistance* m, const PickContext* ctx);
// A move to the snapped point of ctx: values and preview follow; quad is 1 when the
// main view shows four views.
void measure_distance_move(ProjectModel* model, MeasureDistance* m, const PickContext* ctx, int quad);
// The release: the measurement is stored and becomes the reference.
void measure_distance_release(ProjectModel* model, MeasureDistance* m, const PickContext* ctx);
