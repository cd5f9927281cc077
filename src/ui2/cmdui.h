// The frame's command-UI updater: check marks, enabled states and texts of the menu
// items and bar buttons that show the main view's display switches and the model's
// counts. The frame asks it after the visible views and before itself.
#pragma once

struct ProjectModel;

struct Ui2CmdUi {
    int set_text;
    char16_t text[128];
    int set_check;
    int check;
    int set_enable;
    int enable;
};
// Fills what the command's element gets; 1 when the updater answers the command (the
// element may keep its state), 0 when it does not. view_flags is the main view's
// render-flag word, null without a view or record (such entries change nothing).
// menu_item: the element is a menu item (some entries differ for them).
int ui2_cmd_ui_update(ProjectModel* model, const int* view_flags, int menu_item, int command, Ui2CmdUi* out);
// The string of a bar button's text that shows a display switch with its state mark
// ("Shadow \u2713", "Shadow -"), 0 for a command whose text has no mark. A bar measures
// both marks, so that its layout does not change with the switch.
int ui2_cmd_ui_mark_string(int command);
