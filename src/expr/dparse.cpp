/*
 * Recursive-descent parser that writes standard Lua 5.3 text while it reads dialect text.
 * dparse_translate prepares the buffers, allocates the Parser and runs mainfunc, whose statement
 * and expression methods pull tokens from the scanner state and send them on through consume and
 * the emit methods. No syntax tree is built: units, compound fractions, implicit sums, recalls and
 * empty arguments are settled during expression parsing by changing what is emitted. That parsing
 * hangs on an operator context passed by reference through subexpr, simpleexp and integer_term. A
 * failure unwinds as ParseFail and becomes a status code before dparse_translate returns.
 */
#include "expr/dparse.h"

#include <charconv>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

// The order matters twice: the values index k_priority, and is_stock_binop takes OPR_ADD to OPR_OR
// as one range, so the dialect's own operators must stay after OPR_OR.
enum BinOpr {
    OPR_ADD, OPR_SUB, OPR_MUL, OPR_MOD, OPR_POW, OPR_DIV, OPR_IDIV,
    OPR_BAND, OPR_BOR, OPR_BXOR, OPR_SHL, OPR_SHR, OPR_CONCAT,
    OPR_EQ, OPR_LT, OPR_LE, OPR_NE, OPR_GT, OPR_GE, OPR_AND, OPR_OR,
    OPR_IMPL_ADD, OPR_IMPL_SUB, OPR_UNITMUL, OPR_NOBINOPR
};

struct Priority {
    unsigned char left, right;
};

// One row per BinOpr in enum order, with none for OPR_NOBINOPR, which has to be tested before
// indexing. An operator is taken when its left value exceeds the current limit, and its right
// value is the limit for its right operand. Left above right makes it right associative: after ^
// the limit is 13, so a second ^ (14) goes to the inner operand.
const Priority k_priority[] = {
    {10, 10}, {10, 10}, {11, 11}, {11, 11}, {14, 13}, {11, 11}, {11, 11},
    {6, 6}, {4, 4}, {5, 5}, {7, 7}, {7, 7}, {9, 8},
    {3, 3}, {3, 3}, {3, 3}, {3, 3}, {3, 3}, {3, 3}, {2, 2}, {1, 1},
    {10, 10}, {10, 10}, {11, 11}};

// Above * (11) and below ^ (14): -a^b negates the power, while -a*b multiplies the negated a.
constexpr int UNARY_PRIORITY = 12;
constexpr int MAX_LEVELS = 200;  // LUAI_MAXCCALLS
// Each nested function body is entered from a statement or subexpr that has already counted a
// level, so 200 levels plus the main function stay below this size.
constexpr int MAX_FUNCS = 260;

// Operator context: a binary operator code, or one of these.
constexpr int CTX_NONE = -1;
// Kept clear of the BinOpr values, since both kinds of code share one int.
constexpr int CTX_UN_MINUS = 100;
constexpr int CTX_UN_BNOT = 101;
constexpr int CTX_UN_NOT = 102;
constexpr int CTX_UN_LEN = 103;

// What a suffixed expression ended as: exprstat assigns only to EXP_VAR and accepts only EXP_CALL
// as a statement on its own.
enum ExpKind { EXP_OTHER, EXP_VAR, EXP_CALL };

struct ParseFail {};

// Characters the stock scanner would read on into a numeral before them.
bool reads_into_numeral(unsigned char c) { return isalnum(c) || c == '_' || c == '.' || c == '\'' || c == '"'; }

// Relies on the unit tokens from DLEX_M to DLEX_PT being consecutive; the keyword "in" lies
// outside that range and is tested by itself.
bool is_unit_token(int t) { return t == DLEX_IN || (t >= DLEX_M && t <= DLEX_PT); }

int getunopr(int t)
{
    switch (t) {
    case DLEX_NOT: return CTX_UN_NOT;
    case '-': return CTX_UN_MINUS;
    case '~': return CTX_UN_BNOT;
    case '#': return CTX_UN_LEN;
    default: return CTX_NONE;
    }
}

BinOpr getbinopr(int t)
{
    switch (t) {
    case '+': return OPR_ADD;
    case '-': return OPR_SUB;
    case '*': return OPR_MUL;
    case '%': return OPR_MOD;
    case '^': return OPR_POW;
    case '/': return OPR_DIV;
    case DLEX_IDIV: return OPR_IDIV;
    case '&': return OPR_BAND;
    case '|': return OPR_BOR;
    case '~': return OPR_BXOR;
    case DLEX_SHL: return OPR_SHL;
    case DLEX_SHR: return OPR_SHR;
    case DLEX_CONCAT: return OPR_CONCAT;
    case DLEX_NE: return OPR_NE;
    case DLEX_EQ: return OPR_EQ;
    case '<': return OPR_LT;
    case DLEX_LE: return OPR_LE;
    case '>': return OPR_GT;
    case DLEX_GE: return OPR_GE;
    case DLEX_AND: return OPR_AND;
    case DLEX_OR: return OPR_OR;
    // A unit word in operator position stands for a multiplication, so 20cm continues as 20 * cm.
    default: return is_unit_token(t) ? OPR_UNITMUL : OPR_NOBINOPR;
    }
}

bool is_stock_binop(int ctx) { return ctx >= OPR_ADD && ctx <= OPR_OR; }
// Contexts in which a compound term would bind to the wrong operand.
bool binds_tighter(int ctx)
{
    // Right priority above 10 picks * / // % and ^. Unary minus is left out because it spreads
    // over a sum by turning its terms into subtractions; see subtracting.
    return (is_stock_binop(ctx) && k_priority[ctx].right > 10) || ctx == CTX_UN_BNOT || ctx == CTX_UN_NOT ||
           ctx == CTX_UN_LEN;
}
bool subtracting(int ctx) { return ctx == OPR_SUB || ctx == OPR_IMPL_SUB || ctx == CTX_UN_MINUS; }

const char* const k_brackets = "use brackets () to make compound expression understandable";

class Parser {
public:
    DlexState ls;
    DlexBuffer* out = nullptr;
    int out_line = 1;
    // Nesting depth of statement and subexpr together. Every recursive path of the parser passes
    // through one of them, so this also bounds the C++ stack.
    int level = 0;
    // True while the last text written is a generated ')'. Emitting clears it, so the code that
    // writes such a bracket sets it afterwards.
    bool last_generated_close = false;
    bool out_of_memory = false;
    // One entry per open function: vararg decides whether '...' is accepted, and linedefined, 0
    // for the main chunk, goes into limit messages.
    struct Func {
        bool vararg;
        int linedefined;
    } funcs[MAX_FUNCS];
    int nfuncs = 0;

    // ---- output -------------------------------------------------------------
    void put(const char* s, size_t n)
    {
        // The flag is set before the throw because ParseFail carries no cause; dparse_translate
        // reads the flag to tell memory failure from a syntax error.
        if (dlex_buffer_add(out, s, n) != 0) {
            out_of_memory = true;
            throw ParseFail{};
        }
    }
    void goto_line(int line)
    {
        // Only moves forward. If the output is already past the line, the token simply lands on
        // the current output line.
        while (out_line < line) {
            put("\n", 1);
            ++out_line;
        }
    }
    // While every token so far went out as written, in order, the output is the source
    // itself: nothing is written until the first token that is not (a generated one, a
    // skipped one, or one glued to a number, which the stock scanner would read into
    // the numeral); the source up to the last token written then stands for them.
    bool verbatim = true;
    bool* as_written = nullptr;
    // End offset, end line and kind of the last token that went out as written; emit_source
    // compares them with the next token to see whether the source text can still stand for the
    // output.
    size_t raw_end = 0;
    int raw_line = 1;
    int raw_token = 0;
    void leave_verbatim()
    {
        if (!verbatim) return;
        // Cleared first, so later calls return at once and the source prefix is copied a single
        // time.
        verbatim = false;
        put(ls.src, raw_end);
        out_line = raw_line;
    }
    void write_at(int line, const char* s, size_t n)
    {
        goto_line(line);
        // The space keeps neighbouring tokens apart: two minus signs written without it would
        // start a Lua comment.
        put(" ", 1);
        put(s, n);
        last_generated_close = false;
    }
    void emit_at(int line, const char* s, size_t n)
    {
        leave_verbatim();
        write_at(line, s, n);
    }
    void emit_at(int line, const char* s) { emit_at(line, s, strlen(s)); }
    // A source token as written.
    void emit_source(const DlexTok& t)
    {
        if (verbatim) {
            // Glued means no gap after a number and a next character that would extend it, as in
            // 2or: copied as it stands, the stock scanner would read a malformed number, so the
            // token is rewritten with a space before it.
            const bool glued = t.begin == t.prev_end && (raw_token == DLEX_INT || raw_token == DLEX_FLT) &&
                               t.begin < ls.len && reads_into_numeral((unsigned char)ls.src[t.begin]);
            // prev_end differs from raw_end when a token in between was not written, and then the
            // source no longer matches the output.
            if (t.prev_end == raw_end && !glued) {
                raw_end = t.end;
                raw_line = t.end_line;
                raw_token = t.token;
                last_generated_close = false;
                return;
            }
            leave_verbatim();
        }
        write_at(t.line, ls.src + t.begin, t.end - t.begin);
        // A token may span lines, such as a long string; its own line breaks have just been
        // written and must be counted.
        out_line += t.end_line - t.line;
    }
    void emit_raw() { emit_source(ls.t); }
    // The whole source when it went out as written, else the lines up to <eof>.
    void finish_output()
    {
        // The token here is <eof>, so the test says that the last real token also went out as
        // written. Copying the whole source keeps trailing comments and blank lines.
        if (verbatim && ls.t.prev_end == raw_end) {
            verbatim = false;
            if (as_written) *as_written = true;  // the caller compiles the source itself
            else put(ls.src, ls.len);
            return;
        }
        leave_verbatim();
        goto_line(ls.linenumber);
    }
    void emit_unit_word()
    {
        // "in" is reserved in Lua and cannot be written as a name; indexing _ENV is the same
        // lookup that a free name gets.
        if (ls.t.token == DLEX_IN)
            emit_at(ls.t.line, "_ENV[\"in\"]");
        else
            emit_at(ls.t.line, ls.t.word, ls.t.word_len);
    }
    void emit_float_constant(int line, double d)
    {
        char buf[64];
        // NaN and infinity have no Lua literal. A zero denominator leads here: 3 1/0 gives
        // (1e999), which overflows to infinity when read, and 0 0/0 gives (0/0).
        if (std::isnan(d)) {
            emit_at(line, "(0/0)");
            last_generated_close = true;
            return;
        }
        if (std::isinf(d)) {
            emit_at(line, d > 0 ? "(1e999)" : "(-1e999)");
            last_generated_close = true;
            return;
        }
        bool neg = std::signbit(d);
        size_t pos = 0;
        if (neg) {
            memcpy(buf, "(-", 2);
            pos = 2;
        }
        // Hexadecimal keeps the double exact, and its exponent makes Lua read a float even for a
        // whole value: 3.5 becomes 0x1.cp+1 and 4.0 becomes 0x1p+2. The two bytes held back from
        // to_chars leave room for the closing bracket.
        memcpy(buf + pos, "0x", 2);
        pos += 2;
        auto r = std::to_chars(buf + pos, buf + sizeof buf - 2, std::fabs(d), std::chars_format::hex);
        pos = (size_t)(r.ptr - buf);
        if (neg) buf[pos++] = ')';
        emit_at(line, buf, pos);
        last_generated_close = neg;
    }

    // ---- errors -------------------------------------------------------------
    [[noreturn]] void syntaxerror(const char* msg)
    {
        dlex_error_message(&ls, msg, ls.t.token);
        throw ParseFail{};
    }
    [[noreturn]] void error_expected(int token)
    {
        char tok[48], msg[96];
        dlex_token2str(token, tok, sizeof tok);
        snprintf(msg, sizeof msg, "%s expected", tok);
        syntaxerror(msg);
    }
    [[noreturn]] void errorlimit(int limit, const char* what)
    {
        char msg[160];
        // Needs an open function, which holds because mainfunc opens the main one before it reads
        // a token.
        int line = funcs[nfuncs - 1].linedefined;
        if (line == 0)
            snprintf(msg, sizeof msg, "too many %s (limit is %d) in main function", what, limit);
        else
            snprintf(msg, sizeof msg, "too many %s (limit is %d) in function at line %d", what, limit, line);
        syntaxerror(msg);
    }
    void enterlevel()
    {
        // The count is not restored when an error is thrown; the parser is discarded after a
        // failure.
        if (++level > MAX_LEVELS) errorlimit(MAX_LEVELS, "C levels");
    }
    void leavelevel() { --level; }

    // ---- tokens -------------------------------------------------------------
    int tok() const { return ls.t.token; }
    void next()
    {
        if (!dlex_next(&ls)) throw ParseFail{};
    }
    int lookahead()
    {
        int t = dlex_lookahead(&ls);
        if (t < 0) throw ParseFail{};
        return t;
    }
    void consume()
    {
        // Emit before advancing, because next replaces the current token.
        emit_raw();
        next();
    }
    bool testnext(int c)
    {
        if (tok() != c) return false;
        consume();
        return true;
    }
    void check(int c)
    {
        if (tok() != c) error_expected(c);
    }
    void checknext(int c)
    {
        check(c);
        consume();
    }
    void check_match(int what, int who, int where)
    {
        if (tok() == what) {
            consume();
            return;
        }
        // On the same line the short message is enough; otherwise the message also names the
        // opening token and its line.
        if (where == ls.linenumber) error_expected(what);
        char a[48], b[48], msg[160];
        dlex_token2str(what, a, sizeof a);
        dlex_token2str(who, b, sizeof b);
        snprintf(msg, sizeof msg, "%s expected (to close %s at line %d)", a, b, where);
        syntaxerror(msg);
    }
    void checkname() { checknext(DLEX_NAME); }
    bool block_follow(bool withuntil) const
    {
        switch (tok()) {
        case DLEX_ELSE: case DLEX_ELSEIF: case DLEX_END: case DLEX_EOS: return true;
        case DLEX_UNTIL: return withuntil;
        default: return false;
        }
    }

    // ---- functions ----------------------------------------------------------
    void open_func(bool vararg, int line)
    {
        if (nfuncs >= MAX_FUNCS) errorlimit(MAX_LEVELS, "C levels");
        funcs[nfuncs++] = Func{vararg, line};
    }
    void close_func() { --nfuncs; }

    void mainfunc()
    {
        open_func(true, 0);
        next();
        statlist();
        // statlist also stops at a stray end, else or until and after a return, so anything left
        // over is rejected here.
        check(DLEX_EOS);
        // The stock compiler reports goto and break errors at the line of <eof>: keep
        // the source's trailing lines so that line is the same.
        finish_output();
        close_func();
    }

    // ---- statements ---------------------------------------------------------
    void statlist()
    {
        while (!block_follow(true)) {
            if (tok() == DLEX_RETURN) {
                statement();
                // Return must be the last statement of its block: stopping here makes the caller's
                // check for the closing token fail on whatever follows.
                return;
            }
            statement();
        }
    }
    void block() { statlist(); }

    void statement()
    {
        int line = ls.linenumber;
        enterlevel();
        switch (tok()) {
        case ';':
            consume();
            break;
        case DLEX_IF:
            ifstat(line);
            break;
        case DLEX_WHILE:
            consume();
            expr();
            checknext(DLEX_DO);
            block();
            check_match(DLEX_END, DLEX_WHILE, line);
            break;
        case DLEX_DO:
            consume();
            block();
            check_match(DLEX_END, DLEX_DO, line);
            break;
        case DLEX_FOR:
            forstat(line);
            break;
        case DLEX_REPEAT:
            consume();
            statlist();
            check_match(DLEX_UNTIL, DLEX_REPEAT, line);
            expr();
            break;
        case DLEX_FUNCTION:
            consume();
            checkname();
            while (tok() == '.') {
                consume();
                checkname();
            }
            if (tok() == ':') {
                consume();
                checkname();
            }
            body(line);
            break;
        case DLEX_LOCAL:
            consume();
            if (testnext(DLEX_FUNCTION)) {
                checkname();
                // The line is read after the name, unlike the global form above, which passes the
                // line of its "function" keyword; it shows up in messages about an unclosed
                // function.
                body(ls.linenumber);
            } else {
                do checkname();
                while (testnext(','));
                if (testnext('=')) explist(false);
            }
            break;
        case DLEX_DBCOLON:
            consume();
            checkname();
            checknext(DLEX_DBCOLON);
            break;
        case DLEX_RETURN:
            consume();
            if (!(block_follow(true) || tok() == ';')) explist(false);
            testnext(';');
            break;
        case DLEX_BREAK:
            consume();
            break;
        case DLEX_GOTO:
            consume();
            checkname();
            break;
        default:
            // A generated ')' (recall call, bracketed constant) must not turn a
            // statement that begins with '(' into a call.
            if (tok() == '(' && last_generated_close) emit_at(out_line, ";");
            exprstat();
            break;
        }
        leavelevel();
    }

    void ifstat(int line)
    {
        do {
            consume();  // 'if' or 'elseif'
            expr();
            checknext(DLEX_THEN);
            statlist();
        } while (tok() == DLEX_ELSEIF);
        if (testnext(DLEX_ELSE)) block();
        check_match(DLEX_END, DLEX_IF, line);
    }

    void forstat(int line)
    {
        consume();
        checkname();
        switch (tok()) {
        case '=':
            consume();
            expr();
            checknext(',');
            expr();
            if (testnext(',')) expr();
            break;
        case ',':
        case DLEX_IN:
            while (testnext(',')) checkname();
            checknext(DLEX_IN);
            explist(false);
            break;
        default:
            syntaxerror("'=' or 'in' expected");
        }
        checknext(DLEX_DO);
        block();
        check_match(DLEX_END, DLEX_FOR, line);
    }

    void exprstat()
    {
        ExpKind k = suffixedexp(false);
        if (tok() == '=' || tok() == ',') {
            int nvars = 1;
            for (;;) {
                // Checked for each target before its comma or '=' is accepted, so f() = 1 and a,
                // (b) = 1, 2 both fail.
                if (k != EXP_VAR) syntaxerror("syntax error");
                if (!testnext(',')) break;
                k = suffixedexp(false);
                // Targets count against the nesting limit although this loop does not recurse: in
                // a top-level statement level is 1, so the 201st target fails.
                if (nvars + level > MAX_LEVELS) errorlimit(MAX_LEVELS, "C levels");
                ++nvars;
            }
            checknext('=');
            explist(false);
        } else if (k != EXP_CALL) {
            syntaxerror("syntax error");
        }
    }

    void body(int line)
    {
        // Opened before the parameters are read, so limit errors inside them name this function;
        // '...' is refused in the body unless the list ends with it.
        open_func(false, line);
        checknext('(');
        if (tok() != ')') {
            bool vararg = false;
            do {
                switch (tok()) {
                case DLEX_NAME:
                    consume();
                    break;
                case DLEX_DOTS:
                    consume();
                    vararg = true;
                    break;
                default:
                    syntaxerror("<name> or '...' expected");
                }
            } while (!vararg && testnext(','));
            funcs[nfuncs - 1].vararg = vararg;
        }
        checknext(')');
        statlist();
        check_match(DLEX_END, DLEX_FUNCTION, line);
        close_func();
    }

    // ---- expressions --------------------------------------------------------
    int explist(bool allow_empty)
    {
        int n = 1;
        int ctx = CTX_NONE;
        subexpr(0, ctx, allow_empty);
        while (testnext(',')) {
            // Reset for each item, since subexpr leaves its last context in ctx and a sum in one
            // item must not affect the next.
            ctx = CTX_NONE;
            subexpr(0, ctx, allow_empty);
            ++n;
        }
        return n;
    }

    void expr()
    {
        int ctx = CTX_NONE;
        subexpr(0, ctx, false);
    }

    void constructor()
    {
        int line = ls.linenumber;
        checknext('{');
        do {
            if (tok() == '}') break;
            switch (tok()) {
            case DLEX_NAME:
                // One token of lookahead tells {x = 1}, a field, from {x}, a value.
                if (lookahead() != '=') {
                    expr();
                } else {
                    consume();
                    checknext('=');
                    expr();
                }
                break;
            case '[':
                consume();
                expr();
                checknext(']');
                checknext('=');
                expr();
                break;
            default:
                expr();
            }
        } while (testnext(',') || testnext(';'));
        check_match('}', '{', line);
    }

    void funcargs(int line)
    {
        switch (tok()) {
        case '(':
            consume();
            // f() stays without arguments, but once something stands between the brackets, empty
            // places become nil: f(1,,2) is written as f(1, nil, 2) and f(,) as f(nil, nil).
            if (tok() != ')') explist(true);
            check_match(')', '(', line);
            break;
        case '{':
            constructor();
            break;
        case DLEX_STRING:
            consume();
            break;
        default:
            syntaxerror("function arguments expected");
        }
    }

    ExpKind primaryexp(bool allow_empty)
    {
        int t = tok();
        if (t == '(') {
            int line = ls.linenumber;
            consume();
            expr();
            check_match(')', '(', line);
            // Brackets make the result neither a variable nor a call, so it can be neither
            // assigned to nor used alone as a statement.
            return EXP_OTHER;
        }
        if (t == DLEX_NAME) {
            consume();
            return EXP_VAR;
        }
        if (is_unit_token(t)) {
            emit_unit_word();
            next();
            return EXP_VAR;
        }
        if (allow_empty) {
            emit_at(ls.t.line, "nil");
            return EXP_OTHER;
        }
        syntaxerror("unexpected symbol");
    }

    ExpKind suffixedexp(bool allow_empty)
    {
        int line = ls.linenumber;
        int t = tok();
        // A token that can only continue an expression must not count as an empty argument; f(.x)
        // would otherwise come out as nil.x.
        if (t == '.' || t == '(' || t == ':' || t == '[' || t == DLEX_STRING || t == '{') allow_empty = false;
        ExpKind k = primaryexp(allow_empty);
        for (;;) {
            switch (tok()) {
            case '.':
                consume();
                checkname();
                k = EXP_VAR;
                break;
            case '[':
                consume();
                expr();
                checknext(']');
                k = EXP_VAR;
                break;
            case ':':
                consume();
                checkname();
                funcargs(line);
                k = EXP_CALL;
                break;
            case '(':
            case DLEX_STRING:
            case '{':
                funcargs(line);
                k = EXP_CALL;
                break;
            default:
                return k;
            }
        }
    }

    // True when the expression was a recall, after which a number opens an implicit sum.
    bool simpleexp(int& ctx, bool allow_empty)
    {
        switch (tok()) {
        case DLEX_FLT: {
            // The number is held back until the next token is known, because a backtick turns it
            // into the argument of a generated call.
            DlexTok num = ls.t;
            next();
            if (tok() != DLEX_BACKTICK) {
                emit_source(num);
                return false;
            }
            next();
            emit_at(num.line, "_ormix_recall_exact(");
            emit_at(num.line, ls.src + num.begin, num.end - num.begin);
            // A unit token here is not taken as the name: it is left for subexpr, which multiplies
            // the recalled value by it.
            if (tok() == DLEX_NAME) {
                emit_at(num.line, ", \"");
                // Written with put because emit_at would add a space inside the quoted string.
                // This must come before next, which replaces the word.
                put(ls.t.word, ls.t.word_len);
                put("\"", 1);
                next();
            }
            emit_at(num.line, ")");
            last_generated_close = true;
            return true;
        }
        case DLEX_INT:
            integer_term(ctx);
            return false;
        case DLEX_STRING:
        case DLEX_NIL:
        case DLEX_TRUE:
        case DLEX_FALSE:
            consume();
            return false;
        case DLEX_DOTS:
            if (!funcs[nfuncs - 1].vararg) syntaxerror("cannot use '...' outside a vararg function");
            consume();
            return false;
        case '{':
            constructor();
            return false;
        case DLEX_FUNCTION: {
            consume();
            body(ls.linenumber);
            return false;
        }
        default:
            suffixedexp(allow_empty);
            return false;
        }
    }

    // The implicit operator that a number literal after a unit term or a recall
    // stands for, given the operator whose operand is being read.
    BinOpr implicit_term(int ctx)
    {
        // A minus carries over to the later terms: x - 3cm 2mm becomes x - 3 * cm - 2 * mm, which
        // subtracts the whole length.
        if (subtracting(ctx)) return OPR_IMPL_SUB;
        // 2*20cm 5mm would multiply only the first term, so it is refused and brackets are asked
        // for.
        if (binds_tighter(ctx)) syntaxerror(k_brackets);
        return OPR_IMPL_ADD;
    }
    bool at_number() const { return tok() == DLEX_INT || tok() == DLEX_FLT; }

    // An integer literal: plain, a compound fraction (3 1/2) or, inside an
    // implicit sum, a fraction (20cm 1/2mm).
    void integer_term(int& ctx)
    {
        DlexTok whole = ls.t;
        int la = lookahead();
        // After ^ the integer is a complete exponent: in 20cm^2 1/2cm^2 the 2 must not join with
        // 1/2, which is the next term of the sum.
        if (la == DLEX_INT && ctx != OPR_POW) {
            if (subtracting(ctx)) {
                // The changed context goes back to subexpr through the reference and marks this
                // operand as a sum, so that a tighter operator after it is refused.
                ctx = OPR_IMPL_SUB;
            } else {
                if (binds_tighter(ctx)) syntaxerror(k_brackets);
                ctx = OPR_IMPL_ADD;
            }
            next();
            int64_t numerator = ls.t.ival;
            next();
            if (tok() != '/') syntaxerror("compound fraction notation expected e.g. 3 1/2");
            next();
            if (tok() != DLEX_INT) syntaxerror("compound fraction notation expected e.g. 3 1/2");
            int64_t denominator = ls.t.ival;
            next();
            // The parts are added even under a minus, since they form one constant: -3 1/2 writes
            // the minus and then 3.5. With whole 3, numerator 1 and denominator 2 this gives 0.5 +
            // 3.
            emit_float_constant(whole.line, (double)numerator / (double)denominator + (double)whole.ival);
            return;
        }
        // Outside an implicit sum 1/2 stays an ordinary division. Inside one it must be folded
        // here: 20cm 1/2mm becomes 20 * cm + 0x1p-1 * mm, while a '/' left to subexpr would be
        // refused.
        if (la == '/' && (ctx == OPR_IMPL_ADD || ctx == OPR_IMPL_SUB)) {
            next();
            next();
            if (tok() != DLEX_INT) syntaxerror("compound fraction notation expected e.g. 20cm 1/2mm");
            int64_t denominator = ls.t.ival;
            next();
            emit_float_constant(whole.line, (double)whole.ival / (double)denominator);
            return;
        }
        consume();
    }

    BinOpr subexpr(int limit, int& ctx, bool allow_empty)
    {
        enterlevel();
        int uop = getunopr(tok());
        BinOpr op;
        if (uop != CTX_NONE) {
            ctx = uop;
            consume();
            BinOpr inner = subexpr(UNARY_PRIORITY, ctx, false);
            // An implicit operator has no token of its own. If the operand stopped at one, the
            // current token is a number, for which getbinopr would report the end of the
            // expression.
            op = (inner == OPR_IMPL_ADD || inner == OPR_IMPL_SUB) ? inner : getbinopr(tok());
        } else {
            // An argument that starts with a binary operator is not empty: f(*2) is an error, not
            // nil * 2.
            bool recall = simpleexp(ctx, allow_empty && getbinopr(tok()) == OPR_NOBINOPR);
            op = recall && at_number() ? implicit_term(ctx) : getbinopr(tok());
        }
        // Returns the first operator that binds too weakly for this limit, so the caller carries
        // on with it without reading it again.
        while (op != OPR_NOBINOPR && k_priority[op].left > limit) {
            if (op == OPR_UNITMUL) {
                // Reading the unit, perhaps with a power as in cm^2, overwrites ctx. The old value
                // decides the sign of the next term and lets the check below still see the
                // implicit sum.
                int saved = ctx;
                ctx = OPR_MUL;
                emit_at(ls.t.line, "*");
                // The unit word is the right operand's primary expression.
                subexpr(k_priority[OPR_UNITMUL].right, ctx, false);
                ctx = saved;
                // A number straight after a unit opens the next term, so 20cm 5mm continues with a
                // '+' that the source does not contain.
                op = at_number() ? implicit_term(saved) : getbinopr(tok());
                continue;
            }
            if (op == OPR_IMPL_ADD || op == OPR_IMPL_SUB)
                emit_at(ls.t.line, op == OPR_IMPL_ADD ? "+" : "-");
            else
                consume();
            // ctx still describes the operand on the left. In 3 1/2 * 2 it is OPR_IMPL_ADD and *
            // has left priority 11, so the text is refused; + with 10 passes. The operator is
            // already consumed, so the message names the token after it.
            if ((ctx == OPR_IMPL_ADD || ctx == OPR_IMPL_SUB) && k_priority[op].left > 10) syntaxerror(k_brackets);
            ctx = op;
            op = subexpr(k_priority[op].right, ctx, false);
        }
        leavelevel();
        return op;
    }
};

}  // namespace

int dparse_translate(const char* src, size_t len, const char* chunkname,
                     void* (*alloc)(void*, void*, size_t, size_t), void* ud, DlexBuffer* out,
                     DlexBuffer* message, bool* as_written, const DlexSource* more)
{
    if (as_written) *as_written = false;
    char chunkid[64];
    dlex_chunkid(chunkid, chunkname ? chunkname : "?");
    *out = DlexBuffer{};
    out->alloc = alloc;
    out->ud = ud;
    *message = *out;
    // Tested before the parser exists, on the first byte of the Lua binary signature; the length
    // check covers an empty first piece.
    if (len > 0 && src[0] == '\x1b') {
        const char* m = "attempt to load a binary chunk (mode is 't')";
        if (dlex_buffer_add(message, m, strlen(m)) != 0) return DPARSE_ERRMEM;
        return DPARSE_ERRSYNTAX;
    }
    // Taken from the caller's allocator, so it is built with placement new and must be destroyed
    // and given back by hand with the same size at the end.
    Parser* p = (Parser*)alloc(ud, nullptr, 0, sizeof(Parser));
    if (!p) return DPARSE_ERRMEM;
    new (p) Parser();
    p->out = out;
    p->as_written = as_written;
    dlex_setinput(&p->ls, src, len, chunkid, alloc, ud, more);
    int status = DPARSE_OK;
    try {
        p->mainfunc();
    } catch (const ParseFail&) {
        status = p->ls.input_failed ? DPARSE_ERRREAD : DPARSE_ERRSYNTAX;
        if (status == DPARSE_ERRSYNTAX) {
            // Copying the prefix can itself run out of memory; the inner handler keeps that from
            // escaping, and the flag turns the status into DPARSE_ERRMEM below.
            try {
                p->leave_verbatim();  // the text before the failure, for the stock compiler
            } catch (const ParseFail&) {
            }
        }
    }
    // Checked after the handler so that a memory failure takes precedence over the status set
    // there.
    if (p->out_of_memory || p->ls.out_of_memory) status = DPARSE_ERRMEM;
    if (status == DPARSE_ERRREAD) {
        dlex_buffer_free(out);
    } else if (status == DPARSE_ERRSYNTAX) {
        // hand the message over instead of copying it
        *message = p->ls.error;
        // Emptied so that the message buffer has one owner when dlex_free runs below.
        p->ls.error = DlexBuffer{};
    } else if (status == DPARSE_ERRMEM) {
        const char* m = "not enough memory";
        // The result is ignored: if even this text cannot be stored, the status alone reports the
        // failure.
        dlex_buffer_add(message, m, strlen(m));
    }
    if (status == DPARSE_ERRMEM) dlex_buffer_free(out);
    dlex_free(&p->ls);
    p->~Parser();
    alloc(ud, p, sizeof(Parser), 0);
    return status;
}
