/*
 * Splits Lua-like source text, extended with length units, into tokens on request. dlex_setinput
 * points the state at the text; dlex_next then fills the current token, and dlex_lookahead reads
 * one token further and parks it for the next dlex_next. The text may arrive in pieces: the reader
 * callback is called only when the scanner needs a byte beyond those it has. Errors inside the
 * scanner are thrown and stop in scan, which returns false; the failed flag then blocks further
 * scanning until new input is set. Names point into the source text, while strings and numerals
 * are collected in a scratch buffer that each scan empties.
 */
#include "expr/dlex.h"

#include "core/memheap.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>

namespace {

// Indexed by token code minus DLEX_FIRST_RESERVED, so the order must match the codes. The reserved
// words come first and the unit words directly after the keywords; dlex_has_unit_word depends on
// that.
const char* const k_tokens[] = {
    "and", "break", "do", "else", "elseif", "end", "false", "for", "function", "goto", "if",
    "in", "local", "nil", "not", "or", "repeat", "return", "then", "true", "until", "while",
    "m", "dm", "cm", "mm", "yd", "ft", "pt",
    "//", "..", "...", "==", ">=", "<=", "~=", "<<", ">>", "::", "<eof>",
    "<number>", "<integer>", "<name>", "<string>"};

// Outside the range of a byte, so a NUL byte in the text is not taken for the end.
constexpr int EOZ = -1;

// These tests cover ASCII only and do not ask the locale. EOZ fails them all, so a run of
// characters also stops at the end of the text.
bool is_alpha(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool is_digit(int c) { return c >= '0' && c <= '9'; }
bool is_alnum(int c) { return is_alpha(c) || is_digit(c); }
bool is_xdigit(int c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool is_print(int c) { return c >= 0x20 && c < 0x7f; }
// Expects a character that passed is_xdigit. Setting bit 0x20 folds capitals: 'B' becomes 'b', and
// 1 + 10 gives 11.
int hexvalue(int c) { return is_digit(c) ? c - '0' : (c | 0x20) - 'a' + 10; }
bool is_newline(int c) { return c == '\n' || c == '\r'; }

// Carries nothing, since the message and the flags are already in the state.
struct LexFail {};

// Moves a word pointer that points into the text read so far along with the text.
void rebase(const char*& word, uintptr_t old_begin, size_t old_len, const char* src)
{
    // Compared as integers, because the old block may be gone by now. Words that lie elsewhere,
    // such as the fixed "in" and "ft" of the unit marks, are left alone.
    const uintptr_t w = reinterpret_cast<uintptr_t>(word);
    if (word && w >= old_begin && w < old_begin + old_len) word = src + (w - old_begin);
}

// The byte at pos once the text has run out of read bytes: the reader is asked for
// more, as the stock scanner asks for it, only now that the byte is needed. Kept out of line,
// so that the step over a read byte stays small.
[[gnu::noinline]] int read_more(DlexState* ls)
{
    if (!ls->more.read || ls->input_ended) return EOZ;
    const uintptr_t old_begin = reinterpret_cast<uintptr_t>(ls->src);
    const size_t old_len = ls->len;
    // The reader replaces src and len, and the text it gives must still begin with the bytes read
    // so far, because pos and the token offsets go on counting from the same start.
    const int r = ls->more.read(ls->more.ctx, &ls->src, &ls->len);
    // A failed read sets input_failed and writes no message, which tells it from an error in the
    // text.
    if (r < 0) {
        ls->input_failed = true;
        ls->failed = true;
        throw LexFail{};
    }
    if (reinterpret_cast<uintptr_t>(ls->src) != old_begin) {
        rebase(ls->word, old_begin, old_len, ls->src);
        rebase(ls->t.word, old_begin, old_len, ls->src);
        rebase(ls->ahead.word, old_begin, old_len, ls->src);
    }
    // A reader that brings nothing new ends the input for good; it is not asked again.
    if (r == 0 || ls->pos >= ls->len) {
        ls->input_ended = true;
        return EOZ;
    }
    return (unsigned char)ls->src[ls->pos];
}

void advance(DlexState* ls)
{
    ++ls->pos;
    // The cast to unsigned keeps bytes from 0x80 up positive, so 0xFF cannot be mistaken for EOZ.
    ls->current = ls->pos < ls->len ? (unsigned char)ls->src[ls->pos] : read_more(ls);
}

// Runs of blanks and of name characters are walked over in one loop: most of a long
// text is indentation and names. (The scanner comes back for blanks in the next piece
// of a growing text; a name goes on there.)
void skip_blanks(DlexState* ls)
{
    size_t p = ls->pos + 1;
    while (p < ls->len && (ls->src[p] == ' ' || ls->src[p] == '\t')) ++p;
    // Steps back by one so that advance makes the last step and asks for more text where needed.
    ls->pos = p - 1;
    advance(ls);
}

void skip_name(DlexState* ls)
{
    // advance may have brought in another piece of text, in which case the name goes on there and
    // the inner loop runs again.
    do {
        size_t p = ls->pos + 1;
        while (p < ls->len && is_alnum((unsigned char)ls->src[p])) ++p;
        ls->pos = p - 1;
        advance(ls);
    } while (is_alnum(ls->current));
}

void save(DlexState* ls, int c)
{
    DlexBuffer& b = ls->buff;
    if (b.len < b.cap) {
        b.data[b.len++] = (char)c;
        return;
    }
    char ch = (char)c;
    // A failure is only noted here, which spares the callers a test for each character. scan
    // reports it once the token is complete.
    if (dlex_buffer_add(&b, &ch, 1) != 0) ls->out_of_memory = true;
}

void save_and_next(DlexState* ls)
{
    save(ls, ls->current);
    advance(ls);
}

// Stops at 0, because the buffer can hold fewer characters than expected after a failed save.
void buffremove(DlexState* ls, size_t n) { ls->buff.len = ls->buff.len >= n ? ls->buff.len - n : 0; }

void add_text(DlexBuffer* b, const char* s, bool* oom)
{
    if (dlex_buffer_add(b, s, strlen(s)) != 0) *oom = true;
}

}  // namespace

// "<chunk>:<line>: <msg> near <token>" as the stock scanner writes it: token 0 (none,
// or a NUL byte read as a token) adds no "near", and a token text ends at a NUL.
void dlex_error_message(DlexState* ls, const char* msg, int token)
{
    char head[64];
    // The new message replaces the one before it.
    ls->error.len = 0;
    add_text(&ls->error, ls->chunkid, &ls->out_of_memory);
    snprintf(head, sizeof head, ":%d: ", ls->linenumber);
    add_text(&ls->error, head, &ls->out_of_memory);
    add_text(&ls->error, msg, &ls->out_of_memory);
    if (token) {
        add_text(&ls->error, " near ", &ls->out_of_memory);
        if (token == DLEX_NAME || token == DLEX_STRING || token == DLEX_FLT || token == DLEX_INT) {
            // A name is quoted from the source text, everything else from the scratch buffer,
            // which holds the token as far as it was read.
            const char* text = ls->word ? ls->word : ls->buff.data ? ls->buff.data : "";
            const size_t len = ls->word ? ls->word_len : ls->buff.len;
            add_text(&ls->error, "'", &ls->out_of_memory);
            if (dlex_buffer_add(&ls->error, text, strnlen(text, len)) != 0) ls->out_of_memory = true;
            add_text(&ls->error, "'", &ls->out_of_memory);
        } else {
            char t[48];
            dlex_token2str(token, t, sizeof t);
            add_text(&ls->error, t, &ls->out_of_memory);
        }
    }
    ls->failed = true;
}

namespace {

[[noreturn]] void lexerror(DlexState* ls, const char* msg, int token)
{
    dlex_error_message(ls, msg, token);
    throw LexFail{};
}

void inclinenumber(DlexState* ls)
{
    int old = ls->current;
    advance(ls);
    // CR LF and LF CR count as one line break, while two equal characters count as two.
    if (is_newline(ls->current) && ls->current != old) advance(ls);
    if (++ls->linenumber >= 0x7fffffff) lexerror(ls, "chunk has too many lines", 0);
}

bool check_next1(DlexState* ls, int c)
{
    // Consumes the character without saving it, unlike check_next2.
    if (ls->current != c) return false;
    advance(ls);
    return true;
}

// set must have exactly two characters, the two spellings of one letter or the two signs.
bool check_next2(DlexState* ls, const char* set)
{
    if (ls->current == set[0] || ls->current == set[1]) {
        save_and_next(ls);
        return true;
    }
    return false;
}

// Count of '=' between brackets, or -(count)-1 when the second bracket is missing.
int skip_sep(DlexState* ls)
{
    // "[==[" gives 2, a plain "[" gives -1 and "[=" without a second bracket gives -2. The second
    // bracket is left as the current character, and what was passed stays in the buffer.
    int count = 0;
    int s = ls->current;
    save_and_next(ls);
    while (ls->current == '=') {
        save_and_next(ls);
        ++count;
    }
    return ls->current == s ? count : -count - 1;
}

void read_long_string(DlexState* ls, bool keep, int sep)
{
    int line = ls->linenumber;
    save_and_next(ls);
    // A line break directly after the opening bracket does not belong to the string.
    if (is_newline(ls->current)) inclinenumber(ls);
    for (;;) {
        switch (ls->current) {
        case EOZ: {
            char msg[80];
            snprintf(msg, sizeof msg, "unfinished long %s (starting at line %d)", keep ? "string" : "comment",
                     line);
            lexerror(ls, msg, DLEX_EOS);
        }
        case ']':
            // When the count differs, a second ']' is still unread, so it can open the real
            // delimiter. The characters passed are already saved as part of the string.
            if (skip_sep(ls) == sep) {
                save_and_next(ls);
                return;
            }
            break;
        case '\n':
        case '\r':
            // Every kind of line break is stored as a single '\n'.
            save(ls, '\n');
            inclinenumber(ls);
            // A comment's text is not needed; emptying the buffer on each line keeps it small.
            if (!keep) ls->buff.len = 0;
            break;
        default:
            if (keep)
                save_and_next(ls);
            else
                advance(ls);
        }
    }
}

void esccheck(DlexState* ls, bool ok, const char* msg)
{
    if (!ok) {
        // Adds the offending character, so that the message shows the escape up to and including
        // it.
        if (ls->current != EOZ) save_and_next(ls);
        lexerror(ls, msg, DLEX_STRING);
    }
}

int gethexa(DlexState* ls)
{
    // Saves the character before the digit and checks the digit, which stays current and unsaved.
    // The callers' counts for buffremove depend on this.
    save_and_next(ls);
    esccheck(ls, is_xdigit(ls->current), "hexadecimal digit expected");
    return hexvalue(ls->current);
}

int readhexaesc(DlexState* ls)
{
    int r = gethexa(ls);
    r = (r << 4) + gethexa(ls);
    // For \x41 the buffer has gained 'x' and '4', while '1' is still current. Both are removed
    // here; the backslash and the last digit are dealt with at read_save.
    buffremove(ls, 2);
    return r;
}

unsigned long readutf8esc(DlexState* ls)
{
    size_t i = 4;
    save_and_next(ls);
    esccheck(ls, ls->current == '{', "missing '{'");
    unsigned long r = (unsigned long)gethexa(ls);
    for (;;) {
        save_and_next(ls);
        if (!is_xdigit(ls->current)) break;
        ++i;
        r = (r << 4) + (unsigned long)hexvalue(ls->current);
        // Tested after each digit, so a long row of digits cannot overflow r.
        esccheck(ls, r <= 0x10FFFF, "UTF-8 value too large");
    }
    esccheck(ls, ls->current == '}', "missing '}'");
    advance(ls);
    buffremove(ls, i);
    return r;
}

void utf8esc(DlexState* ls)
{
    unsigned long x = readutf8esc(ls);
    char b[8];
    int n = 0;
    if (x < 0x80) {
        b[n++] = (char)x;
    } else {
        // Lua writes up to 6 bytes (31-bit code points); 0x10FFFF needs at most 4.
        char tmp[8];
        int k = 0;
        // The largest value that still fits in the lead byte; it halves with each continuation
        // byte. For 0x20AC the loop writes AC and 82, leaves x = 2 with mfb = 0x0F, and the lead
        // byte becomes E2. The bytes come out last first and are turned round below.
        unsigned long mfb = 0x3f;
        do {
            tmp[k++] = (char)(0x80 | (x & 0x3f));
            x >>= 6;
            mfb >>= 1;
        } while (x > mfb);
        tmp[k++] = (char)((~mfb << 1) | x);
        while (k > 0) b[n++] = tmp[--k];
    }
    for (int i = 0; i < n; ++i) save(ls, (unsigned char)b[i]);
}

int readdecesc(DlexState* ls)
{
    int r = 0;
    size_t i = 0;
    // Takes at most three digits, so \0651 is the character 65 followed by a plain '1'.
    for (; i < 3 && is_digit(ls->current); ++i) {
        r = 10 * r + ls->current - '0';
        save_and_next(ls);
    }
    esccheck(ls, r <= 255, "decimal escape too large");
    // Removes the digits only; the backslash goes at only_save.
    buffremove(ls, i);
    return r;
}

void read_string(DlexState* ls, int del)
{
    // Both quotes are kept in the buffer around the text, so whoever takes the string has to leave
    // them out.
    save_and_next(ls);
    while (ls->current != del) {
        switch (ls->current) {
        case EOZ:
            lexerror(ls, "unfinished string", DLEX_EOS);
        case '\n':
        case '\r':
            lexerror(ls, "unfinished string", DLEX_STRING);
        case '\\': {
            int c;
            save_and_next(ls);
            // The cases leave by three labels. read_save steps over the escape's last character,
            // only_save swaps the saved backslash for c, and no_save is for escapes that have
            // already put the buffer right.
            switch (ls->current) {
            case 'a': c = '\a'; goto read_save;
            case 'b': c = '\b'; goto read_save;
            case 'f': c = '\f'; goto read_save;
            case 'n': c = '\n'; goto read_save;
            case 'r': c = '\r'; goto read_save;
            case 't': c = '\t'; goto read_save;
            case 'v': c = '\v'; goto read_save;
            case 'x': c = readhexaesc(ls); goto read_save;
            case 'u': utf8esc(ls); goto no_save;
            case '\n':
            case '\r':
                // Consumes the whole line break, so the next character is already current and
                // read_save would skip one too many.
                inclinenumber(ls);
                c = '\n';
                goto only_save;
            case '\\':
            case '"':
            case '\'':
                c = ls->current;
                goto read_save;
            case EOZ:
                // The outer loop meets the same end again and reports the unfinished string.
                goto no_save;
            case 'z':
                // \z adds nothing to the string: the backslash is taken out and the white space
                // after it is skipped, line breaks included.
                buffremove(ls, 1);
                advance(ls);
                while (ls->current == ' ' || ls->current == '\t' || ls->current == '\v' || ls->current == '\f' ||
                       is_newline(ls->current)) {
                    if (is_newline(ls->current))
                        inclinenumber(ls);
                    else
                        advance(ls);
                }
                goto no_save;
            default:
                esccheck(ls, is_digit(ls->current), "invalid escape sequence");
                c = readdecesc(ls);
                goto only_save;
            }
        read_save:
            advance(ls);
        only_save:
            buffremove(ls, 1);
            save(ls, c);
        no_save:
            break;
        }
        default:
            save_and_next(ls);
        }
    }
    save_and_next(ls);
}

// Numerals stop at the first letter that is not their exponent letter, so that
// a unit word can follow a number directly (12cm).
int read_numeral(DlexState* ls, DlexTok* tok)
{
    const char* expo = "Ee";
    int first = ls->current;
    // For a number such as .5 the point was saved by llex, and first is the digit after it.
    save_and_next(ls);
    bool hex = false;
    if (first == '0' && (ls->current == 'x' || ls->current == 'X')) {
        save_and_next(ls);
        expo = "Pp";
        hex = true;
    }
    for (;;) {
        // Tested before the digits. In a hexadecimal number 'e' is a digit and only 'p' starts an
        // exponent, which is why expo was changed above.
        if (check_next2(ls, expo)) {
            check_next2(ls, "-+");
            // Exponent digits are decimal even in a hexadecimal number such as 0x1p4.
            hex = false;
        } else if (hex ? is_xdigit(ls->current) : is_digit(ls->current)) {
            save_and_next(ls);
        } else if (ls->current == '.') {
            save_and_next(ls);
        } else {
            break;
        }
    }
    // With characters missing, the text could convert to a wrong value, so this is checked before
    // the conversion.
    if (ls->out_of_memory) lexerror(ls, "not enough memory", 0);
    int kind = dlex_str2number(ls->buff.data, ls->buff.len, &tok->ival, &tok->fval);
    if (kind < 0) lexerror(ls, "malformed number", DLEX_FLT);
    return kind == 0 ? DLEX_INT : DLEX_FLT;
}

// Reserved words by first letter and length: at most two words share both, so a name
// is compared with two words at most.
struct ReservedIndex {
    // The length of the longest reserved word, "function". A longer word in the table would need a
    // larger value.
    static constexpr int MAX_LEN = 8;
    unsigned char slots[26][MAX_LEN + 1][2] = {};  // word index + 1, 0 = none
    ReservedIndex()
    {
        for (int i = 0; i < DLEX_NUM_RESERVED; ++i) {
            const size_t n = strlen(k_tokens[i]);
            unsigned char* slot = slots[k_tokens[i][0] - 'a'][n];
            // "if" and "in" share first letter and length, so the second word goes to slot 1. A
            // third such word would overwrite it, so new words must keep to two per letter and
            // length.
            slot[slot[0] ? 1 : 0] = (unsigned char)(i + 1);
        }
    }
};

const ReservedIndex k_reserved_index;

int find_reserved(const char* w, size_t n)
{
    // Keeps both indexes inside the table; all reserved words start with a small letter.
    if (n == 0 || n > size_t(ReservedIndex::MAX_LEN) || w[0] < 'a' || w[0] > 'z') return 0;
    for (unsigned char entry : k_reserved_index.slots[w[0] - 'a'][n]) {
        if (entry == 0) return 0;
        const char* word = k_tokens[entry - 1];
        // The table position already vouches for the first letter and the length.
        size_t i = 1;
        while (i < n && word[i] == w[i]) ++i;
        if (i == n) return DLEX_FIRST_RESERVED + entry - 1;
    }
    return 0;
}

// One token; prev is the code of the token before it (unit marks follow numbers and the backtick).
int llex(DlexState* ls, DlexTok* tok, int prev)
{
    // This discards the text of the token before, also when the scan is a lookahead. A string's
    // text must be taken from the buffer before asking for another token.
    ls->buff.len = 0;
    ls->word = nullptr;
    tok->word = nullptr;
    tok->word_len = 0;
    for (;;) {
        // Set again on each turn, so blanks and comments skipped on the way do not count as part
        // of the token.
        tok->begin = ls->pos;
        tok->line = ls->linenumber;
        switch (ls->current) {
        case '\n':
        case '\r':
            inclinenumber(ls);
            break;
        case ' ':
        case '\f':
        case '\t':
        case '\v':
            skip_blanks(ls);
            break;
        case '-':
            advance(ls);
            if (ls->current != '-') return '-';
            advance(ls);
            if (ls->current == '[') {
                // Only a complete opening such as "--[[" or "--[=[" starts a long comment.
                // Otherwise the brackets read here belong to a comment that runs to the end of the
                // line.
                int sep = skip_sep(ls);
                ls->buff.len = 0;
                if (sep >= 0) {
                    read_long_string(ls, false, sep);
                    ls->buff.len = 0;
                    break;
                }
            }
            while (!is_newline(ls->current) && ls->current != EOZ) advance(ls);
            break;
        case '[': {
            int sep = skip_sep(ls);
            if (sep >= 0) {
                read_long_string(ls, true, sep);
                return DLEX_STRING;
            }
            // A single '[' is a token of its own, but '[' followed by '=' can be nothing other
            // than a long string opening.
            if (sep != -1) lexerror(ls, "invalid long string delimiter", DLEX_STRING);
            return '[';
        }
        case '=':
            advance(ls);
            return check_next1(ls, '=') ? (int)DLEX_EQ : (int)'=';
        case '<':
            advance(ls);
            if (check_next1(ls, '=')) return DLEX_LE;
            if (check_next1(ls, '<')) return DLEX_SHL;
            return '<';
        case '>':
            advance(ls);
            if (check_next1(ls, '=')) return DLEX_GE;
            if (check_next1(ls, '>')) return DLEX_SHR;
            return '>';
        case '/':
            advance(ls);
            return check_next1(ls, '/') ? (int)DLEX_IDIV : (int)'/';
        case '~':
            advance(ls);
            return check_next1(ls, '=') ? (int)DLEX_NE : (int)'~';
        case ':':
            advance(ls);
            return check_next1(ls, ':') ? (int)DLEX_DBCOLON : (int)':';
        case '"':
        case '\'': {
            // After a number or a backtick a quote is a unit mark: 5' is feet, while 5" and 5''
            // are inches. Blanks between them make no difference, since only the token before
            // counts.
            if (prev == DLEX_FLT || prev == DLEX_INT || prev == DLEX_BACKTICK) {
                int c = ls->current;
                advance(ls);
                if (c == '"' || check_next1(ls, '\'')) {
                    tok->word = "in";
                    tok->word_len = 2;
                    // The inch has no token of its own and shares the one of the keyword "in".
                    return DLEX_IN;
                }
                tok->word = "ft";
                tok->word_len = 2;
                return DLEX_FT;
            }
            read_string(ls, ls->current);
            return DLEX_STRING;
        }
        case '.':
            // Saved before its meaning is known, because the point may begin a numeral such as .5.
            save_and_next(ls);
            if (check_next1(ls, '.')) return check_next1(ls, '.') ? DLEX_DOTS : DLEX_CONCAT;
            if (!is_digit(ls->current)) return '.';
            return read_numeral(ls, tok);
        case '0': case '1': case '2': case '3': case '4':
        case '5': case '6': case '7': case '8': case '9':
            return read_numeral(ls, tok);
        case EOZ:
            return DLEX_EOS;
        default:
            if (is_alpha(ls->current)) {
                skip_name(ls);
                // Taken after skip_name, which may have moved the text; begin is an offset and
                // still holds.
                tok->word = ls->src + tok->begin;
                tok->word_len = ls->pos - tok->begin;
                ls->word = tok->word;
                ls->word_len = tok->word_len;
                int r = find_reserved(tok->word, tok->word_len);
                return r ? r : DLEX_NAME;
            } else {
                int c = ls->current;
                advance(ls);
                return c;
            }
        }
    }
}

bool scan(DlexState* ls, DlexTok* tok, int prev)
{
    if (ls->failed) return false;
    try {
        tok->token = llex(ls, tok, prev);
        // Reports a failed save from anywhere in the token; otherwise a shortened string would
        // pass as complete.
        if (ls->out_of_memory) lexerror(ls, "not enough memory", 0);
    } catch (const LexFail&) {
        return false;
    }
    tok->end = ls->pos;
    tok->end_line = ls->linenumber;
    tok->prev_end = ls->last_end;
    ls->last_end = tok->end;
    return true;
}

}  // namespace

// Returns 0, or -8001 when no memory is to be had, in which case the old contents stay. Room
// doubles from 64 bytes, so 100 bytes added to an empty buffer get a block of 128.
int dlex_buffer_add(DlexBuffer* b, const char* s, size_t n)
{
    if (n == 0) return 0;
    if (b->len + n > b->cap) {
        size_t cap = b->cap ? b->cap : 64;
        while (cap < b->len + n) {
            // Gives up long before the doubling could wrap around.
            if (cap > ((size_t)1 << 40)) return -8001;
            cap *= 2;
        }
        // The allocator receives the old and the new size, and a new size of 0 frees the block, as
        // dlex_buffer_free uses it.
        void* p = b->alloc(b->ud, b->data, b->data ? b->cap : 0, cap);
        if (!p) return -8001;
        b->data = (char*)p;
        b->cap = cap;
    }
    memcpy(b->data + b->len, s, n);
    b->len += n;
    return 0;
}

void dlex_buffer_free(DlexBuffer* b)
{
    if (b->data) b->alloc(b->ud, b->data, b->cap, 0);
    b->data = nullptr;
    b->len = b->cap = 0;
}

// src and chunkid are kept as pointers, not copied, so both must outlive the scanning. Buffers
// left from an earlier input are not freed here; dlex_free has to come first.
void dlex_setinput(DlexState* ls, const char* src, size_t len, const char* chunkid,
                   void* (*alloc)(void*, void*, size_t, size_t), void* ud, const DlexSource* more)
{
    ls->src = src;
    ls->len = len;
    ls->more = more ? *more : DlexSource{};
    ls->input_ended = len == 0;  // an empty first piece ends the text
    ls->input_failed = false;
    ls->pos = 0;
    ls->current = len > 0 ? (unsigned char)src[0] : EOZ;
    ls->linenumber = 1;
    ls->lastline = 1;
    ls->t = DlexTok{};
    ls->t.token = 0;  // the first token is read after "no token"
    ls->has_ahead = false;
    ls->chunkid = chunkid;
    ls->buff = DlexBuffer{};
    ls->buff.alloc = alloc;
    ls->buff.ud = ud;
    // Both buffers are still empty, so the copy hands on only the allocator and they grow apart
    // from each other.
    ls->error = ls->buff;
    ls->failed = false;
    ls->out_of_memory = false;
}

void dlex_free(DlexState* ls)
{
    dlex_buffer_free(&ls->buff);
    dlex_buffer_free(&ls->error);
}

bool dlex_next(DlexState* ls)
{
    // Taken before the scan, so it is the line on which the last scanned token ended.
    ls->lastline = ls->linenumber;
    if (ls->has_ahead) {
        ls->t = ls->ahead;
        ls->has_ahead = false;
        return true;
    }
    // Read beforehand, since the scan overwrites the token.
    int prev = ls->t.token;
    return scan(ls, &ls->t, prev);
}

int dlex_lookahead(DlexState* ls)
{
    if (!ls->has_ahead) {
        // Scans with the current token as the one before, so a quote after a number is a unit mark
        // here too. The failure result -1 is no token code.
        if (!scan(ls, &ls->ahead, ls->t.token)) return -1;
        ls->has_ahead = true;
    }
    return ls->ahead.token;
}

void dlex_token2str(int token, char* out, size_t size)
{
    if (token < DLEX_FIRST_RESERVED) {
        // '+' gives '+' in quotes, and an unprintable byte such as 7 gives '<\7>'. Reserved words
        // and operators are quoted below, while names in angle brackets such as <eof> stand bare.
        if (is_print(token))
            snprintf(out, size, "'%c'", token);
        else
            snprintf(out, size, "'<\\%d>'", token);
    } else if (token <= DLEX_STRING) {
        const char* s = k_tokens[token - DLEX_FIRST_RESERVED];
        if (token < DLEX_EOS)
            snprintf(out, size, "'%s'", s);
        else
            snprintf(out, size, "%s", s);
    } else {
        snprintf(out, size, "?");
    }
}

// Makes the short name of a chunk for messages. out must have room for 60 bytes, the terminator
// included.
void dlex_chunkid(char* out, const char* source)
{
    const size_t idsize = 60;  // LUA_IDSIZE
    size_t l = strlen(source);
    if (*source == '=') {
        // '=' means that the rest is used literally, cut at its end to 59 characters.
        size_t n = l <= idsize ? l - 1 : idsize - 1;
        memcpy(out, source + 1, n);
        out[n] = '\0';
    } else if (*source == '@') {
        if (l <= idsize) {
            // Copying l bytes from the second character on includes the terminator.
            memcpy(out, source + 1, l);
        } else {
            // A long file name keeps its end, which tells more than its beginning: "..." and the
            // last 56 characters, with the terminator in the 57th byte.
            size_t keep = idsize - 3;
            memcpy(out, "...", 3);
            memcpy(out + 3, source + 1 + l - keep, keep);
        }
    } else {
        const char* nl = strchr(source, '\n');
        // The frame takes 14 characters and the terminator one, which leaves 45 for the source.
        size_t room = idsize - (sizeof("[string \"...\"]") - 1) - 1;
        size_t pos = 0;
        memcpy(out, "[string \"", 9);
        pos = 9;
        if (l < room && !nl) {
            memcpy(out + pos, source, l);
            pos += l;
        } else {
            // Only the first line is shown, so "x=1\ny=2" becomes [string "x=1..."].
            if (nl) l = (size_t)(nl - source);
            if (l > room) l = room;
            memcpy(out + pos, source, l);
            pos += l;
            memcpy(out + pos, "...", 3);
            pos += 3;
        }
        // The third byte copied is the terminator.
        memcpy(out + pos, "\"]", 3);
    }
}

int expr_is_reserved_word(const char* word, size_t len) { return find_reserved(word, len) ? 1 : 0; }

int dlex_has_unit_word(const char* s, size_t len)
{
    static const struct NameChars {
        bool in[256] = {};
        NameChars()
        {
            for (int c = 0; c < 256; ++c) in[c] = is_alnum(c);
        }
    } k_name;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(s);
    const unsigned char* end = p + len;
    while (p < end) {
        if (!k_name.in[*p]) {
            ++p;
            continue;
        }
        const unsigned char* start = p;
        while (p < end && k_name.in[*p]) ++p;
        const size_t n = size_t(p - start);
        // Unit codes start at DLEX_M behind the keywords, so one comparison tells them apart. No
        // unit word has more than two letters, so longer runs skip the lookup.
        if (n <= 2 && find_reserved(reinterpret_cast<const char*>(start), n) >= DLEX_M) return 1;
    }
    return 0;
}

namespace {
int str2number(const char* tmp, int64_t* ival, double* fval);
}

int dlex_str2number(const char* s, size_t len, int64_t* ival, double* fval)
{
    char small[128];
    if (len == 0) return -1;
    // The conversion needs a terminated text, which s need not be. Short numbers are copied to the
    // stack and longer ones to the heap; without memory the answer is -1, as for unreadable text.
    char* tmp = len < sizeof small ? small : static_cast<char*>(mem_heap_malloc(len + 1));
    if (!tmp) return -1;
    memcpy(tmp, s, len);
    tmp[len] = '\0';
    int kind = str2number(tmp, ival, fval);
    if (tmp != small) mem_heap_free(tmp);
    return kind;
}

namespace {

// Returns 0 with ival set, 1 with fval set, or -1 when the text is no number.
int str2number(const char* tmp, int64_t* ival, double* fval)
{
    // Integer first: hexadecimal wraps around, decimal must not overflow.
    {
        const char* p = tmp;
        uint64_t a = 0;
        bool empty = true;
        if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
            for (p += 2; is_xdigit((unsigned char)*p); ++p) {
                // Unsigned arithmetic drops the high digits, so 0xffffffffffffffff gives -1.
                a = a * 16 + (uint64_t)hexvalue((unsigned char)*p);
                empty = false;
            }
        } else {
            const uint64_t maxby10 = (uint64_t)INT64_MAX / 10;
            const int maxlastd = (int)((uint64_t)INT64_MAX % 10);
            for (; is_digit((unsigned char)*p); ++p) {
                int d = *p - '0';
                // Checked before the digit is added: 9223372036854775807 is still an integer,
                // while a last digit of 8 exceeds maxlastd = 7 and the number becomes a float.
                if (a >= maxby10 && (a > maxby10 || d > maxlastd)) {
                    empty = true;
                    p = "x";  // not an integer: try a float
                    break;
                }
                a = a * 10 + (uint64_t)d;
                empty = false;
            }
        }
        // Leftover characters, as in 3.5 or 0x1p4, send the whole text on to the float reading.
        if (!empty && *p == '\0') {
            *ival = (int64_t)a;
            return 0;
        }
    }
    // Both words contain an 'n', which occurs in no numeral, so one test rules them out before
    // strtod_l would accept them.
    if (strpbrk(tmp, "nN")) return -1;  // no 'inf' or 'nan'
    static locale_t c_locale = newlocale(LC_NUMERIC_MASK, "C", (locale_t)0);
    char* end = nullptr;
    double d = strtod_l(tmp, &end, c_locale);
    // The whole text must have been used, otherwise it is malformed.
    if (end == tmp || *end != '\0') return -1;
    *fval = d;
    return 1;
}

}  // namespace
