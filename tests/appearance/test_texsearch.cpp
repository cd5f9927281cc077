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

// Widens byte by byte, so it is right only for ASCII paths, which is what these tests build.
std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

void touch(const fs::path& p, const std::string& text = "x")
{
    // The parent folders come first because an output stream does not create them. The stream is a
    // temporary, closed at the end of its statement, so the text is on disk when the function
    // returns. An existing file is overwritten.
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
}

std::vector<int64_t> messages(const EvlogTestRing& ring)
{
    std::vector<int64_t> out;
    // Inserting at the front reverses the order in which the ring hands out its records.
    for (const EvlogRecord& r : ring.records()) out.insert(out.begin(), r.message());
    return out;
}

TEST(TexSearch, FoundBelowTheTextureFolder)
{
    TexPlaces p("found");
    touch(p.root / "tex" / "a" / "b" / "wood.jpg");
    touch(p.root / "elsewhere" / "wood.jpg");
    // The history names a folder with a file of the same name, so the test fails if history is
    // used ahead of the texture tree.
    std::ofstream(p.root / "settings" / "textur.hst") << "  " << (p.root / "elsewhere").string() << "\t\n\n";
    EvlogTestRing ring;
    // The buffer is both input and output. Only the file name after the last backslash can match
    // here, since the old folder does not exist below the texture folder.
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
    // The first history line names a folder that does not exist; the search has to go on to the
    // second.
    std::ofstream(p.root / "settings" / "textur.hst") << "/nonexistent\n" << (p.root / "elsewhere").string() << "\n";
    char16_t path[260] = u"D:\\tex\\oak.png";
    ASSERT_EQ(tex_resolve_missing(path, 260), 0);
    EXPECT_EQ(std::u16string(path), wide((p.root / "elsewhere" / "oak.png").string()));

    // Not anywhere: -1, the path kept, and a second request does not search again.
    char16_t gone[260] = u"D:\\tex\\ash.png";
    EXPECT_EQ(tex_resolve_missing(gone, 260), -1);
    EXPECT_EQ(std::u16string(gone), u"D:\\tex\\ash.png");
    EXPECT_EQ(tex_missing_list_has(gone), -1);
    // The ring is created after the first failure, so it holds only what the second request
    // writes.
    EvlogTestRing ring;
    // The file can now be found, yet the next request must still fail, which proves that the
    // missing list answers and not a new search. Clearing the list makes the same request succeed.
    touch(p.root / "tex" / "ash.png");
    EXPECT_EQ(tex_resolve_missing(gone, 260), -1);
    EXPECT_EQ(messages(ring), std::vector<int64_t>{TEX_EVENT_SEARCH});
    tex_missing_list_clear();
    EXPECT_EQ(tex_resolve_missing(gone, 260), 0);
}

TEST(TexSearch, Limits)
{
    TexPlaces p("limits");
    // With 30 folders and 30 files there are at least 60 entries. A value of 10 in either of the
    // last two arguments stops the search with -8018, while 1000 in both lets it finish and report
    // -8010, not found. An empty name is refused with -8003.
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
    // 20 steps are fewer than the entries present, so the limit is reached before the tree is
    // exhausted.
    p.places.step_limit = 20;
    EXPECT_EQ(tex_search_user_folders(0, path, 260, u"x.jpg"), -8018);
    const auto records = ring.records();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records[0].message(), TEX_EVENT_LIMIT);
    // With no texture folder set there is nothing to search, and the result is -8003 instead of
    // not found.
    TexPlaces::texture.clear();
    EXPECT_EQ(tex_search_user_folders(0, path, 260, u"x.jpg"), -8003);
}

// Waits for the next message of the queue (up to waits x 10 ms).
bool next_message(TexWatchMessage* m, int waits = 200)
{
    // The default of 200 rounds allows about 2 s. A message that is taken carries a path the
    // caller must free with mem_heap_free.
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
    // The first message may take about 2 s to arrive; after that, 0.3 s without another one ends
    // the collection.
    while (next_message(&m, codes.empty() ? 200 : 30)) {
        codes.push_back(m.code);
        mem_heap_free(m.path);
        // Stops after 21 codes, so a watch that never falls quiet cannot hang the test.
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
    // Path, window and message together identify a watch. The repeated start shares the first one
    // and the panorama message adds a second, so three starts count as 2. Each start needs its own
    // stop: after the two stops below, one texture start is still open.
    EXPECT_EQ(tex_watch_start(path.c_str(), &window, TEX_WATCH_MSG_TEXTURE), 1);
    EXPECT_EQ(tex_watch_start(path.c_str(), &window, TEX_WATCH_MSG_TEXTURE), 1);
    EXPECT_EQ(tex_watch_start(path.c_str(), &window, TEX_WATCH_MSG_PANORAMA), 1);
    EXPECT_EQ(tex_watch_count(), 2);
    tex_watch_stop(path.c_str(), &window, TEX_WATCH_MSG_PANORAMA);
    tex_watch_stop(path.c_str(), &window, TEX_WATCH_MSG_TEXTURE);
    EXPECT_EQ(tex_watch_count(), 1);

    // The pause gives the rewrite a later time than the state seen at the start, and the new text
    // also has another length.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    touch(file, "two, longer");
    std::vector<int> codes = codes_until_quiet();
    ASSERT_FALSE(codes.empty());
    // Rewriting truncates the file and then fills it, which may be noticed as more than one
    // change, so only the last code is fixed.
    EXPECT_EQ(codes.back(), TEX_WATCH_MODIFIED);

    fs::remove(file);
    codes = codes_until_quiet();
    EXPECT_EQ(codes, std::vector<int>{TEX_WATCH_DELETED});

    touch(file, "three");
    codes = codes_until_quiet();
    ASSERT_FALSE(codes.empty());
    // Creation has to come first; a modification may follow once the text is written.
    EXPECT_EQ(codes.front(), TEX_WATCH_CREATED);

    TexWatchMessage m{};
    // This is the second stop for the shared watch, and it ends it. The write that follows must go
    // unreported.
    tex_watch_stop(path.c_str(), &window, TEX_WATCH_MSG_TEXTURE);
    EXPECT_EQ(tex_watch_count(), 0);
    touch(file, "four, after the stop");
    EXPECT_FALSE(next_message(&m, 30));
    // A missing folder gives -1, but a missing file in an existing folder gives 0, against 1 for a
    // file that is there.
    EXPECT_EQ(tex_watch_start(u"/nonexistent/folder/x.png", &window, 1), -1);
    EXPECT_EQ(tex_watch_start((path + u".new").c_str(), &window, 1), 0);
    tex_watch_close_all();
    EXPECT_EQ(tex_watch_count(), 0);
}

int wakes = 0;
void count_wake() { ++wakes; }

// The number of waiting messages once it has stayed the same (and not 0) for 0.3 s.
int queued_when_quiet()
{
    int last = -1, still = 0;
    for (int k = 0; k < 500 && still < 30; ++k) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const int now = tex_watch_queued();
        // Counts rounds with the same number above 0; a change or an empty queue starts it again.
        // Thirty rounds of 10 ms make the 0.3 s. After 500 rounds, about 5 s, the last number is
        // returned even if it never settled, so 0 means nothing came.
        still = now == last && now > 0 ? still + 1 : 0;
        last = now;
    }
    return last;
}

// Only a watch with a window reports; one file saved many times waits as one message; the
// UI is woken once per batch; the queue never holds more than its bound.
TEST(TexWatch, WindowedReportsCoalescedAndBounded)
{
    const fs::path dir = fs::path(pw_temp_dir()) / "watchq";
    // Files left by an earlier run would otherwise take part in the counts.
    fs::remove_all(dir);
    const fs::path quiet = dir / "quiet.png", loud = dir / "loud.png";
    touch(quiet, "1");
    touch(loud, "1");
    int window = 0;
    wakes = 0;
    const TexWatchWakeFn old = tex_watch_wake_set(count_wake);
    // A null window is accepted and gives a watch, but its changes must not reach the queue.
    ASSERT_EQ(tex_watch_start(wide(quiet.string()).c_str(), nullptr, TEX_WATCH_MSG_TEXTURE), 1);
    ASSERT_EQ(tex_watch_start(wide(loud.string()).c_str(), &window, TEX_WATCH_MSG_TEXTURE), 1);
    for (int k = 0; k < 5; ++k) {
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
        // Each round writes a different length, from 2 to 6 characters, so every save is a real
        // change to the file.
        touch(quiet, std::string(size_t(k + 2), 'q'));
        touch(loud, std::string(size_t(k + 2), 'l'));
    }
    EXPECT_EQ(queued_when_quiet(), 1);
    TexWatchMessage m{};
    ASSERT_TRUE(tex_watch_message_take(&m));
    EXPECT_EQ(m.window, &window);
    EXPECT_EQ(m.code, TEX_WATCH_MODIFIED);
    EXPECT_EQ(std::u16string(m.path), wide(loud.string()));
    mem_heap_free(m.path);
    // No message was taken while the five saves came in, so they form one batch with a single
    // wake.
    EXPECT_EQ(wakes, 1);

    std::vector<std::u16string> many;
    // 40 files more than the queue can hold, so the exact count below shows that it stops at its
    // bound.
    for (int i = 0; i < TEX_WATCH_QUEUE_MAX + 40; ++i) {
        const fs::path p = dir / ("many" + std::to_string(i) + ".png");
        touch(p, "1");
        many.push_back(wide(p.string()));
        ASSERT_EQ(tex_watch_start(many.back().c_str(), &window, TEX_WATCH_MSG_TEXTURE), 1);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    for (int i = 0; i < int(many.size()); ++i) touch(dir / ("many" + std::to_string(i) + ".png"), "22");
    EXPECT_EQ(queued_when_quiet(), TEX_WATCH_QUEUE_MAX);
    tex_watch_close_all();
    // Closing the watches also discards the messages still waiting.
    EXPECT_EQ(tex_watch_queued(), 0);
    // The wake function is global state, so the earlier one is put back for the tests that follow.
    tex_watch_wake_set(old);
}

// A file that cannot be looked at for another reason than its absence (a link that
// points at itself) ends its watch: it stays silent even when a real file takes its place.
TEST(TexWatch, AWatchThatCannotLookStaysSilent)
{
    const fs::path dir = fs::path(pw_temp_dir()) / "watchloop";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path plain = dir / "plain.png", loop = dir / "loop.png";
    touch(plain, "1");
    // The link's target is its own name, taken relative to its folder. Following it fails with a
    // loop error, which differs from a file that is absent.
    fs::create_symlink(loop.filename(), loop);
    int window = 0;
    ASSERT_EQ(tex_watch_start(wide(plain.string()).c_str(), &window, TEX_WATCH_MSG_TEXTURE), 1);
    ASSERT_EQ(tex_watch_start(wide(loop.string()).c_str(), &window, TEX_WATCH_MSG_TEXTURE), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    touch(plain, "22");  // the folder's event makes the loop's watch look
    // The message is only counted here, not taken, so it is still in the queue for the check at
    // the end.
    EXPECT_EQ(queued_when_quiet(), 1);
    // Removes the link itself. Without this the next write would try to open the file through the
    // loop and fail.
    fs::remove(loop);
    touch(loop, "a picture now");
    std::vector<int> codes = codes_until_quiet();
    // The one code is the plain file's waiting message. A watch still alive on the other path
    // would have added a code for the new file.
    EXPECT_EQ(codes, std::vector<int>{TEX_WATCH_MODIFIED}) << "only the plain file's change";
    tex_watch_close_all();
}

}  // namespace
