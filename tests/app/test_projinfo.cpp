// Project information of a file that is not open, the open project's header, and the
// diagnostics of a file's block directory.
#include "app/projinfo.h"

#include <gtest/gtest.h>

#include <array>
#include <ctime>

#include <wx/listctrl.h>

#include "core/enc.h"
#include "core/str.h"
#include "model/fmtvalue.h"
#include "model/header.h"
#include "model/model.h"
#include "support/projscene.h"
#include "support/projscene_sheet.h"
#include "support/projwriter.h"
#include "support/wxsession.h"
#include "app/dlgprojinfo.h"
#include "model/dlgmsg.h"
#include "ui2/cmdarg.h"
#include "ui2/cmdraise.h"

namespace {

std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

struct Info {
    ProjectModel* temp = nullptr;
    ProjectInfoRecord record{};
    std::u16string description;
    int rc = 0;
    explicit Info(const std::string& path)
    {
        model_create(&temp, 0);
        dlg_messages_clear();  // only the read's own messages count
        rc = projinfo_file_read(wide(path).c_str(), temp, &record, &description);
    }
    ~Info()
    {
        model_release(temp);
        dlg_messages_clear();
    }
};

ProjScene two_boxes()
{
    ProjScene s;
    s.add_box({0, 0, 0}, {600, 560, 720}, u"Base", 1);
    s.add_box({1000, -40, 100}, {400, 300, 19}, u"Shelf", 1);
    s.groups.push_back({u"Kitchen", 0});
    return s;
}

}  // namespace

TEST(ProjectInfo, CountsLengthsAndSizeOfAFileThatIsNotOpen)
{
    ProjScene s = two_boxes();
    Info info(s.writer().write("info.omo", PwOrder::Little));
    ASSERT_EQ(info.rc, 0);
    EXPECT_EQ(info.record.points, 16);
    EXPECT_EQ(info.record.edges, 24);
    EXPECT_EQ(info.record.faces, 12);
    EXPECT_EQ(info.record.parts, 2);
    EXPECT_EQ(info.record.groups, 1);
    EXPECT_DOUBLE_EQ(info.record.lx, 1400.0);
    EXPECT_DOUBLE_EQ(info.record.ly, 600.0);
    EXPECT_DOUBLE_EQ(info.record.lz, 720.0);
    EXPECT_NE(info.record.size_text[0], 0);
    EXPECT_EQ(dlg_message_count(), 0);
    // The open project is not touched.
    EXPECT_EQ(model_part_count(model_static()), 0);
}

// A project without a description of its own shows its group's when it has exactly one
// group; with two groups it shows none.
TEST(ProjectInfo, OneGroupLendsItsDescriptionWhenTheProjectHasNone)
{
    ProjScene one = two_boxes();
    one.groups[0].description = u"Corner unit";
    Info single(one.writer().write("info_group1.omo", PwOrder::Little));
    ASSERT_EQ(single.rc, 0);
    EXPECT_EQ(single.description, u"Corner unit");

    ProjScene two = two_boxes();
    two.groups[0].description = u"Corner unit";
    two.groups.push_back({u"Tall", 0, u"Tall unit"});
    two.boxes[1].group = 2;
    Info both(two.writer().write("info_group2.omo", PwOrder::Little));
    ASSERT_EQ(both.rc, 0);
    EXPECT_EQ(both.record.groups, 2);
    EXPECT_EQ(both.description, u"");
}

// Each count comes from its own place: the dimensions from INFO's position 7 (not the
// position before it), the texts from the text blocks and the objects from their count.
TEST(ProjectInfo, DimensionTextAndObjectCountsFromTheirOwnPlaces)
{
    ProjScene s = two_boxes();
    for (int id = 1; id <= 2; ++id) {
        SceneText t;
        t.id = id;
        t.text = u"Note";
        s.notes.texts.push_back(t);
    }
    ProjWriter w = s.writer();
    std::vector<int32_t> values(19, 0);
    values[1] = 16, values[2] = 24, values[3] = 12, values[5] = 2, values[9] = 1;
    values[6] = 5, values[7] = 4, values[8] = 6;
    w.remove("INFO");
    w.int32s("INFO", values);
    w.int32s("NGO_ANZAHL", {3});
    Info read(w.write("", PwOrder::Little));
    ASSERT_EQ(read.rc, 0);
    EXPECT_EQ(read.record.dimensions, 4);
    EXPECT_EQ(read.record.texts, 2);
    EXPECT_EQ(read.record.ngos, 3);
    EXPECT_EQ(read.record.parts, 2);
    EXPECT_EQ(read.record.groups, 1);
}

TEST(ProjectInfo, DamagedCountsGiveZeroLengthsAndNoGroupsBelowZero)
{
    struct Case {
        const char* name;
        int points;  // INFO's point count
        int groups;
        double lx;
    };
    // Only a count the point block backs is read; negative groups show as none.
    const Case cases[] = {
        {"no points", 0, 1, 0.0},
        {"more points than the block holds", 100000000, 1, 0.0},
        {"negative point count", -5, 1, 0.0},
        {"negative groups", 16, -3, 1400.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProjWriter w = two_boxes().writer();
        PwBlock* info = w.find("INFO");
        ASSERT_NE(info, nullptr);
        std::vector<int32_t> values(19, 0);
        values[1] = c.points;
        values[9] = c.groups;
        w.remove("INFO");
        w.int32s("INFO", values);
        Info read(w.write("", PwOrder::Big));
        ASSERT_EQ(read.rc, 0);
        EXPECT_EQ(read.record.groups, c.groups < 0 ? 0 : c.groups);
        EXPECT_DOUBLE_EQ(read.record.lx, c.lx);
    }
}

TEST(ProjectInfo, UnopenableAndForeignFiles)
{
    {
        Info missing(pw_temp_dir() + "/no-such.omo");
        EXPECT_EQ(missing.rc, -1);
        ASSERT_EQ(dlg_message_count(), 1);
        EXPECT_EQ(dlg_message_at(0)->id, 4044);
    }
    {
        Info foreign(pw_write_bytes("", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'r', 'o', 'j', 'e', 'c', 't'}));
        EXPECT_EQ(foreign.rc, 1);
        EXPECT_EQ(dlg_message_count(), 0);
    }
    // Without a path the command does nothing.
    cmd_project_info_of_file(model_static(), nullptr);
    EXPECT_EQ(dlg_message_count(), 0);
}

// The two file commands read their path from a text argument: without one, or with an
// argument of another type, they show nothing.
TEST(ProjectInfo, FileCommandsWithoutAPathDoNothing)
{
    const int ids[] = {43952, 43953, 41607};
    CmdHandler saved[3];
    for (int i = 0; i < 3; ++i) saved[i] = cmd_handler_get(ids[i]);
    projinfo_commands_install();
    CmdArg* number = cmd_arg_make_int(5);
    CmdArg* missing = cmd_arg_make_text(wide(pw_temp_dir() + "/no-such.omo").c_str());
    for (int id : {43953, 43952}) {
        dlg_messages_clear();
        for (CmdArg* arg : {static_cast<CmdArg*>(nullptr), number}) EXPECT_EQ(cmd_handler_get(id)(model_static(), id, arg), 0);
        EXPECT_EQ(dlg_message_count(), 0) << id;
        cmd_handler_get(id)(model_static(), id, missing);  // a path: the file is tried
        ASSERT_EQ(dlg_message_count(), 1) << id;
        EXPECT_EQ(dlg_message_at(0)->id, 4044);
    }
    dlg_messages_clear();
    cmd_arg_release(number);
    cmd_arg_release(missing);
    for (int i = 0; i < 3; ++i) cmd_handler_set(ids[i], saved[i]);
}

TEST(FileDiagnostics, LargestBlockFirstOfEqualsAndCachesSkipped)
{
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, int>> blocks;  // int32 blocks and their sizes
        std::u16string text;
    };
    const Case cases[] = {
        {"largest", {{"INFO", 19}, {"POINT_PID", 40}, {"MAKROS", 12}}, u"POINT_PID: 40"},
        // Equal counts: the block with the lower id, whatever the order in the file.
        {"first of equals", {{"INFO", 19}, {"POINT_ASS_PID_UINT", 40}, {"POINT_PID", 40}}, u"POINT_PID: 40"},
        {"cache skipped", {{"INFO", 19}, {"PART_TRIANG_INT_1", 900}, {"POINT_PID", 40}}, u"POINT_PID: 40"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProjWriter w;
        for (const auto& b : c.blocks) w.int32s(b.first, std::vector<int32_t>(size_t(b.second), 1));
        const std::string path = w.write("", PwOrder::Little);
        dlg_messages_clear();
        EXPECT_EQ(cmd_file_diagnostics(wide(path).c_str()), 0);
        ASSERT_EQ(dlg_message_count(), 1);
        EXPECT_EQ(std::u16string(dlg_message_at(0)->text), c.text);
    }
    dlg_messages_clear();
    EXPECT_EQ(cmd_file_diagnostics(wide(pw_temp_dir() + "/none.omo").c_str()), -1);
    EXPECT_EQ(dlg_message_at(0)->id, 4044);
    dlg_messages_clear();
    EXPECT_LT(cmd_file_diagnostics(wide(pw_write_bytes("", {'x', 'y'})).c_str()), 0);
    EXPECT_EQ(dlg_message_count(), 0);
    dlg_messages_clear();
}

TEST(ProjectInfoDialogs, ListsCountsAndHeaderDates)
{
    WxSession wx;
    ASSERT_TRUE(wx.ok);
    ProjectInfoRecord record{};
    record.points = 1234567;
    record.lx = 12.25;
    ProjectFileInfo info{};
    str_copy_bounded(info.lines[3].text, u"Main Street 1", 64);
    str_copy_bounded(info.captions[3], u"Street", 32);
    {
        CInfo_on_Proj dialog(&record, &info, u"A kitchen", nullptr);
        ASSERT_TRUE(dialog.Build());
        EXPECT_EQ(dialog.ControlText(49928), "A kitchen");
        EXPECT_EQ(dialog.ControlText(49931), "12.2");
        EXPECT_EQ(dialog.ControlText(49915).ToStdString(),
                  std::string(wxString::FromUTF8(str_wide_to_utf8_ring(
                                  fmt_int_grouped(model_static(), 1234567, std::array<char16_t, 64>{}.data(), 64), -1))));
        auto* list = dynamic_cast<wxListCtrl*>(dialog.Control(49929));
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->GetItemCount(), 1);  // only the field with a text
        EXPECT_EQ(list->GetItemText(0, 0), "Street");
        EXPECT_EQ(list->GetItemText(0, 1), "Main Street 1");
        // The path and the lengths share one bold font.
        for (int id : {49921, 49931, 49933}) {
            ASSERT_NE(dialog.Control(id), nullptr) << id;
            EXPECT_EQ(dialog.Control(id)->GetFont().GetWeight(), wxFONTWEIGHT_BOLD) << id;
            EXPECT_EQ(dialog.Control(id)->GetFont(), dialog.Control(49921)->GetFont()) << id;
        }
    }
    ProjectModel* m = nullptr;
    ASSERT_EQ(model_create(&m, 0), 0);
    model_header_field_value_set(m, 10, u"next spring");
    model_header_field_value_set(m, 0, u"Ada");
    DocHeaderLine fields[12];
    for (int i = 0; i < 12; ++i) fields[i] = *model_header_rec_field(&m->header, i);
    {
        CProjektkopfanzeige_f_viewer dialog(m, nullptr, fields);
        ASSERT_TRUE(dialog.Build());
        char16_t today[64];
        ASSERT_GT(fmt_date_of_time(today, 64, int64_t(std::time(nullptr))), 0);
        const wxString expected = wxString::FromUTF8(str_wide_to_utf8_ring(today, -1));
        EXPECT_EQ(dialog.ControlText(3818), expected);  // free text is no date
        EXPECT_EQ(dialog.ControlText(3819), expected);  // empty
        EXPECT_EQ(dialog.ControlText(3754), "Ada");
        EXPECT_EQ(dialog.ControlText(3764), "Customer");  // default captions for a bare header
        EXPECT_EQ(std::u16string(model_header_field_value(m, 10)), u"next spring");
    }
    model_release(m);
}
