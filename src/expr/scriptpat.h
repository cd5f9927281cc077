// Pattern matching of the sandbox's string library (find, match, gmatch, gsub)
// with Lua 5.3's pattern language and results, but watched: the backtracking
// work counts against the state's run limits, so a pattern that would take
// forever inside one C call ends with the run-time limit error instead.
#pragma once
#include <lua5.3/lua.hpp>

// Replaces find, match, gmatch and gsub in the string table at index idx.
void script_patterns_install(lua_State* L, int idx);
