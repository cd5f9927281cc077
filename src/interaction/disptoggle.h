// Display toggles of the part display (position numbers, processing), the tool-bar
// icon set, and the collapse of a fully picked group in the pick lists.
#pragma once

struct IntList;
struct ProjectModel;

// Command 43867.
void view_position_numbers_toggle(ProjectModel* model);
// Command 40551: milling and banding both take the opposite of the milling option.
void view_processing_toggle(ProjectModel* model);
// Stores the icon set and, with a main frame, draws its tool-bar pictures again.
void toolbar_icon_set_apply(ProjectModel* model, int set);
// When every part of group g (with subgroups) is picked: removes its parts and objects
// from the picked lists (their highlights follow) and returns them in group_parts and
// group_objects emptied; 1. 0, lists untouched, when a part of the group is missing.
int sel_group_collapse(ProjectModel* model, int g, IntList* picked_parts, IntList* picked_objects, IntList* group_parts,
                       IntList* group_objects);

// Dispatcher handlers of 43867, 40551 and the object information 43467.
void disp_commands_install();
