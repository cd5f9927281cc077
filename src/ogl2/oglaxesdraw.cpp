#include <GL/glew.h>

#include "ogl2/oglaxesdraw.h"

#include "geometry/oglview.h"
#include "ogl2/oglaxes.h"
#include "ogl2/oglrender.h"
#include "ogl2/ogltrafoblk.h"

#include <cstring>
#include <vector>

void ogl2_axis_segments_draw(ProjectModel* model, const ViewRect* rect, ViewTransform* vt,
                             const AxisSegment* segments, int count, const float (*colors)[3])
{
    std::vector<float> v;
    for (int i = 0; i < count; ++i) {
        const AxisSegment& s = segments[i];
        if (s.axis < 1 || s.axis > 3) continue;
        for (const double* p : {s.p, s.q}) {
            for (int k = 0; k < 4; ++k) v.push_back(float(p[k]));
            for (int k = 0; k < 3; ++k) v.push_back(colors[s.axis][k]);
        }
    }
    if (v.empty()) return;
    glUseProgram(0);
    // The pieces are in eye coordinates.
    ViewTransform eye = *vt;
    std::memset(eye.modelview, 0, sizeof eye.modelview);
    eye.modelview[0] = eye.modelview[5] = eye.modelview[10] = eye.modelview[15] = 1;
    eye.state &= ~VT_COMBINED_OK;
    ogl2_matrix_load(rect, &eye);
    glLineWidth(float(ogl2_line_width_get(model)));
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(4, GL_FLOAT, 28, v.data());
    glColorPointer(3, GL_FLOAT, 28, v.data() + 4);
    glDrawArrays(GL_LINES, 0, GLsizei(v.size() / 7));
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glLineWidth(1);
    ogl2_matrix_load(rect, vt);
}

void ogl2_axes_draw(ProjectModel* model, const ViewRect* rect, ViewTransform* vt, const AxisSegment* segments,
                    const float (*colors)[3])
{
    ViewTransform overlay = *vt;
    ogl2_view_overlay_projection(&overlay);
    ogl2_matrix_load(rect, &overlay);
    ogl2_axis_segments_draw(model, rect, &overlay, segments, 3, colors);
    ogl2_matrix_load(rect, vt);
}

void ogl2_axes_draw_depth(ProjectModel* model, const ViewRect* rect, ViewTransform* vt, const ViewRenderState* state)
{
    glEnable(GL_DEPTH_TEST);
    ogl2_axis_segments_draw(model, rect, vt, state->axis_sets + 6, 6, state->axis_colors);
    glDisable(GL_DEPTH_TEST);
}

void ogl2_axes_clip_state(ProjectModel* model, const ViewTransform* vt, const ViewAxes* axes, ViewRenderState* state)
{
    AxisLineSets sets;
    ogl2_axes_clip(model, &sets, vt, axes);
    // Sets 1 and 2, the six depth-tested pieces, sets 5 and 6: as the state keeps them.
    const AxisSegment* parts[5] = {sets.beyond_far_under, sets.beyond_far_viewer, sets.visible, sets.near_under,
                                   sets.near_viewer};
    const int sizes[5] = {3, 3, 6, 3, 3};
    AxisSegment* out = state->axis_sets;
    for (int i = 0; i < 5; ++i) {
        std::memcpy(out, parts[i], sizes[i] * sizeof(AxisSegment));
        out += sizes[i];
    }
    std::memset(state->axis_colors[0], 0, sizeof state->axis_colors[0]);
    for (int k = 0; k < 3; ++k) std::memcpy(state->axis_colors[k + 1], sets.colors[k], sizeof sets.colors[k]);
}
