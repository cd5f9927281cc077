/*
 * Ties three context-menu commands to one shared answer: each handler takes the view reference out
 * of its argument, and whatever the reference or number, the result is 0.
 */
#include "ui2/viewsend.h"

#include "ogl2/viewref.h"
#include "ui2/cmdarg.h"
#include "ui2/cmdraise.h"

namespace {

// The view window's answer to the message: it accepts it and does nothing.
int view_answer(const ViewRef*, int) { return 0; }

template <int Which>
int command(ProjectModel*, int, CmdArg* arg)
{
    // Without an argument the sender gets a null reference, which view_answer never reads.
    const ViewRef* ref = arg ? cmd_arg_view_ref_get(arg) : nullptr;
    return Which == 1 ? ui2_view_msg24_send1(ref) : Which == 2 ? ui2_view_msg24_send2(ref) : ui2_view_msg24_send0(ref);
}

}  // namespace

int ui2_view_msg24_send1(const ViewRef* ref) { return view_answer(ref, 1); }
int ui2_view_msg24_send2(const ViewRef* ref) { return view_answer(ref, 2); }
int ui2_view_msg24_send0(const ViewRef* ref) { return view_answer(ref, 0); }

void ui2_view_msg24_commands_install()
{
    cmd_handler_set(43455, command<1>);
    cmd_handler_set(49582, command<2>);
    cmd_handler_set(43443, command<0>);
}
