// Outside files of the appearance readers that are FIFOs (pictures, layer files, material
// libraries): each is refused at once as a file that cannot be read, none waits for a
// writer.
#include <gtest/gtest.h>

#include <string>

#include "appearance/img.h"
#include "appearance/layer.h"
#include "appearance/layerfile.h"
#include "appearance/mat.h"
#include "apptest.h"
#include "attributes/attrreg.h"
#include "core/enc.h"
#include "core/pixels.h"
#include "support/fifo.h"

namespace {

using ReadFn = int (*)(const char16_t*, ImageInfo*, void**);

}  // namespace

TEST(Fifo, PictureReadersRefuseOne)
{
    TestFolder folder;
    ASSERT_FALSE(folder.path.empty());
    const struct {
        const char* name;
        // One signature for all six formats lets a single loop drive them.
        ReadFn read;
    } readers[] = {
        {"a.bmp", img_bmp_read}, {"a.jpg", img_jpeg_read}, {"a.png", img_png_read},
        {"a.tif", img_tiff_read}, {"a.pfm", img_pfm_read}, {"a.hdr", img_hdr_read},
    };
    for (const auto& r : readers) {
        SCOPED_TRACE(r.name);
        // Made inside the loop, so each reader meets a pipe of its own and the count checked at
        // the end belongs to it alone.
        TestFifo fifo(folder.path + "/" + r.name);
        ASSERT_TRUE(fifo.ok);
        const std::u16string path = enc_wide_from_path_bytes(fifo.path);
        ImageInfo info{};
        // Starts null so that the check after the read shows a refusal left no buffer behind.
        void* pixels = nullptr;
        EXPECT_LT(r.read(path.c_str(), &info, &pixels), 0);
        EXPECT_EQ(pixels, nullptr);
        // By extension, as textures and thumbnails load: no such file.
        EXPECT_EQ(img_load(path.c_str(), 0, 0, 0, &info, &pixels), -1);
        // A failed expectation does not end the test, so a buffer handed out by mistake is still
        // freed.
        mem_aligned_free(pixels);
        EXPECT_EQ(fifo.released(), 0);
    }
}

TEST(Fifo, LayerFilesAndMaterialLibrariesRefuseOne)
{
    TestFolder folder;
    ASSERT_FALSE(folder.path.empty());
    // The two layer readers get this path without an extension, while the pipes stand at the names
    // ending in .omlay and .omstat.
    const std::string prefix = folder.path + "/layers";
    TestFifo preset(prefix + ".omlay"), sets(prefix + ".omstat"), library(folder.path + "/wood.ommat");
    ASSERT_TRUE(preset.ok && sets.ok && library.ok);
    AppModel m;
    layer_defaults_set(m);
    const std::u16string wide_prefix = enc_wide_from_path_bytes(prefix);
    EXPECT_EQ(layer_preset_file_read(&m->appearance.layers, wide_prefix.c_str()), -1);
    LayerSetTable table{};
    EXPECT_EQ(layer_set_text_read(1, &table, wide_prefix.c_str()), -1);
    EXPECT_EQ(table.count, 0);
    layer_set_list_free(&table);

    // Only EXPECT checks follow until the registry is freed, so a failing one cannot leave the
    // registry set up for later tests.
    ASSERT_EQ(attr_registry_setup(), 0);
    EXPECT_LT(mat_xml_open(m, enc_wide_from_path_bytes(library.path).c_str()), 0);
    // A refused library must not leave a half-read material in the model.
    EXPECT_EQ(mat_count(m), 0);
    attr_registry_free();
    EXPECT_EQ(preset.released() + sets.released() + library.released(), 0);
}
