// Command and control ids on the toolkit: menu items, tools and controls take ids below
// 0x7fff (the toolkit asserts on higher ones), while command and control ids run to 60000.
// Ids below 0x6000 stand for themselves; higher ones get ids from 0x6000 up, in the order
// they are first asked for. The program's own tables keep the original numbers.
#pragma once

// The toolkit id of a command; -1 when the table is full or the command is not positive.
int ui2_wx_id(int command);
// The command of a toolkit id; the id itself when no command was given it.
int ui2_command_of(int wx_id);
