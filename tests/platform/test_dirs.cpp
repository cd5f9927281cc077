#include "platform/dirs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace {

std::string utf8(const char16_t* s)
{
    std::string out;
    for (; s && *s; ++s) out.push_back((char)*s);
    return out;
}

std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A config home of its own for one test; the variable and the folder cache are restored after.
struct ConfigHome {
    ConfigHome()
    {
        char pattern[] = "/tmp/dirs_test_XXXXXX";
        root = mkdtemp(pattern) ? pattern : "";
        const char* old = std::getenv("XDG_CONFIG_HOME");
        had = old != nullptr;
        saved = old ? old : "";
        setenv("XDG_CONFIG_HOME", root.c_str(), 1);
        dirs_cache_clear();
    }
    ~ConfigHome()
    {
        if (had) setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
        else unsetenv("XDG_CONFIG_HOME");
        dirs_cache_clear();
        std::string command = "rm -rf '" + root + "'";
        if (!root.empty() && std::system(command.c_str()) != 0) ADD_FAILURE() << command;
    }
    std::string marker() const { return root + "/ormix-viewer/ORMIX26.0/TERMS_AND_CONDITIONS_ACCEPTED.txt"; }
    std::string root, saved;
    bool had = false;
};

}  // namespace

TEST(Dirs, TheLibraryFolderIsNeverNull) { EXPECT_NE(file_library_folder(), nullptr); }

TEST(Dirs, MarkersLiveInTheUsersSettingsFolder)
{
    ConfigHome home;
    ASSERT_FALSE(home.root.empty());
    char16_t line[260];
    EXPECT_EQ(dirs_marker_read(u"TERMS_AND_CONDITIONS_ACCEPTED", line), -1);
    ASSERT_EQ(dirs_marker_write(u"TERMS_AND_CONDITIONS_ACCEPTED", u"2026-01-08T10:11:12.000Z"), 0);
    EXPECT_EQ(read_file(home.marker()), "2026-01-08T10:11:12.000Z");
    struct stat st;
    ASSERT_EQ(stat(home.marker().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(dirs_marker_read(u"TERMS_AND_CONDITIONS_ACCEPTED", line), 0);
    EXPECT_EQ(utf8(line), "2026-01-08T10:11:12.000Z");
}

TEST(Dirs, PlantedLinksAreNeitherFollowedNorBelieved)
{
    ConfigHome home;
    ASSERT_EQ(dirs_marker_write(u"TERMS_AND_CONDITIONS_ACCEPTED", u"first"), 0);
    const std::string target = home.root + "/victim.txt";
    std::ofstream(target) << "keep me";
    for (const std::string& link : {home.marker(), home.marker() + ".part"}) {
        SCOPED_TRACE(link);
        unlink(link.c_str());
        ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
        // A link at the marker reads as no acceptance, whatever its target says.
        char16_t line[260];
        if (link == home.marker()) {
            EXPECT_EQ(dirs_marker_read(u"TERMS_AND_CONDITIONS_ACCEPTED", line), -1);
        }
        ASSERT_EQ(dirs_marker_write(u"TERMS_AND_CONDITIONS_ACCEPTED", u"second"), 0);
        EXPECT_EQ(read_file(target), "keep me");
        struct stat st;
        ASSERT_EQ(lstat(home.marker().c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(read_file(home.marker()), "second");
    }
}

TEST(Dirs, AnotherUsersMarkerDoesNotCount)
{
    if (geteuid() != 0) GTEST_SKIP() << "handing a file to another user needs root";
    ConfigHome home;
    ASSERT_EQ(dirs_marker_write(u"TERMS_AND_CONDITIONS_ACCEPTED", u"2026-01-08T10:11:12.000Z"), 0);
    ASSERT_EQ(chown(home.marker().c_str(), geteuid() + 1, (gid_t)-1), 0);
    char16_t line[260];
    EXPECT_EQ(dirs_marker_read(u"TERMS_AND_CONDITIONS_ACCEPTED", line), -1);
    EXPECT_EQ(line[0], 0);
}
