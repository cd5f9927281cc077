/*
 * Checks version and build strings, resource lookup, link kinds and the opening of documents
 * without starting a real program. The opening tests swap in a launcher that records its arguments
 * in one global and returns a chosen error. Because a refused document also reports success, they
 * tell the outcomes apart by the launcher's call count and by the newest record in an event ring
 * attached for the test. Launcher, event log and clock are shared by the process, so each is put
 * back after use.
 */
#include "core/apputil.h"

#include "core/eventlog.h"
#include "core/str.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Makes comparisons go by content instead of by pointer. The text must not be null.
std::u16string s(const char16_t* t) { return t; }

// Attaches a ring to the program's event log for the test's lifetime.
struct EventCapture {
    // One static ring serves all captures, so only one may be alive at a time.
    alignas(8) static inline uint8_t ring[1 << 16];
    EventLog saved;
    EventCapture()
    {
        saved = *evlog_program();
        std::memset(ring, 0, sizeof ring);
        // The mask is the ring's size less one: 65536 bytes give 0xFFFF. It has to be written
        // after the clearing, which would wipe it.
        uint32_t mask = 0xFFFF;
        std::memcpy(ring + EVLOG_MASK, &mask, 4);
        evlog_program()->ring = ring;
        evlog_program()->level = 4;
    }
    ~EventCapture() { *evlog_program() = saved; }
    // The event number (the first field, an R) of the newest record; 0 when none.
    int newest_event() const
    {
        // Positions are offsets from the start of the ring, and 0 stands for no record.
        uint32_t at = 0;
        std::memcpy(&at, ring + EVLOG_NEWEST, 4);
        if (at == 0) return 0;
        const uint8_t* record = ring + at;
        int count = 0;
        while (record[11 + count]) ++count;
        if (record[11] != 'R') return -1;
        int32_t value = 0;
        // The field types form a NUL-ended string from byte 11, and the values start at the next
        // multiple of 4 after its NUL. With one type that is (12 + 1 + 3) & ~3 = 16, with five
        // types 20.
        std::memcpy(&value, record + ((12 + count + 3) & ~3), 4);
        return value;
    }
};

struct Launch {
    std::vector<std::string> argv;
    std::string folder;
    int calls = 0;
    int result = 0;
};
Launch g_launch;

int fake_launcher(const char* const* argv, const char* folder)
{
    ++g_launch.calls;
    g_launch.argv.clear();
    // The strings are copied, so the test can read them after the opener has returned. The list
    // ends at a null pointer.
    for (; *argv; ++argv) g_launch.argv.push_back(*argv);
    g_launch.folder = folder;
    return g_launch.result;
}

struct OpenTest : ::testing::Test {
    // The folder the model gives for a document at "/home/u/plans/Kitchen.omo".
    const char16_t* const folder = u"/home/u/plans";
    AppLauncherFn previous;
    OpenTest()
    {
        // The record is global, so calls and a result set by an earlier test must be cleared
        // first.
        g_launch = Launch{};
        previous = file_launcher_set(fake_launcher);
    }
    ~OpenTest() override
    {
        file_launcher_set(previous);
    }
};

long long fixed_clock() { return 1772694489045ll; }  // 2026-03-05 07:08:09.045 UTC

} // namespace

TEST(AppUtil, UtcTimestampFormat)
{
    AppClockFn old = app_clock_set(fixed_clock);
    EXPECT_EQ(s(str_utc_timestamp()), u"2026-03-05T07:08:09.045Z");
    app_clock_set(old);
    // With the real clock only the length is predictable: 10 for the date, 12 for the time with
    // milliseconds, and the T and Z.
    EXPECT_EQ(s(str_utc_timestamp()).size(), 24u);
}

TEST(AppUtil, BuildInformationFromTheResources)
{
    std::u16string info = str_build_info();
    // Ten characters of date, the separator " // " and eight of time. The time therefore starts at
    // 14, which puts its first colon at 16.
    ASSERT_EQ(info.size(), 10u + 4u + 8u) << std::string(info.begin(), info.end());
    EXPECT_EQ(info.substr(10, 4), u" // ");
    EXPECT_EQ(info[4], u'-');
    EXPECT_EQ(info[16], u':');
    EXPECT_EQ(s(str_compile_date()), info.substr(0, 10));
}

TEST(AppUtil, ResourcesFallBackToTheNeutralLanguage)
{
    size_t size = 0;
    const unsigned char* data = nullptr;
    EXPECT_EQ(file_resource_load(u"COMPILE_DATE", u"RCDATA", 0x0409, &size, &data, 1), 0);
    EXPECT_EQ(size, 22u);
    EXPECT_EQ(file_resource_load(u"COMPILE_DATE", u"RCDATA", 0x0409, &size, &data, 0), 0);
    EXPECT_EQ(file_resource_load(u"NO_SUCH_THING", u"RCDATA", 0x0407, &size, &data, 0), -8010);
}

TEST(AppUtil, ConstantsAndNames)
{
    EXPECT_EQ(s(str_version()), u"26.0");
    EXPECT_EQ(s(str_product_version()), u"ORMIX26.0");
    EXPECT_EQ(s(str_product_version_previous()), u"ORMIX25.0");
    EXPECT_EQ(s(str_company_name()), u"ORMIX");
    EXPECT_EQ(s(str_registry_root()), u"Software\\ORMIX");
    EXPECT_EQ(math_version_number(), 26.0);
    EXPECT_FALSE(s(str_user_name()).empty());
    EXPECT_FALSE(s(str_computer_name()).empty());
    // Display adapters are listed without a binding: the state is 0, and stays so.
    EXPECT_EQ(file_setupapi_bind(), 0);
    EXPECT_EQ(file_setupapi_bind(), 0);
}

// A scheme comes back in lower case, an extension as written. One letter before the colon is a
// drive and no scheme, so C: falls through to ".PDF". A scheme starts with a letter, may hold
// digits and a plus but no comma, and has at most 15 characters. A dot in a folder's name does not
// make an extension.
TEST(AppUtil, LinkKinds)
{
    struct Case {
        const char16_t* target;
        const char16_t* kind;
    } cases[] = {
        {u"HTTPS://example.org/a.pdf", u"https"},
        {u"C:\\docs\\plan.PDF", u".PDF"},
        {u"mailto:someone", u"mailto"},
        {u"x1+y:abc", u"x1+y"},
        {u"ab,c:d", u""},
        {u"ab,c:d.txt", u".txt"},
        {u"abcdefghijklmnop:rest", u""},   // 16 characters: no scheme
        {u"abcdefghijklmno:rest", u"abcdefghijklmno"},
        {u"/home/u/a.b/readme", u""},
        {u"1http://x", u""},
    };
    char16_t out[32];
    for (const Case& c : cases) {
        file_link_kind(c.target, out, 32);
        EXPECT_EQ(s(out), c.kind) << std::string(c.target, c.target + std::char_traits<char16_t>::length(c.target));
    }
}

TEST_F(OpenTest, AllowedKindsStartTheOpenerInTheDocumentFolder)
{
    EventCapture events;
    const char16_t* allowed[] = {u"https://example.org", u"http://x", u"/tmp/a.pdf", u"C:\\x\\b.OMOX",
                                 u"notes.txt", u"pic.svg", u"a.~tervanilviewer"};
    for (const char16_t* target : allowed) {
        // Reset for each target, so that one start per target is checked and not a running sum.
        g_launch.calls = 0;
        EXPECT_EQ(file_open_document(folder, target, u"Title"), 0);
        ASSERT_EQ(g_launch.calls, 1);
        EXPECT_EQ(g_launch.argv.size(), 2u);
        EXPECT_EQ(g_launch.argv[0], "xdg-open");
        EXPECT_EQ(g_launch.folder, "/home/u/plans");
    }
    // The record still holds the last target of the loop, as each call replaces the arguments.
    EXPECT_EQ(g_launch.argv[1], "a.~tervanilviewer");
    EXPECT_EQ(events.newest_event(), 25969);
}

TEST_F(OpenTest, ATargetThatLooksLikeAnOptionIsPassedAsAPath)
{
    EXPECT_EQ(file_open_document(folder, u"--help.pdf", u"T"), 0);
    ASSERT_EQ(g_launch.argv.size(), 2u);
    // The leading "./" names the same file within the folder, while the argument no longer starts
    // with a dash.
    EXPECT_EQ(g_launch.argv[1], "./--help.pdf");
}

TEST_F(OpenTest, RefusedKindsAreLoggedAndReportSuccess)
{
    EventCapture events;
    for (const char16_t* target : {u"mailto:someone", u"file:///etc/passwd", u"run.sh", u"setup.exe", u"noext"}) {
        // The result is 0 here as it is for a real start, so only the event number and the missing
        // launch show the refusal.
        EXPECT_EQ(file_open_document(folder, target, u"T"), 0);
        EXPECT_EQ(events.newest_event(), 25970);
    }
    EXPECT_EQ(g_launch.calls, 0);
}

TEST_F(OpenTest, AFailedStartIsLoggedAndReturnedAsANegativeCode)
{
    EventCapture events;
    g_launch.result = ENOENT;
    int rc = file_open_document(folder, u"https://example.org", u"T");
    // The launcher's errno value goes into the low bits of a Windows-style code. ENOENT is 2,
    // which gives 0x80070002; the top bit makes it negative as an int.
    EXPECT_EQ(rc, int(0x80070000u | ENOENT));
    EXPECT_LT(rc, 0);
    EXPECT_EQ(events.newest_event(), 25971);
}

TEST(AppUtil, CaptionExtraAndExitReleases)
{
    EXPECT_EQ(str_caption_extra_get(), nullptr);
    str_caption_extra_set(u"[demo]");
    EXPECT_EQ(s(str_caption_extra_get()), u"[demo]");
    str_caption_extra_free();
    EXPECT_EQ(str_caption_extra_get(), nullptr);
    // This test has mapped nothing and opened no connection, so both releases must cope with
    // having nothing to do.
    file_mapping_release();
    file_http_shutdown();
    EXPECT_EQ(file_write_string(nullptr, stdout), -1);
}
