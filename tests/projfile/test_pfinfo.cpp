// File information and header records.
#include <cstring>

#include "model/header.h"
#include "pftest.h"
#include "blockfile/bfblockids.h"
#include "projfile/pfinfo.h"

namespace {

// Joins a length field and its text into the bytes of one block. The length is taken as given and
// not checked against the text, so a case can announce more than it holds.
std::vector<uint8_t> counted(const std::string& length, const std::string& text)
{
    std::string all = length + text;
    return std::vector<uint8_t>(all.begin(), all.end());
}

// The version is read as a whole number: "26.9" gives 26 and stays silent, while "27.0" gives 27
// and warns. The warning does not fail the load.
TEST(PfInfo, VersionWarnsOnlyAboveTwentySix)
{
    struct Case {
        std::string text;
        double version;
        bool warned;
    };
    const Case cases[] = {
        {"V. 26.9 aaaaaaaaaa bbbbbbbbbb", 26, false},
        {"V. 27.0 aaaaaaaaaa bbbbbbbbbb", 27, true},
        {"V. 25.1", 25, false},
    };
    for (const Case& c : cases)
        for (PwOrder order : {PwOrder::Little, PwOrder::Big}) {
            SCOPED_TRACE(c.text);
            PfClean clean;
            PfModel m;
            ProjWriter w = projscene_row(2).writer();
            // The scene's own version block goes first, so that the text under test takes its
            // place.
            w.remove("TESMA_VERSION");
            char len[8];
            // The length field is four digits, padded with zeros: the 29 characters of the first
            // case give "0029", the 7 of the last "0007".
            std::snprintf(len, sizeof len, "%04d", int(c.text.size()));
            w.bytes("TESMA_VERSION", counted(len, c.text));
            EXPECT_EQ(pf_load(m, w, order), 0);  // the load goes on after the warning
            EXPECT_EQ(model_file_version(m), c.version);
            auto msgs = pf_messages();
            // Stops the test on a wrong count, since msgs[0] is read below.
            ASSERT_EQ(msgs.size(), c.warned ? 1u : 0u);
            if (c.warned) {
                EXPECT_EQ(msgs[0].id, 10040);
                EXPECT_EQ(std::u16string(msgs[0].text),
                          u"Warning: This file comes from a more recent\nORMIX version and cannot be read properly!");
            }
            EXPECT_EQ(model_part_count(m), 2);
        }
}

// A length field announcing more than the 128-byte buffer (or the block) is cut to fit.
TEST(PfInfo, CountedTextNeverOverrunsItsBuffer)
{
    struct Case {
        std::string length;
        std::string text;
        int rc;
        size_t kept;
    };
    const std::string long_text = "V. 26.1 " + std::string(300, 'x');
    // "9999" exceeds both the 308 characters and the buffer, "0200" only the buffer; both keep 127
    // characters and the terminator. "0050" ends with the block after 13. A non-digit or a field
    // of fewer than four characters fails.
    const Case cases[] = {
        {"9999", long_text, 0, 127},
        {"0200", long_text, 0, 127},
        {"0050", "V. 26.1 short", 0, 13},
        {"00x1", "V. 26.1", -1, 0},
        {"12", "", -1, 0},
    };
    for (const Case& c : cases)
        for (PwOrder order : {PwOrder::Little, PwOrder::Big}) {
            ProjWriter w;
            w.bytes("TESMA_VERSION", counted(c.length, c.text));
            PwOpened f(w, order);
            ASSERT_EQ(f.rc, 0);
            // Left unset on purpose of the check below: strlen needs the reader to terminate the
            // buffer even when it returns -1.
            char buffer[PROJFILE_VERSION_BUFFER];
            EXPECT_EQ(projfile_read_counted_text(f.stream, BLK_TESMA_VERSION, 0, buffer, f.r()), c.rc) << c.length;
            EXPECT_EQ(strlen(buffer), c.kept) << c.length;
        }
}

TEST(PfInfo, CreationDateAndDefaults)
{
    PfClean clean;
    PfModel m;
    ProjWriter w = projscene_row(1).writer();
    ASSERT_EQ(pf_load(m, w), 0);
    EXPECT_EQ(std::u16string(model_create_date_text(m)), u"2026-01-15");
    w.remove("CREATE_DATE");
    w.remove("TESMA_VERSION");
    // Loads into the same model again, so the date and version of the first load must give way to
    // the defaults.
    ASSERT_EQ(pf_load(m, w), 0);
    EXPECT_EQ(std::u16string(model_create_date_text(m)), u"Not available");
    EXPECT_EQ(model_file_version(m), 0.0);
}

TEST(PfInfo, HeaderRecordsReadWhatTheBlockHolds)
{
    ProjWriter w;
    w.int32s("INFO", {0, 8, 12, 6});
    w.doubles("DOUBINFOS", std::vector<double>(25, 2.5));
    PwOpened f(w, PwOrder::Big);
    int32_t info[PROJFILE_INFO_COUNT];
    // Fills every byte with 0x7f, so an entry the reader does not touch shows as 0x7f7f7f7f.
    std::memset(info, 0x7f, sizeof info);
    ASSERT_EQ(projfile_read_info(f.stream, info, f.r()), 0);
    EXPECT_EQ(info[1], 8);
    EXPECT_EQ(info[3], 6);
    EXPECT_EQ(info[4], 0x7f7f7f7f);  // beyond the block: as the caller left it
    double d[PROJFILE_DOUBINFOS_COUNT] = {};
    ASSERT_EQ(projfile_read_doubinfos(f.stream, d, f.r()), 0);
    EXPECT_EQ(d[19], 2.5);
    int32_t ints[PROJFILE_INTINFOS_COUNT] = {};
    // No INTINFOS block was written, and a missing block is reported as -1.
    EXPECT_EQ(projfile_read_intinfos(f.stream, ints, f.r()), -1);
}

}  // namespace
