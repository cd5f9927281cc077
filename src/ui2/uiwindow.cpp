/*
 * Gathers window services that the toolkit lacks or offers in another form. Button masks are kept
 * per window in a map that is open for writing only between the add and delete atom calls, and
 * queries join a window's mask with that of its top-level parent. The placement functions first
 * choose a display, then move a rectangle into its client area through one shared routine. The
 * glyph code draws check boxes and expander triangles into image lists that are handed to the
 * caller. The remaining helpers adjust icons, wheel and key handling, and pass commands to the
 * input session.
 */
#include "ui2/uiwindow.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include <wx/app.h>
#include <wx/dc.h>
#include <wx/dcmemory.h>
#include <wx/display.h>
#include <wx/image.h>
#include <wx/imaglist.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/renderer.h>
#include <wx/textentry.h>
#include <wx/toplevel.h>
#include <wx/treectrl.h>
#include <wx/window.h>

#include "ui2/insession.h"
#include "ui2/uidraw.h"

namespace {

// The toolkit has no named window properties: the values live here, keyed by window,
// and go with the window when it is destroyed.
bool atoms_added = false;
// Keys are bare addresses, so an entry must be gone before a new window can take the same address.
std::unordered_map<const wxWindow*, int> wants_mr;

void forget_on_destroy(wxWindow* window)
{
    // Destroy events travel up to parent windows. Without the comparison, a dying child would
    // erase its parent's entry. Skip lets other handlers see the event as well.
    window->Bind(wxEVT_DESTROY, [window](wxWindowDestroyEvent& event) {
        if (event.GetEventObject() == window) wants_mr.erase(window);
        event.Skip();
    });
}

int property_of(const wxWindow* window)
{
    // Uses find because operator[] would add an entry for a window that never set a mask, and such
    // an entry would have no destroy handler.
    auto it = wants_mr.find(window);
    return it == wants_mr.end() ? 0 : it->second;
}

// The monitor that holds the rectangle's top left, else its centre; wxNOT_FOUND.
int display_of_rect(const wxRect& rect)
{
    const int index = wxDisplay::GetFromPoint(rect.GetTopLeft());
    return index != wxNOT_FOUND ? index : wxDisplay::GetFromPoint(wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2));
}

int fit_on_display(wxRect* rect, int index, int clip)
{
    // Also catches wxNOT_FOUND, which is negative; the rectangle then stays as it was.
    if (index < 0 || index >= int(wxDisplay::GetCount())) return -1;
    ui2_rect_fit(rect, wxDisplay(unsigned(index)).GetClientArea(), clip);
    return 0;
}

}  // namespace

int ui2_add_windows_string_atoms()
{
    atoms_added = true;
    return 0;
}

void ui2_delete_windows_string_atoms()
{
    atoms_added = false;
    // Destroy handlers stay bound after this. Erasing a key that is already gone does nothing, so
    // they do no harm later.
    wants_mr.clear();
}

int ui2_window_wants_mr_button_set(wxWindow* window, int mask)
{
    if (!window || !atoms_added) return -1;
    // A window that already has an entry keeps its handler, and only the mask changes.
    if (wants_mr.find(window) == wants_mr.end()) forget_on_destroy(window);
    wants_mr[window] = mask;
    return 0;
}

void ui2_window_wants_mr_button_clear(wxWindow* window) { wants_mr.erase(window); }

int wndprop_want_buttons_set(wxWindow* window, int mask) { return ui2_window_wants_mr_button_set(window, mask); }

void wndprop_want_buttons_remove(wxWindow* window) { ui2_window_wants_mr_button_clear(window); }

int ui2_window_wants_mr_button(wxWindow* window, int mask)
{
    if (!window) return 0;
    int value = property_of(window);
    wxWindow* top = wxGetTopLevelParent(window);
    // Parents between the window and the top level are not asked. With 1 on the window and 2 on
    // its top level, a mask of 3 returns 3 and a mask of 2 returns 2.
    if (top && top != window) value |= property_of(top);
    return mask & value;
}

int ui2_dpi_functions_load() { return 1; }

// The same reading as the grey combo's paint takes.
int ui2_dpi_for_window(wxWindow* window) { return ui2_window_dpi_get(window); }

void ui2_rect_fit(wxRect* r, const wxRect& w, int clip)
{
    // The right and bottom edges come first and the left and top last, so a rectangle too large
    // for the area keeps its top left corner in view. In an area from 0 of width 1000, x = 900
    // with width 200 moves to 800; with width 1200 it moves to -200 and then back to 0.
    if (r->GetRight() > w.GetRight()) r->x -= r->GetRight() - w.GetRight();
    if (r->GetBottom() > w.GetBottom()) r->y -= r->GetBottom() - w.GetBottom();
    if (r->x < w.x) r->x = w.x;
    if (r->y < w.y) r->y = w.y;
    if (clip) {
        // GetRight is the last pixel inside, x + width - 1, hence the + 1: for the 1200 wide case
        // the width becomes 999 - 0 + 1 = 1000.
        if (r->GetRight() > w.GetRight()) r->width = w.GetRight() - r->x + 1;
        if (r->GetBottom() > w.GetBottom()) r->height = w.GetBottom() - r->y + 1;
    }
}

int ui2_rect_fit_to_work_area(wxRect* rect, int monitor, int clip) { return fit_on_display(rect, monitor, clip); }

int ui2_rect_fit_to_nearest_monitor(wxRect* rect, int clip)
{
    const int index = display_of_rect(*rect);
    // A rectangle that lies off the displays is brought to display 0.
    return fit_on_display(rect, index == wxNOT_FOUND ? 0 : index, clip);
}

int ui2_rect_fit_to_window_monitor(wxRect* rect, wxWindow* window, int clip)
{
    const int index = window ? wxDisplay::GetFromWindow(window) : wxNOT_FOUND;
    return fit_on_display(rect, index == wxNOT_FOUND ? 0 : index, clip);
}

wxRect ui2_work_area_near(const wxRect& rect, wxWindow* window)
{
    int index = display_of_rect(rect);
    if (index == wxNOT_FOUND && window) index = wxDisplay::GetFromWindow(window);
    // The rectangle decides first, then the window, and display 0 is the last resort.
    if (index < 0 || index >= int(wxDisplay::GetCount())) index = 0;
    return wxDisplay(unsigned(index)).GetClientArea();
}

void ui2_paint_parent_background(wxWindow* child, wxWindow* parent, wxDC* dc, int)
{
    if (!child || !parent || !dc) return;
    // The toolkit composes children over their parents; a plain background is all a
    // parent paints under a child.
    dc->SetBackground(wxBrush(parent->GetBackgroundColour()));
    // Clear fills with the DC's background brush, so the brush has to be set before it.
    dc->Clear();
}

void dlg_icon_set(wxWindow* dialog)
{
    // The cast gives null for a null dialog or one that is not a top-level window, and nothing is
    // set then.
    auto* tlw = dynamic_cast<wxTopLevelWindow*>(dialog);
    auto* main = wxTheApp ? dynamic_cast<wxTopLevelWindow*>(wxTheApp->GetTopWindow()) : nullptr;
    // The whole bundle: a single icon of another size than the system's reads as none.
    if (tlw && main && main != tlw && !main->GetIcons().IsEmpty()) tlw->SetIcons(main->GetIcons());
}

int ui2_app_command(int command)
{
    if (command == 1) return input_session_cancel(INPUT_CANCEL_ESC, 0);
    if (command == 2) return input_session_confirm(INPUT_CONFIRM_ENTER, 0);
    // Other commands leave the input session alone.
    return 0;
}

wxImageList* ui2_check_glyph_list_create(wxWindow* window)
{
    if (!window) return nullptr;
    const wxSize size = wxRendererNative::Get().GetCheckBoxSize(window);
    if (size.x <= 0 || size.y <= 0) return nullptr;
    auto* list = new wxImageList(size.x, size.y, true, 8);
    // The position in this array is the image index: 0 and 1 are both unchecked, 2 checked, 3
    // undetermined, 4 disabled. Reordering it would change what existing indices show.
    const int states[5] = {0, 0, wxCONTROL_CHECKED, wxCONTROL_UNDETERMINED, wxCONTROL_DISABLED};
    for (int state : states) {
        // Drawn on a transparent field, so the tree's own background shows round the box.
        wxImage clear(size.x, size.y);
        clear.SetAlpha();
        // SetAlpha only provides the channel; the zeros are what make the field transparent.
        std::memset(clear.GetAlpha(), 0, size_t(size.x) * size_t(size.y));
        wxBitmap bitmap(clear, 32);
        {
            // The inner block ends the memory DC, which releases the bitmap before the list copies
            // it.
            wxMemoryDC dc(bitmap);
            wxRendererNative::Get().DrawCheckBox(window, dc, wxRect(size), state);
        }
        if (list->Add(bitmap) < 0) {
            delete list;
            return nullptr;
        }
    }
    return list;
}

namespace {

// A filled triangle, its coverage sampled 4 x 4 per pixel so its edges are smooth.
wxBitmap triangle_glyph(int side, const double (&corners)[3][2], const wxColour& ink)
{
    wxImage image(side, side);
    image.SetAlpha();
    unsigned char* rgb = image.GetData();
    unsigned char* alpha = image.GetAlpha();
    // A point is inside when it lies on the same side of the three edges. A cross product of 0, on
    // an edge, agrees with either side, and the corners may run in either direction.
    auto inside = [&corners](double x, double y) {
        int sign = 0;
        for (int k = 0; k < 3; ++k) {
            const double* a = corners[k];
            const double* b = corners[(k + 1) % 3];
            const double cross = (b[0] - a[0]) * (y - a[1]) - (b[1] - a[1]) * (x - a[0]);
            const int s = cross > 0 ? 1 : cross < 0 ? -1 : 0;
            if (s != 0 && sign != 0 && s != sign) return false;
            if (s != 0) sign = s;
        }
        return true;
    };
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            int hits = 0;
            // Samples sit at the centres of the 16 subcells, at offsets 0.125, 0.375, 0.625 and
            // 0.875, and are divided by side to match the unit square of the corners.
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx) hits += inside((x + (sx + 0.5) / 4) / side, (y + (sy + 0.5) / 4) / side);
            const size_t i = size_t(y) * size_t(side) + size_t(x);
            // The ink goes into uncovered pixels too; coverage shows in the alpha alone.
            rgb[i * 3] = ink.Red(), rgb[i * 3 + 1] = ink.Green(), rgb[i * 3 + 2] = ink.Blue();
            // 16 hits give 255, 8 give 127, none gives 0.
            alpha[i] = (unsigned char)(hits * 255 / 16);
        }
    return wxBitmap(image, 32);
}

}  // namespace

wxImageList* ui2_expander_glyph_list_create(wxWindow* window, const wxColour& ink)
{
    if (!window) return nullptr;
    // Half a text line, as the names beside them are tall.
    const int side = std::max(7, window->GetCharHeight() / 2);
    // Corners in the unit square: pointing right while collapsed, down while expanded.
    static const double collapsed[3][2] = {{0.22, 0.06}, {0.22, 0.94}, {0.86, 0.5}};
    static const double expanded[3][2] = {{0.06, 0.22}, {0.94, 0.22}, {0.5, 0.86}};
    auto* list = new wxImageList(side, side, true, 4);
    // Both shapes are added twice, so indices 0 and 1 point right and 2 and 3 point down.
    for (const auto* corners : {&collapsed, &collapsed, &expanded, &expanded}) {
        if (list->Add(triangle_glyph(side, *corners, ink)) < 0) {
            delete list;
            return nullptr;
        }
    }
    return list;
}

void ui2_control_subclass(wxWindow* control, int flags)
{
    if (!control) return;
    // The empty handler does not call Skip, so the wheel event ends here and the control does not
    // act on it.
    if (flags & 1) control->Bind(wxEVT_MOUSEWHEEL, [](wxMouseEvent&) {});
    // Without this style the control no longer claims keys such as Tab and Enter, which dialog
    // navigation can then use.
    if (flags & 2) control->SetWindowStyleFlag(control->GetWindowStyleFlag() & ~long(wxWANTS_CHARS));
}

int ui2_window_wants_chars(const wxWindow* window)
{
    if (!window) return 0;
    // wxTextEntry is not derived from wxWindow, so only a dynamic_cast can reach it from a window
    // pointer.
    if (dynamic_cast<const wxTextEntry*>(window)) return 1;
    return dynamic_cast<const wxTreeCtrlBase*>(window) || dynamic_cast<const wxListCtrl*>(window) ||
                   dynamic_cast<const wxListBox*>(window)
               ? 1
               : 0;
}
