// The command that shows and hides the main frame's group tree bar.
#pragma once

// Shows the group tree bar when it is hidden and hides it when it is shown; nothing
// without a main frame. 0.
int app_group_tree_bar_toggle();
