/*
 * Finds the template files of one kind and hands them to a callback. The three public functions
 * each pass a constant description of their kind to report, which resolves the folder, converts
 * its name to UTF-8 and walks the kind's extensions in order. For each extension the folder is
 * listed afresh and sorted, so the order is by extension first and by path second: b.xlsx comes
 * before a.xlsm.
 */
#include "ui2/partlisttpl.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "core/enc.h"
#include "platform/dirs.h"

namespace {

namespace fs = std::filesystem;

struct TemplateKind {
    const char16_t* folder;
    int label_id;
    const char* ext[2];          // listed, in order; null ends
    const char16_t* output_ext;  // null: the extension found
};

const TemplateKind kExcel{u"ormix_partlist_templates_excel", 24226, {".xlsx", ".xlsm"}, nullptr};
const TemplateKind kWord{u"ormix_partlist_templates_word", 24204, {".docx", nullptr}, nullptr};
const TemplateKind kXml{u"ormix_partlist_templates_xml", 24205, {".xsl", nullptr}, u".xml"};

// The casts to unsigned char matter: tolower is undefined for negative values, which bytes of
// UTF-8 names can be.
bool same_ignoring_case(const std::string& a, const char* b)
{
    if (a.size() != std::strlen(b)) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

// The regular files of the folder with the extension, in name order.
std::vector<fs::path> files_with(const fs::path& folder, const char* ext)
{
    std::vector<fs::path> found;
    std::error_code ec;
    // A folder that cannot be opened sets ec and yields an empty list, which report counts as 0,
    // not as a failure.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        // An entry that cannot be examined is skipped; the increment that follows overwrites ec,
        // so the listing goes on.
        if (!it->is_regular_file(ec) || ec) continue;
        if (same_ignoring_case(it->path().extension().string(), ext)) found.push_back(it->path());
    }
    std::sort(found.begin(), found.end());
    return found;
}

int report(const TemplateKind& kind, PartlistTemplateFn fn, void* user)
{
    char16_t folder[260];
    if (!fn || dirs_settings_subfolder_find(folder, 260, kind.folder, 0, 1) < 0) return -1;
    char utf8[1024];
    if (!str_wide_to_utf8_buf(folder, -1, utf8, sizeof utf8)) return -1;
    int count = 0;
    for (const char* ext : kind.ext) {
        if (!ext) break;
        char16_t ext_wide[8];
        str_utf8_to_wide_into(ext, -1, ext_wide, 8);
        for (const fs::path& file : files_with(fs::path(utf8), ext)) {
            // path and ext_wide are local buffers, so fn must copy what it wants to keep.
            char16_t path[1024];
            if (str_utf8_to_wide_into(file.string().c_str(), -1, path, 1024) != 0) continue;
            fn(user, kind.label_id, path, 1, kind.output_ext ? kind.output_ext : ext_wide);
            ++count;
        }
    }
    return count;
}

}  // namespace

int ui2_partlist_templates_excel(PartlistTemplateFn fn, void* user) { return report(kExcel, fn, user); }
int ui2_partlist_templates_word(PartlistTemplateFn fn, void* user) { return report(kWord, fn, user); }
int ui2_partlist_templates_xml(PartlistTemplateFn fn, void* user) { return report(kXml, fn, user); }
