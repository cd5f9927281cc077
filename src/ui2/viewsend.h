// Three commands of a view's context menu that go to the view window as its private
// message with the view number and 1, 2 or 0. The view windows of this program take
// the message and do nothing with it.
#pragma once

struct ViewRef;

// What the window answers: 0, also for a null reference.
int ui2_view_msg24_send1(const ViewRef* ref);
int ui2_view_msg24_send2(const ViewRef* ref);
int ui2_view_msg24_send0(const ViewRef* ref);
// Routes the commands 43455, 49582 and 43443 to the senders 1, 2 and 0.
void ui2_view_msg24_commands_install();
