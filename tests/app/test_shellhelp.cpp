// Small geometric helpers, the folders of the installation and the folder command.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

#include "platform/dirs.h"
#include "app/shellhelp.h"
#include "core/memheap.h"
#include "core/mathvec.h"
#include "support/envoverride.h"
#include "support/projwriter.h"
#include "ui2/dlgfolder.h"

TEST(ShellHelpers, Rectangles)
{
    const double rect[4] = {0, 0, 10, 6};
    struct Case {
        double ox, oy, angle;
        int first, second;
        double fx, fy, sx, sy;
    } cases[] = {
        {5, 3, 0, 2, 4, 0, 3, 10, 3},      // horizontal through the middle: left and right
        {5, 3, 180, 2, 4, 0, 3, 10, 3},
        {5, 3, 90, 1, 3, 5, 0, 5, 6},      // vertical: bottom and top
        {5, 3, -270, 1, 3, 5, 0, 5, 6},    // reduced to 90
        {5, 3, 45, 1, 3, 2, 0, 8, 6},      // diagonal: bottom first, then top
        {5, 30, 0, 0, 0, 0, 0, 0, 0},      // above the rectangle: nothing
    };
    for (const Case& c : cases) {
        const double origin[2] = {c.ox, c.oy};
        int s1 = -1, s2 = -1;
        double p1[2] = {}, p2[2] = {};
        line_rect_clip(rect, origin, c.angle, &s1, &s2, p1, p2);
        SCOPED_TRACE(c.angle);
        EXPECT_EQ(s1, c.first);
        EXPECT_EQ(s2, c.second);
        if (s1) {
            EXPECT_NEAR(p1[0], c.fx, 1e-9);
            EXPECT_NEAR(p1[1], c.fy, 1e-9);
        }
        if (s2) {
            EXPECT_NEAR(p2[0], c.sx, 1e-9);
            EXPECT_NEAR(p2[1], c.sy, 1e-9);
        }
    }
    const double c1[2] = {10, 0}, c2[2] = {0, 5};
    EXPECT_EQ(point_in_rect(5, 2, c1, c2), 1);   // x range put in order
    EXPECT_EQ(point_in_rect(5, 2, c2, c1), 0);   // the y range is not
}

namespace {
const char16_t* picked(const char16_t*) { return u"/tmp/picked-textures"; }
const char16_t* cancelled(const char16_t*) { return nullptr; }
}  // namespace

TEST(ShellHelpers, FoldersOfTheInstallationAndTextures)
{
    const std::string root = pw_temp_dir() + "/shellhelp";
    const std::string data = root + "/data";
    const EnvOverride env{{"XDG_DATA_HOME", data.c_str()}, {"ORMIX26.0", "/opt/ormix/"}};
    dirs_cache_clear();
    EXPECT_EQ(std::u16string(dirs_install_folder(0)), u"/opt/ormix/");

    char16_t path[] = u"C:/Textures/Wood.JPG";
    path_lower_backslash(path);
    EXPECT_EQ(std::u16string(path), u"c:\\textures\\wood.jpg");

    // The texture command writes the chosen folder; a cancel writes nothing. The picker
    // is the one the app installs at start-up.
    DirsFolderPick previous_pick = dirs_folder_pick_set(dlg_folder_browse);
    dlg_folder_answer_set(picked);
    dirs_texture_folder_cmd();
    char16_t file[260], text[260];
    dirs_texture_folder_read(file, text);
    EXPECT_EQ(std::u16string(text), u"/tmp/picked-textures/");
    dlg_folder_answer_set(cancelled);
    dirs_texture_folder_cmd();
    dirs_texture_folder_read(file, text);
    EXPECT_EQ(std::u16string(text), u"/tmp/picked-textures/");
    dlg_folder_answer_set(nullptr);
    dirs_folder_pick_set(previous_pick);
    dirs_cache_clear();
}
