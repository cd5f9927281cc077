// Compiling a long plain-Lua script through the dialect's load against the stock
// compiler alone, on one generated text of about 20,000 lines (functions, loops, table
// constructors, arithmetic, bit operations, concatenation and goto). The goal is at
// most 1.3 times the stock time. A plain text with no unit word is compiled as it
// stands; the same text with one unit word at its end goes through the translation
// and then the stock compile of its output, timed beside it, as is the translation
// alone.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "expr/dload.h"
#include "expr/dparse.h"
#include "expr/scripthost.h"

namespace {

// One block of twenty lines; names avoid the dialect's unit words.
std::string block(int k)
{
    const std::string n = std::to_string(k);
    return "do local function f" + n + "(a, b, c)\n"
           "  local t = {a, b, c, x = a * 2 + b / 3, y = 'text " + n + "', [a] = b}\n"
           "  for i = 1, #t do\n"
           "    t[i] = (t[i] or 0) + i * 0.5 - (a % 7) ^ 2\n"
           "  end\n"
           "  local s = ''\n"
           "  for key, value in pairs(t) do s = s .. tostring(key) .. '=' .. tostring(value) end\n"
           "  local bits = (a & 0xff) | (b << 3) ~ (c >> 1)\n"
           "  if bits > 100 and s ~= '' then\n"
           "    goto done\n"
           "  elseif not c then\n"
           "    return nil\n"
           "  end\n"
           "  while a > 0 do a = a - 1 end\n"
           "  repeat b = b // 2 until b < 1\n"
           "  ::done::\n"
           "  return {sum = a + b + c, text = s, flags = bits, list = {1, 2, 3, 'four', 5.5}}\n"
           "end\n"
           "results[" + n + "] = f" + n + "(" + n + ", " + std::to_string(k * 3) + ", true)\n"
           "end\n";
}

const std::string& script()
{
    static const std::string text = [] {
        std::string s = "results = {}\n";
        for (int k = 1; k <= 1000; ++k) s += block(k);
        return s;
    }();
    return text;
}

lua_State* fresh_state() { return script_state_new(script_budget_new(SCRIPT_BUDGET_MAX)); }

void BM_StockLoad(benchmark::State& state)
{
    const std::string& text = script();
    lua_State* L = fresh_state();
    for (auto _ : state) {
        if (luaL_loadbufferx(L, text.data(), text.size(), "=bench", "t") != LUA_OK) state.SkipWithError("stock");
        lua_settop(L, 0);
    }
    script_state_close(L);
    state.counters["lines"] = 20001;
    state.SetBytesProcessed(int64_t(state.iterations() * text.size()));
}
BENCHMARK(BM_StockLoad)->Unit(benchmark::kMillisecond);

// Loads the text through the dialect once per iteration.
void dialect_load_loop(benchmark::State& state, const std::string& text)
{
    lua_State* L = fresh_state();
    for (auto _ : state) {
        if (dialect_load_buffer(L, text.data(), text.size(), "=bench") != LUA_OK) state.SkipWithError("dialect");
        lua_settop(L, 0);
    }
    script_state_close(L);
    state.SetBytesProcessed(int64_t(state.iterations() * text.size()));
}

void BM_DialectLoad(benchmark::State& state) { dialect_load_loop(state, script()); }
BENCHMARK(BM_DialectLoad)->Unit(benchmark::kMillisecond);

void BM_DialectLoadThroughTheFrontEnd(benchmark::State& state)
{
    dialect_load_loop(state, script() + "results.width = 2 mm\n");
}
BENCHMARK(BM_DialectLoadThroughTheFrontEnd)->Unit(benchmark::kMillisecond);

void BM_DialectTranslateOnly(benchmark::State& state)
{
    const std::string& text = script();
    lua_State* L = fresh_state();
    void* ud = nullptr;
    lua_Alloc alloc = lua_getallocf(L, &ud);
    for (auto _ : state) {
        DlexBuffer out, message;
        if (dparse_translate(text.data(), text.size(), "=bench", alloc, ud, &out, &message) != DPARSE_OK)
            state.SkipWithError("translate");
        dlex_buffer_free(&out);
        dlex_buffer_free(&message);
    }
    script_state_close(L);
}
BENCHMARK(BM_DialectTranslateOnly)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
