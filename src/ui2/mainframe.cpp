#include "ui2/mainframe.h"

#include "ui2/appicon.h"
#include "ui2/toolimages.h"

#include "appearance/uititle.h"
#include <algorithm>

#include <wx/app.h>
#include <wx/display.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/time.h>

#include "ui2/cmddefer.h"
#include "ui2/cmdraise.h"
#include "core/enc.h"
#include "model/framehook.h"
#include "model/optframe.h"
#include "model/options.h"
#include "model/prompt.h"
#include "ogl2/oglcamera.h"
#include "ogl2/ogldisplay.h"
#include "plotgl/plotview.h"
#include "ui2/accel.h"
#include "ui2/cmdui.h"
#include "ui2/dockmgr.h"
#include "ui2/dockwx.h"
#include "ui2/droptarget.h"
#include "platform/strtab.h"
#include "ui2/framecmd.h"
#include "ui2/framemode.h"
#include "ui2/frametitle.h"
#include "ui2/grouptreebar.h"
#include "ui2/headerwx.h"
#include "ui2/inputarea.h"
#include "ui2/keytext.h"
#include "ui2/uicmdid.h"
#include "ui2/insession.h"
#include "ui2/uidraw.h"
#include "ui2/uitext.h"
#include "ui2/uitheme.h"
#include "ui2/uiwindow.h"

namespace {

FrameViewsReapplyHook views_reapply = nullptr;
FrameMenuBuildHook menu_build = nullptr;

Ui2MainFrame* main_frame = nullptr;
int compact_dialogs = 0;

// The menus show each command's key behind its label.
wxMenuBar* build_menu()
{
    accel_menu_key_names_set();
    wxMenuBar* bar = menu_build ? menu_build() : nullptr;
    for (size_t i = 0; bar && i < bar->GetMenuCount(); ++i) accel_menu_texts_set(bar->GetMenu(i));
    return bar;
}


// Windows virtual-key numbers of the accelerator tables.
uint16_t virtual_key_of(int code)
{
    static const int named[][2] = {
        {WXK_BACK, 0x08},  {WXK_TAB, 0x09},      {WXK_RETURN, 0x0D},  {WXK_ESCAPE, 0x1B}, {WXK_SPACE, 0x20},
        {WXK_PAGEUP, 0x21}, {WXK_PAGEDOWN, 0x22}, {WXK_END, 0x23},    {WXK_HOME, 0x24},   {WXK_LEFT, 0x25},
        {WXK_UP, 0x26},    {WXK_RIGHT, 0x27},    {WXK_DOWN, 0x28},    {WXK_INSERT, 0x2D}, {WXK_DELETE, 0x2E},
    };
    for (const auto& n : named)
        if (n[0] == code) return uint16_t(n[1]);
    if (code >= WXK_F1 && code <= WXK_F24) return uint16_t(0x70 + code - WXK_F1);
    if (code >= 'a' && code <= 'z') return uint16_t(code - 32);
    if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9')) return uint16_t(code);
    return 0;
}

int modifier_bit(int code)
{
    return code == WXK_CONTROL ? UI2_MOD_CTRL : code == WXK_SHIFT ? UI2_MOD_SHIFT : code == WXK_ALT ? UI2_MOD_ALT : 0;
}

// The tooltip of a tool: its command's tooltip line with the command's key, or the
// whole string of a command without a tooltip line.
void tool_tip_update(wxToolBar* bar, int tool_id)
{
    const int command = ui2_command_of(tool_id);
    char16_t tip[256];
    if (ui2_command_tooltip_string(command, tip, 256) < 0) accel_tooltip_text(strtab_load(command), uint16_t(command), tip, 256);
    bar->SetToolShortHelp(tool_id, ui2_wx_text(tip));
}

int proj_command(void* ctx, int id) { return ogl2_proj_display_command(static_cast<Ogl2ProjDisplay*>(ctx), id); }
int plot_command(void* ctx, int id) { return ogl2_plot_display_command(static_cast<Ogl2PlotDisplay*>(ctx), id); }

}  // namespace

Ui2MainFrame::Ui2MainFrame(ProjectModel* m)
    : wxFrame(nullptr, wxID_ANY, ui2_wx_text(ui2_app_title_get()), wxDefaultPosition, wxDefaultSize,
              wxDEFAULT_FRAME_STYLE | wxCLIP_CHILDREN),
      model(m)
{
}

Ui2MainFrame::~Ui2MainFrame()
{
    wxEvtHandler::RemoveFilter(this);
    // The manager lets go of the frame before its windows and dock bars go.
    delete docks;
    delete dock_top;
    delete dock_left;
    delete dock_right;
    if (main_frame != this) return;
    main_frame = nullptr;
}

bool Ui2MainFrame::Build()
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetIcons(ui2_app_icon_load());
    // The frame itself holds the keyboard focus that the views hand it (ui2/frameget.h).
    SetCanFocus(true);
    // The client window holds the header bars above the client pane with both views;
    // the dock bars take the frame's edges around it.
    client = new wxWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxCLIP_CHILDREN | wxTAB_TRAVERSAL);
    pane = new Ui2PaneFirst(client);
    proj_view = ogl2_proj_display_create(pane, UI2_ID_PROJ_VIEW);
    plot_view = ogl2_plot_display_create(pane, UI2_ID_PLOT_VIEW);
    const bool views_made = proj_view && plot_view;
    // The views end their own middle and right drags: the application's message filter
    // lets those releases through to them.
    if (views_made) {
        wndprop_want_buttons_set(ogl2_proj_display_window(proj_view), 3);
        wndprop_want_buttons_set(ogl2_plot_display_window(plot_view), 3);
    }

    // Compact dialogs on small monitors.
    const int display = wxDisplay::GetFromWindow(this);
    const int height = display != wxNOT_FOUND ? wxDisplay(unsigned(display)).GetGeometry().height : 0;
    ui2_compact_dialogs_set(ui2_compact_dialogs_wanted(opt_small_dialogs_get(model), display != wxNOT_FOUND ? 1 : height > 0, height));

    // Dock bars top, left and right (the bottom one is never created), header bars, menu.
    dock_top = new Ui2DockBarTop(UI2_ID_DOCK_TOP);
    dock_left = new Ui2DockBar(UI2_ID_DOCK_LEFT, wxLEFT);
    dock_right = new Ui2DockBar(UI2_ID_DOCK_RIGHT, wxRIGHT);
    Ui2DockBar* const sides[UI2_DOCK_SIDES] = {dock_top, nullptr, dock_left, dock_right};
    docks = new Ui2DockManager(this, sides, client);
    model_header = new Ui2KopfBar(client, UI2_ID_MODEL_HEADER);
    plot_header = new Ui2KopfBarPlot(client, UI2_ID_PLOT_HEADER, model);
    menu = build_menu();
    // Without a compositor's caption band the menu bar is always attached.
    ui2_frame_menubar_show(this, 1);

    group_tree_bar = Ui2GroupTreeBar::CreateBar(this, UI2_ID_GROUP_TREE_BAR, model);
    docks->BarAdd(group_tree_bar, (1 << UI2_DOCK_LEFT) | (1 << UI2_DOCK_RIGHT), 0);
    if (group_tree_bar) group_tree_bar->width_changed = [this] { RecalcLayout(); };
    ui2_toolbar_images_for_dpi(this, 0);
    toolbar_bars_create(&toolbar, 1, this);
    // A tool's tooltip is made when the pointer reaches the tool, in the language and with
    // the key of that moment; the first ones are made now.
    for (size_t i = 0; i < toolbar->GetToolsCount(); ++i) tool_tip_update(toolbar, toolbar->GetToolByPos(int(i))->GetId());
    toolbar->Bind(wxEVT_TOOL_ENTER, [this](wxCommandEvent& e) {
        e.Skip();
        if (e.GetInt() != wxID_ANY) tool_tip_update(toolbar, e.GetInt());
    });
    // The tool bar docks at any dock bar and floats; its grip is its leading quarter button.
    docks->BarAdd(toolbar, (1 << UI2_DOCK_TOP) | (1 << UI2_DOCK_BOTTOM) | (1 << UI2_DOCK_LEFT) | (1 << UI2_DOCK_RIGHT), 1);
    docks->GripSizeSet(toolbar->GetToolSize().x / 4);
    ui2_dock_bar_extra_set(dock_top, ui2_frame_dock_extra(toolbar->GetToolSize().x));
    ui2_dock_bar_top_logo_reload(dock_top, toolbar_icon_size_get());
    DockInitial();
    DockInitial();

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(model_header, 0, wxEXPAND);
    column->Add(plot_header, 0, wxEXPAND);
    column->Add(pane, 1, wxEXPAND);
    client->SetSizer(column);
    // The input area lies over the views and places itself.
    input_area = ui2_input_area_create(pane);

    model_header->Show();
    plot_header->Hide();
    // The group tree bar is hidden after creation; its command shows it.
    GroupTreeShow(false);
    // A saved rectangle of at least 800 by 600 is taken, moved onto its monitor; else the
    // default size. Both are cut to the monitor's work area, so that the frame opens whole
    // on a small screen or at a large scale.
    const int* saved = opt_frame_rect_get();
    const wxRect work = ui2_work_area_near(wxRect(wxPoint(saved[0], saved[1]), wxPoint(saved[2] - 1, saved[3] - 1)), this);
    SetSize(ui2_frame_first_rect(saved, FromDIP(wxSize(1024, 720)), work));
    // The bars and a view keep some room: the header bar narrows its texts, the tool bar
    // folds its buttons into its menu, but a frame of a few pixels shows nothing usable.
    SetMinSize(ui2_frame_size_fit(FromDIP(wxSize(480, 360)), work));
    RecalcLayout();

    // The first frame is the program's; its commands reach it through the queue.
    if (!main_frame) main_frame = this;
    wxEvtHandler::AddFilter(this);
    // Menus and tools carry toolkit ids, header buttons their command ids.
    Bind(wxEVT_MENU, [this](wxCommandEvent& e) { CommandRoute(ui2_command_of(e.GetId())); });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) { CommandRoute(e.GetId()); });
    Bind(wxEVT_CLOSE_WINDOW, &Ui2MainFrame::OnClose, this);
    Bind(wxEVT_CHAR_HOOK, &Ui2MainFrame::OnCharHook, this);
    // A frame activated again passes on the focus it takes back; the toolkit sends a
    // top-level window no focus event of its own (SetFocus below covers the program's).
    Bind(wxEVT_ACTIVATE, [this](wxActivateEvent& e) {
        e.Skip();
        if (e.GetActive()) CallAfter([this] { FocusPass(); });
    });
    Bind(wxEVT_IDLE, [this](wxIdleEvent& e) {
        e.Skip();
        if (!close_retry) return;
        close_retry = 0;
        Close();
    });
    Bind(wxEVT_DPI_CHANGED, &Ui2MainFrame::OnDpiChanged, this);
    Bind(wxEVT_MENU_HIGHLIGHT, &Ui2MainFrame::OnMenuHighlight, this);
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Check(group_tree_bar && group_tree_bar->IsShown()); },
         ui2_wx_id(UI2_CMD_GROUP_TREE));
    // The command-UI updater answers before the frame's own entries.
    Bind(wxEVT_UPDATE_UI, &Ui2MainFrame::OnUpdateCmdUi, this);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        e.Skip();
        CallAfter([this] { RecalcLayout(); });
    });
    Bind(wxEVT_MOVE, [this](wxMoveEvent& e) {
        e.Skip();
        if (proj_view) ogl2_context_pixel_geometry_update(ogl2_proj_display_window(proj_view));
        if (plot_view) ogl2_context_pixel_geometry_update(ogl2_plot_display_window(plot_view));
    });
    if (proj_view && views_reapply) views_reapply(0);
    // The frame holds the keyboard focus from the start, so that keys reach its table.
    SetFocus();
    return views_made;
}

void Ui2MainFrame::DockInitial()
{
    // The tool bar at the start of the top dock bar, the group tree bar alone at the left.
    const int at[4] = {0, 0, 100, 100};
    docks->BarDock(toolbar, UI2_DOCK_TOP, at);
    docks->BarDock(group_tree_bar, UI2_DOCK_LEFT, at);
}

void Ui2MainFrame::RecalcLayout()
{
    if (in_layout) return;
    in_layout = 1;
    // The logo box at the right end of the top dock bar; a changed inset takes a second pass.
    const wxSize logo = (group_tree_bar ? static_cast<wxWindow*>(group_tree_bar) : this)->ConvertDialogToPixels(wxSize(85, 12));
    for (int pass = 0; pass < 2; ++pass) {
        docks->Relayout();
        if (!ui2_dock_bar_trail_inset_set(dock_top, logo.x)) break;
    }
    const wxSize bar = dock_top->GetClientSize();
    const wxRect box(bar.x - logo.x, 0, logo.x, bar.y);
    if (box != dock_top->logo_rect()) ui2_dock_bar_top_logo_rect_set(dock_top, &box);
    client->Layout();
    Refresh(false);
    in_layout = 0;
}

void Ui2MainFrame::SetFocus()
{
    wxFrame::SetFocus();
    // Handed on once the toolkit has finished moving the focus here.
    CallAfter([this] { FocusPass(); });
}

void Ui2MainFrame::FocusPass()
{
    if (wxWindow::FindFocus() != this) return;
    if (auto* window = static_cast<wxWindow*>(input_session_window_get())) {
        window->SetFocus();
        return;
    }
    wxWindow* field = input_area ? ui2_input_area_field(input_area) : nullptr;
    if (app_input_mode_get() == 1 && field && field->IsShownOnScreen() && field->IsEnabled()) field->SetFocus();
}

void Ui2MainFrame::GroupTreeShow(bool show)
{
    if (!group_tree_bar) return;
    docks->BarShow(group_tree_bar, show);
    if (toolbar) toolbar->SetButtonCheck(UI2_CMD_GROUP_TREE, show);
    RecalcLayout();
}

void Ui2MainFrame::ModeSet(int next)
{
    if (next == mode) return;
    wxWindow* proj = ogl2_proj_display_window(proj_view);
    wxWindow* plot = ogl2_plot_display_window(plot_view);
    const bool plot_mode = next == 2;
    if (plot) plot->Show(plot_mode);
    if (proj) proj->Show(!plot_mode);
    model_header->Show(!plot_mode);
    plot_header->Show(plot_mode);
    client->Layout();
    Refresh(false);
    RecalcLayout();
    if (plot_mode) {
        if (plot) plot->Refresh(false);
        plot_header->Refresh();
    } else if (next == 1) {
        ogl2_proj_display_dirty(proj_view, 0x8fffffff);
        model_header->Refresh();
    }
    mode = next;
}

bool Ui2MainFrame::FrameCommand(int id)
{
    // The header bars handle their own buttons; these ids stay out of the command queue.
    if ((id >= 42124 && id <= 42144) || id == 47499 || id == 47503 || id == 47504 || id == 49282) return true;
    return false;
}

void Ui2MainFrame::CommandRoute(int id)
{
    wxWindow* proj = ogl2_proj_display_window(proj_view);
    wxWindow* plot = ogl2_plot_display_window(plot_view);
    const Ui2CmdTarget targets[] = {
        {proj && proj->IsShown(), proj_command, proj_view},
        {plot && plot->IsShown(), plot_command, plot_view},
        {1, [](void* ctx, int cmd) { return static_cast<Ui2MainFrame*>(ctx)->FrameCommand(cmd) ? 1 : 0; }, this},
    };
    if (ui2_command_route(targets, 3, id) >= 0) return;
    if (id == UI2_CMD_APP_EXIT) {
        Close();
        return;
    }
    // The application's command range waits for the top of the loop.
    if (id >= 100 && id <= 60000) cmd_defer(id, nullptr, 0);
}

void Ui2MainFrame::OnClose(wxCloseEvent& event)
{
    if (event.CanVeto() && !ui2_frame_close_admit()) {
        // The session was told to end; ask again from the next idle turn of the loop,
        // once it has had the chance to end (a queued call would spin in one turn).
        event.Veto();
        close_retry = 1;
        wxWakeUpIdle();
        return;
    }
    Destroy();
}

void Ui2MainFrame::OnCharHook(wxKeyEvent& event)
{
    const uint16_t key = virtual_key_of(event.GetKeyCode());
    const uint8_t flags = uint8_t(ACCEL_VIRTKEY | (event.ShiftDown() ? ACCEL_SHIFT : 0) |
                                  (event.ControlDown() ? ACCEL_CONTROL : 0) | (event.AltDown() ? ACCEL_ALT : 0));
    InputSession* session = input_session_top_get();
    if (key && session && session->accel && input_session_key_translate(flags, key)) return;
    // The key comes from the window that has the focus; a control that types or searches
    // with plain keys keeps them.
    auto* origin = wxDynamicCast(event.GetEventObject(), wxWindow);
    if (!origin) origin = wxWindow::FindFocus();
    if (key && !session && !ui2_window_wants_chars(origin)) {
        if (const int cmd = accel_table_translate(accel_plain_table_get(), flags, key)) {
            CommandRoute(cmd);
            return;
        }
    }
    if (key) {
        if (const int cmd = accel_table_translate(accel_modified_table_get(), flags, key)) {
            CommandRoute(cmd);
            return;
        }
    }
    event.Skip();
}

int Ui2MainFrame::FilterEvent(wxEvent& event)
{
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_KEY_DOWN || type == wxEVT_KEY_UP) {
        // A first press or a release, never an auto-repeat, reaches the tracking session.
        auto& key = static_cast<wxKeyEvent&>(event);
        const int bit = modifier_bit(key.GetKeyCode());
        if (bit && ui2_modifier_change(&modifiers, bit, type == wxEVT_KEY_DOWN) && input_session_tracking_get())
            input_on_drag_keys(modifiers, uint32_t(wxGetLocalTimeMillis().GetValue()));
    } else if (type == wxEVT_MOUSEWHEEL) {
        // The wheel goes to the window under the mouse, never to the focus window.
        auto& wheel = static_cast<wxMouseEvent&>(event);
        auto* source = wxDynamicCast(event.GetEventObject(), wxWindow);
        const wxPoint screen = wxGetMousePosition();
        wxWindow* under = wxFindWindowAtPoint(screen);
        if (source && under && under != source && wxGetTopLevelParent(under) == this) {
            wxMouseEvent copy(wheel);
            copy.SetEventObject(under);
            copy.SetId(under->GetId());
            copy.SetPosition(under->ScreenToClient(screen));
            under->GetEventHandler()->ProcessEvent(copy);
            return Event_Processed;
        }
    }
    return Event_Skip;
}

void Ui2MainFrame::OnDpiChanged(wxDPIChangedEvent& event)
{
    const int dpi = event.GetNewDPI().x;
    ui2_toolbar_images_for_dpi(this, dpi);
    ui2_dock_bar_top_logo_reload(dock_top, toolbar_icon_size_get());
    model_header->DpiChanged(dpi);
    plot_header->DpiChanged(dpi);
    ogl2_proj_display_dpi_changed(proj_view, dpi);
    ogl2_plot_display_dpi_changed(plot_view, dpi);
    if (group_tree_bar) group_tree_bar->UpdateForDpi();
    ui2_input_area_dpi_changed(input_area, dpi);
    RecalcLayout();
    event.Skip();
}

void Ui2MainFrame::OnUpdateCmdUi(wxUpdateUIEvent& event)
{
    int flags = 0;
    const int has_flags = ogl2_proj_display_render_flags_get(proj_view, &flags);
    const bool menu_item = dynamic_cast<wxMenu*>(event.GetEventObject()) != nullptr;
    Ui2CmdUi ui;
    if (!ui2_cmd_ui_update(model, has_flags ? &flags : nullptr, menu_item, ui2_command_of(event.GetId()), &ui)) {
        event.Skip();
        return;
    }
    if (ui.set_text) event.SetText(ui2_wx_text(ui.text));
    if (ui.set_check) event.Check(ui.check != 0);
    if (ui.set_enable) event.Enable(ui.enable != 0);
}

void Ui2MainFrame::OnMenuHighlight(wxMenuEvent& event)
{
    // The string table knows the program's command numbers, not the toolkit's ids.
    char16_t text[256];
    const int command = event.GetMenuId() > 0 ? ui2_command_of(event.GetMenuId()) : 0;
    if (command > 0 && ui2_frame_message_string(command, text, 256) == 0)
        app_status_text_set(text);
    else
        app_status_text_set(u"");
}

// ---- Functions for the rest of the program ----

Ui2MainFrame* ui2_main_frame_get() { return main_frame; }
// Without a frame (before it is made, or headless) the workspace mode is still kept,
// so that commands routed by mode behave the same.
static int frameless_mode = 1;

int ui2_frame_mode_get(Ui2MainFrame* frame) { return frame ? frame->mode : frameless_mode; }

void ui2_frame_mode_set(Ui2MainFrame* frame, int mode)
{
    if (frame) frame->ModeSet(mode);
    else frameless_mode = mode;
}

Ogl2ProjDisplay* ui2_frame_proj_view_get(Ui2MainFrame* frame) { return frame ? frame->proj_view : nullptr; }

void ui2_frame_menubar_show(Ui2MainFrame* frame, int show)
{
    if (!frame || !frame->menu) return;
    if (show && !frame->GetMenuBar()) frame->SetMenuBar(frame->menu);
    // Detaching needs a compositor's caption band, which this platform does not draw.
}

int ui2_frame_menu_rebuild(Ui2MainFrame* frame)
{
    if (!frame) return 0;
    wxMenuBar* old = frame->menu;
    frame->menu = build_menu();
    if (frame->GetMenuBar() == old) frame->SetMenuBar(frame->menu);
    delete old;
    ui2_model_header_relabel(frame->model_header);
    ui2_plot_header_relabel(frame->plot_header);
    if (frame->group_tree_bar) {
        frame->group_tree_bar->UpdateTitleText();
        frame->group_tree_bar->RefreshTree();
    }
    return 1;
}

int ui2_toolbar_images_for_dpi(Ui2MainFrame* frame, int dpi)
{
    if (dpi <= 0) dpi = ui2_dpi_for_window(frame);
    const int rc = toolbar_images_update(frame->model, dpi, frame->GetContentScaleFactor());
    if (rc == 0 && frame->toolbar) toolbar_bars_resize(&frame->toolbar, 1);
    return rc;
}

void ui2_frame_icons_refresh(Ui2MainFrame* frame)
{
    if (!frame) return;
    // The pictures take the theme's colours: draw them all again, into the same lists.
    toolbar_images_stale();
    ui2_toolbar_images_for_dpi(frame, 0);
    ui2_dock_bar_extra_set(frame->dock_top, ui2_frame_dock_extra(frame->toolbar->GetToolSize().x));
    frame->docks->GripSizeSet(frame->toolbar->GetToolSize().x / 4);
    frame->RecalcLayout();
    if (frame->group_tree_bar) frame->group_tree_bar->Refresh();
}

void ui2_frame_update_cmd_ui_now(Ui2MainFrame* frame)
{
    if (frame) frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
}

// The footer bar never has a window.
void ui2_frame_footer_invalidate(Ui2MainFrame*) {}
void ui2_footer_bar_invalidate(Ui2MainFrame*) {}

void ui2_frame_view_notify(Ui2MainFrame* frame)
{
    if (frame) ogl2_proj_display_notify_run(frame->proj_view);
}

void ui2_frame_window_rect_get(Ui2MainFrame* frame, int* rect)
{
    const wxRect r = frame ? frame->GetScreenRect() : wxRect();
    rect[0] = r.x;
    rect[1] = r.y;
    rect[2] = r.x + r.width;
    rect[3] = r.y + r.height;
}

void ui2_frame_invalidate(Ui2MainFrame* frame)
{
    if (!frame) return;
    frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    frame->Refresh();
}

void ui2_main_frame_redraw_all() { ui2_frame_invalidate(main_frame); }

int ui2_compact_dialogs_get() { return compact_dialogs; }

void ui2_compact_dialogs_set(int compact) { compact_dialogs = compact ? 1 : 0; }

void ui2_frame_main_view_fit(ProjectModel* model)
{
    if (!main_frame) return;
    if (ViewRecord* record = ogl2_proj_display_view_record(main_frame->proj_view, 0)) {
        ogl2_view_record_fit(model, record, 0);
        ogl2_proj_display_dirty(main_frame->proj_view, 1);
    }
}

namespace {

void footer_invalidate()
{
    if (main_frame) ui2_footer_bar_invalidate(main_frame);
}

void view_invalidate()
{
    if (main_frame) ui2_frame_invalidate(main_frame);
}

// What the prompt texts of the document layer ask of the frame.
const AppPromptScreen prompt_screen = {ui2_input_area_relayout_post, ui2_input_area_relayout_now, footer_invalidate,
                                       view_invalidate};

int frame_mode_get() { return main_frame ? ui2_frame_mode_get(main_frame) : 0; }

void frame_mode_set(int mode)
{
    if (main_frame) ui2_frame_mode_set(main_frame, mode);
}

// What the document layer asks of the frame.
const ModelFrameHooks frame_hooks = {frame_mode_get,
                                     frame_mode_set,
                                     ui2_frame_title_update,
                                     ui2_frame_title_update_expert,
                                     ui2_main_frame_redraw_all,
                                     plot_album_refresh,
                                     plot_display_sheet_index,
                                     plot_view_sheet_fit};

}  // namespace

int ui2_main_frame_create(ProjectModel* model)
{
    // Prompts and the frame's modes show in the frame's input area and bars.
    app_prompt_screen_set(&prompt_screen);
    model_frame_hooks_set(&frame_hooks);
    if (main_frame) return 0;
    auto* frame = new Ui2MainFrame(model);
    if (!frame->Build()) {
        frame->Destroy();
        return -1;
    }
    ui2_drop_target_attach(frame);
    // The owner of every dialog: the GL context's hidden window was made first and
    // would otherwise be taken for it.
    if (wxTheApp) wxTheApp->SetTopWindow(frame);
    return 0;
}

void ui2_main_frame_text_set(const char16_t* text)
{
    if (main_frame) main_frame->SetTitle(ui2_wx_text(text ? text : u""));
}

void ui2_main_frame_show()
{
    if (!main_frame) return;
    main_frame->Show();
    main_frame->Raise();
}

void ui2_main_frame_destroy()
{
    if (!main_frame) return;
    Ui2MainFrame* frame = main_frame;
    main_frame = nullptr;
    frame->Destroy();
}

FrameMenuBuildHook ui2_frame_menu_build_set(FrameMenuBuildHook build)
{
    FrameMenuBuildHook old = menu_build;
    menu_build = build;
    return old;
}

FrameViewsReapplyHook ui2_frame_views_reapply_hook_set(FrameViewsReapplyHook hook)
{
    FrameViewsReapplyHook old = views_reapply;
    views_reapply = hook;
    return old;
}
