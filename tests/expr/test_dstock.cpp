// Plain Lua through the dialect behaves as through the stock compiler and library: each
// case runs in a stock state and in the sandbox, in this process, and both must give
// the same status, message and result.
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "exprtest.h"

namespace {

std::string repeat(const std::string& s, int n)
{
    std::string r;
    for (int i = 0; i < n; ++i) r += s;
    return r;
}

std::string names(const char* prefix, int n)
{
    std::string r;
    for (int i = 1; i <= n; ++i) r += (i > 1 ? ", " : "") + std::string(prefix) + std::to_string(i);
    return r;
}

// "status: message" or "status: value" of compiling text as chunk "=c" and running it.
std::string outcome(lua_State* L, int status)
{
    if (status == LUA_OK) status = lua_pcall(L, 0, 1, 0);
    size_t n = 0;
    const char* s = lua_tolstring(L, -1, &n);
    std::string r = std::to_string(status) + ": " + (s ? std::string(s, n) : luaL_typename(L, -1));
    lua_settop(L, 0);
    return r;
}

struct Stock {
    lua_State* L = luaL_newstate();
    Stock() { luaL_openlibs(L); }
    ~Stock() { lua_close(L); }
    std::string compile(const std::string& text, const char* name)
    {
        return outcome(L, luaL_loadbuffer(L, text.data(), text.size(), name));
    }
};

std::string dialect_compile(SandboxState& s, const std::string& text, const char* name)
{
    lua_settop(s.L, 0);
    return outcome(s.L, dialect_load_buffer(s.L, text.data(), text.size(), name));
}

struct Case {
    const char* what;
    std::string text;
};

// Compiled from C and through load() from a chunk: both ways give the stock answer.
void expect_stock(const std::vector<Case>& cases)
{
    Stock stock;
    SandboxState sandbox;
    ASSERT_EQ(sandbox.opened, 0);
    const std::string via_load = "local f, e = load(SRC, '=c') if not f then return 'error ' .. e end "
                                 "local ok, v = pcall(f) return tostring(ok) .. ' ' .. tostring(v)";
    for (const Case& c : cases) {
        EXPECT_EQ(dialect_compile(sandbox, c.text, "=c"), stock.compile(c.text, "=c")) << c.what;
        for (lua_State* L : {stock.L, sandbox.L}) {
            lua_pushlstring(L, c.text.data(), c.text.size());
            lua_setglobal(L, "SRC");
        }
        EXPECT_EQ(dialect_compile(sandbox, via_load, "=probe"), stock.compile(via_load, "=probe")) << c.what;
    }
}

TEST(DialectAsStock, ErrorsAtTheEndOfAChunk)
{
    expect_stock({
        {"break after the last line", "break\n\n"},
        {"goto before a trailing comment", "goto nowhere\n-- trailing comment\n"},
        {"break in a function", "local function f() break end\n\n"},
    });
}

// A chunk with a unit word goes through the translation; its goto and break errors
// still name the line of <eof>, as the stock compiler does with a number in its place.
TEST(DialectAsStock, ErrorsAtTheEndOfATranslatedChunk)
{
    Stock stock;
    SandboxState sandbox;
    ASSERT_EQ(sandbox.opened, 0);
    const struct {
        const char* what;
        std::string dialect, plain;
    } cases[] = {
        {"break after the last line", "x = 1cm\nbreak\n\n", "x = 1\nbreak\n\n"},
        {"goto before a trailing comment", "x = 2mm goto nowhere\n-- trailing\n\n",
         "x = 2 goto nowhere\n-- trailing\n\n"},
        {"break in a function", "local function f() local d = 3cm break end\n\n",
         "local function f() local d = 3 break end\n\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dialect_compile(sandbox, c.dialect, "=c"), stock.compile(c.plain, "=c")) << c.what;
}

// The stock compiler stops at a limit or scope error before a later syntax error.
TEST(DialectAsStock, LimitAndScopeErrorsBeforeALaterSyntaxError)
{
    expect_stock({
        {"300 locals, no end", "\nfunction foo ()\n  local " + names("a", 300) + ", b\n"},
        {"label twice", "::a:: ::a:: x x"},
        {"goto into a local's scope", "goto l1\nlocal a\n::l1::\nprint(a)\nx x"},
        {"too many registers", "f(" + names("a", 300) + ") x x"},
        {"a plain syntax error", "x = 1\ny = = 2\n::a:: ::a::"},
        {"a syntax error inside an open bracket", "local t = {1, (2 +"},
        {"no error at all", "local a = 1 return a + 1"},
        {"a label last in its block is outside the local's scope", "do goto l local x ::l:: end x x"},
        {"but not before until", "repeat goto l local x ::l:: until x x x"},
    });
}

// The stock compiler has the C levels a stock load has.
TEST(DialectAsStock, NestingLimits)
{
    std::vector<Case> cases;
    for (int n : {195, 196, 197, 198, 199, 200, 201}) {
        cases.push_back({"parentheses", "return " + repeat("(", n) + "1" + repeat(")", n)});
        cases.push_back({"blocks", repeat("do ", n) + repeat("end ", n)});
    }
    cases.push_back({"assignment to 199 variables", names("a", 199) + " = 1"});
    expect_stock(cases);
}

TEST(DialectAsStock, MessagesWithNulBytes)
{
    expect_stock({
        {"a NUL byte read as a token", std::string("\0=1", 3)},
        {"a string with a NUL near the error", std::string("return 'x' 'a\0b'", 17)},
        {"a name then a NUL", std::string("x \0", 3)},
    });
}

// A snippet run in both states (load is the dialect's in the sandbox), its text result.
void expect_same_results(const std::vector<Case>& cases)
{
    Stock stock;
    SandboxState sandbox;
    ASSERT_EQ(sandbox.opened, 0);
    for (const Case& c : cases)
        EXPECT_EQ(dialect_compile(sandbox, c.text, "=probe"), stock.compile(c.text, "=probe")) << c.what;
}

TEST(DialectAsStock, LoadWithAReaderFunction)
{
    expect_same_results({
        {"a reader error after a syntax error",
         "local n = 0 local f, e = load(function() n = n + 1 if n == 1 then return 'x = = 1' end "
         "error('reader failed') end, '=c') return e"},
        {"a reader error while the text is still sound",
         "local n = 0 local f, e = load(function() n = n + 1 if n == 1 then return 'x = 1' end "
         "error('reader failed') end, '=c') return e"},
        {"a reader error right after a token", "local n = 0 local f, e = load(function() n = n + 1 "
                                               "if n == 1 then return 'x = = ' end error('reader failed', 0) end, "
                                               "'=c') return e"},
        {"a reader that returns a table", "return select(2, load(function() return {} end))"},
        {"pieces that compile", "local parts = {'return 1 ', '+ 2', nil} local k = 0 "
                                "return load(function() k = k + 1 return parts[k] end)()"},
    });
    // The reader is asked for as many pieces as the stock compiler asks for: up to the
    // piece in which the text fails, or to its end.
    const char* counted = "local k = 0 local f, e = load(function() k = k + 1 return P[k] end, '=c') "
                          "return k .. ' ' .. tostring(e)";
    std::vector<Case> cases;
    for (const char* parts : {"{'local a = 1\\n', 'a = = 2\\n', 'b = 3\\n'}", "{'x = =', ' 1', 'y = 2'}",
                              "{'x = = 1'}", "{'return 1 ', '+ 2'}", "{\"x = 'ab\", \"c'\", 'y ='}",
                              "{'local t = {', 'a = 1,', '} return t.a'}", "{'for i = 1, 2 do', ' end end', 'x'}",
                              "{'local ab', 'cd = 1 return abcd'}", "{'return 1  ', '  ', ' + 2', ' x'}",
                              "{'return 12', '34 + 0x', '1p4'}"})
        cases.push_back({parts, std::string("P = ") + parts + " " + counted});
    // Many pieces, more than 1 MiB if all were read, failing in the hundredth: the
    // reader is not asked for the hundred-and-first.
    cases.push_back({"a long text read in many pieces",
                     "local piece = string.rep('x = 1\\n', 1000) local k = 0 "
                     "local f, e = load(function() k = k + 1 if k == 100 then return 'x = = 1\\n' end "
                     "if k <= 300 then return piece end end, '=c') return k .. ' ' .. tostring(e)"});
    expect_same_results(cases);
}

TEST(DialectAsStock, ReplacedLibraryFunctions)
{
    const std::string len_minus = "setmetatable({}, {__len = function() return -1 end})";
    std::vector<Case> cases = {
        {"sort with a negative length", "return tostring(pcall(table.sort, " + len_minus + ", error))"},
        {"concat with a negative length", "return '[' .. table.concat(" + len_minus + ") .. ']'"},
        {"insert with a negative length",
         "local t = " + len_minus + " table.insert(t, 'v') return tostring(rawget(t, 0))"},
        {"remove with a negative length",
         "local t = setmetatable({[-1] = 'r'}, {__len = function() return -1 end}) return tostring(table.remove(t))"},
        {"insert at the largest length", "local t = setmetatable({}, {__len = function() return math.maxinteger end}) "
                                         "table.insert(t, 'v') return tostring(rawget(t, math.mininteger))"},
        {"insert at a position past a negative length",
         "local t = setmetatable({}, {__len = function() return -5 end}) "
         "return tostring(pcall(table.insert, t, -5, 'v')) .. tostring(rawget(t, -5))"},
        {"remove before the largest length", "local t = setmetatable({}, {__len = function() return math.maxinteger end}) "
                                             "return select(2, pcall(table.remove, t, 1))"},
        {"move from a string", "local ok, r = pcall(table.move, 'abc', 1, 2, 1, {}) return tostring(ok) .. type(r)"},
        {"move into a string", "return select(2, pcall(table.move, {1}, 1, 1, 1, 'abc'))"},
        {"format names itself", "return select(2, pcall(function() return string.format('%d', 3.5) end))"},
        {"format as a method", "return select(2, pcall(function() return ('%d'):format('x') end))"},
        {"unpack names itself", "return select(2, pcall(function() return table.unpack({}, 1, 'x') end))"},
        {"collectgarbage names itself", "return select(2, pcall(function() return collectgarbage('x') end))"},
        {"setmetatable names itself", "return select(2, pcall(function() return setmetatable(1, {}) end))"},
        {"xpcall calls its handler", "return select(2, xpcall(error, function(e) return 'h:' .. e end, 'x'))"},
        {"xpcall without a handler", "return select(2, pcall(function() return xpcall(error) end))"},
        {"xpcall with a handler that is no function", "return select(2, pcall(function() return xpcall(error, 1) end))"},
        {"format still formats", "return string.format('%5.1f|%s|%q', 2.25, 'x', 'a\\nb')"},
    };
    // An order function that is not one is reported from four elements on.
    for (int n = 2; n <= 14; ++n)
        cases.push_back({"sort with an order function that always holds",
                         "local t = {} for i = 1, " + std::to_string(n) + " do t[i] = i end "
                         "return select(2, pcall(table.sort, t, function() return true end))"});
    // a <= b is not a strict order either: the stock sort notices it on some lengths only.
    for (int n = 2; n <= 20; ++n)
        cases.push_back({"sort with a <= b", "local t = {} for i = 1, " + std::to_string(n) +
                                                 " do t[i] = (i * 7) % 5 end "
                                                 "local ok, e = pcall(table.sort, t, function(a, b) return a <= b end) "
                                                 "return tostring(ok) .. ' ' .. tostring(e)"});
    // Equal keys come out in the stock sort's order (below 129 elements no split can
    // ask for a random pivot, whose seed comes from the clock).
    for (int n : {5, 13, 40, 120})
        cases.push_back({"sort ties by key", "local t = {} for i = 1, " + std::to_string(n) +
                                                 " do t[i] = {k = (i * 37) % 7, v = i} end "
                                                 "table.sort(t, function(a, b) return a.k < b.k end) "
                                                 "local s = {} for i = 1, #t do s[i] = t[i].v end "
                                                 "return table.concat(s, ',')"});
    expect_same_results(cases);
}

int dump_writer(lua_State*, const void* p, size_t n, void* out)
{
    static_cast<std::string*>(out)->append(static_cast<const char*>(p), n);
    return 0;
}

std::string dump_of(lua_State* L, int status)
{
    std::string bytes = "status " + std::to_string(status);
    if (status == LUA_OK) lua_dump(L, dump_writer, &bytes, 0);
    lua_settop(L, 0);
    return bytes;
}

// Plain text, written as it may be, compiles to the very function the stock compiler
// makes of it, line information included; dialect text beside plain text does too.
TEST(DialectAsStock, PlainChunksCompileToTheStockFunction)
{
    Stock stock;
    SandboxState sandbox;
    const std::vector<Case> cases = {
        {"spacing and comments", "local  a=1--[[ a\nlong ]]local b = {5.5}\n\n  -- tail\nreturn a+b[1]"},
        {"numbers against brackets", "local t={1,2.5,0x10}return(t[1]+t[2])*t[3]//2,#t"},
        {"long strings over lines", "local s = [==[\nx\n]==] .. 'y\\z'\nreturn s, 3e2, .5"},
        {"labels and loops", "for i=1,3 do if i==2 then goto c end ::c:: end\nwhile false do end return 1"},
    };
    for (const Case& c : cases) {
        const std::string a = dump_of(sandbox.L, dialect_load_buffer(sandbox.L, c.text.data(), c.text.size(), "=c"));
        const std::string b = dump_of(stock.L, luaL_loadbuffer(stock.L, c.text.data(), c.text.size(), "=c"));
        EXPECT_EQ(a, b) << c.what;
        EXPECT_EQ(a.rfind("status 0", 0), 0u) << c.what;
    }
    // With a unit word the text is translated; the lines of the plain part stay.
    const std::string mixed = "local a = 1\n\nlocal b = 2 + 3cm\nreturn a + nothing";
    lua_settop(sandbox.L, 0);
    ASSERT_EQ(dialect_load_buffer(sandbox.L, mixed.data(), mixed.size(), "=c"), LUA_OK);
    EXPECT_EQ(lua_pcall(sandbox.L, 0, 1, 0), LUA_ERRRUN);
    EXPECT_STREQ(lua_tostring(sandbox.L, -1), "c:4: attempt to perform arithmetic on a nil value (global 'nothing')");
    lua_settop(sandbox.L, 0);
}

// An allocator of the embedding program's own, its data a byte count (not a budget).
void* counting_alloc(void* ud, void* p, size_t old_size, size_t n)
{
    size_t* bytes = static_cast<size_t*>(ud);
    if (p) *bytes -= old_size;
    if (n == 0) {
        free(p);
        return nullptr;
    }
    void* q = realloc(p, n);
    *bytes += q ? n : (p ? old_size : 0);
    return q;
}

// The front end reads its budget from the states the host makes; any other state
// loads, with the stock allocator or with one of its own.
TEST(DialectAsStock, LoadsIntoAStateTheHostDidNotMake)
{
    Stock stock;
    size_t* bytes = new size_t(0);
    lua_State* own = lua_newstate(counting_alloc, bytes);
    ASSERT_NE(own, nullptr);
    luaL_openlibs(own);
    for (lua_State* L : {stock.L, own}) {
        SCOPED_TRACE(L == own ? "own allocator" : "stock allocator");
        const std::string text = "return 6 * 7";
        EXPECT_EQ(outcome(L, dialect_load_buffer(L, text.data(), text.size(), "=c")), "0: 42");
        const std::string bad = "x = = 1";
        EXPECT_EQ(outcome(L, dialect_load_buffer(L, bad.data(), bad.size(), "=c")),
                  "3: c:1: unexpected symbol near '='");
        const std::string too_long(DIALECT_TEXT_MAX + 1, ' ');
        EXPECT_EQ(outcome(L, dialect_load_buffer(L, too_long.data(), too_long.size(), "=c")),
                  "2: Script has run for too long! Infinite loop suspected.");
    }
    lua_close(own);
    EXPECT_EQ(*bytes, 0u);
    delete bytes;
}

}  // namespace
