/*
 * Finds the application's folders and the files in them through the XDG variables, the settings
 * store and the home folder, and copies over what the previous version left. Callers mostly pass
 * wide text, while the work in between is done on byte strings, converted by utf8 and to_wide.
 * Folder lookups meet in dirs_known_folder, which keeps what it finds in cache. A new override or
 * stored settings folder is seen only once the cached one is dropped, so dirs_cache_clear has to
 * run after such a change. Results in static buffers last until the next call that fills the same
 * buffer.
 */
#include "platform/dirs.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <dirent.h>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include <glib.h>

#include "core/enc.h"
#include "core/env.h"
#include "core/file.h"
#include "core/memheap.h"
#include "core/path.h"
#include "platform/reg.h"
#include "core/apputil.h"
#include "core/str.h"
#include "platform/settings.h"
#include "platform/strtab.h"

namespace {

// Room for 259 units and the ending zero; an empty text means that no override is set.
char16_t settings_override[260];

bool is_name_char(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_';
}

// The value of a variable, or nothing when it is not set.
std::optional<std::string> env_value(const std::u16string& name)
{
    std::string narrow;
    for (char16_t c : name) narrow.push_back(char(c));
    return env_read(narrow.c_str());
}

// Appends a value of the environment, which may name files, keeping its bytes.
void append_path_bytes(std::u16string& out, const char* value) { out += enc_wide_from_path_bytes(value); }

bool folder_exists(const char16_t* path)
{
    const std::string narrow = enc_path_bytes_from_wide(path);
    struct stat st;
    return !narrow.empty() && stat(narrow.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

char16_t* dirs_path_expand(const char16_t* text)
{
    if (!text) return nullptr;
    std::u16string out;
    for (size_t i = 0; text[i];) {
        char16_t c = text[i];
        // end is the position just past the name, and 0 marks text that is no reference. "$HOME/x"
        // gives name_at 1 and end 5, "%TEMP%" also 1 and 5, "${HOME}" 2 and 6.
        size_t end = i + 1, name_at = i + 1;
        if (c == u'$' && text[i + 1] == u'{') {
            name_at = i + 2;
            end = name_at;
            while (text[end] && text[end] != u'}') ++end;
            if (text[end] != u'}') end = 0;
        } else if (c == u'$') {
            while (is_name_char(text[end])) ++end;
        } else if (c == u'%') {
            while (text[end] && text[end] != u'%') ++end;
            if (text[end] != u'%') end = 0;
        } else {
            end = 0;
        }
        // "%%", "${}", a lone "$" and an unclosed form all fail end > name_at. As with an unset
        // variable, only the first character is then copied, so the scan can still find a
        // reference in the text after it.
        const std::optional<std::string> value =
            end > name_at ? env_value(std::u16string(text + name_at, end - name_at)) : std::nullopt;
        if (!value) {
            out.push_back(c);
            ++i;
            continue;
        }
        // The value goes straight to the output and is not scanned again, so a reference inside a
        // value stays as it is and cannot cause a loop.
        append_path_bytes(out, value->c_str());
        // "$NAME" has no closing character to skip: "$HOME/x" goes on at 5, the slash, while
        // "%TEMP%" goes on at 6, past the second percent sign.
        i = end + (c == u'$' && text[i + 1] != u'{' ? 0 : 1);
    }
    char16_t* result = static_cast<char16_t*>(mem_heap_malloc((out.size() + 1) * sizeof(char16_t)));
    if (!result) return nullptr;
    for (size_t k = 0; k < out.size(); ++k) result[k] = out[k];
    result[out.size()] = 0;
    return result;
}

// A path that is not an existing folder changes nothing, so an earlier override stays in force.
void dirs_settings_override_set(const char16_t* path)
{
    if (!path) settings_override[0] = 0;
    else if (folder_exists(path)) str_copy_bounded(settings_override, path, 260);
}

const char16_t* dirs_settings_override_get() { return settings_override; }

namespace {

// Paths as the file system's bytes and back (enc_path_bytes_from_wide).
std::string utf8(const char16_t* s) { return enc_path_bytes_from_wide(s); }

// Copies a path into a wide buffer of size units; false when it does not fit.
bool to_wide(const std::string& path, char16_t* out, int size)
{
    if (!out || size <= 0) return false;
    const std::u16string wide = enc_wide_from_path_bytes(path);
    // The ending zero needs a unit too: 259 units fit a buffer of 260, 260 do not. The buffer is
    // then emptied rather than filled with a cut path that could name something else.
    if (wide.size() + 1 > size_t(size)) {
        out[0] = 0;
        return false;
    }
    std::char_traits<char16_t>::copy(out, wide.c_str(), wide.size() + 1);
    return true;
}

// stat follows symbolic links, so a link to a folder counts as one and a dangling link does not.
// is_file follows links in the same way.
bool is_dir(const std::string& p)
{
    struct stat st;
    return !p.empty() && stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool is_file(const std::string& p)
{
    struct stat st;
    return !p.empty() && stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// An empty path stays empty, because a lone "/" would turn "no folder" into the root folder.
std::string with_separator(std::string p)
{
    if (!p.empty() && p.back() != '/' && p.back() != '\\') p.push_back('/');
    return p;
}

std::string home() { return env_read_or("HOME", ""); }

const char16_t* product_folder(int previous)
{
    return previous ? str_product_version_previous() : str_product_version();
}

// The user's "Settings_directory" of the current or the previous version's key from the
// user root, else the machine root; values that are empty or begin with "---" do not count.
std::string settings_directory_value(int previous)
{
    std::u16string product = u"\\" + std::u16string(product_folder(previous));
    // The user's value lies one level deeper than the machine's: for "ORMIX26.0" the keys end in
    // "\ORMIX26.0\Settings\" and "\ORMIX26.0\".
    std::u16string user_key = std::u16string(str_registry_root()) + product + u"\\Settings\\";
    std::u16string machine_key = std::u16string(str_registry_root()) + product + u"\\";
    const char16_t* v = reg_text_read(REG_ROOT_USER, user_key.c_str(), u"Settings_directory");
    if (!v || !v[0] || str_compare(std::u16string(v).substr(0, 3).c_str(), u"---", 0) == 0)
        v = reg_text_read(REG_ROOT_MACHINE, machine_key.c_str(), u"Settings_directory");
    if (!v || !v[0] || str_compare(std::u16string(v).substr(0, 3).c_str(), u"---", 0) == 0) return "";
    return utf8(v);
}

// One of the user's own folders with a separator: as the user named it in
// $XDG_CONFIG_HOME/user-dirs.dirs (GLib reads it: "Dokumente", "Öffentlich"), else the
// variable, else the English name in the home folder; empty without a home.
std::string user_folder(GUserDirectory which, const char* variable, const char* english)
{
    const char* named = g_get_user_special_dir(which);
    if (named && *named) return with_separator(named);
    return with_separator(env_read_or(variable, home().empty() ? "" : home() + "/" + english));
}

// The XDG base of a folder id, before the product level; empty when unknown.
std::string known_base(int id)
{
    switch (id) {
    case DIRS_LOCAL_APPDATA:
        return with_separator(env_read_or("XDG_DATA_HOME", home().empty() ? "" : home() + "/.local/share")) + "ormix-viewer/";
    case DIRS_ROAMING_APPDATA:
        return with_separator(env_read_or("XDG_CONFIG_HOME", home().empty() ? "" : home() + "/.config")) + "ormix-viewer/";
    case DIRS_PROGRAM_DATA: {
        std::string dirs = env_read_or("XDG_DATA_DIRS", "/usr/local/share");
        // Only the first entry counts: "/a:/b" gives "/a/ormix-viewer/". Without a colon find
        // returns npos and substr keeps the whole text.
        return with_separator(dirs.substr(0, dirs.find(':'))) + "ormix-viewer/";
    }
    case DIRS_DOCUMENTS:
        return user_folder(G_USER_DIRECTORY_DOCUMENTS, "XDG_DOCUMENTS_DIR", "Documents");
    case DIRS_PUBLIC:
        return user_folder(G_USER_DIRECTORY_PUBLIC_SHARE, "XDG_PUBLICSHARE_DIR", "Public");
    default:
        return "";
    }
}

// An empty path means that the folder has not been found yet.
struct CacheSlot {
    std::string path[2];  // current, previous version
};
// Indexed by the DirsFolderId value itself, 1 to 5, so entry 0 is left empty. dirs_known_folder
// checks the range before it indexes.
CacheSlot cache[6];

// Empty until the first dirs_temp_get, then kept.
std::string temp_folder;

// Makes the missing parents first by calling itself on the shortened path: "/a/b/" is trimmed to
// "/a/b", then "/a" is made before "/a/b". A name without a separator that is not already a folder
// is refused.
bool mkdir_p(const std::string& path)
{
    if (is_dir(path)) return true;
    std::string p = path;
    while (!p.empty() && (p.back() == '/' || p.back() == '\\')) p.pop_back();
    size_t cut = p.find_last_of("/\\");
    if (cut == std::string::npos) return false;
    // A cut of 0 means that the parent is the root, which needs no making; going on with an empty
    // path would fail.
    if (cut > 0 && !mkdir_p(p.substr(0, cut))) return false;
    // The second test accepts a folder that somebody else made between the first check and mkdir.
    return mkdir(p.c_str(), 0755) == 0 || is_dir(p);
}

// The "x" in the open mode makes fopen fail when the target exists, so a file already there is
// never overwritten, even if it appeared after the caller's check.
bool copy_file_new(const std::string& from, const std::string& to)
{
    FILE* in = file_native_open_read(from.c_str());
    if (!in) return false;
    FILE* out = std::fopen(to.c_str(), "wbx");
    if (!out) {
        std::fclose(in);
        return false;
    }
    char block[8192];
    size_t n;
    bool ok = true;
    while ((n = std::fread(block, 1, sizeof block, in)) > 0) ok = ok && std::fwrite(block, 1, n, out) == n;
    std::fclose(in);
    // fclose writes out what is still buffered, so its result counts as much as that of fwrite. It
    // stands first so that the file is closed even when ok is false.
    return std::fclose(out) == 0 && ok;
}

int copy_tree(const std::string& from, const std::string& to, int recurse)
{
    DIR* d = opendir(from.c_str());
    if (!d) return -1;
    int rc = 0;
    while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        std::string src = with_separator(from) + name, dst = with_separator(to) + name;
        if (is_dir(src)) {
            // The dot test applies to folders only; files whose names begin with a dot are copied.
            // Each level keeps its own folder handle open while deeper ones are read.
            if (recurse && name[0] != '.' && mkdir_p(dst)) rc = copy_tree(src, dst, recurse);
        } else if (!is_file(dst)) {
            copy_file_new(src, dst);
        }
    }
    closedir(d);
    return rc;
}

// The current folder of a kind + relative path, with the previous version's copied in.
int subfolder(char16_t* result, int size, const char16_t* relative, int migrate, int kind, bool create)
{
    if (!result) return -1;
    const char16_t* base = dirs_known_folder_shared(dirs_folder_id(kind), 0);
    if (!base) {
        if (create) {
            char16_t made[260];
            base = dirs_known_folder(made, 260, 1, 0, dirs_folder_id(kind));
        }
        if (!base) return -1;
    }
    std::string target = utf8(base) + utf8(relative);
    // result is filled before the folder is looked for, so a caller who gets 2 still has the path
    // where it would be.
    if (!to_wide(target, result, size)) return -1;
    if (is_dir(target)) return 0;
    if (migrate) {
        // This call refills the shared buffer that base may point into, which is why target and
        // result are built before it.
        const char16_t* old = dirs_known_folder_shared(dirs_folder_id(kind), 1);
        std::string source = old ? utf8(old) + utf8(relative) : "";
        // The source is tested first, so no empty target is made when the previous version had no
        // such folder. migrate also serves as the recurse flag, and files that fail to copy do not
        // change the answer.
        if (is_dir(source) && mkdir_p(target)) {
            copy_tree(source, target, migrate);
            return 0;
        }
    }
    if (!create) return 2;
    return mkdir_p(target) ? 0 : 2;
}

}  // namespace

int dirs_folder_id(int kind)
{
    return kind == 0 ? DIRS_LOCAL_APPDATA : kind == 2 ? DIRS_PROGRAM_DATA : DIRS_ROAMING_APPDATA;
}

namespace {
std::string install_folder;  // kept once found in the settings store
}  // namespace

// The other folders, the temporary folder and the installation folder are resolved once
// per run.
void dirs_cache_clear()
{
    cache[DIRS_LOCAL_APPDATA] = CacheSlot{};
    cache[DIRS_ROAMING_APPDATA] = CacheSlot{};
}

const char16_t* dirs_known_folder(char16_t* buffer, int size, int create, int previous, int id)
{
    if (buffer && size > 0) buffer[0] = 0;
    if (id < 1 || id > 5) return nullptr;
    std::string& cached = cache[id].path[previous ? 1 : 0];
    std::string path;
    // The kept folder is tested on each call, so one deleted or unmounted during the run is
    // resolved afresh instead of being handed out.
    if (is_dir(cached)) {
        path = cached;
    } else {
        // The override serves both versions: while it is set, the previous version's roaming
        // folder resolves to the same place as the current one, unless the cache already holds
        // another.
        std::string chosen = id == DIRS_ROAMING_APPDATA ? utf8(dirs_settings_override_get()) : "";
        if (id == DIRS_ROAMING_APPDATA && chosen.empty()) chosen = settings_directory_value(previous);
        if (!chosen.empty()) {
            path = with_separator(chosen);  // taken as it is, never created
        } else {
            std::string base = known_base(id);
            if (base.empty()) return nullptr;
            // Documents is used as it is and Public gets "ORMIX/" whatever the version; the others
            // get the version's own level, such as "ORMIX26.0/".
            path = id == DIRS_DOCUMENTS ? base : id == DIRS_PUBLIC ? base + "ORMIX/" : base + utf8(product_folder(previous)) + "/";
            if (!is_dir(path) && create && !previous) mkdir_p(path);
        }
        // Only a folder that exists gets into the cache. A failed lookup is not remembered, so the
        // next call may still find or create it.
        if (!is_dir(path)) return nullptr;
        cached = path;
    }
    // Used when the caller gives no buffer. dirs_known_folder_shared has a buffer of its own, so
    // the two do not overwrite each other.
    static char16_t shared[260];
    char16_t* out = buffer ? buffer : shared;
    if (!to_wide(path, out, buffer ? size : 260)) return nullptr;
    return out;
}

// One buffer serves all ids and both versions, and dirs_user_settings_folder and
// dirs_machine_settings_folder return it too. Copy the text before asking for another folder.
const char16_t* dirs_known_folder_shared(int id, int previous)
{
    static char16_t shared[260];
    return dirs_known_folder(shared, 260, 0, previous, id);
}

const char16_t* dirs_user_settings_folder(int known_folder, int flag)
{
    return dirs_known_folder_shared(dirs_folder_id(known_folder), flag);
}

// The environment is read on the first call only; a later change of TEMP has no effect. buffer,
// when given, must hold 260 units.
const char16_t* dirs_temp_get(char16_t* buffer)
{
    static char16_t shared[260];
    if (temp_folder.empty())
        temp_folder = with_separator(env_read_or("TEMP", env_read_or("TMPDIR", env_read_or("TMP", "/tmp"))));
    to_wide(temp_folder, shared, 260);
    if (buffer) str_copy_bounded(buffer, shared, 260);
    return shared;
}

int dirs_settings_file(char16_t* result, int size, const char16_t* name, int migrate, int kind)
{
    if (!result) return -1;
    char16_t folder[260];
    // Creates the folder even if the file turns out to be missing, so that a caller who gets 2 can
    // write the file at result.
    if (!dirs_known_folder(folder, 260, 1, 0, dirs_folder_id(kind))) return 2;
    std::string target = utf8(folder) + utf8(name);
    if (!to_wide(target, result, size)) return 2;
    if (is_file(target)) return 0;
    if (!migrate || !reg_allow_copy()) return 2;
    // Both per-user folders of the previous version are searched whatever kind was asked, so a
    // file is also found if it lay in the other one.
    for (int id : {DIRS_LOCAL_APPDATA, DIRS_ROAMING_APPDATA}) {
        const char16_t* old = dirs_known_folder_shared(id, 1);
        std::string source = old ? utf8(old) + utf8(name) : "";
        if (is_file(source)) {
            // Something other than a regular file, such as a dangling link, may hold the name
            // here, and it would make the exclusive open in copy_file_new fail.
            std::remove(target.c_str());
            if (copy_file_new(source, target)) return 0;
        }
    }
    return 2;
}

// Does not create a missing folder for its own sake, but with migrate set the target is still made
// when the previous version has one to copy.
int dirs_settings_subfolder_find(char16_t* result, int size, const char16_t* relative, int migrate, int kind)
{
    return subfolder(result, size, relative, migrate, kind, false);
}

int dirs_settings_subfolder(char16_t* result, int size, const char16_t* relative, int migrate, int kind)
{
    return subfolder(result, size, relative, migrate, kind, true);
}

int dirs_copy_tree(const char16_t* from, const char16_t* to, int recurse) { return copy_tree(utf8(from), utf8(to), recurse); }
int dirs_mkdir_p(const char16_t* path) { return mkdir_p(utf8(path)) ? 0 : -1; }
int dirs_is_directory(const char16_t* path) { return is_dir(utf8(path)) ? 1 : 0; }

int dirs_texture_folder_read(char16_t* path, char16_t* text)
{
    if (!path) return -1;
    if (text) text[0] = 0;
    // The answer is not needed: if the file is missing, the open below fails and text stays empty,
    // which still counts as success.
    dirs_settings_file(path, 260, u"viewer_textur_pfad.txt", 1, 0);
    FILE* f = file_native_open_read(utf8(path).c_str());
    if (!f) return 0;
    char line[2048] = {0};
    if (std::fgets(line, sizeof line, f) && text) {
        std::string t = line;
        while (!t.empty() && (t.back() == '\n' || t.back() == '\r' || t.back() == ' ' || t.back() == '\t')) t.pop_back();
        size_t a = t.find_first_not_of(" \t");
        to_wide(a == std::string::npos ? "" : t.substr(a), text, 260);
    }
    std::fclose(f);
    return 0;
}

const char16_t* file_library_folder()
{
    static char16_t folder[260];
    // Starts empty because dirs_settings_file leaves the path unwritten when there is no settings
    // folder.
    char16_t path[260] = {};
    folder[0] = 0;
    dirs_texture_folder_read(path, folder);
    folder[259] = 0;
    return folder;
}

int file_read_line(FILE* file, char16_t* buffer, int size, int accept_empty)
{
    if (!file || !buffer || size <= 0) return -1;
    // Three bytes for each of 2048 units, the most that UTF-8 needs for one UTF-16 unit. A longer
    // line is returned in pieces by successive calls.
    char line[2048 * 3];
    while (std::fgets(line, sizeof line, file)) {
        std::string t = line;
        while (!t.empty() && (t.back() == '\n' || t.back() == '\r')) t.pop_back();
        size_t a = t.find_first_not_of(" \t"), b = t.find_last_not_of(" \t");
        t = a == std::string::npos ? std::string() : t.substr(a, b - a + 1);
        if (t.empty() && !accept_empty) continue;
        // A line too long for the buffer still answers 0, with empty text, so callers cannot tell
        // it from a blank line under accept_empty.
        if (!to_wide(t, buffer, size)) buffer[0] = 0;
        return 0;
    }
    return -1;
}

namespace {

// "<settings folder><name>.txt" of the current user, the folder created when missing;
// empty when there is none.
std::string marker_path(const char16_t* name)
{
    char16_t folder[260];
    if (!name || !dirs_known_folder(folder, 260, 1, 0, DIRS_ROAMING_APPDATA)) return "";
    return utf8(folder) + utf8(name) + ".txt";
}

bool write_all(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        // write may take fewer bytes than asked; done moves on by what was taken and the loop
        // offers the rest. Zero or an error ends the attempt.
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) return false;
        done += (size_t)n;
    }
    return true;
}

}  // namespace

// Written beside the marker under a new name and renamed over it: a symbolic link
// planted at either name is replaced, never followed.
int dirs_marker_write(const char16_t* name, const char16_t* text)
{
    const std::string path = marker_path(name);
    if (path.empty()) return -1;
    const std::string part = path + ".part";
    // O_EXCL needs a free name, so a part file left by an interrupted run would otherwise block
    // every later write.
    unlink(part.c_str());
    const int fd = open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    const bool ok = write_all(fd, utf8(text ? text : u""));
    // close stands first so that it runs whatever ok says and can report a late write error.
    // rename is reached only after full success; on failure the part file goes and the old marker
    // stays.
    if (close(fd) != 0 || !ok || rename(part.c_str(), path.c_str()) != 0) {
        unlink(part.c_str());
        return -1;
    }
    return 0;
}

// Only a plain file of the current user counts: not a link, not another user's file.
int dirs_marker_read(const char16_t* name, char16_t* text)
{
    if (text) text[0] = 0;
    const std::string path = marker_path(name);
    if (path.empty()) return -1;
    const int fd = file_native_open_fd(path.c_str(), O_NOFOLLOW);
    if (fd < 0) return -1;
    struct stat st;
    FILE* f = nullptr;
    // The owner is checked on the open descriptor, not on the path, so the file checked is the
    // file read. After fdopen the descriptor belongs to f and fclose ends it; until then it must
    // be closed here.
    if (fstat(fd, &st) != 0 || st.st_uid != geteuid() || !(f = fdopen(fd, "rb"))) {
        close(fd);
        return -1;
    }
    char16_t line[260];
    // With accept_empty set, a blank first line is a valid marker with empty text, while a file of
    // no bytes gives -1.
    int rc = file_read_line(f, line, 260, 1);
    std::fclose(f);
    if (rc < 0) return -1;
    if (text) str_copy_bounded(text, line, 260);
    return 0;
}

const char16_t* dirs_undo_key_name()
{
    static char16_t name[32];
    // "Undo_pfad_" and the version number of "ORMIX26.0".
    str_copy_bounded(name, u"Undo_pfad_", 32);
    // The prefix is 10 units long, which leaves 22 of the 32; + 5 skips "ORMIX", so "26.0" is
    // appended.
    str_copy_bounded(name + 10, str_product_version() + 5, 22);
    return name;
}

const char16_t* dirs_machine_settings_folder() { return dirs_known_folder_shared(DIRS_PROGRAM_DATA, 0); }

const char16_t* dirs_install_folder(int all_versions)
{
    static char16_t result[260];
    // Only a search over all versions uses the kept folder. A search for the current version reads
    // the store again, since the kept one may belong to an older version.
    if (all_versions && !install_folder.empty()) {
        to_wide(install_folder, result, 260);
        return result;
    }
    result[0] = 0;
    static const char* const versions[] = {"26.0", "25.0", "24.0"};
    const int count = all_versions ? 3 : 1;
    // The newest key that opens decides: without either value there, the environment is asked.
    if (char16_t key[128]; reg_product_key_open(key, 128, count)) {
        const char16_t* v = reg_text_read(REG_ROOT_MACHINE, key, u"Installationsverzeichnis");
        if (!v) v = reg_text_read(REG_ROOT_MACHINE, key, u"Installation_directory");
        if (v) {
            std::string folder = utf8(v);
            // The value may be a list: "/opt/a;/opt/b" gives "/opt/a/". Without a semicolon the
            // whole text is taken.
            folder = with_separator(folder.substr(0, folder.find(';')));
            install_folder = folder;
            to_wide(folder, result, 260);
            return result;
        }
    }
    for (int i = 0; i < count; ++i) {
        std::string name = std::string("ORMIX") + versions[i];
        std::fprintf(stderr, "Aufruf von getenv(%s) durchgefuehrt.\n", name.c_str());
        // Tried newest first, and just the first name when count is 1. A folder found this way is
        // not put into install_folder, so the next call asks the environment again.
        const std::string v = env_read_or(name.c_str(), "");
        if (!v.empty() && to_wide(v, result, 260)) return result;
    }
    result[0] = 0;
    return result;
}

int dirs_material_library_folder(char16_t** result)
{
    if (!result) return -1;
    std::u16string key = std::u16string(str_registry_root()) + u"\\ORMIX26.0";
    char16_t text[260];
    int type = settings_value_read(SETTINGS_MACHINE, key.c_str(), file_material_folder_key(), text, 260);
    std::string folder;
    // Only a text value counts; a missing value or one of another type leads to the search under
    // the Public folder.
    if (type == SETTINGS_SZ || type == SETTINGS_EXPAND_SZ) {
        folder = utf8(text);
        if (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
    } else {
        char16_t buffer[260];
        // Looked for, not made: a start must not leave an empty folder beside the user's.
        if (!dirs_known_folder(buffer, 260, 0, 0, DIRS_PUBLIC)) return -8006;
        folder = utf8(buffer) + "ORMIX";
        if (!is_dir(folder)) return -8006;
    }
    std::u16string wide;
    append_path_bytes(wide, folder.c_str());
    return str_set_copy(result, wide.c_str()) < 0 ? -8001 : 0;
}

// Changes ASCII letters only: "C:/Tex/A.png" becomes "c:\tex\a.png", while "Ä" stays. The length
// does not change, and a null path is accepted.
void path_lower_backslash(char16_t* path)
{
    for (; path && *path; ++path) {
        if (*path == u'/') *path = u'\\';
        else if (*path >= u'A' && *path <= u'Z') *path = char16_t(*path - u'A' + u'a');
    }
}

namespace {

// The picker is a dialog of ui2, above this layer.
DirsFolderPick folder_pick = nullptr;

}  // namespace

// Returns the picker that was installed before, so that a caller can put it back; null removes the
// picker.
DirsFolderPick dirs_folder_pick_set(DirsFolderPick pick)
{
    DirsFolderPick old = folder_pick;
    folder_pick = pick;
    return old;
}

// folder goes in as the starting point and comes back as the choice. The file is opened for
// writing only after a choice, so cancelling keeps the old content; 0 is returned in every case.
int dirs_texture_folder_cmd()
{
    char16_t path[260], folder[260];
    dirs_texture_folder_read(path, folder);
    if (!folder_pick || folder_pick(folder, 260, strtab_load(24020)) != 0) return 0;
    FILE* f = std::fopen(utf8(path).c_str(), "wb");
    if (!f) return 0;
    std::fprintf(f, "%s\n", utf8(folder).c_str());
    std::fclose(f);
    return 0;
}
