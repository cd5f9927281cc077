// The main menu, built in code from the string table.
#pragma once

class wxMenuBar;

// A new menu bar (the caller owns it until a frame takes it); null when it cannot be made.
wxMenuBar* menu_main_build();
