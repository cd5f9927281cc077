// The plot view's frame on an A0 sheet, panned and zoomed over 1920 x 1080 pixels:
//   sheet     the GL plot device draws the sheet into the view's target: paper with its
//             shadow, grid, frame and fold marks, four framed views of the sample kitchen
//             rendered by the 3-D renderer, 1,000 texts from the glyph atlas, a graphic
//             of 20,000 lines, two pictures and a QR code; then the target and the
//             canvas part still drawn (view labels, the caption) are laid onto the window
//   baseline  the floor of the same frame in bare GL: the 20,000 lines from one buffer
//             in one draw call and the target laid onto the window
// Both timed to glFinish over the same 40 windows; the median and the 95th percentile of
// each are printed side by side. Goal: sheet median <= 40 ms. Needs a display (Xvfb).
#include <GL/glew.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "ogl2/oglstart.h"
#include "ogl2/ogltexcache.h"
#include "plotgl/plotglkeep.h"
#include "plotsheet.h"
#include "support/wxsession.h"

namespace {

constexpr int kW = 1920, kH = 1080;

double timed(PlotSheetBench& s, void (PlotSheetBench::*frame)(), int f)
{
    s.window_of(f);
    glFinish();
    const auto t0 = std::chrono::steady_clock::now();
    (s.*frame)();
    glFinish();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

double percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, size_t(std::ceil(p * double(v.size())) - 1));
    return v[i];
}

}  // namespace

int main()
{
    WxSession wx;
    if (!wx.ok || CreateDumvaZevuroz() < 0) {
        std::fprintf(stderr, "bench_plotview: no GL context (run under a display or xvfb-run)\n");
        return 1;
    }
    opt_fields_start_values(model_static());
    ogl2_create_hard_coded_textures();
    ogl2_builtin_textures_create();
    std::vector<double> sheet, baseline;
    {
        PlotSheetBench s(kW, kH);
        if (!s.make()) {
            std::fprintf(stderr, "bench_plotview: the sample kitchen or the targets could not be made\n");
            return 1;
        }
        s.window_of(0);
        s.sheet_frame();  // programs, pen textures, glyphs, pictures and the GPU store made once
        for (int f = 0; f < kPlotSheetFrames; ++f) {
            sheet.push_back(timed(s, &PlotSheetBench::sheet_frame, f));
            baseline.push_back(timed(s, &PlotSheetBench::baseline_frame, f));
        }
    }
    plotdev_gl_keep_release();
    std::printf("A0 sheet, %d x %d, %d frames panned and zoomed: four framed kitchen views, %d texts, %d lines, "
                "two pictures, a QR code\n",
                kW, kH, kPlotSheetFrames, kPlotSheetTexts, kPlotSheetLines);
    std::printf("%-9s %10s %10s\n", "", "median ms", "p95 ms");
    std::printf("%-9s %10.1f %10.1f   (goal: median <= 40)\n", "sheet", percentile(sheet, 0.5), percentile(sheet, 0.95));
    std::printf("%-9s %10.1f %10.1f\n", "baseline", percentile(baseline, 0.5), percentile(baseline, 0.95));
    model_free_all(model_static());
    ogl2_texture_cache_free();
    return 0;
}
