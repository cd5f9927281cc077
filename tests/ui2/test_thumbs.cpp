// Background halves of the file-list and preview controls: folder scans in batches,
// stale batches, pictures fitted into their box, the desktop's thumbnail cache.
#include "ui2/filescan.h"
#include "ui2/thumbs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <wx/app.h>

#include "appearance/img.h"
#include "core/enc.h"
#include "core/memheap.h"
#include "model/model.h"
#include "platform/workpool.h"
#include "support/envoverride.h"
#include "support/projwriter.h"
#include "support/wxsession.h"

namespace {

namespace fs = std::filesystem;

std::u16string wide(const std::string& s) { return std::u16string(str_utf8_to_wide_ring(s.c_str(), -1)); }

// Collects what the workers hand to the UI thread.
struct Receiver : wxEvtHandler {
    std::vector<FileBatch*> batches;
    std::vector<std::pair<int, ThumbItem*>> pictures;
    Ui2PostRef post = ui2_post_address_open(this);
    Receiver()
    {
        Bind(UI2_EVT_FILE_BATCH, [this](wxThreadEvent& e) { batches.push_back(e.GetPayload<FileBatch*>()); });
        Bind(UI2_EVT_THUMBNAIL_DONE,
             [this](wxThreadEvent& e) { pictures.push_back({e.GetInt(), e.GetPayload<ThumbItem*>()}); });
    }
    ~Receiver() override
    {
        ui2_post_address_close(post);
        for (FileBatch* b : batches) file_batch_free(b);
        for (auto& p : pictures) thumb_item_free(p.second);
    }
    void settle()
    {
        work_pool_drain();
        // One queued event a call.
        for (int i = 0; i < 10000 && wxTheApp->HasPendingEvents(); ++i) wxTheApp->ProcessPendingEvents();
    }
};

// A PNG of w × h pixels, all one colour.
std::vector<uint8_t> png(int w, int h)
{
    ImageInfo info{0, w, h, 0, 0, 0, 0};
    std::vector<uint8_t> pixels(size_t(w) * size_t(h) * 4, 0x80);
    uint8_t* block = nullptr;
    size_t length = 0;
    EXPECT_EQ(img_memory_png_write(&block, &length, &info, pixels.data(), 1, 0), 0);
    std::vector<uint8_t> bytes(block, block + length);
    mem_heap_free(block);
    return bytes;
}

}  // namespace

TEST(FileScan, BatchesOfAFolderSkipFoldersAndStaleScans)
{
    WxSession wx;
    ASSERT_TRUE(wx.ok);
    const fs::path dir = fs::path(pw_temp_dir()) / "scan";
    fs::create_directories(dir / "sub.omo");
    for (int i = 0; i < 300; ++i) std::ofstream(dir / ("p" + std::to_string(i) + ".omo")) << "x";
    std::ofstream(dir / "other.txt") << "x";
    Receiver r;
    int scan = 0;
    ASSERT_EQ(file_scan_async(wide(dir.string()).c_str(), u"*.omo", r.post, &scan), 3);
    r.settle();
    ASSERT_EQ(r.batches.size(), 3u);
    EXPECT_EQ(r.batches[0]->entries.size(), 128u);
    EXPECT_EQ(r.batches[1]->entries.size(), 128u);
    EXPECT_EQ(r.batches[2]->entries.size(), 44u);

    std::vector<FileEntry> list;
    for (FileBatch* b : r.batches) EXPECT_GT(file_list_merge_batch(&list, b, scan), 0);
    EXPECT_EQ(list.size(), 300u);
    EXPECT_EQ(file_list_merge_batch(&list, r.batches[0], scan), 0);  // known entries are not added twice
    EXPECT_EQ(file_list_merge_batch(&list, r.batches[0], scan + 1), -3);
    EXPECT_EQ(file_entry_in_folder(&list[0], wide(dir.string()).c_str()), 1);
    EXPECT_EQ(file_entry_in_folder(&list[0], wide((dir / "sub.omo").string()).c_str()), 0);
    for (FileEntry& e : list) file_entry_clear(&e);

    // A folder that does not exist sends nothing.
    ASSERT_EQ(file_scan_async(u"/no/such/folder", u"*", r.post, &scan), 3);
    r.settle();
    EXPECT_EQ(r.batches.size(), 3u);
}

// A file whose name is no UTF-8 is listed under its bytes, so that it opens.
TEST(FileScan, NamesKeepTheirBytes)
{
    WxSession wx;
    ASSERT_TRUE(wx.ok);
    const fs::path dir = fs::path(pw_temp_dir()) / "scan-bytes";
    fs::create_directories(dir);
    std::ofstream(dir / "\xFF\xFE.omo") << "x";
    Receiver r;
    int scan = 0;
    ASSERT_EQ(file_scan_async(enc_wide_from_path_bytes(dir.string()).c_str(), u"*.omo", r.post, &scan), 3);
    r.settle();
    ASSERT_EQ(r.batches.size(), 1u);
    ASSERT_EQ(r.batches[0]->entries.size(), 1u);
    EXPECT_EQ(enc_path_bytes_from_wide(r.batches[0]->entries[0].path), (dir / "\xFF\xFE.omo").string());
    EXPECT_EQ(file_entry_in_folder(&r.batches[0]->entries[0], enc_wide_from_path_bytes(dir.string()).c_str()), 1);
}

TEST(FileScan, EntriesCompareByKindPathAndIds)
{
    FileEntry a{4, 0, 0, const_cast<char16_t*>(u"/x/A.omo")}, b{4, 0, 0, const_cast<char16_t*>(u"/x/a.omo")};
    FileEntry c{2, 7, 1, nullptr}, d{2, 7, 2, nullptr}, e{3, 1, 0, nullptr};
    EXPECT_EQ(file_entry_compare(&a, &b), 0);
    EXPECT_EQ(file_entry_compare(&c, &d), -1);
    EXPECT_EQ(file_entry_compare(&e, &c), 1);
    EXPECT_EQ(file_entry_compare(&c, &a), -1);
}

TEST(Thumbs, PicturesFitTheirBoxAndComeBackOnce)
{
    WxSession wx;
    ASSERT_TRUE(wx.ok);
    // A 400 × 200 image asked at 100 fills 100 × 50 of a 100 × 100 bitmap.
    const std::vector<uint8_t> bytes = png(400, 200);
    const std::string path = pw_write_bytes("wide.png", bytes);
    Receiver r;
    ASSERT_EQ(ui2_extract_thumbnail_from_path_async(wide(path).c_str(), 100, r.post, 7), 0);
    // A path that is no file-system path: success without a picture.
    ASSERT_EQ(ui2_extract_thumbnail_from_path_async(u"shell:Desktop", 100, r.post, 8), 0);
    ASSERT_EQ(thumb_request_render(nullptr, 0, 30, 20, r.post, 9, 1), 0);
    r.settle();
    ASSERT_EQ(r.pictures.size(), 3u);
    for (auto& [status, item] : r.pictures) {
        EXPECT_EQ(status, 0);
        if (item->user == 7) {
            ASSERT_NE(item->picture, nullptr);
            EXPECT_EQ(item->picture->width, 100);
            EXPECT_EQ(item->picture->height, 50);
            EXPECT_EQ(item->picture->bitmap_width, 100);
            EXPECT_EQ(item->picture->bitmap_height, 100);
        } else if (item->user == 8) {
            EXPECT_EQ(item->picture, nullptr);
        } else {
            ASSERT_NE(item->picture, nullptr);
            EXPECT_EQ(item->picture->width, 30);
        }
    }
    // A material the model does not have: nothing is queued.
    EXPECT_EQ(thumb_request_material(model_static(), 12345, 64, r.post, 1), -8010);
    r.settle();
    EXPECT_EQ(r.pictures.size(), 3u);
}

// A high-range picture (PFM) is decoded to eight-bit pixels for its thumbnail: linear 0.5
// shows as sRGB 188 in every channel.
TEST(Thumbs, HighRangePicturesComeAsEightBitPixels)
{
    WxSession wx;
    ASSERT_TRUE(wx.ok);
    const int w = 4, h = 2;
    const std::string header = "PF\n4 2\n-1.0\n";
    std::vector<uint8_t> bytes(header.begin(), header.end());
    const float half = 0.5f;
    for (int i = 0; i < w * h * 3; ++i) {
        const auto* b = reinterpret_cast<const uint8_t*>(&half);
        bytes.insert(bytes.end(), b, b + 4);
    }
    const std::string path = pw_write_bytes("half.pfm", bytes);
    Receiver r;
    ASSERT_EQ(ui2_extract_thumbnail_from_path_async(wide(path).c_str(), 8, r.post, 3), 0);
    r.settle();
    ASSERT_EQ(r.pictures.size(), 1u);
    EXPECT_EQ(r.pictures[0].first, 0);
    const OmSharedBitmap* picture = r.pictures[0].second->picture;
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width, 8);
    EXPECT_EQ(picture->height, 4);
    for (int c = 0; c < 4; ++c) EXPECT_EQ(picture->rgba[size_t(c)], c < 3 ? 188 : 255) << c;
}

// The fit rounds (100 x 2 / 3 is 66.67: 67 rows), and a picture shrunk to its box shows
// the mean of the pixels under each bitmap pixel: black and white columns become grey.
TEST(Thumbs, FitRoundsAndShrinksSmoothly)
{
    struct Row {
        int iw, ih, box, w, h;
    };
    for (const Row& r : {Row{3, 2, 100, 100, 67}, Row{2, 3, 100, 67, 100}, Row{4, 2, 2, 2, 1}}) {
        ImageInfo info{0, r.iw, r.ih, 0, 0, 0, 0};
        std::vector<uint8_t> pixels(size_t(r.iw) * size_t(r.ih) * 4);
        for (int y = 0; y < r.ih; ++y)
            for (int x = 0; x < r.iw; ++x)
                for (int c = 0; c < 4; ++c) pixels[(size_t(y) * size_t(r.iw) + size_t(x)) * 4 + size_t(c)] = c == 3 || x % 2 ? 255 : 0;
        ThumbItem item{};
        item.width = item.height = r.box;
        OmSharedBitmap* picture = nullptr;
        ASSERT_EQ(thumb_bitmap_from_pixels(&picture, &info, pixels.data(), &item), 0);
        EXPECT_EQ(picture->width, r.w) << r.iw << "x" << r.ih;
        EXPECT_EQ(picture->height, r.h) << r.iw << "x" << r.ih;
        if (r.box == 2) {
            for (int x = 0; x < 2; ++x) EXPECT_EQ(picture->rgba[size_t(x) * 4], 128) << x;
        }
        om_shared_bitmap_release(picture);
    }
}

TEST(Thumbs, DesktopCacheIsFoundByTheFileUri)
{
    const fs::path cache = fs::path(pw_temp_dir()) / "cache";
    const EnvOverride home("XDG_CACHE_HOME", cache.string());
    // The example of the desktop's thumbnail rules.
    EXPECT_EQ(thumb_cache_path("/home/jens/photos/me.png", "normal"),
              cache.string() + "/thumbnails/normal/c6ee772d9e49320e97ec29a7eb5b1697.png");
    // A cached 128 × 64 thumbnail is used in place of the file (which does not exist).
    const std::string cached = thumb_cache_path("/nowhere/photo.jpg", "normal");
    fs::create_directories(fs::path(cached).parent_path());
    const std::vector<uint8_t> bytes = png(128, 64);
    std::ofstream(cached, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    ThumbItem item{};
    item.path = const_cast<char16_t*>(u"/nowhere/photo.jpg");
    item.width = item.height = 64;
    OmSharedBitmap* picture = nullptr;
    ASSERT_EQ(ui2_get_thumbnail_from_thumbnail_cache(&picture, &item), 0);
    EXPECT_EQ(picture->width, 64);
    EXPECT_EQ(picture->height, 32);
    om_shared_bitmap_release(picture);
    item.path = const_cast<char16_t*>(u"relative.jpg");
    EXPECT_EQ(ui2_get_thumbnail_from_thumbnail_cache(&picture, &item), -8006);
}
