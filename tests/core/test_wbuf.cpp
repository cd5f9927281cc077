/*
 * Checks the wide and narrow text buffers, the line reader and the printf sink through their
 * return codes, lengths and capacities. A WideBuffer starts zeroed or over a caller's array, then
 * appends, edits and line reads work on it until wbuf_free. The steps of a test share one buffer,
 * so an expected capacity or length depends on the calls before it. text() reads the result back
 * by its length, stream_of() supplies the input for line reads, and FailAlloc counts allocations
 * or makes them fail while it is in scope.
 */
#include "core/filetext.h"
#include "core/strbuf.h"
#include "core/wbuf.h"
#include "support/failalloc.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

std::u16string text(const WideBuffer& b) { return std::u16string(wbuf_cstr(&b), size_t(b.length)); }

// A text stream over a temporary file holding bytes.
TextStream* stream_of(const std::string& bytes, int translate = 1)
{
    FILE* f = std::tmpfile();
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    // Without the rewind the stream would start at the end of the bytes just written and find no
    // line.
    std::rewind(f);
    return file_text_attach(f, FILE_TEXT_UTF8, 0, translate);
}

} // namespace

TEST(WideBuffer, BorrowedArrayMovesToOwnedBlockOnlyWhenFull)
{
    char16_t array[260];
    WideBuffer b;
    wbuf_init_borrowed(&b, array, 260, 0);
    // A negative capacity marks the array as borrowed; its magnitude is the room in units,
    // terminator included.
    EXPECT_EQ(b.capacity, -260);
    {
        FailAlloc counting;
        // 259 characters and the terminator take exactly the 260 units, so nothing is allocated
        // yet.
        for (int i = 0; i < 259; ++i) ASSERT_EQ(wbuf_append(&b, u"x", 1), 0);
        EXPECT_EQ(counting.allocations(), 0);
    }
    EXPECT_EQ(b.data, array);
    EXPECT_EQ(b.length, 259u);
    // The 260th character would need 261 units, so the text moves to an owned block and the
    // capacity turns positive.
    EXPECT_EQ(wbuf_append(&b, u"y", 1), 0);
    EXPECT_NE(b.data, array);
    EXPECT_EQ(b.capacity, 512);
    EXPECT_EQ(text(b), std::u16string(259, u'x') + u"y");
    wbuf_free(&b);  // frees the block, never the stack array (ASan would say)
    EXPECT_EQ(b.data, nullptr);
    EXPECT_EQ(b.capacity, 0);

    wbuf_init_borrowed(&b, array, 260, -1);  // measured from the array's content
    EXPECT_EQ(b.length, 259u);
}

TEST(WideBuffer, ReserveTruncateAndAccessors)
{
    WideBuffer b = {};
    EXPECT_EQ(std::u16string(wbuf_cstr(&b)), u"");
    // With no data at all, an index past the end still gives an empty string; once there is text,
    // it gives null, as index 2 does below.
    EXPECT_EQ(std::u16string(wbuf_at(&b, 5)), u"");
    ASSERT_EQ(wbuf_reserve(&b, 255), 0);
    EXPECT_EQ(b.capacity, 256);
    wbuf_append(&b, u"hello", -1);
    // Reserving less than the capacity shrinks the block, here from 256 to 32 and not to the bare
    // 11 units. Asking for 10 again changes nothing.
    ASSERT_EQ(wbuf_reserve(&b, 10), 0);
    EXPECT_EQ(b.capacity, 32);
    EXPECT_EQ(text(b), u"hello");
    ASSERT_EQ(wbuf_reserve(&b, 10), 0);
    EXPECT_EQ(b.capacity, 32);
    ASSERT_EQ(wbuf_reserve(&b, 3), 0);  // below the text: cut
    EXPECT_EQ(text(b), u"hel");

    // The result is 1 when the length is already as asked, 0 after a cut, and -8002 when the text
    // is shorter than asked, since this call cannot lengthen it.
    EXPECT_EQ(wbuf_truncate(&b, 3), 1);
    EXPECT_EQ(wbuf_truncate(&b, 4), -8002);
    EXPECT_EQ(wbuf_truncate(&b, 1), 0);
    EXPECT_EQ(text(b), u"h");
    EXPECT_EQ(wbuf_at(&b, 2), nullptr);
    EXPECT_EQ(*wbuf_at(&b, 1), 0);
    uint64_t cap = 0;
    EXPECT_EQ(wbuf_data_capacity(&b, &cap), b.data);
    EXPECT_EQ(cap, 32u);
    // Unlike wbuf_truncate this may raise the length: 100 is clamped to 31, the capacity of 32
    // less the terminator. The result is not always the new length, as the next call sets 2 and
    // returns 32.
    EXPECT_EQ(wbuf_truncate_clamped(&b, 100), 31);
    EXPECT_EQ(b.length, 31u);
    EXPECT_EQ(wbuf_truncate_clamped(&b, 2), 32);
    EXPECT_EQ(b.length, 2u);
    // Adding room for the terminator to this size would wrap to zero.
    EXPECT_EQ(wbuf_reserve(&b, UINT64_MAX), -8002);

    // Appending a piece of itself survives the move to a bigger block.
    wbuf_clear(&b);
    wbuf_append(&b, u"0123456789", -1);
    // The length doubles from 10 through 20, 40 and 80 to 160, and the source pointer is the
    // buffer's own block each time.
    for (int i = 0; i < 4; ++i) ASSERT_EQ(wbuf_append(&b, b.data, int64_t(b.length)), 0);
    EXPECT_EQ(b.length, 160u);
    EXPECT_EQ(text(b).substr(150), u"0123456789");

    ASSERT_EQ(wbuf_append_printf(&b, u"|%d|%s|%.1f", -7, u"ü", 0.25), 0);
    EXPECT_EQ(text(b).substr(160), u"|-7|ü|0.2");
    // A refused format leaves the text as it was: 160 units plus the 9 printed before.
    EXPECT_EQ(wbuf_append_printf(&b, u"%n"), -8003);
    EXPECT_EQ(b.length, 169u);
    wbuf_clear(&b);
    ASSERT_EQ(wbuf_append_utf8(&b, "gr\xC3\xBCn\xF0\x9F\x98\x80", -1), 0);
    // The count of 1 stops before the x, and byte 0x80 becomes the euro sign. The four-byte UTF-8
    // sequence above becomes a surrogate pair.
    ASSERT_EQ(wbuf_append_ansi(&b, "\x80x", 1), 0);
    EXPECT_EQ(text(b), u"grün\U0001F600€");
    wbuf_free(&b);
}

TEST(WideBuffer, GrowthFailureKeepsTheText)
{
    char16_t array[8];
    WideBuffer b;
    wbuf_init_borrowed(&b, array, 8, 0);
    wbuf_append(&b, u"a\nb", -1);
    {
        FailAlloc f(1, true);
        // Thirteen characters and a terminator do not fit in 8 units, nor do the 12 characters the
        // replacement would give, so both calls need a block and must leave the borrowed text
        // alone when they get none.
        EXPECT_EQ(wbuf_append(&b, u"0123456789", -1), -8001);
        EXPECT_EQ(wbuf_replace_line_breaks(&b, u"<br/><br/>"), -8001);
    }
    EXPECT_EQ(text(b), u"a\nb");
    EXPECT_EQ(b.data, array);
    // The exact size is tried when the doubled block cannot be had.
    WideBuffer o = {};
    {
        FailAlloc f(1);
        ASSERT_EQ(wbuf_reserve(&o, 40), 0);
    }
    EXPECT_EQ(o.capacity, 41);
    wbuf_free(&o);
}

TEST(WideBuffer, ReplaceLineBreaks)
{
    struct {
        std::u16string in, repl, out;
    } cases[] = {
        {u"a\nb\rc", u"\r\n", u"a\r\nb\r\nc"},
        {u"a\nb\rc", u"", u"abc"},
        {u"a\r\nb\nc\r", u"<br>", u"a<br>b<br>c<br>"},
        {u"\r\n\r\n", u" ", u"  "},
        {u"a\r\n\nb", u"\r\n", u"a\r\n\r\nb"},
        {u"no breaks", u"--", u"no breaks"},
        {u"x\r\ry", u"\n", u"x\n\ny"},
    };
    for (const auto& c : cases) {
        // Room for 11 characters: most results fit, while the 15 of "a<br>b<br>c<br>" force a move
        // during the replacement. CR LF counts as one break, but CR CR and the LF after a CR LF
        // count separately.
        char16_t array[12];
        WideBuffer b;
        wbuf_init_borrowed(&b, array, 12, 0);
        wbuf_append(&b, c.in.c_str(), int64_t(c.in.size()));
        ASSERT_EQ(wbuf_replace_line_breaks(&b, c.repl.c_str()), 0);
        EXPECT_EQ(text(b), c.out);
        EXPECT_EQ(b.data[b.length], 0);
        wbuf_free(&b);
    }
    WideBuffer empty = {};
    EXPECT_EQ(wbuf_replace_line_breaks(&empty, u"x"), 0);
    EXPECT_EQ(empty.data, nullptr);
}

TEST(WideBuffer, ReadLine)
{
    std::string long_line(300, 'L');
    TextStream* ts = stream_of("first\r\n" + long_line + "\n\nlast");
    WideBuffer b = {};
    ASSERT_EQ(wbuf_read_line(&b, ts), 0);
    EXPECT_EQ(text(b), u"first");
    EXPECT_EQ(b.capacity, 64);
    ASSERT_EQ(wbuf_read_line(&b, ts), 0);
    EXPECT_EQ(text(b), std::u16string(300, u'L'));
    EXPECT_EQ(b.capacity, 512);  // 64, then grown by half three times
    // An empty line returns 0 with empty text; only the end of the stream returns 1, and it keeps
    // doing so. A last line without a line feed still counts as a line.
    ASSERT_EQ(wbuf_read_line(&b, ts), 0);
    EXPECT_EQ(text(b), u"");
    ASSERT_EQ(wbuf_read_line(&b, ts), 0);
    EXPECT_EQ(text(b), u"last");
    EXPECT_EQ(wbuf_read_line(&b, ts), 1);
    EXPECT_EQ(wbuf_read_line(&b, ts), 1);
    file_text_close(ts);

    // Without CR LF translation the CR stays; a tiny caller array still works.
    ts = stream_of("ab\r\ncd\n", 0);
    char16_t tiny[2];
    WideBuffer t;
    wbuf_init_borrowed(&t, tiny, 2, 0);
    ASSERT_EQ(wbuf_read_line(&t, ts), 0);
    EXPECT_EQ(text(t), u"ab\r");
    ASSERT_EQ(wbuf_read_line(&t, ts), 0);
    EXPECT_EQ(text(t), u"cd");
    EXPECT_EQ(wbuf_read_line(&t, ts), 1);
    file_text_close(ts);
    wbuf_free(&t);
    wbuf_free(&b);
}

TEST(StrBuf, GrowthAppendPrintfAndSink)
{
    StrBuf b = {};
    EXPECT_EQ(str_buf_grow(&b, 10), 0);
    EXPECT_EQ(b.capacity, 256u);
    EXPECT_EQ(str_buf_grow(&b, 256), 1);
    // No power of two that fits in 64 bits can hold this size.
    EXPECT_EQ(str_buf_grow(&b, (uint64_t(1) << 63) + 1), -1);
    std::string fill(250, 'f');
    EXPECT_EQ(str_buf_append(&b, fill.c_str(), -1), 0);
    // 250 + 6 fills the block exactly: it grows first, so the terminator fits.
    EXPECT_EQ(str_buf_printf(&b, "%.1f|%d", 1.5, 12), 6);
    EXPECT_EQ(b.capacity, 512u);
    EXPECT_EQ(std::string(b.data + 250), "1.5|12");
    EXPECT_EQ(b.length, 256u);
    {
        FailAlloc f(1, true);
        std::string more(600, 'm');
        EXPECT_EQ(str_buf_append(&b, more.c_str(), -1), -1);
    }
    EXPECT_EQ(b.length, 256u);
    str_buf_free(&b);
    EXPECT_EQ(b.data, nullptr);

    struct Capture {
        std::string got;
        size_t limit = SIZE_MAX;
    } cap;
    // The sink takes a short count from the callback as failure. The total adds up what was
    // accepted: 7 + 402 = 409, then 2 of the 3 bytes of "abc" make 411.
    StrSink sink = {[](const void* bytes, size_t, size_t count, void* user) {
                        auto* c = static_cast<Capture*>(user);
                        size_t n = count < c->limit ? count : c->limit;
                        c->got.append(static_cast<const char*>(bytes), n);
                        return n;
                    },
                    &cap, 0};
    EXPECT_EQ(str_sink_printf(&sink, "%s %g", "pi", 3.25), 0);
    std::string big(400, 'b');
    EXPECT_EQ(str_sink_printf(&sink, "[%s]", big.c_str()), 0);
    EXPECT_EQ(cap.got, "pi 3.25[" + big + "]");
    EXPECT_EQ(sink.total, 409u);
    cap.limit = 2;
    EXPECT_EQ(str_sink_printf(&sink, "abc"), -1);
    EXPECT_EQ(sink.total, 411u);
}
