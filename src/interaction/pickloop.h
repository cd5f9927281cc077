// The point-input loop: one mode-2 input session per point that follows the mouse
// with a snapped preview and ends on a click, a confirm, a cancel, typed text, a
// command key or a pick in the group tree; how it ended is decoded into the context.
#pragma once
#include <cstdint>

#include "interaction/pickctx.h"
#include "ui2/accel.h"

// End codes; PICK_CONTINUE means the loop goes on.
enum : int { PICK_CONTINUE = -1000, PICK_COMMAND_G = 41908 };

// The six request bytes of a point input (what it may pick) and its parameters, folded
// into the loop's flag word.
uint32_t pick_session_flags(const uint8_t* spec, const PointInputParams* params);
// Wants and accelerators of the top session; entries must have room for two more.
void pick_session_wants_set(uint32_t flags, int accel_count, AccelEntry* accel_entries, int window_kind);
int pick_end_decode(const InputEvent* event, uint32_t flags);
void pick_end_store(int code, PickContext* ctx, PointInputParams* params);
// 0, or -1 when the input was cancelled or no context was built for an event.
int pick_session_run(ProjectModel* model, PickContext* ctx, PickResult* result, PointInputParams* params,
                     const SnapMode* snap, const uint8_t* spec, double preview, int accel_count,
                     AccelEntry* accel_entries, int window_kind);
// Frees the picked items of ctx, zeroes it and runs the loop.
int pick_session_start(ProjectModel* model, PickContext* ctx, PickResult* result, PointInputParams* params,
                       const SnapMode* snap, const uint8_t* spec, double preview, int accel_count,
                       AccelEntry* accel_entries, int window_kind);
