/*
 * Keeps registry-like keys and values in one ini file per root. Every read works out the root's
 * folder from the environment, loads the whole file and scans it, so nothing is cached and a
 * change on disk shows at the next call. A write goes to the user root only: it loads the lines,
 * changes or adds what is needed and replaces the file. Reads and writes locate sections and
 * values through the same search, so both agree on which line counts.
 */
#include "platform/settings.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "core/enc.h"
#include "core/env.h"
#include "core/file.h"
#include "core/str.h"

namespace {

// The whole file as lines of UTF-8; empty when it cannot be read.
std::vector<std::string> file_lines(const char* path)
{
    // Line ends are dropped, "\r\n" included, and a last line without a newline is kept. A file
    // that is written back therefore ends up with "\n" throughout.
    std::vector<std::string> lines;
    FILE* f = path ? file_native_open_read(path) : nullptr;
    if (!f) return lines;
    std::string line;
    int c;
    while ((c = std::fgetc(f)) != EOF) {
        if (c == '\n') {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
            line.clear();
        } else {
            line.push_back(char(c));
        }
    }
    if (!line.empty()) lines.push_back(line);
    std::fclose(f);
    return lines;
}

// Folds ASCII letters only; bytes of other UTF-8 characters stay as they are, so key paths and
// names differing in the case of such letters do not match.
std::string lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c + 32);
    return s;
}

std::string narrow(const char16_t* s)
{
    // The converted text is copied into a string at once, so a caller can convert two texts in one
    // expression without depending on how long the converter's buffer lasts.
    const char* n = s ? str_wide_to_utf8_ring(s, -1) : nullptr;
    return n ? n : "";
}

std::string trim(const std::string& s)
{
    size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// Index of the value line of name in section, and of the section's header (-1 when none).
int find_value(const std::vector<std::string>& lines, const std::string& section, const std::string& name,
               int* section_at)
{
    // The first matching value wins. If a section occurs twice, its values are searched in both
    // places, but section_at stays at the first header. It is set before any value of the section
    // can match, so it is valid whenever an index is returned.
    bool inside = false;
    *section_at = -1;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string t = trim(lines[i]);
        if (t.size() >= 2 && t.front() == '[' && t.back() == ']') {
            inside = lower(t.substr(1, t.size() - 2)) == lower(section);
            if (inside && *section_at < 0) *section_at = int(i);
            continue;
        }
        size_t eq = t.find('=');
        if (inside && eq != std::string::npos && lower(trim(t.substr(0, eq))) == lower(name)) return int(i);
    }
    return -1;
}

// The folder ends in a slash, which callers rely on when they append the file name and when they
// create the folders. An empty result means that neither variable of the user root is set.
std::string folder_of_root(int root)
{
    if (root == SETTINGS_USER) {
        const std::string config = env_read_or("XDG_CONFIG_HOME", "");
        if (!config.empty()) return config + "/ormix-viewer/";
        const std::string home = env_read_or("HOME", "");
        return home.empty() ? std::string() : home + "/.config/ormix-viewer/";
    }
    const std::string dirs = env_read_or("XDG_CONFIG_DIRS", "/etc/xdg");
    // Only the first entry counts: "/etc/a:/etc/b" gives "/etc/a". Without a colon, find returns
    // npos and substr takes the whole text.
    const std::string first = dirs.substr(0, dirs.find(':'));
    return first + "/ormix-viewer/";
}

}  // namespace

const char16_t* settings_root_file(int root)
{
    // The next call, for either root, overwrites this buffer.
    static char16_t buffer[512];
    std::string folder = folder_of_root(root);
    if (folder.empty()) return nullptr;
    str_utf8_to_wide_into((folder + "settings.ini").c_str(), -1, buffer, 512);
    return buffer;
}

int settings_key_exists(int root, const char16_t* key_path)
{
    std::string folder = folder_of_root(root);
    if (folder.empty()) return 0;
    std::vector<std::string> lines = file_lines((folder + "settings.ini").c_str());
    int section_at = -1;
    // The empty name is a filler: only the header position matters here, and it is set whether or
    // not a value matches.
    find_value(lines, narrow(key_path), std::string(), &section_at);
    return section_at >= 0 ? 1 : 0;
}

namespace {

// The value's type and its text as stored, after its type prefix.
int value_find(int root, const char16_t* key_path, const char16_t* name, std::string* value)
{
    std::string folder = folder_of_root(root);
    if (folder.empty()) return SETTINGS_NONE;
    std::vector<std::string> lines = file_lines((folder + "settings.ini").c_str());
    int section_at = -1;
    int at = find_value(lines, narrow(key_path), narrow(name), &section_at);
    if (at < 0) return SETTINGS_NONE;
    *value = trim(lines[size_t(at)].substr(lines[size_t(at)].find('=') + 1));
    // The prefixes are matched in lower case only. The text was cut at the first "=", so later
    // ones belong to the value: "a=b=c" gives "b=c".
    if (value->rfind("expand:", 0) == 0) {
        *value = value->substr(7);
        return SETTINGS_EXPAND_SZ;
    }
    // The number is brought to 32 bits and written out again, so "dword:007" reads as "7" and text
    // without digits reads as "0".
    if (value->rfind("dword:", 0) == 0) {
        *value = std::to_string(long(std::strtoul(value->substr(6).c_str(), nullptr, 10) & 0xffffffffu));
        return SETTINGS_DWORD;
    }
    return SETTINGS_SZ;
}

}  // namespace

int settings_value_read(int root, const char16_t* key_path, const char16_t* name, char16_t* text, int size)
{
    // Emptied first, so the caller holds a terminated string even when the value is missing.
    if (text && size > 0) text[0] = 0;
    std::string value;
    const int type = value_find(root, key_path, name, &value);
    if (type != SETTINGS_NONE && text && size > 0) str_utf8_to_wide_into(value.c_str(), -1, text, size_t(size));
    return type;
}

int settings_value_size(int root, const char16_t* key_path, const char16_t* name)
{
    std::string value;
    const int type = value_find(root, key_path, name, &value);
    if (type == SETTINGS_NONE) return 0;
    if (type == SETTINGS_DWORD) return 4;
    // For example, "abc" gives 2 * (3 + 1) = 8 bytes.
    return int(2 * (enc_wide_from_utf8(value).size() + 1));
}

namespace {

// Adds the key path to the user root when it is missing and, with a value name, sets that
// value. The file is written aside and renamed, so a failed write never leaves half a file.
int user_root_update(const char16_t* key_path, const char16_t* name, const char16_t* text)
{
    std::string folder = folder_of_root(SETTINGS_USER);
    if (folder.empty()) return -8006;
    // Creates each parent in turn; starting at 1 skips the root slash, and the trailing slash
    // makes the last folder itself get created. Results are ignored because existing folders fail
    // too; a folder that is really missing shows up when the file is opened.
    for (size_t i = 1; i < folder.size(); ++i)
        if (folder[i] == '/') mkdir(folder.substr(0, i).c_str(), 0700);
    std::string path = folder + "settings.ini";
    std::vector<std::string> lines = file_lines(path.c_str());
    std::string section = narrow(key_path), value_name = name ? narrow(name) : std::string();
    std::string line = value_name + "=" + narrow(text);
    int section_at = -1;
    int at = find_value(lines, section, value_name, &section_at);
    if (!name) {
        if (section_at >= 0) return 0;
        lines.push_back("[" + section + "]");
    } else if (at >= 0) {
        lines[size_t(at)] = line;
    } else if (section_at >= 0) {
        // A new value goes right below its header; appended at the end of the file it could fall
        // into another section.
        lines.insert(lines.begin() + section_at + 1, line);
    } else {
        lines.push_back("[" + section + "]");
        lines.push_back(line);
    }
    std::string temp = path + ".new";
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) return -8006;
    bool ok = true;
    for (const std::string& l : lines) ok = ok && std::fprintf(f, "%s\n", l.c_str()) >= 0;
    // Buffered output may fail only when it is flushed at the close, so that result counts too.
    // The close comes first in the condition so that it runs even after a failed write.
    ok = std::fclose(f) == 0 && ok;
    if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        return -8006;
    }
    return 0;
}

}  // namespace

int settings_key_create(const char16_t* key_path) { return user_root_update(key_path, nullptr, nullptr); }

int settings_value_write(const char16_t* key_path, const char16_t* name, const char16_t* text)
{
    return user_root_update(key_path, name, text);
}
