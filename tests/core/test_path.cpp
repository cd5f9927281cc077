/*
 * Checks the path helpers on UTF-16 strings in two forms, plain terminated arrays changed in place
 * and length-carrying wide buffers, and then the callback record that lets 3DS code read and write
 * a C stream. Most path cases are tables of input, flag and expected text. They cover both slash
 * styles, empty paths and names without a folder.
 */
#include "core/file3ds.h"
#include "core/path.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Copies exactly the stored length, so a comparison also catches a length that disagrees with the
// characters.
std::u16string text(const WideBuffer& b) { return std::u16string(wbuf_cstr(&b), size_t(b.length)); }

} // namespace

TEST(Path, InPlaceHelpers)
{
    // Only a dot in the last path part starts an extension, so "a.b" as a folder name is left
    // alone. Of several dots the last one counts: "archive.tar.gz" becomes "archive.tar".
    struct {
        std::u16string in;
        int removed;
        std::u16string out;
    } ext[] = {
        {u"C:\\a.b\\file", 0, u"C:\\a.b\\file"},
        {u"C:\\a.b\\file.txt", 1, u"C:\\a.b\\file"},
        {u"archive.tar.gz", 1, u"archive.tar"},
        {u"d/a.b/x", 0, u"d/a.b/x"},
        {u"", 0, u""},
    };
    for (const auto& c : ext) {
        char16_t p[64];
        // The + 1 brings the terminator along, and the factor 2 turns 16-bit units into bytes.
        std::memcpy(p, c.in.c_str(), (c.in.size() + 1) * 2);
        EXPECT_EQ(file_path_strip_ext(p), c.removed) << std::string(c.in.begin(), c.in.end());
        EXPECT_EQ(std::u16string(p), c.out);
        char16_t copy[64];
        EXPECT_EQ(file_path_strip_ext_copy(c.in.c_str(), copy), c.removed);
        EXPECT_EQ(std::u16string(copy), c.out);
    }
    EXPECT_EQ(file_path_strip_ext(nullptr), 0);

    // The drop flag decides whether the separator before the name goes too: 0 leaves "C:\dir\", 1
    // leaves "C:\dir".
    struct {
        std::u16string in;
        int drop;
        std::u16string out;
    } names[] = {
        {u"C:\\dir\\file.txt", 0, u"C:\\dir\\"},
        {u"C:\\dir\\file.txt", 1, u"C:\\dir"},
        {u"C:/dir/file.txt", 1, u"C:/dir"},
        {u"file.txt", 0, u""},
        {u"file.txt", 1, u""},
    };
    for (const auto& c : names) {
        char16_t p[64];
        std::memcpy(p, c.in.c_str(), (c.in.size() + 1) * 2);
        file_path_strip_name(p, c.drop);
        EXPECT_EQ(std::u16string(p), c.out);
    }

    // The cut is at the last separator of either kind. A path ending in one has an empty name, and
    // a path without one has an empty folder.
    struct {
        std::u16string in;
        int drop;
        std::u16string folder, name;
    } splits[] = {
        {u"C:/dir/file.txt", 1, u"C:/dir", u"file.txt"},
        {u"C:\\dir/file.txt", 0, u"C:\\dir/", u"file.txt"},
        {u"file.txt", 1, u"", u"file.txt"},
        {u"dir\\", 1, u"dir", u""},
    };
    for (const auto& c : splits) {
        char16_t folder[FILE_PATH_UNITS], name[FILE_PATH_UNITS];
        file_path_split(c.in.c_str(), folder, name, c.drop);
        EXPECT_EQ(std::u16string(folder), c.folder);
        EXPECT_EQ(std::u16string(name), c.name);
    }
    // Parts longer than the 260-unit arrays are cut, not written past them.
    std::u16string long_path = std::u16string(300, u'd') + u"\\" + std::u16string(300, u'n');
    // The extra unit holds a marker just past the space the function may use. The 260 units take
    // 259 characters and the terminator.
    char16_t folder[FILE_PATH_UNITS + 1], name[FILE_PATH_UNITS + 1];
    folder[FILE_PATH_UNITS] = name[FILE_PATH_UNITS] = u'#';
    file_path_split(long_path.c_str(), folder, name, 0);
    EXPECT_EQ(std::u16string(folder), std::u16string(259, u'd'));
    EXPECT_EQ(std::u16string(name), std::u16string(259, u'n'));
    EXPECT_EQ(folder[FILE_PATH_UNITS], u'#');
    EXPECT_EQ(name[FILE_PATH_UNITS], u'#');

    char16_t a[16] = u"C:\\dir/";
    // The return value is the length before a separator is added: 6 for "C:\dir", although the
    // text is then 7 units long. An empty path stays empty, since a lone separator would turn it
    // into a root.
    EXPECT_EQ(file_path_add_separator(a), 7);
    EXPECT_EQ(std::u16string(a), u"C:\\dir/");
    char16_t b[16] = u"C:\\dir";
    EXPECT_EQ(file_path_add_separator(b), 6);
    EXPECT_EQ(std::u16string(b), u"C:\\dir\\");
    char16_t e[4] = u"";
    EXPECT_EQ(file_path_add_separator(e), 0);
    EXPECT_EQ(std::u16string(e), u"");

    const char16_t* n = nullptr;
    // The result is 1 when the text has no folder part and 0 when it has one; the name is set in
    // both cases.
    EXPECT_EQ(file_name_part(u"a/b\\c.txt", &n), 0);
    EXPECT_EQ(std::u16string(n), u"c.txt");
    EXPECT_EQ(file_name_part(u"c.txt", &n), 1);
    EXPECT_EQ(std::u16string(n), u"c.txt");

    EXPECT_EQ(str_ends_with_nocase(u"Plan.PDF", u".pdf"), 1);
    // A text shorter than the suffix cannot match, and a null text gives 0 even for an empty
    // suffix.
    EXPECT_EQ(str_ends_with_nocase(u"df", u".pdf"), 0);
    EXPECT_EQ(str_ends_with_nocase(nullptr, u""), 0);
    EXPECT_EQ(file_is_separator(u'/') + file_is_separator(u'\\') + file_is_separator(u':'), 2);
    EXPECT_EQ(std::u16string(file_material_folder_key()), u"Biblio_Material_Verzeichnis");
}

TEST(Path, PathBuffer)
{
    char16_t array[FILE_PATH_UNITS];
    WideBuffer b;
    wbuf_init_borrowed(&b, array, FILE_PATH_UNITS, 0);
    EXPECT_EQ(wbuf_path_append(&b, u"dir", -1), 0);
    EXPECT_EQ(text(b), u"dir");  // no leading separator on an empty buffer
    EXPECT_EQ(wbuf_path_append(&b, u"sub/x.glsl", -1), 0);
    EXPECT_EQ(text(b), u"dir\\sub/x.glsl");
    wbuf_path_backslashes(&b);
    EXPECT_EQ(text(b), u"dir\\sub\\x.glsl");
    // "dir\sub\" takes up units 0 to 7, so the name starts at 8.
    EXPECT_EQ(wbuf_path_name_pos(&b), 8u);
    EXPECT_EQ(std::u16string(wbuf_path_name(&b)), u"x.glsl");
    EXPECT_EQ(wbuf_path_strip_name(&b), 0);
    EXPECT_EQ(text(b), u"dir\\sub\\");
    // With no name left after the last separator there is nothing to remove, which is reported as
    // 1.
    EXPECT_EQ(wbuf_path_strip_name(&b), 1);
    wbuf_path_strip_separator(&b);
    EXPECT_EQ(text(b), u"dir\\sub");
    EXPECT_EQ(wbuf_path_append(&b, u"a", -1), 0);
    EXPECT_EQ(text(b), u"dir\\sub\\a");
    wbuf_free(&b);

    // The relative part replaces the name at the end of the base. With "C:\shaders\main.glsl" and
    // "./a/../b.glsl", "main.glsl" goes, "." adds nothing, ".." cancels "a", and
    // "C:\shaders\b.glsl" remains. Slashes turn into backslashes to match a backslash base, but
    // backslashes stay as they are after a slash base.
    struct {
        std::u16string base, rel, out;
    } joins[] = {
        {u"C:\\shaders\\main.glsl", u"common.glsl", u"C:\\shaders\\common.glsl"},
        {u"C:\\shaders\\main.glsl", u".", u"C:\\shaders\\"},
        {u"C:\\shaders\\main.glsl", u"inc/light.glsl", u"C:\\shaders\\inc\\light.glsl"},
        {u"C:/shaders/main.glsl", u"inc\\light.glsl", u"C:/shaders/inc\\light.glsl"},
        {u"C:\\shaders\\gl\\main.glsl", u"../common.glsl", u"C:\\shaders\\common.glsl"},
        {u"C:\\shaders\\main.glsl", u"./a/../b.glsl", u"C:\\shaders\\b.glsl"},
        {u"C:\\main.glsl", u"../x.glsl", u"C:\\x.glsl"},  // nothing above the drive
        {u"/usr/main.glsl", u"../../x", u"/x"},
        {u"main.glsl", u"../x", u"..\\x"},               // a relative start keeps its ".."
        {u"main.glsl", u"..x", u"..x"},
        {u"a\\b\\", u"", u"a\\b\\"},
    };
    for (const auto& c : joins) {
        // Both start zeroed and empty, and the join writes its result into p, so both are freed at
        // the end of each case.
        WideBuffer p = {}, r = {};
        wbuf_append(&p, c.base.c_str(), -1);
        wbuf_append(&r, c.rel.c_str(), -1);
        EXPECT_EQ(wbuf_path_append_rel(&p, &r), 0);
        EXPECT_EQ(text(p), c.out) << std::string(c.rel.begin(), c.rel.end());
        wbuf_free(&p);
        wbuf_free(&r);
    }
}

TEST(File3ds, IoRecordOnACStream)
{
    FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    Lib3dsIo io;
    // Filled with non-zero bytes first, so the null checks below prove that the init call writes
    // those members.
    std::memset(&io, 0xAB, sizeof io);
    lib3ds_fileio_init(&io, f);
    EXPECT_EQ(io.impl, nullptr);
    EXPECT_EQ(io.self, f);
    EXPECT_EQ(io.log_func, nullptr);
    EXPECT_EQ(io.write_func(io.self, "0123456789", 10), 10u);
    EXPECT_EQ(io.tell_func(io.self), 10);
    // Besides testing the seek, this satisfies the C rule that a stream open for update is
    // repositioned between writing and reading.
    EXPECT_EQ(io.seek_func(io.self, 4, LIB3DS_SEEK_SET), 0);
    EXPECT_EQ(io.seek_func(io.self, 3, 3), 0);  // unknown origin: success, no move
    EXPECT_EQ(io.tell_func(io.self), 4);
    char buf[4] = {};
    EXPECT_EQ(io.read_func(io.self, buf, 3), 3u);
    EXPECT_EQ(std::string(buf, 3), "456");
    // The read left the position at 4 + 3 = 7, so one step forward gives 8.
    EXPECT_EQ(io.seek_func(io.self, 1, LIB3DS_SEEK_CUR), 0);
    EXPECT_EQ(io.tell_func(io.self), 8);
    EXPECT_EQ(io.seek_func(io.self, -1, LIB3DS_SEEK_END), 0);
    // Only the last byte is left, so asking for four returns 1.
    EXPECT_EQ(io.read_func(io.self, buf, 4), 1u);
    EXPECT_EQ(buf[0], '9');
    EXPECT_NE(io.seek_func(io.self, -100, LIB3DS_SEEK_SET), 0);
    std::fclose(f);
}
