// Stand-in until the view overlay keeps the rubber band: one record for the process,
// not drawn.
#include "interaction/rubberband.h"

namespace {
RubberBand band;
int crosshair;
}  // namespace

void view_rubber_band_set(ProjectModel*, double x, double y, double width, double height, int kind, int pen)
{
    band = RubberBand{kind, x, y, width, height, pen};
}

int view_rubber_band_take(ProjectModel*)
{
    int kind = band.kind;
    band = RubberBand{};
    return kind;
}

const RubberBand* view_rubber_band_get(ProjectModel*) { return &band; }

int view_crosshair_set(int on)
{
    int old = crosshair;
    crosshair = on;
    return old;
}
