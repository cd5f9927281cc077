#include "expr/dload.h"

#include <cstring>

#include "expr/dparse.h"
#include "expr/scripthost.h"

namespace {

struct LoadJob {
    lua_State* L;
    lua_Reader reader;     // C reader, or null for a Lua reader function
    void* data;
    int reader_index;      // stack index of a Lua reader function
    const char* chunkname;
    DlexBuffer source;     // text read so far
    DlexBuffer out;        // translated chunk, or the text before a syntax error
    DlexBuffer message;
    int status;
    const char* text;      // the whole text when the caller has it (not copied), else null
    size_t text_len;
    bool as_written;       // the text is its own standard chunk
    size_t piece_len;      // bytes the last read added
    bool out_of_memory;    // the text read so far could not grow
};

// Reads one piece into the text, protected: a reader error, the limit error of a
// text too long, and "reader function must return a string" are raised here.
int read_piece(lua_State* L)
{
    LoadJob* job = static_cast<LoadJob*>(lua_touserdata(L, 1));
    job->piece_len = 0;
    const char* s = nullptr;
    size_t n = 0;
    if (job->reader) {
        s = job->reader(L, job->data, &n);
    } else {
        lua_pushvalue(L, 2);
        lua_call(L, 0, 1);
        if (!lua_isnil(L, -1)) {
            if (!lua_isstring(L, -1)) {
                luaL_where(L, 3);  // the caller of load, as the stock reader reports it
                lua_pushliteral(L, "reader function must return a string");
                lua_concat(L, 2);
                return lua_error(L);
            }
            s = lua_tolstring(L, -1, &n);
        }
    }
    if (!s || n == 0) return 0;
    if (n > DIALECT_TEXT_MAX - job->source.len) return script_limit_error(L);
    if (dlex_buffer_add(&job->source, s, n) != 0) {
        job->out_of_memory = true;
        return 0;
    }
    job->piece_len = n;
    return 0;
}

// The translation's source of more text: one piece each time the scanner needs a byte
// past the text read so far, as the stock compiler asks its reader. A failed read
// leaves its error value on the stack.
int read_source(void* ctx, const char** src, size_t* len)
{
    LoadJob* job = static_cast<LoadJob*>(ctx);
    lua_State* L = job->L;
    if (!lua_checkstack(L, 3)) {
        job->out_of_memory = true;
        return -1;
    }
    lua_pushcfunction(L, read_piece);
    lua_pushlightuserdata(L, job);
    int nargs = 1;
    if (!job->reader) {
        lua_pushvalue(L, job->reader_index);
        nargs = 2;
    }
    if (lua_pcall(L, nargs, 0, 0) != LUA_OK) return -1;
    if (job->out_of_memory) return -1;
    *src = job->source.data ? job->source.data : "";
    *len = job->source.len;
    return job->piece_len > 0 ? 1 : 0;
}

// The caller's whole text when it gave one, else the text read so far.
const char* job_text(const LoadJob* job, size_t* n)
{
    *n = job->text ? job->text_len : job->source.len;
    return job->text ? job->text : job->source.data ? job->source.data : "";
}

void translate(lua_State* L, LoadJob* job, const DlexSource* more)
{
    void* ud = nullptr;
    lua_Alloc alloc = lua_getallocf(L, &ud);
    size_t n = 0;
    const char* src = job_text(job, &n);
    job->status =
        dparse_translate(src, n, job->chunkname, alloc, ud, &job->out, &job->message, &job->as_written, more);
}

// Protected part, reading and translating: every buffer lives in the job so that the
// caller frees it whatever is raised here. A reader is asked for its text while the
// translation goes on, so a text is read no further than its first syntax error (a
// scope or limit error that only the stock code generator sees does not stop it).
int load_protected(lua_State* L)
{
    LoadJob* job = static_cast<LoadJob*>(lua_touserdata(L, 1));
    if (job->text) {
        if (job->text_len > DIALECT_TEXT_MAX) return script_limit_error(L);
        translate(L, job, nullptr);
    } else {
        if (!job->reader) job->reader_index = 2;
        const DlexSource more{read_source, job};
        // The first piece before anything else, as the stock loader reads it to tell
        // a binary chunk.
        const char* src = nullptr;
        size_t n = 0;
        if (read_source(job, &src, &n) < 0) {
            job->status = DPARSE_ERRREAD;
        } else {
            translate(L, job, &more);
        }
        if (job->status == DPARSE_ERRREAD) {
            if (job->out_of_memory) {
                job->status = LUA_ERRMEM;
                return 0;
            }
            return lua_error(L);  // the reader's error value, on the top
        }
    }
    if (job->status != DPARSE_OK) return 0;
    // Free the source before compiling: the budget then has room for the compiler.
    if (!job->as_written) dlex_buffer_free(&job->source);
    script_watch_charge(L, 1);
    return 0;
}

int charge_protected(lua_State* L)
{
    script_watch_charge(L, luaL_optinteger(L, 1, 1));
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
    job->L = L;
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
    // A text the stock compiler takes, with no unit word in it, is plain Lua: its
    // translation would be the text itself. Only the others go through the front end.
    if (text && size <= DIALECT_TEXT_MAX && lua_checkstack(L, 3) && !dlex_has_unit_word(text, size)) {
        const char* name = chunkname ? chunkname : "?";
        if (luaL_loadbufferx(L, text, size, name, "t") == LUA_OK) {
            lua_pushcfunction(L, charge_protected);
            lua_pushinteger(L, 2);  // as the front end and the compile are charged
            if (int rc = lua_pcall(L, 1, 0, 0); rc != LUA_OK) {
                lua_remove(L, -2);
                return rc;
            }
            return LUA_OK;
        }
        lua_pop(L, 1);
    }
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
