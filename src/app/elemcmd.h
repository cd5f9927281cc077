// Element commands: an operation of the menus and of the object selection on a list of
// parts and attribute-only objects.
#pragma once

struct IntList;
struct ProjectModel;

// Runs command id on the parts (sorted here) and objects, then empties the selection
// and highlight sets and the marker points. The operation's result; -3 for an id
// without an operation.
int elem_command_run(ProjectModel* model, IntList* parts, IntList* objects, int id);
