// The print dialog's own choices and how they react to each other, apart from any window:
// zoom, rotation, centring, sheets per page and their order, the "Print all sheets" box
// and whether OK can be pressed.
#pragma once
#include <cstdint>
#include <vector>

struct ProjectModel;
struct PrintSettings;

// The dialog's lists: the zoom list starts with "Automatic", the rotation list with
// "Automatic" and then "0°".
enum : int { PRINT_ZOOM_AUTOMATIC = 0, PRINT_ROTATION_NONE = 1 };

struct PrintDlgLogic {
    double zoom = 1.0;  // -1 fits the sheet into its cell
    int32_t rotation = 0;
    int32_t centre = 0;
    int32_t columns = 1, rows = 1;
    int32_t order = 0;
    int32_t initialising = 1;

    // What a change of columns or rows asks of the other controls.
    struct NupEffect {
        bool fit;            // select "Automatic" zoom, "0°" and check "Center"
        bool order_enabled;  // the order list
    };
    NupEffect nup_changed(int new_columns, int new_rows);

    // OK: the zoom from the list's selection or the typed text (1.0 for a text that is no
    // value and for zero or less), the rotation from its list's selection.
    void take_zoom(ProjectModel* model, int selection, const char16_t* text);
    void take_rotation(int selection) { rotation = selection - 1; }
};

// "Print all sheets" clicked with the list's state (0 none, 1 some, 2 all checked): the
// check every sheet gets, 0 or 1.
int print_dlg_all_sheets_target(int summary);
// The box's state for the list's (0 unchecked, 1 checked, 2 indeterminate), and OK
// enabled only while a sheet is checked.
int print_dlg_all_box_state(int summary, int sheet_count);
bool print_dlg_ok_enabled(int summary, int sheet_count);

// The pages a range of the toolkit's print dialog chose among the printed pages: 1-based
// inclusive ranges in the dialog's order; none (count 0) chooses every page.
enum : int { PRINT_PAGE_RANGES_MAX = 64 };
struct PrintPageChoice {
    int32_t count = 0;
    int32_t first[PRINT_PAGE_RANGES_MAX];
    int32_t last[PRINT_PAGE_RANGES_MAX];
};
// Whether printed page n (1-based) is one of the chosen.
bool print_page_chosen(const PrintPageChoice* choice, int page);

// The print server's "pages per side" (1, 2, 4, 6, 9 or 16) laid out by the program as
// columns and rows of its own on the paper (landscape or portrait), times the sheets per
// page already chosen, at most 8 either way: the server's own layout would turn each page
// again after the program turned the sheets onto the paper. Going n-up from one sheet a
// page fits the sheets into their cells, upright and centred, as the program's own choice
// does; down_first takes the cells column by column. Other counts change nothing.
void print_server_nup_fold(PrintSettings* settings, int pages_per_side, bool landscape, bool down_first);
// Whether the choice names one of the document's pages 1..pages.
bool print_range_names_page(const PrintPageChoice* choice, int pages);
// The sheets whose pages a range names, in their order: the printed pages of sheet k run
// from first[k] to last[k] (1-based, as counted when every page holds what the program
// itself lays out). A print server's "pages per side" composes these pages: the range
// the user typed counts them, not the composed ones.
std::vector<int> print_sheets_named(const PrintPageChoice* choice, const std::vector<int>& sheets,
                                    const std::vector<int>& first, const std::vector<int>& last);

// The printed page (0-based, of recorded) that a printer's page shows: the printer is given
// the chosen pages only, numbered from 1. -1 when page is not one of them.
int print_page_shown(const PrintPageChoice* choice, int recorded, int page);
