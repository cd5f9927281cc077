// View records: defaults, comparison and the fit of a window to the viewport's aspect.
#include "geometry/oglview.h"

#include "model/options.h"
#include "core/mathdeg.h"
#include "core/memheap.h"

#include <cstring>

// Fills view records with defaults, compares them and widens or heightens their window to match a
// viewport. The record form of the fit passes its own flags and window to the general one, which
// changes the window in place about its centre. Releasing a pivot's vertices is the one operation
// here that touches owned memory.
void ogl2_view_record_init(ViewRecord* record)
{
    std::memset(record, 0, sizeof *record);
    record->kind = 1;
    record->flags = VIEW_FIT_SHOW_ALL;
    record->x0 = record->y0 = -1;
    record->x1 = record->y1 = 1;
    opt_axo_angles_get(nullptr, &record->angle_x, &record->angle_z);
    record->camera.aperture = -315.0;
    record->camera.eye_distance = 0.1;
}

void ogl2_view_kinds_default(int* kinds)
{
    static const int defaults[5] = {5, 1, 2, 3, 5};
    std::memcpy(kinds, defaults, sizeof defaults);
}

// Plain == on doubles: -0.0 equals 0.0 and NaN equals nothing, as the callers expect.
int ogl2_view_record_equal(const ViewRecord* a, const ViewRecord* b)
{
    if (a->kind != b->kind || a->flags != b->flags) return 0;
    // A camera view is compared by its camera settings, so a differing window does not make two
    // such records unequal.
    if (a->kind > 5 || a->kind < -5) {
        const CameraSettings& p = a->camera;
        const CameraSettings& q = b->camera;
        for (int i = 0; i < 3; ++i)
            if (p.eye[i] != q.eye[i] || p.target[i] != q.target[i]) return 0;
        return p.aperture == q.aperture && p.eye_distance == q.eye_distance && p.aspect == q.aspect &&
               p.lens_ratio == q.lens_ratio && p.distance_type == q.distance_type && p.flags == q.flags;
    }
    if (a->x0 != b->x0 || a->y0 != b->y0 || a->x1 != b->x1 || a->y1 != b->y1) return 0;
    if (a->kind == 5) return a->angle_x == b->angle_x && a->angle_z == b->angle_z;
    return 1;
}

void ogl2_window_aspect_fit(int flags, double* x0, double* y0, double* x1, double* y1, double aspect)
{
    if (flags & VIEW_FIT_NONE) return;
    double height = *y1 - *y0;
    double q = height > math_tolerance ? (*x1 - *x0) / height : 1.0;
    // Showing the whole window means growing its short side. A 4 x 2 window has q = 2: for aspect
    // 1 it becomes 4 x 4, for aspect 4 it becomes 8 x 2. VIEW_FIT_KEEP_WIDTH changes the height in
    // either case.
    if ((flags & VIEW_FIT_KEEP_WIDTH) || ((flags & VIEW_FIT_SHOW_ALL) && q > aspect)) {
        double half = aspect > math_tolerance ? (*x1 - *x0) / (2 * aspect) : (*x1 - *x0) / 2;
        double centre = (*y0 + *y1) / 2;
        *y0 = centre - half;
        *y1 = centre + half;
    } else {
        double half = height * aspect / 2;
        double centre = (*x0 + *x1) / 2;
        *x0 = centre - half;
        *x1 = centre + half;
    }
}

void ogl2_view_record_aspect_fit(ViewRecord* record, double aspect)
{
    ogl2_window_aspect_fit(record->flags, &record->x0, &record->y0, &record->x1, &record->y1, aspect);
}

void ogl2_part_points_free(OrbitPivot* pivot)
{
    mem_heap_free(pivot->vertices);
    // Pointer and count are cleared together, so the pivot reads as having no vertices; its point
    // is kept.
    pivot->vertices = nullptr;
    pivot->vertex_count = 0;
}
