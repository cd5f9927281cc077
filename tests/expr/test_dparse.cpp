/*
 * Checks the dialect's parser by running chunks in a sandboxed Lua state and comparing values or
 * whole error messages. Unit terms, compound fractions, empty arguments and recall marks are
 * compared with their plain Lua forms or fixed results. Text that is also plain Lua is run through
 * the stock interpreter in one batch, whose output lines are matched to the chunks by position.
 * Within a test one SandboxState serves several chunks: run() clears the stack each time, but
 * globals set by one chunk stay for the next.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "expr/dparse.h"
#include "exprtest.h"

namespace {

// Both sides are prefixed with "return " and evaluated in the same state, and their described
// values must be equal.
struct ValueCase {
    const char* dialect;  // a dialect expression
    const char* plain;    // the same in plain Lua with the unit globals
};

// Millimetres: m = 1000, cm = 10, mm = 1, in = 25.4, ft = 304.79999999999995.
TEST(DialectParser, UnitTermsEvaluateAsTheirPlainForms)
{
    SandboxState s;
    ASSERT_EQ(s.opened, 0);
    // A sign or binary minus carries over to the following unit terms: "-1m 20cm" is -1000 - 200 =
    // -1200, and "5 - 1m 20cm" is -1195. A unit applies to the whole product or power before it,
    // so "2 * 3 cm" is 6 * cm, but a power written after the unit belongs to the unit. A fraction
    // joins its whole number before the unit is applied. The plain side needs _ENV['in'] because
    // "in" is a Lua keyword.
    const ValueCase cases[] = {
        {"12 cm", "12 * cm"},
        {"12cm", "12 * cm"},
        {"1m 20cm", "1 * m + 20 * cm"},
        {"1m 20cm 5mm", "(1 * m + 20 * cm) + 5 * mm"},
        {"-1m 20cm", "(-1) * m - 20 * cm"},
        {"5 - 1m 20cm", "(5 - 1 * m) - 20 * cm"},
        {"1' 6''", "1 * ft + 6 * _ENV['in']"},
        {"1m 20", "1 * m + 20"},
        {"3 1/2", "3.5"},
        {"-3 1/2", "-3.5"},
        {"3 1/2''", "3.5 * _ENV['in']"},
        {"20cm 1/2mm", "20 * cm + 0.5 * mm"},
        {"1m 1 1/2cm", "1 * m + 1.5 * cm"},
        {"-1m 1 1/2cm", "-1 * m - 1.5 * cm"},
        {"2 * 3 cm", "(2 * 3) * cm"},
        {"3 cm * 2", "(3 * cm) * 2"},
        {"2 mm^2", "2 * (mm ^ 2)"},
        {"(1m 20cm) / 2", "(1 * m + 20 * cm) / 2"},
        {"2 ^ 1m", "(2 ^ 1) * m"},
        {"m", "m"},
        {"in", "_ENV['in']"},
        {"2.5\"", "2.5 * _ENV['in']"},
        {"0x1Fmm", "31 * mm"},
        {"2e3mm", "2000.0 * mm"},
        {"(1) cm", "1 * cm"},
        {"3 1/0", "1/0"},
        {"2 2/2", "3.0"},
    };
    for (const ValueCase& c : cases) {
        // The described value includes the number's subtype, so "2 2/2" must give the float 3.0
        // and not the integer 3.
        std::string expected = s.value(std::string("return ") + c.plain);
        EXPECT_EQ(s.value(std::string("return ") + c.dialect), expected) << c.dialect;
    }
    // A unit word may follow any expression.
    const ValueCase after_any[] = {
        {"W/2 mm", "(W / 2) * mm"},
        {"W mm 3", "W * mm + 3"},
        {"-12.5`a 20cm", "-12.5 - 20 * cm"},
        {"5 - 12.5` 20cm", "(5 - 12.5) - 20 * cm"},
    };
    const std::string pre = "W = 8 _ormix_recall_exact = function(v) return v end return ";
    for (const ValueCase& c : after_any) {
        std::string expected = s.value(pre + c.plain);
        EXPECT_EQ(s.value(pre + c.dialect), expected) << c.dialect;
    }
    // Fixed figures are needed as well, because value() returns errors as text and two sides
    // failing with the same message would compare equal.
    EXPECT_EQ(s.value("return 1m 20cm"), "float 1200");
    EXPECT_EQ(s.value("return -1m 20cm"), "float -1200");
    EXPECT_EQ(s.value("return 3 1/2"), "float 3.5");
    EXPECT_EQ(s.value("return 2 2/2"), "float 3");
}

TEST(DialectParser, EmptyCallArgumentsAreNil)
{
    // The helper returns the argument count and the first three values. It counts with
    // select('#'), which includes trailing nils: "f(1,)" passes two arguments and "f(,)" two nils,
    // while "f()" still passes none.
    SandboxState s;
    const char* f = "local function f(...) local t = {n = select('#', ...), ...} "
                    "return t.n .. ':' .. tostring(t[1]) .. ',' .. tostring(t[2]) .. ',' .. tostring(t[3]) end ";
    EXPECT_EQ(s.value(std::string(f) + "return f(1,,3)"), "string 3:1,nil,3");
    EXPECT_EQ(s.value(std::string(f) + "return f(1,)"), "string 2:1,nil,nil");
    EXPECT_EQ(s.value(std::string(f) + "return f(,)"), "string 2:nil,nil,nil");
    EXPECT_EQ(s.value(std::string(f) + "return f()"), "string 0:nil,nil,nil");
}

TEST(DialectParser, RecallMarkCallsTheRecallFunction)
{
    SandboxState s;
    // Adding 0.25 makes the call visible in the result, and the global last keeps the tag for the
    // next chunk to read.
    const char* rec = "function _ormix_recall_exact(v, tag) last = tostring(tag) return v + 0.25 end ";
    EXPECT_EQ(s.value(std::string(rec) + "return 12.5`a"), "float 12.75");
    EXPECT_EQ(s.value(std::string(rec) + "return last"), "string a");
    EXPECT_EQ(s.value(std::string(rec) + "return 12.5`"), "float 12.75");
    // A mark without a tag passes nil, which tostring turns into the text "nil".
    EXPECT_EQ(s.value(std::string(rec) + "return last"), "string nil");
    // Quote marks after the recall mark are a unit and not a tag, so the recalled 12.75 is what
    // gets multiplied by the inch.
    EXPECT_EQ(s.value(std::string(rec) + "return 12.5`''"), s.value("return 12.75 * _ENV['in']"));
    EXPECT_EQ(s.value(std::string(rec) + "return 12.5`a 20cm"), "float 212.75");
    EXPECT_EQ(s.value(std::string(rec) + "return last"), "string a");
    // The generated call never swallows a following statement.
    EXPECT_EQ(s.value(std::string(rec) + "x = 12.5`a\n(function() x = 1 end)() return x"), "int 1");
    // The same holds after a compound fraction: the bracketed function on the next line runs as
    // its own statement and sets x to 2.
    EXPECT_EQ(s.value("x = 3 1/0\n(function() x = 2 end)() return x"), "int 2");
}

struct ErrorCase {
    const char* text;
    const char* message;  // the whole message
};

TEST(DialectParser, RefusedInputsWithTheirMessages)
{
    SandboxState s;
    const std::string at = "[string \"String\"]:1: ";
    // A compound length or fraction may not be mixed with * or / unless it is in brackets,
    // whichever side the operator is on. A whole number followed by another must go on to form a
    // fraction, but after 1.5 or a power the second number is simply left over. Empty items are
    // allowed in call arguments only, not in table constructors or return lists. Unit words cannot
    // serve as names of locals, fields, parameters, bare table keys or labels.
    const ErrorCase cases[] = {
        {"return 1m 20cm / 2", "use brackets () to make compound expression understandable near '2'"},
        {"return 1m 20cm * 2", "use brackets () to make compound expression understandable near '2'"},
        {"return 2 * 1m 20cm", "use brackets () to make compound expression understandable near '20'"},
        {"return 2 * 3 1/2", "use brackets () to make compound expression understandable near '1'"},
        {"return 3 1/2 * 2", "use brackets () to make compound expression understandable near '2'"},
        {"return not 1 1/2", "use brackets () to make compound expression understandable near '1'"},
        {"return 1 2", "compound fraction notation expected e.g. 3 1/2 near <eof>"},
        {"return 1 2 x", "compound fraction notation expected e.g. 3 1/2 near 'x'"},
        {"return 20cm 1/x", "compound fraction notation expected e.g. 20cm 1/2mm near 'x'"},
        {"return 2^3 1/2", "<eof> expected near '1'"},
        {"return 1.5 2", "<eof> expected near '2'"},
        {"return 12`", "<eof> expected near '`'"},
        {"return 1m20cm", "<eof> expected near 'm20cm'"},
        {"return {1,,2}", "unexpected symbol near ','"},
        {"return 1,,2", "unexpected symbol near ','"},
        {"local m = 1", "<name> expected near 'm'"},
        {"return t.m", "<name> expected near 'm'"},
        {"function f(cm) end", "<name> or '...' expected near 'cm'"},
        {"local t = {ft = 1}", "'}' expected near '='"},
        {"goto yd", "<name> expected near 'yd'"},
        {"x = 1; ::pt::", "<name> expected near 'pt'"},
        {"x = 12.5`a''", "unexpected symbol near ''''"},
        {"f(.x)", "unexpected symbol near '.'"},
    };
    // These chunks fail while loading, so none of their statements run and the names in them need
    // no values.
    for (const ErrorCase& c : cases) EXPECT_EQ(s.run(c.text), at + c.message) << c.text;
    // Accepted: a unit word is an assignable global, and a string key is a key.
    EXPECT_EQ(s.value("m = 5 return m"), "int 5");
    // The bare key is still refused; the accepted form is the string in square brackets on the
    // next line.
    EXPECT_EQ(s.value("local t = {m = 1} return t[\"m\"]"), "error: " + at + "'}' expected near '='");
    EXPECT_EQ(s.value("local t = {[\"m\"] = 7} return t[\"m\"]"), "int 7");
    // Assigning to "in" changes the factor used by 3in as well, and with two integers the product
    // stays an integer. The new value lasts for the rest of this state's life.
    EXPECT_EQ(s.value("in = 2 return 3in"), "int 6");
}

TEST(DialectParser, MessagesKeepLinesAndClosers)
{
    SandboxState s;
    // The message names the opener's line only because it differs from the line of the error, here
    // 2 against 3.
    EXPECT_EQ(s.run("x = 1\ny = (2\n+ 3"), "[string \"String\"]:3: ')' expected (to close '(' at line 2) near <eof>");
    // The fraction 1 1/2 is complete before x, so the parser misses the closing "end" and does not
    // complain about the fraction.
    EXPECT_EQ(s.run("if x then\n\nreturn 1 1/2 x"),
              "[string \"String\"]:3: 'end' expected (to close 'if' at line 1) near 'x'");
    EXPECT_EQ(s.run("function f() return ... end"),
              "[string \"String\"]:1: cannot use '...' outside a vararg function near '...'");
    // Run-time errors point at the lines of the source.
    EXPECT_EQ(s.run("local a = 1\n\nreturn a + nothing cm"),
              "[string \"String\"]:3: attempt to perform arithmetic on a nil value (global 'nothing')");
    // The unit is looked up when the expression runs, so the error falls on the line where cm is
    // used, not where it was cleared. cm stays nil in this state afterwards.
    EXPECT_EQ(s.run("cm = nil\nreturn 1\n+ 2 cm"),
              "[string \"String\"]:3: attempt to perform arithmetic on a nil value (global 'cm')");
    // Checks of the stock compiler reach the dialect's text unchanged.
    EXPECT_EQ(s.run("break"), "[string \"String\"]:1: <break> at line 1 not inside a loop");
    // An escape byte at the start marks precompiled Lua code, and only text is accepted.
    EXPECT_EQ(s.run("\x1bLua"), "attempt to load a binary chunk (mode is 't')");
}

TEST(DialectParser, DeepNestingIsAnErrorNotACrash)
{
    SandboxState s;
    // Far deeper than the parser's nesting limit, so the load must stop with a message before the
    // C stack runs out.
    std::string deep = "return " + std::string(100000, '(') + "1" + std::string(100000, ')');
    std::string msg = s.run(deep);
    EXPECT_NE(msg.find("C levels"), std::string::npos) << msg;
    std::string unary = "return ";
    // The space after each minus matters: two in a row without it would start a comment.
    for (int i = 0; i < 5000; ++i) unary += "- ";
    unary += "1";
    EXPECT_NE(s.run(unary).find("C levels"), std::string::npos);
}

TEST(MathSign, IntegersStayIntegers)
{
    SandboxState s;
    EXPECT_EQ(s.value("return math.sign(-7)"), "int -1");
    EXPECT_EQ(s.value("return math.sign(0)"), "int 0");
    EXPECT_EQ(s.value("return math.sign(9)"), "int 1");
    EXPECT_EQ(s.value("return math.sign(-7.0)"), "float -1");
    // NaN is neither above nor below zero, so it gives 0. The next case must give a positive zero,
    // as a negative one would print as "-0".
    EXPECT_EQ(s.value("return math.sign(0/0)"), "float 0");
    EXPECT_EQ(s.value("return math.sign(-0.0)"), "float 0");
    // A numeric string is converted first, and 2.5 gives the float 1.
    EXPECT_EQ(s.value("return math.sign('2.5')"), "float 1");
    // Only part of the message is compared, since the position of the call is written in front of
    // it.
    EXPECT_NE(s.run("return math.sign({})").find("bad argument #1 to 'sign' (number expected, got table)"),
              std::string::npos);
}

TEST(DialectParser, PlainLuaEvaluatesAsStockLua)
{
    std::vector<std::string> chunks = {
        "return 1 + 2 * 3", "return 7 // 2", "return 7.0 // 2", "return -7 % 3", "return 3 % -2",
        "return 5.5 % 2", "return 2^10", "return 1/3", "return 10 / 2", "return 3 | 5", "return ~0",
        "return 1 << 63", "return 0x10", "return 0x1p4", "return 0xA.8p1", "return 1e2", "return .5",
        "return 0xffffffffffffffff", "return 9007199254740993", "return 9223372036854775808",
        "return math.maxinteger + 1", "return math.mininteger // -1", "return -2^2", "return 2^-1",
        "return 2 - -3", "return \"a\" .. \"b\" .. 1", "return #\"abc\"", "return not nil", "return 1 < 2",
        "return \"10\" + 1", "return \"0x10\" + 0", "return 10 // 0.0", "return -(-3)", "return 1 == 1.0",
        "return math.type(2^53)", "return ({1, 2, 3})[2]", "return (function(...) return select('#', ...) end)(1, nil, 3)",
        "return string.rep('ab', 3)", "return ('x'):upper()", "return #[[long\nstring]]",
        "return \"\\65\\x42\\u{43}\\z   D\"", "return '\\u{7FF}\\u{FFFF}'", "return 1 .. ''",
        "local t = {} for i = 1, 3 do t[#t + 1] = i * i end return t[3]",
        "local s = 0 for k, v in pairs({a = 1, b = 2}) do s = s + v end return s",
        "local i = 0 repeat i = i + 1 until i > 4 return i",
        "local x = 0 while x < 10 do x = x + 3 end return x",
        "local function fib(n) if n < 2 then return n else return fib(n - 1) + fib(n - 2) end end return fib(15)",
        "local a, b = 1 return b", "goto skip do return 1 end ::skip:: return 2",
        "local t = setmetatable({}, {__index = function(_, k) return k .. '!' end}) return t.x",
        "return 2^53 + 1", "return 1e308 * 10", "return -0.0", "return 3 & 5.0", "return 8 >> 1 << 2",
        "return 1 < 2 == true", "return nil or false", "return 1 and 2", "return 'a' < 'b'",
        "return tostring(1/0)", "return math.tointeger(3.0)", "return string.format('%5.2f', 3.14159)",
        "return 'abc' .. 'def' == 'abcdef'", "return -2^-2", "return 2^3^2", "return 1 .. 2 .. 3",
        "return (2)", "return #{1, 2, nil, 4}", "return 7 // -2", "return -7 // 2.0", "return 0x7fffffffffffffff + 1",
    };
    // Too large for a 64-bit integer, so this decimal literal must be read as a float.
    chunks.push_back("return 1" + std::string(300, '0'));
    std::string batch = k_describe;
    // The level-two long brackets let a chunk hold quotes, line breaks and "]]" without escaping.
    // pcall turns a failing chunk into the line "error", so the rest of the batch still runs and
    // each chunk yields one line.
    for (const std::string& c : chunks) batch += "io.write(describe(pcall(load([==[" + c + "]==]))), '\\n') ";
    std::string stock = run_lua53(batch);
    std::vector<std::string> lines = split_lines(stock);
    // Guards the indexing below. If the interpreter cannot be started, the returned text has no
    // line break, which gives zero lines, and the message shows that text.
    ASSERT_EQ(lines.size(), chunks.size()) << stock;

    SandboxState s;
    for (size_t i = 0; i < chunks.size(); ++i) {
        // The same describe code runs here, so both sides format floats alike. It returns a
        // string, hence the "string " prefix in the comparison.
        std::string mine = s.value(std::string(k_describe) + "return describe(pcall(load([==[" + chunks[i] + "]==])))");
        EXPECT_EQ(mine, "string " + lines[i]) << chunks[i];
    }
}

TEST(DialectParser, TranslationNeedsMemoryFromTheBudget)
{
    // With a budget too small for the front end the load fails as a memory error
    // (a unit word, so that the text goes through it).
    ScriptBudget* b = script_budget_new(SCRIPT_BUDGET_MAX);
    lua_State* L = script_state_new(b);
    ASSERT_TRUE(L);
    std::string big = "return " + std::string(200000, ' ') + "1 mm";
    // Leaves 1000 bytes above what the state already uses, far less than the text of over 200,000
    // characters needs.
    b->limit = b->used + 1000;
    EXPECT_EQ(dialect_load_buffer(L, big.data(), big.size(), "String"), LUA_ERRMEM);
    // A failed load leaves its error message on the stack.
    lua_pop(L, 1);
    b->limit = SCRIPT_BUDGET_MAX;
    // With the limit restored the same text loads, which shows that the failure left the state
    // usable.
    EXPECT_EQ(dialect_load_buffer(L, big.data(), big.size(), "String"), LUA_OK);
    script_state_close(L);
}

}  // namespace

namespace {

TEST(DialectParser, PlainSyntaxErrorsAsStockLua)
{
    // Some of these chunks are valid, such as "t = {1, 2; 3,}". They have no message, so both
    // sides give "nil", which checks that the dialect accepts them too.
    const std::vector<std::string> chunks = {
        "x =", "local", "f(1", "if x then", "for i = 1 do end", "for i x", "function f(a,", "a.b.c", "return return",
        "x = }", "::a:: ::a::", "goto nowhere", "do goto l end ::l::", "x = 1 ..", "a:b", "a:b.c()", "(a)",
        "(a) = 1", "f() = 1", "x, f() = 1, 2", "while true do", "repeat until", "x = function", "x = {a = }",
        "x = {[1] 2}", "x = 'abc", "x = [[", "x = 0x", "x = 3..", "#!shebang", "x = 1 y", "return 1;;", "break",
        "local function end", "x = a.", "x = a:", "x = ...", "function f() return ... end", "x = 'a' 'b'",
        "f 'a' 'b'", "f{} {}", "x = #", "x = 1 +", "x = not", "do end end", "else", "elseif", "until x",
        "x = y z", "x[1 = 2", "local a, = 1", "local function f(...) return function() return ... end end",
        "x = 1\n\n  (f)", "for k, v in pairs(t) do", "x = '\\xZZ'", "x = '\\u{110000}'", "x = \"a\nb\"",
        "--[==[ open", "x = [=[ a ]]", "x = 1e+", "f(a b)", "t = {1, 2; 3,}", "x = a and or b",
        "local t = {} t.x, t.y = 1", "return (1, 2)", "local x = 2^", "x = 08", "x = 1 // // 2", "a.b:c 'd' .e = 1",
        // Goto and break errors are told at the line of <eof>, past trailing lines.
        "break\n\n", "goto nowhere\n-- trailing comment\n", "local function f() break end\n\n",
    };
    std::string batch;
    // select(2, ...) picks the message after load's nil, and the extra brackets cut the result to
    // one value. The name "=T" makes messages on both sides start with "T:" and the line number.
    for (const std::string& c : chunks) batch += "io.write(tostring((select(2, load([==[" + c + "]==], '=T')))), '\\n') ";
    std::vector<std::string> lines = split_lines(run_lua53(batch));
    // Messages are paired with chunks by position, so one missing or extra line would shift the
    // rest.
    ASSERT_EQ(lines.size(), chunks.size());
    SandboxState s;
    for (size_t i = 0; i < chunks.size(); ++i)
        EXPECT_EQ(s.value("return tostring((select(2, load([==[" + chunks[i] + "]==], '=T'))))"), "string " + lines[i])
            << chunks[i];
    // Where an empty argument may stand, the dialect reads one.
    EXPECT_EQ(s.value("return tostring((select(2, load('f(', '=T'))))"), "string T:1: ')' expected near <eof>");
}

}  // namespace
