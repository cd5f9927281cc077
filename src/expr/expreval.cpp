/*
 * Turns typed text into numbers in a Lua state made for one evaluation. The text is wrapped,
 * compiled and parked in the registry; units and parameters then become globals, the chunk runs,
 * and its results are spread over the caller's slots. Storing, defining and unpacking run as C
 * functions under lua_pcall, so a Lua error ends as a return code and does not jump through the
 * host's frames. Separate from that path are the lookup of remembered exact values with its tag
 * check, and a sort order for OpenXR extension records.
 */
#include "expr/expreval.h"

#include <cmath>
#include <cstring>

#include <openxr/openxr.h>

#include "core/enc.h"
#include "core/str.h"
#include "expr/dlex.h"
#include "expr/scripthost.h"
#include "expr/scriptres.h"
#include "model/fmtrecall.h"
#include "model/params.h"

namespace {

// Registry key of the compiled input between compilation and call.
const char k_chunk_key = 0;

// Each comma-separated expression becomes one value; an empty one is nil.
// Only a local function is called, so no global of the project can break it.
const char* const k_values_prefix = "return (function(...) return ... end)(";

// Checked before n + 20 is formed, so that sum cannot overflow an int.
constexpr int MAX_SLOTS = 1000000;

// Strings that read as numbers pass too, since lua_tonumberx converts them: "12" gives 12.
// Infinity and NaN are refused. The error is a long jump, so callers must run under lua_pcall.
double number_or_error(lua_State* L, int idx)
{
    int isnum = 0;
    lua_Number v = lua_tonumberx(L, idx, &isnum);
    if (!isnum || !std::isfinite(v)) luaL_error(L, "Not a number");
    return v;
}

// chunk -> its one value, nil for none, or a table of several.
int pack_results(lua_State* L)
{
    // The chunk is the sole argument and the call consumes it, so the stack top is then the number
    // of results: "1, 2" gives k = 2 and the table {1, 2}.
    lua_call(L, 0, LUA_MULTRET);
    int k = lua_gettop(L);
    if (k == 0) {
        lua_pushnil(L);
        return 1;
    }
    if (k == 1) return 1;
    lua_createtable(L, k, 0);
    for (int i = 1; i <= k; ++i) {
        lua_pushvalue(L, i);
        lua_rawseti(L, -2, i);
    }
    return 1;
}

// Pushes the value of a parameter's text; false (nothing pushed) when it fails.
bool value_from_text(lua_State* L, const char16_t* text)
{
    if (script_load_text(L, text, k_values_prefix, ")") != LUA_OK) {
        lua_pop(L, 1);
        return false;
    }
    // The function goes below the chunk, making the chunk its argument. Building the table inside
    // the protected call also catches a memory error there.
    lua_pushcfunction(L, pack_results);
    lua_insert(L, -2);
    if (lua_pcall(L, 1, 1, 0) != LUA_OK) {
        lua_pop(L, 1);
        return false;
    }
    return true;
}

void push_utf8(lua_State* L, const char16_t* s)
{
    size_t units = 0;
    while (s[units]) ++units;
    // The first pass only measures; the second writes into a buffer of exactly that size.
    size_t bytes = enc_utf16_to_utf8(s, units, nullptr, 0);
    luaL_Buffer b;
    char* p = luaL_buffinitsize(L, &b, bytes);
    enc_utf16_to_utf8(s, units, p, bytes);
    luaL_pushresultsize(&b, bytes);
}

}  // namespace

// Order decides which definition wins: a parameter named "mm" replaces the unit, a later
// parameter's text can use earlier ones, and the recall function, set last, replaces a parameter
// of its name.
int expr_define_variables(lua_State* L)
{
    const char16_t* unit = static_cast<const char16_t*>(lua_touserdata(L, 1));
    VariantParamList* vars = static_cast<VariantParamList*>(lua_touserdata(L, 2));
    lua_settop(L, 0);
    script_define_units(L, unit);
    for (int i = 0; vars && i < vars->count; ++i) {
        const char16_t* name = vars->names ? vars->names[i] : nullptr;
        if (!name || !name[0]) continue;
        const char16_t* text = vars->value_texts ? vars->value_texts[i] : nullptr;
        if (!text || !text[0]) {
            // The stored number serves only when there is no text; a text that fails is skipped
            // without falling back to it.
            if (!vars->numbers) continue;
            lua_pushnumber(L, vars->numbers[i]);
        } else if (!value_from_text(L, text)) {
            continue;
        }
        // Reorders the stack to globals, name, value, as lua_settable expects.
        lua_pushglobaltable(L);
        lua_insert(L, -2);
        push_utf8(L, name);
        lua_insert(L, -2);
        lua_settable(L, -3);
        lua_pop(L, 1);
        if (vars->words) vars->words[i] = 1;
    }
    lua_pushcfunction(L, expr_recall_exact);
    lua_setglobal(L, "_ormix_recall_exact");
    return 0;
}

// Example with n = 4 and results 5, {10, 20}, 7: 5 takes slot 1, the table starts at j = 2 and
// takes slots 2 and 3, 7 takes slot 4, and last is 4. Slots of absent table keys are not touched,
// so the caller must have cleared the arrays.
int expr_results_to_arrays(lua_State* L)
{
    const int top = lua_gettop(L);
    const int nres = top - 3;
    const int64_t n = lua_tointeger(L, top - 2);
    double* values = static_cast<double*>(lua_touserdata(L, top - 1));
    int* flags = static_cast<int*>(lua_touserdata(L, top));
    int64_t j = 1;
    int64_t last = 0;
    for (int i = 1; i <= nres && j <= n; ++i) {
        int type = lua_type(L, i);
        if (type == LUA_TNIL) {
            flags[j - 1] = 1;
            ++j;
        } else if (type == LUA_TTABLE) {
            // Two maxima, because lua_next has no fixed order and keys may lie past the room. With
            // n = 3 and {[1]=5, [9]=7}, slot 1 is filled and last is 1, while key 9 sets j to 4
            // and ends the walk. Values at such far keys are not checked.
            int64_t largest_key = 0, largest_filled = 0;
            const int64_t room = n - j + 1;
            lua_pushnil(L);
            while (lua_next(L, i)) {
                if (lua_isinteger(L, -2)) {
                    int64_t k = lua_tointeger(L, -2);
                    if (k > largest_key) largest_key = k;
                    if (k >= 1 && k <= room) {
                        values[j + k - 2] = number_or_error(L, -1);
                        flags[j + k - 2] = 0;
                        if (k > largest_filled) largest_filled = k;
                    }
                }
                lua_pop(L, 1);
            }
            if (largest_filled) last = j - 1 + largest_filled;
            // A key beyond the slots ends the walk (and never overflows the index).
            j = largest_key > room ? n + 1 : j + largest_key;
        } else {
            values[j - 1] = number_or_error(L, i);
            flags[j - 1] = 0;
            last = j;
            ++j;
        }
    }
    lua_pushinteger(L, last);
    return 1;
}

// Must run under lua_pcall, since a new registry entry may need memory. The registry also keeps
// the chunk from being collected.
int expr_store_chunk(lua_State* L)
{
    lua_settop(L, 1);
    lua_rawsetp(L, LUA_REGISTRYINDEX, &k_chunk_key);
    return 0;
}

int expr_recall_exact(lua_State* L)
{
    lua_Number v = luaL_checknumber(L, 1);
    char16_t tag[64] = {0};
    // Only an absent second argument means no tag; an explicit nil reaches luaL_checklstring and
    // raises an error.
    if (!lua_isnone(L, 2)) {
        size_t len = 0;
        const char* s = luaL_checklstring(L, 2, &len);
        // Only tags of one character match; a longer one is cut but stays long.
        size_t units = enc_utf8_to_utf16(s, len, tag, 63);
        tag[units < 63 ? units : 63] = 0;
    }
    lua_pushnumber(L, fmt_recall_exact(v, tag));
    return 1;
}

// Needs the chunk already stored by expr_store_chunk. A failure while unpacking can leave earlier
// slots filled: "5, true" with n = 2 writes 5, then returns -1. Callers must therefore test the
// result before reading the arrays.
int expr_collect_results(lua_State* L, int n, double* values, int* flags, const char16_t* unit_name,
                         VariantParamList* vars)
{
    for (int i = 0; i < n; ++i) {
        values[i] = 0.0;
        flags[i] = 1;
    }
    if (vars && vars->words)
        for (int i = 0; i < vars->count; ++i) vars->words[i] = 0;
    // The evaluation started the watch before compiling: one limit covers both.
    if (!script_watch_running(L)) script_watch_start(L);
    int result = -1;
    // Runs before the chunk, which reads units and parameters as globals.
    lua_pushcfunction(L, expr_define_variables);
    lua_pushlightuserdata(L, const_cast<char16_t*>(unit_name ? unit_name : u""));
    lua_pushlightuserdata(L, vars);
    if (lua_pcall(L, 2, 0, 0) != LUA_OK) goto fail;
    {
        // A parameter text that ran into the limit ends the evaluation, even
        // though the parameter itself is skipped quietly.
        if (script_watch_stopped(L)) {
            script_watch_end(L);
            return -1;
        }
    }
    if (n > MAX_SLOTS || !lua_checkstack(L, n + 20)) return -1;
    lua_rawgetp(L, LUA_REGISTRYINDEX, &k_chunk_key);
    if (lua_pcall(L, 0, n, 0) != LUA_OK) goto fail;
    lua_pushcfunction(L, expr_results_to_arrays);
    // Moves the function below the n results: with n = 2, r1 r2 f becomes f r1 r2. The three
    // values pushed next complete its n + 3 arguments.
    lua_insert(L, -(n + 1));
    lua_pushinteger(L, n);
    lua_pushlightuserdata(L, values);
    lua_pushlightuserdata(L, flags);
    if (lua_pcall(L, n + 3, 1, 0) != LUA_OK) goto fail;
    result = (int)lua_tointeger(L, -1);
    lua_pop(L, 1);
    // The last library call may have run past the limit and returned: that is no success.
    if (script_watch_stopped(L)) result = -1;
    script_watch_end(L);
    return result;
fail:
    // Converted while the watch still runs, because the conversion may call a script's __tostring.
    script_error_to_string(L);
    script_watch_end(L);
    return -1;
}

int expr_evaluate_text(int n, double* values, int* flags, const char16_t* text, const char16_t* unit_name,
                       VariantParamList* vars)
{
    if (n < 0 || (n > 0 && (!values || !flags)) || !text) return -8003;
    // Cleared before anything can fail, so the arrays are defined even when no state can be
    // created.
    for (int i = 0; i < n; ++i) {
        values[i] = 0.0;
        flags[i] = 1;
    }
    ScriptBudget* budget = script_budget_new(SCRIPT_BUDGET_MAX);
    if (!budget) return -8001;
    lua_State* L = script_state_new(budget);
    if (!L) {
        // Once a state exists, script_state_close frees the budget with it; only here is it still
        // ours to free.
        script_budget_free(budget);
        return -8001;
    }
    int result = -1;
    if (script_state_open(L) != 0) {
        result = SCRIPT_ERR_STATE;
    } else {
        // Runs before the watch starts, so its instructions and time do not count against the
        // text's limits. A resource that is missing or empty gives -1 with nothing pushed, which
        // is why -1 skips the error conversion below.
        int status = script_load_resource(L, SCRIPT_ID_VARI_PRET_INIT, u"vari_pret_init.lua");
        if (status == LUA_OK) status = lua_pcall(L, 0, 0, 0);
        if (status == LUA_OK) {
            script_watch_start(L);
            status = script_load_text(L, text, k_values_prefix, ")");
        }
        if (status == LUA_OK) {
            lua_pushcfunction(L, expr_store_chunk);
            lua_insert(L, -2);
            status = lua_pcall(L, 1, 0, 0);
        }
        if (status == LUA_OK)
            result = expr_collect_results(L, n, values, flags, unit_name, vars);
        else if (status != -1)
            script_error_to_string(L);
    }
    script_state_close(L);
    return result;
}

int expr_recall_tag_valid(const char16_t* tag)
{
    if (!tag || !tag[0]) return 1;
    char word[64];
    size_t n = 0;
    for (; tag[n]; ++n) {
        char16_t c = tag[n];
        bool alpha = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
        bool digit = c >= '0' && c <= '9';
        // The length test comes first and guards the write to word: a name of 64 or more
        // characters is invalid. A digit is allowed except in first place.
        if (n >= sizeof word || !(alpha || (digit && n > 0))) return 0;
        word[n] = (char)c;
    }
    return expr_is_reserved_word(word, n) ? 0 : 1;
}

double fmt_recall_exact(double value, const char16_t* tag)
{
    if (!tag) tag = u"";
    if (str_len(tag) > 1 || !expr_recall_tag_valid(tag)) return value;
    // An empty tag passes its terminator, 0, as the lookup letter.
    return fmt_recall_lookup(value, tag[0]);
}

int xr_extension_props_compare(const void* a, const void* b)
{
    const XrExtensionProperties* x = static_cast<const XrExtensionProperties*>(a);
    const XrExtensionProperties* y = static_cast<const XrExtensionProperties*>(b);
    int c = strcmp(x->extensionName, y->extensionName);
    if (c != 0) return c;
    // Compared, not subtracted: the versions are unsigned, so 1 - 2 would wrap to a large positive
    // value.
    if (x->extensionVersion > y->extensionVersion) return 1;
    return x->extensionVersion < y->extensionVersion ? -1 : 0;
}
