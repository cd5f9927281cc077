/*
 * Flips the main frame's group tree bar, taking the bar's own current visibility as the state.
 */
#include "app/treebarcmd.h"

#include "ui2/framemode.h"
#include "ui2/grouptreebar.h"
#include "ui2/mainframe.h"

int app_group_tree_bar_toggle()
{
    Ui2MainFrame* frame = ui2_main_frame_get();
    if (frame && frame->group_tree_bar) frame->GroupTreeShow(!frame->group_tree_bar->IsShown());
    return 0;
}
