#include "platform/dirs.h"
#include "platform/reg.h"
#include "platform/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "core/enc.h"
#include "core/memheap.h"
#include "support/childtest.h"
#include "support/envoverride.h"
#include "support/fifo.h"
#include "support/scratchdir.h"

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

// A folder of its own for one test, named by a variable (XDG_CONFIG_HOME, XDG_CONFIG_DIRS)
// as the program reads it; the variable and the folder cache are restored after.
struct TestFolder {
    explicit TestFolder(const char* variable)
    {
        char pattern[] = "/tmp/dirs_test_XXXXXX";
        root = mkdtemp(pattern) ? pattern : "";
        env.set(variable, root.c_str());
        dirs_cache_clear();
    }
    ~TestFolder()
    {
        dirs_cache_clear();
        std::string command = "rm -rf '" + root + "'";
        if (!root.empty() && std::system(command.c_str()) != 0) ADD_FAILURE() << command;
    }
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;
    std::string root;
    EnvOverride env;
};

struct ConfigHome : TestFolder {
    ConfigHome() : TestFolder("XDG_CONFIG_HOME") {}
    std::string marker() const { return root + "/ormix-viewer/ORMIX26.0/TERMS_AND_CONDITIONS_ACCEPTED.txt"; }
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
    char16_t* expanded = nullptr;
    {
        const EnvOverride folder("ORMIX_TEST_FOLDER", odd);
        expanded = dirs_path_expand(u"$ORMIX_TEST_FOLDER/k\u00FCche.omo");
    }
    ASSERT_NE(expanded, nullptr);
    EXPECT_EQ(enc_path_bytes_from_wide(expanded), odd + "/k\xC3\xBC" "che.omo");
    mem_heap_free(expanded);
}

namespace {

// A machine settings file of its own for one test (the first folder of XDG_CONFIG_DIRS).
struct MachineSettings : TestFolder {
    explicit MachineSettings(const std::string& text) : TestFolder("XDG_CONFIG_DIRS")
    {
        mkdir((root + "/ormix-viewer").c_str(), 0700);
        std::ofstream(root + "/ormix-viewer/settings.ini") << text;
    }
};

}  // namespace

// The newest product key that opens decides: an older version's value is not used when
// the newer key lacks it; a version whose key is missing is passed over.
TEST(Dirs, TheNewestProductKeyThatOpensDecides)
{
    struct Case {
        const char* what;
        const char* settings;
        const char* value;   // reg_product_value_read("Manual"), null for none
        const char* folder;  // dirs_install_folder(all)
        int all;
    };
    const Case cases[] = {
        {"26.0 opens without the values: nothing older is asked",
         "[Software\\ORMIX\\ORMIX26.0]\nOther=1\n"
         "[Software\\ORMIX\\ORMIX25.0]\nManual=/old/manual.pdf\nInstallation_directory=/opt/old\n",
         nullptr, "", 1},
        {"no 26.0 key: 25.0 is the newest that opens",
         "[Software\\ORMIX\\ORMIX25.0]\nManual=/old/manual.pdf\nInstallation_directory=/opt/old;/x\n"
         "[Software\\ORMIX\\ORMIX24.0]\nManual=/older/manual.pdf\n",
         "/old/manual.pdf", "/opt/old/", 1},
        {"26.0 has both: the German name first",
         "[Software\\ORMIX\\ORMIX26.0]\nManual=/new/manual.pdf\nInstallationsverzeichnis=/opt/new\n"
         "Installation_directory=/opt/other\n",
         "/new/manual.pdf", "/opt/new/", 0},  // the current version only: 25.0's folder was kept
    };
    const EnvOverride unset{{"ORMIX26.0", nullptr}, {"ORMIX25.0", nullptr}, {"ORMIX24.0", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MachineSettings machine(c.settings);
        const char16_t* value = reg_product_value_read(u"Manual");
        if (c.value) EXPECT_EQ(utf8(value), c.value);
        else EXPECT_EQ(value, nullptr);
        EXPECT_EQ(utf8(dirs_install_folder(c.all)), c.folder);
    }
}

// The previous version's settings folder comes from its own key; a cache clear (every
// document reset) forgets the two settings folders but not the installation folder, which
// is found once per run. Runs again in a child with settings roots of its own.
TEST(Dirs, PreviousVersionKeyAndWhatACacheClearForgets)
{
    if (!child_test_is_child()) {
        const std::filesystem::path dir = scratch_dir_make("dirs_child");
        ASSERT_FALSE(dir.empty());
        std::filesystem::create_directories(dir / "config" / "ormix-viewer");
        std::filesystem::create_directories(dir / "etc" / "ormix-viewer");
        std::filesystem::create_directories(dir / "now");
        std::filesystem::create_directories(dir / "before");
        std::ofstream(dir / "config" / "ormix-viewer" / "settings.ini")
            << "[Software\\ORMIX\\ORMIX26.0\\Settings\\]\nSettings_directory=" << (dir / "now").string() << "\n"
            << "[Software\\ORMIX\\ORMIX25.0\\Settings\\]\nSettings_directory=" << (dir / "before").string() << "\n";
        std::ofstream(dir / "etc" / "ormix-viewer" / "settings.ini")
            << "[Software\\ORMIX\\ORMIX26.0]\nInstallation_directory=/opt/first\n";
        EXPECT_EQ(child_test_run({{"XDG_CONFIG_HOME", (dir / "config").string()},
                                  {"XDG_CONFIG_DIRS", (dir / "etc").string()},
                                  {"ORMIX_TEST_DIR", dir.string()}}),
                  0);
        std::filesystem::remove_all(dir);
        return;
    }
    const std::string dir = std::getenv("ORMIX_TEST_DIR");
    char16_t buffer[261];
    EXPECT_EQ(utf8(dirs_known_folder(buffer, 261, 0, 0, DIRS_ROAMING_APPDATA)), dir + "/now/");
    EXPECT_EQ(utf8(dirs_known_folder(buffer, 261, 0, 1, DIRS_ROAMING_APPDATA)), dir + "/before/");
    EXPECT_EQ(utf8(dirs_install_folder(1)), "/opt/first/");
    std::ofstream(dir + "/etc/ormix-viewer/settings.ini") << "[Software\\ORMIX\\ORMIX26.0]\nInstallation_directory=/opt/second\n";
    std::ofstream(dir + "/config/ormix-viewer/settings.ini")
        << "[Software\\ORMIX\\ORMIX26.0\\Settings\\]\nSettings_directory=" << dir << "/before\n";
    dirs_cache_clear();
    EXPECT_EQ(utf8(dirs_install_folder(1)), "/opt/first/");
    EXPECT_EQ(utf8(dirs_known_folder(buffer, 261, 0, 0, DIRS_ROAMING_APPDATA)), dir + "/before/");
}

TEST(Dirs, UndoKeyNameOfThisVersion) { EXPECT_EQ(utf8(dirs_undo_key_name()), "Undo_pfad_26.0"); }

// A stored number has at most 9 digits (20 bytes with the terminator).
TEST(Dirs, StoredNumbersOfAtMostNineUnits)
{
    MachineSettings machine("[Software\\ORMIX]\nShort=123456789\nLong=1234567890\n");
    EXPECT_EQ(reg_int_read(REG_ROOT_MACHINE, u"Software\\ORMIX", u"Short"), 123456789);
    EXPECT_EQ(reg_int_read(REG_ROOT_MACHINE, u"Software\\ORMIX", u"Long"), -1);
    EXPECT_EQ(reg_int_read(REG_ROOT_MACHINE, u"Software\\ORMIX", u"Missing"), -1);
}

// The company key is made once in the user's settings file, without values, and opened
// as it is afterwards; a settings folder that cannot be written is an error.
TEST(Dirs, CompanyKeyCreatedOnceOrOpened)
{
    ConfigHome home;
    const std::string file = home.root + "/ormix-viewer/settings.ini";
    const char16_t* key = nullptr;
    EXPECT_EQ(settings_key_exists(REG_ROOT_USER, u"Software\\ORMIX"), 0);
    ASSERT_EQ(reg_company_key_create(&key), 0);
    EXPECT_EQ(utf8(key), "Software\\ORMIX");
    EXPECT_EQ(settings_key_exists(REG_ROOT_USER, u"Software\\ORMIX"), 1);
    EXPECT_EQ(read_file(file), "[Software\\ORMIX]\n");

    ASSERT_EQ(settings_value_write(key, u"LangID", u"12"), 0);
    ASSERT_EQ(reg_company_key_create(&key), 0);
    EXPECT_EQ(read_file(file), "[Software\\ORMIX]\nLangID=12\n");

    // A plain file where the settings folder should be.
    std::ofstream(home.root + "/blocked") << "x";
    home.env.set("XDG_CONFIG_HOME", (home.root + "/blocked").c_str());
    EXPECT_EQ(reg_company_key_create(&key), -8006);
}

namespace {

// In a home of its own (HOME) whose user-dirs.dirs names a German desktop's folders: 0 when
// the Documents and Public folders are the user's and the material library is looked for in
// the public folder without making anything there; each miss is named on stderr.
int user_folders_check()
{
    const std::string home = std::getenv("HOME");
    for (const char* sub : {"/.config", "/Dokumente", "/\xC3\x96" "ffentlich"}) mkdir((home + sub).c_str(), 0755);
    std::ofstream(home + "/.config/user-dirs.dirs")
        << "# written by xdg-user-dirs-update\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n"
           "XDG_PUBLICSHARE_DIR=\"$HOME/\xC3\x96" "ffentlich\"\n";
    dirs_cache_clear();
    int misses = 0;
    auto expect = [&](bool ok, const std::string& what) {
        if (!ok) std::fprintf(stderr, "miss: %s\n", what.c_str()), ++misses;
    };
    const std::string public_folder = home + "/\xC3\x96" "ffentlich/";
    const char16_t* documents = dirs_known_folder_shared(DIRS_DOCUMENTS, 0);
    expect(documents && enc_utf8_from_wide(documents) == home + "/Dokumente/",
           "Documents is " + (documents ? enc_utf8_from_wide(documents) : std::string("null")));
    char16_t* library = nullptr;
    expect(dirs_material_library_folder(&library) == -8006, "a material library without its folder");
    struct stat st;
    expect(stat((public_folder + "ORMIX").c_str(), &st) != 0, "the public folder got a folder of ours");
    expect(stat((home + "/Public").c_str(), &st) != 0 && stat((home + "/Documents").c_str(), &st) != 0,
           "an English folder was made");
    mkdir((public_folder + "ORMIX").c_str(), 0755);
    mkdir((public_folder + "ORMIX/ORMIX").c_str(), 0755);
    dirs_cache_clear();
    expect(dirs_material_library_folder(&library) == 0 && enc_utf8_from_wide(library) == public_folder + "ORMIX/ORMIX",
           "the material library is " + (library ? enc_utf8_from_wide(library) : std::string("null")));
    mem_heap_free(library);
    return misses ? 1 : 0;
}

}  // namespace

// GLib reads the home folder and user-dirs.dirs from the environment, once a process: the
// check runs in a process of its own, started with them.
TEST(Dirs, TheUsersFoldersComeFromUserDirs)
{
    if (child_test_is_child()) {
        EXPECT_EQ(user_folders_check(), 0);
        return;
    }
    char pattern[] = "/tmp/dirs_home_XXXXXX";
    ASSERT_TRUE(mkdtemp(pattern));
    const std::string home = pattern;
    EXPECT_EQ(child_test_run({{"HOME", home},
                              {"XDG_CONFIG_HOME", home + "/.config"},
                              {"XDG_DOCUMENTS_DIR", home + "/Documents"}}),  // the file comes first
              0);
    std::system(("rm -rf '" + home + "'").c_str());
}
