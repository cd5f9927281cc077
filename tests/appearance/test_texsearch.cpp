// Texture search below the texture folder and in "textur.hst", the missing list, and
// file watches.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "appearance/texsearch.h"
#include "appearance/texwatch.h"
#include "core/memheap.h"
#include "support/evlogring.h"
#include "support/projwriter.h"
#include "support/texplaces.h"

namespace fs = std::filesystem;

namespace {

std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

void touch(const fs::path& p, const std::string& text = "x")
{
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
}

std::vector<int64_t> messages(const EvlogTestRing& ring)
{
    std::vector<int64_t> out;
    for (const EvlogRecord& r : ring.records()) out.insert(out.begin(), r.message());
    return out;
}

TEST(TexSearch, FoundBelowTheTextureFolder)
{
    TexPlaces p("found");
    touch(p.root / "tex" / "a" / "b" / "wood.jpg");
    touch(p.root / "elsewhere" / "wood.jpg");
    std::ofstream(p.root / "settings" / "textur.hst") << "  " << (p.root / "elsewhere").string() << "\t\n\n";
    EvlogTestRing ring;
    char16_t path[260] = u"C:\\old\\wood.jpg";
    ASSERT_EQ(tex_resolve_missing(path, 260), 0);
    const std::u16string found = wide((p.root / "tex" / "a" / "b" / "wood.jpg").string());
    EXPECT_EQ(std::u16string(path), found);
    const auto records = ring.records();
    ASSERT_GE(records.size(), 2u);
    EXPECT_EQ(records[0].message(), TEX_EVENT_FOUND);
    EXPECT_EQ(records[0].fields.back().text, found);
}

TEST(TexSearch, HistoryOnlyAfterTheTreeAndNeverTwice)
{
    TexPlaces p("history");
    touch(p.root / "elsewhere" / "oak.png");
    std::ofstream(p.root / "settings" / "textur.hst") << "/nonexistent\n" << (p.root / "elsewhere").string() << "\n";
    char16_t path[260] = u"D:\\tex\\oak.png";
    ASSERT_EQ(tex_resolve_missing(path, 260), 0);
    EXPECT_EQ(std::u16string(path), wide((p.root / "elsewhere" / "oak.png").string()));

    // Not anywhere: -1, the path kept, and a second request does not search again.
    char16_t gone[260] = u"D:\\tex\\ash.png";
    EXPECT_EQ(tex_resolve_missing(gone, 260), -1);
    EXPECT_EQ(std::u16string(gone), u"D:\\tex\\ash.png");
    EXPECT_EQ(tex_missing_list_has(gone), -1);
    EvlogTestRing ring;
    touch(p.root / "tex" / "ash.png");
    EXPECT_EQ(tex_resolve_missing(gone, 260), -1);
    EXPECT_EQ(messages(ring), std::vector<int64_t>{TEX_EVENT_SEARCH});
    tex_missing_list_clear();
    EXPECT_EQ(tex_resolve_missing(gone, 260), 0);
}

TEST(TexSearch, Limits)
{
    TexPlaces p("limits");
    for (int k = 0; k < 30; ++k) fs::create_directories(p.root / "tex" / ("d" + std::to_string(k)));
    for (int k = 0; k < 30; ++k) touch(p.root / "tex" / ("f" + std::to_string(k)));
    char16_t path[260];
    const std::u16string folder = wide((p.root / "tex").string());
    EXPECT_EQ(tex_search_folder(path, 260, folder.c_str(), u"x.jpg", 10, 1000), -8018);
    EXPECT_EQ(tex_search_folder(path, 260, folder.c_str(), u"x.jpg", 1000, 10), -8018);
    EXPECT_EQ(tex_search_folder(path, 260, folder.c_str(), u"x.jpg", 1000, 1000), -8010);
    EXPECT_EQ(tex_search_folder(path, 260, folder.c_str(), u"", 1000, 1000), -8003);

    // The user-folder search at its limit writes event 27100 with the folder.
    EvlogTestRing ring;
    p.places.step_limit = 20;
    EXPECT_EQ(tex_search_user_folders(0, path, 260, u"x.jpg"), -8018);
    const auto records = ring.records();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records[0].message(), TEX_EVENT_LIMIT);
    TexPlaces::texture.clear();
    EXPECT_EQ(tex_search_user_folders(0, path, 260, u"x.jpg"), -8003);
}

// Waits for the next message of the queue (up to waits x 10 ms).
bool next_message(TexWatchMessage* m, int waits = 200)
{
    for (int k = 0; k < waits; ++k) {
        if (tex_watch_message_take(m)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

std::vector<int> codes_until_quiet()
{
    std::vector<int> codes;
    TexWatchMessage m;
    while (next_message(&m, codes.empty() ? 200 : 30)) {
        codes.push_back(m.code);
        mem_heap_free(m.path);
        if (codes.size() > 20) break;
    }
    return codes;
}

TEST(TexWatch, SharedWatchesAndChangeCodes)
{
    const fs::path dir = fs::path(pw_temp_dir()) / "watch";
    fs::create_directories(dir);
    const fs::path file = dir / "tex.png";
    touch(file, "one");
    const std::u16string path = wide(file.string());
    int window = 0;
    EXPECT_EQ(tex_watch_start(path.c_str(), &window, TEX_WATCH_MSG_TEXTURE), 1);
    EXPECT_EQ(tex_watch_start(path.c_str(), &window, TEX_WATCH_MSG_TEXTURE), 1);
    EXPECT_EQ(tex_watch_start(path.c_str(), &window, TEX_WATCH_MSG_PANORAMA), 1);
    EXPECT_EQ(tex_watch_count(), 2);
    tex_watch_stop(path.c_str(), &window, TEX_WATCH_MSG_PANORAMA);
    tex_watch_stop(path.c_str(), &window, TEX_WATCH_MSG_TEXTURE);
    EXPECT_EQ(tex_watch_count(), 1);

    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    touch(file, "two, longer");
    std::vector<int> codes = codes_until_quiet();
    ASSERT_FALSE(codes.empty());
    EXPECT_EQ(codes.back(), TEX_WATCH_MODIFIED);

    fs::remove(file);
    codes = codes_until_quiet();
    EXPECT_EQ(codes, std::vector<int>{TEX_WATCH_DELETED});

    touch(file, "three");
    codes = codes_until_quiet();
    ASSERT_FALSE(codes.empty());
    EXPECT_EQ(codes.front(), TEX_WATCH_CREATED);

    TexWatchMessage m{};
    tex_watch_stop(path.c_str(), &window, TEX_WATCH_MSG_TEXTURE);
    EXPECT_EQ(tex_watch_count(), 0);
    touch(file, "four, after the stop");
    EXPECT_FALSE(next_message(&m, 30));
    EXPECT_EQ(tex_watch_start(u"/nonexistent/folder/x.png", &window, 1), -1);
    EXPECT_EQ(tex_watch_start((path + u".new").c_str(), &window, 1), 0);
    tex_watch_close_all();
    EXPECT_EQ(tex_watch_count(), 0);
}

}  // namespace
