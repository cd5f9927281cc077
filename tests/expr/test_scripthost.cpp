#include <algorithm>
#include <bit>
#include <chrono>
#include <climits>
#include <cstring>
#include <string>

#include <malloc.h>

#include <gtest/gtest.h>

#include "core/memheap.h"
#include "expr/scriptres.h"
#include "exprtest.h"
#include "support/failalloc.h"

namespace {

// The run limits for one test; the earlier ones come back at its end.
class RunLimits {
public:
    RunLimits(int64_t instructions, int64_t ms) : old_(script_run_limits_set({instructions, ms})) {}
    ~RunLimits() { script_run_limits_set(old_); }

private:
    ScriptRunLimits old_;
};

TEST(ScriptSandbox, RemovedAndKeptGlobals)
{
    SandboxState s;
    ASSERT_EQ(s.opened, 0);
    for (const char* name : {"print", "dofile", "loadfile", "require", "os", "io", "debug", "coroutine", "package"})
        EXPECT_EQ(s.value(std::string("return ") + name), "nil") << name;
    EXPECT_EQ(s.run("print('x')"), "[string \"String\"]:1: attempt to call a nil value (global 'print')");
    EXPECT_EQ(s.value("return type(pcall) .. type(select) .. type(tonumber) .. type(setmetatable) .. type(load)"),
              "string functionfunctionfunctionfunctionfunction");
    EXPECT_EQ(s.value("return type(table.concat) .. type(string.format) .. type(math.floor)"),
              "string functionfunctionfunction");
}

TEST(ScriptSandbox, Utf8IsASecondMathTable)
{
    SandboxState s;
    EXPECT_EQ(s.value("return utf8.floor(2.5)"), "int 2");
    EXPECT_EQ(s.value("return utf8 ~= math and utf8.sign == utf8.sign and utf8.pi == math.pi"), "boolean true");
    EXPECT_EQ(s.value("utf8.floor = nil return type(math.floor)"), "string function");
}

TEST(ScriptSandbox, LoadReadsTheDialectAndNeverByteCode)
{
    SandboxState s;
    EXPECT_EQ(s.value("return load('return 1m 20cm')()"), "float 1200");
    EXPECT_EQ(s.value("return select(2, load(string.dump(function() return 1 end)))"),
              "string attempt to load a binary chunk (mode is 't')");
    EXPECT_EQ(s.value("return select(2, load(string.dump(function() return 1 end), 'x', 'b'))"),
              "string attempt to load a binary chunk (mode is 't')");
    EXPECT_EQ(s.value("return select(2, load('return 1', 'x', 'b'))"),
              "string attempt to load a text chunk (mode is 'b')");
    EXPECT_EQ(s.value("return select(2, load('return 1 2'))"),
              "string [string \"return 1 2\"]:1: compound fraction notation expected e.g. 3 1/2 near <eof>");
    // A reader function, the chunk name and the environment.
    EXPECT_EQ(s.value("local parts = {'return ', 'x', ' cm'} local i = 0 "
                      "local f = load(function() i = i + 1 return parts[i] end, '=pieces', 't', {x = 3, [\"cm\"] = 7}) "
                      "return f()"),
              "int 21");
    EXPECT_EQ(s.value("local f, e = load(function() return {} end) return e"),
              "string [string \"String\"]:1: reader function must return a string");
    EXPECT_EQ(s.value("return select(2, load('x = ', '=(mine)'))"), "string (mine):1: unexpected symbol near <eof>");
}

TEST(ScriptSandbox, MemoryBudgetRefusesWithoutCrash)
{
    SandboxState s;
    std::string msg = s.run("local x = string.rep('x', 300 * 1024 * 1024) return #x");
    EXPECT_NE(msg.find("not enough memory"), std::string::npos) << msg;
    // The state stays usable.
    EXPECT_EQ(s.value("return #string.rep('x', 1000)"), "int 1000");
}

TEST(ScriptSandbox, BudgetIsCapped)
{
    ScriptBudget* b = script_budget_new(UINT64_MAX);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->limit, SCRIPT_BUDGET_MAX);
    EXPECT_EQ(b->used, 0u);
    script_budget_free(b);
}

// A heap that rounds every block up to 64 bytes, as size classes do, and keeps the most it
// held at once.
struct RoundingHeap {
    static inline int64_t held = 0, peak = 0;
    static size_t up(size_t n) { return (n + 63) & ~size_t(63); }
    static void* note(void* p)
    {
        if (p) held += int64_t(malloc_usable_size(p));
        peak = std::max(peak, held);
        return p;
    }
    static void* take(size_t n) { return note(std::malloc(up(n))); }
    static void* take_zeroed(size_t c, size_t n) { return note(std::calloc(1, up(c * n))); }
    static void* grow(void* b, size_t n)
    {
        const int64_t before = b ? int64_t(malloc_usable_size(b)) : 0;
        void* p = std::realloc(b, up(n));
        if (p) held -= before;
        return note(p);
    }
    static void give(void* b)
    {
        if (b) held -= int64_t(malloc_usable_size(b));
        std::free(b);
    }
};

// The budget bounds what the heap holds for a script, not the sizes it asked for: a chain of
// small closures, each rounded up by the heap, stops within the budget.
TEST(ScriptSandbox, BudgetCountsWhatTheHeapHolds)
{
    const MemHeapHooks rounding = {RoundingHeap::take, RoundingHeap::take_zeroed, RoundingHeap::grow, RoundingHeap::give};
    const MemHeapHooks* saved = mem_heap_set_hooks(&rounding);
    RoundingHeap::held = RoundingHeap::peak = 0;
    constexpr uint64_t budget = 2 << 20;
    lua_State* L = script_state_new(script_budget_new(budget));
    ASSERT_TRUE(L);
    const char* chunk = "local f = false for i = 1, 1e7 do local g = f f = function() return g end end return 'done'";
    std::string out;
    if (dialect_load_buffer(L, chunk, strlen(chunk), "String") == LUA_OK) {
        lua_pcall(L, 0, 1, 0);
        out = lua_tostring(L, -1) ? lua_tostring(L, -1) : "?";
    }
    const int64_t peak = RoundingHeap::peak;
    script_state_close(L);
    mem_heap_set_hooks(saved);
    EXPECT_NE(out.find("not enough memory"), std::string::npos) << out;
    EXPECT_LE(peak, int64_t(budget) + 4096) << "the heap held " << peak << " bytes for a budget of " << budget;
}

TEST(ScriptSandbox, EndlessLoopStops)
{
    RunLimits limits(100000, 0);
    SandboxState s;
    script_watch_start(s.L);
    EXPECT_EQ(s.run("local i = 0\nwhile true do i = i + 1 end"), "Script has run for too long! Infinite loop suspected.");
    // Inside a called function the message names the caller's line.
    script_watch_start(s.L);
    EXPECT_EQ(s.run("local function f() while true do end end\n\nf()"),
              "[string \"String\"]:3: Script has run for too long! Infinite loop suspected.");
    // A pcall that catches it cannot run on: the error reaches the host.
    script_watch_start(s.L);
    EXPECT_EQ(s.run("local function g() while true do pcall(g) end end\ng()"),
              "Script has run for too long! Infinite loop suspected.");
}

TEST(ScriptSandbox, WallClockStopsWorkInsideCFunctions)
{
    // Few instructions, each a large string built in C: only the clock can stop it.
    RunLimits limits(INT64_MAX, 50);
    SandboxState s;
    script_watch_start(s.L);
    EXPECT_EQ(s.run("local t = {} for i = 1, 1e9 do t[1] = string.rep('x', 1e6, ',') end"),
              "Script has run for too long! Infinite loop suspected.");
    // The limit is in milliseconds: with 200 ms, some 20 ms of such work returns its value.
    script_run_limits_set({INT64_MAX, 200});
    script_watch_start(s.L);
    EXPECT_EQ(s.value("local t = {} for i = 1, 2 do t[1] = string.rep('x', 1e5, ',') end return #t[1]"),
              "int 199999");
}

// One library call that runs long in C is billed as it runs: the script stops within a
// slice of the limit, not when the call returns.
TEST(ScriptSandbox, LongLibraryCallsStopNearTheLimit)
{
    const std::string timeout = "Script has run for too long! Infinite loop suspected.";
    {
        // Quoting 40 MB after other quoting work (a file the fuzzers found ran 3 s over).
        const int64_t limit_ms = 300;
        RunLimits limits(INT64_MAX, limit_ms);
        SandboxState s;
        script_watch_start(s.L);
        const auto start = std::chrono::steady_clock::now();
        const std::string err =
            s.run("local s = string.rep('\\0', 1e6) for i = 1, 210 do local q = string.format('%q', s) end "
                  "local big = string.rep('\\0', 4e7) return #string.format('%q', big)");
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        EXPECT_NE(err.find(timeout), std::string::npos) << err;
        EXPECT_LT(ms, limit_ms + 500);
    }
    {
        // A sort compares in C: 200,000 numbers take millions of comparisons, billed.
        RunLimits limits(50000, 0);
        SandboxState s;
        script_watch_start(s.L);
        EXPECT_EQ(s.run("local t = {} for i = 1, 2e5 do t[i] = (i * 7919) % 200003 end table.sort(t)"), timeout);
        script_watch_start(s.L);
        EXPECT_EQ(s.run("local t = {} for i = 1, 3e4 do t[i] = 'x' end "
                        "for k = 1, 10 do local j = table.concat(t) end"), timeout);
    }
    {
        // Within the limits the same calls finish with their values.
        SandboxState s;
        script_watch_start(s.L);
        EXPECT_EQ(s.value("return #string.format('<%q>', string.rep('a\\n', 1e5))"), "int 300004");
        EXPECT_EQ(s.value("local t = {5, 3, 9, 1} table.sort(t) return t[1] .. t[2] .. t[3] .. t[4]"), "string 1359");
    }
}

// Past a limit, a refused block ends the script at once: Lua's emergency collection of the
// whole heap, seconds for millions of strings, would only be refused again. The collector
// is stopped, so garbage that is still counted afterwards shows that no collection ran.
TEST(ScriptSandbox, StoppedStatesCollectNothingOnTheirWayOut)
{
    const struct {
        const char* what;
        const char* stop;
        const char* message;
    } rows[] = {
        {"instruction limit", "while true do end", "Script has run for too long! Infinite loop suspected."},
        {"byte budget", "local x = string.rep('x', 300 * 1024 * 1024) return #x", "not enough memory"},
    };
    auto in_use = [](lua_State* L) { return int64_t(lua_gc(L, LUA_GCCOUNT, 0)) * 1024; };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        RunLimits limits(2000000, 0);
        SandboxState s;
        script_watch_start(s.L);
        ASSERT_EQ(s.run("collectgarbage('stop') local g = {} for i = 1, 1e5 do g[i] = 'g' .. i end g = nil"), "");
        const int64_t garbage = in_use(s.L);
        EXPECT_NE(s.run(row.stop).find(row.message), std::string::npos);
        // The error conversion needs a new string.
        lua_pushnumber(s.L, 1.5);
        script_error_to_string(s.L);
        EXPECT_EQ(lua_gettop(s.L), 0);
        EXPECT_GT(in_use(s.L), garbage - 65536) << "an emergency collection ran";
        EXPECT_EQ(script_watch_stopped(s.L), 1);
    }
}

// Under a watch the host runs the collector: garbage many times the budget is collected as
// the script goes, 'stop' and 'restart' hold and release it, and no table can be weak.
TEST(ScriptSandbox, TheHostCollectsUnderAWatch)
{
    // What is tested is the budget, not the clock: a loaded machine was seen to take over
    // the 10 s of the clock for the first loop under the sanitizers.
    const RunLimits roomy(100000000, 600000);
    lua_State* L = script_state_new(script_budget_new(8 << 20));
    ASSERT_TRUE(L);
    ASSERT_EQ(script_state_open(L), 0);
    script_watch_start(L);
    auto run = [L](const char* chunk) {
        lua_settop(L, 0);
        int status = dialect_load_buffer(L, chunk, strlen(chunk), "String");
        if (status == LUA_OK) status = lua_pcall(L, 0, 1, 0);
        std::string out = lua_tostring(L, -1) ? lua_tostring(L, -1) : "?";
        lua_settop(L, 0);
        return out;
    };
    // 100 MB of tables and strings through an 8 MiB budget.
    EXPECT_EQ(run("for i = 1, 1e6 do local t = {i, 'k' .. i} end return 'done'"), "done");
    EXPECT_EQ(run("local a = collectgarbage('isrunning') collectgarbage('stop') local b = collectgarbage('isrunning') "
                  "collectgarbage('restart') return tostring(a) .. tostring(b) .. tostring(collectgarbage('isrunning'))"),
              "truefalsetrue");
    EXPECT_EQ(run("return tostring(collectgarbage('step')) .. collectgarbage('collect')"), "true0");
    // Held, the same garbage runs into the budget.
    EXPECT_NE(run("collectgarbage('stop') for i = 1, 2e6 do local t = {i, 'k' .. i} end return 'done'")
                  .find("not enough memory"),
              std::string::npos);
    script_state_close(L);
    SandboxState s;
    EXPECT_EQ(s.run("setmetatable({}, {__mode = 'k'})"),
              "[string \"String\"]:1: bad argument #2 to 'setmetatable' (a weak table ('__mode') is not allowed)");
    EXPECT_EQ(s.value("local mt = {} local t = setmetatable({}, mt) mt.__mode = 'v' return getmetatable(t) == mt"),
              "boolean true");
}

TEST(ScriptSandbox, RepeatingNothingReturnsAtOnce)
{
    // Would loop 10^15 times inside C, where neither the hook nor the clock looks.
    SandboxState s;
    EXPECT_EQ(s.value("return string.rep('', 1e15)"), "string ");
    EXPECT_EQ(s.value("return ('').rep('', 1e15, '')"), "string ");
    EXPECT_EQ(s.value("return string.rep('ab', 3, ',')"), "string ab,ab,ab");
    EXPECT_EQ(s.value("return string.rep('ab', 0)"), "string ");
    EXPECT_NE(s.run("return string.rep('', 'x')").find("bad argument #2 to 'rep'"), std::string::npos);
}

TEST(ScriptSandbox, ResourcesAndByteOrderMark)
{
    SandboxState s;
    EXPECT_EQ(script_load_resource(s.L, 1, u"none.lua"), -1);
    EXPECT_EQ(lua_gettop(s.L), 0);
    ASSERT_EQ(script_load_resource(s.L, SCRIPT_ID_VARI_PRET_INIT, u"vari_pret_init.lua"), LUA_OK);
    ASSERT_EQ(lua_pcall(s.L, 0, 0, 0), LUA_OK);

    const std::string plain = "return 1m 20cm";
    const std::string bom = "\xEF\xBB\xBF" + plain;
    ASSERT_EQ(script_load_chunk(s.L, bom.data(), bom.size(), u"bom.lua"), LUA_OK);
    ASSERT_EQ(lua_pcall(s.L, 0, 1, 0), LUA_OK);
    EXPECT_EQ(s.describe(-1), "float 1200");
    lua_settop(s.L, 0);
    // The chunk name reaches the messages.
    const std::string bad = "\xEF\xBB\xBF\nreturn 1 2";
    ASSERT_EQ(script_load_chunk(s.L, bad.data(), bad.size(), u"=bom.lua"), LUA_ERRSYNTAX);
    EXPECT_STREQ(lua_tostring(s.L, -1), "bom.lua:2: compound fraction notation expected e.g. 3 1/2 near <eof>");
    lua_settop(s.L, 0);
}

TEST(ScriptSandbox, TextPiecesAndErrorText)
{
    SandboxState s;
    ASSERT_EQ(script_load_text(s.L, u"1, 2", "return select('#', ", ")"), LUA_OK);
    ASSERT_EQ(lua_pcall(s.L, 0, 1, 0), LUA_OK);
    EXPECT_EQ(s.describe(-1), "int 2");
    lua_settop(s.L, 0);
    // An empty text ends the chunk before the suffix.
    EXPECT_EQ(script_load_text(s.L, u"", "return f(", ")"), LUA_ERRSYNTAX);
    char text[200];
    script_error_to_string(s.L, text, sizeof text);
    EXPECT_STREQ(text, "[string \"String\"]:1: ')' expected near <eof>");
    EXPECT_EQ(lua_gettop(s.L), 0);
    script_error_to_string(s.L, text, sizeof text);  // empty stack: nothing to do
    EXPECT_STREQ(text, "");
}

// The pieces are read while the text is translated: a number, a unit word or a mark
// split between two of them is one token all the same.
TEST(ScriptSandbox, TokensSplitBetweenPieces)
{
    SandboxState s;
    struct Split {
        const char* prefix;
        const char16_t* text;
        const char* suffix;
        const char* value;
    } cases[] = {
        {"return 1", u"2c", "m", "float 120"},
        {"return 2 ", u"  ", "  mm", "float 2"},
        {"return 1", u"'", "'", "float 25.399999999999999"},
        {"return 3 ", u"1/", "2", "float 3.5"},
        {"return 1", u"m2", "0cm", "error"},
    };
    for (const Split& c : cases) {
        int status = script_load_text(s.L, c.text, c.prefix, c.suffix);
        if (status == LUA_OK) status = lua_pcall(s.L, 0, 1, 0);
        EXPECT_EQ(status == LUA_OK ? s.describe(-1) : "error", c.value) << c.prefix;
        lua_settop(s.L, 0);
    }
}

TEST(ScriptUnits, UnitGlobalsForTheProjectUnit)
{
    // Metres per word and per project unit, as the double values the definitions give
    // (twelve inches round to one unit in the last place below 0.3048, a yard is three
    // of those feet).
    const struct {
        const char* word;
        double meters;
    } words[] = {{"mm", 0.001}, {"cm", 0.01},
                 {"dm", 0.1},   {"m", 1.0},
                 {"in", 0.0254}, {"ft", 0.30479999999999996},
                 {"yd", 0.9143999999999999}, {"pt", 0.00035277777777777776}};
    const struct {
        const char16_t* name;
        double meters;
    } units[] = {{u"mm", 0.001},    {u"cm", 0.01},      {u"dm", 0.1},
                 {u"m", 1.0},       {u"km", 1000.0},    {u"inch", 0.0254},
                 {u"ft", 0.30479999999999996},
                 // Empty, unknown and wrongly cased names count as millimetres.
                 {u"", 0.001},      {u"furlong", 0.001}, {u"MM", 0.001}, {u"Inch", 0.001}};
    for (const auto& u : units) {
        SandboxState s(u.name);
        for (const auto& w : words) {
            const std::u16string unit = u.name;
            SCOPED_TRACE(std::string(w.word) + " in " + std::string(unit.begin(), unit.end()));
            ASSERT_EQ(lua_getglobal(s.L, w.word), LUA_TNUMBER);
            EXPECT_FALSE(lua_isinteger(s.L, -1));
            const double want = w.meters / u.meters;
            const double got = lua_tonumber(s.L, -1);
            EXPECT_EQ(std::bit_cast<uint64_t>(got), std::bit_cast<uint64_t>(want)) << got << " != " << want;
            lua_pop(s.L, 1);
        }
    }
    SandboxState mm(u"mm");
    EXPECT_EQ(mm.value("return 2yd"), "float 1828.7999999999997");
    SandboxState ft(u"ft");
    EXPECT_EQ(ft.value("return yd"), "float 3");
}

TEST(ScriptSandbox, StateSurvivesFailingAllocations)
{
    // Compiles and runs the chunk: its status, and the value on success.
    auto evaluate = [](lua_State* L, double* value) {
        const char* text = "return 1m 20cm";
        int status = dialect_load_buffer(L, text, strlen(text), "String");
        if (status == LUA_OK) status = lua_pcall(L, 0, 1, 0);
        if (status == LUA_OK) *value = lua_tonumber(L, -1);
        lua_settop(L, 0);
        return status;
    };
    long failed = 0;
    const long runs = fail_each_allocation([&](long) {
        ScriptBudget* b = script_budget_new(SCRIPT_BUDGET_MAX);
        if (!b) {
            ++failed;
            return;
        }
        lua_State* L = script_state_new(b);
        if (!L) {
            ++failed;
            script_budget_free(b);
            return;
        }
        int open = script_state_open(L);
        if (open != 0) {
            EXPECT_EQ(open, SCRIPT_ERR_STATE);
            ++failed;
            open = script_state_open(L);  // only one allocation fails: a second open succeeds
        }
        ASSERT_EQ(open, 0);
        auto define_units = [](lua_State* S) {
            lua_pushcfunction(S, [](lua_State* T) {
                script_define_units(T, u"mm");
                return 0;
            });
            return lua_pcall(S, 0, 0, 0);
        };
        if (define_units(L) != LUA_OK) {
            ++failed;
            lua_settop(L, 0);
            ASSERT_EQ(define_units(L), LUA_OK);
        }
        double value = 0;
        const int status = evaluate(L, &value);
        if (status != LUA_OK) {
            EXPECT_EQ(status, LUA_ERRMEM);
            ++failed;
            // The state still evaluates afterwards.
            ASSERT_EQ(evaluate(L, &value), LUA_OK);
        }
        EXPECT_EQ(value, 1200.0);
        script_state_close(L);
    });
    EXPECT_GT(runs, 10);
    EXPECT_GT(failed, 0);
}

}  // namespace
