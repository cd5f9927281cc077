// Library functions whose work grows with an argument, bound for the run watch:
// the count hook sees only virtual-machine instructions, so a single call into C
// (a move over 10^15 indices, a sort, a full collection) would otherwise run on
// past the limit.
#pragma once
#include <lua5.3/lua.hpp>

// Replaces table.move, insert, remove, sort and concat by versions that bill each
// slice of elements or comparisons to the watch, and wraps table.unpack so that the
// clock is looked at when it returns (collectgarbage is the host's, scripthost.cpp).
// The table library is at index table.
void script_library_bind(lua_State* L, int table);
// Replaces string.format (string table at index string) by one that quotes a long
// string under %q a slice at a time, billing each slice; every other call goes to the
// stock function as it is.
void script_format_bind(lua_State* L, int string);
// Runs the stock function in upvalue 1 on this call's arguments as this very call, so
// that its errors name the function and the caller's line as the stock library's do;
// its results.
int script_call_stock(lua_State* L);
