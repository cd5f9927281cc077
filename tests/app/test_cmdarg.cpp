/*
 * Checks command arguments, the command history ring, two small math and naming helpers, and the
 * prompt line with its hint, mode and flash. The argument and history tests release what they
 * make, while the prompt tests work on state shared by the process, so they read a counter first
 * or reset text and mode before counting. PromptScreenSpy swaps in its own screen and wait hooks,
 * which record into namespace variables that the expectations read.
 */
#include "ui2/cmdarg.h"

#include <gtest/gtest.h>

#include <string>

#include "model/cmdhist.h"
#include "model/prompt.h"
#include "platform/strtab.h"
#include "model/model.h"
#include "support/failalloc.h"

TEST(CmdArg, TypedGettersAndOwnership)
{
    CmdArg* n = cmd_arg_make_int(42);
    CmdArg* text = cmd_arg_make_text(u"plan.omo");
    EXPECT_EQ(cmd_arg_int_get(n), 42);
    EXPECT_EQ(std::u16string(cmd_arg_text_get(n)), u"");  // wrong type: the default
    EXPECT_EQ(cmd_arg_int_get(text), 0);
    EXPECT_EQ(std::u16string(cmd_arg_text_get(text)), u"plan.omo");
    EXPECT_EQ(cmd_arg_double_get(nullptr), 0.0);
    // The result is dereferenced, so even a null argument must yield a pointer to a default.
    EXPECT_EQ(cmd_arg_view_ref_get(nullptr)->view, 0);
    EXPECT_EQ(cmd_arg_payload_get(n, CMDARG_TEXT), nullptr);
    EXPECT_NE(cmd_arg_payload_get(n, 0), nullptr);

    IntList list{};
    list_int_append(5, &list);
    CmdArg* copy = cmd_arg_make_int_list(&list);
    // Items count from 1: the first append landed in items[1].
    list.items[1] = 9;  // the argument keeps its own copy
    EXPECT_EQ(cmd_arg_int_list_get(copy)->items[1], 5);
    list_int_free(&list);

    cmd_arg_retain(copy);
    cmd_arg_release(copy);
    EXPECT_EQ(cmd_arg_int_list_get(copy)->count, 1);  // still alive after one release
    for (CmdArg* a : {n, text, copy}) cmd_arg_release(a);
    cmd_arg_release(nullptr);

    // Stands after the test's other allocations, because the next one is made to fail.
    FailAlloc fail(1);
    EXPECT_EQ(cmd_arg_make_double(1.5), nullptr);
}

TEST(CmdHistory, RingGrowsToItsLimitThenOverwrites)
{
    ProjectModel* m = nullptr;
    ASSERT_EQ(model_create(&m, 0), 0);
    CmdHistory* h = cmd_history_region(m);
    ASSERT_EQ(cmd_history_append(m, 1), 0);
    EXPECT_EQ(h->capacity, 32);
    EXPECT_EQ(h->head, 0);
    // Ids 1 to 32 fill indexes 0 to 31; the 33rd append forces the growth and lands at index 32.
    // The head is the index of the newest entry.
    for (int i = 2; i <= 33; ++i) cmd_history_append(m, i);
    EXPECT_EQ(h->capacity, 64);
    EXPECT_EQ(h->head, 32);
    EXPECT_EQ(h->ids[32], 33);
    // Id i lands at (i - 1) % 4096, so 4097 wraps to index 0 and overwrites id 1.
    for (int i = 34; i <= 4097; ++i) cmd_history_append(m, i);
    EXPECT_EQ(h->capacity, 4096);
    EXPECT_EQ(h->head, 0);
    EXPECT_EQ(h->ids[0], 4097);
    h->total = INT32_MAX;
    cmd_history_append(m, 1);
    EXPECT_EQ(h->total, INT32_MAX);
    {
        // A failed growth still counts the command and keeps the ring.
        CmdHistory fresh{};
        // Sets the full ring aside, so the append starts from an empty history and has to
        // allocate. The second swap returns the ring to the model, which the free below relies on.
        std::swap(fresh, *h);
        FailAlloc fail(1, true);
        EXPECT_EQ(cmd_history_append(m, 7), -1);
        EXPECT_EQ(h->total, 1);
        std::swap(fresh, *h);
    }
    // A nonzero mark shows that freeing drops the ids without zeroing the whole struct.
    h->state = 3;
    cmd_history_free(h);
    EXPECT_EQ(h->ids, nullptr);
    EXPECT_EQ(h->state, 3);
    model_release(m);
}

TEST(SmallHelpers, PointLengthAndLayerNames)
{
    // 3e200 squared exceeds the range of a double, so a plain sum of squares would give infinity
    // instead of 5e200.
    const double big[3] = {3e200, 4e200, 0};
    EXPECT_DOUBLE_EQ(math_point_length(big), 5e200);
    const double zero[3] = {0, 0, 0};
    EXPECT_EQ(math_point_length(zero), 0.0);
    char16_t name[64];
    EXPECT_EQ(layer_default_name_format(name, 7), 3);
    EXPECT_EQ(std::u16string(name), u"007");
}

TEST(Prompt, TextsModeAndClearCounter)
{
    app_prompt_set_text(u"Pick a point");
    app_prompt_set_text(nullptr);  // null changes nothing
    EXPECT_EQ(std::u16string(app_prompt_text_get()), u"Pick a point");
    app_prompt_set_id(999999);  // no text in any language clears the line
    EXPECT_EQ(app_prompt_text_get()[0], 0);
    int count = app_input_clear_count_get();
    app_input_text_clear();
    app_input_text_clear();
    EXPECT_EQ(app_input_clear_count_get(), count + 2);
    std::u16string long_text(400, u'x');
    app_hint_set_text(long_text.c_str());
    EXPECT_EQ(std::u16string(app_hint_text_get()).size(), 255u);
    app_hint_clear();
    app_main_view_invalidate();  // no frame: nothing happens
}

namespace {

int relayouts_posted = 0, relayouts_now = 0;
std::u16string flashed;
double flash_seconds = 0;

struct PromptScreenSpy {
    AppPromptScreen screen{[] { ++relayouts_posted; }, [] { ++relayouts_now; }, nullptr, nullptr};
    const AppPromptScreen* old_screen;
    AppPromptWait old_wait;
    PromptScreenSpy()
    {
        relayouts_posted = relayouts_now = 0;
        old_screen = app_prompt_screen_set(&screen);
        old_wait = app_prompt_wait_set([](double seconds) {
            flashed = app_prompt_text_get();
            flash_seconds = seconds;
        });
    }
    ~PromptScreenSpy()
    {
        // Text and mode are reset while the spy is still installed, so the relayouts this causes
        // do not reach the restored screen.
        app_prompt_clear();
        app_input_mode_set(0);
        app_prompt_screen_set(old_screen);
        app_prompt_wait_set(old_wait);
    }
};

}  // namespace

TEST(Prompt, ChangesLayOutOnceAndAFlashRestoresThePrompt)
{
    PromptScreenSpy spy;
    app_prompt_clear();
    app_input_mode_set(0);
    // The two resets above may themselves lay out, so counting starts after them.
    relayouts_posted = relayouts_now = 0;

    app_prompt_set_text(u"A");
    app_prompt_set_text(u"A");  // unchanged: nothing posted
    EXPECT_EQ(relayouts_posted, 1);
    app_status_text_set(u"Menu help");  // the status text lays nothing out
    EXPECT_EQ(relayouts_posted, 1);
    app_input_mode_set(1);
    app_input_mode_set(1);
    EXPECT_EQ(relayouts_posted, 2);
    app_input_mode_set(0);  // switching the field off lays out at once
    EXPECT_EQ(relayouts_now, 1);
    EXPECT_EQ(relayouts_posted, 2);

    const std::u16string message = strtab_load(21839);
    ASSERT_FALSE(message.empty());
    struct Case {
        const char16_t* before;
        // A set flag waits 2 seconds, a clear one 10; the second case also restores an empty
        // prompt.
        int short_flag;
        double seconds;
    } cases[] = {{u"A", 1, 2.0}, {u"", 0, 10.0}};
    for (const Case& c : cases) {
        app_prompt_set_text(c.before);
        flashed.clear();
        // The spy's wait returns at once, having copied the prompt text in the middle of the
        // flash.
        app_prompt_flash(21839, c.short_flag);
        EXPECT_EQ(flashed, message);  // shown while the wait runs
        EXPECT_EQ(flash_seconds, c.seconds);
        EXPECT_EQ(std::u16string(app_prompt_text_get()), c.before);
    }
}
