// Magic line, header and directory of the block container.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "blockfile/bfblockids.h"
#include "blockfile/bfcontainer.h"
#include "support/failalloc.h"
#include "support/projwriter.h"

namespace {

// Opens with whatever magic hook the test installed.
struct Opened : PwOpened {
    Opened(const ProjWriter& w, PwOrder order) : PwOpened(w, order, true) {}
    explicit Opened(const std::vector<uint8_t>& bytes) : PwOpened(bytes, true) {}
    // Indexes the directory without a range check, so the id must be one that it holds.
    const BlockEntry& slot(int id) { return reader->directory[id]; }
};

// Restores "no hook" whatever a test installed.
struct HookGuard {
    // Installing a hook returns the one before it, so this line both clears the hook and remembers
    // what to put back. The guard has to exist before a test installs a hook or opens a file.
    ProjMagicHook saved = projfile_install_magic_hook(nullptr);
    // The hook is shared by the whole process. Putting it back here also covers a test that an
    // ASSERT ends early, so no hook leaks into a test that expects none.
    ~HookGuard() { projfile_install_magic_hook(saved); }
};

const PwOrder kOrders[] = {PwOrder::Little, PwOrder::Big};

// One variation of a file. The setup runs on a writer that already holds sound blocks, just before
// the file is opened, and expected is compared with the result of the open.
struct HeaderCase {
    const char* what;
    std::function<void(ProjWriter&)> setup;
    int expected;
};

TEST(PfHeader, MagicByteOrderNameLengthAndDatatypes)
{
    HookGuard guard;
    // The results show how far the open gets: -8008 refuses the format itself, while -1 comes from
    // a block that is missing or does not read. Plain version 26 passes the header and fails later
    // with -1, but a bad length field stops it earlier with -8008. A DATATYPES block is compared
    // as far as it goes, so fewer sizes pass and a differing one does not.
    const HeaderCase cases[] = {
        {"plain project", [](ProjWriter&) {}, 0},
        {"LF ends the magic line", [](ProjWriter& w) { w.magic_bytes("ORMIX_OB\n"); }, 0},
        {"viewer file without hook", [](ProjWriter& w) { w.magic("OM_VIEWER"); }, -8011},
        {"version 26 fails at DATATYPES", [](ProjWriter& w) { w.magic("ORMIX_OBX26"); }, -1},
        {"version 26 length field", [](ProjWriter& w) { w.magic("ORMIX_OBX26").version26_second_byte(3); }, -8008},
        {"version 26 name length 19", [](ProjWriter& w) { w.magic("ORMIX_OBX26").name_length(19); }, -8008},
        {"unknown magic", [](ProjWriter& w) { w.magic("ORMIX_OC"); }, -8008},
        {"magic of 20 characters", [](ProjWriter& w) { w.magic("ORMIX_OB_ORMIX_OB_OB"); }, -8008},
        {"byte-order mark MI", [](ProjWriter& w) { w.byte_order_mark("MI"); }, -8008},
        {"byte-order mark XX", [](ProjWriter& w) { w.byte_order_mark("XX"); }, -8008},
        {"name length 19", [](ProjWriter& w) { w.name_length(19); }, -8008},
        {"name length 32", [](ProjWriter& w) { w.name_length(32); }, 0},
        {"DATATYPES disagrees", [](ProjWriter& w) { w.datatypes({1, 1, 2, 8}); }, -8008},
        {"DATATYPES with fewer sizes", [](ProjWriter& w) { w.datatypes({1, 1, 2}); }, 0},
        {"DATATYPES empty", [](ProjWriter& w) { w.datatypes({}); }, 0},
        {"DATATYPES missing", [](ProjWriter& w) { w.remove("DATATYPES"); }, -1},
        {"DATATYPES name wrong at its data",
         [](ProjWriter& w) {
             // The directory still lists DATATYPES under its right name, so the block is found and
             // the failure comes from the name stored at its data.
             w.find("DATATYPES")->data_name = "DATATYPEZ";
             w.find("DATATYPES")->data_name_set = true;
         },
         -1},
    };
    for (PwOrder order : kOrders) {
        for (const HeaderCase& c : cases) {
            // A new writer for each case, since a setup changes it for good.
            ProjWriter w;
            w.int32s("INFO", {1, 2, 3});
            c.setup(w);
            Opened f(w, order);
            EXPECT_EQ(f.rc, c.expected) << c.what << (order == PwOrder::Big ? " (MM)" : " (II)");
        }
    }
}

TEST(PfHeader, VersionAndByteOrderAreRecorded)
{
    HookGuard guard;
    Opened le(ProjWriter(), PwOrder::Little);
    EXPECT_EQ(le.rc, 0);
    EXPECT_EQ(le.reader->header_version, 0);
    EXPECT_EQ(le.reader->big_endian, 0);
    Opened be(ProjWriter().name_length(24), PwOrder::Big);
    EXPECT_EQ(be.rc, 0);
    EXPECT_EQ(be.reader->big_endian, 1);
    EXPECT_EQ(be.reader->name_length, 24);
    ProjWriter v26;
    v26.magic("ORMIX_OBX26").name_length(22);
    Opened x(v26, PwOrder::Little);
    // The open fails, yet the version and the name length are already recorded, because both are
    // read before the DATATYPES block.
    EXPECT_EQ(x.rc, -1);
    EXPECT_EQ(x.reader->header_version, 26);
    EXPECT_EQ(x.reader->name_length, 22);
}

TEST(PfHeader, ViewerHookTurnsViewerFilesIntoProjects)
{
    HookGuard guard;
    projfile_set_magic_hook();
    // Installing the same hook again returns the one in force, which proves that the line before
    // did set it.
    EXPECT_EQ(projfile_install_magic_hook(projfile_viewer_magic_hook), projfile_viewer_magic_hook);
    ProjWriter w;
    w.magic("OM_VIEWER").int32s("INFO", {7});
    Opened f(w, PwOrder::Little);
    EXPECT_EQ(f.rc, 0);
    EXPECT_EQ(f.reader->viewer_file, 1);
    EXPECT_EQ(f.reader->header_version, 0);
    // Once the hook has accepted the magic, blocks are read as in any project; viewer_file is what
    // still tells the two apart.
    EXPECT_EQ(projfile_block_read_int(f.stream, BLK_INFO, f.r()), 7);

    // With the hook still installed an ordinary project must not be marked as a viewer file.
    Opened plain(ProjWriter(), PwOrder::Little);
    EXPECT_EQ(plain.rc, 0);
    EXPECT_EQ(plain.reader->viewer_file, 0);
}

TEST(PfHeader, NoHookUntilStartUpInstallsIt)
{
    // A fresh process refuses viewer files until start-up sets the viewer's hook.
    EXPECT_EQ(projfile_install_magic_hook(nullptr), nullptr);
}

TEST(PfHeader, MagicHookFailureEndsTheOpen)
{
    HookGuard guard;
    // A negative result of the hook becomes the result of the open unchanged, so a hook can choose
    // its own error code.
    projfile_install_magic_hook([](char*, ProjFileReader*) { return -42; });
    Opened f(ProjWriter(), PwOrder::Little);
    EXPECT_EQ(f.rc, -42);
}

TEST(PfHeader, MagicLineOfTwentyCharactersAndOverLongLines)
{
    // Twenty characters and the terminator, the most that a call with a limit of 20 writes.
    char buf[21];
    {
        PwStream s(pw_write_bytes("", {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M',
                                        'N', 'O', 'P', 'Q', 'R', 'S', 'T', '\n', 'z'}));
        // A line that just fits returns its length, and its line feed is consumed too, so the next
        // byte read is the z.
        EXPECT_EQ(projfile_read_magic_line(s, buf, 20, nullptr), 20);
        EXPECT_STREQ(buf, "ABCDEFGHIJKLMNOPQRST");
        EXPECT_EQ(fgetc(s), 'z');
    }
    {
        // 25 characters: cut to 20, then everything up to the next NUL is skipped (LF included).
        std::string raw = std::string("ABCDEFGHIJKLMNOPQRSTUVWXY\nmore") + '\0' + "z";
        PwStream s(std::vector<uint8_t>(raw.begin(), raw.end()));
        // A cut line returns 0 and not 20, so the result tells it from one that fits exactly.
        EXPECT_EQ(projfile_read_magic_line(s, buf, 20, nullptr), 0);
        EXPECT_STREQ(buf, "ABCDEFGHIJKLMNOPQRST");
        EXPECT_EQ(fgetc(s), 'z');
    }
    {
        std::string raw = "ABCDEFGHIJKLMNOPQRSTUVWXY";  // never terminated
        PwStream s(std::vector<uint8_t>(raw.begin(), raw.end()));
        // The search for the closing NUL runs into the end of the file, which is a failure even
        // though the buffer was filled.
        EXPECT_EQ(projfile_read_magic_line(s, buf, 20, nullptr), -1);
    }
    {
        PwStream s(std::vector<uint8_t>{'O', 'R'});
        // Well within the limit, but the input ends before any line end, so the two characters do
        // not count as a line.
        EXPECT_EQ(projfile_read_magic_line(s, buf, 20, nullptr), -1);
    }
}

TEST(PfHeader, TruncationAtAnyByteNeverSucceedsOrCrashes)
{
    HookGuard guard;
    for (PwOrder order : kOrders) {
        ProjWriter w;
        w.int32s("INFO", {1, 2});
        w.doubles("PUNKTE", {1.5, 2.5});
        std::vector<uint8_t> full = w.build(order);
        // The full length is left out because that file would open. PUNKTE comes last, so losing a
        // single byte already makes it shorter than the directory says.
        for (size_t n = 0; n < full.size(); ++n) {
            std::vector<uint8_t> cut(full.begin(), full.begin() + static_cast<long>(n));
            Opened f(cut);
            // Every cut loses data that the directory lists.
            EXPECT_LT(f.rc, 0) << n;
        }
    }
}

TEST(PfDirectory, AliasesAndDuplicatedNamesResolveByPosition)
{
    HookGuard guard;
    for (PwOrder order : kOrders) {
        ProjWriter w;
        // Every block holds the id of the slot it should land in, so reading a slot shows at once
        // which record it received.
        w.int32s("PART_ATTR2I2", {78});
        w.int32s("GRUPPEN_WINKEL", {185});
        w.int32s("STIFTZAHL_OBJEKT", {186});
        w.int32s("PLOT_PART_PID_ANZ", {919});
        w.int32s("PLOT_PART_PIDS", {920});
        // The same two names as before. The first pair belongs in 919 and 920, the second in 954
        // and 955, and nothing but their order in the directory tells them apart.
        w.int32s("PLOT_PART_PID_ANZ", {954});
        w.int32s("PLOT_PART_PIDS", {955});
        Opened f(w, order);
        ASSERT_EQ(f.rc, 0);
        for (int id : {78, 185, 186, 919, 920, 954, 955})
            EXPECT_EQ(projfile_block_read_int(f.stream, id, f.r()), id) << id;
        EXPECT_STREQ(f.slot(78).name, "PART_ATTR2I2");
        EXPECT_STREQ(f.slot(186).name, "STIFTZAHL_OBJEKT");
    }
}

TEST(PfDirectory, StiftzahlObjektOnlyRightAfterGruppenWinkel)
{
    HookGuard guard;
    ProjWriter w;
    w.int32s("INFO", {4});
    // Follows INFO and not GRUPPEN_WINKEL, so the record is dropped; the read of INFO below shows
    // that it did not overwrite its neighbour either.
    w.int32s("STIFTZAHL_OBJEKT", {1});
    Opened f(w, PwOrder::Little);
    ASSERT_EQ(f.rc, 0);
    EXPECT_EQ(projfile_block_exists(BLK_STIFTZAHL_PLOTTER, f.r()), 0);
    EXPECT_EQ(projfile_block_read_int(f.stream, BLK_INFO, f.r()), 4);
}

TEST(PfDirectory, LaterRecordOfTheSameNameWinsAndUnknownNamesAreSkipped)
{
    HookGuard guard;
    ProjWriter w;
    w.int32s("INFO", {1});
    // Has data of its own, so skipping the record must not disturb the blocks on either side.
    w.int32s("NO_SUCH_BLOCK", {99, 98});
    w.int32s("PUNKTE", {2});
    w.int32s("INFO", {3, 4});
    Opened f(w, PwOrder::Little);
    ASSERT_EQ(f.rc, 0);
    // Both the count and the data come from the second record: two elements, the first of them 3.
    // Nothing of the earlier record is mixed in.
    EXPECT_EQ(projfile_block_count(BLK_INFO, f.r()), 2);
    EXPECT_EQ(projfile_block_read_int(f.stream, BLK_INFO, f.r()), 3);
    EXPECT_EQ(projfile_block_read_int(f.stream, BLK_PUNKTE, f.r()), 2);
}

TEST(PfDirectory, X64RecordReplacesCountAndOffsetOfThePrecedingRecord)
{
    HookGuard guard;
    for (PwOrder order : kOrders) {
        ProjWriter w;
        PwBlock& b = w.int64s("TIME_LOG_COUNT_LL", {5, 6, 7});
        // The ordinary record claims no elements at offset 0, so the three values can be found
        // only through the X64 record that follows it.
        b.count = 0;
        b.offset = 0;
        b.x64 = true;
        w.int32s("UNKNOWN_NAME", {1});
        w.x64_record(1, 12345);  // follows an unknown record: changes nothing
        w.int32s("INFO", {8});
        Opened f(w, order);
        ASSERT_EQ(f.rc, 0);
        EXPECT_EQ(projfile_block_count(BLK_TIME_LOG_COUNT_LL, f.r()), 3);
        // Type and name still come from the ordinary record; the X64 record supplies just the
        // count and the offset.
        EXPECT_EQ(f.slot(BLK_TIME_LOG_COUNT_LL).type, 9);
        EXPECT_STREQ(f.slot(BLK_TIME_LOG_COUNT_LL).name, "TIME_LOG_COUNT_LL");
        int64_t v[3] = {};
        EXPECT_EQ(projfile_block_read(f.stream, v, 3, 9, BLK_TIME_LOG_COUNT_LL, f.r()), 0);
        EXPECT_EQ(v[2], 7);
        EXPECT_EQ(projfile_block_read_int(f.stream, BLK_INFO, f.r()), 8);
    }
}

TEST(PfDirectory, BlockDataPastTheEndMakesTheFileCorrupt)
{
    HookGuard guard;
    // expected: the header's result; 0 means the damaged block reads as absent, and
    // READS_BACK that the block is sound and reads its three values. PUNKTE is the last block.
    const int READS_BACK = 1;
    // PUNKTE holds three doubles, 24 bytes, and ends the file. A count of 4 asks for 32 bytes and
    // so goes past the end by a single element, the closest case to the sound one.
    const HeaderCase cases[] = {
        {"ends exactly at the end of the file", [](ProjWriter&) {}, READS_BACK},
        {"one element more than the file holds", [](ProjWriter& w) { w.find("PUNKTE")->count = 4; }, -1},
        {"count larger than the data", [](ProjWriter& w) { w.find("PUNKTE")->count = 1000; }, -1},
        {"count of 2^32 - 1", [](ProjWriter& w) { w.find("PUNKTE")->count = 0xFFFFFFFFLL; }, -1},
        {"offset beyond the file", [](ProjWriter& w) { w.find("PUNKTE")->offset = 0x7FFFFFF0; }, -1},
        {"X64 count of 5e9",
         [](ProjWriter& w) {
             w.find("PUNKTE")->x64 = true;
             // Does not fit 32 bits: a reader that cut the count down would see 705032704 instead.
             w.find("PUNKTE")->x64_count = 5000000000LL;
         },
         -1},
        {"X64 overflowing offset",
         [](ProjWriter& w) {
             w.find("PUNKTE")->x64 = true;
             // Adding the 24 bytes of data to this offset goes past 2^63 - 1, so a range check
             // must compare without forming that sum.
             w.find("PUNKTE")->x64_offset = INT64_MAX - 4;
         },
         -1},
        {"X64 offset of 2^63 - 1",
         [](ProjWriter& w) {
             w.find("PUNKTE")->x64 = true;
             w.find("PUNKTE")->x64_offset = INT64_MAX;
         },
         -1},
        {"count 0 and an offset beyond the file",
         [](ProjWriter& w) {
             // No elements need no bytes, so the bad offset does not spoil the file; the block
             // just counts as absent.
             w.find("PUNKTE")->count = 0;
             w.find("PUNKTE")->offset = 0x7FFFFFF0;
         },
         0},
    };
    for (const HeaderCase& c : cases) {
        ProjWriter w;
        w.int32s("INFO", {5});
        w.doubles("PUNKTE", {1, 2, 3});
        c.setup(w);
        // The claimed counts reach billions: a reader that trusted one fails an allocation
        // here instead of taking the memory of the machine.
        FailAlloc cap;
        // The limit is 64 MiB and has to be set before the open, as the directory is read there.
        cap.set_max_request(size_t(64) << 20);
        Opened f(w, PwOrder::Big);
        // READS_BACK is the test's own mark and not a result of the open, so it is turned into 0
        // here.
        ASSERT_EQ(f.rc, c.expected == READS_BACK ? 0 : c.expected) << c.what;
        // A file that failed to open has no blocks to look at.
        if (f.rc < 0) continue;
        EXPECT_EQ(projfile_block_read_int(f.stream, BLK_INFO, f.r()), 5) << c.what;
        double d[3] = {};
        if (c.expected == READS_BACK) {
            EXPECT_EQ(projfile_block_count(BLK_PUNKTE, f.r()), 3) << c.what;
            EXPECT_EQ(projfile_block_read(f.stream, d, 3, 7, BLK_PUNKTE, f.r()), 0) << c.what;
            EXPECT_EQ(d[2], 3.0) << c.what;
            continue;
        }
        EXPECT_EQ(projfile_block_exists(BLK_PUNKTE, f.r()), 0) << c.what;
        EXPECT_EQ(projfile_block_read(f.stream, d, 3, 7, BLK_PUNKTE, f.r()), -1) << c.what;
    }
}

TEST(PfDirectory, NegativeX64ValuesAreStoredAsZero)
{
    HookGuard guard;
    ProjWriter w;
    PwBlock& b = w.doubles("PUNKTE", {1, 2, 3});
    b.x64 = true;
    b.x64_count = -5;
    Opened f(w, PwOrder::Little);
    ASSERT_EQ(f.rc, 0);
    // The offset is sound, so the block exists although its count became 0. Code that reads it
    // must look at the count as well.
    EXPECT_EQ(projfile_block_exists(BLK_PUNKTE, f.r()), 1);
    EXPECT_EQ(projfile_block_count(BLK_PUNKTE, f.r()), 0);
}

TEST(PfDirectory, ScanStopsAfterTenThousandRecords)
{
    HookGuard guard;
    // The two values lie on either side of the limit: with 9998 fillers INFO is record 10000 and
    // is found, with 9999 it is record 10001 and is not.
    for (int unknown : {9998, 9999}) {
        ProjWriter w;
        // The fillers are directory records without data, which is all the scan needs and keeps
        // the file small.
        for (int i = 0; i < unknown; ++i) w.int32s("FILLER", {}).has_data = false;
        w.int32s("INFO", {77});
        Opened f(w, PwOrder::Little);
        // Reaching the limit is not an error: the open succeeds and the records beyond it are
        // ignored.
        ASSERT_EQ(f.rc, 0);
        // DATATYPES is record 1, so INFO is record unknown + 2.
        EXPECT_EQ(projfile_block_exists(BLK_INFO, f.r()), unknown + 2 <= 10000 ? 1 : 0) << unknown;
    }
}

TEST(PfDirectory, LegacyMaterialLibraryHeaderFillsSlotsByPosition)
{
    for (PwOrder order : kOrders) {
        ProjWriter w;
        w.fixed_directory(true).magic("any text at all");
        w.int32s("FILETYPE", {3});
        w.int32s("OTHERINFO", {4});
        w.int32s("NMAT", {2});
        PwStream s(w.build(order));
        char magic[21];
        // The directory read goes on from the stream's position, so the magic line has to be
        // consumed first. Its text is free here; any line that can be read will do.
        ASSERT_GE(projfile_read_magic_line(s, magic, 20, nullptr), 0);
        ASSERT_EQ(projfile_read_directory_fixed(s, 4, nullptr), 0);
        // With a null reader the calls work on one shared directory. It outlives the stream, so
        // the second byte order has to overwrite what the first one left there.
        EXPECT_EQ(projfile_block_read_int(s, MATBLK_NMAT, nullptr), 2);
        EXPECT_EQ(projfile_block_read_int(s, MATBLK_OTHERINFO, nullptr), 4);
        EXPECT_STREQ(projfile_reader_directory(nullptr)[MATBLK_FILETYPE].name, "FILETYPE");
    }
}

}  // namespace
