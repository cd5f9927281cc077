/*
 * Reads the command line for the answers that need no display: help, version and the complaint
 * about an unknown option. The arguments are walked once from left to right, and the first one
 * that settles the matter ends the walk with an exit code. Toolkit options are recognised before
 * the program's own, and the values that belong to options are stepped over so that they are not
 * judged as options themselves.
 */
#include "app/appusage.h"

#include <cstring>
#include <string>

#include "app/appstart.h"
#include "app/cmdline.h"
#include "core/apputil.h"
#include "core/enc.h"

namespace {

const char help_text[] =
    "Usage: ormix-viewer [OPTION]... [FILE]...\n"
    "Shows ORMIX projects (.omo, .omox, .omov, .omplot, .omlist) in 3-D and their plot album.\n"
    "The first project file that opens is shown; a path is opened exactly as typed.\n"
    "\n"
    "  -o FILE, -OpenFile FILE     open FILE, as a FILE argument does\n"
    "  -ProjectHeader FILE         fill the project header fields from the lines of FILE\n"
    "  -sd FOLDER, -SettingsDirectory FOLDER\n"
    "                              read the settings from FOLDER\n"
    "  -quit                       end once the files named before it are opened\n"
    "  -RotMoniker VALUE, -pt      accepted for older launchers; no effect\n"
    "  --                          the arguments after it are files\n"
    "  -h, --help                  show this help and exit\n"
    "  --version                   show the version and exit\n"
    "\n"
    "The program's options take one dash and are compared ignoring case. GTK's own options\n"
    "(--display=DISPLAY, --class, --name, --gtk-module, --g-fatal-warnings) are passed on.\n"
    "\n"
    "Exit status: 0 normally; 1 when the program cannot start (no OpenGL); 2 for an\n"
    "unknown option; 3 when the display cannot be opened; 4 when the terms are declined.\n";

// GTK's command-line options, which the toolkit takes from the arguments itself.
struct ToolkitOption {
    const char* name;
    // True when the option needs a value, which may follow as the next argument or after an equals
    // sign.
    bool takes_value;
};
const ToolkitOption toolkit_options[] = {
    {"--display", true},      {"--class", true},         {"--name", true},
    {"--gtk-module", true},   {"--gdk-debug", true},     {"--gtk-debug", true},
    {"--gdk-no-debug", true}, {"--gtk-no-debug", true},  {"--g-fatal-warnings", false},
};

// The toolkit's option arg names, or null; *inline_value when it carries "=value".
const ToolkitOption* toolkit_option(const char* arg, bool* inline_value)
{
    for (const ToolkitOption& o : toolkit_options) {
        const size_t n = std::strlen(o.name);
        // The name must end where the match ends: "--name=x" has '=' at index 6 and matches
        // "--name", while "--names" has 's' there and is passed over.
        if (std::strncmp(arg, o.name, n) != 0 || (arg[n] != 0 && arg[n] != '=')) continue;
        *inline_value = arg[n] == '=';
        return &o;
    }
    return nullptr;
}

int version_print(FILE* out)
{
    std::fprintf(out, "ormix-viewer %s\n", enc_utf8_from_wide(str_program_version()).c_str());
    return APP_EXIT_OK;
}

int unknown_option(const char* arg, FILE* err)
{
    std::fprintf(err, "ormix-viewer: unknown option '%s'\nTry 'ormix-viewer --help' for more information.\n", arg);
    return APP_EXIT_USAGE;
}

}  // namespace

int app_command_line_usage(int argc, const char* const* argv, FILE* out, FILE* err)
{
    // Order decides between conflicting arguments: "--help --bad" prints the help, "--bad --help"
    // reports the unknown option.
    for (int i = 1; i < argc && argv[i]; ++i) {
        const char* arg = argv[i];
        // -h is one of the program's one-dash options, which ignore case.
        if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0 || std::strcmp(arg, "-H") == 0) {
            std::fputs(help_text, out);
            return APP_EXIT_OK;
        }
        if (std::strcmp(arg, "--version") == 0) return version_print(out);
        bool inline_value = false;
        if (const ToolkitOption* o = toolkit_option(arg, &inline_value)) {
            // "--class X" uses up two arguments, "--class=X" only one.
            if (o->takes_value && !inline_value) ++i;
            continue;
        }
        const std::u16string wide = enc_wide_from_path_bytes(arg);
        const AppOption option = app_option_of(wide.c_str());
        // Arguments after the end mark are files, so even "--help" is not looked at there.
        if (option == APP_OPTION_END) break;
        if (option == APP_OPTION_UNKNOWN) return unknown_option(arg, err);
        // The value may look like an option without being checked as one. If it is missing at the
        // end of the line, i passes argc and the loop's first test stops before argv is read
        // again.
        if (app_option_takes_value(option)) ++i;
    }
    return -1;
}
