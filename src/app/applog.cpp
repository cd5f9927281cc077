/*
 * Opens, heads and closes three optional log files held in one LogFiles record. log_files_open
 * reads the switch and the folder from the user settings, tries each file there and then in the
 * temp folder, and writes the headers. log_files_close writes the footers and uses error_count and
 * error_path to decide whether the error log stays. Each handle may be null on its own, so every
 * loop over them skips nulls.
 */
#include "app/applog.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/dirs.h"
#include "core/apputil.h"
#include "core/enc.h"
#include "core/str.h"
#include "platform/settings.h"

namespace {

constexpr long kSwitchOn = 1;
constexpr long kSwitchAlternative = 0x5a7c2e91;

// Null input or a failed conversion gives an empty string, so callers need no null check.
std::string utf8(const char16_t* s)
{
    const char* n = s ? str_wide_to_utf8_ring(s, -1) : nullptr;
    return n ? n : "";
}

struct Stamp {
    int year, month, day, hour, minute, second;
};

Stamp now()
{
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    // A failed conversion is marked by a zero date and a time of -1.
    if (!localtime_r(&t, &tm)) return {0, 0, 0, -1, -1, -1};
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

void stars(FILE* f)
{
    for (int i = 0; i < 80; ++i) std::fputc('*', f);
}

FILE* open_log(const std::string& folder, const char* kind, const std::string& stamp, std::string* path)
{
    *path = folder + "/Tesma_" + stamp + "_" + kind + ".log";
    // Mode "w" empties an existing file of the same name, which two starts within one second in
    // the same folder would share.
    return std::fopen(path->c_str(), "w");
}

void header(LogFiles* logs, const Stamp& s)
{
    FILE* files[3] = {logs->message, logs->detailed, logs->error};
    for (FILE* f : files) {
        if (!f) continue;
        stars(f);
        std::fprintf(f, "\n**\n**\t\tORMIX log start\n**\t");
        std::fprintf(f, "%04d-%02d-%02d %02d:%02d:%02d", s.year, s.month, s.day, s.hour, s.minute, s.second);
        std::fprintf(f, "\n**\tRELEASE Version **\n**\t64 bit Programm **\n**\tUnicode Programm **\n");
    }
    if (FILE* f = logs->detailed) {
        std::fprintf(f, "g++ %d.%d ---> Kompilierdatum: %s\n **\n**\n", __GNUC__, __GNUC_MINOR__,
                     utf8(str_compile_date()).c_str());
        stars(f);
        std::fprintf(f, "\n\n");
    }
}

}  // namespace

int log_files_open(LogFiles* logs)
{
    // Clears the record before anything can return, so closing after a refused open does nothing.
    // The record must not hold open files here, as their handles would be lost.
    std::memset(logs, 0, sizeof *logs);
    char16_t text[300];
    if (settings_value_read(SETTINGS_USER, str_registry_root(), u"Loggen_aktiviert", text, 300) != SETTINGS_DWORD)
        return 0;
    long on = std::strtol(utf8(text).c_str(), nullptr, 10);
    if (on != kSwitchOn && on != kSwitchAlternative) return 0;
    logs->enabled = 1;
    std::string folder;
    if (settings_value_read(SETTINGS_USER, str_registry_root(), u"Log_Pfad", text, 261) == SETTINGS_SZ)
        folder = utf8(text);
    if (folder.empty()) {
        // The user's Documents folder, made when it is missing.
        char16_t documents[260];
        folder = dirs_known_folder(documents, 260, 1, 0, DIRS_DOCUMENTS) ? utf8(documents) : ".";
    }
    // open_log adds its own slash, so "/logs/" becomes "/logs". A bare "/" becomes empty and still
    // gives a path in the root.
    if (!folder.empty() && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
    Stamp s = now();
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d_%02d-%02d-%02d", s.year, s.month, s.day, s.hour, s.minute,
                  s.second);
    std::string temp = utf8(dirs_temp_get(nullptr));
    if (!temp.empty() && temp.back() == '/') temp.pop_back();
    std::string path;
    logs->message = open_log(folder, "message", stamp, &path);
    if (!logs->message) logs->message = open_log(temp, "Message", stamp, &path);
    logs->detailed = open_log(folder, "detailed", stamp, &path);
    if (!logs->detailed) logs->detailed = open_log(temp, "detailed", stamp, &path);
    // The error log has to be opened last: all opens overwrite the same path variable, and
    // error_path is copied from it afterwards.
    logs->error = open_log(folder, "error", stamp, &path);
    if (!logs->error) logs->error = open_log(temp, "error", stamp, &path);
    // Only an error log opened by this run is ever deleted at exit.
    if (logs->error) std::snprintf(logs->error_path, sizeof logs->error_path, "%s", path.c_str());
    header(logs, s);
    return 1;
}

void log_files_close(LogFiles* logs)
{
    Stamp s = now();
    FILE* files[3] = {logs->message, logs->detailed, logs->error};
    for (FILE* f : files) {
        if (!f) continue;
        stars(f);
        std::fprintf(f, "\n**\t\tORMIX log ende **%04d-%02d-%02d %02d:%02d:%02d\n", s.year, s.month, s.day, s.hour,
                     s.minute, s.second);
        stars(f);
        std::fclose(f);
    }
    // Whoever writes to the error log must raise error_count, or the file is deleted here with its
    // contents.
    if (logs->error_count == 0 && logs->error_path[0]) std::remove(logs->error_path);
    // With handles and path cleared, a second close finds nothing to write or remove.
    std::memset(logs, 0, sizeof *logs);
}

// Static storage starts zeroed, so closing is harmless even when the logs were never opened.
LogFiles* log_files_program()
{
    static LogFiles logs;
    return &logs;
}
