// Scripted mouse and key events in the snap scene's fitted main view: hovers, clicks and drags
// at the images of world points, confirms and cancels, and checks run between them.
#pragma once
#include <functional>

#include "interaction/snapfix.h"
#include "support/scriptpump.h"
#include "ui2/insession.h"

// Queues input events as closures on a pump, to be run later in the order they were pushed. World
// points become normalised positions through the transform of view 0 at the moment of queuing, so
// the view has to be fitted first, and a later change of the view does not move events already
// queued. SetUp installs hooks that recognise the fixture's own window, and TearDown puts the
// former ones back.
struct ScriptedPick : SnapScene {
    void SetUp() override
    {
        SnapScene::SetUp();
        current = &view;
        // The hook captures nothing and reaches the window through the static current, which
        // therefore has to be set first.
        hooks.view_ref_kind = [](const ViewRef* ref) { return ref->window == current ? 1 : 0; };
        old_hooks = input_hooks_set(&hooks);
    }
    void TearDown() override
    {
        input_hooks_set(old_hooks);
        SnapScene::TearDown();
    }
    // Normalised viewport position of a world point.
    void norm(const Point3& p, double* u, double* w)
    {
        const double in[3] = {p.x, p.y, p.z};
        double v[3];
        ogl2_view_transform_point(&view.transforms[0], v, in);
        ogl2_view_window_to_normalized(&view.transforms[0], v[0], v[1], u, w);
    }
    // Modifiers: 1 Ctrl, 2 Shift, 4 Alt.
    void click(const Point3& p, uint32_t modifiers = 0)
    {
        double u, w;
        norm(p, &u, &w);
        const ViewRef ref = view.ref(0);
        // Everything is captured by value, since the locals are gone when the event runs; &ref
        // points at the closure's own copy.
        pump.push([=] { input_on_button_up_click(&ref, 1, u, w, modifiers, 1); });
    }
    void hover(const Point3& p)
    {
        double u, w;
        norm(p, &u, &w);
        const ViewRef ref = view.ref(0);
        pump.push([=] { input_on_hover(&ref, u, w, 0, 1); }, true);
    }
    void drag(const Point3& from, const Point3& to, uint32_t modifiers)
    {
        double u0, w0, u1, w1;
        norm(from, &u0, &w0);
        norm(to, &u1, &w1);
        const ViewRef ref = view.ref(0);
        pump.push([=] { input_on_button_down(&ref, 1, u0, w0, modifiers, 1); }, true);
        // The check repeats the press position, and only the move after it goes to the target.
        pump.push([=] { input_on_drag_move_check(&ref, 1, u0, w0, modifiers, 2); }, true);
        pump.push([=] { input_on_drag_move(&ref, u1, w1, modifiers, 3); }, true);
        pump.push([=] { input_on_drag_end(u1, w1, modifiers, 1, 4); });
    }
    // Runs at its place in the queue, so whatever f captures by reference must still exist then.
    void check(std::function<void()> f) { pump.push(std::move(f)); }
    void confirm() { pump.push([] { input_session_confirm(INPUT_CONFIRM_ENTER, 0); }); }
    void cancel() { pump.push([] { input_session_cancel(INPUT_CANCEL_ESC, 0); }); }

    static inline FakeView* current = nullptr;
    InputHooks hooks{};
    const InputHooks* old_hooks = nullptr;
    ScriptPump pump;
};
