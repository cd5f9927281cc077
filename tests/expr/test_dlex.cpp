/*
 * Checks how the dialect's scanner splits text into tokens, numbers lines and words its errors.
 * tokens() feeds a text to a DlexState and renders each token as a string until the end mark or
 * the first failure, so a table row can compare a whole scan at once. The other tests look at the
 * token codes, the line stored with a token, chunk names and the reserved word lookup directly. A
 * state is set up by dlex_setinput, advanced by dlex_next and released by dlex_free.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "expr/dlex.h"
#include "exprtest.h"

namespace {

// Tokens of a text as "int 12", "float 2.5", "name inch", "'cm'", "string 'a'"...,
// or "error: <message>" for the first scanning failure.
std::vector<std::string> tokens(const std::string& text)
{
    std::vector<std::string> out;
    DlexState ls;
    char chunkid[64];
    dlex_chunkid(chunkid, "String");
    dlex_setinput(&ls, text.data(), text.size(), chunkid, test_alloc, nullptr);
    for (;;) {
        // The message belongs to the state, so it is copied out before dlex_free.
        if (!dlex_next(&ls)) {
            out.push_back("error: " + std::string(ls.error.data, ls.error.len));
            break;
        }
        const DlexTok& t = ls.t;
        if (t.token == DLEX_EOS) break;
        char buf[64];
        if (t.token == DLEX_INT) {
            snprintf(buf, sizeof buf, "int %lld", (long long)t.ival);
            out.push_back(buf);
        } else if (t.token == DLEX_FLT) {
            snprintf(buf, sizeof buf, "float %.17g", t.fval);
            out.push_back(buf);
        } else if (t.token == DLEX_NAME) {
            out.push_back("name " + std::string(t.word, t.word_len));
        } else if (t.token == DLEX_STRING) {
            // Strings are shown as their raw source slice, quotes or long brackets included, so
            // the decoded value is not compared here.
            out.push_back("string " + text.substr(t.begin, t.end - t.begin));
        } else {
            dlex_token2str(t.token, buf, sizeof buf);
            out.push_back(buf);
        }
    }
    dlex_free(&ls);
    return out;
}

using V = std::vector<std::string>;

struct LexCase {
    const char* text;
    V expected;
};

TEST(DialectLexer, TokensOfDialectTexts)
{
    // Quote marks depend on what precedes them: after a number, ' is feet and '' or " is inches,
    // while after a name or a bracket they open a string. A word is read to its full length before
    // it is matched, so "3inch" gives a name and "1m20cm" gives 1 and the name m20cm. In "2em" the
    // e is taken as an exponent, which makes the number malformed.
    const LexCase cases[] = {
        {"12cm", {"int 12", "'cm'"}},
        {"12 cm", {"int 12", "'cm'"}},
        {"12  cm", {"int 12", "'cm'"}},
        {"3in", {"int 3", "'in'"}},
        {"3inch", {"int 3", "name inch"}},
        {"km", {"name km"}},
        {"1.5m", {"float 1.5", "'m'"}},
        {"2e3mm", {"float 2000", "'mm'"}},
        {"0x1Fmm", {"int 31", "'mm'"}},
        {"2.5\"", {"float 2.5", "'in'"}},
        {"2.5''", {"float 2.5", "'in'"}},
        {"2.5'", {"float 2.5", "'ft'"}},
        {"5 '", {"int 5", "'ft'"}},
        {"1' 6''", {"int 1", "'ft'", "int 6", "'in'"}},
        {"12.5`''", {"float 12.5", "'`'", "'in'"}},
        {"12.5`\"", {"float 12.5", "'`'", "'in'"}},
        {"12.5`a", {"float 12.5", "'`'", "name a"}},
        {"x''", {"name x", "string ''"}},
        {"x'a'", {"name x", "string 'a'"}},
        {"f(1,'a')", {"name f", "'('", "int 1", "','", "string 'a'", "')'"}},
        {"f(\"a\")", {"name f", "'('", "string \"a\"", "')'"}},
        {"0x10", {"int 16"}},
        {"0x1p4", {"float 16"}},
        {"1m20cm", {"int 1", "name m20cm"}},
        {"m dm cm mm yd ft pt in", {"'m'", "'dm'", "'cm'", "'mm'", "'yd'", "'ft'", "'pt'", "'in'"}},
        {"a // b .. c ... :: ~= <= >= << >>",
         {"name a", "'//'", "name b", "'..'", "name c", "'...'", "'::'", "'~='", "'<='", "'>='", "'<<'", "'>>'"}},
        {"--[[ comment\n]] 1 -- rest", {"int 1"}},
        {"[==[a]]b]==]", {"string [==[a]]b]==]"}},
        {"2em", {"error: [string \"String\"]:1: malformed number near '2e'"}},
        {"1e", {"error: [string \"String\"]:1: malformed number near '1e'"}},
        {"'abc", {"error: [string \"String\"]:1: unfinished string near <eof>"}},
        {"'abc\nx'", {"error: [string \"String\"]:1: unfinished string near ''abc'"}},
        {"'\\q'", {"error: [string \"String\"]:1: invalid escape sequence near ''\\q'"}},
        {"'\\300'", {"error: [string \"String\"]:1: decimal escape too large near ''\\300''"}},
        {"[==x", {"error: [string \"String\"]:1: invalid long string delimiter near '[=='"}},
        {"\n\n[[x", {"error: [string \"String\"]:3: unfinished long string (starting at line 3) near <eof>"}},
    };
    for (const LexCase& c : cases) EXPECT_EQ(tokens(c.text), c.expected) << c.text;
}

TEST(DialectLexer, TokenCodes)
{
    // The word "in" has one code as both Lua keyword and inch. The other seven units run from 279
    // to 285, and with the 22 reserved words of Lua 5.3 they make 29.
    EXPECT_EQ(DLEX_IN, 268);
    EXPECT_EQ(DLEX_M, 279);
    EXPECT_EQ(DLEX_PT, 285);
    EXPECT_EQ(DLEX_EOS, 296);
    EXPECT_EQ(DLEX_STRING, 300);
    EXPECT_EQ(DLEX_NUM_RESERVED, 29);
}

TEST(DialectLexer, LineNumbersAcrossLongStringsAndEscapes)
{
    // A token carries the line it starts on: the long string is on 2 although it ends on 3. The
    // escaped line break inside the quoted string counts, and CR LF counts once.
    const std::string text = "a\n[[x\ny]] b 'c\\\nd' e\r\nf";
    DlexState ls;
    char chunkid[64];
    dlex_chunkid(chunkid, "String");
    dlex_setinput(&ls, text.data(), text.size(), chunkid, test_alloc, nullptr);
    std::vector<int> lines;
    while (dlex_next(&ls) && ls.t.token != DLEX_EOS) lines.push_back(ls.t.line);
    dlex_free(&ls);
    EXPECT_EQ(lines, (std::vector<int>{1, 2, 3, 3, 4, 5}));
}

TEST(DialectLexer, ChunkIdsAsLuaWritesThem)
{
    char out[64];
    dlex_chunkid(out, "String");
    EXPECT_STREQ(out, "[string \"String\"]");
    dlex_chunkid(out, "=(load)");
    EXPECT_STREQ(out, "(load)");
    dlex_chunkid(out, "return 1\nreturn 2");
    EXPECT_STREQ(out, "[string \"return 1...\"]");
    // Only 45 characters are kept: 9 for the opening, 45, and 5 for the dots, quote and bracket
    // make 59, plus the terminator.
    dlex_chunkid(out, std::string(100, 'x').c_str());
    EXPECT_EQ(std::string(out), "[string \"" + std::string(45, 'x') + "...\"]");
}

TEST(DialectLexer, ReservedWords)
{
    // Unit words are reserved just like Lua's keywords, but longer words such as km and inch stay
    // ordinary names.
    EXPECT_EQ(expr_is_reserved_word("m", 1), 1);
    EXPECT_EQ(expr_is_reserved_word("in", 2), 1);
    EXPECT_EQ(expr_is_reserved_word("while", 5), 1);
    EXPECT_EQ(expr_is_reserved_word("km", 2), 0);
    EXPECT_EQ(expr_is_reserved_word("inch", 4), 0);
}

}  // namespace
