#include "app/applog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "platform/dirs.h"
#include "support/childtest.h"
#include "support/envoverride.h"
#include "support/projwriter.h"

namespace {

std::vector<std::string> files_in(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') names.push_back(e->d_name);
        closedir(d);
    }
    return names;
}

// A fresh folder for a config home.
std::string log_home_folder()
{
    static int n = 0;
    return pw_temp_dir() + "/logs" + std::to_string(++n);
}

// A user settings file with the log switch, in a config home of its own (root, made when
// missing) as the program reads it.
struct LogHome {
    explicit LogHome(const std::string& switch_value, bool with_folder = true, const std::string& folder = {})
    {
        root = folder.empty() ? log_home_folder() : folder;
        logs = root + "/out/";
        mkdir(root.c_str(), 0755);
        mkdir((root + "/out").c_str(), 0755);
        mkdir((root + "/ormix-viewer").c_str(), 0755);
        config.set("XDG_CONFIG_HOME", root.c_str());
        FILE* f = std::fopen((root + "/ormix-viewer/settings.ini").c_str(), "w");
        std::fprintf(f, "[Software\\ORMIX]\nLoggen_aktiviert=%s\nLog_Pfad=%s\n", switch_value.c_str(),
                     with_folder ? logs.c_str() : "");
        std::fclose(f);
    }
    std::string root, logs;
    EnvOverride config;
};

}  // namespace

TEST(LogFiles, SwitchTwoWritesNothing)
{
    LogHome home("dword:2");
    LogFiles logs;
    EXPECT_EQ(log_files_open(&logs), 0);
    log_files_close(&logs);
    EXPECT_TRUE(files_in(home.logs).empty());
}

TEST(LogFiles, SwitchOneLeavesMessageAndDetailedLogs)
{
    LogHome home("dword:1");
    LogFiles logs;
    ASSERT_EQ(log_files_open(&logs), 1);
    log_files_close(&logs);
    std::vector<std::string> names = files_in(home.logs);
    ASSERT_EQ(names.size(), 2u);
    int message = 0, detailed = 0;
    for (const std::string& n : names) {
        EXPECT_EQ(n.rfind("Tesma_", 0), 0u) << n;
        EXPECT_EQ(n.size(), std::string("Tesma_2026-01-08_10-11-12").size() + n.substr(25).size());
        message += n.find("_message.log") != std::string::npos;
        detailed += n.find("_detailed.log") != std::string::npos;
    }
    EXPECT_EQ(message, 1);
    EXPECT_EQ(detailed, 1);
}

// The two switch values that turn the logs on; the message log holds the start header and
// the end footer, and nothing else.
TEST(LogFiles, SwitchValuesAndTheMessageLogsFrame)
{
    struct Case {
        const char* value;
        size_t files;
    } cases[] = {{"dword:1518087825", 2}, {"dword:1", 2}, {"dword:0", 0}, {"1", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        LogHome home(c.value);
        LogFiles logs;
        log_files_open(&logs);
        log_files_close(&logs);
        const std::vector<std::string> names = files_in(home.logs);
        ASSERT_EQ(names.size(), c.files);
        for (const std::string& n : names) {
            if (n.find("_message.log") == std::string::npos) continue;
            FILE* f = std::fopen((home.logs + n).c_str(), "r");
            ASSERT_NE(f, nullptr);
            std::string text;
            for (int ch; (ch = std::fgetc(f)) != EOF;) text.push_back(char(ch));
            std::fclose(f);
            const std::string stars(80, '*');
            // "Tesma_YYYY-MM-DD_hh-mm-ss": the header shows the same moment.
            const std::string d = n.substr(6, 10), t = n.substr(17, 8);
            const std::string start = d + " " + t.substr(0, 2) + ":" + t.substr(3, 2) + ":" + t.substr(6, 2);
            EXPECT_EQ(text.substr(0, text.find("**\tRELEASE")),
                      stars + "\n**\n**\t\tORMIX log start\n**\t" + start + "\n");
            EXPECT_NE(text.find("**\tRELEASE Version **\n**\t64 bit Programm **\n**\tUnicode Programm **\n" + stars +
                                "\n**\t\tORMIX log ende **"),
                      std::string::npos);
            EXPECT_EQ(text.substr(text.size() - 80), stars);
        }
    }
}

namespace {

// The logs of a start without a log folder, in the home of this process (HOME, also its
// config home) whose user-dirs.dirs names the German desktop's "Dokumente" (not there yet):
// 0 when the two logs are in it and no "Documents" was made; each miss is named on stderr.
int documents_logs_check()
{
    LogHome home("dword:1", false, std::getenv("HOME"));
    FILE* f = std::fopen((home.root + "/user-dirs.dirs").c_str(), "w");
    std::fprintf(f, "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
    std::fclose(f);
    dirs_cache_clear();
    LogFiles logs;
    if (log_files_open(&logs) != 1) return std::fprintf(stderr, "miss: no logs\n"), 1;
    log_files_close(&logs);
    int misses = 0;
    const std::vector<std::string> names = files_in(home.root + "/Dokumente");
    if (names.size() != 2) std::fprintf(stderr, "miss: %zu files in Dokumente\n", names.size()), ++misses;
    for (const std::string& n : names)
        if (n.rfind("Tesma_", 0) != 0) std::fprintf(stderr, "miss: %s\n", n.c_str()), ++misses;
    struct stat st;
    if (stat((home.root + "/Documents").c_str(), &st) == 0) std::fprintf(stderr, "miss: Documents made\n"), ++misses;
    return misses ? 1 : 0;
}

}  // namespace

// Without a log folder the logs go to the user's Documents folder, as their desktop names
// it, which is made when it is missing. GLib reads the home folder and user-dirs.dirs from
// the environment, once a process: the start runs in a process of its own, started with them.
TEST(LogFiles, WithoutAFolderTheLogsGoToTheUsersDocumentsFolderMadeWhenMissing)
{
    if (child_test_is_child()) {
        EXPECT_EQ(documents_logs_check(), 0);
        return;
    }
    const std::string root = log_home_folder();
    ASSERT_EQ(mkdir(root.c_str(), 0755), 0);
    EXPECT_EQ(child_test_run({{"HOME", root}, {"XDG_CONFIG_HOME", root}, {"XDG_DOCUMENTS_DIR", std::nullopt}}), 0);
}
