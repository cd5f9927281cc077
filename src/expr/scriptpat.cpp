/*
 * Pattern matching for scripts that bills its own work to the run watch, since a backtracking
 * match runs inside C, where no instruction is counted. The four library functions check their
 * arguments, set up a MatchState with prepstate, and try match at successive subject positions,
 * calling reprepstate before each try. match walks the pattern and recurses through the capture
 * and repetition helpers, which call it back for the rest of the pattern. Steps collect in the
 * shared state and are charged in batches by step, with the remainder charged by flush_steps. Such
 * a charge can raise and leave the matcher by a Lua error at any step.
 */
#include "expr/scriptpat.h"

#include <cctype>
#include <cstring>

#include "expr/scripthost.h"

namespace {

constexpr int MAX_CAPTURES = 32;   // LUA_MAXCAPTURES
constexpr int MAX_DEPTH = 200;     // recursion of one match
constexpr long CAP_UNFINISHED = -1;
constexpr long CAP_POSITION = -2;
constexpr char ESC = '%';
const char* const k_specials = "^$*+?.([%-";
// Matching steps billed to the run limits at a time.
constexpr int64_t CHARGE_EVERY = 4096;

struct MatchState {
    const char* src_init;
    const char* src_end;
    const char* p_end;
    lua_State* L;
    int depth;  // recursion left
    int level;  // captures in use
    // Work since the last bill; it carries over from one start position to the next.
    int64_t steps;
    struct {
        const char* init;
        // Zero or more is the length of a closed capture; the two negative marks stand for one
        // still open and for a position capture.
        long len;
    } capture[MAX_CAPTURES];
};

// Strings handed out by Lua end in a zero byte, so reading the byte at the end
// of the subject or of the pattern is safe and gives '\0', as the stock
// matcher relies on too.

void step(MatchState* ms)
{
    if (++ms->steps >= CHARGE_EVERY) {
        script_watch_charge(ms->L, ms->steps);
        ms->steps = 0;
    }
}

const char* match(MatchState* ms, const char* s, const char* p);

// Turns the digit after '%' into a capture index: '1' becomes 0. '0' becomes -1 and is refused, as
// is a capture still open, so "(a%1)" raises.
int check_capture(MatchState* ms, int l)
{
    l -= '1';
    if (l < 0 || l >= ms->level || ms->capture[l].len == CAP_UNFINISHED)
        return luaL_error(ms->L, "invalid capture index %%%d", l + 1);
    return l;
}

// Searches from the newest capture down, so brackets close innermost first: in "((a)b)" the first
// ')' closes index 1 and the second index 0. Position captures carry another mark and are passed
// over.
int capture_to_close(MatchState* ms)
{
    for (int level = ms->level - 1; level >= 0; --level)
        if (ms->capture[level].len == CAP_UNFINISHED) return level;
    return luaL_error(ms->L, "invalid pattern capture");
}

// Returns the place just after one single-character item, where a repetition sign may stand.
const char* class_end(MatchState* ms, const char* p)
{
    switch (*p++) {
    case ESC:
        if (p == ms->p_end) luaL_error(ms->L, "malformed pattern (ends with '%%')");
        return p + 1;
    case '[':
        if (*p == '^') ++p;
        // The body runs before ']' is tested, so a ']' in first place is a member: "[]]" and
        // "[^]]" are complete sets. An escaped "%]" is skipped as a pair and does not end the set.
        do {
            if (p == ms->p_end) luaL_error(ms->L, "malformed pattern (missing ']')");
            if (*(p++) == ESC && p < ms->p_end) ++p;
        } while (*p != ']');
        return p + 1;
    default:
        return p;
    }
}

// c must be an unsigned byte value, as the ctype calls require. An upper-case letter negates its
// class; a character that names no class stands for itself, so "%." matches only a dot.
bool match_class(int c, int cl)
{
    bool res;
    switch (tolower(cl)) {
    case 'a': res = isalpha(c); break;
    case 'c': res = iscntrl(c); break;
    case 'd': res = isdigit(c); break;
    case 'g': res = isgraph(c); break;
    case 'l': res = islower(c); break;
    case 'p': res = ispunct(c); break;
    case 's': res = isspace(c); break;
    case 'u': res = isupper(c); break;
    case 'w': res = isalnum(c); break;
    case 'x': res = isxdigit(c); break;
    case 'z': res = c == 0; break;  // kept by Lua 5.3 for old patterns
    default: return cl == c;
    }
    return isupper(cl) ? !res : res;
}

// p at '[', ec at the closing ']'.
bool match_bracket_class(int c, const char* p, const char* ec)
{
    bool sig = true;
    if (*(p + 1) == '^') {
        sig = false;
        ++p;
    }
    while (++p < ec) {
        if (*p == ESC) {
            ++p;
            if (match_class(c, (unsigned char)*p)) return sig;
        } else if (*(p + 1) == '-' && p + 2 < ec) {
            p += 2;
            if ((unsigned char)*(p - 2) <= c && c <= (unsigned char)*p) return sig;
        } else if ((unsigned char)*p == c) {
            return sig;
        }
    }
    return !sig;
}

bool single_match(MatchState* ms, const char* s, const char* p, const char* ep)
{
    // Nothing matches at the end of the subject, not even '.' or a negated set; this also stops
    // the repetition loops there.
    if (s >= ms->src_end) return false;
    int c = (unsigned char)*s;
    switch (*p) {
    case '.': return true;
    case ESC: return match_class(c, (unsigned char)*(p + 1));
    case '[':
        // Added without a test of the threshold; the next step() notices it. A set of 160 bytes
        // adds 10.
        ms->steps += (ep - p) >> 4;  // long sets cost in proportion
        return match_bracket_class(c, p, ep - 1);
    default: return (unsigned char)*p == c;
    }
}

// p is at the two delimiters after "%b". With "()" on "(a(b)c)d" the count goes 1, 2, 1, 0 and the
// result points at 'd'.
const char* match_balance(MatchState* ms, const char* s, const char* p)
{
    if (p >= ms->p_end - 1) luaL_error(ms->L, "malformed pattern (missing arguments to '%%b')");
    if (*s != *p) return nullptr;
    int b = *p, e = *(p + 1), cont = 1;
    while (++s < ms->src_end) {
        step(ms);
        // The closing character is tested first, so that with equal delimiters, as in "%b||", the
        // second one closes instead of nesting.
        if (*s == e) {
            if (--cont == 0) return s + 1;
        } else if (*s == b) {
            ++cont;
        }
    }
    return nullptr;
}

// Takes as many characters as fit, then gives them back one at a time until the rest of the
// pattern matches. For "a*ab" on "aaab", i reaches 3, the rest fails there, and it succeeds at i =
// 2.
const char* max_expand(MatchState* ms, const char* s, const char* p, const char* ep)
{
    ptrdiff_t i = 0;
    while (single_match(ms, s + i, p, ep)) {
        step(ms);
        ++i;
    }
    for (; i >= 0; --i) {
        const char* res = match(ms, s + i, ep + 1);
        if (res) return res;
    }
    return nullptr;
}

// Tries the rest of the pattern first and takes one more character only when that fails. It needs
// no step() of its own because each round calls match, which counts one.
const char* min_expand(MatchState* ms, const char* s, const char* p, const char* ep)
{
    for (;;) {
        const char* res = match(ms, s, ep + 1);
        if (res) return res;
        if (!single_match(ms, s, p, ep)) return nullptr;
        ++s;
    }
}

const char* start_capture(MatchState* ms, const char* s, const char* p, long what)
{
    int level = ms->level;
    if (level >= MAX_CAPTURES) luaL_error(ms->L, "too many captures");
    ms->capture[level].init = s;
    ms->capture[level].len = what;
    ms->level = level + 1;
    const char* res = match(ms, s, p);
    // A failed try gives the slot back, so that the caller's next alternative starts with the
    // captures it had before.
    if (!res) ms->level--;
    return res;
}

const char* end_capture(MatchState* ms, const char* s, const char* p)
{
    int l = capture_to_close(ms);
    // The length must be set before the rest is matched, since a later back reference may read it.
    // On failure the capture is reopened so that a shorter try can close it: "(a*)ab" on "aaab"
    // closes at length 3, reopens, then closes at 2.
    ms->capture[l].len = (long)(s - ms->capture[l].init);
    const char* res = match(ms, s, p);
    if (!res) ms->capture[l].len = CAP_UNFINISHED;
    return res;
}

const char* match_capture(MatchState* ms, const char* s, int l)
{
    l = check_capture(ms, l);
    size_t len = (size_t)ms->capture[l].len;
    // A position capture's length (-2) reads as a huge size: it matches nothing, as in
    // the stock matcher, and only a comparison that can take place is charged.
    if ((size_t)(ms->src_end - s) < len) return nullptr;
    ms->steps += (int64_t)(len >> 4);  // comparing a long capture costs in proportion
    if (memcmp(ms->capture[l].init, s, len) == 0) return s + len;
    return nullptr;
}

// Returns the end of the match, or null. Plain items advance s and p in the loop; captures and
// repetitions recurse for the whole remaining pattern, so their result is final and the loop ends.
const char* match(MatchState* ms, const char* s, const char* p)
{
    // 200 nested calls are allowed and the next one raises, which bounds the use of the C stack.
    if (ms->depth-- == 0) luaL_error(ms->L, "pattern too complex");
    for (;;) {
        step(ms);
        if (p == ms->p_end) break;
        if (*p == '(') {
            // "()" is consumed whole here, so a position capture has no ')' left for end_capture
            // to meet.
            s = *(p + 1) == ')' ? start_capture(ms, s, p + 2, CAP_POSITION)
                                : start_capture(ms, s, p + 1, CAP_UNFINISHED);
            break;
        }
        if (*p == ')') {
            s = end_capture(ms, s, p + 1);
            break;
        }
        // '$' is an anchor only as the last pattern character; elsewhere it falls through and
        // matches itself.
        if (*p == '$' && p + 1 == ms->p_end) {
            s = s == ms->src_end ? s : nullptr;
            break;
        }
        if (*p == ESC && *(p + 1) == 'b') {
            s = match_balance(ms, s, p + 2);
            if (s) {
                p += 4;
                continue;
            }
            break;
        }
        // The frontier "%f[set]" consumes nothing: the previous character must be outside the set
        // and the current one inside. "%f[%a]" holds at the 'b' of "a b". Both edges of the
        // subject read as '\0'.
        if (*p == ESC && *(p + 1) == 'f') {
            p += 2;
            if (*p != '[') luaL_error(ms->L, "missing '[' after '%%f' in pattern");
            const char* ep = class_end(ms, p);
            int previous = s == ms->src_init ? '\0' : (unsigned char)*(s - 1);
            if (!match_bracket_class(previous, p, ep - 1) && match_bracket_class((unsigned char)*s, p, ep - 1)) {
                p = ep;
                continue;
            }
            s = nullptr;
            break;
        }
        if (*p == ESC && isdigit((unsigned char)*(p + 1))) {
            s = match_capture(ms, s, (unsigned char)*(p + 1));
            if (s) {
                p += 2;
                continue;
            }
            break;
        }
        // a single character class, possibly with a repetition
        const char* ep = class_end(ms, p);
        if (!single_match(ms, s, p, ep)) {
            // No character fits here, which is still a match of zero repetitions for these three
            // signs; '+' or no sign fails.
            if (*ep == '*' || *ep == '?' || *ep == '-') {
                p = ep + 1;
                continue;
            }
            s = nullptr;
            break;
        }
        if (*ep == '?') {
            // Tries with the character first, then without: "a?ab" on "ab" fails after taking the
            // 'a' and matches once the item is skipped.
            const char* res = match(ms, s + 1, ep + 1);
            if (res) {
                s = res;
                break;
            }
            p = ep + 1;
            continue;
        }
        if (*ep == '+') {
            // The first character has already matched above, so expansion starts after it and may
            // add none.
            s = max_expand(ms, s + 1, p, ep);
            break;
        }
        if (*ep == '*') {
            s = max_expand(ms, s, p, ep);
            break;
        }
        if (*ep == '-') {
            s = min_expand(ms, s, p, ep);
            break;
        }
        // Single items stay in the loop, so a long literal pattern uses no recursion depth.
        ++s;
        p = ep;
    }
    ms->depth++;
    return s;
}

void push_onecapture(MatchState* ms, int i, const char* s, const char* e)
{
    // With no captures, index 0 means the whole match, which is why "%1" works in a replacement
    // for a pattern without brackets.
    if (i >= ms->level) {
        if (i == 0)
            lua_pushlstring(ms->L, s, (size_t)(e - s));
        else
            luaL_error(ms->L, "invalid capture index %%%d", i + 1);
        return;
    }
    long l = ms->capture[i].len;
    // A pattern such as "(a" can match to its end with the bracket open; the error comes only
    // here.
    if (l == CAP_UNFINISHED) luaL_error(ms->L, "unfinished capture");
    if (l == CAP_POSITION)
        lua_pushinteger(ms->L, (ms->capture[i].init - ms->src_init) + 1);
    else
        lua_pushlstring(ms->L, ms->capture[i].init, (size_t)l);
}

// A null s suppresses the whole match as a substitute for missing captures. The stack is grown
// first, as 32 values exceed the room Lua guarantees a C function.
int push_captures(MatchState* ms, const char* s, const char* e)
{
    int n = (ms->level == 0 && s) ? 1 : ms->level;
    luaL_checkstack(ms->L, n, "too many captures");
    for (int i = 0; i < n; ++i) push_onecapture(ms, i, s, e);
    return n;
}

void prepstate(MatchState* ms, lua_State* L, const char* s, size_t ls, const char* p, size_t lp)
{
    ms->L = L;
    ms->src_init = s;
    ms->src_end = s + ls;
    ms->p_end = p + lp;
    ms->steps = 0;
}

// Resets what one attempt changes. steps is left alone, so that many short failed attempts still
// add up to a bill.
void reprepstate(MatchState* ms)
{
    ms->level = 0;
    ms->depth = MAX_DEPTH;
}

void flush_steps(MatchState* ms)
{
    if (ms->steps) script_watch_charge(ms->L, ms->steps);
    ms->steps = 0;
}

// Counts a negative position from the end: with length 5, -2 gives 4 and -7 gives 0, which
// find_aux raises to 1. Negating as unsigned keeps the smallest integer from overflowing.
lua_Integer posrelat(lua_Integer pos, size_t len)
{
    if (pos >= 0) return pos;
    if (0u - (size_t)pos > len) return 0;
    return (lua_Integer)len + pos + 1;
}

bool no_specials(const char* p, size_t l)
{
    // strpbrk and strlen stop at a zero byte, so the pattern is examined piece by piece; "a",
    // zero, "%" is found special in the second round.
    size_t upto = 0;
    do {
        if (strpbrk(p + upto, k_specials)) return false;
        upto += strlen(p + upto) + 1;  // embedded zeros
    } while (upto <= l);
    return true;
}

int find_aux(lua_State* L, bool find)
{
    size_t ls, lp;
    const char* s = luaL_checklstring(L, 1, &ls);
    const char* p = luaL_checklstring(L, 2, &lp);
    lua_Integer init = posrelat(luaL_optinteger(L, 3, 1), ls);
    if (init < 1) {
        init = 1;
    } else if (init > (lua_Integer)ls + 1) {
        lua_pushnil(L);
        return 1;
    }
    if (find && (lua_toboolean(L, 4) || no_specials(p, lp))) {
        // plain search: glibc's memmem is linear
        const char* s2 = lp == 0 ? s + init - 1
                                 : static_cast<const char*>(memmem(s + init - 1, ls - (size_t)init + 1, p, lp));
        if (s2) {
            lua_pushinteger(L, (s2 - s) + 1);
            lua_pushinteger(L, (lua_Integer)((s2 - s) + (ptrdiff_t)lp));
            return 2;
        }
    } else {
        MatchState ms;
        const char* s1 = s + init - 1;
        bool anchor = *p == '^';
        if (anchor) {
            ++p;
            --lp;
        }
        prepstate(&ms, L, s, ls, p, lp);
        // The comparison uses s1 before its increment, so the end of the subject is tried too. An
        // anchored pattern gets one attempt.
        do {
            reprepstate(&ms);
            const char* res = match(&ms, s1, p);
            if (res) {
                flush_steps(&ms);
                if (find) {
                    lua_pushinteger(L, (s1 - s) + 1);
                    // The end pointer is exclusive and Lua counts from 1, so the plain offset is
                    // already the index of the last matched character.
                    lua_pushinteger(L, res - s);
                    return push_captures(&ms, nullptr, nullptr) + 2;
                }
                return push_captures(&ms, s1, res);
            }
        } while (s1++ < ms.src_end && !anchor);
        flush_steps(&ms);
    }
    lua_pushnil(L);
    return 1;
}

int str_find(lua_State* L) { return find_aux(L, true); }
int str_match(lua_State* L) { return find_aux(L, false); }

// Iterator state kept in a Lua userdata between calls. Its pointers reach into the subject and
// pattern strings, which the closure keeps alive as upvalues 1 and 2.
struct GMatchState {
    const char* src;
    const char* p;
    const char* lastmatch;
    MatchState ms;
};

int gmatch_aux(lua_State* L)
{
    GMatchState* gm = static_cast<GMatchState*>(lua_touserdata(L, lua_upvalueindex(3)));
    // The iterator may be resumed from another coroutine than the one that created it; errors and
    // results must go to the current caller.
    gm->ms.L = L;
    for (const char* src = gm->src; src <= gm->ms.src_end; ++src) {
        reprepstate(&gm->ms);
        const char* e = match(&gm->ms, src, gm->p);
        // Refuses an empty match ending where the last match ended, which would otherwise come
        // back forever. "a*" on "ab" yields "a", skips the empty match before 'b', and yields an
        // empty one at the end.
        if (e && e != gm->lastmatch) {
            gm->src = gm->lastmatch = e;
            flush_steps(&gm->ms);
            return push_captures(&gm->ms, src, e);
        }
    }
    flush_steps(&gm->ms);
    return 0;
}

int str_gmatch(lua_State* L)
{
    size_t ls, lp;
    const char* s = luaL_checklstring(L, 1, &ls);
    const char* p = luaL_checklstring(L, 2, &lp);
    // Leaves exactly subject and pattern, so that with the userdata the top three values become
    // the upvalues in that order.
    lua_settop(L, 2);
    GMatchState* gm = static_cast<GMatchState*>(lua_newuserdata(L, sizeof(GMatchState)));
    prepstate(&gm->ms, L, s, ls, p, lp);
    gm->src = s;
    gm->p = p;
    gm->lastmatch = nullptr;
    lua_pushcclosure(L, gmatch_aux, 3);
    return 1;
}

// Expands the replacement text: "%0" is the whole match, "%1" to "%9" are captures, "%%" is a
// percent sign. A '%' at the very end reads the closing zero byte and raises.
void add_s(MatchState* ms, luaL_Buffer* b, const char* s, const char* e)
{
    lua_State* L = ms->L;
    size_t l;
    const char* news = lua_tolstring(L, 3, &l);
    for (size_t i = 0; i < l; ++i) {
        if (news[i] != ESC) {
            luaL_addchar(b, news[i]);
            continue;
        }
        ++i;
        if (!isdigit((unsigned char)news[i])) {
            if (news[i] != ESC) luaL_error(L, "invalid use of '%c' in replacement string", ESC);
            luaL_addchar(b, news[i]);
        } else if (news[i] == '0') {
            luaL_addlstring(b, s, (size_t)(e - s));
        } else {
            push_onecapture(ms, news[i] - '1', s, e);
            // A position capture is an integer and is turned into text; the original is then
            // removed so that only the string lies above the buffer for luaL_addvalue.
            luaL_tolstring(L, -1, nullptr);
            lua_remove(L, -2);
            luaL_addvalue(b);
        }
    }
}

// A function gets all captures and a table is indexed by the first one, or by the whole match
// without captures.
void add_value(MatchState* ms, luaL_Buffer* b, const char* s, const char* e, int tr)
{
    lua_State* L = ms->L;
    switch (tr) {
    case LUA_TFUNCTION: {
        lua_pushvalue(L, 3);
        int n = push_captures(ms, s, e);
        lua_call(L, n, 1);
        break;
    }
    case LUA_TTABLE:
        push_onecapture(ms, 0, s, e);
        lua_gettable(L, 3);
        break;
    default:
        add_s(ms, b, s, e);
        return;
    }
    // nil or false keeps the matched text; strings and numbers are accepted as replacements.
    if (!lua_toboolean(L, -1)) {
        lua_pop(L, 1);
        lua_pushlstring(L, s, (size_t)(e - s));
    } else if (!lua_isstring(L, -1)) {
        luaL_error(L, "invalid replacement value (a %s)", luaL_typename(L, -1));
    }
    luaL_addvalue(b);
}

int str_gsub(lua_State* L)
{
    size_t srcl, lp;
    const char* src = luaL_checklstring(L, 1, &srcl);
    const char* p = luaL_checklstring(L, 2, &lp);
    const char* lastmatch = nullptr;
    int tr = lua_type(L, 3);
    // The default is the most matches possible, one at each position and one at the end: an empty
    // pattern on "abc" replaces 4 times.
    lua_Integer max_s = luaL_optinteger(L, 4, (lua_Integer)srcl + 1);
    bool anchor = *p == '^';
    lua_Integer n = 0;
    luaL_argcheck(L, tr == LUA_TNUMBER || tr == LUA_TSTRING || tr == LUA_TFUNCTION || tr == LUA_TTABLE, 3,
                  "string/function/table expected");
    luaL_Buffer b;
    luaL_buffinit(L, &b);
    if (anchor) {
        ++p;
        --lp;
    }
    MatchState ms;
    prepstate(&ms, L, src, srcl, p, lp);
    while (n < max_s) {
        reprepstate(&ms);
        const char* e = match(&ms, src, p);
        if (e && e != lastmatch) {
            ++n;
            add_value(&ms, &b, src, e, tr);
            src = lastmatch = e;
        } else if (src < ms.src_end) {
            // No new match here: one character is copied and the search moves on, which also gets
            // past a refused empty match.
            luaL_addchar(&b, *src++);
        } else {
            break;
        }
        if (anchor) break;
    }
    flush_steps(&ms);
    // Copies what is left after the replacement limit or an anchored attempt ended the loop early.
    luaL_addlstring(&b, src, (size_t)(ms.src_end - src));
    luaL_pushresult(&b);
    lua_pushinteger(L, n);
    return 2;
}

}  // namespace

void script_patterns_install(lua_State* L, int idx)
{
    // Made absolute because each pushed function would shift a relative index.
    idx = lua_absindex(L, idx);
    const luaL_Reg fns[] = {{"find", str_find}, {"match", str_match}, {"gmatch", str_gmatch}, {"gsub", str_gsub}};
    for (const luaL_Reg& f : fns) {
        lua_pushcfunction(L, f.func);
        lua_setfield(L, idx, f.name);
    }
}
