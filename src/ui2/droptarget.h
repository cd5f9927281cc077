// The main window's drop target: one dragged file of a kind the viewer opens is handed
// to the deferred command 43595, which opens it.
#pragma once

class wxWindow;

// Classes of a dragged file list.
enum DropClass : int { DROP_NONE = 0, DROP_OPEN = 1, DROP_IMAGE = 2 };

// The class of the dragged files: exactly one path with an extension the viewer opens
// (or an image). Outside a test a file to open defers command 43595 with its path;
// -1 when that argument cannot be made. Images start nothing.
int drop_files_classify(int count, const char16_t* const* paths, int test_only);
// Told when a drop target is made and when it goes; the application installs them.
struct DropTargetHooks {
    int (*add)();
    int (*release)();
};
// Returns the previous table (null: nobody is told).
const DropTargetHooks* ui2_drop_target_hooks_set(const DropTargetHooks* hooks);
// Gives the main window its drop target (the window takes it over): while a drag is
// over it the cursor shows copy for one file the viewer opens or an image, "no drop"
// for anything else, and a dropped file to open defers command 43595.
void ui2_drop_target_attach(wxWindow* window);
