// Element commands: show, hide, invert, run the action of, or open the attributes of a
// list of parts, groups and attribute-only objects, raised by the context menus and the
// group tree with an item set of (persistent id, kind) pairs.
#pragma once

struct CmdArg;
struct IntList;
struct IntPairList;
struct ProjectModel;

// Classification bits of an item set.
enum : int { ITEMS_PARTS = 0x1, ITEMS_GROUPS = 0x2, ITEMS_OBJECTS = 0x4, ITEMS_PROJECT = 0x8, ITEMS_FACES = 0x10 };

int item_set_kinds(const IntPairList* set);
// Turns the pairs' persistent ids into indexes: parts (kind 4) to parts; groups (6) to
// groups, with their parts and objects; objects (17) to objects. Ids that name nothing
// are skipped and every list keeps each index once, first place kept. The set's kinds,
// or -8001 when a list cannot grow. The lists are emptied first.
int item_set_split(ProjectModel* model, const IntPairList* set, IntList* parts, IntList* groups, IntList* objects);

// Runs command id on the parts (sorted here) and objects, after recording them as the
// last element command's objects; then empties the selection and highlight sets and the
// marker points. The operation's result; -3 when refused or for an id without one.
int elem_command_run(ProjectModel* model, IntList* parts, IntList* objects, int id);
// The element command of an alias id on the argument's item set; -1 for an empty set
// or an id without an operation.
int elem_alias_command_run(ProjectModel* model, int alias, CmdArg* arg);
// Drops the special (workshop) parts; a list of special parts only is emptied.
void elem_parts_drop_special(ProjectModel* model, IntList* parts);
// Opens the groups' attributes and clears the selection; 0.
int elem_groups_select(ProjectModel* model, const IntList* groups, int id);

// The action of parts (their animation script, else their linked document); upward 1
// runs it backwards. The element commands reach it through this hook, which returns
// the previous runner; without one the action is refused (-3).
typedef int (*ElemActionRunner)(ProjectModel* model, const IntList* parts, int upward);
ElemActionRunner elem_action_runner_set(ElemActionRunner runner);

// Installs the dispatcher handlers of the element commands and their aliases.
void elem_commands_install();
