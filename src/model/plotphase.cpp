// Line-pattern phases along a plot polyline: a chain starts at 0 and its phases grow
// along the segments while they run on smoothly.
#include <cstdlib>

#include "album/plotpolyline.h"
#include "model/options.h"
#include "core/mathdeg.h"
#include "geometry/intersect.h"
#include "model/edgephase.h"

// Gives each valid segment a start and end phase in drawing units. Segments of length 3 and 4 that
// run on smoothly get 0 to 3 and 3 to 7; after a break the second gets 0 to 4. Both phase arrays
// must exist, else the result is -1.
int plot_polyline_phases_compute(ProjectModel* model, PlotPolyline* polyline)
{
    if (!polyline->start_phases || !polyline->end_phases) return -1;
    const double c = math_cos_deg(opt_dash_join_angle_get(model));
    bool chained = false;
    int previous = 0;
    double pv[2] = {0, 0}, plen = 0;
    for (int s = 1; s <= polyline->segment_count; ++s) {
        const int a = std::abs(polyline->start_points[s]), b = std::abs(polyline->end_points[s]);
        // A segment with a bad point number gets no phases, and the next one starts a new chain.
        if (a < 1 || b < 1 || a > polyline->point_count || b > polyline->point_count) {
            chained = false;
            continue;
        }
        const double p[2] = {polyline->x[a], polyline->y[a]};
        const double v[2] = {polyline->x[b] - p[0], polyline->y[b] - p[1]};
        const double len = geom_hypot2(v[0], v[1]);
        bool continues = false;
        if (chained && polyline->attribute_a[s] == polyline->attribute_a[previous] &&
            polyline->attribute_b[s] == polyline->attribute_b[previous]) {
            const int e = std::abs(polyline->end_points[previous]);
            const bool touching = geom_hypot2(p[0] - polyline->x[e], p[1] - polyline->y[e]) <= math_tolerance;
            const double scale = len * plen;
            // The normalised dot product is the cosine of the turn. With a join angle of 10
            // degrees c is about 0.985, so a turn of 5 degrees (0.996) continues. A segment of
            // zero length never continues and breaks the chain after it.
            continues = touching && scale > 0 && (v[0] * pv[0] + v[1] * pv[1]) / scale > c;
        }
        const double start = continues ? polyline->end_phases[previous] : 0;
        polyline->start_phases[s] = start;
        polyline->end_phases[s] = start + len;
        chained = true;
        previous = s;
        pv[0] = v[0], pv[1] = v[1];
        plen = len;
    }
    return 0;
}
