// Playback of part animation scripts: a part's action runs its own script or the
// nearest one up its group chain (or the scripts of a START group), smoothly over the
// commands' durations in a polling input session that Esc or the right button cancels
// at any step; the reversed script is then stored in the object so that the next run
// plays it backwards. Without any script the part's hyperlink opens, through the core's
// document opener and its allow list of link kinds only.
#pragma once
#include <cstdint>

#include "core/mathvec.h"

struct AnimCommand;
struct AnimCommandList;
struct AnimObjects;
struct IntList;
struct ProjectModel;

// The action of the first part of the list (part indexes): 0, -3 when the search for a
// script ran off the top of the group chain, -8003 for an empty list.
int anim_run_for_parts(ProjectModel* model, const IntList* parts, int cascade, int refresh_albums);
// Commands 49274 and 49277 on the current animation object; nothing when it is 0.
int anim_run_cmd(ProjectModel* model);
int anim_run_cascade_cmd(ProjectModel* model);
// The group containing the object, or its parent, whose action text holds "START"; 0 none.
int anim_start_script_find(ProjectModel* model, int kind, int index);
// Runs the scripts of the group's subgroups, then of its parts, in world axes.
int anim_start_scripts_run(ProjectModel* model, int group);
// One script on one object (4 part, 6 group): -1 for an empty text, else 0. A script
// that does not parse is neither played nor changed.
int anim_script_run(ProjectModel* model, int kind, int index, int world_axes, const char16_t* text);
// Plays the commands in turn; after a cancel each remaining command is brought to its
// end in one step. 0 or a negative step result.
int anim_play(ProjectModel* model, const AnimCommandList* commands, int kind, int index, int world_axes,
              const AnimObjects* objects);
// Applies the part of one command between fractions f0 and f: 0, or 1 when the user
// cancelled a WAIT's pause.
int anim_step(ProjectModel* model, const AnimCommand* command, int kind, int index, int world_axes,
              const AnimObjects* objects, double f, double f0);
// The MOV offsets turned into the frame group's axes (none with world axes).
void anim_mov_vector(ProjectModel* model, int kind, int index, int world_axes, const AnimCommand* command,
                     double* v);
// The ROT axis (Z for a missing or bad one) and pivot (the origin without a valid one).
void anim_rot_axis(ProjectModel* model, int kind, int index, const AnimCommand* command, Point3* axis,
                   Point3* pivot);

// Milliseconds of a steady clock; tests install their own. Returns the previous one
// (null restores the default).
using AnimClockFn = int64_t (*)();
AnimClockFn anim_clock_set(AnimClockFn clock);
