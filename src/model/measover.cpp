/*
 * Stores the measuring tool's cross-hair and marker line in the model, each replaced as a whole,
 * with the setters letting no infinite or NaN coordinate through to the readers.
 */
#include "model/measover.h"

#include <cmath>

#include "model/interstate.h"
#include "model/model.h"

MeasureCrosshair measure_crosshair_get(const ProjectModel* model) { return model->interaction.measure_cross; }

void measure_crosshair_set(ProjectModel* model, int active, double x, double y)
{
    const bool ok = std::isfinite(x) && std::isfinite(y);
    // One bad coordinate zeroes both and overrides the active flag.
    model->interaction.measure_cross = {active && ok ? 1 : 0, ok ? x : 0, ok ? y : 0};
}

MeasureMarkerLine measure_marker_line_get(const ProjectModel* model) { return model->interaction.measure_line; }

void measure_marker_line_set(ProjectModel* model, int active, double x1, double y1, double x2, double y2,
                             int active_end)
{
    const bool ok = std::isfinite(x1) && std::isfinite(y1) && std::isfinite(x2) && std::isfinite(y2);
    MeasureMarkerLine& l = model->interaction.measure_line;
    l = ok ? MeasureMarkerLine{active ? 1 : 0, x1, y1, x2, y2, active_end == 2 ? 2 : 1} : MeasureMarkerLine{0, 0, 0, 0, 0, 1};
}

void measure_overlays_clear(ProjectModel* model)
{
    model->interaction.measure_cross = {};
    // The last field is 1 because an active end of 0 would name neither end.
    model->interaction.measure_line = {0, 0, 0, 0, 0, 1};
}
