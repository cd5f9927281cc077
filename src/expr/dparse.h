// Front end of the expression dialect: reads dialect text, decides what compiles
// and writes the equivalent standard Lua 5.3 chunk, token for token on the same
// lines, so that the stock compiler produces the same values, line numbers and
// messages.
#pragma once
#include <cstddef>

#include "expr/dlex.h"

// Status codes as the Lua loader returns them.
constexpr int DPARSE_OK = 0;
constexpr int DPARSE_ERRSYNTAX = 3;  // LUA_ERRSYNTAX
constexpr int DPARSE_ERRMEM = 4;     // LUA_ERRMEM
constexpr int DPARSE_ERRREAD = -1;   // the reader of a growing text failed

// Translates src (len bytes) read under chunkname. On DPARSE_OK, out holds the
// standard chunk; otherwise message holds the complete error message (chunk name,
// line and "near" token, as the stock compiler would write it). On DPARSE_ERRSYNTAX
// out holds the standard text of the tokens before the failure (the stock compiler
// may stop earlier in it, for a limit or a scope error). With as_written given, a text
// that is its own standard chunk (plain Lua) sets *as_written and leaves out empty;
// otherwise out gets a copy. Both buffers take their memory from alloc/ud and must be
// freed with dlex_buffer_free. With more given, src is the first piece of a text read
// on demand (see DlexSource): the text is read no further than the translation needs,
// and DPARSE_ERRREAD, with no message, says that reading it failed.
int dparse_translate(const char* src, size_t len, const char* chunkname,
                     void* (*alloc)(void*, void*, size_t, size_t), void* ud, DlexBuffer* out,
                     DlexBuffer* message, bool* as_written = nullptr, const DlexSource* more = nullptr);
