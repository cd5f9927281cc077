#include "ui2/dockwx.h"

#include <algorithm>

#include <wx/bitmap.h>
#include <wx/bmpbndl.h>
#include <wx/dcclient.h>
#include <wx/image.h>
#include <wx/imaglist.h>

#include <wx/menu.h>

#include <gtk/gtk.h>

#include "appearance/uititle.h"
#include "model/options.h"
#include "ui2/cmdarg.h"
#include "core/enc.h"
#include "core/resource.h"
#include "ui2/framemode.h"
#include "ui2/inputarea.h"
#include "platform/strtab.h"
#include "ui2/uicmdid.h"
#include "ui2/toolimages.h"
#include "ui2/uidraw.h"
#include "ui2/uitext.h"

namespace {

// The large image of a command at the current size; a blank one without an image.
wxBitmap command_bitmap(int command)
{
    const int index = toolbar_image_index_of_command(command);
    wxImageList* images = toolbar_image_list_large_get();
    if (images && index >= 0 && index < images->GetImageCount()) return images->GetBitmap(index);
    const int side = std::max(toolbar_icon_size_large_get(), 1);
    return wxBitmap(side, side, 32);
}

// The tool bar's widget name, which its style rules select.
const char kToolbarCssName[] = "ui2-toolbar";

}  // namespace


// ---- Dock bars ----

Ui2DockBar::Ui2DockBar(int id, int side) : bar_id_(id), side_(side) {}

void Ui2DockBar::DrawBackground(wxDC& dc, const wxRect& rect)
{
    dc.SetBrush(wxBrush(ui2_wx_color(ui2_theme_color(22))));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(rect);
}

Ui2DockBarTop::Ui2DockBarTop(int id) : Ui2DockBar(id, wxTOP) {}

Ui2DockBarTop::~Ui2DockBarTop() { ui2_gradient_strip_free(&strip_); }

void Ui2DockBarTop::AreaSet(const wxRect& area)
{
    Ui2DockBar::AreaSet(area);
    ui2_gradient_strip_height_set(&strip_, area.height);
}

void Ui2DockBarTop::DrawBackground(wxDC& dc, const wxRect& rect)
{
    const wxRect part = rect.Intersect(area_);
    if (part.IsEmpty()) return;
    if (ui2_gradient_strip_get(&strip_)) {
        // The strip's rows behind the part, one column stretched over its width.
        const int top = part.y - area_.y;
        wxImage column(1, part.height);
        for (int y = 0; y < part.height; ++y) {
            const uint8_t* p = strip_.rows + size_t(std::clamp(top + y, 0, strip_.height - 1)) * 4;
            column.SetRGB(0, y, p[2], p[1], p[0]);
        }
        dc.DrawBitmap(wxBitmap(column.Scale(part.width, part.height)), part.x, part.y);
    } else {
        Ui2DockBar::DrawBackground(dc, part);
    }
    if (logo_rect_.IsEmpty()) return;
    ui2_logo_icon_draw(dc, logo_, wxRect(area_.x + logo_rect_.x, area_.y, logo_rect_.width, area_.height), part);
}

void ui2_logo_icon_draw(wxDC& dc, const wxBitmap& logo, const wxRect& rect, const wxRect& clip)
{
    const wxRect inside = rect.Intersect(clip);
    if (!logo.IsOk() || logo.GetWidth() == 0 || logo.GetHeight() == 0 || inside.IsEmpty()) return;
    wxDCClipper clipper(dc, inside);
    dc.DrawBitmap(logo, rect.x + (rect.width - logo.GetWidth()) / 2, rect.y + (rect.height - logo.GetHeight()) / 2, true);
}

int Ui2DockBar::CalcFixedLayout(DockLayoutList* list, int horizontal, int length) const
{
    const DockLayoutParams params{horizontal, AvailableLength(length), frozen, 0};
    return ui2_dock_layout(list, &params);
}

namespace {

// The logo of w x h fitted into the box, keeping its proportions; the old one when the
// size is the same.
wxBitmap logo_fit(int w, int h, const wxRect& box, const wxBitmap& old)
{
    if (!box.IsEmpty() && w > box.width) h = ui2_muldiv(h, box.width, w), w = box.width;
    if (!box.IsEmpty() && h > box.height) w = ui2_muldiv(w, box.height, h), h = box.height;
    if (old.IsOk() && old.GetWidth() == w && old.GetHeight() == h) return old;
    return ui2_logo_icon_load(w, h);
}

}  // namespace

wxBitmap ui2_logo_icon_load(int width, int height)
{
    const unsigned char* data = nullptr;
    size_t size = 0;
    if (width <= 0 || height <= 0 || resource_find(u"SVG", u"49516", 0, &data, &size) < 0) return wxBitmap();
    const wxBitmapBundle bundle = wxBitmapBundle::FromSVG(data, size, wxSize(510, 144));
    if (!bundle.IsOk()) return wxBitmap();
    // The bundle marks a bitmap of another size than its default with a scale factor, and
    // a DC then draws it at the default size; the logo is drawn at the size asked for.
    return wxBitmap(bundle.GetBitmap(wxSize(width, height)).ConvertToImage());
}

void ui2_dock_bar_top_logo_rect_set(Ui2DockBarTop* bar, const wxRect* rect)
{
    bar->logo_rect_ = rect ? *rect : wxRect();
    bar->logo_ = logo_fit(bar->logo_width_, bar->logo_height_, bar->logo_rect_, bar->logo_);
}

wxColour Ui2DockBarTop::ColourAt(int y)
{
    if (!ui2_gradient_strip_get(&strip_)) return ui2_wx_color(ui2_theme_color(22));
    const uint8_t* p = strip_.rows + size_t(std::clamp(y, 0, strip_.height - 1)) * 4;
    return wxColour(p[2], p[1], p[0]);
}

void ui2_dock_bar_top_logo_reload(Ui2DockBarTop* bar, int toolbar_image_size)
{
    ui2_logo_size(toolbar_image_size, &bar->logo_width_, &bar->logo_height_);
    bar->logo_ = logo_fit(bar->logo_width_, bar->logo_height_, bar->logo_rect_, bar->logo_);
}

void ui2_dock_bar_lead_inset_set(Ui2DockBar* bar, int pixels) { bar->lead_inset = pixels; }

int ui2_dock_bar_trail_inset_set(Ui2DockBar* bar, int pixels)
{
    if (bar->trail_inset == pixels) return 0;
    bar->trail_inset = pixels;
    return 1;
}

void ui2_dock_bar_extra_set(Ui2DockBar* bar, int pixels) { bar->extra = pixels; }
void ui2_dock_bar_freeze_set(Ui2DockBar* bar, int flag) { bar->frozen = flag; }

// ---- Tool bar ----

Ui2ToolBar::Ui2ToolBar(wxWindow* parent, int id)
    : wxToolBar(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTB_FLAT | wxTB_HORIZONTAL | wxTB_NODIVIDER),
      bar_id_(id)
{
    const int dpi = ui2_window_dpi_get(this);
    if (ui2_theme_images_acquire(2, dpi) > 0) registered_dpi_ = dpi;
    gtk_widget_set_name(GTK_WIDGET(GTKGetToolbar()), kToolbarCssName);
    ui2_toolbar_theme_apply();
    // In a narrow window the buttons that do not fit move to the bar's overflow menu
    // at its end, so every one of them stays reachable.
    gtk_toolbar_set_show_arrow(GTKGetToolbar(), TRUE);
    // A narrower width reaches the toolkit only in its next layout pass, which under a
    // window manager's resize waited for the pointer to touch the bar; and the first
    // pass that needs the overflow arrow counts it without its size, so the last button
    // it keeps lay under the arrow. Two passes at once lay the bar out in its width.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        CallAfter([this] {
            // Before the frame is on the screen (a window manager slow to answer) it has
            // no size of its own to lay the bar out in: its first size comes later.
            // GTK counts a window as mapped once it asked for it; it is on the screen only
            // when the server says so, which ends its withdrawn state.
            GtkWidget* window = gtk_widget_get_toplevel(m_widget);
            GdkWindow* shown = gtk_widget_get_window(window);
            if (!gtk_widget_get_mapped(window) || !shown ||
                (gdk_window_get_state(shown) & GDK_WINDOW_STATE_WITHDRAWN))
                return;
            // Nor before its size holds what it contains (the manager's answer is on its way).
            GtkRequisition least;
            GtkAllocation has;
            gtk_widget_get_preferred_size(window, &least, nullptr);
            gtk_widget_get_allocation(window, &has);
            if (has.width < least.width || has.height < least.height) return;
            GtkAllocation given;
            gtk_widget_get_allocation(m_widget, &given);
            if (given.width == GetSize().x) return;
            GtkContainer* top = GTK_CONTAINER(window);
            gtk_container_check_resize(top);
            gtk_widget_queue_resize(GTK_WIDGET(GTKGetToolbar()));
            gtk_container_check_resize(top);
            Refresh();
        });
    });
}

Ui2ToolBar::~Ui2ToolBar()
{
    if (registered_dpi_) ui2_theme_images_release(2, registered_dpi_);
}

void Ui2ToolBar::OnBarStyleChange(int vertical)
{
    if (vertical == this->vertical()) return;
    const long style = GetWindowStyleFlag() & ~(wxTB_HORIZONTAL | wxTB_VERTICAL);
    SetWindowStyleFlag(style | (vertical ? wxTB_VERTICAL : wxTB_HORIZONTAL));
    Realize();
    InvalidateBestSize();
    SetSize(CalcMaxSize());
}

wxSize Ui2ToolBar::CalcMaxSize() const
{
    // With the overflow arrow on, the toolkit asks only for the arrow's room.
    GtkToolbar* bar = const_cast<Ui2ToolBar*>(this)->GTKGetToolbar();
    // Nor does the size the window was last given count.
    int asked_w = -1, asked_h = -1;
    gtk_widget_get_size_request(GTK_WIDGET(bar), &asked_w, &asked_h);
    gtk_widget_set_size_request(GTK_WIDGET(bar), -1, -1);
    gtk_toolbar_set_show_arrow(bar, FALSE);
    GtkRequisition natural{};
    gtk_widget_get_preferred_size(GTK_WIDGET(bar), nullptr, &natural);
    gtk_toolbar_set_show_arrow(bar, TRUE);
    gtk_widget_set_size_request(GTK_WIDGET(bar), asked_w, asked_h);
    return wxSize(natural.width, natural.height);
}

void Ui2ToolBar::DrawGripperThemed(wxDC& dc, const wxRect& rect, int horizontal) const
{
    const wxSize button = GetToolSize();
    int r[4];
    ui2_toolbar_gripper_rect(button.x, button.y, GetToolPacking(), button.y / 4, rect.width, rect.height, horizontal, 0, r);
    dc.SetPen(wxPen(ui2_wx_color(ui2_theme_glyph_color())));
    if (horizontal)
        dc.DrawLine(rect.x + r[0], rect.y + r[1], rect.x + r[0], rect.y + r[3]);
    else
        dc.DrawLine(rect.x + r[0], rect.y + r[1], rect.x + r[2], rect.y + r[1]);
}

void ui2_toolbar_theme_apply()
{
    // The bar shows the frame behind it (the dock bar's gradient); a button under the
    // pointer, pressed or checked takes the theme's highlight colour.
    static GtkCssProvider* provider = nullptr;
    GdkScreen* screen = gdk_screen_get_default();
    if (!screen) return;
    if (!provider) {
        provider = gtk_css_provider_new();
        gtk_style_context_add_provider_for_screen(screen, GTK_STYLE_PROVIDER(provider),
                                                  GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    }
    const Ui2Color hl = ui2_theme_highlight();
    const wxString css = wxString::Format(
        "#%s { background: none; border: none; box-shadow: none; }\n"
        "#%s button:hover, #%s button:active, #%s button:checked {"
        " background: rgb(%d,%d,%d); background-image: none; border-color: rgb(%d,%d,%d); box-shadow: none; }\n",
        kToolbarCssName, kToolbarCssName, kToolbarCssName, kToolbarCssName, ui2_red(hl), ui2_green(hl), ui2_blue(hl),
        ui2_red(hl), ui2_green(hl), ui2_blue(hl));
    gtk_css_provider_load_from_data(provider, css.utf8_str(), -1, nullptr);
}

void Ui2ToolBar::SetButtonCheck(int command, bool checked)
{
    const int id = ui2_wx_id(command);
    if (FindById(id)) ToggleTool(id, checked);
}

void Ui2ToolBar::OnObjectTypeChanged(int old_type, int new_type)
{
    for (size_t i = 0; i < GetToolsCount(); ++i) {
        const wxToolBarToolBase* tool = GetToolByPos(int(i));
        const int mapped = cmd_arg_object_type_map(ui2_command_of(tool->GetId()), old_type, new_type);
        if (mapped < 0) continue;
        // A tool keeps its id for life: put a new one in its place.
        const wxBitmap bitmap =
            toolbar_image_index_of_command(mapped) >= 0 ? command_bitmap(mapped) : tool->GetNormalBitmap();
        const wxString label = tool->GetLabel();
        const wxItemKind kind = tool->GetKind();
        DeleteToolByPos(i);
        InsertTool(i, ui2_wx_id(mapped), label, bitmap, wxNullBitmap, kind, label);
    }
    Realize();
}

int ui2_object_type_choose(Ui2ToolBar* bar, ProjectModel* model, int chosen)
{
    const int current = opt_pick_level_get(model);
    if (chosen <= 0 || chosen == current) return 0;
    bar->OnObjectTypeChanged(current, chosen);
    opt_pick_level_set(model, chosen);
    return 1;
}

int ui2_object_type_menu(Ui2ToolBar* bar, ProjectModel* model)
{
    const ObjectTypeItem* items = nullptr;
    const int count = ui2_object_type_items(&items);
    const int current = opt_pick_level_get(model);
    wxMenu menu;
    for (int i = 0; i < count; ++i) {
        // The types are small numbers, far below the toolkit's own ids.
        wxMenuItem* item = menu.AppendCheckItem(items[i].type, ui2_wx_string(items[i].string_id));
        item->Check(items[i].type == current);
    }
    // At the bottom-left of the first button, leaving the bar itself uncovered.
    const int chosen = bar->GetPopupMenuSelectionFromUser(menu, wxPoint(0, bar->GetClientSize().y));
    if (chosen == wxID_NONE) return 0;
    ui2_object_type_choose(bar, model, chosen);
    return chosen;
}

namespace {

// The short text of a command: the part after the newline of its string, else all of it.
wxString command_label(int command)
{
    wxString text = ui2_wx_string(command);
    const int nl = text.Find('\n');
    return nl == wxNOT_FOUND ? text : text.Mid(size_t(nl) + 1);
}

}  // namespace

void toolbar_bars_create(Ui2ToolBar** bars, int count, wxWindow* parent)
{
    ToolbarLayout layout{};
    ui2_toolbar_buttons_fill(&layout);
    const int side = toolbar_icon_size_large_get();
    for (int i = 0; i < count && i < TOOLBAR_BARS_MAX; ++i) {
        if (!bars[i]) bars[i] = new Ui2ToolBar(parent, UI2_ID_TOOLBAR + i);
        Ui2ToolBar* bar = bars[i];
        bar->SetToolBitmapSize(wxSize(side, side));
        for (int k = 0; k < layout.counts[i]; ++k) {
            const ToolbarLayoutEntry& entry = layout.entries[i][k];
            if (!(entry.flags & TOOLBAR_ENTRY_BUTTON)) continue;
            const wxString label = command_label(entry.command);
            wxItemKind kind = entry.command == UI2_CMD_GROUP_TREE ? wxITEM_CHECK : wxITEM_NORMAL;
            if (entry.flags & TOOLBAR_ENTRY_DROPDOWN) kind = wxITEM_DROPDOWN;
            bar->AddTool(ui2_wx_id(entry.command), label, command_bitmap(entry.command), label, kind);
        }
        bar->Realize();
    }
}

void toolbar_bars_resize(Ui2ToolBar** bars, int count)
{
    const int side = toolbar_icon_size_large_get();
    for (int i = 0; i < count; ++i) {
        Ui2ToolBar* bar = bars[i];
        if (!bar) continue;
        bar->SetToolBitmapSize(wxSize(side, side));
        for (size_t k = 0; k < bar->GetToolsCount(); ++k) {
            const wxToolBarToolBase* tool = bar->GetToolByPos(int(k));
            bar->SetToolNormalBitmap(tool->GetId(), command_bitmap(ui2_command_of(tool->GetId())));
        }
        bar->Realize();
        bar->Refresh();
    }
    ui2_toolbar_theme_apply();
}

// ---- Client pane ----

Ui2PaneFirst::Ui2PaneFirst(wxWindow* parent)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxCLIP_CHILDREN | wxTAB_TRAVERSAL)
{
    Bind(wxEVT_SIZE, &Ui2PaneFirst::OnSize, this);
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
}

void Ui2PaneFirst::OnSize(wxSizeEvent&)
{
    const wxSize size = GetClientSize();
    for (wxWindow* child : GetChildren()) {
        // The input area places itself over the views.
        if (child->GetName() == UI2_INPUT_AREA_NAME) {
            ui2_input_area_post(child);
            continue;
        }
        child->SetSize(0, 0, size.x, size.y);
    }
}

void ui2_pane_freeze_set(Ui2PaneFirst* pane, int flag) { pane->frozen = flag; }
