#include "platform/dirs.h"
#include "platform/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "core/enc.h"
#include "core/memheap.h"
#include "support/fifo.h"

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

// The settings, the terms marker and a folder copied at the first start: a FIFO in place
// of any of them is passed over at once, as no file.
TEST(Dirs, FifosAreNotWaitedOn)
{
    ConfigHome home;
    const std::string folder = home.root + "/ormix-viewer/ORMIX26.0";
    ASSERT_EQ(std::system(("mkdir -p '" + folder + "/from' '" + folder + "/to'").c_str()), 0);
    TestFifo marker(home.marker());
    TestFifo settings(home.root + "/ormix-viewer/settings.ini");
    TestFifo copied(folder + "/from/ormix_mass_settings.txt");
    ASSERT_TRUE(marker.ok && settings.ok && copied.ok);
    std::ofstream(folder + "/from/plain.txt") << "kept";

    char16_t line[260] = u"x";
    EXPECT_EQ(dirs_marker_read(u"TERMS_AND_CONDITIONS_ACCEPTED", line), -1);
    EXPECT_EQ(line[0], 0);
    char16_t value[64] = u"x";
    EXPECT_EQ(settings_value_read(SETTINGS_USER, u"EnvSettings", u"language", value, 64), SETTINGS_NONE);
    const std::u16string from = enc_wide_from_path_bytes(folder + "/from"), to = enc_wide_from_path_bytes(folder + "/to");
    EXPECT_EQ(dirs_copy_tree(from.c_str(), to.c_str(), 0), 0);
    EXPECT_EQ(read_file(folder + "/to/plain.txt"), "kept");
    struct stat st;
    EXPECT_NE(lstat((folder + "/to/ormix_mass_settings.txt").c_str(), &st), 0);
    EXPECT_EQ(marker.released() + settings.released() + copied.released(), 0);
}

// A settings folder named on the command line, and a variable that names a file, whose
// bytes are no UTF-8 keep them.
TEST(Dirs, NamesThatAreNoUtf8KeepTheirBytes)
{
    ConfigHome home;
    const std::string odd = home.root + "/\xFF\xFE";
    ASSERT_EQ(mkdir(odd.c_str(), 0755), 0);
    dirs_settings_override_set(enc_wide_from_path_bytes(odd).c_str());
    EXPECT_EQ(enc_path_bytes_from_wide(dirs_settings_override_get()), odd);
    dirs_settings_override_set(nullptr);
    setenv("ORMIX_TEST_FOLDER", odd.c_str(), 1);
    char16_t* expanded = dirs_path_expand(u"$ORMIX_TEST_FOLDER/k\u00FCche.omo");
    unsetenv("ORMIX_TEST_FOLDER");
    ASSERT_NE(expanded, nullptr);
    EXPECT_EQ(enc_path_bytes_from_wide(expanded), odd + "/k\xC3\xBC" "che.omo");
    mem_heap_free(expanded);
}
