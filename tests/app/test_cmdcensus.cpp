// Every command a user can reach in the started program answers: the ids are read from the
// built menus, tool bar, header bars, context menus and accelerators, and each one either
// has a handler in the dispatcher's table or is taken before the command queue.
#include <gtest/gtest.h>

#include <wx/menu.h>
#include <wx/toolbar.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/appstart.h"
#include "app/elemcmd.h"
#include "app/menuctx.h"
#include "app/menumain.h"
#include "app/cmdexec.h"
#include "attributes/attrcol.h"
#include "core/listpair.h"
#include "model/grouptab.h"
#include "model/model.h"
#include "startfix.h"
#include "support/projscene.h"
#include "support/projwriter.h"
#include "ui2/accel.h"
#include "ui2/cmdarg.h"
#include "ui2/cmddefer.h"
#include "ui2/cmdraise.h"
#include "ui2/dockbar.h"
#include "ui2/dockwx.h"
#include "ui2/framemode.h"
#include "ui2/headerwx.h"
#include "ui2/mainframe.h"
#include "ui2/uicmdid.h"

namespace {

// Commands that do nothing by design, with the reason.
const std::map<int, const char*> kDoesNothing = {
    {39999, "the dispatcher's table: nothing"},
    {40651, "the dispatcher's table: nothing"},
    {40828, "the dispatcher's table: nothing"},
    {41984, "the dispatcher's table: nothing but the clean-up"},
    {40415, "a plot command whose admission shows the album view"},
    {40423, "a plot command whose admission shows the album view"},
    {47265, "a plot command whose admission shows the album view"},
    {42134, "opens the sheet menu of the plot header, whose items raise 40725"},
    {40258, "\"View to center\": a menu item the dispatcher runs with its resets only"},
    {40263, "\"Eye to center\": a menu item the dispatcher runs with its resets only"},
    {45043, "\"Show machining in tree\": a menu item the dispatcher runs with its resets only"},
    {UI2_CMD_APP_EXIT, "the frame's own: closes the main window"},
};

std::vector<int> raised;

int record_raised(ProjectModel*, int id, CmdArg* arg)
{
    raised.push_back(id);
    cmd_arg_release(arg);
    return 0;
}

void menu_commands(wxMenu* menu, const char* source, std::map<int, std::string>* found)
{
    for (wxMenuItem* item : menu->GetMenuItems()) {
        if (item->IsSeparator()) continue;
        if (item->IsSubMenu()) menu_commands(item->GetSubMenu(), source, found);
        else found->emplace(ui2_command_of(item->GetId()), source);
    }
}

// What the program runs for a command routed by the frame: the ids that reach the
// dispatcher (none when a view or the frame took it first).
std::vector<int> routed(Ui2MainFrame* frame, int id)
{
    raised.clear();
    frame->CommandRoute(id);
    while (cmd_deferred_run()) {
    }
    return raised;
}

}  // namespace

TEST(CommandCensus, EveryReachableCommandHasAHandler)
{
    const std::string sample = projscene_kitchen().writer().write("census.omo", PwOrder::Little);
    static std::string sample_arg;
    sample_arg = sample;
    static int argc = 2;
    static char name[] = "app_tests";
    static char* argv[] = {name, sample_arg.data(), nullptr};
    ASSERT_NO_FATAL_FAILURE(start_unattended(argc, argv));
    Ui2MainFrame* frame = ui2_main_frame_get();
    ASSERT_NE(frame, nullptr);
    ProjectModel* model = model_static();
    ASSERT_GT(model_part_count(model), 0);

    // Each id with the first place it was found.
    std::map<int, std::string> found;
    wxMenuBar* bar = frame->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    for (size_t i = 0; i < bar->GetMenuCount(); ++i) menu_commands(bar->GetMenu(i), "main menu", &found);
    for (size_t i = 0; i < frame->toolbar->GetToolsCount(); ++i) {
        const wxToolBarToolBase* tool = frame->toolbar->GetToolByPos(int(i));
        if (!tool->IsSeparator() && !tool->IsControl()) found.emplace(ui2_command_of(tool->GetId()), "tool bar");
    }
    const AccelList* keys = accel_list_get();
    ASSERT_NE(keys, nullptr);
    for (int i = 0; i < keys->count; ++i) found.emplace(keys->entries[i].command, "accelerator");

    // The view's context menu for each layout and view kind, and for a part, a group and
    // a face under the cursor; the group tree's for the project, a part and a group.
    for (int layout : {1, 2})
        for (int kind : {1, 2, 3, 5, 6, -1, -2, -3}) {
            wxMenu menu;
            menu_view_context_views(model, &menu, layout, kind);
            menu_commands(&menu, "view context menu", &found);
        }
    IntPairList part{}, group{}, face{}, project{};
    list_intpair_append(attr_part_pid_get(model, 1), 4, &part);
    list_intpair_append(group_id_from_index(model, 1), 6, &group);
    list_intpair_append(1, 3, &face);
    list_intpair_append(0, 0, &project);
    for (const IntPairList* set : {&part, &group, &face}) {
        wxMenu menu;
        menu_view_context_object_items(model, &menu, set);
        menu_commands(&menu, "view context menu", &found);
    }
    std::map<int, std::string> tree;
    for (const IntPairList* set : {&project, &part, &group}) {
        wxMenu menu;
        menu_tree_context(model, &menu, set);
        menu_commands(&menu, "group tree menu", &tree);
    }
    for (IntPairList* set : {&part, &group, &face, &project}) list_intpair_free(set);
    // The tree raises its items by their aliases.
    for (const auto& [id, source] : tree) found.emplace(cmd_id_to_alias(id), source);

    std::vector<std::string> silent;
    auto check = [&](int id, const std::string& source) {
        if (kDoesNothing.count(id) || cmd_handler_get(id)) return;
        silent.push_back(std::to_string(id) + " (" + source + ")");
    };
    // An id without a handler of its own still answers when a view or the frame takes it
    // before the command queue.
    const CmdExecuteHook saved = cmd_execute_hook_set(record_raised);
    int reached = 0;
    for (const auto& [id, source] : found) {
        ++reached;
        if (id == UI2_CMD_APP_EXIT || kDoesNothing.count(id) || cmd_handler_get(id)) continue;
        for (int command : routed(frame, id)) check(command, source);
    }
    frame->plot_header->SheetsUpdate();
    // The header bars' buttons clicked: what each raises, through its bar or the frame.
    for (Ui2KopfBarBase* header : {static_cast<Ui2KopfBarBase*>(frame->model_header),
                                   static_cast<Ui2KopfBarBase*>(frame->plot_header)}) {
        for (wxWindow* child : header->GetChildren()) {
            auto* button = dynamic_cast<Ui2HeaderButton*>(child);
            if (!button || button->GetLabel().empty()) continue;  // a sheet button past the album's sheets
            if (button == header->overflow_button()) continue;     // a menu of buttons clicked here
            ++reached;
            const int id = button->command();
            if (kDoesNothing.count(id)) continue;
            raised.clear();
            button->Click();
            while (cmd_deferred_run()) {
            }
            const std::string source = "header button " + std::to_string(id);
            if (raised.empty()) silent.push_back(source + " raises nothing");
            for (int command : raised) check(command, source);
        }
    }
    cmd_execute_hook_set(saved);

    std::printf("commands reached: %d\n", reached);
    EXPECT_TRUE(silent.empty()) << [&] {
        std::string all;
        for (const std::string& s : silent) all += s + "\n";
        return "commands without a handler:\n" + all;
    }();

    wxTheApp->OnExit();
    wxEntryCleanup();
    dlg_terms_answer_set(nullptr);
    dlg_message_answer_set(nullptr);
}

namespace {

// The dispatcher's table, row by row: the ids that run a handler of their own.
// "Collapse" (43110) is plugged in by the tree when it is made; the census of the started
// program above covers it.
const int kTableHandled[] = {
    // without admission test
    2261, 39995, 39996, 39997, 40000, 40025, 43468, 47264, 50020,
    // exclusive
    41570, 41607, 43467,
    // view
    1011, 1012, 1013, 1014, 1015, 1016, 1018, 1019, 1025, 1026, 1028, 1029, 1030, 40476, 40551, 40580, 41807, 41808,
    41809, 41810, 41811, 41812, 41813, 41814, 41821, 41816, 41823, 41916, 41917, 41956, 41985, 42169, 42170, 42171,
    43117, 43155, 43156, 43157, 43159, 43160, 43161, 43443, 43455, 49582, 43867, 50026, 51405,
    // plot and plot zoom
    40725, 40730, 49274, 49277, 40718, 40720, 40724, 42146,
    // general
    242, 248, 40256, 40327, 40336, 40329, 40342, 40611, 40655, 40728, 40733, 47266, 43195, 43523, 43589, 43595, 43952,
    43953, 45039, 45068, 45069, 45070, 49671, 47102, 49166, 49167, 49168, 49172, 49173, 49174, 49175, 49176, 49540,
    50082, 57616, 57617, 57618, 57619, 57620, 57621, 57622, 57623, 57624, 57625, 57626, 57627, 57628, 57629, 57630,
    57631};
// Ids the table gives no handler: only the general resets run for them.
const int kTableUnhandled[] = {49169, 49170, 49171, 40258, 40263, 40268, 40273, 45043, 47682, 47798,
                               47799, 49767, 40188, 40513, 40937, 49279, 49278, 49281, 50019};

}  // namespace

// Each row of the table is claimed by one subsystem only: an id whose handler a later
// install replaced would run the later one, whatever the row names.
TEST(CommandCensus, EachTableRowIsPluggedInOnce)
{
    std::map<int, CmdHandler> before;
    for (int id = 1; id <= 65535; ++id)
        if (CmdHandler h = cmd_handler_get(id)) before[id] = h;
    for (const auto& [id, h] : before) cmd_handler_set(id, nullptr);

    app_commands_install();
    std::string wrong;
    for (int id : kTableHandled) {
        if (!cmd_handler_get(id)) wrong += std::to_string(id) + " has no handler\n";
        else if (int n = cmd_handler_replaced_count(id))
            wrong += std::to_string(id) + " was plugged in " + std::to_string(n + 1) + " times\n";
    }
    for (int id : kTableUnhandled)
        if (cmd_handler_get(id)) wrong += std::to_string(id) + " has a handler\n";
    EXPECT_EQ(wrong, "");

    for (int id = 1; id <= 65535; ++id) cmd_handler_set(id, nullptr);
    for (const auto& [id, h] : before) cmd_handler_set(id, h);
}
