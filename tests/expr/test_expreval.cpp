#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <openxr/openxr.h>
#include <gtest/gtest.h>

#include "expr/expreval.h"
#include "expr/scripthost.h"
#include "model/params.h"
#include "support/cputime.h"
#include "support/failalloc.h"

namespace {

struct Eval {
    int result = 0;
    std::vector<double> values;
    std::vector<int> flags;
};

Eval evaluate(const char16_t* text, int n, const char16_t* unit = u"mm", VariantParamList* vars = nullptr)
{
    Eval e;
    e.values.assign((size_t)n, -99.0);
    e.flags.assign((size_t)n, -99);
    e.result = expr_evaluate_text(n, e.values.data(), e.flags.data(), text, unit, vars);
    return e;
}

// A parameter list over caller-owned arrays.
struct Params {
    std::vector<std::u16string> name_store, text_store;
    std::vector<char16_t*> names, texts;
    std::vector<double> numbers;
    std::vector<int> words;
    VariantParamList list{};

    void add(const char16_t* name, const char16_t* text, double number = 0)
    {
        name_store.emplace_back(name);
        text_store.emplace_back(text ? text : u"");
        numbers.push_back(number);
        words.push_back(-1);
    }
    VariantParamList* get()
    {
        names.clear();
        texts.clear();
        for (size_t i = 0; i < name_store.size(); ++i) {
            names.push_back(name_store[i].data());
            texts.push_back(text_store[i].data());
        }
        list.count = (int)names.size();
        list.names = names.data();
        list.value_texts = texts.data();
        list.numbers = numbers.data();
        list.words = words.data();
        return &list;
    }
};

TEST(ExprEvaluate, SlotsAndFlags)
{
    Eval e = evaluate(u"1m 20cm", 1);
    EXPECT_EQ(e.result, 1);
    EXPECT_EQ(e.values[0], 1200.0);
    EXPECT_EQ(e.flags[0], 0);

    e = evaluate(u"10, 20", 2);
    EXPECT_EQ(e.result, 2);
    EXPECT_EQ(e.values, (std::vector<double>{10, 20}));

    e = evaluate(u"10,,30", 3);
    EXPECT_EQ(e.result, 3);
    EXPECT_EQ(e.flags, (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(e.values, (std::vector<double>{10, 0, 30}));

    e = evaluate(u"10, nil", 3);
    EXPECT_EQ(e.result, 1);
    EXPECT_EQ(e.flags, (std::vector<int>{0, 1, 1}));

    e = evaluate(u"1, 2, 3", 2);  // further values are dropped
    EXPECT_EQ(e.result, 2);

    e = evaluate(u"'12'", 1);
    EXPECT_EQ(e.result, 1);
    EXPECT_EQ(e.values[0], 12.0);

    e = evaluate(u"1in", 1, u"inch");
    EXPECT_EQ(e.values[0], 1.0);
    e = evaluate(u"25.4", 1, u"");
    EXPECT_EQ(e.values[0], 25.4);
}

struct FunctionCase {
    const char16_t* text;
    double value;
};

TEST(ExprEvaluate, BuiltInFunctions)
{
    const FunctionCase cases[] = {
        {u"SIN(30)", 0.49999999999999994}, {u"sin(30)", 0.49999999999999994}, {u"Sin(90)", 1.0},
        {u"COS(0)", 1.0},                  {u"TAN(45)", 0.99999999999999989}, {u"ASIN(1)", 90.0},
        {u"acos(1)", 0.0},                 {u"ATAN(1)", 45.0},                {u"Atan(1, -1)", 135.0},
        {u"sqrt(2)", 1.4142135623730951},  {u"SQRT(16)", 4.0},                {u"Abs(-3)", 3.0},
        {u"ormix(3, 4)", 5.0},             {u"ORMIX()", 0.0},                 {u"Ormix(2)", 2.0},
        {u"PI", 3.141592653589793},        {u"pi", 3.141592653589793},        {u"Pi / 2", 1.5707963267948966},
        {u"IFTHEN(false, 1, true, 2, 3)", 2.0}, {u"ifthen(nil, 1, 7)", 7.0}, {u"IfThen(0, 5, 6)", 5.0},
        {u"Ifthen(1 > 2, 1, 2 > 1, 4)", 4.0}, {u"math.sign(-3)", -1.0},
    };
    for (const FunctionCase& c : cases) {
        Eval e = evaluate(c.text, 1);
        EXPECT_EQ(e.result, 1);
        EXPECT_EQ(e.values[0], c.value);
    }
    Eval e = evaluate(u"IFTHEN(false, 1, true, 2, 3)", 3);
    EXPECT_EQ(e.result, 2);
    EXPECT_EQ(e.values[0], 2.0);
    EXPECT_EQ(e.values[1], 3.0);
    EXPECT_EQ(e.flags[2], 1);
    // No true condition and an even count, or a single argument: nil.
    EXPECT_EQ(evaluate(u"IFTHEN(false, 1)", 1).result, 0);
    EXPECT_EQ(evaluate(u"IFTHEN(5)", 1).result, 0);
}

TEST(ExprEvaluate, FailuresGiveMinusOne)
{
    const char16_t* failing[] = {
        u"true",          u"{}[1]",          u"1 2",         u"nothing + 1",  u"'abc'",
        u"1/0",           u"3 1/0",          u"0/0",         u"-1/0",         u"{1/0}",
        u"error('x')",    u"string.rep('x', 1 << 30)", u"",
    };
    for (const char16_t* text : failing) {
        Eval e = evaluate(text, 2);
        EXPECT_EQ(e.result, -1);
        EXPECT_EQ(e.flags[0], 1);
    }
    // Arrays as far as they were filled.
    Eval e = evaluate(u"5, true", 2);
    EXPECT_EQ(e.result, -1);
    EXPECT_EQ(e.values[0], 5.0);
    EXPECT_EQ(e.flags[0], 0);
    EXPECT_EQ(e.flags[1], 1);
    EXPECT_EQ(expr_evaluate_text(-1, nullptr, nullptr, u"1", u"mm", nullptr), -8003);
}

TEST(ExprEvaluate, TableResultsFillSlots)
{
    Eval e = evaluate(u"{1, 2}, 3", 4);
    EXPECT_EQ(e.result, 3);
    EXPECT_EQ(e.values, (std::vector<double>{1, 2, 3, 0}));
    EXPECT_EQ(e.flags, (std::vector<int>{0, 0, 0, 1}));

    e = evaluate(u"{[2] = 7}, 3", 3);
    EXPECT_EQ(e.result, 3);
    EXPECT_EQ(e.flags, (std::vector<int>{1, 0, 0}));

    e = evaluate(u"{x = 1}, 3", 2);  // no positive integer keys: no slot
    EXPECT_EQ(e.result, 1);
    EXPECT_EQ(e.values[0], 3.0);

    // A huge key ends the walk instead of overflowing the slot index.
    e = evaluate(u"{1, 2, [math.maxinteger] = 3}, 5", 3);
    EXPECT_EQ(e.result, 2);
    EXPECT_EQ(e.flags, (std::vector<int>{0, 0, 1}));
    e = evaluate(u"{[math.maxinteger] = 3}, {[math.maxinteger] = 3}, 5", 3);
    EXPECT_EQ(e.result, 0);
}

TEST(ExprEvaluate, Variables)
{
    Params p;
    p.add(u"W", u"2, 3");
    p.add(u"H", nullptr, 40);
    p.add(u"D", u"H / 2 cm");
    p.add(u"", u"1");
    p.add(u"Bad", u"1 +");
    Eval e = evaluate(u"W", 3, u"mm", p.get());
    EXPECT_EQ(e.result, 2);
    EXPECT_EQ(e.values[0], 2.0);
    EXPECT_EQ(e.values[1], 3.0);
    EXPECT_EQ(p.words, (std::vector<int>{1, 1, 1, 0, 0}));

    e = evaluate(u"D", 1, u"mm", p.get());
    EXPECT_EQ(e.values[0], 200.0);
    EXPECT_EQ(evaluate(u"Bad + 1", 1, u"mm", p.get()).result, -1);

    // A parameter that replaces a global the evaluation itself uses.
    Params q;
    q.add(u"select", nullptr, 5);
    q.add(u"W", u"2, 3");
    q.add(u"cm", nullptr, 1);
    e = evaluate(u"W, 2cm", 3, u"mm", q.get());
    EXPECT_EQ(e.result, 3);
    EXPECT_EQ(e.values, (std::vector<double>{2, 3, 2}));
    EXPECT_EQ(q.words, (std::vector<int>{1, 1, 1}));
}

TEST(ExprEvaluate, RecallWithoutRecordGivesTheNumber)
{
    Eval e = evaluate(u"12.5`a", 1);
    EXPECT_EQ(e.result, 1);
    EXPECT_EQ(e.values[0], 12.5);
    e = evaluate(u"-12.5`", 1);
    EXPECT_EQ(e.values[0], -12.5);
    e = evaluate(u"12.5`a 20cm", 1);
    EXPECT_EQ(e.values[0], 212.5);
}

TEST(ExprEvaluate, RecallTagsNeverReadAsUnitWords)
{
    int valid = 0;
    for (char16_t c = u'a'; c <= u'z'; ++c) {
        char16_t tag[2] = {c, 0};
        valid += expr_recall_tag_valid(tag);
    }
    EXPECT_EQ(valid, 25);
    EXPECT_EQ(expr_recall_tag_valid(u"m"), 0);
    EXPECT_EQ(expr_recall_tag_valid(u""), 1);
    EXPECT_EQ(expr_recall_tag_valid(u"1"), 0);
}

TEST(ExprEvaluate, EndlessLoopEndsTheEvaluation)
{
    ScriptRunLimits old = script_run_limits_set({200000, 0});
    EXPECT_EQ(evaluate(u"(function() while true do end end)()", 1).result, -1);
    // Also inside a parameter's text.
    Params p;
    p.add(u"X", u"(function() while true do end end)()");
    EXPECT_EQ(evaluate(u"1", 1, u"mm", p.get()).result, -1);
    script_run_limits_set(old);
}

TEST(ExprEvaluate, RunawayScriptsEndWithinTheTimeLimit)
{
    const int64_t limit_ms = 300;
    ScriptRunLimits old = script_run_limits_set({100000000, limit_ms});
    const char16_t* scripts[] = {
        // The limit error caught at every level of a recursion, or in a loop.
        u"(function() local function g() while true do pcall(g) end end g() end)()",
        u"(function() while true do pcall(error) end end)()",
        u"(function() while true do xpcall(function() while true do end end, function(m) return m end) end end)()",
        u"(function() while true do xpcall(error, function() while true do end end) end end)()",
        // A handler that loops, called for the limit error where hooks are off, after a
        // deeper call left the call records it takes.
        u"(function() local function deep(n) if n > 0 then return 1 + deep(n - 1) end return 0 end deep(50) "
        u"xpcall(function() while true do end end, function() while true do end end) end)()",
        // The memory error caught in a loop.
        u"(function() while true do pcall(string.rep, 'x', 3e8) end end)()",
        // Finalizers that loop or allocate, run by a collection or by the close.
        u"(function() setmetatable({}, {__gc = function() while true do end end}) collectgarbage() return 1 end)()",
        u"(function() for i = 1, 100 do setmetatable({}, {__gc = function() local t = {} "
        u"for k = 1, 1e5 do t[k] = k end end}) end return 1 end)()",
        u"(function() local mt = {__gc = false} setmetatable({}, mt) "
        u"mt.__gc = function() while true do end end return 1 end)()",
    };
    for (size_t i = 0; i < std::size(scripts); ++i) {
        SCOPED_TRACE(i);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(evaluate(scripts[i], 1).result, -1);
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        EXPECT_LT(ms, limit_ms + 1000);
    }
    // A metatable without a finalizer still works.
    EXPECT_EQ(evaluate(u"setmetatable({}, {__index = function() return 7 end}).x", 1).values[0], 7.0);
    script_run_limits_set(old);
}

TEST(ExprEvaluate, LibraryCallsAndCompilingEndWithinTheTimeLimit)
{
    // One call into C does work that grows with an argument, out of the count hook's
    // sight; alone or in a loop, each must end with the limit error, never success.
    const int64_t limit_ms = 1000;
    ScriptRunLimits old = script_run_limits_set({100000000, limit_ms});
    std::u16string long_text = u"1";
    for (int i = 0; i < 5000000; ++i) long_text += u" + 1";
    const struct {
        const char* what;
        std::u16string text;
    } rows[] = {
        {"move over 1e15 indices", u"(function() table.move({}, 1, 1e15, 2) return 1 end)()"},
        {"move over 1e9 indices", u"(function() table.move({}, 1, 1e9, 2) return 1 end)()"},
        {"insert below a huge length", u"(function() local t = setmetatable({}, {__len = function() return 1e15 end}) "
                                       u"table.insert(t, 1, 0) return 1 end)()"},
        {"remove below a huge length", u"(function() local t = setmetatable({}, {__len = function() return 1e15 end}) "
                                       u"table.remove(t, 1) return 1 end)()"},
        {"concat of a huge rep in a loop", u"(function() local t = {} for i = 1, 1e6 do t[i] = 'x' end "
                                           u"while true do local s = table.concat(t, string.rep('y', 100)) end end)()"},
        {"sort with a slow comparison in a loop",
         u"(function() local t = {} for i = 1, 300 do t[i] = i end while true do "
         u"table.sort(t, function(a, b) return #string.rep('x', 1e4) > 0 and a < b end) end end)()"},
        {"sort of a large table in a loop", u"(function() local t = {} for i = 1, 1e6 do t[i] = -i end "
                                            u"while true do table.sort(t, nil) table.sort(t, function(a, b) return a > b end) end end)()"},
        {"collection steps in a loop", u"(function() local t = {} for i = 1, 1e6 do t[i] = {} end "
                                       u"while true do collectgarbage('step', 1e9) end end)()"},
        {"full collections in a loop", u"(function() local t = {} for i = 1, 1e6 do t[i] = {} end "
                                       u"while true do collectgarbage() end end)()"},
        {"unpack in a loop", u"(function() local t = {} for i = 1, 9e5 do t[i] = i end "
                             u"while true do local a = select('#', table.unpack(t)) end end)()"},
        {"a 20 MB text", long_text},
        {"load of a long text", u"(function() local s = string.rep('x = 1 ', 2e5) while true do load(s) end end)()"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const int64_t start = thread_cpu_ms();
        EXPECT_EQ(evaluate(row.text.c_str(), 1).result, -1);
        // Every row loops for ever unless the limit stops it; the margin is one library call
        // of 100 MB under the sanitizers, whose page faults count as this thread's time and
        // grow when other processes contend for memory.
        EXPECT_LT(thread_cpu_ms() - start, limit_ms + 4000);
    }
    // Moves, inserts and texts of ordinary size still work under the watch.
    EXPECT_EQ(evaluate(u"(function() local t = table.move({1, 2, 3}, 1, 3, 2) table.insert(t, 1, 5) "
                       u"return t[1] + t[4] + #t end)()", 1).values[0], 12.0);
    script_run_limits_set(old);
}

// Scripts that intern many strings and then run into a limit: the evaluation, with the
// error path and the close of the state, ends within half a second of a short limit.
TEST(ExprEvaluate, ScriptsWithManyStringsEndNearTheTimeLimit)
{
    const int64_t limit_ms = 500;
    ScriptRunLimits old = script_run_limits_set({100000000, limit_ms});
    const struct {
        const char* what;
        const char16_t* text;
    } rows[] = {
        {"strings until the limit", u"(function() local t = {} for i = 1, 1e9 do t[i] = 'k' .. i end end)()"},
        {"strings kept as garbage", u"(function() collectgarbage('stop') local t = {} "
                                    u"for i = 1, 1e9 do t[i] = 'k' .. i end end)()"},
        {"strings, then a loop", u"(function() local t = {} for i = 1, 1e5 do t[i] = 'k' .. i end "
                                 u"while true do end end)()"},
        {"strings in a caught loop", u"(function() local t = {} while true do pcall(function() "
                                     u"for i = 1, 1e9 do t[#t + 1] = 'k' .. #t end end) end end)()"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const int64_t start = thread_cpu_ms();
        EXPECT_EQ(evaluate(row.text, 1).result, -1);
        EXPECT_LT(thread_cpu_ms() - start, limit_ms + 500);
    }
    script_run_limits_set(old);
}

// Work that is the collector's, where no instruction is counted: a chain of weak keys,
// each key's value the key before it (the collector's last phase, one step without a
// limit, takes time quadratic in the chain), and settings that make every allocation a
// whole collection of millions of tables. The hostile-scripts folder keeps those that
// froze the viewer, each a name line and then the typed text.
TEST(ExprEvaluate, CollectorWorkEndsWithinTheTimeLimit)
{
    const int64_t limit_ms = 2000;
    ScriptRunLimits old = script_run_limits_set({100000000, limit_ms});
    struct Row {
        std::string what;
        std::u16string text;
        int result;  // -1, or the one value's slot (1) with the value below
        double value;
    };
    std::vector<Row> rows;
    const auto folder = std::filesystem::path(ORMIX_SOURCE_DIR) / "tests" / "expr" / "hostile-scripts";
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        std::string text = bytes.str();
        text = text.substr(text.find('\n') + 1);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        rows.push_back({file.filename().string(), std::u16string(text.begin(), text.end()), -1, 0});
    }
    ASSERT_EQ(rows.size(), 2u) << folder;
    // The table made weak after it became a metatable, collected on request and when the
    // heap has grown: it stays an ordinary table, and the chain is counted.
    const std::u16string chain = u"(function() local mt = {} local e = setmetatable({}, mt) mt.__mode = 'k' "
                                 u"local ks = {} for i = 1, 1e5 do ks[i] = {} end "
                                 u"for i = #ks, 2, -1 do e[ks[i]] = ks[i - 1] end _G.keep = ks[#ks] ks = nil ";
    const std::u16string count = u" local n = 0 for _ in pairs(e) do n = n + 1 end return n end)()";
    rows.push_back({"weak later, collected on request", chain + u"collectgarbage()" + count, 1, 99999});
    rows.push_back({"weak later, collected as the heap grows", chain + u"for i = 1, 2e6 do local g = {} end" + count,
                    1, 99999});
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // The limit is the clock's, which a loaded machine stretches: the rows that must
        // end with their value get room on it, and their CPU time is bounded below.
        script_run_limits_set({100000000, row.result == 1 ? 60 * limit_ms : limit_ms});
        const int64_t start = thread_cpu_ms();
        const Eval e = evaluate(row.text.c_str(), 1);
        EXPECT_EQ(e.result, row.result);
        if (row.result == 1) {
            EXPECT_EQ(e.values[0], row.value);
        }
        // The script stops at the limit; closing its state of millions of tables takes
        // another 0.4 s under the sanitizers (0.05 s in a Release build). A row that ends
        // with its value does linear work, 0.2 to 1.5 s under the sanitizers, where the
        // chain taken as weak takes minutes. CPU time stretches too on a machine loaded
        // past its cores (twice seen), so each bound has room on what it guards against.
        EXPECT_LT(thread_cpu_ms() - start, row.result == 1 ? 4 * limit_ms : limit_ms + 2000);
    }
    script_run_limits_set(old);
}

TEST(ExprEvaluate, FailingAllocationsFailCleanly)
{
    long failed = 0;
    long runs = fail_each_allocation([&](long) {
        double v = -99;
        int f = -99;
        int r = expr_evaluate_text(1, &v, &f, u"1m 20cm", u"mm", nullptr);
        if (r == 1) {
            EXPECT_EQ(v, 1200.0);
            EXPECT_EQ(f, 0);
            return;
        }
        EXPECT_TRUE(r == -1 || r == -8001 || r == -8013) << r;
        ++failed;
        // The slot is left empty.
        EXPECT_EQ(v, 0.0);
        EXPECT_EQ(f, 1);
    });
    EXPECT_GT(runs, 10);
    EXPECT_GT(failed, 0);
}

TEST(XrExtensionOrder, ByNameThenVersion)
{
    XrExtensionProperties a{}, b{};
    strcpy(a.extensionName, "XR_KHR_a");
    strcpy(b.extensionName, "XR_KHR_b");
    EXPECT_LT(xr_extension_props_compare(&a, &b), 0);
    strcpy(b.extensionName, "XR_KHR_a");
    a.extensionVersion = 0x80000000u;
    b.extensionVersion = 1;
    EXPECT_EQ(xr_extension_props_compare(&a, &b), 1);
    EXPECT_EQ(xr_extension_props_compare(&b, &a), -1);
    b.extensionVersion = 0x80000000u;
    EXPECT_EQ(xr_extension_props_compare(&a, &b), 0);
}

}  // namespace
