// A view window without GL for the interaction tests: records, layout, flags and a
// history, with counters of what the code under test asked of it.
#pragma once
#include "interaction/viewhist.h"
#include "interaction/viewwin.h"
#include "ogl2/oglaxes.h"
#include "ogl2/ogldisprec.h"
#include "geometry/oglrect.h"
#include "geometry/oglview.h"

#include <cstring>
#include <functional>
#include <vector>

// Keeps the state of a view window in plain members that a test fills and reads directly. Index 0
// serves the single view of layout 1 and indices 1 to 4 the quarters of layout 2, so the record,
// transform and axes getters answer null for a view outside the current layout. The setters write
// the same arrays and log a dirty mask, and a repaint runs on_update. MainFake installs one as the
// main view.
class FakeView final : public ViewWindow {
public:
    int layout = 1;
    ViewRecord records[5];
    ViewTransform transforms[5];
    ViewAxes axes[5]{};
    ViewRect rects[5]{};
    DisplayRecord display{};
    ViewHistory history;
    std::vector<int> dirty;  // every mark_dirty argument
    int updates = 0;
    std::function<void()> on_update;  // run at each repaint
    int refuse = 0;          // set_records and set_record answer refused

    FakeView()
    {
        for (int i = 0; i < 5; ++i) {
            ogl2_view_record_init(&records[i]);
            ogl2_view_transform_init(&transforms[i]);
        }
        view_history_init(&history, 128);
        resize(400, 300, 3);
        view_window_bind(this, this);
    }
    ~FakeView() override
    {
        view_window_unbind(this);
        view_history_free(&history);
    }
    void resize(int w, int h, int gap)
    {
        // Rects count y from the bottom, so 1 and 4 are the lower quarters, 2 and 3 the upper. The
        // right and upper ones take what the rounding leaves: 400 by 300 with gap 3 gives widths
        // 198 and 199, heights 149 and 148.
        const int e = (w - gap) / 2, hh = (h - gap + 1) / 2;
        rects[0] = {0, 0, w, h, double(w) / h};
        rects[1] = {0, 0, e, hh, double(e) / hh};
        rects[2] = {0, hh + gap, e, h - hh - gap, double(e) / (h - hh - gap)};
        rects[3] = {e + gap, hh + gap, w - e - gap, h - hh - gap, double(w - e - gap) / (h - hh - gap)};
        rects[4] = {e + gap, 0, w - e - gap, hh, double(w - e - gap) / hh};
    }
    ViewRef ref(int view = 0) { return ViewRef{this, view}; }
    bool valid(int view) const { return layout == 1 ? view == 0 : view >= 1 && view <= 4; }

    void mark_dirty(int bits) override { dirty.push_back(bits); }
    DisplayRecord* display_record() override { return &display; }
    // Answers for 0 to 4 in either layout, without the valid() test of the getters below.
    ViewRect* view_info(int view) override { return view >= 0 && view <= 4 ? &rects[view] : nullptr; }
    ViewRecord* view_record(int view) override { return valid(view) ? &records[view] : nullptr; }
    ViewTransform* view_transform(int view) override { return valid(view) ? &transforms[view] : nullptr; }
    ViewAxes* view_axes(int view) override { return valid(view) ? &axes[view] : nullptr; }
    int point_to_view(int view, double* p) override
    {
        const ViewRect& r = rects[view];
        const double u = p[0], v = p[1];
        p[0] = (u + 0.5 - r.x) / r.width;
        // The incoming row counts from the top, so it is flipped against the whole window's
        // height, and the half aims at the pixel's centre: row 299 of 300 becomes 0.5 / 300 in
        // view 0.
        p[1] = (rects[0].height - v - 1 + 0.5 - r.y) / r.height;
        return 1;
    }
    int set_records(int next, const ViewRecord* recs) override
    {
        if (refuse) return -2;
        // Zero toggles, as 3 - 1 is 2 and 3 - 2 is 1. Only the entered layout's records are
        // copied; the other layout's keep their values.
        layout = next ? next : 3 - layout;
        if (layout == 1) records[0] = recs[0];
        else
            for (int i = 1; i <= 4; ++i) records[i] = recs[i];
        mark_dirty(VIEW_DIRTY_ALL);
        return 1;
    }
    void history_push() override { view_history_push_current(&history, layout, records); }
    int set_record(int view, const ViewRecord* r) override
    {
        if (refuse || !valid(view)) return -1;
        records[view] = *r;
        mark_dirty(1 << view);
        return 1;
    }
    int valid_view(int view) override { return valid(view); }
    int is_quad() override { return layout == 2; }
    int view_kind(int view) override
    {
        if (view < 0 || view > 4 || (layout == 1 && view != 0)) return 0;
        return records[view].kind;
    }
    int command(int id) override
    {
        if (id == VIEW_CMD_HISTORY_BACK) return view_history_back_cmd(&history, this);
        if (id == VIEW_CMD_HISTORY_NEXT) return view_history_next_cmd(&history, this);
        return -1;
    }
    void update_now() override
    {
        ++updates;
        if (on_update) on_update();
    }
};

// Installs a fake as the main view for a test's length.
struct MainFake {
    FakeView view;
    // The member view is built before this runs and destroyed after the destructor body, so the
    // override is cleared while the fake still exists.
    MainFake() { main_view_window_override(&view); }
    ~MainFake() { main_view_window_override(nullptr); }
};
