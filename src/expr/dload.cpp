#include "expr/dload.h"

#include <cstring>

#include "expr/dparse.h"
#include "expr/scripthost.h"

namespace {

// Adds a piece of the text; the limit error once the text grows too long.
int gather_piece(lua_State* L, DlexBuffer* source, const char* s, size_t n)
{
    if (n > DIALECT_TEXT_MAX - source->len) return script_limit_error(L);
    return dlex_buffer_add(source, s, n);
}

struct LoadJob {
    lua_Reader reader;     // C reader, or null for a Lua reader function
    void* data;
    int reader_index;      // stack index of a Lua reader function
    const char* chunkname;
    DlexBuffer source;     // gathered text
    DlexBuffer out;        // translated chunk, or the text before a syntax error
    DlexBuffer message;
    size_t scanned;        // source bytes read when the translation failed
    int status;
    const char* text;      // the whole text when the caller has it (not copied), else null
    size_t text_len;
    bool as_written;       // the text is its own standard chunk
    size_t checked;        // bytes translated so far to find an early syntax error
    size_t next_check;     // text length at which the next look is due
};

// Up to this many bytes translated in all, the text is looked at after every piece.
constexpr size_t CHECK_EVERY_PIECE_UP_TO = size_t(1) << 20;

const char* job_text(const LoadJob* job, size_t* n)
{
    *n = job->text ? job->text_len : job->source.len;
    return job->text ? job->text : job->source.data ? job->source.data : "";
}

void translate(lua_State* L, LoadJob* job)
{
    void* ud = nullptr;
    lua_Alloc alloc = lua_getallocf(L, &ud);
    size_t n = 0;
    const char* src = job_text(job, &n);
    dlex_buffer_free(&job->out);
    dlex_buffer_free(&job->message);
    job->status = dparse_translate(src, n, job->chunkname, alloc, ud, &job->out, &job->message, &job->scanned,
                                   &job->as_written);
}

// Whether the text read so far fails before its end: the stock compiler, which reads
// on demand, would stop there without asking the reader for more. Looked at after every
// piece while that costs little in all, then whenever the text has doubled.
bool fails_before_end(lua_State* L, LoadJob* job)
{
    const size_t n = job->source.len;
    if (job->checked + n > CHECK_EVERY_PIECE_UP_TO && n < job->next_check) return false;
    job->checked += n;
    job->next_check = 2 * n;
    translate(L, job);
    return job->status == DPARSE_ERRSYNTAX && job->scanned < n;
}

// Calls the reader function until it ends the text. A reader error stands unless the
// text read so far fails before its end: the stock compiler, which reads on demand,
// would have stopped there without asking for more.
int gather_from_function(lua_State* L, LoadJob* job)
{
    for (;;) {
        lua_pushvalue(L, job->reader_index);
        if (int rc = lua_pcall(L, 0, 1, 0); rc != LUA_OK) {
            translate(L, job);
            if (job->status == DPARSE_ERRSYNTAX && job->scanned < job->source.len) return 1;
            return lua_error(L);
        }
        if (lua_isnil(L, -1)) {
            lua_pop(L, 1);
            return 0;
        }
        if (!lua_isstring(L, -1)) {
            luaL_where(L, 2);  // the caller of load, as the stock reader reports it
            lua_pushliteral(L, "reader function must return a string");
            lua_concat(L, 2);
            return lua_error(L);
        }
        size_t n = 0;
        const char* s = lua_tolstring(L, -1, &n);
        if (n == 0) {
            lua_pop(L, 1);
            return 0;
        }
        if (gather_piece(L, &job->source, s, n) != 0) {
            lua_pushliteral(L, "not enough memory");
            return lua_error(L);
        }
        lua_pop(L, 1);
        if (fails_before_end(L, job)) return 1;
    }
}

// Protected part, reading and translating: every buffer lives in the job so that the
// caller frees it whatever is raised here.
int load_protected(lua_State* L)
{
    LoadJob* job = static_cast<LoadJob*>(lua_touserdata(L, 1));
    if (job->text) {
        if (job->text_len > DIALECT_TEXT_MAX) return script_limit_error(L);
    } else if (job->reader) {
        for (;;) {
            size_t n = 0;
            const char* s = job->reader(L, job->data, &n);
            if (!s || n == 0) break;
            if (gather_piece(L, &job->source, s, n) != 0) {
                job->status = LUA_ERRMEM;
                return 0;
            }
            if (fails_before_end(L, job)) return 0;
        }
    } else {
        job->reader_index = 2;
        if (gather_from_function(L, job) == 1) return 0;  // failed before the reader's error
    }
    translate(L, job);
    if (job->status != DPARSE_OK) return 0;
    // Free the source before compiling: the budget then has room for the compiler.
    if (!job->as_written) dlex_buffer_free(&job->source);
    script_watch_charge(L, 1);
    return 0;
}

int charge_protected(lua_State* L)
{
    script_watch_charge(L, 1);
    return 0;
}

// The stock compiler runs here, outside any protected call of ours, so that it has
// every C level a stock load has. A syntax error of the translation stands only when
// the stock compiler gets as far in the text before it: there it may find a limit or
// scope error first. The byte after that text, a token no grammar allows, gives the
// stock compiler's error in that place.
int compile(lua_State* L, LoadJob* job)
{
    if (job->status == DPARSE_OK) {
        size_t n = job->out.len;
        const char* code = job->as_written ? job_text(job, &n) : job->out.data ? job->out.data : "";
        const int status = luaL_loadbufferx(L, code, n, job->chunkname, "t");
        if (status != LUA_OK) return status;
        lua_pushcfunction(L, charge_protected);
        if (int rc = lua_pcall(L, 0, 0, 0); rc != LUA_OK) {
            lua_remove(L, -2);
            return rc;
        }
        return LUA_OK;
    }
    if (job->status == LUA_ERRMEM) {
        lua_pushliteral(L, "not enough memory");
        return LUA_ERRMEM;
    }
    if (job->status == DPARSE_ERRSYNTAX && dlex_buffer_add(&job->out, " \1", 2) == 0) {
        const int status = luaL_loadbufferx(L, job->out.data, job->out.len, job->chunkname, "t");
        size_t n = 0;
        const char* m = status == LUA_ERRSYNTAX ? lua_tolstring(L, -1, &n) : nullptr;
        static const char sentinel[] = "near '<\\1>'";
        const size_t k = sizeof sentinel - 1;
        const bool earlier = status != LUA_OK && !(m && n >= k && memcmp(m + n - k, sentinel, k) == 0);
        if (earlier) return status;
        lua_pop(L, 1);
    }
    lua_pushlstring(L, job->message.data ? job->message.data : "", job->message.len);
    return job->status;
}

int run_job(lua_State* L, LoadJob* job)
{
    void* ud = nullptr;
    lua_Alloc alloc = lua_getallocf(L, &ud);
    job->source = DlexBuffer{};
    job->source.alloc = alloc;
    job->source.ud = ud;
    job->out = job->source;
    job->message = job->source;
    job->status = LUA_OK;
    int status = LUA_ERRMEM;
    if (lua_checkstack(L, 4)) {
        int nargs = 1;
        int reader_index = job->reader || job->text ? 0 : lua_absindex(L, job->reader_index);
        lua_pushcfunction(L, load_protected);
        lua_pushlightuserdata(L, job);
        if (reader_index) {
            lua_pushvalue(L, reader_index);
            nargs = 2;
        }
        status = lua_pcall(L, nargs, 1, 0);
        if (status == LUA_OK) {
            lua_pop(L, 1);
            status = compile(L, job);
        }
    }
    dlex_buffer_free(&job->source);
    dlex_buffer_free(&job->out);
    dlex_buffer_free(&job->message);
    return status;  // the function or the error value is pushed
}

}  // namespace

int dialect_load(lua_State* L, lua_Reader reader, void* data, const char* chunkname)
{
    LoadJob job{};
    job.reader = reader;
    job.data = data;
    job.chunkname = chunkname ? chunkname : "?";
    return run_job(L, &job);
}

int dialect_load_buffer(lua_State* L, const char* text, size_t size, const char* chunkname)
{
    LoadJob job{};
    job.text = text ? text : "";
    job.text_len = text ? size : 0;
    job.chunkname = chunkname ? chunkname : "?";
    return run_job(L, &job);
}

int dialect_lua_load(lua_State* L)
{
    size_t len = 0;
    const char* s = lua_tolstring(L, 1, &len);
    const char* mode = luaL_optstring(L, 3, "bt");
    int env = !lua_isnone(L, 4) ? 4 : 0;
    LoadJob job{};
    if (s) {
        job.chunkname = luaL_optstring(L, 2, s);
    } else {
        job.chunkname = luaL_optstring(L, 2, "=(load)");
        luaL_checktype(L, 1, LUA_TFUNCTION);
        job.reader_index = 1;
    }
    int status;
    if (s && len > 0 && s[0] == '\x1b') {
        lua_pushliteral(L, "attempt to load a binary chunk (mode is 't')");
        status = LUA_ERRSYNTAX;
    } else if (!strchr(mode, 't')) {
        lua_pushfstring(L, "attempt to load a text chunk (mode is '%s')", mode);
        status = LUA_ERRSYNTAX;
    } else if (s) {
        status = dialect_load_buffer(L, s, len, job.chunkname);
    } else {
        status = run_job(L, &job);
    }
    if (status == LUA_OK) {
        if (env) {
            lua_pushvalue(L, env);
            if (!lua_setupvalue(L, -2, 1)) lua_pop(L, 1);
        }
        return 1;
    }
    lua_pushnil(L);
    lua_insert(L, -2);
    return 2;
}
