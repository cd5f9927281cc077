#include "ui2/dockmgr.h"

#include <algorithm>

#include <wx/aui/dockart.h>
#include <wx/frame.h>
#include <wx/dc.h>
#include <wx/utils.h>

#include "ui2/dockwx.h"
#include "ui2/uidraw.h"
#include "ui2/uitheme.h"

namespace {

// The docked bars share one layer of the pane manager, outside the client window.
constexpr int kBarLayer = 1;

int pane_direction(int side)
{
    static const int directions[UI2_DOCK_SIDES] = {wxAUI_DOCK_TOP, wxAUI_DOCK_BOTTOM, wxAUI_DOCK_LEFT, wxAUI_DOCK_RIGHT};
    return directions[side];
}

bool side_vertical(int side) { return side == UI2_DOCK_LEFT || side == UI2_DOCK_RIGHT; }

void rect_of(const wxRect& r, int out[4])
{
    out[0] = r.x;
    out[1] = r.y;
    out[2] = r.x + r.width;
    out[3] = r.y + r.height;
}

// The dock bars paint the frame behind the bars, their grips and the gaps between them.
class Ui2DockArt : public wxAuiDefaultDockArt {
public:
    explicit Ui2DockArt(const Ui2DockManager* manager) : manager_(manager)
    {
        SetMetric(wxAUI_DOCKART_SASH_SIZE, 0);
        SetMetric(wxAUI_DOCKART_PANE_BORDER_SIZE, 0);
    }
    wxAuiDockArt* Clone() override { return new Ui2DockArt(*this); }

    void DrawBackground(wxDC& dc, wxWindow*, int, const wxRect& rect) override { Behind(dc, rect); }
    void DrawBorder(wxDC&, wxWindow*, const wxRect&, wxAuiPaneInfo&) override {}
    void DrawSash(wxDC& dc, wxWindow*, int, const wxRect& rect) override { Behind(dc, rect); }

    // The grip: the dock bar behind it and the bar's separator line across its strip.
    void DrawGripper(wxDC& dc, wxWindow*, const wxRect& rect, wxAuiPaneInfo& pane) override
    {
        Behind(dc, rect);
        if (auto* bar = dynamic_cast<Ui2ToolBar*>(pane.window)) bar->DrawGripperThemed(dc, rect, pane.HasGripperTop() ? 0 : 1);
    }

private:
    void Behind(wxDC& dc, const wxRect& rect)
    {
        if (Ui2DockBar* dock = manager_->DockBarAt(rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2))) {
            dock->DrawBackground(dc, rect);
            return;
        }
        dc.SetBrush(wxBrush(ui2_wx_color(ui2_theme_color(22))));
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.DrawRectangle(rect);
    }
    const Ui2DockManager* manager_;
};

}  // namespace

Ui2DockManager::Ui2DockManager(wxWindow* frame, Ui2DockBar* const docks[UI2_DOCK_SIDES], wxWindow* client)
    : wxAuiManager(frame, wxAUI_MGR_ALLOW_FLOATING | wxAUI_MGR_TRANSPARENT_HINT)
{
    std::copy(docks, docks + UI2_DOCK_SIDES, docks_);
    SetArtProvider(new Ui2DockArt(this));
    AddPane(client, wxAuiPaneInfo().Name("client").CenterPane().PaneBorder(false));
    Bind(wxEVT_MOTION, &Ui2DockManager::OnDragMotion, this);
    Bind(wxEVT_AUI_RENDER, &Ui2DockManager::OnRenderBack, this);
    Bind(wxEVT_SIZE, &Ui2DockManager::OnFrameSize, this);
}

void Ui2DockManager::OnFrameSize(wxSizeEvent& event)
{
    // Not laid out at once, as the pane manager would: while a window manager first maps
    // the frame, its allocation flips back to the size asked for before the decorations
    // are known, and the views laid out in that size would draw a whole picture for
    // nothing. The frame's own handler lays the bars out from the queue, in the size the
    // frame has then; it gets the event here.
    if (wxEvtHandler* frame = GetNextHandler()) frame->ProcessEventLocally(event);
}

Ui2DockManager::~Ui2DockManager() { UnInit(); }

Ui2DockManager::Bar* Ui2DockManager::Find(wxWindow* window)
{
    for (Bar& bar : bars_)
        if (bar.window == window) return &bar;
    return nullptr;
}

const Ui2DockManager::Bar* Ui2DockManager::Find(wxWindow* window) const
{
    return const_cast<Ui2DockManager*>(this)->Find(window);
}

void Ui2DockManager::BarAdd(wxWindow* window, int allowed, int gripped)
{
    Bar bar{window, allowed, gripped, -1, {}};
    bar.layout.visible = window->IsShown() ? 1 : 0;
    bars_.push_back(bar);
    wxAuiPaneInfo info;
    info.Name(wxString::Format("bar%d", int(bars_.size()))).CaptionVisible(false).PaneBorder(false).Fixed();
    info.TopDockable(allowed & (1 << UI2_DOCK_TOP)).BottomDockable(allowed & (1 << UI2_DOCK_BOTTOM));
    info.LeftDockable(allowed & (1 << UI2_DOCK_LEFT)).RightDockable(allowed & (1 << UI2_DOCK_RIGHT));
    if (gripped)
        info.ToolbarPane().Gripper(true).Floatable(true);
    else
        info.Gripper(false).Floatable(false).Movable(false);
    info.Layer(kBarLayer).Show(window->IsShown());
    AddPane(window, info);
}

void Ui2DockManager::GripSizeSet(int pixels)
{
    grip_ = pixels;
    GetArtProvider()->SetMetric(wxAUI_DOCKART_GRIPPER_SIZE, pixels);
}

wxSize Ui2DockManager::BarSize(const Bar& bar, int horizontal, int length) const
{
    if (!bar.gripped) {
        // A bar without a grip fills its dock bar's length.
        const wxSize best = bar.window->GetBestSize();
        return horizontal ? wxSize(length, best.y) : wxSize(best.x, length);
    }
    auto* tool = dynamic_cast<Ui2ToolBar*>(bar.window);
    wxSize size = tool ? tool->CalcMaxSize() : bar.window->GetBestSize();
    if (tool && tool->vertical() == horizontal) {
        // Measured in the other orientation, then put back.
        tool->OnBarStyleChange(!horizontal);
        size = tool->CalcMaxSize();
        tool->OnBarStyleChange(horizontal);
    }
    return horizontal ? wxSize(size.x + grip_, size.y) : wxSize(size.x, size.y + grip_);
}

void Ui2DockManager::Orient(Bar& bar, int side)
{
    if (auto* tool = dynamic_cast<Ui2ToolBar*>(bar.window)) tool->OnBarStyleChange(side >= 0 && side_vertical(side));
}

Ui2DockBar* Ui2DockManager::DockBarAt(const wxPoint& at) const
{
    for (Ui2DockBar* dock : docks_)
        if (dock && dock->area().Contains(at)) return dock;
    return nullptr;
}

int Ui2DockManager::DropSide(wxWindow* window, const wxPoint& at, int rect[4]) const
{
    const Bar* bar = Find(window);
    if (!bar) return -1;
    const wxPoint origin = m_frame->ClientToScreen(wxPoint(0, 0));
    int docks[UI2_DOCK_SIDES][4] = {};
    int exists = 0;
    for (int side = 0; side < UI2_DOCK_SIDES; ++side) {
        if (!docks_[side]) continue;
        exists |= 1 << side;
        rect_of(wxRect(docks_[side]->area().GetPosition() + origin, docks_[side]->area().GetSize()), docks[side]);
    }
    const int length = std::max(m_frame->GetClientSize().x, m_frame->GetClientSize().y);
    int horizontal[4], vertical[4];
    rect_of(wxRect(at, BarSize(*bar, 1, length)), horizontal);
    rect_of(wxRect(at, BarSize(*bar, 0, length)), vertical);
    const int side = ui2_dock_drop_side(docks, exists, bar->allowed, horizontal, vertical);
    if (side < 0) return -1;
    // In the dock bar's client coordinates, which begin behind its leading inset.
    const wxRect area = docks_[side]->area();
    const int lead = docks_[side]->lead_inset;
    const int* r = side_vertical(side) ? vertical : horizontal;
    const int dx = origin.x + area.x + (side_vertical(side) ? 0 : lead);
    const int dy = origin.y + area.y + (side_vertical(side) ? lead : 0);
    rect[0] = r[0] - dx, rect[1] = r[1] - dy, rect[2] = r[2] - dx, rect[3] = r[3] - dy;
    return side;
}

int Ui2DockManager::BarSide(wxWindow* window) const
{
    const Bar* bar = Find(window);
    return bar ? bar->side : -1;
}

void Ui2DockManager::BarShow(wxWindow* window, bool show)
{
    wxAuiPaneInfo& pane = GetPane(window);
    if (pane.IsOk()) pane.Show(show);
    window->Show(show);
}

int Ui2DockManager::BarDock(wxWindow* window, int side, const int rect[4])
{
    Bar* bar = Find(window);
    if (!bar || side < 0 || side >= UI2_DOCK_SIDES || !docks_[side] || !(bar->allowed & (1 << side))) return -8003;
    wxAuiPaneInfo& pane = GetPane(window);
    bar->side = side;
    std::copy(rect, rect + 4, bar->layout.mru);
    Orient(*bar, side);
    pane.Dock().Direction(pane_direction(side)).Layer(kBarLayer).Gripper(bar->gripped != 0).GripperTop(side_vertical(side));
    Relayout();
    return 0;
}

void Ui2DockManager::BarFloat(wxWindow* window, const wxPoint& at)
{
    Bar* bar = Find(window);
    wxAuiPaneInfo& pane = GetPane(window);
    if (!bar || !pane.IsOk() || !pane.IsFloatable()) return;
    bar->side = -1;
    Orient(*bar, -1);
    // A floating bar has no grip: its frame's caption moves it.
    auto* tool = dynamic_cast<Ui2ToolBar*>(window);
    const wxSize size = tool ? tool->CalcMaxSize() : window->GetBestSize();
    window->SetMinSize(size);
    pane.Float().Gripper(false).FloatingPosition(at).BestSize(size);
    pane.floating_size = wxDefaultSize;
    Relayout();
    // Its frame holds the one row: the pane manager sizes a new frame from what the bar
    // measured while it was still a column.
    FloatFit(window);
    FloatTrack(window);
}

void Ui2DockManager::FloatFit(wxWindow* window)
{
    wxAuiPaneInfo& pane = GetPane(window);
    if (!pane.IsOk() || !pane.frame) return;
    auto* tool = dynamic_cast<Ui2ToolBar*>(window);
    const wxSize size = tool ? tool->CalcMaxSize() : window->GetBestSize();
    // The pane manager's layout gave the bar the minimum of its docked size (a column
    // at a side), which the frame would keep as its own.
    window->SetMinSize(size);
    pane.frame->SetMinClientSize(size);
    pane.frame->SetClientSize(size);
    pane.floating_size = pane.frame->GetSize();
}

void Ui2DockManager::FloatTrack(wxWindow* window)
{
    wxAuiPaneInfo& pane = GetPane(window);
    if (!pane.IsOk() || !pane.frame) return;
    // A floating bar whose frame was moved docks where it was let go, as a dragged one.
    pane.frame->Bind(wxEVT_MOVE, [this, window](wxMoveEvent& event) {
        event.Skip();
        float_moved_ = window;
    });
    // The toolkit sizes a new frame once more as it maps it, from its contents' first
    // measure; the frame takes the bar's size again afterwards.
    pane.frame->Bind(wxEVT_SIZE, [this, window](wxSizeEvent& event) {
        event.Skip();
        CallAfter([this, window] {
            auto* tool = dynamic_cast<Ui2ToolBar*>(window);
            const wxAuiPaneInfo& now = GetPane(window);
            if (tool && now.IsOk() && now.IsFloating() && now.frame && now.frame->GetClientSize() != tool->CalcMaxSize())
                FloatFit(window);
        });
    });
    pane.frame->Bind(wxEVT_IDLE, [this, window](wxIdleEvent& event) {
        event.Skip();
        if (float_moved_ != window) return;
        if (wxGetMouseState().LeftIsDown()) {
            event.RequestMore();
            return;
        }
        float_moved_ = nullptr;
        Bar* bar = Find(window);
        wxAuiPaneInfo& moved = GetPane(window);
        if (!bar || !moved.IsOk() || !moved.IsFloating()) return;
        DropApply(moved, *bar, window->GetScreenPosition());
        if (!moved.IsFloating()) Update();
    });
}

void Ui2DockManager::DropApply(wxAuiPaneInfo& pane, Bar& bar, const wxPoint& at)
{
    int rect[4];
    const int side = DropSide(bar.window, at, rect);
    if (side < 0) {
        if (bar.side >= 0) BarFloat(bar.window, at);
        return;
    }
    bar.side = side;
    std::copy(rect, rect + 4, bar.layout.mru);
    Orient(bar, side);
    pane.Dock().Direction(pane_direction(side)).Layer(kBarLayer).Gripper(true).GripperTop(side_vertical(side));
    LayoutSides();
}

bool Ui2DockManager::ProcessDockResult(wxAuiPaneInfo& target, const wxAuiPaneInfo& new_pos)
{
    Bar* bar = Find(target.window);
    if (!bar || !bar->gripped) return wxAuiManager::ProcessDockResult(target, new_pos);
    // A floating bar is dropped where its frame was moved; a docked one where the grip is.
    const wxPoint at = target.IsFloating() ? target.window->GetScreenPosition() : wxGetMousePosition() - m_actionOffset;
    if (&target == &GetPane(target.window)) {
        DropApply(target, *bar, at);
        return true;
    }
    // The manager's preview of a drop: only where the bar would go.
    int rect[4];
    const int side = DropSide(bar->window, at, rect);
    wxAuiPaneInfo pos = target;
    if (side < 0)
        pos.Float();
    else
        pos.Dock().Direction(pane_direction(side)).Layer(kBarLayer).Row(0).Position(side_vertical(side) ? rect[1] : rect[0]);
    return wxAuiManager::ProcessDockResult(target, pos);
}

void Ui2DockManager::OnDragMotion(wxMouseEvent& event)
{
    Bar* bar = m_action == actionDragToolbarPane ? Find(m_actionWindow) : nullptr;
    if (!bar) {
        event.Skip();
        return;
    }
    // The dragged bar's rectangle decides where it docks, as it moves.
    wxAuiPaneInfo& pane = GetPane(m_actionWindow);
    DropApply(pane, *bar, m_frame->ClientToScreen(event.GetPosition()) - m_actionOffset);
    Update();
    if (pane.IsFloating() && pane.frame) {
        // The floating frame follows the pointer until the button is released.
        m_action = actionDragFloatingPane;
        m_actionWindow = pane.frame;
    }
}

void Ui2DockManager::OnRenderBack(wxAuiManagerEvent& event)
{
    // Behind the bars, which let the frame show through.
    if (wxDC* dc = event.GetDC())
        for (Ui2DockBar* dock : docks_)
            if (dock && !dock->area().IsEmpty()) dock->DrawBackground(*dc, dock->area());
    event.Skip();
}

void Ui2DockManager::LayoutSide(int side, int length, int* thickness)
{
    *thickness = 0;
    Ui2DockBar* dock = docks_[side];
    if (!dock) return;
    const int horizontal = side_vertical(side) ? 0 : 1;
    const int avail = dock->AvailableLength(length);
    std::vector<Bar*> here;
    for (Bar& bar : bars_) {
        const wxAuiPaneInfo& pane = GetPane(bar.window);
        if (bar.side != side || !pane.IsOk() || pane.IsFloating()) continue;
        bar.layout.visible = pane.IsShown() ? 1 : 0;
        const wxSize size = BarSize(bar, horizontal, avail);
        bar.layout.size[0] = size.x;
        bar.layout.size[1] = size.y;
        here.push_back(&bar);
    }
    if (here.empty() || here.size() > size_t(DOCK_LAYOUT_BARS_MAX)) return;
    // The bars in the order of the rows they were docked in, then along each row.
    const int across = horizontal ? 1 : 0, along = horizontal ? 0 : 1;
    std::stable_sort(here.begin(), here.end(), [&](const Bar* a, const Bar* b) {
        if (a->layout.mru[across] != b->layout.mru[across]) return a->layout.mru[across] < b->layout.mru[across];
        return a->layout.mru[along] < b->layout.mru[along];
    });
    DockLayoutList list{};
    for (Bar* bar : here) list.entries[list.count++] = &bar->layout;
    *thickness = std::max(dock->CalcFixedLayout(&list, horizontal, length), 0);
    // Each line of the layout is one row of the manager, counted from the frame's edge.
    std::vector<int> lines;
    for (Bar* bar : here)
        if (bar->layout.visible) lines.push_back(bar->layout.rect[across]);
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    const bool far_side = side == UI2_DOCK_BOTTOM || side == UI2_DOCK_RIGHT;
    for (Bar* bar : here) {
        if (!bar->layout.visible) continue;
        const int* r = bar->layout.rect;
        const int line = int(std::lower_bound(lines.begin(), lines.end(), r[across]) - lines.begin());
        wxSize window(r[2] - r[0], r[3] - r[1]);
        if (bar->gripped) (horizontal ? window.x : window.y) -= grip_;
        wxAuiPaneInfo& pane = GetPane(bar->window);
        pane.Row(far_side ? int(lines.size()) - 1 - line : line).Position(dock->lead_inset + r[along]);
        pane.BestSize(wxSize(std::max(window.x, 1), std::max(window.y, 1)));
    }
}

void Ui2DockManager::LayoutSides()
{
    const wxSize client = m_frame->GetClientSize();
    int t[UI2_DOCK_SIDES] = {};
    // The top and bottom dock bars span the frame; the side ones the height between them.
    LayoutSide(UI2_DOCK_TOP, client.x, &t[UI2_DOCK_TOP]);
    LayoutSide(UI2_DOCK_BOTTOM, client.x, &t[UI2_DOCK_BOTTOM]);
    const int middle = std::max(client.y - t[UI2_DOCK_TOP] - t[UI2_DOCK_BOTTOM], 0);
    LayoutSide(UI2_DOCK_LEFT, middle, &t[UI2_DOCK_LEFT]);
    LayoutSide(UI2_DOCK_RIGHT, middle, &t[UI2_DOCK_RIGHT]);
    const wxRect areas[UI2_DOCK_SIDES] = {
        {0, 0, client.x, t[UI2_DOCK_TOP]},
        {0, client.y - t[UI2_DOCK_BOTTOM], client.x, t[UI2_DOCK_BOTTOM]},
        {0, t[UI2_DOCK_TOP], t[UI2_DOCK_LEFT], middle},
        {client.x - t[UI2_DOCK_RIGHT], t[UI2_DOCK_TOP], t[UI2_DOCK_RIGHT], middle},
    };
    for (int side = 0; side < UI2_DOCK_SIDES; ++side)
        if (docks_[side]) docks_[side]->AreaSet(areas[side]);
}

void Ui2DockManager::Relayout()
{
    if (in_layout_) return;
    in_layout_ = 1;
    LayoutSides();
    Update();
    in_layout_ = 0;
}
