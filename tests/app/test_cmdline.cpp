#include "app/cmdline.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/stat.h>
#include <string>
#include <vector>

#include "model/cmdhist.h"
#include "platform/dirs.h"
#include "ui2/cmdarg.h"
#include "ui2/cmddefer.h"
#include "core/memheap.h"
#include "model/header.h"
#include "model/model.h"
#include "app/appargs.h"
#include "app/appopen.h"
#include "core/enc.h"
#include "support/envoverride.h"
#include "support/evlogring.h"
#include "support/failalloc.h"
#include "support/fifo.h"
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

// A path typed on the command line is opened exactly as typed: another case of the name
// or backslashes for slashes is another file. Each project that fails is also named on
// stderr, in one line with the message shown for it.
TEST(CommandLine, TypedPathsOpenAsTypedAndFailuresGoToStderr)
{
    Model model;
    TestFolder folder;
    const std::vector<uint8_t> two = projscene_row(2).writer().build(PwOrder::Little);
    const std::vector<uint8_t> three = projscene_row(3).writer().build(PwOrder::Little);
    const std::string dir = folder.path;
    ASSERT_EQ(::mkdir((dir + "/sub").c_str(), 0755), 0);
    auto put = [](const std::string& path, const std::vector<uint8_t>& bytes) {
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    };
    put(dir + "/kitchen.omo", two);
    put(dir + "/sub/plan.omo", three);
    put(dir + "/sub\\hall.omo", three);  // a Linux name with a backslash in it
    put(dir + "/half.omo", std::vector<uint8_t>(two.begin(), two.begin() + long(two.size() / 2)));
    const std::u16string d = wide(dir);
    struct Case {
        const char* what;
        std::u16string path;
        int parts;               // after the open; 0 when it fails
        std::u16string message;  // the stderr line after "ormix-viewer: "; empty when it opens
    } cases[] = {
        {"the name as it is", d + u"/kitchen.omo", 2, u""},
        {"another case of the name", d + u"/KITCHEN.OMO", 0, u"File not found: " + d + u"/KITCHEN.OMO"},
        {"another case of a folder", d + u"/SUB/plan.omo", 0, u"File not found: " + d + u"/SUB/plan.omo"},
        {"a backslash for the slash", d + u"\\sub\\plan.omo", 0,
         u"File not found: " + d + u"\\sub\\plan.omo"},
        {"a backslash in the name", d + u"/sub\\hall.omo", 3, u""},
        {"a damaged file", d + u"/half.omo", 0, u"File is corrupt: " + d + u"/half.omo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        model_reset(model.m, 0, 1);
        Args args({c.path});
        testing::internal::CaptureStderr();
        app_command_line_pass2(model.m, args.argc(), args.argv.data());
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(model_part_count(model.m), c.parts);
        EXPECT_EQ(err, c.message.empty() ? std::string() : "ormix-viewer: " + enc_utf8_from_wide(c.message.c_str()) + "\n");
    }
    // The read that starts with the window takes the first project that is there as typed.
    Args first({d + u"/Kitchen.omo", d + u"/sub/plan.omo"});
    EXPECT_EQ(app_command_line_first_project(first.argc(), first.argv.data()), d + u"/sub/plan.omo");
}

// A name the toolkit could not convert reaches the open routine with its bytes: the
// document and the recent-file list keep them.
TEST(CommandLine, NamesFromMainOpenWithTheirBytes)
{
    Model model;
    app_mru_clear();
    const std::string odd = projscene_row(2).writer().write("\xFF\xFE.omo", PwOrder::Little);
    const char* main_args[] = {"ormix-viewer", odd.c_str()};
    const std::vector<std::u16string> text = app_args_match(2, main_args, {"ormix-viewer"});
    std::vector<const char16_t*> argv;
    for (const auto& t : text) argv.push_back(t.c_str());
    app_command_line_pass2(model.m, int(argv.size()), argv.data());
    EXPECT_EQ(model_part_count(model.m), 2);
    EXPECT_EQ(dlg_message_count(), 0);
    EXPECT_EQ(enc_path_bytes_from_wide(model_doc_path(model.m)), odd);
    ASSERT_EQ(app_mru_count(), 1);
    EXPECT_EQ(enc_path_bytes_from_wide(app_mru_at(0)), odd);
    app_mru_clear();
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

    // After "--" every argument is a path: "-quit" is a file of no kind the viewer opens.
    ASSERT_EQ(msgpump_quit_take(&code), 1);
    Args end({u"--", u"-quit"});
    app_command_line_pass2(model.m, end.argc(), end.argv.data());
    EXPECT_EQ(msgpump_quit_pending(&code), 0);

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
    // A FIFO named as the header file is passed over without waiting on it.
    TestFolder folder;
    TestFifo fifo(folder.path + "/header.txt");
    ASSERT_TRUE(fifo.ok);
    Args fifo_args({u"-ProjectHeader", wide(fifo.path)});
    app_command_line_pass2(model.m, fifo_args.argc(), fifo_args.argv.data());
    EXPECT_EQ(std::u16string(model_header_field_value(model.m, 2)), u"C");
    EXPECT_EQ(fifo.released(), 0);
}

// A header file of one endless line: a field keeps 63 characters, and only those are
// read into memory; the rest of the line is skipped and the next line fills the next field.
TEST(CommandLine, ProjectHeaderLineLongerThanItsFieldTakesNoMemory)
{
    Model model;
    TestFolder folder;
    const std::string path = folder.path + "/endless.txt";
    FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    const std::string chunk(1 << 16, 'x');
    std::fputs("0123456789", f);
    for (int i = 0; i < 64; ++i) std::fputs(chunk.c_str(), f);  // a line of 4 MiB
    std::fputs("\r\nSecond\r\n", f);
    std::fclose(f);
    FailAlloc watch;
    EXPECT_EQ(app_project_header_import(model.m, wide(path).c_str()), 0);
    EXPECT_LT(watch.peak_bytes(), 64 * 1024);
    EXPECT_EQ(std::u16string(model_header_field_value(model.m, 0)), u"0123456789" + std::u16string(53, u'x'));
    EXPECT_EQ(std::u16string(model_header_field_value(model.m, 1)), u"Second");
}

// The command line from main's bytes: the toolkit's own options go, every name keeps its
// bytes, also one the toolkit could not convert and dropped.
TEST(CommandLine, MainsArgumentsLessTheToolkitsOptions)
{
    const char* main_args[] = {"ormix-viewer", "--display", ":1", "k\xC3\xBC" "che.omo", "\xFF\xFE.omo",
                               "-ProjectHeader", "h.txt", "--sync", "-quit"};
    const std::vector<std::string> toolkit = {"ormix-viewer", "k\xC3\xBC" "che.omo", "-ProjectHeader", "h.txt",
                                              "-quit"};
    const std::vector<std::u16string> want = {u"ormix-viewer", u"k\u00FCche.omo", u"\xDCFF\xDCFE.omo",
                                              u"-ProjectHeader", u"h.txt", u"-quit"};
    EXPECT_EQ(app_args_match(9, main_args, toolkit), want);
    // Nothing taken: all of them.
    const char* plain[] = {"ormix-viewer", "a.omo"};
    EXPECT_EQ(app_args_match(2, plain, {"ormix-viewer", "a.omo"}),
              (std::vector<std::u16string>{u"ormix-viewer", u"a.omo"}));
}

TEST(CommandLine, PathsExpandEnvironmentVariables)
{
    const EnvOverride dir("ORMIX_TEST_DIR", "/data/ä");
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

// Each option that takes a value consumes the argument after it, whatever that argument
// looks like: a project path given as a value is not opened as a path (except as the
// value of "-o"), and a "-quit" given as a value does not end the pass. "-pt" takes none.
TEST(CommandLine, ValueTakingOptionsConsumeTheNextArgument)
{
    const std::u16string a = scene_file(2, "value-a.omo"), b = scene_file(3, "value-b.omo");
    struct Case {
        const char16_t* option;
        bool takes_value, opens_value;
    } cases[] = {
        {u"-sd", true, false},         {u"-SettingsDirectory", true, false}, {u"-ProjectHeader", true, false},
        {u"-RotMoniker", true, false}, {u"-rotmoniker", true, false},        {u"-o", true, true},
        {u"-OpenFile", true, true},    {u"-pt", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.option, c.option + std::char_traits<char16_t>::length(c.option)));
        EXPECT_EQ(app_option_takes_value(app_option_of(c.option)), c.takes_value ? 1 : 0);
        Args paths({c.option, a, b});
        EXPECT_EQ(app_command_line_first_project(paths.argc(), paths.argv.data()),
                  c.opens_value || !c.takes_value ? a : b);
        Args quit({c.option, u"-quit", b});
        EXPECT_EQ(app_command_line_first_project(quit.argc(), quit.argv.data()), c.takes_value ? b : u"");
    }
    // What the window's pass opens: the project after the moniker's value.
    Model model;
    Args moniker({u"-RotMoniker", a, b});
    app_command_line_pass2(model.m, moniker.argc(), moniker.argv.data());
    EXPECT_EQ(model_part_count(model.m), 3);
    EXPECT_EQ(std::u16string(model_doc_path(model.m)), b);
}
