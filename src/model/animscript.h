// Part animation scripts: the parsed command records, the reader, the writer and the
// reversal that undoes a list. Scripts come from project files, so the reader is text
// only: nothing in a script is evaluated or run, numbers are read in the "C" locale, a
// non-finite number is refused, and a script holds at most a fixed number of commands.
#pragma once
#include <cstdint>

struct ProjectModel;

enum AnimCode {
    ANIM_UNKNOWN = 0,
    ANIM_MOV = 1,
    ANIM_ROT = 2,
    ANIM_HIDE = 3,
    ANIM_SHOW = 4,
    ANIM_WAIT = 5,
    ANIM_AXOZ = 6,
    ANIM_AXOX = 7,
    ANIM_AXOZX = 8,
    ANIM_ZOOM = 9,
};

// ROT axes: 0 none (Z is used), 1 X, 2 Y, 3 Z, 4 the line from reference point "from" to "to".
enum { ANIM_AXIS_NONE = 0, ANIM_AXIS_X = 1, ANIM_AXIS_Y = 2, ANIM_AXIS_Z = 3, ANIM_AXIS_POINTS = 4 };

struct AnimCommand {
    int32_t code;       // AnimCode
    double dx, dy, dz;  // MOV offsets in the object's group frame
    double angle;       // ROT, degrees
    int32_t pivot_given, pivot, axis, from, to;
    double turn, tilt, factor;
    double duration, seconds;  // t in sixtieths of a second, and t / 60
};

// 1-based list of commands.
struct AnimCommandList {
    int32_t count;
    int32_t last;
    AnimCommand* items;
};

// Commands one script may hold; more make the script unreadable (-8003).
inline constexpr int anim_script_command_cap_default = 4096;
// Test-only: lowers the cap; returns the previous one.
int anim_script_command_cap_set(int cap);

// Empties the list and appends the commands read from text; kind and index (4 part, 6
// group) name the object whose reference points ROT numbers. 0 when at least one command
// was read, -8003 when none was, or -8003 for the first malformed command, a number that
// is not finite or a script longer than the cap (the list then holds the commands before
// it); -8001 out of memory.
int anim_script_parse(ProjectModel* model, const char16_t* text, int kind, int index, AnimCommandList* list);
// Appends the commands as script text to an owned string, in the form the reader reads
// back to the same commands (numbers as plain decimals that read back exactly). 0, or
// -8001 when the text could not grow (the string is then left as it was).
int anim_script_format(ProjectModel* model, char16_t** text, const AnimCommandList* list);
// Reverses the list in place so that playing it undoes the original: order reversed,
// moves, angles and turns negated, zoom factors inverted, HIDE and SHOW swapped. 0.
int anim_script_reverse(AnimCommandList* list);
void anim_script_list_free(AnimCommandList* list);
