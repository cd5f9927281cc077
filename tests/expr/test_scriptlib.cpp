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

}  // namespace
