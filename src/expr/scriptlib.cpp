#include "expr/scriptlib.h"

#include "expr/scripthost.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <initializer_list>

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

// True when the metatable on top has every field named (each looked up raw).
bool has_meta_fields(lua_State* L, std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        lua_pushstring(L, name);
        const bool present = lua_rawget(L, -2) != LUA_TNIL;
        lua_pop(L, 1);
        if (!present) return false;
    }
    return true;
}

// A table, or a value whose metatable gives each access asked for (read: __index,
// write: __newindex, length: __len), at index arg; else the stock type error.
void check_table_like(lua_State* L, int arg, bool read, bool write, bool length)
{
    if (lua_type(L, arg) == LUA_TTABLE) return;
    bool like = lua_getmetatable(L, arg) != 0;
    if (like) {
        like = (!read || has_meta_fields(L, {"__index"})) && (!write || has_meta_fields(L, {"__newindex"})) &&
               (!length || has_meta_fields(L, {"__len"}));
        lua_pop(L, 1);
    }
    if (!like) luaL_checktype(L, arg, LUA_TTABLE);
}

// Length of the table-like value at index 1, as __len gives it: negative or the
// largest integer, as the stock functions take it.
lua_Integer length_of(lua_State* L, bool read_only = false)
{
    check_table_like(L, 1, true, !read_only, true);
    return luaL_len(L, 1);
}

// table.move(a1, f, e, t [, a2]).
int move_bound(lua_State* L)
{
    const lua_Integer f = luaL_checkinteger(L, 2);
    const lua_Integer e = luaL_checkinteger(L, 3);
    const lua_Integer t = luaL_checkinteger(L, 4);
    const int to = lua_isnoneornil(L, 5) ? 1 : 5;
    check_table_like(L, 1, true, false, false);
    check_table_like(L, to, false, true, false);
    if (e >= f) {
        luaL_argcheck(L, f > 0 || e < LUA_MAXINTEGER + f, 3, "too many elements to move");
        const lua_Integer n = e - f + 1;
        luaL_argcheck(L, t <= LUA_MAXINTEGER - n + 1, 4, "destination wrap around");
        move_elements(L, 1, f, n, t, to);
    }
    lua_pushvalue(L, to);
    return 1;
}

// table.insert(t, [pos,] value). The length wraps as the stock one does: a __len of
// the largest integer inserts at the smallest.
int insert_bound(lua_State* L)
{
    const int args = lua_gettop(L);
    const lua_Integer first_empty = lua_Integer(lua_Unsigned(length_of(L)) + 1u);
    if (args == 2) {
        lua_seti(L, 1, first_empty);
        return 0;
    }
    if (args != 3) return luaL_error(L, "wrong number of arguments to 'insert'");
    const lua_Integer pos = luaL_checkinteger(L, 2);
    luaL_argcheck(L, pos >= 1 && pos <= first_empty, 2, "position out of bounds");
    if (first_empty > pos) move_elements(L, 1, pos, first_empty - pos, pos + 1, 1);
    lua_seti(L, 1, pos);
    return 0;
}

// table.remove(t [, pos]): the removed value.
int remove_bound(lua_State* L)
{
    const lua_Integer size = length_of(L);
    const lua_Integer pos = luaL_optinteger(L, 2, size);
    const lua_Integer past = lua_Integer(lua_Unsigned(size) + 1u);
    if (pos != size) luaL_argcheck(L, pos >= 1 && pos <= past, 1, "position out of bounds");
    lua_geti(L, 1, pos);
    if (pos < size) move_elements(L, 1, pos + 1, size - pos, pos, 1);
    lua_pushnil(L);
    lua_seti(L, 1, pos < size ? size : pos);
    return 1;
}

// table.sort: a quicksort of our own, since the stock one compares in C for as long as
// the list takes, out of the count hook's sight. Comparisons are billed a slice at a time.
constexpr int64_t SORT_SLICE = 4096;

struct SortRun {
    lua_State* L;
    bool custom;       // an order function at index 2
    int64_t unbilled;  // comparisons since the last bill
};

// a < b for the values at two absolute stack indices, which stay where they are.
bool less(SortRun& r, int a, int b)
{
    lua_State* L = r.L;
    bool lt;
    if (r.custom) {
        lua_pushvalue(L, 2);
        lua_pushvalue(L, a);
        lua_pushvalue(L, b);
        lua_call(L, 2, 1);
        lt = lua_toboolean(L, -1);
        lua_pop(L, 1);
    } else {
        lt = lua_compare(L, a, b, LUA_OPLT);
    }
    if (++r.unbilled >= SORT_SLICE) {
        bill_slice(L, lua_Integer(r.unbilled));
        r.unbilled = 0;
    }
    return lt;
}

[[noreturn]] void invalid_order(lua_State* L)
{
    luaL_error(L, "invalid order function for sorting");
    std::abort();  // luaL_error does not return
}

// Stores the value on top at t[i] and the one below it at t[j], popping both.
void store_two(lua_State* L, lua_Integer i, lua_Integer j)
{
    lua_seti(L, 1, i);
    lua_seti(L, 1, j);
}

// True when the value at the stack slot a (relative) orders before the one at b.
bool less_at(SortRun& r, int a, int b)
{
    lua_State* L = r.L;
    return less(r, lua_absindex(L, a), lua_absindex(L, b));
}

// Ranges from this size on may take a pivot off the middle once a split came out lopsided.
constexpr lua_Integer SORT_RANDOM_FROM = 100;

unsigned sort_pivot_seed()
{
    const auto c = static_cast<unsigned long long>(std::clock());
    const auto t = static_cast<unsigned long long>(std::time(nullptr));
    return static_cast<unsigned>((c * 2654435761ull) ^ t ^ (t >> 32));
}

// The pivot a[up - 1] == P sits below the scan values; returns P's final place. A scan
// that runs to the edge of its range means the order function is not one.
lua_Integer split_at_pivot(SortRun& r, lua_Integer lo, lua_Integer up)
{
    lua_State* L = r.L;
    lua_Integer i = lo, j = up - 1;
    for (;;) {
        for (;;) {
            lua_geti(L, 1, ++i);
            if (!less_at(r, -1, -2)) break;
            if (i == up - 1) invalid_order(L);
            lua_pop(L, 1);
        }
        for (;;) {
            lua_geti(L, 1, --j);
            if (!less_at(r, -3, -1)) break;
            if (j < i) invalid_order(L);
            lua_pop(L, 1);
        }
        if (j < i) {
            lua_pop(L, 1);
            store_two(L, up - 1, i);
            return i;
        }
        store_two(L, i, j);
    }
}

// Orders lo, the pivot place and up among themselves, splits around the pivot, sorts
// the smaller side recursively and the larger one in the loop. The element order that
// comes out (of equal elements too) and the points where a bad order function is
// noticed are those of the stock sort, so scripts see the same lists and errors.
void sort_range(SortRun& r, lua_Integer lo, lua_Integer up, unsigned seed)
{
    lua_State* L = r.L;
    while (lo < up) {
        lua_geti(L, 1, lo);
        lua_geti(L, 1, up);
        if (less_at(r, -1, -2)) store_two(L, lo, up);
        else lua_pop(L, 2);
        if (up - lo == 1) break;
        lua_Integer p = lo + (up - lo) / 2;
        if (up - lo >= SORT_RANDOM_FROM && seed != 0) {
            const lua_Integer quarter = (up - lo) / 4;
            p = lua_Integer(seed % static_cast<unsigned long long>(quarter * 2)) + lo + quarter;
        }
        lua_geti(L, 1, p);
        lua_geti(L, 1, lo);
        if (less_at(r, -2, -1)) {
            store_two(L, p, lo);
        } else {
            lua_pop(L, 1);
            lua_geti(L, 1, up);
            if (less_at(r, -1, -2)) store_two(L, p, up);
            else lua_pop(L, 2);
        }
        if (up - lo == 2) break;
        lua_geti(L, 1, p);
        lua_pushvalue(L, -1);
        lua_geti(L, 1, up - 1);
        store_two(L, p, up - 1);
        p = split_at_pivot(r, lo, up);
        lua_Integer smaller;
        if (p - lo < up - p) {
            sort_range(r, lo, p - 1, seed);
            smaller = p - lo;
            lo = p + 1;
        } else {
            sort_range(r, p + 1, up, seed);
            smaller = up - p;
            up = p - 1;
        }
        if ((up - lo) / 128 > smaller) seed = sort_pivot_seed();
    }
}

// table.sort(list [, comp]).
int sort_bound(lua_State* L)
{
    const lua_Integer n = length_of(L);
    if (n > 1) {
        luaL_argcheck(L, n < INT_MAX, 1, "array too big");
        const bool custom = !lua_isnoneornil(L, 2);
        if (custom) luaL_checktype(L, 2, LUA_TFUNCTION);
        lua_settop(L, 2);
        luaL_checkstack(L, 8, "sort");
        SortRun r{L, custom, 0};
        sort_range(r, 1, n, 0);
        bill_slice(L, lua_Integer(r.unbilled));
    }
    return 0;
}

// table.concat(list [, sep [, i [, j]]]), billed a slice of elements at a time.
int concat_bound(lua_State* L)
{
    const lua_Integer n = length_of(L, true);
    size_t sep_len = 0;
    const char* sep = luaL_optlstring(L, 2, "", &sep_len);
    lua_Integer i = luaL_optinteger(L, 3, 1);
    const lua_Integer last = luaL_optinteger(L, 4, n);
    luaL_Buffer b;
    luaL_buffinit(L, &b);
    lua_Integer unbilled = 0;
    for (; i <= last; ++i) {
        lua_geti(L, 1, i);
        if (!lua_isstring(L, -1))
            luaL_error(L, "invalid value (%s) at index %I in table for 'concat'", luaL_typename(L, -1), i);
        luaL_addvalue(&b);
        if (i < last) luaL_addlstring(&b, sep, sep_len);
        if (++unbilled == MOVE_SLICE) {
            bill_slice(L, unbilled);
            unbilled = 0;
        }
        if (i == LUA_MAXINTEGER) break;
    }
    luaL_pushresult(&b);
    bill_slice(L, unbilled);
    return 1;
}

// string.format. The stock %q quotes a string in one pass in C; a string longer than a
// slice is quoted here instead, one slice between two bills.
constexpr size_t QUOTE_SLICE = 65536;

struct Directive {
    size_t start, end;  // '%' .. conversion character, inclusive start, exclusive end
    char conversion;
};

// The directive at fmt[at] == '%': flags, width, precision, conversion (as the stock
// scanner takes them; it reports malformed ones itself).
Directive directive_at(const char* fmt, size_t len, size_t at)
{
    size_t k = at + 1;
    while (k < len && fmt[k] != '\0' && std::strchr("-+ #0", fmt[k])) ++k;
    while (k < len && std::isdigit(static_cast<unsigned char>(fmt[k]))) ++k;
    if (k < len && fmt[k] == '.') {
        ++k;
        while (k < len && std::isdigit(static_cast<unsigned char>(fmt[k]))) ++k;
    }
    return {at, k < len ? k + 1 : len, k < len ? fmt[k] : '\0'};
}

bool long_quoted(lua_State* L, const Directive& d, int arg)
{
    return d.conversion == 'q' && lua_type(L, arg) == LUA_TSTRING && lua_rawlen(L, arg) > QUOTE_SLICE;
}

// Quotes s as %q does: '"', '\\' and a line feed behind a backslash, other control
// characters as decimal escapes (three digits when a digit follows).
void quote_sliced(lua_State* L, luaL_Buffer* b, const char* s, size_t len)
{
    luaL_addchar(b, '"');
    for (size_t done = 0; done < len;) {
        const size_t slice = len - done < QUOTE_SLICE ? len - done : QUOTE_SLICE;
        for (const size_t end = done + slice; done < end; ++done) {
            const unsigned char c = static_cast<unsigned char>(s[done]);
            if (c == '"' || c == '\\' || c == '\n') {
                luaL_addchar(b, '\\');
                luaL_addchar(b, char(c));
            } else if (std::iscntrl(c)) {
                const bool digit_next = done + 1 < len && std::isdigit(static_cast<unsigned char>(s[done + 1]));
                char escape[8];
                std::snprintf(escape, sizeof escape, digit_next ? "\\%03d" : "\\%d", int(c));
                luaL_addstring(b, escape);
            } else {
                luaL_addchar(b, char(c));
            }
        }
        bill_slice(L, lua_Integer(slice));
    }
    luaL_addchar(b, '"');
}

int format_bound(lua_State* L)
{
    size_t len = 0;
    const char* fmt = luaL_checklstring(L, 1, &len);
    bool any_long = false;
    int arg = 1;
    for (size_t i = 0; i < len && !any_long; ++i) {
        if (fmt[i] != '%') continue;
        if (i + 1 < len && fmt[i + 1] == '%') {
            ++i;
            continue;
        }
        const Directive d = directive_at(fmt, len, i);
        any_long = long_quoted(L, d, ++arg);
        i = d.end - 1;
    }
    if (!any_long) {
        const int results = script_call_stock(L);
        bill_slice(L, 1);
        return results;
    }
    const int top = lua_gettop(L);
    luaL_Buffer b;
    luaL_buffinit(L, &b);
    arg = 1;
    for (size_t i = 0; i < len;) {
        if (fmt[i] != '%') {
            luaL_addchar(&b, fmt[i++]);
        } else if (i + 1 < len && fmt[i + 1] == '%') {
            luaL_addchar(&b, '%');
            i += 2;
        } else {
            const Directive d = directive_at(fmt, len, i);
            if (++arg > top) luaL_argerror(L, arg, "no value");
            if (long_quoted(L, d, arg)) {
                size_t n = 0;
                const char* s = lua_tolstring(L, arg, &n);
                quote_sliced(L, &b, s, n);
            } else {
                // One directive through the stock function, its argument checked here
                // first so that an error names the argument's own position.
                if (d.conversion && std::strchr("cdiouxX", d.conversion)) luaL_checkinteger(L, arg);
                else if (d.conversion && std::strchr("aAeEfgG", d.conversion)) luaL_checknumber(L, arg);
                lua_pushvalue(L, lua_upvalueindex(1));
                lua_pushlstring(L, fmt + d.start, d.end - d.start);
                lua_pushvalue(L, arg);
                lua_call(L, 2, 1);
                luaL_addvalue(&b);
            }
            i = d.end;
        }
    }
    luaL_pushresult(&b);
    return 1;
}

// Calls the stock function (upvalue 1) and then looks at the clock, so that a loop
// around such calls stops within one call of the limit.
int call_then_check(lua_State* L)
{
    const int results = script_call_stock(L);
    bill_slice(L, 1);
    return results;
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

int script_call_stock(lua_State* L)
{
    if (lua_CFunction f = lua_tocfunction(L, lua_upvalueindex(1))) return f(L);
    const int base = lua_gettop(L);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, base, LUA_MULTRET);
    return lua_gettop(L);
}

void script_format_bind(lua_State* L, int string)
{
    string = lua_absindex(L, string);
    lua_getfield(L, string, "format");
    lua_pushcclosure(L, format_bound, 1);
    lua_setfield(L, string, "format");
}

void script_library_bind(lua_State* L, int table)
{
    table = lua_absindex(L, table);
    set_field(L, table, "move", move_bound);
    set_field(L, table, "insert", insert_bound);
    set_field(L, table, "remove", remove_bound);
    set_field(L, table, "sort", sort_bound);
    set_field(L, table, "concat", concat_bound);
    const char* const checked[] = {"unpack"};
    for (const char* name : checked) wrap_field(L, table, name);
}
