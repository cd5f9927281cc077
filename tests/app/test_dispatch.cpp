#include "app/cmdexec.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/appfilter.h"
#include "model/cmdhist.h"
#include "ui2/cmdarg.h"
#include "ui2/cmddefer.h"
#include "core/memheap.h"
#include "model/model.h"
#include "support/evlogring.h"
#include "support/scriptpump.h"
#include "ui2/framemode.h"
#include "ui2/insession.h"
#include "ui2/msgpump.h"

namespace {

std::vector<int> ran;  // handler calls, in order

int record_handler(ProjectModel*, int id, CmdArg*)
{
    ran.push_back(id);
    return 0;
}

// Registers the recording handler for ids and removes it again; deferred commands
// reach the dispatcher as at start-up.
struct Handlers {
    explicit Handlers(std::vector<int> ids) : ids_(std::move(ids))
    {
        ran.clear();
        for (int id : ids_) cmd_handler_set(id, record_handler);
    }
    ~Handlers()
    {
        for (int id : ids_) cmd_handler_set(id, nullptr);
        cmd_deferred_drop();
        model_free_all(model_static());
        cmd_execute_hook_set(saved_execute_);
    }
    CmdExecuteHook saved_execute_ = cmd_execute_hook_set(cmd_execute);
    std::vector<int> ids_;
};

int view3d_marker;
ViewRef view3d{&view3d_marker, 1};

}  // namespace

TEST(Dispatch, ResultsByClassWithoutSessions)
{
    struct Case {
        const char* what;
        int id;
        int cls;
        int result;
        bool runs;
    } cases[] = {
        {"no test: group tree bar", 43468, CMD_CLASS_NONE, 0, true},
        {"no test: about", 40000, CMD_CLASS_NONE, 0, true},
        {"no test: layout toggle", 2261, CMD_CLASS_NONE, 0, true},
        {"no test: system information", 50020, CMD_CLASS_NONE, 0, true},
        {"no test, then clean-up", 41984, CMD_CLASS_NONE, -3, true},
        {"exclusive: language", 41570, CMD_CLASS_EXCLUSIVE, 0, true},
        {"exclusive, then clean-up", 43467, CMD_CLASS_EXCLUSIVE, -3, true},
        {"view: top view", 1011, CMD_CLASS_VIEW, 0, true},
        {"view: needs a view argument", 41807, CMD_CLASS_VIEW, 0, false},
        {"plot: print", 40730, CMD_CLASS_PLOT, 0, true},
        {"plot zoom: percentage", 42146, CMD_CLASS_PLOT_ZOOM, 0, true},
        {"general: open", 242, CMD_CLASS_GENERAL, -3, true},
        {"general, material library", 50019, CMD_CLASS_GENERAL, -3, true},
        {"admission only", 421, CMD_CLASS_GENERAL, 0, false},
        {"id 0", 0, CMD_CLASS_GENERAL, -3, false},
    };
    for (const Case& c : cases) {
        Handlers h({c.id});
        EXPECT_EQ(cmd_class_of(c.id), c.cls) << c.what;
        EXPECT_EQ(cmd_execute(model_static(), c.id, nullptr), c.result) << c.what;
        EXPECT_EQ(!ran.empty(), c.runs) << c.what;
    }
}

TEST(Dispatch, RefusalsWhileASessionRuns)
{
    // Mode 8 (plot rubber band) refuses view commands; general commands supersede.
    struct Case {
        const char* what;
        uint32_t mode;
        int id;
        int result;
        bool runs;
        uint32_t end_code;
        int requeued;
    } cases[] = {
        {"view command in mode 1 runs nested", 1, 1011, 0, true, 0, 0},
        {"view command cancels a view drag", 4, 1011, -1, false, 1024, 1011},
        {"view command refused in plot band", 8, 1011, -1, false, 0, 0},
        {"plot zoom refused in mode 1", 1, 40720, -1, false, 0, 0},
        {"plot zoom runs in a semi-modal dialog", 2, 40720, 0, true, 0, 0},
        {"exclusive supersedes", 2, 41570, -1, false, 1024, 41570},
        {"general supersedes and still cleans up", 1, 242, -3, false, 1024, 242},
        {"421 refused", 2, 421, -1, false, 1024, 421},
    };
    for (const Case& c : cases) {
        Handlers h({c.id});
        InputSession s;
        input_session_push(c.mode, &s);
        EXPECT_EQ(cmd_dispatch(model_static(), c.id, nullptr), c.result) << c.what;
        EXPECT_EQ(!ran.empty(), c.runs) << c.what;
        EXPECT_EQ(s.end_code, c.end_code) << c.what;
        EXPECT_EQ(cmd_deferred_pending(), c.requeued) << c.what;
        input_session_pop(&s);
    }
    // Asking with id 0 refuses without cancelling anything.
    InputSession s;
    input_session_push(2, &s);
    EXPECT_FALSE(input_command_admit(CMD_CLASS_GENERAL, 0, nullptr));
    EXPECT_EQ(s.end_code, 0u);
    EXPECT_EQ(cmd_deferred_pending(), 0);
    input_session_pop(&s);
}

TEST(Dispatch, PlotViewReplacesItsCommands)
{
    Handlers h({40188, 49279, 40513, 49278});
    ui2_frame_mode_set(nullptr, 2);
    EXPECT_EQ(cmd_dispatch(model_static(), 40188, nullptr), -3);
    EXPECT_EQ(cmd_dispatch(model_static(), 40513, nullptr), -3);
    ui2_frame_mode_set(nullptr, 1);
    EXPECT_EQ(cmd_dispatch(model_static(), 40188, nullptr), -3);
    EXPECT_EQ(ran, (std::vector<int>{49279, 49278, 40188}));
}

TEST(Dispatch, HistoryAndEventForEveryCommandButTwo)
{
    Handlers h({});
    EvlogTestRing ring;
    cmd_execute(model_static(), 0, nullptr);
    cmd_execute(model_static(), 50059, nullptr);
    EXPECT_EQ(model_static()->cmd_history.total, 0);
    cmd_execute(model_static(), 1011, nullptr);
    const CmdHistory* history = cmd_history_region(model_static());
    EXPECT_EQ(history->total, 1);
    EXPECT_EQ(history->ids[history->head], 1011);
    auto records = ring.records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].message(), APP_EVENT_COMMAND);
    EXPECT_EQ(records[0].fields[1].i, 1011);
}

TEST(Dispatch, FamiliesAndAliases)
{
    EXPECT_EQ(cmd_family_translate(40116, 1, 4), 40027);
    EXPECT_EQ(cmd_family_translate(40116, 2, 4), -1);
    EXPECT_EQ(cmd_family_translate(40028, 9, 5), 40478);  // other kinds read row D
    EXPECT_EQ(cmd_id_to_alias(43523), 49167);
    EXPECT_EQ(cmd_alias_to_id(47102), 49671);
    EXPECT_EQ(cmd_alias_to_id(12345), 12345);
}

TEST(Deferred, OnlyTheLastCommandRunsAndTheFirstArgumentIsReleased)
{
    Handlers h({1011, 1012});
    CmdArg* first = cmd_arg_make_int(1);
    cmd_arg_retain(first);  // the test keeps one reference to watch the count
    cmd_defer(1011, first, 1);
    cmd_defer(1012, nullptr, 0);
    EXPECT_EQ(first->refcount, 1);
    cmd_arg_release(first);
    EXPECT_TRUE(cmd_deferred_run());
    EXPECT_FALSE(cmd_deferred_run());
    EXPECT_EQ(ran, (std::vector<int>{1012}));

    CmdArg* kept = cmd_arg_make_int(2);
    cmd_defer(1011, kept, 0);  // take 0 retains
    EXPECT_EQ(kept->refcount, 2);
    cmd_defer(0, kept, 0);  // id 0 leaves slot and argument alone
    EXPECT_EQ(cmd_deferred_pending(), 1011);
    EXPECT_EQ(kept->refcount, 2);
    EXPECT_TRUE(cmd_deferred_run());
    EXPECT_EQ(kept->refcount, 1);
    cmd_arg_release(kept);
}

TEST(Deferred, CommandRaisedDuringAWaitRunsInsideIt)
{
    Handlers h({1011});
    ScriptPump pump;
    InputSession s;
    input_session_push(1, &s);
    input_wants_ok_set(1);
    pump.push([] { cmd_defer(1011, nullptr, 0); });
    pump.push([] { input_session_confirm(INPUT_CONFIRM_ENTER, 0); });
    InputEvent e{};
    input_event_wait(&e);
    EXPECT_EQ(e.kind, 0u);  // the wait returns after the command ran
    EXPECT_EQ(ran, (std::vector<int>{1011}));  // nested in mode 1, before the confirm
    input_event_wait(&e);
    EXPECT_EQ(e.kind, INPUT_EV_CONFIRM);
    EXPECT_EQ(e.code, 2u);
    input_event_clear(&e);
    input_session_pop(&s);
}

TEST(Deferred, SupersedingCancelsTheDragAndRunsAfterIt)
{
    Handlers h({1011});
    ScriptPump pump;
    InputSession s;
    input_session_push(4, &s);
    pump.push([] { cmd_defer(1011, nullptr, 0); });
    InputEvent e{};
    input_event_wait(&e);
    EXPECT_EQ(e.kind, INPUT_EV_CANCEL);
    EXPECT_EQ(e.code, 1024u);
    EXPECT_TRUE(e.cancelled);
    EXPECT_TRUE(ran.empty());
    input_session_pop(&s);
    EXPECT_TRUE(cmd_deferred_run());
    EXPECT_EQ(ran, (std::vector<int>{1011}));
}

TEST(SessionEvents, KeysButtonsAndQuit)
{
    Handlers h({});
    ScriptPump pump;
    InputSession s;
    input_session_push(4, &s);
    InputDragSpec spec;
    input_drag_spec_init(&spec, 0, 0);
    input_drag_begin(&view3d, 1, &spec);
    // Esc during a drag: the drag ends and the session gets cancel 512.
    pump.push([] {
        AppMessage esc{APPMSG_KEY_DOWN, 27, 2, 0, 0, 0, 0};
        EXPECT_EQ(app_message_filter(&esc), 1);
    });
    InputEvent e{};
    input_event_wait(&e);
    EXPECT_EQ(e.kind, INPUT_EV_CANCEL);
    EXPECT_EQ(e.code, 512u);
    EXPECT_EQ(input_session_tracking_get(), 0u);
    input_event_clear(&e);
    input_session_pop(&s);

    // Enter with text in the input area delivers the text; the session goes on.
    InputHooks hooks{};
    hooks.input_area_text = [](char16_t** text, int) {
        *text = static_cast<char16_t*>(mem_heap_calloc(4, sizeof(char16_t)));
        (*text)[0] = u'7';
        return 1;
    };
    const InputHooks* old = input_hooks_set(&hooks);
    input_session_push(2, &s);
    input_wants_text_set(0x400);
    pump.push([] {
        AppMessage ctrl_enter{APPMSG_KEY_DOWN, 13, 1, 0, 0, 0, 0};
        EXPECT_EQ(app_message_filter(&ctrl_enter), 0);  // Ctrl+Enter does not confirm
        AppMessage enter{APPMSG_KEY_DOWN, 13, 0, 0, 0, 0, 0};
        EXPECT_EQ(app_message_filter(&enter), 1);
    });
    input_event_wait(&e);
    EXPECT_EQ(e.kind, INPUT_EV_TEXT);
    EXPECT_EQ(std::u16string(e.text), u"7");
    EXPECT_EQ(s.end_code, 0u);
    input_event_clear(&e);
    input_hooks_set(old);

    // A right-button release over a text field passes; over a view it cancels.
    pump.push([] {
        AppMessage edit{APPMSG_RIGHT_UP, 0, 0, 1, 0, 0, 0};
        EXPECT_EQ(app_message_filter(&edit), 0);
        AppMessage quit_soon{APPMSG_OTHER, 0, 0, 0, 0, 0, 0};
        EXPECT_EQ(app_message_filter(&quit_soon), 0);
        msgpump_quit_post(3);
    });
    input_event_wait(&e);
    EXPECT_EQ(e.kind, INPUT_EV_CANCEL);
    EXPECT_EQ(e.code, 1280u);
    int code = 0;
    EXPECT_EQ(msgpump_quit_pending(&code), 1);  // posted again for the outer loops
    EXPECT_EQ(code, 3);
    input_event_clear(&e);
    input_session_pop(&s);
}

TEST(SessionEvents, ViewActionsDuringADrag)
{
    InputSession s;
    input_session_push(4, &s);
    InputDragSpec spec;
    input_drag_spec_init(&spec, 1, 0);  // flags 1 | 2
    input_drag_begin(&view3d, 1, &spec);
    ViewRef other{&view3d_marker, 2};
    int elsewhere = 0;
    ViewRef foreign{&elsewhere, 1};
    EXPECT_EQ(input_view_action_allowed(&view3d, 1), 0);
    EXPECT_EQ(input_view_action_allowed(&view3d, 4), 1);
    EXPECT_EQ(input_view_action_allowed(&other, 4), 1);
    EXPECT_EQ(input_view_action_allowed(&foreign, 1), 1);
    input_drag_spec_init(&spec, 0, 0);  // flags 1
    input_drag_begin(&view3d, 1, &spec);
    EXPECT_EQ(input_view_action_allowed(&view3d, 2), 0);
    EXPECT_EQ(input_view_action_allowed(&view3d, 8), 1);
    input_session_pop(&s);
}
