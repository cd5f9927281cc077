#include "expr/scripthost.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "annotation/dimunit.h"
#include "core/enc.h"
#include "core/memheap.h"
#include "expr/dload.h"
#include "expr/scriptlib.h"
#include "expr/scriptpat.h"
#include "expr/scriptres.h"

namespace {

ScriptRunLimits g_limits = {100000000, 10000};

// Instructions between two calls of the count hook.
constexpr int HOOK_STEP = 1000;
// Growing allocations between two looks at the clock (large ones always look).
constexpr uint32_t ALLOC_CLOCK_EVERY = 256;
constexpr size_t ALLOC_CLOCK_SIZE = 65536;
// Growth of the heap between two collections of the host: what the last one left, at
// least this much, at most half the room left in the budget, but never below the floor.
constexpr uint64_t GC_GROWTH_LEAST = 1 << 20;
constexpr uint64_t GC_GROWTH_FLOOR = 64 << 10;
// Longest run of the collector's steps at one time.
constexpr int64_t GC_SLICE_NS = 5000000;
// Bytes granted past the budget while the allocator's own error is on its way out and no
// table has been made sure of (see the allocator). The error's way out takes call
// records and at most one stack of Lua's largest size.
constexpr uint64_t RAISE_OVERDRAFT = 32u << 20;

const char* const k_timeout = "Script has run for too long! Infinite loop suspected.";

int64_t now_ns()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (int64_t)ts.tv_sec * 1000000000 + ts.tv_nsec;
}

bool deadline_passed(ScriptBudget* b)
{
    if (!b->expired && b->deadline_ns && now_ns() >= b->deadline_ns) b->expired = 1;
    return b->expired != 0;
}

// Null for a state that script_state_new did not make: its allocator data is not ours.
ScriptBudget* budget_of(lua_State* L)
{
    void* ud = nullptr;
    return lua_getallocf(L, &ud) == script_alloc_budget ? static_cast<ScriptBudget*>(ud) : nullptr;
}

// Registry keys of the limit error once raised and of the memory error, kept when the
// libraries open: raising either needs no memory.
const char k_limit_message = 0;
const char k_memory_message = 0;

void hook_every(lua_State* L, ScriptBudget* b, int count)
{
    if (b) b->hook_every = count;
    lua_sethook(L, script_timeout_error, LUA_MASKCOUNT, count);
}

void fire_on_every_instruction(lua_State* L) { hook_every(L, budget_of(L), 1); }

// Registry key of the set of tables that scripts made metatables (weak keys, values true:
// a value that is no object keeps the collector's pass over the set linear).
const char k_metatables = 0;

// Takes '__mode' out of every table a script made a metatable, so that the collection
// that follows finds no weak table. False when the stack has no room: nothing is collected.
bool metatables_unweaken(lua_State* L)
{
    if (!lua_checkstack(L, 4)) return false;
    if (lua_rawgetp(L, LUA_REGISTRYINDEX, &k_metatables) == LUA_TTABLE) {
        lua_pushnil(L);
        while (lua_next(L, -2)) {
            lua_pop(L, 1);
            lua_pushliteral(L, "__mode");
            if (lua_rawget(L, -2) != LUA_TNIL) {
                lua_pushliteral(L, "__mode");
                lua_pushnil(L);
                lua_rawset(L, -4);  // an existing key: no allocation
            }
            lua_pop(L, 1);
        }
    }
    lua_pop(L, 1);
    return true;
}

// The heap size from which the host collects next: a cycle that ended waits until the heap
// has grown, one still running goes on after a little more allocation.
void collect_due_next(ScriptBudget* b, bool cycle_ended)
{
    const uint64_t live = b->used;
    const uint64_t room = b->limit > live ? b->limit - live : 0;
    b->gc_next = live + (cycle_ended ? std::min(std::max(live, GC_GROWTH_LEAST), std::max(room / 2, GC_GROWTH_FLOOR))
                                     : GC_GROWTH_FLOOR);
}

// A whole collection on the script's request.
void collect_now(lua_State* L, ScriptBudget* b)
{
    b->gc_due = 0;
    if (!metatables_unweaken(L)) return;
    lua_gc(L, LUA_GCCOLLECT, 0);
    collect_due_next(b, true);
}

// The collector's own steps for at most a slice of time, or to the end of its cycle: a whole
// collection of a heap of millions of objects takes longer than the time limit leaves.
void collect_slice(lua_State* L, ScriptBudget* b)
{
    b->gc_due = 0;
    if (!metatables_unweaken(L)) return;
    const int64_t until = now_ns() + GC_SLICE_NS;
    bool ended = false;
    for (int k = 1; !ended; ++k) {
        ended = lua_gc(L, LUA_GCSTEP, 0) != 0;
        if (k % 64 == 0 && now_ns() >= until) break;
    }
    collect_due_next(b, ended);
}

void forget_limit_message(lua_State* L)
{
    if (!lua_checkstack(L, 1)) return;
    const bool kept = lua_rawgetp(L, LUA_REGISTRYINDEX, &k_limit_message) != LUA_TNIL;
    lua_pop(L, 1);
    if (!kept) return;
    lua_pushnil(L);
    lua_rawsetp(L, LUA_REGISTRYINDEX, &k_limit_message);  // an existing key: no allocation
}

// Raises the error that stopped the script, on every call until the watch restarts.
[[noreturn]] void raise_stopped(lua_State* L, ScriptBudget* b)
{
    b->raising = 0;  // an instruction runs: whatever the allocator raised has landed
    fire_on_every_instruction(L);
    // A refused block from here on makes Lua collect the whole heap (see the allocator):
    // no table may be weak in that collection.
    b->unweakened = metatables_unweaken(L) ? 1 : 0;
    if (!b->timed_out) {
        // The byte budget: Lua's own memory message, which the state holds already.
        lua_pushliteral(L, "not enough memory");
        lua_error(L);
    }
    if (lua_rawgetp(L, LUA_REGISTRYINDEX, &k_limit_message) != LUA_TSTRING) {
        lua_pop(L, 1);
        luaL_where(L, 1);
        lua_pushstring(L, k_timeout);
        lua_concat(L, 2);
        lua_pushvalue(L, -1);
        lua_rawsetp(L, LUA_REGISTRYINDEX, &k_limit_message);
        b->stopped = 1;
    }
    lua_error(L);
    std::abort();  // lua_error leaves by a long jump; its declaration does not say so
}

// A block refused to a watched state that is past a limit ends the script here. Returning
// null would make Lua collect the whole heap first and ask again (an emergency collection:
// seconds for a heap of millions of strings), only to be refused again, on every block the
// stop and the error conversion after it ask for. The error is a value the registry holds,
// pushed and raised without allocating or collecting inside the allocator. A block asked
// for while that error is on its way out (a message handler being called) is refused the
// stock way instead: raising again there would push without end.
[[noreturn]] void raise_in_allocator(lua_State* L, ScriptBudget* b)
{
    b->raising = 1;
    hook_every(L, b, 1);
    if (lua_rawgetp(L, LUA_REGISTRYINDEX, b->timed_out ? &k_limit_message : &k_memory_message) != LUA_TSTRING) {
        lua_pop(L, 1);
        lua_rawgetp(L, LUA_REGISTRYINDEX, &k_memory_message);
    }
    lua_error(L);
    std::abort();
}

}  // namespace

ScriptRunLimits script_run_limits_set(ScriptRunLimits limits)
{
    ScriptRunLimits old = g_limits;
    g_limits = limits;
    return old;
}

ScriptRunLimits script_run_limits_get() { return g_limits; }

ScriptBudget* script_budget_new(uint64_t limit)
{
    ScriptBudget* b = static_cast<ScriptBudget*>(mem_heap_calloc(1, sizeof(ScriptBudget)));
    if (b) b->limit = limit < SCRIPT_BUDGET_MAX ? limit : SCRIPT_BUDGET_MAX;
    return b;
}

void script_budget_free(ScriptBudget* budget) { mem_heap_free(budget); }

void* script_alloc_budget(void* ud, void* block, size_t old_size, size_t new_size)
{
    ScriptBudget* b = static_cast<ScriptBudget*>(ud);
    size_t old = block ? old_size : 0;
    // A block costs what the heap handed out for it, which it rounds up from the request
    // (a small block by up to half again): millions of small objects would otherwise hold
    // far more than the budget.
    const uint64_t held = mem_heap_usable_size(block);
    if (new_size == 0) {
        b->used -= held;
        mem_heap_free(block);
        return nullptr;
    }
    if (new_size > old) {
        // Shrinking never fails: the collector shrinks while it runs.
        const uint64_t grow = new_size > held ? new_size - held : 0;
        const bool over = b->used > b->limit || grow > b->limit - b->used;
        if (over && b->watched) b->stopped = 1;
        if (b->stopped && b->watched && !b->raising) raise_in_allocator(b->watched, b);
        if (b->stopped && b->watched) {
            // A null here makes Lua collect the whole heap before it fails (an emergency
            // collection). That is the stock way out only once the stop has taken '__mode'
            // out of the metatables, in the hook at the next instruction; until then the
            // error gets its blocks, or a table made weak since the last collection would
            // be weak in that one.
            if (b->unweakened || b->used + grow > b->limit + RAISE_OVERDRAFT) return nullptr;
        } else if (b->stopped || over) {
            return nullptr;
        }
        // C functions that build large strings run without the count hook: the clock
        // is looked at here too, and once time is up the hook raises the limit error
        // at the next instruction. The C call itself ends first; the budget bounds it,
        // and the calls that can run long (quoting, sorting, joining) bill as they go.
        if (new_size >= ALLOC_CLOCK_SIZE || ++b->allocs >= ALLOC_CLOCK_EVERY) {
            b->allocs = 0;
            if (deadline_passed(b) && b->watched) hook_every(b->watched, b, 1);
        }
        // A collection is due: the next instruction, or the next bill of a C function,
        // runs it. Never here: the allocator runs inside Lua's own work on its objects.
        if (b->watched && !b->gc_due && !b->gc_held && b->used + grow >= b->gc_next) {
            b->gc_due = 1;
            if (b->hook_every != 1) hook_every(b->watched, b, 1);
        }
    }
    void* p = mem_heap_realloc(block, new_size);
    if (!p) return (block && new_size < old) ? block : nullptr;
    b->used = b->used - held + mem_heap_usable_size(p);
    return p;
}

lua_State* script_state_new(ScriptBudget* budget) { return lua_newstate(script_alloc_budget, budget); }

void script_state_close(lua_State* L)
{
    if (!L) return;
    ScriptBudget* b = budget_of(L);
    lua_close(L);
    script_budget_free(b);
}

int script_math_sign(lua_State* L)
{
    if (lua_isinteger(L, 1)) {
        lua_Integer n = lua_tointeger(L, 1);
        lua_pushinteger(L, n > 0 ? 1 : (n < 0 ? -1 : 0));
    } else {
        lua_Number x = luaL_checknumber(L, 1);
        lua_pushnumber(L, x > 0 ? 1.0 : (x < 0 ? -1.0 : 0.0));
    }
    return 1;
}

int script_open_math(lua_State* L)
{
    luaopen_math(L);
    lua_pushcfunction(L, script_math_sign);
    lua_setfield(L, -2, "sign");
    return 1;
}

namespace {

// string.rep of empty pieces loops n times without allocating, out of reach of
// both the instruction count and the allocator's clock: answer it directly.
// Pattern matching is replaced by the watched matcher for the same reason.
int string_rep_bounded(lua_State* L)
{
    size_t l = 0, lsep = 0;
    luaL_checklstring(L, 1, &l);
    luaL_checkinteger(L, 2);
    luaL_optlstring(L, 3, "", &lsep);
    if (l + lsep == 0) {
        lua_pushliteral(L, "");
        return 1;
    }
    return script_call_stock(L);
}

// A finalizer runs with the hooks off, during a collection or inside the close, out of
// reach of the watch: a script cannot set one. Any __gc field counts, since a value set
// now marks the table and a function put there later would still run. Nor can a script
// make a table weak: the collector's last phase, one step without a limit, takes time
// quadratic in a chain of weak keys whose values are the keys before them. The table
// becomes one of the metatables whose '__mode' the host takes out before it collects,
// which catches a field put there later.
int setmetatable_checked(lua_State* L)
{
    if (lua_type(L, 2) == LUA_TTABLE) {
        for (const char* field : {"__gc", "__mode"}) {
            lua_pushstring(L, field);
            const bool present = lua_rawget(L, 2) != LUA_TNIL;
            lua_pop(L, 1);
            if (present)
                return luaL_argerror(L, 2, field[2] == 'g' ? "a finalizer ('__gc') is not allowed"
                                                           : "a weak table ('__mode') is not allowed");
        }
        if (lua_rawgetp(L, LUA_REGISTRYINDEX, &k_metatables) == LUA_TTABLE) {
            lua_pushvalue(L, 2);
            lua_pushboolean(L, 1);
            lua_rawset(L, -3);
        }
        lua_pop(L, 1);
    }
    return script_call_stock(L);
}

// The message handler of xpcall, for a state a limit has stopped, is not the script's: Lua
// calls it for the limit error raised in the count hook, where hooks are off, so a handler
// that loops would never be stopped. The error goes on as it is.
int message_handler_guarded(lua_State* L)
{
    if (script_watch_stopped(L)) return 1;
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, 1);
    return 1;
}

int xpcall_guarded(lua_State* L)
{
    if (lua_type(L, 2) == LUA_TFUNCTION) {
        lua_pushvalue(L, 2);
        lua_pushcclosure(L, message_handler_guarded, 1);
        lua_replace(L, 2);
    }
    return script_call_stock(L);
}

// collectgarbage under a watch: the host runs the collector (see collect_now). "collect"
// and "step" collect at once ("step" then reports the end of a cycle), "stop" and
// "restart" hold and release the host's collections, "isrunning" tells which. The other
// options, and every call outside a watch, are the stock function's.
int collectgarbage_hosted(lua_State* L)
{
    static const char* const options[] = {"stop", "restart", "collect", "count", "step",
                                          "setpause", "setstepmul", "isrunning", nullptr};
    ScriptBudget* b = budget_of(L);
    if (!b || !b->watched) return script_call_stock(L);
    const int option = luaL_checkoption(L, 1, "collect", options);
    luaL_optinteger(L, 2, 0);
    int results = 1;
    switch (option) {
    case 0:
    case 1:
        b->gc_held = option == 0;
        if (!b->gc_held) b->gc_next = std::min(b->gc_next, b->used);
        lua_pushinteger(L, 0);
        break;
    case 2:
    case 4:
        collect_now(L, b);
        if (option == 4) lua_pushboolean(L, 1);
        else lua_pushinteger(L, 0);
        break;
    case 7:
        lua_pushboolean(L, !b->gc_held);
        break;
    default:
        results = script_call_stock(L);
    }
    // A loop of collections stops within one of the limit.
    script_watch_charge(L, 1);
    return results;
}

int open_string(lua_State* L)
{
    luaopen_string(L);
    lua_getfield(L, -1, "rep");
    lua_pushcclosure(L, string_rep_bounded, 1);
    lua_setfield(L, -2, "rep");
    script_format_bind(L, -1);
    script_patterns_install(L, -1);
    return 1;
}

}  // namespace

int script_open_sandbox(lua_State* L)
{
    luaL_requiref(L, "_G", luaopen_base, 1);
    lua_pushnil(L);
    lua_setfield(L, -2, "dofile");
    lua_pushnil(L);
    lua_setfield(L, -2, "loadfile");
    lua_pushnil(L);
    lua_setfield(L, -2, "print");
    // Typed text and project texts never load byte code.
    lua_pushcfunction(L, dialect_lua_load);
    lua_setfield(L, -2, "load");
    lua_getfield(L, -1, "setmetatable");
    lua_pushcclosure(L, setmetatable_checked, 1);
    lua_setfield(L, -2, "setmetatable");
    lua_getfield(L, -1, "collectgarbage");
    lua_pushcclosure(L, collectgarbage_hosted, 1);
    lua_setfield(L, -2, "collectgarbage");
    lua_getfield(L, -1, "xpcall");
    lua_pushcclosure(L, xpcall_guarded, 1);
    lua_setfield(L, -2, "xpcall");
    // The set of metatables, its keys weak.
    lua_newtable(L);
    lua_createtable(L, 0, 1);
    lua_pushliteral(L, "k");
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
    lua_rawsetp(L, LUA_REGISTRYINDEX, &k_metatables);
    luaL_requiref(L, "table", luaopen_table, 1);
    script_library_bind(L, -1);
    luaL_requiref(L, "string", open_string, 1);
    luaL_requiref(L, "math", script_open_math, 1);
    luaL_requiref(L, "utf8", script_open_math, 1);
    lua_pushliteral(L, "not enough memory");  // Lua's own message
    lua_rawsetp(L, LUA_REGISTRYINDEX, &k_memory_message);
    return 0;
}

int script_state_open(lua_State* L)
{
    if (!lua_checkstack(L, 2)) return SCRIPT_ERR_STATE;
    lua_pushcfunction(L, script_open_sandbox);
    if (lua_pcall(L, 0, 0, 0) != LUA_OK) {
        lua_pop(L, 1);
        return SCRIPT_ERR_STATE;
    }
    return 0;
}

void script_watch_start(lua_State* L)
{
    ScriptBudget* b = budget_of(L);
    b->steps = 0;
    b->step_limit = g_limits.instructions > 0 ? g_limits.instructions : 1;
    b->deadline_ns = g_limits.milliseconds > 0 ? now_ns() + g_limits.milliseconds * 1000000 : 0;
    b->expired = 0;
    b->timed_out = 0;
    b->stopped = 0;
    b->raising = 0;
    b->watched = L;
    forget_limit_message(L);
    // The collector stops running on its own; the host collects from here on.
    lua_gc(L, LUA_GCSTOP, 0);
    b->gc_due = 0;
    b->gc_held = 0;
    b->unweakened = 0;
    b->gc_next = b->used + std::max(b->used, GC_GROWTH_LEAST);
    hook_every(L, b, HOOK_STEP);
}

void script_watch_end(lua_State* L)
{
    ScriptBudget* b = budget_of(L);
    lua_sethook(L, nullptr, 0, 0);
    b->hook_every = 0;
    b->step_limit = 0;
    b->watched = nullptr;
    b->gc_due = 0;
    if (metatables_unweaken(L)) lua_gc(L, LUA_GCRESTART, 0);
}

void script_watch_charge(lua_State* L, int64_t steps)
{
    ScriptBudget* b = budget_of(L);
    if (!b || b->step_limit <= 0) return;
    if (!b->stopped) {
        b->unweakened = 0;
        if (b->gc_due) collect_slice(L, b);
        b->steps += steps;
        if (b->steps < b->step_limit && !deadline_passed(b)) return;
        b->timed_out = 1;
    }
    raise_stopped(L, b);
}

int script_limit_error(lua_State* L)
{
    ScriptBudget* b = budget_of(L);
    if (!b || b->step_limit <= 0) return luaL_error(L, "%s", k_timeout);
    if (!b->stopped) b->timed_out = 1;
    raise_stopped(L, b);
}

int script_watch_running(lua_State* L)
{
    const ScriptBudget* b = budget_of(L);
    return b && b->watched ? 1 : 0;
}

int script_watch_stopped(lua_State* L)
{
    ScriptBudget* b = budget_of(L);
    if (!b) return 0;
    if (b->stopped || b->timed_out) return 1;
    return deadline_passed(b) ? 1 : 0;
}

void script_timeout_error(lua_State* L, lua_Debug*)
{
    // A hook moved to the next instruction for a collection bills that one instruction
    // (what ran of the interrupted period goes unbilled, less than one period), and
    // returns to its period after it.
    ScriptBudget* b = budget_of(L);
    const int every = b && b->hook_every > 0 ? b->hook_every : HOOK_STEP;
    script_watch_charge(L, every);
    if (every != HOOK_STEP) hook_every(L, b, HOOK_STEP);
}

int script_load_chunk(lua_State* L, const char* data, size_t size, const char16_t* chunk_name)
{
    int bom = str_utf8_bom_length(data, (ptrdiff_t)size);
    data += bom;
    size -= (size_t)bom;
    char small[256];
    char* name = str_wide_to_utf8_buf(chunk_name ? chunk_name : u"", -1, small, sizeof small);
    int status = dialect_load_buffer(L, data, size, name);
    if (name != small) mem_heap_free(name);
    return status;
}

int script_load_resource(lua_State* L, int id, const char16_t* chunk_name)
{
    const char* data = nullptr;
    size_t size = 0;
    if (script_resource_get(id, &data, &size) != 0 || size == 0) return -1;
    return script_load_chunk(L, data, size, chunk_name);
}

const char* script_reader_pieces(lua_State*, void* ud, size_t* size)
{
    ScriptPieces* p = static_cast<ScriptPieces*>(ud);
    while (p->next < 3) {
        int i = p->next++;
        if (!p->piece[i]) continue;  // left out
        *size = p->size[i];
        return p->piece[i];
    }
    *size = 0;
    return nullptr;
}

int script_load_text(lua_State* L, const char16_t* text, const char* prefix, const char* suffix)
{
    char small[256];
    char* utf8 = str_wide_to_utf8_buf(text ? text : u"", -1, small, sizeof small);
    ScriptPieces pieces{};
    pieces.piece[0] = prefix && *prefix ? prefix : nullptr;
    pieces.size[0] = pieces.piece[0] ? strlen(prefix) : 0;
    pieces.piece[1] = utf8;
    pieces.size[1] = strlen(utf8);
    pieces.piece[2] = suffix && *suffix ? suffix : nullptr;
    pieces.size[2] = pieces.piece[2] ? strlen(suffix) : 0;
    int status = dialect_load(L, script_reader_pieces, &pieces, "String");
    if (utf8 != small) mem_heap_free(utf8);
    return status;
}

void script_define_units(lua_State* L, const char16_t* unit_name)
{
    const double x = dim_unit_meters_by_name(unit_name ? unit_name : u"");
    const struct {
        const char* name;
        double meters;
    } units[] = {{"mm", 0.001},  {"cm", 0.01},          {"dm", 0.1},
                 {"m", 1.0},     {"in", 0.0254},        {"ft", 12 * 0.0254},
                 // Three feet, rounded as such: 0.9143999999999999, not 36 * 0.0254.
                 {"yd", 3 * (12 * 0.0254)}, {"pt", 0.0254 / 72}};
    for (const auto& u : units) {
        lua_pushnumber(L, u.meters / x);
        lua_setglobal(L, u.name);
    }
}

int script_tostring_cfunction(lua_State* L)
{
    luaL_tolstring(L, 1, nullptr);
    return 1;
}

void script_error_to_string(lua_State* L, char* out, size_t size)
{
    if (out && size > 0) out[0] = '\0';
    if (lua_gettop(L) == 0) return;
    budget_of(L)->raising = 0;  // called by the host: no error is on its way out
    if (!lua_checkstack(L, 2)) {
        lua_pop(L, 1);
        return;
    }
    lua_pushcfunction(L, script_tostring_cfunction);
    lua_insert(L, -2);
    if (lua_pcall(L, 1, 1, 0) == LUA_OK && out && size > 0) {
        size_t n = 0;
        const char* s = lua_tolstring(L, -1, &n);
        if (s) {
            if (n >= size) n = size - 1;
            memcpy(out, s, n);
            out[n] = '\0';
        }
    }
    lua_pop(L, 1);
}
