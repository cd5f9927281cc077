// The program icon for the toolkit's own windows.
#pragma once

// Makes the program icon GTK's default, so that the windows the toolkit builds itself
// (the file chooser, the print dialogs, its message boxes) carry it too; 1 when set.
int app_default_icon_set();
