#include "expr/scriptlib.h"

#include "expr/scripthost.h"

namespace {

// Elements moved between two bills to the watch: small enough that a slice takes
// well under a millisecond.
constexpr lua_Integer MOVE_SLICE = 4096;

void bill_slice(lua_State* L, lua_Integer elements) { script_watch_charge(L, (int64_t)elements); }

// Moves n elements from[f..] to to[t..], last first when the ranges overlap with t
// after f (as the stock move does), billing every slice.
void move_elements(lua_State* L, int from, lua_Integer f, lua_Integer n, lua_Integer t, int to)
{
    const bool backwards = t > f && t <= f + (n - 1) && lua_compare(L, from, to, LUA_OPEQ);
    for (lua_Integer done = 0; done < n;) {
        const lua_Integer slice = n - done < MOVE_SLICE ? n - done : MOVE_SLICE;
        for (lua_Integer k = 0; k < slice; ++k, ++done) {
            const lua_Integer i = backwards ? n - 1 - done : done;
            lua_geti(L, from, f + i);
            lua_seti(L, to, t + i);
        }
        bill_slice(L, slice);
    }
}

// Length of the table-like value at index 1, which must leave room for one more.
lua_Integer length_of(lua_State* L)
{
    if (lua_type(L, 1) != LUA_TTABLE) {
        if (!lua_getmetatable(L, 1)) luaL_checktype(L, 1, LUA_TTABLE);
        lua_pop(L, 1);
    }
    const lua_Integer n = luaL_len(L, 1);
    luaL_argcheck(L, n >= 0 && n < LUA_MAXINTEGER, 1, "array too big");
    return n;
}

// table.move(a1, f, e, t [, a2]).
int move_bound(lua_State* L)
{
    const lua_Integer f = luaL_checkinteger(L, 2);
    const lua_Integer e = luaL_checkinteger(L, 3);
    const lua_Integer t = luaL_checkinteger(L, 4);
    const int to = lua_isnoneornil(L, 5) ? 1 : 5;
    luaL_checktype(L, 1, LUA_TTABLE);
    luaL_checktype(L, to, LUA_TTABLE);
    if (e >= f) {
        luaL_argcheck(L, f > 0 || e < LUA_MAXINTEGER + f, 3, "too many elements to move");
        const lua_Integer n = e - f + 1;
        luaL_argcheck(L, t <= LUA_MAXINTEGER - n + 1, 4, "destination wrap around");
        move_elements(L, 1, f, n, t, to);
    }
    lua_pushvalue(L, to);
    return 1;
}

// table.insert(t, [pos,] value).
int insert_bound(lua_State* L)
{
    const int args = lua_gettop(L);
    const lua_Integer first_empty = length_of(L) + 1;
    if (args == 2) {
        lua_seti(L, 1, first_empty);
        return 0;
    }
    if (args != 3) return luaL_error(L, "wrong number of arguments to 'insert'");
    const lua_Integer pos = luaL_checkinteger(L, 2);
    luaL_argcheck(L, pos >= 1 && pos <= first_empty, 2, "position out of bounds");
    move_elements(L, 1, pos, first_empty - pos, pos + 1, 1);
    lua_seti(L, 1, pos);
    return 0;
}

// table.remove(t [, pos]): the removed value.
int remove_bound(lua_State* L)
{
    const lua_Integer size = length_of(L);
    const lua_Integer pos = luaL_optinteger(L, 2, size);
    if (pos != size) luaL_argcheck(L, pos >= 1 && pos <= size + 1, 1, "position out of bounds");
    lua_geti(L, 1, pos);
    if (pos < size) move_elements(L, 1, pos + 1, size - pos, pos, 1);
    lua_pushnil(L);
    lua_seti(L, 1, pos < size ? size : pos);
    return 1;
}

// Calls the stock function (upvalue 1) and then looks at the clock, so that a loop
// around such calls stops within one call of the limit.
int call_then_check(lua_State* L)
{
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    bill_slice(L, 1);
    return lua_gettop(L);
}

void wrap_field(lua_State* L, int owner, const char* name)
{
    lua_getfield(L, owner, name);
    lua_pushcclosure(L, call_then_check, 1);
    lua_setfield(L, owner, name);
}

void set_field(lua_State* L, int owner, const char* name, lua_CFunction f)
{
    lua_pushcfunction(L, f);
    lua_setfield(L, owner, name);
}

}  // namespace

void script_library_bind(lua_State* L, int base, int table)
{
    base = lua_absindex(L, base);
    table = lua_absindex(L, table);
    set_field(L, table, "move", move_bound);
    set_field(L, table, "insert", insert_bound);
    set_field(L, table, "remove", remove_bound);
    const char* const checked[] = {"concat", "sort", "unpack"};
    for (const char* name : checked) wrap_field(L, table, name);
    wrap_field(L, base, "collectgarbage");
}
