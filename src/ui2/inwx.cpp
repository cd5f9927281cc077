/*
 * Maps the sessions' cursor kinds to stock or cached bitmap cursors and packs held modifier keys
 * into one mask.
 */
#include "ui2/inwx.h"

#include <wx/cursor.h>
#include <wx/kbdstate.h>

#include "ui2/cursorcache.h"

wxCursor input_cursor_of_kind(int kind)
{
    // The first column is a session kind, cast only so both columns share a type.
    static const wxStockCursor shapes[][2] = {
        {wxStockCursor(1), wxCURSOR_ARROW}, {wxStockCursor(2), wxCURSOR_WAIT}, {wxStockCursor(3), wxCURSOR_CROSS},
        {wxStockCursor(4), wxCURSOR_SIZEWE}, {wxStockCursor(5), wxCURSOR_SIZENS}, {wxStockCursor(7), wxCURSOR_NO_ENTRY},
        {wxStockCursor(8), wxCURSOR_SIZENESW}, {wxStockCursor(9), wxCURSOR_SIZENWSE}, {wxStockCursor(25), wxCURSOR_IBEAM},
    };
    if (kind >= 10 && kind <= 20) {
        // On null, the table has no row for 10 to 20, so the blank shape remains.
        if (const wxCursor* cursor = cursor_from_bitmap_cached(kind == 10 ? 401 : 318 + kind, nullptr)) return *cursor;
    }
    wxStockCursor shape = wxCURSOR_BLANK;
    for (const auto& s : shapes)
        if (int(s[0]) == kind) shape = s[1];
    return wxCursor(shape);
}

void input_cursor_shape_set(int kind) { wxSetCursor(input_cursor_of_kind(kind)); }

uint32_t input_mouse_modifiers(const wxKeyboardState& state)
{
    // Bits add up: Ctrl with Alt gives 5.
    return (state.ControlDown() ? 1u : 0u) | (state.ShiftDown() ? 2u : 0u) | (state.AltDown() ? 4u : 0u);
}
