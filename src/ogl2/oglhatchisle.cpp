// The boxes hatching keeps clear of: every text and dimension text box the view shows.
#include "ogl2/oglhatch.h"

#include <cmath>

#include "geometry/annregion.h"
#include "geometry/oglview.h"

namespace {

struct IslandVisit {
    Ogl2HatchIslandQuadFn quad;
    void* context;
};

// The boxes come in view-window units; eye coordinates at depth 1 are the same in an
// orthographic view and, after the divide, in a perspective one.
void island_box(const double* rect, void* ctx)
{
    const auto* v = static_cast<const IslandVisit*>(ctx);
    double corners[12];
    for (int k = 0; k < 4; ++k) {
        if (!std::isfinite(rect[2 * k]) || !std::isfinite(rect[2 * k + 1])) return;
        corners[3 * k] = rect[2 * k];
        corners[3 * k + 1] = rect[2 * k + 1];
        corners[3 * k + 2] = -1;
    }
    v->quad(v->context, corners);
}

}  // namespace

void ogl2_hatch_islands_annotations(ProjectModel* model, const ViewRecord* record, const ViewTransform* vt,
                                    int sheet, int entity, Ogl2HatchIslandQuadFn quad, void* context)
{
    if (!record || !vt || !quad) return;
    IslandVisit visit = {quad, context};
    geom_regions_visit(model, record->kind, record->angle_x, record->angle_z, vt, island_box, &visit, sheet,
                       entity);
}
