// Loading of dialect chunks into a Lua state: the text goes through the dialect
// front end and the stock loader gets the standard chunk, text only (a binary
// chunk is never loaded).
#pragma once
#include <cstddef>

#include <lua5.3/lua.hpp>

// Longest chunk text compiled. Compiling runs in C, out of the count hook's sight:
// this bounds it to a fraction of a second; a longer text gets the run-time limit
// error. Typed numbers and parameter texts are a few hundred bytes.
constexpr size_t DIALECT_TEXT_MAX = 1 << 20;

// Reads the chunk through reader, translates and compiles it; pushes the function
// or the error message and returns the Lua status, the stock compiler's own where it
// stops first. Runs protected: never raises. Any state will do; the run watch bills
// the compile only in states made by script_state_new.
int dialect_load(lua_State* L, lua_Reader reader, void* data, const char* chunkname);
int dialect_load_buffer(lua_State* L, const char* text, size_t size, const char* chunkname);

// The base library's load(chunk [, chunkname [, mode [, env]]]) for the sandbox:
// reads the dialect and refuses binary chunks whatever the mode says.
int dialect_lua_load(lua_State* L);
