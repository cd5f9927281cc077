// The plot view's benchmark sheet: an A0 sheet of the sample kitchen with frame, fold
// marks, four framed views, 1,000 texts, a 20,000-line graphic, two pictures and a QR code,
// drawn by the GL plot device as the plot view draws a changed sheet, over a walk of
// windows that starts at the whole sheet and zooms in towards a view while panning; and
// the bare-GL floor of the same frame. Shared by the plot view and overlay benchmarks.
#pragma once
#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "album/albumsheet.h"
#include "album/albumtables.h"
#include "annotation/textparams.h"
#include "appearance/img.h"
#include "geometry/oglview.h"
#include "geometry/sheetgeom.h"
#include "geometry/viewproj.h"
#include "model/model.h"
#include "model/modelbox.h"
#include "model/options.h"
#include "ogl2/oglcanvas.h"
#include "ogl2/ogldisprec.h"
#include "ogl2/oglfbo.h"
#include "ogl2/oglplotmove.h"
#include "ogl2/testfbo.h"  // tests/ogl2
#include "plot/plotelem.h"
#include "plotgl/plotgl.h"
#include "projfile/pfload.h"
#include "support/albumfix.h"
#include "support/projscene.h"
#include "support/projwriter.h"

constexpr int kPlotSheetFrames = 40, kPlotSheetTexts = 1000, kPlotSheetLines = 20000;
constexpr double kPlotPaperW = 33640, kPlotPaperH = 47560;

struct PlotSheetBench {
    const int kW, kH;
    ProjectModel* m = model_static();
    TestFbo window{kW, kH};
    FrameBuffer fb = {};
    RenderTarget scene = {}, samples[2] = {};
    OverlayCanvas canvas = {};
    FrameBufferBinding binding = {};
    ViewTransform vt = {};
    std::vector<uint32_t> picture = std::vector<uint32_t>(256 * 256);
    ImageInfo info = {};
    std::vector<float> lines;  // x0 y0 x1 y1 in sheet units
    GLuint line_buffer = 0;
    // The canvas part the last frame's texts cover, and the sheet window it drew.
    int drawn[4] = {};
    double drawn_window[4] = {};

    PlotSheetBench(int width, int height) : kW(width), kH(height) {}
    ~PlotSheetBench()
    {
        glDeleteBuffers(1, &line_buffer);
        ogl2_canvas_free(&canvas);
        for (RenderTarget& t : samples) ogl2_target_free(&t);
        ogl2_target_free(&scene);
        ogl2_fbo_free(&fb);
    }

    bool make()
    {
        std::vector<uint8_t> bytes = projscene_kitchen().writer().build(PwOrder::Little);
        const std::string path = pw_write_bytes("", bytes);
        const std::u16string wide(path.begin(), path.end());
        int shown = 0;
        if (projfile_load(m, wide.c_str(), 1, 1, 1, 1, 0, &shown) != 0) return false;
        SheetEntity* first = album_fix_entity(m, 1, 4, 1);
        if (!first) return false;
        AlbumSheet* s = sheet_get(m, 1);
        s->paper[0] = kPlotPaperW, s->paper[1] = kPlotPaperH;
        s->grid = 400;
        sheet_set_fold_marks(m, 1, 1);
        const int kinds[4] = {1, 2, 3, 5};
        for (int k = 0; k < 4; ++k) {
            SheetEntity* e = album_fix_entity(m, 1, k + 1, kinds[k]);
            e->scale = 10;
            e->pos[0] = kPlotPaperW * (0.25 + 0.5 * (k % 2));
            e->pos[1] = kPlotPaperH * (0.3 + 0.4 * (k / 2));
            e->view_angles[0] = 60, e->view_angles[1] = 30;
            e->display_flags = ogl2_render_flags_from_options();
            e->frame_pen = 1;
            // Framed about the model's box as the view sees it.
            ViewTransform view;
            ogl2_view_transform_init(&view);
            geom_sheet_element_extents(m, &view, 0, 1, k + 1, nullptr);
            Point3 lo, hi;
            model_box(m, &lo, &hi);
            double box[4] = {1e300, 1e300, -1e300, -1e300};
            for (int c = 0; c < 8; ++c) {
                double x, y;
                geom_project_to_screen(&view, c & 1 ? hi.x : lo.x, c & 2 ? hi.y : lo.y, c & 4 ? hi.z : lo.z, &x, &y);
                box[0] = std::min(box[0], x), box[1] = std::min(box[1], y);
                box[2] = std::max(box[2], x), box[3] = std::max(box[3], y);
            }
            e->frame_flags = 1;
            e->extents[0] = box[0] - 100, e->extents[1] = box[1] - 100;
            e->extents[2] = box[2] + 100, e->extents[3] = box[3] + 100;
            e->extents_valid = 1;
        }
        ogl2_framebuffer_create(&fb);
        ogl2_fbo_resize(&fb, kW, kH);
        ogl2_target_create(&scene);
        if (ogl2_target_resize(&scene, kW, kH, &fb) < 0) return false;
        for (RenderTarget& t : samples) {
            ogl2_target_create(&t);
            if (ogl2_target_resize(&t, kW, kH, &fb) < 0) return false;
        }
        ogl2_canvas_create(&canvas, kW, kH);
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) picture[size_t(y) * 256 + x] = 0xff000000u | uint32_t(x << 16 | y << 8 | 128);
        info.width = info.height = 256;
        // A graphic of short strokes in a band across the lower sheet.
        for (int k = 0; k < kPlotSheetLines; ++k) {
            const float x = float(2000 + (k % 200) * 150), y = float(1500 + (k / 200) * 60);
            lines.insert(lines.end(), {x, y, x + 120, y + 40});
        }
        glGenBuffers(1, &line_buffer);
        glBindBuffer(GL_ARRAY_BUFFER, line_buffer);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(lines.size() * sizeof(float)), lines.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        return true;
    }
    // Frame f of the walk: the whole sheet, then zooming in towards a view while panning.
    void window_of(int f)
    {
        const double t = double(f) / (kPlotSheetFrames - 1);
        const double span_y = kPlotPaperH * 1.1 * (1 - 0.75 * t), span_x = span_y * kW / kH;
        const double cx = kPlotPaperW * (0.5 - 0.2 * t), cy = kPlotPaperH * (0.5 - 0.15 * std::sin(t * 3));
        ogl2_view_transform_init(&vt);
        ogl2_view_projection_set(&vt, VT_ORTHO, cx - span_x / 2, cx + span_x / 2, cy - span_y / 2, cy + span_y / 2, -1,
                                 1);
    }
    void lay_onto_window()
    {
        glBindFramebuffer(GL_FRAMEBUFFER, window.fbo);
        glViewport(0, 0, kW, kH);
        glClearColor(0.5f, 0.5f, 0.5f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        ogl2_target_blit(&scene, 0, 0, kW, kH, 0, 1.0, 1);
    }
    // As the plot view draws a changed sheet: the last texts off the canvas, the sheet
    // drawn, the canvas part it covers uploaded and composed over the target.
    void sheet_frame()
    {
        ogl2_canvas_clear_rect(&canvas, drawn[0], drawn[1], drawn[2] - drawn[0], drawn[3] - drawn[1]);
        std::fill(drawn, drawn + 4, 0);
        ogl2_canvas_clip_region(&canvas, 0, 0, kW, kH);
        PlotGlContext c;
        plotdev_gl_init(&c, m);
        c.viewport = ViewRect{0, 0, kW, kH, double(kW) / kH};
        c.sheet_transform = &vt;
        c.binding = &binding;
        c.fb = &fb;
        c.scene = &scene;
        c.samples[0] = &samples[0], c.samples[1] = &samples[1];
        c.canvas = &canvas;
        c.device_kind = 0;
        c.base.sheet = 1;
        const PlotDevice* d = c.base.device;
        d->begin_page(&c.base, 1);
        for (int e = 1; e <= 4; ++e) d->view_element(&c.base, 1, e);
        d->pen(&c.base, 1);
        d->line_type(&c.base, 1);
        for (size_t k = 0; k < lines.size(); k += 4) {
            d->move_clipped(&c.base, lines[k], lines[k + 1]);
            d->draw_clipped(&c.base, lines[k + 2], lines[k + 3]);
        }
        TextDrawParams text = {};
        text.anchor_kind = 1;
        text.height = 3.5;
        text.pen = 1;
        for (int k = 0; k < kPlotSheetTexts; ++k) {
            const std::u16string label = u"Cabinet " + std::u16string(1, char16_t(u'A' + k % 26));
            text.text = label.c_str();
            d->text_run(&c.base, 2000 + (k % 20) * 1500, 9000 + (k / 20) * 300, &text, nullptr);
        }
        for (int k = 0; k < 2; ++k)
            d->image_pixels(&c.base, 24000 + k * 4500, 2000, 4000, 4000, 0, &info,
                            reinterpret_cast<const uint8_t*>(picture.data()), 0);
        plot_draw_qr_code(&c.base, 30000, 8000, 2000, u"https://example.org/kitchen/4711");
        d->end_page(&c.base, 1);
        ogl2_canvas_rect_grow(drawn, c.canvas_dirty);
        plotdev_gl_clear(&c);
        ogl2_canvas_upload_rect(&canvas, drawn[0], drawn[1], drawn[2] - drawn[0], drawn[3] - drawn[1]);
        drawn_window[0] = vt.x0, drawn_window[1] = vt.x1, drawn_window[2] = vt.y0, drawn_window[3] = vt.y1;
        lay_onto_window();
        ogl2_canvas_draw_rect(&canvas, drawn[0], drawn[1], drawn[2] - drawn[0], drawn[3] - drawn[1]);
    }
    // As the plot view shows a step of a pan or zoom: the last drawing re-composed for
    // the current window, or the sheet drawn when it would not fit a viewport.
    void moving_frame()
    {
        const ViewRect rect{0, 0, kW, kH, double(kW) / kH};
        ViewRect moved;
        if (!ogl2_plot_drawing_moved_rect(rect, drawn_window, &vt, &moved)) {
            sheet_frame();
            return;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, window.fbo);
        glViewport(0, 0, kW, kH);
        glClearColor(0.5f, 0.5f, 0.5f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        ogl2_plot_drawing_compose_moved(&scene, &canvas, drawn, rect, moved);
    }
    void baseline_frame()
    {
        RenderTargetSave save = {};
        const ViewRect rect{0, 0, kW, kH, double(kW) / kH};
        ogl2_fbo_begin(&binding, &fb, &scene, &rect, 0, 0, &save);
        glViewport(0, 0, kW, kH);
        glClearColor(1, 1, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glUseProgram(0);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(vt.x0, vt.x1, vt.y0, vt.y1, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glColor4f(0, 0, 0, 1);
        glBindBuffer(GL_ARRAY_BUFFER, line_buffer);
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(2, GL_FLOAT, 0, nullptr);
        glDrawArrays(GL_LINES, 0, GLsizei(lines.size() / 2));
        glDisableClientState(GL_VERTEX_ARRAY);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        ogl2_fbo_restore(&binding, &save, 0);
        lay_onto_window();
    }
};
