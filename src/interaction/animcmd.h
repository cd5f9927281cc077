// The animation commands' entries in the dispatcher.
#pragma once

// Plugs commands 49274 (run the current object's action) and 49277 (the same up the
// whole group chain) into the dispatcher's handler table.
void anim_commands_install();
