// Glyph atlas throughput on 10,000 short labels (values, part names, accented words)
// in two faces, against plain HarfBuzz and FreeType loops over the same labels:
//   fill    layout and draw every label into an empty atlas
//   reuse   the same again, with every glyph already in the atlas
//   shape_render  HarfBuzz shaping plus FreeType rendering of every glyph at atlas size
//   shape   HarfBuzz shaping alone
// Goals: fill <= 1.3 x shape_render, reuse <= 1.3 x shape, checked in a summary of
// thread CPU times after the benchmarks. Needs a display (Xvfb).
#include <benchmark/benchmark.h>

#include "annotation/textparams.h"
#include "ogl2/glyphatlas.h"
#include "ogl2/glyphrun.h"
#include "ogl2/textlayout.h"
#include "ogl2/gltest.h"  // tests/ogl2: the GL context of the renderer tests
#include "platform/fontface.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

namespace {

constexpr int label_count = 10000;
// The same two faces as in face_families, in the same order. The atlas side picks its face with i
// % 2 from this array and Plain picks its font with i % 2 from the other, so a change to one array
// needs the same change in the other.
const char16_t* const face_names[2] = {u"DejaVu Sans", u"DejaVu Serif"};
const char* const face_families[2] = {"DejaVu Sans", "DejaVu Serif"};

// The seed is fixed, so repeated runs of one build measure the same labels.
std::vector<std::u16string> make_labels()
{
    const char16_t* names[] = {u"Seitenwand links", u"Seitenwand rechts", u"Fachboden", u"Rückwand",
                               u"Oberboden",        u"Unterboden",        u"Tür",       u"Schublade",
                               u"Sockelblende",     u"Arbeitsplatte"};
    const char16_t* accents[] = {u"Étagère", u"Größe", u"Ñandú", u"Façade", u"Höhe", u"Breite über",
                                 u"Kühlschrank", u"Blende vorn"};
    std::vector<std::u16string> out;
    unsigned seed = 12345;
    // A linear congruential generator that relies on unsigned wrap-around and returns 0 to 9999.
    // The low bits of such a generator repeat after short periods, so the lowest eight are shifted
    // out.
    auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 8) % 10000; };
    for (int i = 0; i < label_count; ++i) {
        char buf[64];
        // The labels take turns between numbers, part names with a number, and accented words:
        // 3334, 3333 and 3333 of them. Since the faces alternate with i % 2, each group is drawn
        // in both faces.
        switch (i % 3) {
        case 0:
            switch (next() % 4) {
            case 0: std::snprintf(buf, sizeof buf, "%u.%u mm", next(), next() % 10); break;
            case 1: std::snprintf(buf, sizeof buf, "%u x %u", next() % 2000, next() % 900); break;
            case 2: std::snprintf(buf, sizeof buf, "R %u", next() % 500); break;
            default: std::snprintf(buf, sizeof buf, "%u,%02u", next(), next() % 100); break;
            }
            // snprintf wrote only ASCII, so widening char by char is enough.
            out.emplace_back(buf, buf + std::char_traits<char>::length(buf));
            break;
        case 1:
            std::snprintf(buf, sizeof buf, " %u", next() % 40);
            // Gives texts such as "Fachboden 17". The number runs from 0 to 39 and buf already
            // starts with the space.
            out.emplace_back(std::u16string(names[next() % 10]) + std::u16string(buf, buf + std::char_traits<char>::length(buf)));
            break;
        default: out.emplace_back(accents[next() % 8]); break;
        }
    }
    return out;
}

const std::vector<std::u16string>& labels()
{
    // Built once and never modified, which keeps the text pointers stored by params_of valid.
    static std::vector<std::u16string> l = make_labels();
    return l;
}

TextDrawParams params_of(int i)
{
    // Fields not set below are zero. Text and face are borrowed pointers into static data, so the
    // struct can be returned by value and nothing in it needs freeing.
    TextDrawParams p{};
    p.text = labels()[size_t(i)].c_str();
    p.face = face_names[i % 2];
    p.height = 2.5;
    p.anchor_kind = 12;
    return p;
}

// Receiver for ogl2_glyph_text_draw that discards the glyph runs, so that no work of a real
// receiver enters the timing.
int ignore_run(int, GlyphRecord* const*, const float*, double, void*)
{
    return 0;
}

// Every label laid out and drawn through the atlas.
void labels_draw(GlyphRenderer* r)
{
    for (int i = 0; i < label_count; ++i) {
        TextDrawParams p = params_of(i);
        TextLayout* layout = nullptr;
        double scale, anchor;
        // A failure aborts the program, because a pass that skipped labels would report too short
        // a time. The scale and anchor results are not used.
        if (ogl2_text_layout_create(&layout, &scale, &anchor, &p) < 0) std::abort();
        if (ogl2_glyph_text_draw(r, layout, 0, 0, ignore_run, nullptr) < 0) std::abort();
        // Freeing is part of the timed work for each label.
        ogl2_text_layout_free(layout);
    }
}

// Plain HarfBuzz and FreeType, one font per face.
struct Plain {
    hb_font_t* hb[2];
    FT_Library lib;
    FT_Face ft[2];
    hb_buffer_t* buf;
    hb_feature_t features[6];
    Plain()
    {
        FT_Init_FreeType(&lib);
        const char* names[6] = {"lnum", "kern", "rlig", "liga", "clig", "calt"};
        // The start of every feature covers the whole text and its value is "on", as a bare tag
        // means in HarfBuzz's feature syntax.
        for (int i = 0; i < 6; ++i) hb_feature_from_string(names[i], -1, &features[i]);
        for (int k = 0; k < 2; ++k) {
            FontFace* f = nullptr;
            // The file and face index come from the program's own font lookup, and HarfBuzz and
            // FreeType then both open that same file.
            font_face_get(&f, face_families[k], 0, 0);
            FontFaceId id = font_face_id(f);
            hb_blob_t* blob = hb_blob_create_from_file(id.path);
            hb_face_t* face = hb_face_create(blob, unsigned(id.index));
            hb[k] = hb_font_create(face);
            // HarfBuzz objects are reference counted: the font keeps the face and the face keeps
            // the blob, so the local references can be dropped at once.
            hb_face_destroy(face);
            hb_blob_destroy(blob);
            FT_New_Face(lib, id.path, id.index, &ft[k]);
            // The atlas draws a glyph's larger side over 128 pixels: about 160 pixels per em.
            FT_Set_Pixel_Sizes(ft[k], 0, 160);
        }
        buf = hb_buffer_create();
    }
    ~Plain()
    {
        hb_buffer_destroy(buf);
        for (int k = 0; k < 2; ++k) {
            hb_font_destroy(hb[k]);
            // The faces must go before the library, since FT_Done_FreeType also destroys any face
            // still open.
            FT_Done_Face(ft[k]);
        }
        FT_Done_FreeType(lib);
    }
    // Shapes label i in its face and returns the glyph count. The glyphs stay in buf only until
    // the next call, so a caller must read them before shaping another label.
    unsigned shape(int i)
    {
        const std::u16string& t = labels()[size_t(i)];
        hb_buffer_clear_contents(buf);
        hb_buffer_add_utf16(buf, reinterpret_cast<const uint16_t*>(t.data()), int(t.size()), 0, -1);
        // Clearing the buffer also drops its direction, script and language, and hb_shape needs a
        // direction, so they are derived again from each text.
        hb_buffer_guess_segment_properties(buf);
        hb_shape(hb[i % 2], buf, features, 6);
        return hb_buffer_get_length(buf);
    }
};

// Wall-clock seconds, for the times given to SetIterationTime.
template <class F>
double timed(F f)
{
    auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// CPU seconds of the calling thread only. Time spent waiting, or work done by other threads, is
// not counted.
template <class F>
double cpu_timed(F f)
{
    timespec a, b;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &a);
    f();
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &b);
    // The nanosecond difference may be negative and the seconds make up for it: from 1.9 s to 2.1
    // s gives 1 - 0.8 = 0.2.
    return double(b.tv_sec - a.tv_sec) + double(b.tv_nsec - a.tv_nsec) * 1e-9;
}

void BM_AtlasFill(benchmark::State& state)
{
    GlyphRenderer* r = ogl2_glyph_renderer_get();
    for (auto _ : state) {
        // Each iteration gets a new atlas, created and released outside the timed call.
        ogl2_glyph_atlas_create(r);
        double s = timed([&] { labels_draw(r); });
        state.SetIterationTime(s);
        state.counters["misses"] = double(r->rasterized);
        state.counters["hits"] = double(r->hits);
        ogl2_glyph_atlas_release(r);
    }
}

void BM_AtlasReuse(benchmark::State& state)
{
    GlyphRenderer* r = ogl2_glyph_renderer_get();
    ogl2_glyph_atlas_create(r);
    // This untimed pass puts the glyphs into the atlas, so that the timed passes find them there.
    labels_draw(r);
    for (auto _ : state) {
        // The counters also include the filling pass and earlier iterations, so each iteration
        // reports differences. A misses value above zero means that glyphs were rasterized again
        // during reuse.
        int64_t misses = r->rasterized, hits = r->hits;
        double s = timed([&] { labels_draw(r); });
        state.SetIterationTime(s);
        state.counters["misses"] = double(r->rasterized - misses);
        state.counters["hits"] = double(r->hits - hits);
    }
    ogl2_glyph_atlas_release(r);
}

// Keeps no cache: a glyph that occurs in many labels is rendered each time. Plain is passed by
// reference because a copy's destructor would release the same handles again.
void shape_render_all(Plain& plain)
{
    for (int i = 0; i < label_count; ++i) {
        unsigned n = plain.shape(i);
        const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(plain.buf, nullptr);
        // After shaping, the codepoint field holds a glyph index instead of a character, which is
        // what FT_Load_Glyph takes.
        for (unsigned k = 0; k < n; ++k)
            FT_Load_Glyph(plain.ft[i % 2], info[k].codepoint, FT_LOAD_NO_HINTING | FT_LOAD_RENDER);
    }
}

unsigned shape_all(Plain& plain)
{
    unsigned glyphs = 0;
    for (int i = 0; i < label_count; ++i) glyphs += plain.shape(i);
    return glyphs;
}

void BM_HarfBuzzShapeFreeTypeRender(benchmark::State& state)
{
    Plain plain;
    for (auto _ : state) {
        double s = timed([&] { shape_render_all(plain); });
        state.SetIterationTime(s);
    }
}

void BM_HarfBuzzShape(benchmark::State& state)
{
    Plain plain;
    for (auto _ : state) {
        unsigned glyphs = 0;
        double s = timed([&] { glyphs = shape_all(plain); });
        // Marks the glyph total as used, so that the compiler cannot drop the shaping as dead
        // work.
        benchmark::DoNotOptimize(glyphs);
        state.SetIterationTime(s);
    }
}

BENCHMARK(BM_AtlasFill)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AtlasReuse)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HarfBuzzShapeFreeTypeRender)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HarfBuzzShape)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    GlTestContext gl;
    if (!gl.ok()) {
        std::fprintf(stderr, "bench_glyphatlas: no GL 3.2 context (run under a display or xvfb-run)\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The goals compare thread CPU time of the two sides run in turns, best of each,
    // so that a busy machine slows both sides alike.
    Plain plain;
    GlyphRenderer* r = ogl2_glyph_renderer_get();
    // Starting values in seconds, far above any real pass, so the first round replaces them.
    double fill = 1e9, shape_render = 1e9, reuse = 1e9, shape = 1e9;
    int64_t misses = 0, hits = 0;
    for (int round = 0; round < 7; ++round) {
        // The order within a round matters: fill needs the new atlas, reuse needs the glyphs that
        // fill has just put there, and the release leaves the next round to start empty again.
        ogl2_glyph_atlas_create(r);
        fill = std::min(fill, cpu_timed([&] { labels_draw(r); }));
        // Read between the two passes, so that the printed counts leave out the reuse pass. They
        // are those of the last round, while the times are the best of all seven.
        misses = r->rasterized, hits = r->hits;
        reuse = std::min(reuse, cpu_timed([&] { labels_draw(r); }));
        ogl2_glyph_atlas_release(r);
        shape_render = std::min(shape_render, cpu_timed([&] { shape_render_all(plain); }));
        shape = std::min(shape, cpu_timed([&] { shape_all(plain); }));
    }
    std::printf("labels %d, faces 2: atlas fill %lld misses, %lld hits\n", label_count, (long long)misses,
                (long long)hits);
    std::printf("fill %.1f ms / (shape + render every glyph) %.1f ms = %.2f (goal <= 1.30)\n", fill * 1e3,
                shape_render * 1e3, fill / shape_render);
    // Reuse is set against shaping alone because a filled atlas should leave no rendering to do.
    std::printf("reuse %.1f ms / shape %.1f ms = %.2f (goal <= 1.30)\n", reuse * 1e3, shape * 1e3, reuse / shape);
    ogl2_text_layouts_release();
    font_faces_release();
    return 0;
}
