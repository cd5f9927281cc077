/*
 * Scrolls a window by moving its child windows. position_ is the offset in pixels from the top,
 * and the scroll bar holds page and range. Bar events, the wheel and the fraction setter each work
 * out a target and leave it to ScrollTo to cut it to 0..RangeEnd, so they may overshoot.
 */
#include "ui2/scrollarea.h"

#include <algorithm>
#include <climits>

#include "ui2/ctllist.h"

Ui2ScrollArea::Ui2ScrollArea(wxWindow* parent)
    : wxWindow(parent, wxID_ANY, wxPoint(-100, 0), wxSize(100, 100), wxBORDER_SIMPLE | wxVSCROLL | wxTAB_TRAVERSAL)
{
    Bind(wxEVT_SCROLLWIN_TOP, &Ui2ScrollArea::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_BOTTOM, &Ui2ScrollArea::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_LINEUP, &Ui2ScrollArea::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_LINEDOWN, &Ui2ScrollArea::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_PAGEUP, &Ui2ScrollArea::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_PAGEDOWN, &Ui2ScrollArea::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_THUMBTRACK, &Ui2ScrollArea::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_THUMBRELEASE, &Ui2ScrollArea::OnScroll, this);
    Bind(wxEVT_MOUSEWHEEL, &Ui2ScrollArea::OnWheel, this);
}

// The last position is the range less one page: range 500 and page 200 give 300. Content that fits
// on the page gives 0.
int Ui2ScrollArea::RangeEnd() const
{
    const int page = std::max(GetScrollThumb(wxVERTICAL), 1);
    const int end = GetScrollRange(wxVERTICAL) - page;
    return end > 0 ? end : 0;
}

// Dialog units depend on a window's font; the top-level window's is used, so the step does not
// change with a font set on the area itself.
int Ui2ScrollArea::LineHeight() const
{
    const wxWindow* top = wxGetTopLevelParent(const_cast<Ui2ScrollArea*>(this));
    return (top ? top : this)->ConvertDialogToPixels(wxSize(0, 17)).y;
}

int Ui2ScrollArea::ScrollTo(int position)
{
    const int end = RangeEnd();
    const int to = position < 0 ? 0 : (position > end ? end : position);
    if (to == position_) return position_;
    // Going from 40 to 100 gives -60: the children move up as the position grows.
    const int dy = position_ - to;
    Freeze();
    for (wxWindow* child : GetChildren()) child->Move(child->GetPosition() + wxPoint(0, dy));
    Thaw();
    position_ = to;
    SetScrollPos(wxVERTICAL, to, true);
    Refresh();
    Update();
    return to;
}

// The range is raised to at least one page, so RangeEnd is 0 for short content. RangeEnd reads the
// bar, so the bar must be set before position_ is cut.
void Ui2ScrollArea::RangeSet(int page, int range)
{
    SetScrollbar(wxVERTICAL, position_, page, std::max(range, page), true);
    const int end = RangeEnd();
    if (position_ > end) position_ = end;
    SetScrollPos(wxVERTICAL, position_, true);
}

void Ui2ScrollArea::OnScroll(wxScrollWinEvent& event)
{
    if (event.GetOrientation() != wxVERTICAL) return event.Skip();
    const wxEventType t = event.GetEventType();
    const int page = GetClientSize().y;
    int to = position_;
    if (t == wxEVT_SCROLLWIN_LINEUP) to -= LineHeight();
    else if (t == wxEVT_SCROLLWIN_LINEDOWN) to += LineHeight();
    else if (t == wxEVT_SCROLLWIN_PAGEUP) to -= page;
    else if (t == wxEVT_SCROLLWIN_PAGEDOWN) to += page;
    else if (t == wxEVT_SCROLLWIN_TOP) to = 0;
    else if (t == wxEVT_SCROLLWIN_BOTTOM) to = INT_MAX;
    else to = event.GetPosition();
    ScrollTo(to);
}

void Ui2ScrollArea::OnWheel(wxMouseEvent& event)
{
    const int lines = event.IsPageScroll() ? 1 : event.GetLinesPerAction();
    // Without a line count the event is passed on.
    if (lines <= 0) return event.Skip();
    ScrollTo(ui2_scroll_wheel_target(position_, event.GetWheelRotation(), event.GetWheelDelta(), lines,
                                     event.IsPageScroll(), LineHeight(), GetClientSize().y));
}

// Turning away from the user (positive rotation) lowers the position. Page mode moves one page by
// the sign alone, however large the rotation.
int ui2_scroll_wheel_target(int position, int rotation, int delta, int lines, int page_mode, int line, int page)
{
    if (page_mode) return rotation > 0 ? position - page : (rotation < 0 ? position + page : position);
    if (delta <= 0) delta = 120;
    // A quarter of lines x line per notch: the rotation is counted in quarters of a notch.
    const long long step = (long long)line * rotation * lines / (4LL * delta);
    const long long to = position - step;
    return to < INT_MIN ? INT_MIN : (to > INT_MAX ? INT_MAX : int(to));
}

// Returns 0 when done, -8003 for an unknown id, 1 for a control of another kind and -1 when the
// entry has no scroll area as its window.
int ui2_control_scroll_fraction_set(ControlList* list, int id, double fraction)
{
    ControlDesc* d = ui2_control_find(list, id);
    if (!d) return -8003;
    if (d->kind != CTL_SCROLL_AREA) return 1;
    auto* area = dynamic_cast<Ui2ScrollArea*>(d->window);
    if (!area) return -1;
    // Adding 0.5 rounds to the nearest pixel: half of 301 goes to 151. The limits are tested
    // before the cast, since converting a double outside int's range is undefined.
    const double to = area->RangeEnd() * fraction + 0.5;
    area->ScrollTo(to >= INT_MAX ? INT_MAX : (to <= 0 ? 0 : int(to)));
    return 0;
}
