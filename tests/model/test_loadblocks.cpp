/*
 * Builds small history blocks in memory with a ProjWriter, opens them as a little-endian stream
 * and reads them through model_history_read into a fresh model. One test checks that values and
 * texts land in the right 1-based entry; the other checks return code and entry count for missing,
 * empty and inconsistent blocks. Each model is released at the end of its test or case.
 */
#include "model/loadblocks.h"

#include "model/header.h"
#include "model/model.h"
#include "support/projwriter.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// A null text becomes "(none)", so comparing it with an expected empty text fails cleanly instead
// of building a string from null.
std::u16string text_of(const char16_t* s) { return s ? s : u"(none)"; }
}  // namespace

TEST(HistoryRead, EntriesWithAbsentTexts)
{
    ProjectModel m{};
    ProjWriter w;
    w.int32s("OMO_HIST_INT", {2});
    w.doubles("OMO_HIST_DOUB", {24.0, 26.0});
    w.text_pair("OMO_HIST_0_UNI_LEN", "OMO_HIST_0_UNI_TXT", {u"build a", u"build b"});
    w.text_pair("OMO_HIST_1_UNI_LEN", "OMO_HIST_1_UNI_TXT", {u"", u""});
    w.text_pair("OMO_HIST_2_UNI_LEN", "OMO_HIST_2_UNI_TXT", {u"ann", u"bob"});
    w.text_pair("OMO_HIST_3_UNI_LEN", "OMO_HIST_3_UNI_TXT", {u"pc1", u""});
    PwOpened f(w, PwOrder::Little);
    ASSERT_EQ(model_history_read(f.stream, &m, 0, f.r()), 0);
    const TextRecordList& h = m.header.history;
    ASSERT_EQ(h.count, 2);
    const TextRecord& second = h.items[2];  // 1-based
    EXPECT_EQ(second.value, 26.0);
    EXPECT_EQ(text_of(second.texts[0]), u"build b");
    EXPECT_EQ(text_of(second.texts[2]), u"bob");
    EXPECT_EQ(text_of(second.texts[3]), u"");  // absent: the list keeps an empty text
    model_free_all(&m);
}

TEST(HistoryRead, MissingAndDamagedBlocks)
{
    struct Case {
        const char* what;
        int count;            // -1: no count block
        int versions;
        int32_t long_length;  // length of the first text of column 0
        int rc, entries;
    } cases[] = {
        {"no count: one entry from the header", -1, 0, 1, -1, 1},
        {"count 0", 0, 0, 1, 0, 0},
        {"count beyond the versions stored", 1000000, 1, 1, -1, 0},
        {"length beyond the text", 1, 1, 50, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProjectModel m{};
        model_file_version_set(&m, 25.0);
        ProjWriter w;
        // A count of -1 leaves the block out entirely. The read then returns -1 yet still leaves
        // one entry, whose value is the file version 25.0 set above.
        if (c.count >= 0) w.int32s("OMO_HIST_INT", {c.count});
        w.doubles("OMO_HIST_DOUB", std::vector<double>(size_t(c.versions), 1.0));
        w.int32s("OMO_HIST_0_UNI_LEN", {c.long_length});
        w.utf16("OMO_HIST_0_UNI_TXT", u"x");
        PwOpened f(w, PwOrder::Little);
        EXPECT_EQ(model_history_read(f.stream, &m, 0, f.r()), c.rc);
        // Stops the test on a wrong count before items[1] is read.
        ASSERT_EQ(m.header.history.count, c.entries);
        if (c.entries == 1) {
            EXPECT_EQ(m.header.history.items[1].value, 25.0);
        }
        model_free_all(&m);
    }
}
