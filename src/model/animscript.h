// Part animation scripts: the parsed command records, the reader and the writer.
#pragma once
#include <cstdint>

struct ProjectModel;

struct AnimCommand {
    int32_t code;  // 0 unrecognised, 1 MOV, 2 ROT, 3 HIDE, 4 SHOW, 5 WAIT, 6 AXOZ, 7 AXOX, 8 AXOZX, 9 ZOOM
    double dx, dy, dz;
    double angle;
    int32_t pivot_given, pivot, axis, from, to;
    double turn, tilt, factor;
    double duration, seconds;
};

// 1-based list of commands.
struct AnimCommandList {
    int32_t count;
    int32_t last;
    AnimCommand* items;
};

// Empties the list and appends the commands read; 0 when one was read, -8003 when
// none was, or the code of the first malformed command.
int anim_script_parse(ProjectModel* model, const char16_t* text, int kind, int index, AnimCommandList* list);
// Appends the commands as script text to an owned string.
int anim_script_format(ProjectModel* model, char16_t** text, const AnimCommandList* list);
void anim_script_list_free(AnimCommandList* list);
