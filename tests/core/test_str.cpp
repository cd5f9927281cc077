/*
 * Checks number formatting and parsing, and the string helpers built on char16_t text. The same
 * number expectations run once under the default locale and once inside a fixture that switches to
 * a German one, so a decimal comma leaking in from the process shows up as a difference. Helpers
 * that return reused buffers have their results copied into std::u16string before comparison.
 * Setters that own heap text are driven through one pointer, which the test releases with
 * mem_heap_free, and are then repeated while allocations fail.
 */
#include "core/memheap.h"
#include "core/str.h"
#include "core/strnum.h"
#include "core/strwc.h"
#include "support/failalloc.h"
#include "support/germanlocale.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <clocale>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

// Null becomes a visible marker, so a helper that returns null cannot pass where an empty string
// is expected. The copy also keeps the text after a reused buffer is overwritten.
std::u16string S(const char16_t* s) { return s ? std::u16string(s) : std::u16string(u"<null>"); }

// Runs body under a German global locale (decimal comma), made when the system has none.
class GermanLocale : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the checks cannot pass by
    // accident under an ordinary locale.
    void SetUp() override { ASSERT_TRUE(german_.ok()) << "no de_DE.UTF-8 locale, and localedef could not make one"; }
    GermanLocaleGuard german_{LC_ALL};
};

void check_numbers()
{
    EXPECT_EQ(S(str_from_double(2.5)), u"2.5");
    EXPECT_EQ(S(str_from_double(100)), u"100");
    EXPECT_EQ(S(str_from_double(0)), u"0");
    // Thirteen decimals are kept at most, as the result for 1.0 / 3 shows, so 1e-14 rounds to
    // plain 0. The sign of a negative zero survives, and DBL_MAX is written with all its 309
    // digits instead of an exponent.
    EXPECT_EQ(S(str_from_double(1e-14)), u"0");
    EXPECT_EQ(S(str_from_double(-0.0)), u"-0");
    EXPECT_EQ(S(str_from_double(123.456)), u"123.456");
    EXPECT_EQ(S(str_from_double(-5)), u"-5");
    EXPECT_EQ(S(str_from_double(1.0 / 3)), u"0.3333333333333");
    EXPECT_EQ(S(str_from_double(DBL_MAX)).size(), 309u);

    // Comma and point both count as the decimal mark, but only the first one: "1.234,5" stops at
    // the comma and gives 1.234, with no thousands grouping. Overflow clamps to DBL_MAX with the
    // sign kept, and trailing text is ignored.
    struct {
        const char16_t* text;
        double want;
    } cases[] = {
        {u"  +3,25", 3.25},    {u"1,5", 1.5},        {u" -1,5", -1.5},    {u"\t2.75", 2.75},
        {u"1.234,5", 1.234},   {u"1e400", DBL_MAX},  {u"-1e400", -DBL_MAX}, {u"abc", 0},
        {u"", 0},              {u"12abc", 12},       {u"0x10", 16},
    };
    for (const auto& c : cases) EXPECT_EQ(str_to_double(c.text), c.want) << std::string(c.text, c.text + wc_len(c.text));
    EXPECT_EQ(str_to_double(nullptr), 0);

    char16_t fmt[64];
    wc_format(fmt, 64, u"%.2f|%g|%5.1lf", 1.5, 0.25, -2.0);
    EXPECT_EQ(S(fmt), u"1.50|0.25| -2.0");
}

} // namespace

TEST(StrNum, TenthCallReusesTheFirstSlot)
{
    // One call here and nine in the loop make ten, and the tenth returns the first pointer again,
    // so there are nine slots. A result therefore has to be used or copied before nine more calls;
    // here "1" has turned into "10".
    const char16_t* first = str_from_int(1);
    EXPECT_EQ(S(first), u"1");
    const char16_t* last = nullptr;
    for (int i = 2; i <= 10; ++i) last = str_from_int(i);
    EXPECT_EQ(last, first);
    EXPECT_EQ(S(first), u"10");

    const char16_t* u = str_from_uint(4000000000u);
    const char16_t* l = str_from_int64(-9000000000000000000ll);
    EXPECT_EQ(S(u), u"4000000000");
    EXPECT_EQ(S(l), u"-9000000000000000000");
    // The magnitude of INT32_MIN does not fit in int32_t, so simply negating the value before
    // printing would overflow.
    EXPECT_EQ(S(str_from_int(INT32_MIN)), u"-2147483648");
}

TEST(StrNum, FormatsAndParsesInTheCLocale) { check_numbers(); }

TEST_F(GermanLocale, NumbersIgnoreTheProcessLocale)
{
    check_numbers();
    // A long text goes through a heap copy of its comma form.
    std::u16string big = u"7,5" + std::u16string(300, u' ');
    EXPECT_EQ(str_to_double(big.c_str()), 7.5);
}

TEST(StrNum, FlagCharacters)
{
    // Being nonzero is not enough: 2 gives '0', while 0x101, whose low byte is 1, gives '1'. The
    // normalizing function differs, as it turns 'x' into '1'.
    EXPECT_EQ(str_flag_char(1), u'1');
    EXPECT_EQ(str_flag_char(0x101), u'1');
    EXPECT_EQ(str_flag_char(2), u'0');
    EXPECT_EQ(str_is_true_char('1'), 1);
    EXPECT_EQ(str_is_true_char(1), 1);
    EXPECT_EQ(str_is_true_char('0'), 0);
    EXPECT_EQ(str_flag_char_normalize('0'), u'0');
    EXPECT_EQ(str_flag_char_normalize(0), u'0');
    EXPECT_EQ(str_flag_char_normalize('x'), u'1');
}

TEST(Str, HelpersTable)
{
    // Each call is wrapped in a function so that it runs just before its own comparison, and
    // returns an owned string that no later row can overwrite.
    struct Case {
        const char* what;
        std::function<std::u16string()> run;
        std::u16string want;
    };
    auto num = [](long v) { return std::u16string(str_from_int64(v)); };
    // For str_find_pos, bit 1 means match case and bit 2 means the whole text must match;
    // positions count from 1, so "ca" in "abcabc" gives 3 and 0 means not found. The flag of
    // str_find_simple and str_compare works the other way round: 1 ignores case.
    const Case cases[] = {
        {"find_pos case-sensitive", [&] { return num(str_find_pos(u"abcabc", u"ca", 1)); }, u"3"},
        {"find_pos ignoring case", [&] { return num(str_find_pos(u"abcabc", u"CA", 0)); }, u"3"},
        {"find_pos whole, lengths differ", [&] { return num(str_find_pos(u"abcabc", u"CA", 2)); }, u"0"},
        {"find_pos whole+case, lengths differ", [&] { return num(str_find_pos(u"abcabc", u"ca", 3)); }, u"0"},
        {"find_pos whole equal nocase", [&] { return num(str_find_pos(u"Grün", u"GRÜN", 2)); }, u"1"},
        {"find_pos whole equal case", [&] { return num(str_find_pos(u"Grün", u"GRÜN", 3)); }, u"0"},
        {"find_pos longer needle", [&] { return num(str_find_pos(u"ab", u"abc", 0)); }, u"0"},
        {"find_pos empty", [&] { return num(str_find_pos(u"", u"a", 0)); }, u"0"},
        {"find with lengths", [&] { return num(str_find(u"xxabx", 4, u"abx", 3, 0) ? 1 : 0); }, u"0"},
        {"find nocase", [&] { return S(str_find_simple(u"Hello World", u"WORLD", 1)); }, u"World"},
        {"find empty needle", [&] { return num(str_find_simple(u"abc", u"", 0) ? 1 : 0); }, u"0"},
        {"compare null as empty", [&] { return num(str_compare(nullptr, u"", 0)); }, u"0"},
        {"compare nocase", [&] { return num(str_compare(u"ABC", u"abc", 1)); }, u"0"},
        {"compare case", [&] { return num(str_compare(u"ABC", u"abc", 0) < 0); }, u"1"},
        {"upper grün", [&] { return S(str_upper_temp(u"grün ä ö")); }, u"GRÜN Ä Ö"},
        {"upper null", [&] { return S(str_upper_temp(nullptr)); }, u""},
        {"bounded cuts before a pair", [&] {
             // Four units leave room for three plus the terminator. After "ab" only one is free,
             // and the emoji needs two, so it is dropped whole rather than split into a lone
             // surrogate.
             char16_t d[4];
             str_copy_bounded(d, u"ab\U0001F600c", 4);
             return S(d);
         }, u"ab"},
        {"bounded keeps a whole pair", [&] {
             char16_t d[4];
             str_copy_bounded(d, u"a\U0001F600c", 4);
             return S(d);
         }, u"a\U0001F600"},
        {"bounded null source", [&] {
             // The old content makes it visible that a null source empties the buffer instead of
             // leaving it alone.
             char16_t d[4] = u"xyz";
             str_copy_bounded(d, nullptr, 4);
             return S(d);
         }, u""},
        {"copy_trimmed cuts", [&] {
             char16_t d[4];
             str_copy_trimmed(d, 4, u"  abcdef  ");
             return S(d);
         }, u"abc"},
        {"trim in place", [&] {
             // The result is the new length, 4 for "ab c"; the inner blank stays. The text must be
             // a writable array because it is changed in place.
             char16_t d[] = u" \t ab c \r\n";
             std::u16string n = num(str_trim_in_place(d));
             return n + u"|" + S(d);
         }, u"4|ab c"},
        {"trim temp", [&] { return S(str_trim_temp(u"  x y  ")); }, u"x y"},
        {"trim temp null", [&] { return S(str_trim_temp(nullptr)); }, u""},
        {"label off", [&] { return S(str_label_with_mark(u"Material ✓", u" ", 0)); }, u"Material -"},
        {"label on", [&] { return S(str_label_with_mark(u"Material -", u" ", 1)); }, u"Material ✓"},
        {"font default", [&] { return S(str_font_or_default(u"")); }, u"Arial"},
        {"font cut", [&] { return num((long)wc_len(str_font_or_default(std::u16string(40, u'F').c_str()))); }, u"31"},
        {"file name", [&] { return S(str_to_file_name(u"a b/c\\ä.ö", 1)); }, u"a_b_c_a.ö"},
        {"file name keeps slashes", [&] { return S(str_to_file_name(u"a b/c", 0)); }, u"a_b/c"},
        {"line break CR LF", [&] {
             // The search runs backwards from the end, past "b", and returns the position just
             // after the nearest break: offset 3, with length 2 for the CR LF pair. Starting bl at
             // -1 proves that the function stores it.
             const char16_t t[] = u"a\r\nb";
             int bl = -1;
             const char16_t* p = str_line_break_before(t, t + 4, &bl);
             return num(p - t) + u"," + num(bl);
         }, u"3,2"},
        {"line break lone CR", [&] {
             const char16_t t[] = u"a\rb";
             int bl = -1;
             const char16_t* p = str_line_break_before(t, t + 3, &bl);
             return num(p - t) + u"," + num(bl);
         }, u"2,1"},
        {"line break none", [&] {
             // Without a break the start of the range comes back with length 0, whereas an empty
             // range gives null.
             const char16_t t[] = u"ab";
             int bl = -1;
             const char16_t* p = str_line_break_before(t, t + 2, &bl);
             return num(p - t) + u"," + num(bl);
         }, u"0,0"},
        {"line break empty range", [&] {
             const char16_t t[] = u"ab";
             int bl = -1;
             std::u16string none = num(str_line_break_before(t, t, &bl) == nullptr);
             return none + u"," + num(bl);
         }, u"1,0"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.run(), c.want) << c.what;
    str_upper_temp(nullptr);  // releases the static copy
}

TEST(Str, LongLabelStaysInsideItsBuffer)
{
    std::u16string big(500, u'x');
    const char16_t* l = str_label_with_mark(big.c_str(), u" ", 1);
    std::u16string got(l);
    // The label is cut to make room for the mark: 197 of the 500 letters, the separator and the
    // mark make 199 units.
    EXPECT_EQ(got.size(), 199u);
    EXPECT_EQ(got.substr(got.size() - 2), u" ✓");
    std::u16string path(5000, u'p');
    EXPECT_EQ(wc_len(str_to_file_name(path.c_str(), 0)), 4095u);
}

TEST(Str, OwnedStringSetters)
{
    char16_t* p = nullptr;
    EXPECT_EQ(str_set_copy(nullptr, u"x"), -8003);
    // A null source stores an allocated empty string here, while str_set_dup turns an empty source
    // into a null pointer. Callers have to expect either form.
    EXPECT_EQ(str_set_copy(&p, nullptr), 0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(S(p), u"");
    EXPECT_EQ(str_set_dup(&p, u""), 0);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(str_set_dup(&p, u"abc"), 0);
    EXPECT_EQ(S(p), u"abc");
    EXPECT_EQ(str_append(&p, u"def"), 0);
    EXPECT_EQ(str_append(&p, nullptr), 0);
    EXPECT_EQ(S(p), u"abcdef");
    EXPECT_EQ(str_set_copy_n(&p, u"abcdef", 2), 0);
    EXPECT_EQ(S(p), u"ab");
    // The count is only an upper limit; copying stops at the terminator, so asking for 10 units of
    // "ab" is fine.
    EXPECT_EQ(str_set_copy_n(&p, u"ab", 10), 0);
    EXPECT_EQ(S(p), u"ab");
    EXPECT_EQ(str_set_printf(&p, u"%s=%d %hs %5.2f%%", u"n", 42, "ü", 3.14159), 0);
    EXPECT_EQ(S(p), u"n=42 ü  3.14%");
    mem_heap_free(p);

    char16_t* t = reinterpret_cast<char16_t*>(1);  // not read, not freed
    EXPECT_EQ(str_set_trimmed(&t, nullptr), 1);
    EXPECT_EQ(t, nullptr);
    // Blank text gives 0 and an allocated empty string, which tells it apart from a null source,
    // which gives 1 and null. Since the old pointer is not freed, the caller must release it
    // before each further call.
    EXPECT_EQ(str_set_trimmed(&t, u"   "), 0);
    EXPECT_EQ(S(t), u"");
    mem_heap_free(t);
    t = nullptr;
    EXPECT_EQ(str_set_trimmed(&t, u" a b "), 0);
    EXPECT_EQ(S(t), u"a b");
    mem_heap_free(t);

    char16_t small[4];
    // "abc" and its terminator just fill the four units, so the buffer itself is returned. "abcd"
    // needs five and lands on the heap, so a caller may free the result only when it differs from
    // the buffer.
    EXPECT_EQ(str_copy_or_dup(u"abc", small, 4), small);
    char16_t* dup = str_copy_or_dup(u"abcd", small, 4);
    EXPECT_NE(dup, small);
    EXPECT_EQ(S(dup), u"abcd");
    mem_heap_free(dup);
}

TEST(Str, SettersUnderFailingAllocation)
{
    char16_t* p = nullptr;
    ASSERT_EQ(str_set_copy(&p, u"keep"), 0);
    {
        FailAlloc f(1);
        EXPECT_EQ(str_append(&p, u"more"), -8001);
    }
    EXPECT_EQ(S(p), u"keep");  // a failed append keeps the old text
    {
        FailAlloc f(1);
        // Unlike a failed append, a failed copy loses the old text and leaves the pointer null.
        EXPECT_EQ(str_set_copy(&p, u"x"), -8001);
    }
    EXPECT_EQ(p, nullptr);
    {
        // With the second argument true, both setters in this scope fail, not just the first. The
        // pointer stays null, so nothing is left to free at the end.
        FailAlloc f(1, true);
        EXPECT_EQ(str_set_printf(&p, u"%d", 5), -8001);
        EXPECT_EQ(str_set_copy_n(&p, u"abc", 2), -8001);
    }
    EXPECT_EQ(p, nullptr);
}
