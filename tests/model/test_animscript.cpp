/*
 * Checks how animation scripts are read, written and reversed, and how the three fit together.
 * Text goes through parse() into one command list per test, anim_script_reverse changes that list
 * in place, and format() turns it back into text. Each parse refills the list, so a test that
 * compares two readings copies the commands out first. The reader returns 0 for success, -8003 for
 * a script it refuses and -8001 when memory runs out. ROT is also checked against the reference
 * points of part 2 in the fixture's model.
 */
#include "model/animscript.h"

#include "core/memheap.h"
#include "geomfix.h"
#include "model/model.h"
#include "model/refpoint.h"
#include "support/failalloc.h"
#include "support/germanlocale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Part 2 with two reference points, for the ROT numbers, after part 1 with three.
struct AnimScript : ::testing::Test {
    ProjectModel m{};
    AnimCommandList list{};
    AnimScript()
    {
        fix_build(&m, {FixPart{3, {}, {}}, FixPart{2, {}, {}}});
        // Part 1 has more points than part 2 and comes first in the table, so a reader that looks
        // at the wrong part or counts over the whole model is caught: R3 exists on part 1 and the
        // model holds five points, yet part 2 must refuse both R3 and R5.
        for (int z = 0; z < 3; ++z) model_part_refpoint_append(&m, 1, 5, 0, z, 0);
        model_part_refpoint_append(&m, 2, 0, 0, 0, 0);
        model_part_refpoint_append(&m, 2, 0, 0, 1, 0);
    }
    ~AnimScript() override
    {
        anim_script_list_free(&list);
        model_free_all(&m);
    }
    int parse(const char16_t* text) { return anim_script_parse(&m, text, 4, 2, &list); }
    // The text is allocated for the caller, so it is copied and then released with mem_heap_free.
    // A null result counts as empty text. The check is an EXPECT because an ASSERT cannot be used
    // in a function that returns a value.
    std::u16string format()
    {
        char16_t* t = nullptr;
        EXPECT_EQ(anim_script_format(&m, &t, &list), 0);
        std::u16string s = t ? t : u"";
        mem_heap_free(t);
        return s;
    }
    // Commands count from 1; items[0] is not one of them.
    const AnimCommand& at(int i) const { return list.items[i]; }
};

struct Case {
    const char* what;
    const char16_t* text;
    int rc;
    // Compared for refused scripts too: these are the commands left in the list after the call.
    std::vector<int> codes;
    double duration;  // of the first command
};

TEST_F(AnimScript, ReadsTheCommandTable)
{
    // A refusal keeps what was read before the bad command: "HIDE MOV(" gives -8003 and still
    // leaves code 3. Some odd input ends the reading without an error: after MOV(1) a semicolon
    // drops the rest, and an unknown keyword is stored as code 0 with nothing read after it.
    const Case cases[] = {
        {"empty", u"", -8003, {}, 0},
        {"blanks", u"  \t ", -8003, {}, 0},
        {"one move", u"MOV(10)", 0, {1}, 0},
        {"lower case with blank S", u"mov(1,2,3 s 30)", 0, {1}, 30},
        {"S as an option", u"MOV(1,2,3,S30)", 0, {1}, 30},
        {"longer keywords", u"MOVE(1) BEWEG(2) ROTATE(5)", 0, {1, 1, 2}, 0},
        {"bare hide and show", u"HIDE SHOW", 0, {3, 4}, 0},
        {"comma after hide", u"HIDE, SHOW", 0, {3, 4}, 0},
        {"separator ends the script", u"MOV(1); ROT(90)", 0, {1}, 0},
        {"wait", u"WAIT(S 60)", 0, {5}, 60},
        {"wait without S", u"WAIT(60)", -8003, {}, 0},
        {"wait with a trailing comma", u"WAIT(S 60,)", -8003, {}, 0},
        {"zoom of zero", u"ZOOM(0)", -8003, {}, 0},
        {"negative zoom", u"ZOOM(-2)", -8003, {}, 0},
        {"unknown keyword stops at its argument", u"FOO(1) MOV(2)", 0, {0}, 0},
        {"unclosed option", u"MOV(1, FOO", -8003, {}, 0},
        {"missing parenthesis", u"MOV(1", -8003, {}, 0},
        {"semicolon inside", u"MOV(1;2)", -8003, {}, 0},
        {"unreadable number", u"MOV(1,.5.)", -8003, {}, 0},
        {"overflowing number", u"MOV(1e999)", -8003, {}, 0},
        {"infinity", u"MOV(-inf)", -8003, {}, 0},
        {"not a number", u"ZOOM(nan)", -8003, {}, 0},
        {"infinite duration", u"WAIT(S inf)", -8003, {}, 0},
        {"keyword of 16 letters", u"MOVMOVMOVMOVMOVM(1)", -8003, {}, 0},
        {"axonometric turns", u"AXOZ(30) AXOX(10 S6) AXOZX(30,10)", 0, {6, 7, 8}, 0},
        {"first commands kept before a bad one", u"HIDE MOV(", -8003, {3}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(parse(c.text), c.rc);
        std::vector<int> codes;
        // The list carries over from case to case, so an expected empty result also shows that the
        // reader cleared the commands of the case before.
        for (int i = 1; i <= list.count; ++i) codes.push_back(at(i).code);
        EXPECT_EQ(codes, c.codes);
        // A refused script may leave no first command to look at. Durations count 60 to the
        // second, so S 30 gives 0.5 seconds.
        if (c.rc == 0) {
            EXPECT_EQ(at(1).duration, c.duration);
            EXPECT_EQ(at(1).seconds, c.duration / 60);
        }
    }
}

TEST_F(AnimScript, ReadsValues)
{
    // Coordinates that are left out read as 0, no blank is needed between commands, and AXOZX
    // takes the turn before the tilt.
    ASSERT_EQ(parse(u"MOV(10)MOV(-1.5,2) ZOOM(2 S 12) AXOZX(30,-10)"), 0);
    EXPECT_EQ(at(1).dx, 10);
    EXPECT_EQ(at(1).dy, 0);
    EXPECT_EQ(at(2).dx, -1.5);
    EXPECT_EQ(at(2).dy, 2);
    EXPECT_EQ(at(3).factor, 2);
    EXPECT_EQ(at(3).duration, 12);
    EXPECT_EQ(at(4).turn, 30);
    EXPECT_EQ(at(4).tilt, -10);
}

TEST_F(AnimScript, NumbersIgnoreTheProcessLocale)
{
    int rc = -1;
    {
        GermanLocaleGuard german(LC_NUMERIC);
        ASSERT_TRUE(german.ok()) << "no de_DE.UTF-8 locale, and localedef could not make one";
        // Proves that the decimal comma is in force; without it the test would pass even if the
        // reader followed the locale. Under this locale strtod would stop at the point in 1.25 and
        // give 1.
        ASSERT_EQ(std::strtod("1,5", nullptr), 1.5);  // the locale reads a decimal comma
        rc = parse(u"MOV(1.25,2)");
    }
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(at(1).dx, 1.25);
    EXPECT_EQ(at(1).dy, 2);
}

TEST_F(AnimScript, RotationAxesAndPivotsCheckTheReferencePoints)
{
    // An axis or pivot that is dropped still leaves its numbers behind. R1R3 stores from 1 and to
    // 3 with axis 0, because part 2 has two points, and R 5 stores pivot 5 with pivot_given 0. So
    // from and to count only with axis 4, and pivot only with pivot_given set.
    const struct {
        const char* what;
        const char16_t* text;
        int axis, from, to, pivot_given, pivot;
        double angle, duration;
    } cases[] = {
        {"letter axis", u"ROT(90,Y)", 2, 0, 0, 0, 0, 90, 0},
        {"points axis and pivot", u"ROT(45,R1R2,R2)", 4, 1, 2, 1, 2, 45, 0},
        {"same point twice", u"ROT(90, R 1 R 1)", 0, 1, 1, 0, 0, 90, 0},
        {"point beyond the part", u"ROT(90,R1R3)", 0, 1, 3, 0, 0, 90, 0},
        {"pivot beyond the part", u"ROT(90, X, R 5)", 1, 0, 0, 0, 5, 90, 0},
        {"duration after the angle", u"ROT(90 S30)", 0, 0, 0, 0, 0, 90, 30},
        {"duration after the axis", u"ROT(90,X,S30)", 1, 0, 0, 0, 0, 90, 30},
        {"duration first", u"ROT(S30)", 0, 0, 0, 0, 0, 0, 30},
        {"unknown axis word skipped", u"ROT(90,W 7,R1,S6)", 0, 0, 0, 1, 1, 90, 6},
        {"points axis then duration", u"ROT(90,R1R2S6)", 4, 1, 2, 0, 0, 90, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(parse(c.text), 0);
        ASSERT_EQ(list.count, 1);
        EXPECT_EQ(at(1).code, ANIM_ROT);
        EXPECT_EQ(at(1).axis, c.axis);
        EXPECT_EQ(at(1).from, c.from);
        EXPECT_EQ(at(1).to, c.to);
        EXPECT_EQ(at(1).pivot_given, c.pivot_given);
        EXPECT_EQ(at(1).pivot, c.pivot);
        EXPECT_EQ(at(1).angle, c.angle);
        EXPECT_EQ(at(1).duration, c.duration);
    }
    EXPECT_EQ(parse(u"ROT(90,R1 S30)"), -8003);  // the second "R" is taken from the S
}

TEST_F(AnimScript, CommandCapRefusesLongerScripts)
{
    // The cap is not tied to a list or model and outlasts the test, so the old value must be put
    // back. The checks in between are EXPECTs, which let the test reach that line even when they
    // fail. The refused script keeps its first three commands.
    const int old = anim_script_command_cap_set(3);
    EXPECT_EQ(parse(u"HIDE SHOW HIDE"), 0);
    EXPECT_EQ(parse(u"HIDE SHOW HIDE SHOW"), -8003);
    EXPECT_EQ(list.count, 3);
    anim_script_command_cap_set(old);
    EXPECT_EQ(parse(u"HIDE SHOW HIDE SHOW"), 0);
}

TEST_F(AnimScript, OutOfMemoryIsReported)
{
    // The fixture's list is still empty, so the reader needs memory for even one command.
    FailAlloc fail(1);
    EXPECT_EQ(parse(u"MOV(1)"), -8001);
}

TEST_F(AnimScript, WritesTheDocumentedForms)
{
    // HIDE and SHOW are closed by a semicolon, which the reader accepts after them, while commands
    // in parentheses get none because a semicolon there would end the script. A duration of 0 is
    // left out except for WAIT, which cannot be read without its S.
    ASSERT_EQ(parse(u"MOV(100,0,0 S 60) HIDE ROT(90,R1R2,R1)"), 0);
    EXPECT_EQ(format(), u"MOV(100,0,0S60)HIDE;ROT(90,R1R2,R1)");
    ASSERT_EQ(parse(u"SHOW ZOOM(0.5) AXOZ(12.5) AXOX(-3) AXOZX(1,2) WAIT(S 0)"), 0);
    EXPECT_EQ(format(), u"SHOW;ZOOM(0.5)AXOZ(12.5)AXOX(-3)AXOZX(1,2)WAIT(S0)");
}

TEST_F(AnimScript, ReversingUndoesTheList)
{
    // Reversing turns the order round and inverts each command. HIDE and SHOW trade places and
    // also swap meaning, so this script comes out looking the same; order alone would give SHOW,
    // WAIT, HIDE. Moves and angles change sign, ZOOM(2) becomes ZOOM(0.5), and durations and
    // pivots stay.
    ASSERT_EQ(parse(u"HIDE WAIT(S 6) SHOW"), 0);
    ASSERT_EQ(anim_script_reverse(&list), 0);
    EXPECT_EQ(format(), u"HIDE;WAIT(S6)SHOW;");
    ASSERT_EQ(parse(u"MOV(1,-2,3) ZOOM(2) ROT(90,R1R2,R1 S6) AXOZX(30,10)"), 0);
    anim_script_reverse(&list);
    EXPECT_EQ(format(), u"AXOZX(-30,-10)ROT(-90,R1R2,R1S6)ZOOM(0.5)MOV(-1,2,-3)");
}

// The reversed text is read back on the next run: every written form must read back as
// the same commands, axis letters with durations, WAITs of no duration and numbers that
// are not round included.
TEST_F(AnimScript, WrittenTextReadsBackToTheSameCommands)
{
    const char16_t* scripts[] = {
        u"ROT(90,X S60)",
        u"ROT(33.3333333333333,Z,S7.25) WAIT(S 0) MOV(0.1,0.2,0.30000000000000004)",
        u"MOV(1e-7,123456789.125,-0.000001 S 0.5) ZOOM(1.000001) AXOZ(1e-9)",
        u"ROT(10,R2R1 S5) ROT(-7,Y,R2) HIDE SHOW WAIT(S-3)",
    };
    for (const char16_t* s : scripts) {
        SCOPED_TRACE(std::string(s, s + std::char_traits<char16_t>::length(s)));
        ASSERT_EQ(parse(s), 0);
        // Copied because the next parse refills the list. The copy counts from 0 and the list from
        // 1, hence the i - 1 below.
        const std::vector<AnimCommand> first(list.items + 1, list.items + 1 + list.count);
        const std::u16string text = format();
        ASSERT_EQ(parse(text.c_str()), 0) << std::string(text.begin(), text.end());
        ASSERT_EQ(size_t(list.count), first.size());
        for (int i = 1; i <= list.count; ++i) {
            const AnimCommand &a = first[size_t(i - 1)], &b = at(i);
            EXPECT_EQ(a.code, b.code);
            // Exact comparison is meant: 0.30000000000000004 is the double next to 0.3, so a
            // writer that rounds to fewer digits fails here.
            EXPECT_EQ(a.dx, b.dx);
            EXPECT_EQ(a.dy, b.dy);
            EXPECT_EQ(a.dz, b.dz);
            EXPECT_EQ(a.angle, b.angle);
            EXPECT_EQ(a.axis, b.axis);
            EXPECT_EQ(a.pivot_given, b.pivot_given);
            EXPECT_EQ(a.turn, b.turn);
            EXPECT_EQ(a.factor, b.factor);
            EXPECT_EQ(a.duration, b.duration);
        }
    }
}

// A ROT whose axis the reader dropped still turns about Z, and about its pivot: the
// reversed text must name that axis, or the reader takes the pivot for one.
TEST_F(AnimScript, ReversedTurnsKeepTheirAxisAndPivot)
{
    // ROT(90,W 7,R1) has no axis but pivot 1; written as ROT(-90,R1), the R1 would be read in the
    // axis place, so Z is put in. Without a pivot nothing can be mistaken and ROT(-90) is enough.
    // MOV(-1,0,0) also requires a negated zero to be written as 0.
    const struct {
        const char16_t* text;
        const char16_t* reversed;
    } cases[] = {
        {u"ROT(90,W 7,R1)", u"ROT(-90,Z,R1)"},
        {u"ROT(90,W 7,R1,S6)", u"ROT(-90,Z,R1S6)"},
        {u"ROT(90,R1R1,R2)", u"ROT(-90,Z,R2)"},
        {u"ROT(90,R1R3,R1 S6)", u"ROT(-90,Z,R1S6)"},
        {u"ROT(90,Z,R2)", u"ROT(-90,Z,R2)"},
        {u"ROT(90,W 7)", u"ROT(-90)"},
        {u"ROT(45,R2R1,R2 S6)", u"ROT(-45,R2R1,R2S6)"},
        {u"MOV(1) ROT(30,W 7,R2,S6) ROT(20,X,R1)", u"ROT(-20,X,R1)ROT(-30,Z,R2S6)MOV(-1,0,0)"},
    };
    // Axis 0 and any dropped axis turn about Z.
    const auto axis_used = [](const AnimCommand& c) { return c.axis >= 1 && c.axis <= 4 ? c.axis : 3; };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)));
        ASSERT_EQ(parse(c.text), 0);
        const std::vector<AnimCommand> first(list.items + 1, list.items + 1 + list.count);
        anim_script_reverse(&list);
        const std::u16string text = format();
        EXPECT_EQ(text, c.reversed) << std::string(text.begin(), text.end());
        ASSERT_EQ(parse(text.c_str()), 0) << std::string(text.begin(), text.end());
        // The second reversal undoes the first, so the commands read back from the reversed text
        // must match the original script in order and sign.
        anim_script_reverse(&list);
        ASSERT_EQ(size_t(list.count), first.size());
        for (int i = 1; i <= list.count; ++i) {
            const AnimCommand &a = first[size_t(i - 1)], &b = at(i);
            EXPECT_EQ(a.code, b.code);
            EXPECT_EQ(a.dx, b.dx);
            EXPECT_EQ(a.angle, b.angle);
            // A dropped axis is 0 in the first reading and 3 after being written as Z, so the axes
            // are compared by their effect.
            EXPECT_EQ(axis_used(a), axis_used(b));
            // With a dropped axis the point numbers differ by right: R1R3 left 1 and 3, but the Z
            // written in its place names no points. The pivot number below is guarded for the same
            // reason.
            if (a.axis == ANIM_AXIS_POINTS) {
                EXPECT_EQ(a.from, b.from);
                EXPECT_EQ(a.to, b.to);
            }
            EXPECT_EQ(a.pivot_given, b.pivot_given);
            if (a.pivot_given) {
                EXPECT_EQ(a.pivot, b.pivot);
            }
            EXPECT_EQ(a.duration, b.duration);
        }
    }
}

TEST_F(AnimScript, UnknownCommandsWriteNothing)
{
    ASSERT_EQ(parse(u"MOV(1 S6) FOO(2)"), 0);
    ASSERT_EQ(list.count, 2);
    // Gives the unknown command a duration, so that a writer which adds the S part without looking
    // at the code would show up in the text.
    list.items[2].duration = 6;
    EXPECT_EQ(format(), u"MOV(1,0,0S6)");
}

}  // namespace
