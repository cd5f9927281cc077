// Sandboxed Lua states for the expression dialect: a byte budget, a reduced
// library set, loading of script resources and typed text, the unit globals and
// a watch that stops runaway scripts.
#pragma once
#include <cstddef>
#include <cstdint>

#include <lua5.3/lua.hpp>

// Status: the script state cannot be set up.
constexpr int SCRIPT_ERR_STATE = -8013;
// Largest budget a state can get; the evaluator asks for exactly this.
constexpr uint64_t SCRIPT_BUDGET_MAX = 268435456;

// Allocator user data of a script state: the memory budget and the run watch.
struct ScriptBudget {
    uint64_t used;       // bytes the heap holds for the state (usable sizes of its blocks)
    uint64_t limit;      // cap (at most SCRIPT_BUDGET_MAX)
    int64_t steps;       // virtual-machine instructions counted by the watch
    int64_t step_limit;  // 0 = no watch running
    int64_t deadline_ns; // monotonic clock; 0 = none
    uint32_t allocs;     // growing allocations since the last clock check
    int expired;         // 1 once the deadline has passed
    int timed_out;       // 1 once the watch has stopped a script
    int stopped;         // 1 once a limit or the byte budget was hit under a watch: no further growth
    int raising;         // 1 while the allocator's own error is on its way out (see scripthost.cpp)
    lua_State* watched;  // state of the running watch, null when none
    int hook_every;      // instructions between two calls of the count hook as installed now
    // Under a watch the collector runs only when the host runs it (see scripthost.cpp).
    uint64_t gc_next;    // bytes in use from which the next collection is due
    int gc_due;          // 1 once they were reached: the next instruction or bill collects
    int gc_held;         // 1 after collectgarbage('stop'), until 'restart'
    int unweakened;      // 1 from a stop whose error took '__mode' out until the script runs on
};

// Bounds of one evaluation. The wall-clock bound also covers time spent inside
// C functions (string.rep, table.concat), which no instruction count sees.
struct ScriptRunLimits {
    int64_t instructions;  // 100,000,000
    int64_t milliseconds;  // 10,000
};
// Replaces the bounds used by later script_watch_start calls; returns the old ones.
// Tests lower them, and a paint's shared budget for the evaluations it still makes.
ScriptRunLimits script_run_limits_set(ScriptRunLimits limits);
ScriptRunLimits script_run_limits_get();

// Zeroed budget record with the given byte limit (capped at SCRIPT_BUDGET_MAX); null without memory.
ScriptBudget* script_budget_new(uint64_t limit);
void script_budget_free(ScriptBudget* budget);
// New state on the budget allocator (no panic handler); null when it cannot be made.
lua_State* script_state_new(ScriptBudget* budget);
// Closes the state and frees its budget record.
void script_state_close(lua_State* L);

void* script_alloc_budget(void* budget, void* block, size_t old_size, size_t new_size);
int script_open_sandbox(lua_State* L);
// 0, or SCRIPT_ERR_STATE when the libraries cannot be opened.
int script_state_open(lua_State* L);

// Installs the count hook and starts the wall clock with the current limits, and takes
// the collector over: while the watch runs, the collector steps only when the host runs
// it, a few milliseconds at a time at an instruction or a bill, never inside an
// allocation: a cycle begins once the heap has grown by what the last one left (or by
// half the room left in the budget), and goes on after every 64 KiB allocated. Before each, any table a script made a metatable loses its '__mode':
// the tables of the sandbox are never weak, since the collector's last phase runs in one
// step, without a limit, and takes time quadratic in a chain of weak keys. Once a
// limit or the byte budget is hit, the state does not run on: the hook then fires on
// every instruction and raises again, and a request for more memory raises at once
// (Lua's emergency collection of the whole heap never runs), so that no pcall can catch
// the error for good; the next script_watch_start lifts this.
void script_watch_start(lua_State* L);
// Removes the hook and ends the watch, and hands the collector back (to run on its own
// again, with no table weak); a stop stays in force until the state is closed.
void script_watch_end(lua_State* L);
void script_timeout_error(lua_State* L, lua_Debug* ar);
// Bills work done inside C functions (pattern matching) as instructions; raises
// the run-time limit error once the limits are reached (only while a watch runs).
void script_watch_charge(lua_State* L, int64_t steps);
// Raises the run-time limit error now (a text too long to compile); under a watch the
// state is stopped as by the hook. Never returns; typed int like lua_error.
int script_limit_error(lua_State* L);
// 1 while a watch runs on the state, else 0.
int script_watch_running(lua_State* L);
// 1 when the last watch stopped the script or its time is up, else 0; looks at the clock.
int script_watch_stopped(lua_State* L);

// Compiles the script resource (type "LUA", numeric id); the loader's status with
// the function or message pushed, or -1 (nothing pushed) when it is missing or empty.
int script_load_resource(lua_State* L, int id, const char16_t* chunk_name);
// Compiles script bytes as one chunk (a UTF-8 byte-order mark is skipped).
int script_load_chunk(lua_State* L, const char* data, size_t size, const char16_t* chunk_name);
// Compiles prefix + text + suffix (prefix and suffix UTF-8, may be null) as the
// chunk "String"; the loader's status with the function or message pushed.
int script_load_text(lua_State* L, const char16_t* text, const char* prefix, const char* suffix);

// Reader over up to three pieces; an empty middle piece ends the chunk.
struct ScriptPieces {
    const char* piece[3];
    size_t size[3];
    int next;
};
const char* script_reader_pieces(lua_State* L, void* pieces, size_t* size);

// Sets the unit globals mm, cm, dm, m, in, ft, yd, pt for the unit name (raises on memory errors).
void script_define_units(lua_State* L, const char16_t* unit_name);

// Removes the value on top of the stack (if any), converted to a string in
// protected mode; copies the text into out when out is given.
void script_error_to_string(lua_State* L, char* out = nullptr, size_t size = 0);
int script_tostring_cfunction(lua_State* L);

// math.sign: integer -1/0/1 for integers, float -1.0/0.0/1.0 otherwise (0.0 for NaN).
int script_math_sign(lua_State* L);
// The math library with sign added (opened as math and, separately, as utf8).
int script_open_math(lua_State* L);
