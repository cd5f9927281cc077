// Damaged copies of the sample kitchen built for the screen: every count and reference
// block of the file is given a negative, a huge and a zero first and last value. Whatever loads
// is built in every geometry kind, and so is the half-read document that a paint meets
// while the load's "File is corrupt:" message is up.
#include "scenegl.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#if defined(__SANITIZE_ADDRESS__) && __has_include(<sanitizer/lsan_interface.h>)
#include <sanitizer/lsan_interface.h>
#define ORMIX_LEAK_CHECK 1
#endif

#include "blockfile/bfcontainer.h"
#include "model/dlgmsg.h"
#include "support/screenbuild.h"

namespace {

using scenegl::SceneGl;

// The first and the last value of every 32-bit integer block, as offsets into the file.
std::vector<size_t> int_block_values(const std::vector<uint8_t>& bytes)
{
    std::vector<size_t> starts;
    PwOpened f(bytes);
    if (f.rc < 0) return starts;
    for (int id = 1; id <= PROJFILE_DIRECTORY_SLOTS; ++id) {
        const BlockEntry& e = f.r()->directory[id];
        if (!e.name[0] || e.count == 0 || e.type != PF_TYPE_INT32) continue;
        const size_t data = size_t(e.offset) + size_t(f.r()->name_length);
        starts.push_back(data);
        if (e.count > 1) starts.push_back(data + 4 * size_t(e.count - 1));
    }
    return starts;
}

struct OglDamage : SceneGl {
    void SetUp() override
    {
        SceneGl::SetUp();
        // The message of a failed load comes while the document is half read: paint then.
        dlg_message_answer_set([](int kind, int, const char16_t*, int) {
            screen_build_all();
            return kind == DLG_KIND_YES_NO ? 7 : 0;
        });
    }
    void TearDown() override
    {
        dlg_message_answer_set(nullptr);
        SceneGl::TearDown();
    }

    int load_bytes(const std::vector<uint8_t>& bytes)
    {
        const std::string path = pw_write_bytes("damaged.omo", bytes);
        const std::u16string wide(path.begin(), path.end());
        int shown = 0;
        return projfile_load(model(), wide.c_str(), 1, 1, 1, 1, 0, &shown);
    }
};

TEST_F(OglDamage, EveryCountBlockDamagedLoadsAndBuildsOrFails)
{
    const std::vector<uint8_t> sample = projscene_kitchen().writer().build(PwOrder::Little);
    const std::vector<size_t> starts = int_block_values(sample);
    ASSERT_GT(starts.size(), 40u);
    const struct {
        const char* what;
        uint32_t value;
    } values[] = {{"sign bit set", 0x80000004u}, {"huge", 0x7fffff00u}, {"zero", 0}, {"minus one", 0xffffffffu}};
    int loaded = 0, failed = 0;
    for (size_t start : starts)
        for (const auto& v : values) {
            SCOPED_TRACE(std::to_string(start) + " " + v.what);
            std::vector<uint8_t> bytes = sample;
            std::memcpy(bytes.data() + start, &v.value, 4);  // the sample is little-endian, as this host
            model_reset(model(), 0, 1);  // the open empties the document, and the view shows it
            screen_build_all();
            if (load_bytes(bytes) < 0) {
                ++failed;
                continue;
            }
            ++loaded;
            screen_build_all();
        }
    EXPECT_GT(loaded, 0);
    EXPECT_GT(failed, 0);
}

// Project files the fuzzer found faults with in the screen build (kept beside the loader's
// crashers): extreme or damaged point coordinates whose normals are not finite, and a
// file whose half-read document left part caches behind. Each is loaded (or reported
// corrupt) and built, twice, so that the second load frees what the first one built.
TEST_F(OglDamage, ScreenBuildCrashersLoadAndBuild)
{
    const auto folder = std::filesystem::path(ORMIX_SOURCE_DIR) / "tests" / "projfile" / "fuzz-crashers";
    for (const char* name : {"nan-normal.omo", "point-coordinate-1e300.omo", "screen-build-leak.omo"}) {
        SCOPED_TRACE(name);
        std::ifstream in(folder / name, std::ios::binary);
        ASSERT_TRUE(in.good());
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        for (int round = 0; round < 2; ++round) {
            if (load_bytes(bytes) == 0) screen_build_all();
            dlg_messages_clear();
        }
    }
    model_reset(model(), 0, 1);
    screen_build_all();
#ifdef ORMIX_LEAK_CHECK
    // The document read over the shown one must not have dropped the caches the paint made.
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
#endif
}

} // namespace
