// Marker batches keyed by a hash of the segments; drawn with the fixed-function lines.
#include <GL/glew.h>

#include "ogl2/oglmeasmark.h"

#include "core/memheap.h"
#include "geometry/oglrect.h"
#include "geometry/oglview.h"
#include "model/measmark.h"
#include "ogl2/oglbatch.h"
#include "ogl2/ogldisprec.h"
#include "ogl2/ogltrace.h"

#include <cmath>
#include <cstdint>

namespace {

struct MarkerBatch {
    GeomBatch batch;
    bool ready;     // batch initialised
    uint64_t key;   // of the segments it was built from
};

MarkerBatch batches[2] = {};  // visible, hidden; UI thread only

// A hash of the segments: the batch follows them whoever changes them.
uint64_t segments_key(ProjectModel* model)
{
    // The count goes into the starting value, and every byte of each segment is then mixed in by
    // xor and multiply, so a change in one coordinate, pen or dash start leads to a rebuild.
    const int n = measure_seg_count_get(model);
    uint64_t h = 1469598103934665603ull ^ uint64_t(uint32_t(n));
    for (int i = 1; i <= n; ++i) {
        MeasureMarkerSeg s;
        measure_marker_copy(model, &s, i);
        const unsigned char* p = reinterpret_cast<const unsigned char*>(&s);
        for (size_t k = 0; k < sizeof s; ++k) h = (h ^ p[k]) * 1099511628211ull;
    }
    return h;
}

// The argument hidden serves twice: as the index of the batch and as no_width_extra for its build,
// so hidden markers get no extra width.
const GeomBatch& batch_get(ProjectModel* model, int hidden)
{
    MarkerBatch& m = batches[hidden];
    if (!m.ready) {
        ogl2_geom_batch_init(m.batch);
        m.ready = true;
    }
    const uint64_t key = segments_key(model);
    // Without segments the batch never becomes built, so each call tries again; that costs little,
    // as the builder gives up at a count of 0.
    if (!m.batch.built || m.key != key) {
        // The old batch must be reset first, because the builder begins by initialising the same
        // structure.
        ogl2_geom_batch_reset(m.batch);
        ogl2_geom_batch_measure_markers(model, m.batch, hidden);
        m.key = key;
    }
    return m.batch;
}

GeomBatchVertex record(const Point3& p, const MeasureSegment& s, int no_width_extra, float dash)
{
    GeomBatchVertex v = {};
    v.flags = 2;
    v.position[0] = float(p.x), v.position[1] = float(p.y), v.position[2] = float(p.z);
    v.pen_coord = s.pen1;
    v.pen = s.pen2;
    v.width_extra = no_width_extra ? 0 : s.style1;
    v.linetype = s.style2;
    v.dash = dash;
    return v;
}

}  // namespace

double ogl2_measure_marker_size() { return 70.0; }

int ogl2_measure_marker_segments(ProjectModel* model, int no_width_extra, int* count, GeomBatchVertex** records)
{
    const int n = measure_seg_count_get(model);
    if (n <= 0) return -1;
    // Segment i, counted from 1, fills records 2(i - 1) and 2(i - 1) + 1, its start and its end.
    auto* out = static_cast<GeomBatchVertex*>(mem_heap_calloc(size_t(n) * 2, sizeof(GeomBatchVertex)));
    if (!out) return -1;
    for (int i = 1; i <= n; ++i) {
        MeasureMarkerSeg s;
        measure_marker_copy(model, &s, i);
        // hypot scales its arguments, so far-out points do not overflow the length.
        const double length = std::hypot(s.end.x - s.start.x, s.end.y - s.start.y, s.end.z - s.start.z);
        out[2 * (i - 1)] = record(s.start, s, no_width_extra, s.dash_start);
        // The dash distance grows by the length: a segment from (0, 0, 0) to (3, 4, 0) with
        // dash_start 2 gets 2 at its start and 7 at its end.
        out[2 * (i - 1) + 1] = record(s.end, s, no_width_extra, float(s.dash_start + length));
    }
    *count = 2 * n;
    *records = out;
    return 0;
}

int ogl2_geom_batch_measure_markers(ProjectModel* model, GeomBatch& batch, int no_width_extra)
{
    ogl2_geom_batch_init(batch);
    int count = 0;
    GeomBatchVertex* records = nullptr;
    // Initialising before this exit is what leaves the caller an empty batch instead of an
    // undefined one.
    if (ogl2_measure_marker_segments(model, no_width_extra, &count, &records) < 0) return -1;
    const int rc = ogl2_geom_batch_build(batch, count, records);
    // The records are only input to the build and are freed whether or not it succeeded.
    mem_heap_free(records);
    return rc;
}

const GeomBatch& measure_marker_batch_get(ProjectModel* model) { return batch_get(model, 0); }
const GeomBatch& measure_marker_hidden_batch_get(ProjectModel* model) { return batch_get(model, 1); }

void ogl2_measure_marker_batches_free()
{
    for (MarkerBatch& m : batches) {
        // A batch that was never initialised is not reset; clearing the entry then makes the next
        // request initialise it afresh.
        if (m.ready) ogl2_geom_batch_reset(m.batch);
        m = MarkerBatch{};
    }
}

int ogl2_measure_markers_draw(ProjectModel* model, const ViewRect* rect, const ViewTransform* vt, double pen_scale,
                              int mode)
{
    const double pixels = std::hypot(double(rect->width), double(rect->height));
    // Window units per pixel times the marker size: a window diagonal of 10 over 1000 pixels gives
    // 0.7. A viewport without extent falls back to 1 and avoids the division by zero.
    double s = pixels > 0 ? ogl2_view_window_diagonal(vt) * ogl2_measure_marker_size() / pixels : 1;
    glEnable(GL_DEPTH_TEST);
    const bool hidden = mode & 0x10;
    if (hidden) {
        // Passes only fragments farther away than the stored depth, so the faces must have been
        // drawn already. Depth writes are off so that these lines leave the stored depth as it is
        // for the visible pass.
        glDepthFunc(GL_GREATER);
        glDepthMask(GL_FALSE);
    }
    const GeomBatch& b = hidden ? measure_marker_hidden_batch_get(model) : measure_marker_batch_get(model);
    if (b.range_count > 0) {
        Point3 o;
        measure_marker_anchor_get(model, &o);
        const double origin[3] = {o.x, o.y, o.z};
        if (vt->kind == VT_PERSPECTIVE || vt->kind == VT_PERSPECTIVE_INFINITE) {
            // The window is at unit distance: scale by the depth of the origin.
            double eye[3], dir[3];
            ogl2_view_eye_point(vt, eye);
            ogl2_view_dir_get(vt, dir);
            // The dot product is the distance from the eye to the anchor along the view direction.
            // With s = 0.02 and a depth of 50 the scale becomes 1, which keeps the size on screen
            // steady as the anchor recedes.
            s *= (origin[0] - eye[0]) * dir[0] + (origin[1] - eye[1]) * dir[1] + (origin[2] - eye[2]) * dir[2];
        }
        // Comes after the perspective step because it replaces the whole result: markers that do
        // not ask for a fixed size are drawn at model scale.
        if (!measure_marker_scaled_get(model)) s = 1;
        ogl2_geom_batch_draw_classes(pen_scale, b, origin, s, mode & 7);
    }
    // Fixed values are set rather than the caller's state restored, so later drawing that needs
    // the depth test must enable it again.
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    glDisable(GL_DEPTH_TEST);
    return 0;
}

int ogl2_pass_measure_markers(ProjectModel* model, const DisplayRecord& display, const ViewRect* rect,
                              const ViewTransform* vt)
{
    // 18 is 0x10 | 2, the hidden batch with class filter 2; the second call draws the visible
    // batch with the same filter.
    ogl2_measure_markers_draw(model, rect, vt, display.pen_scale, 18);
    ogl2_measure_markers_draw(model, rect, vt, display.pen_scale, 2);
    ogl2_trace_marker("render_ogl2_proj _one_sample 7");
    return 0;
}
