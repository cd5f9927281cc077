// Scanner of the expression dialect: Lua 5.3 tokens plus the unit words, the
// foot and inch marks after numbers and the recall mark (backtick).
#pragma once
#include <cstddef>
#include <cstdint>

enum DlexToken {
    DLEX_FIRST_RESERVED = 257,
    DLEX_AND = 257, DLEX_BREAK, DLEX_DO, DLEX_ELSE, DLEX_ELSEIF, DLEX_END, DLEX_FALSE,
    DLEX_FOR, DLEX_FUNCTION, DLEX_GOTO, DLEX_IF, DLEX_IN, DLEX_LOCAL, DLEX_NIL, DLEX_NOT,
    DLEX_OR, DLEX_REPEAT, DLEX_RETURN, DLEX_THEN, DLEX_TRUE, DLEX_UNTIL, DLEX_WHILE,
    // unit words (`in` above is the inch word as well)
    DLEX_M, DLEX_DM, DLEX_CM, DLEX_MM, DLEX_YD, DLEX_FT, DLEX_PT,
    DLEX_IDIV, DLEX_CONCAT, DLEX_DOTS, DLEX_EQ, DLEX_GE, DLEX_LE, DLEX_NE,
    DLEX_SHL, DLEX_SHR, DLEX_DBCOLON, DLEX_EOS,
    DLEX_FLT, DLEX_INT, DLEX_NAME, DLEX_STRING
};

constexpr int DLEX_BACKTICK = '`';
constexpr int DLEX_NUM_RESERVED = DLEX_PT - DLEX_FIRST_RESERVED + 1;  // 29

struct DlexTok {
    int token = 0;
    int64_t ival = 0;
    double fval = 0;
    // Source bytes of the token (strings and numerals are re-emitted as written).
    size_t begin = 0, end = 0;
    size_t prev_end = 0;  // end of the token scanned before this one
    int line = 1;      // line where the token starts
    int end_line = 1;  // line where it ends (long strings span lines)
    // Word of a name or unit token, or the mark's word ("in", "ft").
    const char* word = nullptr;
    size_t word_len = 0;
};

// Growable byte buffer that takes its memory from a caller's allocator
// (the script state's budget), so a translation counts against the budget.
struct DlexBuffer {
    char* data = nullptr;
    size_t len = 0;
    size_t cap = 0;
    void* (*alloc)(void* ud, void* block, size_t old_size, size_t new_size) = nullptr;
    void* ud = nullptr;
};

// Appends n bytes; 0, or -8001 when the allocator refuses.
int dlex_buffer_add(DlexBuffer* b, const char* s, size_t n);
void dlex_buffer_free(DlexBuffer* b);

struct DlexSource {
    int (*read)(void* ctx, const char** src, size_t* len) = nullptr;
    void* ctx = nullptr;
};

struct DlexState {
    const char* src = nullptr;
    size_t len = 0;
    size_t pos = 0;
    int current = 0;      // character at pos, or -1 at the end
    int linenumber = 1;
    int lastline = 1;
    DlexTok t;         // current token
    DlexTok ahead;     // lookahead token, valid when has_ahead
    bool has_ahead = false;
    size_t last_end = 0;  // end of the token scanned last
    DlexBuffer buff;      // characters of the token read last (for "near" texts)
    // A name read last is not copied into buff: its text is read from the source here.
    const char* word = nullptr;
    size_t word_len = 0;
    const char* chunkid = nullptr;  // formatted chunk name for messages
    // Set when scanning fails: the complete message.
    DlexBuffer error;
    bool failed = false;
    bool out_of_memory = false;
    // A text that grows while it is read (a load's reader), asked for more only when
    // the scanner needs the byte at len: it sets src and len to the whole text so far
    // and returns 1 when it added bytes, 0 at the end of the text, -1 when reading
    // failed (the scan then fails with no message and input_failed set).
    DlexSource more;
    bool input_ended = false;
    bool input_failed = false;
};

// Prepares scanning of src (not copied); chunkid is the formatted chunk name. With
// more given, src holds the text read so far (its first piece) and grows on demand.
void dlex_setinput(DlexState* ls, const char* src, size_t len, const char* chunkid,
                   void* (*alloc)(void*, void*, size_t, size_t), void* ud, const DlexSource* more = nullptr);
void dlex_free(DlexState* ls);
// Moves to the next token; false when scanning failed (message in ls->error).
bool dlex_next(DlexState* ls);
// Writes the complete message of an error at the current line into ls->error and marks
// the scan failed; token is the "near" token (0 for none).
void dlex_error_message(DlexState* ls, const char* msg, int token);
// Reads the token after the current one without consuming; its code, or -1 on failure.
int dlex_lookahead(DlexState* ls);

// Text of a token code for messages: 'x', 'while', '<eof>', <name>...
// Writes into out (at least 32 bytes).
void dlex_token2str(int token, char* out, size_t size);

// Formats a chunk name as Lua does for messages ([string "..."], =name, @file).
void dlex_chunkid(char* out, const char* source);

// 1 when the word is one of the 29 reserved words of the dialect.
int expr_is_reserved_word(const char* word, size_t len);

// 1 when some run of name characters in the text is one of the seven unit words
// (strings and comments included: a false alarm is possible, a miss is not). A text
// the stock compiler accepts means the same in the dialect unless it has such a run.
int dlex_has_unit_word(const char* s, size_t len);

// Lua's own reading of a numeral (integer first, then float); 0 integer,
// 1 float, -1 not a number.
int dlex_str2number(const char* s, size_t len, int64_t* ival, double* fval);
