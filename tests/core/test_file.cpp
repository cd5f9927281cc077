/*
 * Checks reading, writing, size and kind queries of the file functions against real files in a
 * temporary directory. The bytes are laid down and read back with plain stdio, so the library's
 * text layer is compared with something other than itself. Wide paths go to the library and narrow
 * ones to the system calls, with enc_wide_from_utf8 as the bridge. Where failed opens are counted,
 * an EvlogTestRing is attached first and its records are examined afterwards.
 */
#include "core/enc.h"
#include "core/file.h"
#include "support/evlogring.h"
#include "support/fifo.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// gtest builds a new object for each test, so dir_ names a fresh directory every time and tests
// may reuse file names without seeing each other's files.
class FileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the generated name over the six X characters, so this must be a writable
        // array and not a pointer to a literal.
        char tmpl[] = "/tmp/core2_fileXXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }

    // Binary mode keeps CR, LF and NUL bytes as given. The name may lead into a subfolder, which
    // has to exist already.
    std::u16string write(const std::string& name, const std::string& bytes)
    {
        std::string p = dir_ + "/" + name;
        FILE* f = std::fopen(p.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        return enc_wide_from_utf8(p);
    }
    // A missing file gives the same empty string as an empty one.
    std::string read_bytes(const std::string& name)
    {
        std::string out;
        FILE* f = std::fopen((dir_ + "/" + name).c_str(), "rb");
        // c is an int so that a 0xFF byte stays distinct from EOF.
        for (int c; f && (c = std::fgetc(f)) != EOF;) out += char(c);
        if (f) std::fclose(f);
        return out;
    }
    // Creates nothing, so it also serves for names that must be missing or that the library itself
    // is to create.
    std::u16string path(const std::string& name) { return enc_wide_from_utf8(dir_ + "/" + name); }

    std::string dir_;
};

std::u16string read_all(TextStream* ts)
{
    std::u16string out;
    char16_t buf[7];  // small on purpose: lines come in pieces
    // Appending by the returned count, not up to a terminator, keeps a NUL inside the text, as the
    // "NUL byte" case needs.
    for (ptrdiff_t n; (n = file_text_read(ts, buf, 7)) > 0;) out.append(buf, size_t(n));
    return out;
}

} // namespace

TEST_F(FileTest, DetectsTheEncodingOfTextFiles)
{
    // The file has 65537 bytes, and the 64 KiB limit falls between the two bytes of the last
    // character. That cut must not count against UTF-8, unlike the "ends inside a sequence" row,
    // where the file itself stops too early.
    std::string utf8_at_limit = std::string(65535, 'a') + "\xC3\xBC";  // byte 65536 starts a sequence
    struct {
        const char* what;
        // Rows with NUL bytes pass their length, because a plain literal would end at the first
        // one: 10 is the mark plus four 2-byte units. The split after \xFE keeps the letter a from
        // being read as a further hex digit.
        std::string bytes;
        int encoding;
        // The text expected after line ends are translated: CR LF becomes one LF, a CR alone
        // survives. ANSI bytes decode one by one, so E2 82 gives two characters.
        std::u16string text;
    } cases[] = {
        {"UTF-16LE BOM", std::string("\xFF\xFE" "a\0\r\0\n\0\xFC\0", 10), FILE_TEXT_UTF16LE, u"a\nü"},
        {"UTF-8 BOM", "\xEF\xBB\xBFgr\xC3\xBCn\r\n", FILE_TEXT_UTF8, u"grün\n"},
        {"ASCII", "plain text\nline 2", FILE_TEXT_UTF8, u"plain text\nline 2"},
        {"UTF-8 without BOM", "\xF0\x9F\x98\x80 ok", FILE_TEXT_UTF8, u"\U0001F600 ok"},
        {"C3 28 is ANSI", "ab\xC3\x28", FILE_TEXT_ANSI, u"abÃ("},
        {"ends inside a sequence", "abc\xE2\x82", FILE_TEXT_ANSI, u"abcâ‚"},
        {"NUL byte", std::string("ab\0c", 4), FILE_TEXT_ANSI, std::u16string(u"ab\0c", 4)},
        {"empty", "", FILE_TEXT_ANSI, u""},
        {"two bytes", "ab", FILE_TEXT_ANSI, u"ab"},
        {"sequence cut by the 64 KiB limit", utf8_at_limit, FILE_TEXT_UTF8, std::u16string(65535, u'a') + u"ü"},
        {"lone CR stays", "a\rb\r", FILE_TEXT_UTF8, u"a\rb\r"},
    };
    int k = 0;
    for (const auto& c : cases) {
        std::u16string p = write("t" + std::to_string(k++), c.bytes);
        TextStream* ts = file_open_text_read(p.c_str());
        ASSERT_NE(ts, nullptr) << c.what;
        EXPECT_EQ(file_text_encoding(ts), c.encoding) << c.what;
        EXPECT_EQ(read_all(ts), c.text) << c.what;
        EXPECT_TRUE(file_text_eof(ts));
        EXPECT_EQ(file_text_close(ts), 0);
    }
}

TEST_F(FileTest, UtfTestStopsAtTheLimit)
{
    std::string bytes = "ab\xC3\xBC\xE2";  // cut sequence after 4 good bytes
    std::u16string p = write("u", bytes);
    FILE* f = std::fopen((dir_ + "/u").c_str(), "rb");
    EXPECT_EQ(file_is_utf8(f, nullptr, 5), 1);  // the limit falls inside the sequence
    // The first call has moved the file position; the second has to see the same five bytes from
    // the start.
    std::rewind(f);
    EXPECT_EQ(file_is_utf8(f, nullptr, 100), 4);  // the file ends inside it
    std::fclose(f);
}

TEST_F(FileTest, WritesTheByteOrderMarkOfEachKind)
{
    // Kind 1 is UTF-8 without a mark, 2 is UTF-16LE with one, 4 is ANSI, and 0 and 3 both give
    // UTF-8 with a mark. The newline is written as a bare LF in each.
    struct {
        int kind;
        std::string bytes;
    } cases[] = {
        {1, "g\xC3\xBC\xF0\x9F\x98\x80\n"},
        {2, std::string("\xFF\xFEg\0\xFC\0\x3D\xD8\x00\xDE\n\0", 12)},
        {4, "g\xFC?\n"},
        {0, "\xEF\xBB\xBFg\xC3\xBC\xF0\x9F\x98\x80\n"},
        {3, "\xEF\xBB\xBFg\xC3\xBC\xF0\x9F\x98\x80\n"},
    };
    for (const auto& c : cases) {
        std::string name = "w" + std::to_string(c.kind);
        TextStream* ts = file_open_text_write(path(name).c_str(), c.kind);
        ASSERT_NE(ts, nullptr);
        // The pair is split between two writes on purpose.
        EXPECT_EQ(file_text_write(ts, u"gü\xD83D", -1), 0);
        // 0xDE00 completes the 0xD83D left over from the previous write, making U+1F600. The
        // stream must hold the first half back until now; encoding each half alone would not give
        // F0 9F 98 80.
        EXPECT_EQ(file_text_printf(ts, u"%c%s", 0xDE00, u"\n"), 0);
        EXPECT_EQ(file_text_close(ts), 0);
        EXPECT_EQ(read_bytes(name), c.bytes) << c.kind;
        // Read back through the detection.
        TextStream* back = file_open_text_read(path(name).c_str());
        ASSERT_NE(back, nullptr);
        std::u16string again = read_all(back);
        // ANSI has no character for the pair and stored one question mark for it, so that kind
        // cannot round-trip. Its ü does, since FC followed by a question mark is not UTF-8 and
        // detection falls back to ANSI.
        EXPECT_EQ(again, c.kind == 4 ? u"gü?\n" : u"gü\U0001F600\n") << c.kind;
        file_text_close(back);
    }
}

TEST_F(FileTest, FailedOpensWriteTheEvent)
{
    std::u16string missing = path("missing.txt");
    {
        // Without a ring nothing is recorded and nothing breaks.
        EXPECT_EQ(file_open_read(missing.c_str(), 2), nullptr);
    }
    // Attached only now, so the open above leaves no record and exactly the four below are
    // counted.
    EvlogTestRing ring;
    EXPECT_EQ(file_open_text_read(missing.c_str()), nullptr);
    // The second argument comes back as the level of the event, hence the 6 in the table.
    EXPECT_EQ(file_open_read(missing.c_str(), 6), nullptr);
    std::u16string nodir = path("no/such/dir.txt");
    EXPECT_EQ(file_open_text_write(nodir.c_str(), 0), nullptr);
    EXPECT_EQ(file_open_write_binary(nodir.c_str()), nullptr);

    auto rec = ring.records();
    ASSERT_EQ(rec.size(), 4u);
    // The rows run against the order of the calls. Only the event of file_open_text_write carries
    // errno; the other three hold 0.
    struct {
        int level;
        std::u16string path;
        int64_t error;
    } want[] = {{4, nodir, 0}, {4, nodir, ENOENT}, {6, missing, 0}, {4, missing, 0}};  // newest first
    for (size_t i = 0; i < 4; ++i) {
        const EvlogRecord& r = rec[i];
        EXPECT_EQ(r.category, 2);
        EXPECT_EQ(r.level, want[i].level);
        ASSERT_EQ(r.fields.size(), 4u);
        EXPECT_EQ(r.fields[0].type, 'R');
        EXPECT_EQ(r.message(), 27009);
        EXPECT_EQ(r.fields[1].type, 'S');
        EXPECT_EQ(r.fields[1].text, want[i].path);
        EXPECT_EQ(r.fields[2].type, 'e');
        EXPECT_EQ(r.fields[2].i, want[i].error);
        EXPECT_EQ(r.fields[3].type, 'T');
        EXPECT_GT(r.fields[3].i, 116444736000000000ll);  // after 1970 in FILETIME units
    }
}

// A file that is there but cannot be opened for reading (a socket) has no size.
TEST_F(FileTest, SizeOfAFileThatCannotBeOpenedIsMinusOne)
{
    const std::string socket_path = dir_ + "/listener";
    const int s = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(s, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Strictly less, so that strcpy has room for the terminating NUL.
    ASSERT_LT(socket_path.size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, socket_path.c_str());
    ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    struct stat st;
    // Proves that bind left a node on disk, so the -1 below means "cannot be opened" and not
    // "missing".
    ASSERT_EQ(stat(socket_path.c_str(), &st), 0);
    EXPECT_EQ(file_size(path("listener").c_str()), -1);
    close(s);
    EXPECT_EQ(file_size(write("beside", "123").c_str()), 3);
}

TEST_F(FileTest, SizesKindsAndStoredPaths)
{
    std::u16string p = write("Sub.TXT", "12345");
    ASSERT_EQ(mkdir((dir_ + "/Folder").c_str(), 0755), 0);
    write("Folder/Inner.dat", "x");

    EXPECT_EQ(file_size(p.c_str()), 5);
    EXPECT_EQ(file_size(path("nothing").c_str()), -1);
    EXPECT_EQ(file_size(path("Folder").c_str()), -1);
    EXPECT_EQ(file_exists(p.c_str()), 1);
    EXPECT_EQ(file_exists(path("Folder").c_str()), 0);
    EXPECT_EQ(file_exists(u""), 0);

    // Starts at a value the call should not produce, so the 0 checked below must have been written
    // by it.
    int ro = -1;
    EXPECT_EQ(file_is_regular(p.c_str(), &ro), 1);
    EXPECT_EQ(ro, 0);
    chmod((dir_ + "/Sub.TXT").c_str(), 0444);
    EXPECT_EQ(file_is_regular(p.c_str(), &ro), 1);
    EXPECT_EQ(ro, 1);
    EXPECT_EQ(file_is_regular(path("Folder").c_str(), &ro), 0);

    // Stored paths: backslashes and another case still find the file.
    std::u16string stored = enc_wide_from_utf8(dir_) + u"\\folder\\INNER.dat";
    EXPECT_EQ(file_size(stored.c_str()), 1);
    FILE* f = file_open_read(stored.c_str(), 4);
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    // A new file in a folder spelt in another case lands in that folder.
    std::u16string fresh = enc_wide_from_utf8(dir_) + u"/FOLDER/new.bin";
    f = file_open_write_binary(fresh.c_str());
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    // Checked through the system with the exact spelling on disk: a second directory named FOLDER
    // would leave this path missing.
    EXPECT_EQ(access((dir_ + "/Folder/new.bin").c_str(), F_OK), 0);
}

TEST_F(FileTest, OnlyRegularFilesOpenAndNoneWaits)
{
    TestFifo fifo(dir_ + "/pipe.omo");
    ASSERT_TRUE(fifo.ok);
    const std::u16string pipe = path("pipe.omo");
    ASSERT_EQ(mkdir((dir_ + "/folder.omo").c_str(), 0755), 0);
    const std::u16string folder = path("folder.omo");

    EvlogTestRing ring;
    // Cleared so that the value checked below comes from this open and not from an earlier call.
    errno = 0;
    EXPECT_EQ(file_open_read(pipe.c_str(), 4), nullptr);
    EXPECT_EQ(errno, FILE_NOT_REGULAR);
    EXPECT_EQ(file_open_text_read(pipe.c_str()), nullptr);
    EXPECT_EQ(file_exists(pipe.c_str()), 0);
    // What the load driver's message says: not found, a folder, or cannot be read.
    EXPECT_EQ(file_open_error(pipe.c_str()), FILE_NOT_REGULAR);
    EXPECT_EQ(file_open_error(folder.c_str()), EISDIR);
    EXPECT_EQ(file_open_error(path("none.omo").c_str()), ENOENT);
    // The two come from file_open_read and file_open_text_read; file_exists and the
    // file_open_error queries add none.
    EXPECT_EQ(ring.records().size(), 2u);  // one open-failure event per failed open
    EXPECT_EQ(file_native_open_fd(fifo.path.c_str(), 0), -1);
    EXPECT_EQ(file_native_open_read("/dev/null"), nullptr);
    EXPECT_EQ(fifo.released(), 0);  // no open waited for a writer

    // A file the program keeps for itself is not written into a FIFO either.
    errno = 0;
    EXPECT_EQ(file_native_create(fifo.path.c_str()), nullptr);
    EXPECT_EQ(errno, ENXIO);  // no reader: refused at once
    FILE* created = file_native_create((dir_ + "/cache.bin").c_str());
    ASSERT_NE(created, nullptr);
    std::fputs("new", created);
    std::fclose(created);
    // The file holds "new" by now, so the empty read below shows that creating it again truncates
    // it.
    created = file_native_create((dir_ + "/cache.bin").c_str());  // emptied again
    ASSERT_NE(created, nullptr);
    std::fclose(created);
    EXPECT_EQ(read_bytes("cache.bin"), "");

    // A regular file: reads that wait for the disk again, and closed on exec.
    write("plain.omo", "abc");
    const int fd = file_native_open_fd((dir_ + "/plain.omo").c_str(), 0);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
    EXPECT_NE(fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
    close(fd);
}

TEST_F(FileTest, NamesThatAreNoUtf8Open)
{
    write("\xFF\xFE.omo", "ff");
    // The literal is split because the c after \xBC would be taken as another hex digit. Its 3
    // bytes of content tell this file from the 2-byte one above.
    write("k\xC3\xBC" "che.omo", "uml");
    // A byte that is not valid UTF-8 is carried as the lone surrogate 0xDC00 plus the byte: FF
    // becomes DCFF and FE becomes DCFE.
    const std::u16string odd = enc_wide_from_utf8(dir_) + u"/\xDCFF\xDCFE.omo";
    EXPECT_EQ(file_exists(odd.c_str()), 1);
    EXPECT_EQ(file_size(odd.c_str()), 2);
    FILE* f = file_open_read(odd.c_str(), 4);
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    // Another case of a name with letters beyond ASCII still finds it.
    EXPECT_EQ(file_size((enc_wide_from_utf8(dir_) + u"/K\u00FCCHE.omo").c_str()), 3);
}
