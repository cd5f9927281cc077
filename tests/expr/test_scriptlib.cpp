#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "exprtest.h"

namespace {

// The bound table functions give what the stock ones give, order of moves and
// errors included; each chunk returns one text.
TEST(ScriptLibrary, BoundTableFunctionsMatchTheStockOnes)
{
    const char* k_list = "local function list(t, n) local s = {} for i = 1, n do s[i] = tostring(t[i]) end "
                         "return table.concat(s, ',') end ";
    const std::vector<std::string> chunks = {
        "local t = {1, 2, 3, 4, 5} table.move(t, 1, 3, 3) return list(t, 5)",
        "local t = {1, 2, 3, 4, 5} table.move(t, 2, 5, 1) return list(t, 5)",
        "local t = {1, 2, 3} local u = table.move(t, 1, 3, 2, {}) return list(u, 4)",
        "local t = {1, 2, 3} return tostring(table.move(t, 3, 1, 1) == t) .. list(t, 3)",
        // The order of reads shows through __index.
        "local log = {} local t = setmetatable({}, {__index = function(_, k) log[#log + 1] = k return k end}) "
        "table.move(t, 1, 4, 2) return list(log, 4)",
        "local t = {1, 2, 3} table.insert(t, 1, 0) table.insert(t, 9) table.insert(t, 3, 'x') return list(t, 6)",
        "local t = {1, 2, 3} local r = table.remove(t, 1) return r .. ':' .. list(t, 3)",
        "local t = {1, 2, 3} return tostring(table.remove(t)) .. tostring(table.remove({})) .. list(t, 3)",
        "local t = {1, 2, 3} return tostring(table.remove(t, 4)) .. list(t, 3)",
        "local t = setmetatable({}, {__len = function() return 2 end}) t[1], t[2] = 'a', 'b' "
        "table.insert(t, 1, 'z') return list(t, 3)",
        "return select(2, pcall(table.insert, {1, 2}, 5, 0))",
        "return select(2, pcall(table.insert, {}, 1, 2, 3))",
        "return select(2, pcall(table.remove, {1, 2}, 7))",
        "return select(2, pcall(table.move, {}, -1, math.maxinteger, 1))",
        "return select(2, pcall(table.move, {}, 1, 10, math.maxinteger))",
        "return select(2, pcall(table.move, {}, 1, 2))",
        "return select(2, pcall(table.insert, 1, 2))",
        "return select(2, pcall(table.insert, 'abc', 1))",
        // Sorting: numbers, strings, an order function, records, a list behind metamethods.
        "local t = {} for i = 1, 200 do t[i] = (i * 7919) % 211 end table.sort(t) return list(t, 200)",
        "local t = {'pear', 'fig', 'apple', 'kiwi', 'date'} table.sort(t) return list(t, 5)",
        "local t = {5, 1, 4, 2, 3, 9, 8, 7, 6, 0, 11, 10, 13, 12} table.sort(t, function(a, b) return a > b end) "
        "return list(t, 14)",
        "local t = {} for i = 1, 50 do t[i] = {k = (i * 37) % 50} end table.sort(t, function(a, b) return a.k < b.k end) "
        "local s = {} for i = 1, 50 do s[i] = t[i].k end return list(s, 50)",
        "local store = {3, 1, 2} local p = setmetatable({}, {__index = store, __newindex = store, "
        "__len = function() return #store end}) table.sort(p) return list(store, 3)",
        "local t = {2, 1} table.sort(t, nil) return list(t, 2)",
        "local t = {1} table.sort(t, 5) return list(t, 1)",
        "return select(2, pcall(table.sort, {3, 'x', 1}))",
        "return select(2, pcall(table.sort, {3, 2, 1}, 5))",
        "return select(2, pcall(table.sort, 'abc'))",
        // Joining: separators, ranges, numbers, a proxy, the stock errors.
        "return table.concat({1, 'b', 2.5, 'd'}, ', ')", "return table.concat({'a', 'b', 'c'}, '-', 2)",
        "return table.concat({'a', 'b', 'c'}, '', 3, 2) .. '|' .. table.concat({}, 'x')",
        "local store = {'p', 'q'} return table.concat(setmetatable({}, {__index = store, "
        "__len = function() return 2 end}), '+')",
        "return select(2, pcall(table.concat, {'a', {}, 'c'}))",
        "return select(2, pcall(table.concat, {'a'}, ',', 1, 3))",
        "return select(2, pcall(table.concat, 'abc'))",
        "local t = {} for i = 1, 100 do t[i] = i % 7 end "
        "return tostring(pcall(table.sort, t, function(a, b) return true end))",
    };
    std::string batch = k_list;
    for (const std::string& c : chunks)
        batch += "io.write(tostring(select(2, pcall(function() " + c + " end))), '\\n') ";
    std::vector<std::string> lines = split_lines(run_lua53(batch));
    ASSERT_EQ(lines.size(), chunks.size());
    SandboxState s;
    for (size_t i = 0; i < chunks.size(); ++i)
        EXPECT_EQ(s.value(std::string(k_list) + "return tostring(select(2, pcall(function() " + chunks[i] + " end)))"),
                  "string " + lines[i])
            << chunks[i];
}

// string.format quotes a long string a slice at a time: the text is the stock one,
// escapes across slice ends and other directives beside it included.
TEST(ScriptLibrary, LongQuotedStringsMatchTheStockFormat)
{
    // Length and a running hash of the whole text, so that a line holds the comparison.
    const std::string k_print = "local function fp(v) v = tostring(v) local h = 0 "
                                "for i = 1, #v do h = (h * 31 + v:byte(i)) % 2147483647 end "
                                "return #v .. ':' .. h end ";
    const std::vector<std::string> calls = {
        "string.format('%q', (function() local t = {} for i = 0, 255 do t[#t + 1] = string.char(i) .. '7' "
        "t[#t + 1] = string.char(i) .. 'x' end return table.concat(t):rep(100) end)())",
        "string.format('[%5.2f|%q|%d|%s|%%|%q]', 3.14159, ('\\r\\n\\\"x\\\\'):rep(20000), 42, 'mid', 'short')",
        "string.format('%q', ('a'):rep(65536) .. '\\0' .. '1')",
        "select(2, pcall(string.format, '%q %d', ('a'):rep(70000), 'x'))",
        "select(2, pcall(string.format, '%q %d', ('a'):rep(70000)))",
    };
    std::string batch = k_print;
    for (const std::string& c : calls) batch += "io.write(fp(" + c + "), '\\n') ";
    std::vector<std::string> lines = split_lines(run_lua53(batch));
    ASSERT_EQ(lines.size(), calls.size());
    SandboxState s;
    for (size_t i = 0; i < calls.size(); ++i)
        EXPECT_EQ(s.value(k_print + "return fp(" + calls[i] + ")"), "string " + lines[i]) << calls[i];
}

}  // namespace

namespace {

// The instructions billed while table.sort orders n numbers in a scattered order.
int64_t sort_billed(int n)
{
    SandboxState s;
    if (s.run("t = {} for i = 1, " + std::to_string(n) + " do t[i] = (i * 7919) % " + std::to_string(n) + " end") !=
        "")
        return -1;
    void* ud = nullptr;
    lua_getallocf(s.L, &ud);
    auto* budget = static_cast<ScriptBudget*>(ud);
    script_watch_start(s.L);
    const int64_t before = budget->steps;
    const std::string error = s.run("table.sort(t)");
    const int64_t billed = budget->steps - before;
    script_watch_end(s.L);
    EXPECT_EQ(error, "") << n;
    return billed;
}

}  // namespace

// The sort's comparisons are billed as they are made: four times the numbers cost about
// four times as much (n log n), never the square.
TEST(ScriptLibrary, SortIsBilledInProportionToItsComparisons)
{
    const int64_t small = sort_billed(20000), large = sort_billed(80000);
    ASSERT_GT(small, 20000);
    EXPECT_LT(double(large) / double(small), 6.0) << small << " then " << large;
}
