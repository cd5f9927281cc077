// Toolbar images and toolbar setup: a large image list for the toolbar buttons and a
// small one for the group tree, one image per command, built at a pixel size that follows
// the DPI and the compact-dialogs option, in one of three icon sets; and the toolbars
// filled from a layout of (flags, command) entries. The image state is process-wide and
// used on the UI thread only.
#pragma once
#include <cstdint>

class wxImageList;
struct ProjectModel;

struct ToolbarImagePair {
    int32_t command;
    int32_t offset;  // the icon's offset from the icon set's base
};
// Sorted by command id; a command's position is its image index in both lists.
struct ToolbarImageTable {
    int32_t count;
    ToolbarImagePair* pairs;  // mem_heap; null while counting
};
// Stores the pair at the count when the array exists; always counts it.
void toolbar_image_pair_add(int command, int offset, ToolbarImageTable* table);

enum : int { TOOLBAR_BARS_MAX = 32, TOOLBAR_ENTRIES_MAX = 32 };
enum : int { TOOLBAR_ENTRY_BUTTON = 0x200, TOOLBAR_ENTRY_DROPDOWN = 0x1 };
struct ToolbarLayoutEntry {
    int32_t flags;
    int32_t command;
};
struct ToolbarLayout {
    int32_t counts[TOOLBAR_BARS_MAX];
    ToolbarLayoutEntry entries[TOOLBAR_BARS_MAX][TOOLBAR_ENTRIES_MAX];
};
// Appends to the bar unless it holds 32 entries already (or the bar is out of range).
void toolbar_layout_add(int bar, int flags, int command, ToolbarLayout* layout);

// Pixel sizes of the small and large images at a DPI (96 is 100 %).
void toolbar_image_sizes(int dpi, int compact, int* small_size, int* large_size);
// The icon resource base of a set: 51968 for set 1, 52224 for set 2, else 51712.
int toolbar_icon_base(int icon_set);

// Builds what changed: the table once, then each list whose size, scale or icon set
// differs from its last build. dpi is the monitor's (96 times the desktop's scale); scale is
// the window's content scale factor (2 under GDK_SCALE=2), which the toolkit applies to
// every logical size itself: the lists' sizes are logical (the sizes at dpi / scale) and
// their pictures are rendered at scale times that, carrying the scale factor, so an icon is
// sharp and as large as the desktop's scale makes it. 1 when nothing was built, 0 when
// something was, -8001 when the table cannot be had, -1 when a list cannot (its old size
// is kept). A list is refilled in place: the pointers the lists' windows hold stay valid.
int toolbar_images_update(ProjectModel* model, int dpi, double scale = 1.0);
// The next update draws both lists again (the theme's colours changed).
void toolbar_images_stale();
wxImageList* toolbar_image_list_large_get();
wxImageList* toolbar_image_list_get();
// The lists' sizes in logical units.
int toolbar_icon_size_large_get();
int toolbar_icon_size_get();
// The command's image index; -1 for none or an empty table.
int toolbar_image_index_of_command(int command);
// Frees the table and both lists; the state is zero again.
void toolbar_images_free();
