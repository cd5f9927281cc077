/*
 * Separates the program's own arguments from the toolkit's by walking main's bytes and the
 * toolkit's remaining list in step. app_main_args_keep stores the pointer without copying and has
 * to run first; otherwise app_main_args converts the toolkit's list instead.
 */
#include "app/appargs.h"

#include "core/enc.h"

namespace {

int kept_argc = 0;
const char* const* kept_argv = nullptr;

bool is_ascii(const std::string& s)
{
    for (char c : s)
        if ((unsigned char)c >= 0x80) return false;
    return true;
}

}  // namespace

void app_main_args_keep(int argc, char** argv)
{
    kept_argc = argv ? argc : 0;
    kept_argv = argv;
}

std::vector<std::u16string> app_args_match(int argc, const char* const* argv, const std::vector<std::string>& toolkit)
{
    std::vector<const std::string*> ascii;
    for (const std::string& t : toolkit)
        if (is_ascii(t)) ascii.push_back(&t);
    std::vector<std::u16string> out;
    size_t next = 0;
    for (int i = 0; i < argc && argv[i]; ++i) {
        const std::string arg = argv[i];
        if (is_ascii(arg)) {
            // With argv "prog --x a" and toolkit "prog a", --x is not the awaited "a", so it is
            // dropped and next stays 1.
            if (next >= ascii.size() || *ascii[next] != arg) continue;  // the toolkit's
            ++next;
        }
        out.push_back(enc_wide_from_path_bytes(arg));
    }
    return out;
}

std::vector<std::u16string> app_main_args(const std::vector<std::string>& toolkit)
{
    if (kept_argv) return app_args_match(kept_argc, kept_argv, toolkit);
    std::vector<std::u16string> out;
    for (const std::string& t : toolkit) out.push_back(enc_wide_from_utf8(t));
    return out;
}
