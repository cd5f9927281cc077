/*
 * Finds the name under which a stored path exists by trying it as written, then with slashes, then
 * component by component against folder listings. What cannot be matched is kept, so the result
 * can also name a file yet to be created.
 */
#include "core/filenative.h"

#include "core/enc.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

namespace {

bool exists(const std::string& p)
{
    // lstat does not follow links, so a dangling link counts as existing.
    struct stat st;
    return lstat(p.c_str(), &st) == 0;
}

// The entry of dir whose name equals name ignoring case, or "".
std::string find_nocase(const std::string& dir, const std::string& name)
{
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return {};
    std::string hit;
    while (dirent* e = readdir(d)) {
        if (strcasecmp(e->d_name, name.c_str()) == 0) {
            hit = e->d_name;
            break;
        }
    }
    closedir(d);
    return hit;
}

} // namespace

std::string file_native_path(const char16_t* path)
{
    std::string p = enc_path_bytes_from_wide(path);
    // A Linux name may hold a backslash.
    if (!p.empty() && exists(p)) return p;
    for (char& c : p)
        if (c == '\\') c = '/';
    if (p.empty() || exists(p)) return p;

    std::string out;
    size_t i = 0;
    if (p[0] == '/') {
        out = "/";
        i = 1;
    }
    // out holds the part resolved so far, with its slash. For "/Data/A.TXT" stored as
    // "/data/a.txt", Data is replaced by data, and A.TXT is then looked up in "/data/".
    while (i <= p.size()) {
        size_t j = p.find('/', i);
        if (j == std::string::npos) j = p.size();
        std::string comp = p.substr(i, j - i);
        std::string dir = out;
        if (!comp.empty() && comp != "." && comp != "..") {
            std::string cand = dir + comp;
            if (!exists(cand)) {
                std::string alt = find_nocase(dir.empty() ? "" : dir, comp);
                if (alt.empty()) return out + p.substr(i);  // the rest as written
                comp = alt;
            }
        }
        out += comp;
        if (j < p.size()) out += '/';
        i = j + 1;
    }
    return out;
}

int file_native_exists(const char16_t* path)
{
    struct stat st;
    const std::string p = path ? enc_path_bytes_from_wide(path) : std::string();
    return !p.empty() && stat(p.c_str(), &st) == 0 ? 1 : 0;
}
