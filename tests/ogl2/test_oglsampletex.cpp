// The bundled sample's textured materials as a 3-D window draws them with materials on:
// the oak of the carcasses shows its picture (growth rings), not one flat colour, and a
// picture rewritten on disk while its faces are drawn is what those faces show next.
#include "scenegl.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "appearance/img.h"
#include "attributes/attrreg.h"
#include "core/memheap.h"
#include "geometry/oglview.h"
#include "ogl2/ogldisprec.h"
#include "ogl2/oglprojdisp.h"
#include "support/scratchdir.h"

namespace {

namespace fs = std::filesystem;
using scenegl::SceneGl;

constexpr int kW = 320, kH = 320;

// A copy of the sample and its library in a folder of the test's own (the test rewrites
// a picture), the window and the materials option.
struct SampleTextures : SceneGl {
    fs::path folder;
    int saved_materials = 0;
    wxFrame* frame = nullptr;
    Ogl2ProjDisplay* view = nullptr;

    void SetUp() override
    {
        SceneGl::SetUp();
        saved_materials = opt_view_materials(-1);
        folder = scratch_dir_make("sampletex");
        ASSERT_FALSE(folder.empty());
        const fs::path built = fs::path(ORMIX_SAMPLE_PROJECT).parent_path();
        for (const char* f : {"kitchen.omo", "kitchen.ommat", "kitchen-oak.png", "kitchen-slate.png"})
            fs::copy_file(built / f, folder / f);
        const std::string file = (folder / "kitchen.omo").string();
        const std::u16string path(file.begin(), file.end());
        // The library's attributes are read by their registered names, as after the start.
        ASSERT_EQ(attr_registry_setup(), 0);
        int shown = 0;
        ASSERT_EQ(projfile_load(model(), path.c_str(), 1, 1, 1, 1, 0, &shown), 0) << file;
        frame = new wxFrame(nullptr, wxID_ANY, "sample", wxDefaultPosition, wxSize(kW, kH));
        view = new Ogl2ProjDisplay(frame);
        frame->SetClientSize(kW, kH);
        view->SetSize(0, 0, kW, kH);
        frame->Show();
        WxSession::pump();
    }
    void TearDown() override
    {
        if (frame) {
            frame->Destroy();
            WxSession::pump();
        }
        opt_view_materials(saved_materials);
        ogl2_texture_cache_free();
        SceneGl::TearDown();
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    // The side view (y across, z up) of the middle of a base unit's outer side, x 0 or
    // 1650 (both are oak): the window holds nothing else. The picture's middle
    // 120 x 120 pixels, RGBA.
    std::vector<unsigned char> side_drawn()
    {
        opt_view_materials(1);
        view->display_record()->render_flags = ogl2_render_flags_from_options() & ~RENDER_ANTI_ALIASING;
        ViewRecord record{};
        ogl2_view_record_init(&record);
        record.kind = 3;
        record.x0 = 120, record.x1 = 440, record.y0 = 300, record.y1 = 620;
        EXPECT_EQ(view->record_set(0, &record), 1);
        view->redraw_request(1);
        EXPECT_EQ(view->frame_draw(), 0);
        std::vector<unsigned char> px(size_t(kW) * kH * 4);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        std::vector<unsigned char> middle;
        for (int y = kH / 2 - 60; y < kH / 2 + 60; ++y)
            middle.insert(middle.end(), px.begin() + (size_t(y) * kW + kW / 2 - 60) * 4,
                          px.begin() + (size_t(y) * kW + kW / 2 + 60) * 4);
        return middle;
    }
};

struct Spread {
    int low = 255, high = 0;  // of the green channel
    double red = 0, green = 0, blue = 0;  // means
};

Spread spread_of(const std::vector<unsigned char>& px)
{
    Spread s;
    const size_t n = px.size() / 4;
    for (size_t i = 0; i < n; ++i) {
        s.low = std::min<int>(s.low, px[4 * i + 1]), s.high = std::max<int>(s.high, px[4 * i + 1]);
        s.red += px[4 * i], s.green += px[4 * i + 1], s.blue += px[4 * i + 2];
    }
    s.red /= double(n), s.green /= double(n), s.blue /= double(n);
    return s;
}

// A picture of one colour (BGRA) written over the file as a PNG.
void picture_write(const fs::path& path, const unsigned char* bgra)
{
    constexpr int side = 16;
    std::vector<unsigned char> px(size_t(side) * side * 4);
    for (size_t i = 0; i < px.size(); ++i) px[i] = bgra[i % 4];
    ImageInfo info{};
    info.format = 0, info.width = side, info.height = side;
    uint8_t* png = nullptr;
    size_t length = 0;
    ASSERT_EQ(img_memory_png_write(&png, &length, &info, px.data(), 0, 0), 0);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png), std::streamsize(length));
    mem_heap_free(png);
    ASSERT_TRUE(bool(out));
}

// The oak's light and dark growth rings (its picture's green runs from about 100 to
// 160) cross the side: a flat colour varies by a few levels at most.
TEST_F(SampleTextures, TheOakSideShowsItsPicture)
{
    const Spread s = spread_of(side_drawn());
    EXPECT_GT(s.red, s.green + 10) << "oak brown";
    EXPECT_GT(s.green, s.blue + 10) << "oak brown";
    EXPECT_GT(s.high - s.low, 30) << "the picture's rings, green " << s.low << " to " << s.high;
}

// The oak's file rewritten in blue while its faces are drawn: once the change is taken
// the same faces show the blue, drawn through a texture that exists.
TEST_F(SampleTextures, APictureRewrittenOnDiskIsWhatItsFacesShowNext)
{
    const Spread before = spread_of(side_drawn());
    ASSERT_GT(before.red, before.blue + 10);
    const unsigned char blue[4] = {230, 40, 20, 255};
    ASSERT_NO_FATAL_FAILURE(picture_write(folder / "kitchen-oak.png", blue));
    const std::string oak = (folder / "kitchen-oak.png").string();
    const std::u16string oak_w(oak.begin(), oak.end());
    ASSERT_EQ(ogl2_shared_context_make_current(), 0);
    EXPECT_EQ(ogl2_texture_cache_file_changed(oak_w.c_str()), 1);
    const uint32_t name = ogl2_texture_cache_lookup(oak_w.c_str(), TEXCACHE_KIND_PICTURE, nullptr);
    ASSERT_NE(name, 0u);
    EXPECT_EQ(glIsTexture(name), GL_TRUE);
    const Spread after = spread_of(side_drawn());
    EXPECT_GT(after.blue, after.red + 40) << "the new picture, red " << after.red << " blue " << after.blue;
    EXPECT_LT(after.high - after.low, 12) << "one colour";
}

}  // namespace
