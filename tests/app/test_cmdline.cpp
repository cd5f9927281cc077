#include "app/cmdline.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "model/cmdhist.h"
#include "platform/dirs.h"
#include "ui2/cmdarg.h"
#include "ui2/cmddefer.h"
#include "core/memheap.h"
#include "model/header.h"
#include "model/model.h"
#include "support/evlogring.h"
#include "support/projscene.h"
#include "support/projwriter.h"
#include "model/dlgmsg.h"
#include "ui2/msgpump.h"

namespace {

std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

struct Args {
    explicit Args(std::vector<std::u16string> a) : text(std::move(a))
    {
        text.insert(text.begin(), u"ormix-viewer");
        for (auto& t : text) argv.push_back(t.c_str());
    }
    int argc() const { return int(argv.size()); }
    std::vector<std::u16string> text;
    std::vector<const char16_t*> argv;
};

struct Model {
    ProjectModel* m = nullptr;
    Model()
    {
        model_create(&m, 1);
        dlg_messages_clear();  // the messages of tests before are no concern here
    }
    ~Model()
    {
        model_release(m);
        int code = 0;
        msgpump_quit_take(&code);
        cmd_deferred_drop();
        dlg_messages_clear();
    }
};

std::u16string scene_file(int boxes, const char* name)
{
    return wide(projscene_row(boxes).writer().write(name, PwOrder::Little));
}

}  // namespace

TEST(CommandLine, FirstProjectThatOpensWins)
{
    Model model;
    std::u16string two = scene_file(2, "two.omo"), three = scene_file(3, "three.OMO");
    std::u16string missing = wide(pw_temp_dir()) + u"/missing.omo";
    Args args({missing, two, three});
    app_command_line_pass2(model.m, args.argc(), args.argv.data());
    EXPECT_EQ(model_part_count(model.m), 2);
    ASSERT_GE(dlg_message_count(), 1);  // the failed open reported itself
    EXPECT_EQ(dlg_message_at(0)->id, 6389);
    EXPECT_EQ(std::u16string(model_doc_path(model.m)), two);
}

TEST(CommandLine, OptionsValuesAndQuit)
{
    Model model;
    std::u16string two = scene_file(2, "opt.omox");
    std::u16string folder = wide(pw_temp_dir());
    // "/" begins a path here: an absolute path is never taken for an option.
    Args args({u"-sd", folder, u"-RotMoniker", u"x", u"-pt", u"-o", two, u"-quit", u"-o", u"never.omo"});
    app_command_line_pass1(args.argc(), args.argv.data());
    EXPECT_EQ(std::u16string(dirs_settings_override_get()), folder);
    app_command_line_pass2(model.m, args.argc(), args.argv.data());
    EXPECT_EQ(model_part_count(model.m), 2);
    int code = -1;
    EXPECT_EQ(msgpump_quit_pending(&code), 1);
    EXPECT_EQ(code, 0);

    // A value-taking option as the last argument is ignored in both passes.
    Args last({u"-sd"});
    app_command_line_pass1(last.argc(), last.argv.data());
    app_command_line_pass2(model.m, last.argc(), last.argv.data());

    // A material library is queued as command 50019 with its path.
    Args lib({u"/tmp/kitchen.OMMAT"});
    app_command_line_pass2(model.m, lib.argc(), lib.argv.data());
    EXPECT_EQ(cmd_deferred_pending(), APP_CMD_MATERIAL_LIBRARY);

    // Null forgets the folder: later tests find their settings folders themselves.
    dirs_settings_override_set(nullptr);
    EXPECT_EQ(std::u16string(dirs_settings_override_get()), u"");
}

TEST(CommandLine, ProjectHeaderFillsTwelveFields)
{
    Model model;
    std::string path = pw_temp_dir() + "/header15.txt";
    FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    for (int i = 0; i < 15; ++i) std::fprintf(f, "Line %d\r\n", i);
    std::fclose(f);
    EvlogTestRing ring;
    Args args({u"-ProjectHeader", wide(path)});
    app_command_line_pass2(model.m, args.argc(), args.argv.data());
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(std::u16string(model_header_field_value(model.m, i)), u"Line " + wide(std::to_string(i)));
    auto records = ring.records();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back().message(), APP_EVENT_HEADER_IMPORT);

    // A short file fills only its lines; a long line is read whole.
    path = pw_temp_dir() + "/header3.txt";
    f = std::fopen(path.c_str(), "w");
    std::string long_line(700, 'a');
    std::fprintf(f, "%s\nB\nC", long_line.c_str());
    std::fclose(f);
    model_header_field_value_set(model.m, 5, u"kept");
    EXPECT_EQ(app_project_header_import(model.m, wide(path).c_str()), 0);
    EXPECT_EQ(std::u16string(model_header_field_value(model.m, 0)), wide(long_line.substr(0, 63)));
    EXPECT_EQ(std::u16string(model_header_field_value(model.m, 2)), u"C");
    EXPECT_EQ(std::u16string(model_header_field_value(model.m, 5)), u"kept");
    EXPECT_EQ(app_project_header_import(model.m, u"/no/such/header.txt"), 0);
}

TEST(CommandLine, PathsExpandEnvironmentVariables)
{
    setenv("ORMIX_TEST_DIR", "/data/ä", 1);
    struct Case {
        const char16_t* in;
        const char16_t* out;
    } cases[] = {
        {u"$ORMIX_TEST_DIR/a.omo", u"/data/ä/a.omo"},
        {u"${ORMIX_TEST_DIR}x", u"/data/äx"},
        {u"%ORMIX_TEST_DIR%\\b", u"/data/ä\\b"},
        {u"$NO_SUCH_VARIABLE_X/c", u"$NO_SUCH_VARIABLE_X/c"},
        {u"100%", u"100%"},
    };
    for (const Case& c : cases) {
        char16_t* expanded = dirs_path_expand(c.in);
        ASSERT_NE(expanded, nullptr);
        EXPECT_EQ(std::u16string(expanded), std::u16string(c.out));
        mem_heap_free(expanded);
    }
}
