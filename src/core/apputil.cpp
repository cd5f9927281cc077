/*
 * Supplies the program with facts about itself, its host, user and time, finds embedded resources,
 * and opens documents through the desktop's opener. The text getters return pointers to static
 * storage, literals or the caption copy held here, so callers must not free them, and a later call
 * may rewrite the timestamp or build text. No lock guards this shared state. The clock and the
 * launcher are replaceable function pointers whose setters return the previous one. Opening a
 * document runs from the link kind through the list of allowed kinds to the launcher, with events
 * logged on the way.
 */
#include "core/apputil.h"

#include "core/enc.h"
#include "core/memheap.h"
#include "core/eventlog.h"
#include "core/str.h"
#include "core/resource.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <ctime>
#include <netdb.h>
#include <pwd.h>
#include <spawn.h>
#include <string>
#include <string_view>
#include <thread>
#include <sys/socket.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr size_t name_units = 260;

char16_t g_computer_name[name_units];
char16_t g_user_name[name_units];
char16_t g_timestamp[32];
char16_t g_build_info[64];
// An owned heap copy, or null when no extra caption is set.
char16_t* g_caption_extra = nullptr;

long long system_clock_ms()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

AppClockFn g_clock = system_clock_ms;


// Names from the system are UTF-8; keep them as UTF-16 in a bounded buffer.
void utf8_into(char16_t* out, size_t size, const char* text)
{
    str_copy_bounded(out, enc_wide_from_utf8(text).c_str(), size);
}

// A neutral build resource (UTF-16LE, zero-terminated), read once into its buffer;
// "" when missing.
struct BuildText {
    char16_t text[32];
    bool loaded;
};

const char16_t* build_resource(const char16_t* name, BuildText& cache)
{
    if (cache.loaded) return cache.text;
    // Set before the lookup, so a missing resource is searched for once and then stays "".
    cache.loaded = true;
    size_t size = 0;
    const unsigned char* data = nullptr;
    if (file_resource_load(name, u"RCDATA", 0, &size, &data, 1) != 0) return cache.text;
    // Copied unit by unit: the embedded bytes need not be aligned for char16_t.
    size_t n = 0;
    // Stops at 31 units to leave room for the terminator, and needs both bytes of a unit, so an
    // odd last byte is ignored.
    for (; n + 1 < 32 && 2 * n + 1 < size; ++n) {
        // Low byte first: 0x41 0x00 becomes 0x0041, whatever the byte order of the machine.
        char16_t unit = char16_t(data[2 * n] | (data[2 * n + 1] << 8));
        if (unit == 0) break;
        cache.text[n] = unit;
    }
    cache.text[n] = 0;
    return cache.text;
}

BuildText g_compile_date{};
BuildText g_compile_time{};

int default_launcher(const char* const* argv, const char* folder)
{
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) return ENOMEM;
    int rc = 0;
    // The folder change applies to the child only; this process keeps its working directory.
    if (folder && *folder) rc = posix_spawn_file_actions_addchdir_np(&actions, folder);
    pid_t pid = 0;
    // The spawn call returns its error number instead of setting errno, so rc can be handed on as
    // it is.
    if (rc == 0)
        rc = posix_spawnp(&pid, argv[0], &actions, nullptr, const_cast<char* const*>(argv), environ);
    // The thread takes pid by value because this function returns while the child may still run.
    posix_spawn_file_actions_destroy(&actions);
    // The opener may run as long as the program it starts; reap it off the UI thread.
    if (rc == 0) std::thread([pid] {
        int status = 0;
        // A signal can interrupt the wait before the child has ended, so it is repeated.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return rc;
}

AppLauncherFn g_launcher = default_launcher;

bool ascii_alpha(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool ascii_digit(char16_t c) { return c >= u'0' && c <= u'9'; }
char16_t ascii_lower(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; }

// Folds ASCII letters only, so the result does not depend on the locale.
bool equals_nocase(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
    return true;
}

// Entries have the two shapes file_link_kind produces: a scheme without its ':' or an extension
// with its '.'. Whole strings are compared, so "mailto" is refused.
const char16_t* const allowed_link_kinds[] = {
    u"http", u"https", u".pdf", u".htm", u".html", u".txt", u".omo", u".omox", u".omov",
    u".png", u".jpg", u".tif", u".svg", u".~tervanilviewer",
};

} // namespace

AppClockFn app_clock_set(AppClockFn clock)
{
    AppClockFn old = g_clock;
    // Null brings back the system clock.
    g_clock = clock ? clock : system_clock_ms;
    return old;
}

const char16_t* str_compile_date() { return build_resource(u"COMPILE_DATE", g_compile_date); }

const char16_t* str_build_info()
{
    std::u16string text = str_compile_date();
    text += u" // ";
    text += build_resource(u"COMPILE_TIME", g_compile_time);
    // At most 63 units are copied; the last of the 64 is for the terminator.
    size_t n = text.size() < 63 ? text.size() : 63;
    std::memcpy(g_build_info, text.data(), n * sizeof(char16_t));
    g_build_info[n] = 0;
    return g_build_info;
}

const char16_t* str_computer_name()
{
    // The name lookup may wait for the resolver; the host keeps its name for the run.
    if (g_computer_name[0]) return g_computer_name;
    char host[HOST_NAME_MAX + 1] = {};
    // The last byte is withheld because a name cut short need not be terminated; the zeroed array
    // then ends it.
    if (gethostname(host, sizeof host - 1) != 0) return g_computer_name;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_flags = AI_CANONNAME;
    addrinfo* info = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &info) == 0 && info && info->ai_canonname)
        utf8_into(g_computer_name, name_units, info->ai_canonname);
    else
        utf8_into(g_computer_name, name_units, host);
    // Freed only now, since ai_canonname points into this list and had to be copied first.
    if (info) freeaddrinfo(info);
    return g_computer_name;
}

const char16_t* str_user_name()
{
    passwd entry{};
    passwd* found = nullptr;
    // The entry's strings lie in this local buffer, so the name must be copied before returning.
    // If the lookup fails, the stored name stays as it was.
    char buffer[4096];
    if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_name)
        utf8_into(g_user_name, name_units, found->pw_name);
    return g_user_name;
}

const char16_t* str_utc_timestamp()
{
    long long ms = g_clock();
    time_t seconds = time_t(ms / 1000);
    int millis = int(ms % 1000);
    // Division truncates toward zero, so times before 1970 need a borrow: -1 ms gives 0 s and -1,
    // corrected to -1 s and 999, which prints as 23:59:59.999 of the day before.
    if (millis < 0) {
        millis += 1000;
        --seconds;
    }
    tm utc{};
    gmtime_r(&seconds, &utc);
    char text[80];  // room for any int the fields could hold; the stamp itself is 24 characters
    snprintf(text, sizeof text, "%04i-%02i-%02iT%02i:%02i:%02i.%03iZ", utc.tm_year + 1900, utc.tm_mon + 1,
             utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, millis);
    utf8_into(g_timestamp, 32, text);
    return g_timestamp;
}

const char16_t* str_program_version() { return u"2.00"; }
const char16_t* str_product_name() { return u"ORMIX"; }
const char16_t* str_company_name() { return u"ORMIX"; }
const char16_t* str_version() { return u"26.0"; }
const char16_t* str_product_version() { return u"ORMIX26.0"; }
const char16_t* str_product_version_previous() { return u"ORMIX25.0"; }
const char16_t* str_registry_root() { return u"Software\\ORMIX"; }
double math_version_number() { return 26.0; }

int file_resource_load(const char16_t* name, const char16_t* type, int langid, size_t* size,
                       const unsigned char** data, int neutral_only)
{
    // Tried in this order, the caller's language first and the neutral one last. neutral_only
    // starts at index 3 and so tries just the 0.
    const int languages[] = {langid, 0x0409, 0x0407, 0};
    for (int k = neutral_only ? 3 : 0; k < 4; ++k) {
        const unsigned char* found = nullptr;
        size_t bytes = 0;
        // An empty resource counts as not found and the next language is tried; size and data are
        // written only on success.
        if (resource_find(type, name, languages[k], &found, &bytes) == 0 && bytes > 0) {
            *size = bytes;
            *data = found;
            return 0;
        }
    }
    return -8010;
}

int file_write_string(const char16_t* text, FILE* stream)
{
    if (!text) return -1;
    std::string utf8 = enc_utf8_from_wide(text);
    // Printed through "%s" so that a percent sign in the text is not taken as a format.
    fprintf(stream, "%s", utf8.c_str());
    return 0;
}

AppLauncherFn file_launcher_set(AppLauncherFn launcher)
{
    AppLauncherFn old = g_launcher;
    g_launcher = launcher ? launcher : default_launcher;
    return old;
}

// Writes the scheme in lower case if the target has one, otherwise the file extension in its own
// case, or "" when there is neither. The result is cut to size - 1 units.
void file_link_kind(const char16_t* target, char16_t* out, size_t size)
{
    if (!out || size == 0) return;
    out[0] = 0;
    if (!target) return;
    std::u16string_view t(target);
    std::u16string kind;
    if (!t.empty() && ascii_alpha(t[0])) {
        size_t i = 1;
        while (i < t.size() && (ascii_alpha(t[i]) || ascii_digit(t[i]) || t[i] == u'+' || t[i] == u'-' || t[i] == u'.'))
            ++i;
        if (i < t.size() && t[i] == u':' && i >= 2 && i <= 15)
            for (size_t k = 0; k < i; ++k) kind.push_back(ascii_lower(t[k]));
    }
    if (kind.empty()) {
        // The extension of the file name: from its last '.' on, with the '.'.
        size_t name = t.find_last_of(u"\\/");
        name = name == std::u16string_view::npos ? 0 : name + 1;
        size_t dot = t.rfind(u'.');
        // A dot before the last separator belongs to a folder, so "a.b/readme" has no kind.
        if (dot != std::u16string_view::npos && dot >= name) kind = t.substr(dot);
    }
    size_t n = kind.size() < size - 1 ? kind.size() : size - 1;
    std::memcpy(out, kind.data(), n * sizeof(char16_t));
    out[n] = 0;
}

int file_open_document(const char16_t* folder, const char16_t* target, const char16_t* title)
{
    if (!target) return -8003;
    char16_t kind[260];
    file_link_kind(target, kind, 260);
    // Logged before the kind is checked, so refused targets are recorded as well.
    EventField opening[] = {evlog_field_int('R', 25969), evlog_field_text(title), evlog_field_text(target)};
    evlog_write(evlog_program(), 4, 9, 3, opening);

    bool allowed = false;
    // Case is ignored because extensions arrive unchanged: ".PDF" matches ".pdf".
    for (const char16_t* k : allowed_link_kinds) allowed = allowed || equals_nocase(kind, k);
    if (!allowed) {
        EventField refused[] = {evlog_field_int('R', 25970), evlog_field_text(kind)};
        evlog_write(evlog_program(), 2, 9, 2, refused);
        // A refusal returns 0 like a success; only the event tells them apart.
        return 0;
    }

    std::string target8 = enc_utf8_from_wide(target);
    std::string folder8 = folder ? enc_utf8_from_wide(folder) : std::string();
    // A target that begins with '-' is a file name, never an option of the opener.
    if (!target8.empty() && target8[0] == '-') target8.insert(0, "./");
    // The target is one argument and no shell is involved, so spaces and quotes in it need no
    // escaping.
    const char* argv[] = {"xdg-open", target8.c_str(), nullptr};
    int err = g_launcher(argv, folder8.c_str());
    if (err == 0) return 0;
    // A positive error number goes into the low 16 bits: 2 becomes 0x80070002, negative as an int.
    // A launcher's own negative code passes unchanged.
    int hr = err > 0 ? int(0x80070000u | (unsigned(err) & 0xFFFFu)) : err;
    EventField failed[] = {evlog_field_int('R', 25971), evlog_field_int('W', hr)};
    evlog_write(evlog_program(), 2, 9, 2, failed);
    return hr;
}

int file_setupapi_bind()
{
    // Display adapters are listed from /sys/class/drm, which needs no binding.
    return 0;
}

// Borrowed: the pointer ends with the next set or free.
const char16_t* str_caption_extra_get() { return g_caption_extra; }

void str_caption_extra_set(const char16_t* text)
{
    // The old copy goes first, so text must not be the pointer the getter returned. Null just
    // clears the caption.
    str_caption_extra_free();
    if (!text) return;
    str_set_copy(&g_caption_extra, text);
}

void str_caption_extra_free()
{
    mem_heap_free(g_caption_extra);
    // Cleared so that the getter cannot return freed text.
    g_caption_extra = nullptr;
}

void file_mapping_release() {}
void file_http_shutdown() {}
