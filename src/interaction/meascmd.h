// The measuring commands' entries in the dispatcher.
#pragma once

// Plugs the distance, radius and angle commands into the dispatcher's handler table.
void measure_commands_install();
