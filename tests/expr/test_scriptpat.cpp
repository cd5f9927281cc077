#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "expr/expreval.h"
#include "model/params.h"
#include "exprtest.h"

namespace {

// Every result joined by '|', or "error: <message>".
const char* k_all =
    "local function all(ok, ...) "
    "if not ok then return 'error: ' .. tostring((...)) end "
    "local t = {} for i = 1, select('#', ...) do t[#t + 1] = tostring((select(i, ...))) end "
    "return table.concat(t, '|') end ";

TEST(ScriptPatterns, SameResultsAsStockLua)
{
    const std::vector<std::string> calls = {
        "string.find('hello world', 'o w')", "string.find('hello', 'l+')", "string.find('hello', '(l)(l)')",
        "string.find('hello', '()ll()')", "string.find('a.b', '.', 1, true)", "string.find('abc', 'b', -1)",
        "string.find('abc', '', 10)", "string.find('abc', '', 4)", "string.find('abcabc', 'b', -3)",
        "string.find('a\\0b', '\\0')", "string.find('a\\0b', '%z')", "string.find('', '')",
        "string.match('key = value', '(%w+)%s*=%s*(%w+)')", "string.match('  trim  ', '^%s*(.-)%s*$')",
        "string.match('THE (quick) fox', '%((%a+)%)')", "string.match('f(a(b)c)d', '%b()')",
        "string.match('THE (quick) fox', '%f[%a]%a+', 5)", "string.match('hello', '^(h)(e)')",
        "string.match('hello', '$')", "string.match('a$b', 'a$b')", "string.match('abcabc', '(abc)%1')",
        "string.match('[]]', '[]]')", "string.match('a-z', '[a%-z]+')", "string.match('hello123', '[^%d]+')",
        "string.match('abc', '[a-b]+')", "string.match('2024-01-02', '(%d+)-(%d+)-(%d+)')",
        "string.match('hello', '.-l')", "string.match('hello', '.*l')", "string.match('ABC def', '%U+')",
        "string.match('z', '%z')", "string.match('x1_', '[%w_]+')", "string.match('aaa', 'a-b')",
        "string.match('hello', '()')", "string.match(' x', '^%s?x')", "string.match('THE', '%f[%l]')",
        "string.match('x', '%1')", "string.match('x', '(')", "string.match('x', '%')", "string.match('x', '[a')",
        "string.match('x', '%f')", "string.match('x', '%b')", "string.match('x', ')')",
        "string.match('x', ('x?'):rep(250))", "string.match(('a'):rep(40), ('(a)'):rep(33))",
        "string.match(('a'):rep(10), ('a?'):rep(10) .. ('a'):rep(10))",
        "string.gsub('hello world', 'o', '0')", "string.gsub('hello world', '(o)', '[%1%1]', 1)",
        "string.gsub('abc', '%w', '%0%0')", "string.gsub('abc', '', '-')",
        "string.gsub('hello world', '%w+', {hello = 'HI'})",
        "string.gsub('hello world', '%w+', function(w) return #w end)", "string.gsub('abc', 'b', '%2')",
        "string.gsub('abc', 'b', '%x')", "string.gsub('abc', 'b', true)", "string.gsub('abc', '^a', 'x')",
        "string.gsub('aaa', 'a*', '-')", "string.gsub('abc', 'b', function() return {} end)",
        "string.gsub('x = 1', '(%w+) = (%w+)', '%2 = %1')", "string.gsub('abc', '.', {a = 1, b = true})",
        "string.gsub('abc', '()', '%1')", "string.gsub('abc', 'b', 5)", "string.gsub('abc', 'b', '%')",
        "string.gsub('hello', 'l', false)", "string.gsub('abc', '.', '%%')",
        "(function() local t = {} for k, v in string.gmatch('a=1, b=2', '(%w+)=(%w+)') do t[#t + 1] = k .. v end "
        "return table.concat(t, ',') end)()",
        "(function() local n = 0 for _ in string.gmatch('abc', '') do n = n + 1 end return n end)()",
        "(function() local t = {} for p in string.gmatch('hello', '()l') do t[#t + 1] = p end "
        "return table.concat(t, ',') end)()",
        "(function() local t = {} for w in ('one two  three'):gmatch('%a+') do t[#t + 1] = w end "
        "return table.concat(t, ',') end)()",
        "('x'):find('x')", "('abc'):match('^(a)')",
        // A back reference to a position capture compares nothing and matches nothing.
        "string.find('aa', '()%1')", "string.match('abab', '()a%1')", "string.gsub('aa', '()%1', 'x')",
    };
    std::string batch = k_all;
    for (const std::string& c : calls)
        batch += "io.write(all(pcall(load([==[return " + c + "]==], '=T'))), '\\n') ";
    std::vector<std::string> lines = split_lines(run_lua53(batch));
    ASSERT_EQ(lines.size(), calls.size());

    SandboxState s;
    for (size_t i = 0; i < calls.size(); ++i)
        EXPECT_EQ(s.value(std::string(k_all) + "return all(pcall(load([==[return " + calls[i] + "]==], '=T')))"),
                  "string " + lines[i])
            << calls[i];
}

TEST(ScriptPatterns, BacktrackingStopsAtTheRunLimit)
{
    // Exponential backtracking inside one C call: stock Lua would run for ages.
    const char* hostile = "string.find(string.rep('a', 40), string.rep('a*', 40) .. 'b')";
    ScriptRunLimits old = script_run_limits_set({2000000, 0});
    {
        SandboxState s;
        script_watch_start(s.L);
        EXPECT_EQ(s.run(std::string("return ") + hostile),
                  "[string \"String\"]:1: Script has run for too long! Infinite loop suspected.");
    }
    // Quadratic work hidden in long sets and long back references.
    for (const char* slow : {"string.find(('a'):rep(1e5), '[' .. ('b'):rep(1e5) .. ']')",
                             "string.find(('a'):rep(2e4), '(.*)%1%1%1x')"}) {
        SandboxState s;
        script_watch_start(s.L);
        EXPECT_NE(s.run(std::string("return ") + slow).find("Infinite loop suspected"), std::string::npos) << slow;
    }
    double v = 0;
    int f = 0;
    std::u16string text = u"1";
    std::u16string name = u"X";
    std::u16string value = u"string.gsub(string.rep('a', 40), string.rep('a*', 40) .. 'b', '')";
    char16_t* names[] = {name.data()};
    char16_t* texts[] = {value.data()};
    int words[] = {0};
    VariantParamList vars{};
    vars.count = 1;
    vars.names = names;
    vars.value_texts = texts;
    vars.words = words;
    EXPECT_EQ(expr_evaluate_text(1, &v, &f, text.c_str(), u"mm", &vars), -1);
    script_run_limits_set(old);
}

}  // namespace
