// Helpers shared by the expression tests: a sandboxed state with the unit
// globals and evaluation of dialect chunks in it.
#pragma once
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "expr/dload.h"
#include "expr/scripthost.h"

extern char** environ;

// Runs the stock interpreter with an argument vector; its standard output.
inline std::string run_lua53(const std::string& script)
{
    int fds[2];
    if (pipe(fds) != 0) return "pipe failed";
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
    posix_spawn_file_actions_addclose(&fa, fds[0]);
    std::string arg_e = "-e";
    std::vector<char*> argv = {const_cast<char*>("lua5.3"), arg_e.data(), const_cast<char*>(script.c_str()),
                               nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, "lua5.3", &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    close(fds[1]);
    std::string out;
    char buf[4096];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, (size_t)n);
    close(fds[0]);
    if (rc != 0) return "spawn failed";
    int status = 0;
    waitpid(pid, &status, 0);
    return out;
}

inline std::vector<std::string> split_lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t p; (p = text.find('\n', start)) != std::string::npos; start = p + 1)
        lines.push_back(text.substr(start, p - start));
    return lines;
}

// Formats a value the same way in both interpreters.
inline const char* k_describe =
    "local function describe(ok, v) "
    "if not ok then return 'error' end "
    "if math.type(v) == 'float' then return string.format('float %.17g', v) end "
    "if math.type(v) == 'integer' then return string.format('int %d', v) end "
    "return type(v) .. ' ' .. tostring(v) end ";

// Plain allocator for the front end when no state is involved.
inline void* test_alloc(void*, void* block, size_t, size_t n)
{
    if (n == 0) {
        free(block);
        return nullptr;
    }
    return realloc(block, n);
}

class SandboxState {
public:
    explicit SandboxState(const char16_t* unit = u"mm")
    {
        L = script_state_new(script_budget_new(SCRIPT_BUDGET_MAX));
        if (!L) return;
        opened = script_state_open(L);
        lua_pushcfunction(L, define_units);
        lua_pushlightuserdata(L, const_cast<char16_t*>(unit));
        lua_pcall(L, 1, 0, 0);
    }
    ~SandboxState() { script_state_close(L); }
    SandboxState(const SandboxState&) = delete;
    SandboxState& operator=(const SandboxState&) = delete;

    // Compiles and runs a dialect chunk named "String"; "" on success with the
    // results left on the stack, else the error message (stack emptied).
    std::string run(const std::string& chunk, int nresults = 1)
    {
        lua_settop(L, 0);
        int status = dialect_load_buffer(L, chunk.data(), chunk.size(), "String");
        if (status == LUA_OK) status = lua_pcall(L, 0, nresults, 0);
        if (status == LUA_OK) return "";
        std::string msg = lua_tostring(L, -1) ? lua_tostring(L, -1) : "?";
        lua_settop(L, 0);
        return msg;
    }
    // The first result as text: "int 12", "float 0.5", "nil", "boolean true", "string x".
    std::string value(const std::string& chunk)
    {
        std::string err = run(chunk);
        if (!err.empty()) return "error: " + err;
        return describe(-1);
    }
    std::string describe(int idx)
    {
        char buf[64];
        if (lua_isinteger(L, idx)) {
            snprintf(buf, sizeof buf, "int %lld", (long long)lua_tointeger(L, idx));
            return buf;
        }
        if (lua_type(L, idx) == LUA_TNUMBER) {
            snprintf(buf, sizeof buf, "float %.17g", lua_tonumber(L, idx));
            return buf;
        }
        if (lua_isnil(L, idx)) return "nil";
        if (lua_type(L, idx) == LUA_TBOOLEAN) return lua_toboolean(L, idx) ? "boolean true" : "boolean false";
        if (lua_type(L, idx) == LUA_TSTRING) return std::string("string ") + lua_tostring(L, idx);
        return lua_typename(L, lua_type(L, idx));
    }

    lua_State* L = nullptr;
    int opened = -1;

private:
    static int define_units(lua_State* L)
    {
        script_define_units(L, static_cast<const char16_t*>(lua_touserdata(L, 1)));
        return 0;
    }
};
