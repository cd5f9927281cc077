/*
 * Gathers facts about the machine and the OpenXR runtime into fixed static text buffers and lays
 * them out as rows for a dialog. System facts are read from files and directories below root,
 * parsed as UTF-8 by the small helpers and stored through set_text. The getters and the rows hand
 * out pointers to these buffers, so a later collection changes the text that earlier callers hold.
 * The collectors and the runtime query must therefore run before the dialog is shown, as
 * sysinfo_cmd does. The runtime instance is shared state too, kept from the query until
 * xr_instance_destroy.
 */
#include "app/sysinfo.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/utsname.h>
#include <vector>

#include <openxr/openxr.h>

#include "appearance/uititle.h"
#include "core/enc.h"
#include "core/env.h"
#include "core/str.h"
#include "ogl2/oglcontext.h"
#include "ogl2/oglshader.h"
#include "app/dlgsysinfo.h"
#include "ui2/framemode.h"

namespace {

char16_t build_number[127];
char16_t cpu_name[256];
char16_t cpu_count[16];
char16_t display_adapters[2048];
char16_t xr_name[128];
char16_t xr_version[32];
XrInstance xr_instance = XR_NULL_HANDLE;
// "/" stands for the running system. Another value is put in front of absolute paths, so it needs
// no trailing slash: "/tmp/t" gives "/tmp/t/etc/os-release".
std::string root = "/";
const char* const kOpenGlExtension = "XR_KHR_opengl_enable";

std::string at_root(const char* path) { return root == "/" ? std::string(path) : root + path; }

// n counts char16_t elements, not bytes. A null conversion result is stored as an empty text.
void set_text(char16_t* dst, size_t n, const std::string& utf8)
{
    const char16_t* wide = str_utf8_to_wide_ring(utf8.c_str(), -1);
    str_copy_bounded(dst, wide ? wide : u"", n);
}

// The lines of a small text file (at most 1 MiB is read: these are kernel files).
std::vector<std::string> read_lines(const std::string& path)
{
    std::vector<std::string> lines;
    FILE* f = std::fopen(path.c_str(), "r");
    if (!f) return lines;
    char buffer[4096];
    size_t total = 0;
    // The limit is tested before a piece is added, so the kept text can pass 1 MiB by a little
    // less than one buffer. A line longer than 4095 bytes arrives as several entries.
    while (std::fgets(buffer, sizeof buffer, f) && total < (1u << 20)) {
        std::string line(buffer);
        total += line.size();
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        lines.push_back(line);
    }
    std::fclose(f);
    return lines;
}

// Double quotes are stripped along with blanks because os-release may quote its values: "Name 1"
// in quotes becomes Name 1. Quotes inside the text stay.
std::string trim(std::string s)
{
    const size_t a = s.find_first_not_of(" \t\"");
    const size_t b = s.find_last_not_of(" \t\"");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// The value after "key" and a separator, or empty.
std::string value_of(const std::string& line, const char* key, char sep)
{
    // The key is matched as a prefix, and whatever stands between it and the separator is ignored,
    // such as the tab in "model name\t: A: B". The split is at the first separator, so the value
    // here is "A: B".
    if (line.compare(0, std::strlen(key), key) != 0) return std::string();
    const size_t at = line.find(sep);
    return at == std::string::npos ? std::string() : trim(line.substr(at + 1));
}

// The first line of a file, trimmed.
std::string first_line(const std::string& path)
{
    std::vector<std::string> lines = read_lines(path);
    return lines.empty() ? std::string() : trim(lines[0]);
}

}  // namespace

void sysinfo_root_set(const char* r) { root = r ? r : "/"; }

int sysinfo_collect()
{
    // The operating system's name and the kernel release stand where a build number
    // would be on other systems.
    std::string name;
    for (const std::string& line : read_lines(at_root("/etc/os-release"))) {
        std::string v = value_of(line, "PRETTY_NAME", '=');
        // The last non-empty assignment wins, as it would in a shell.
        if (!v.empty()) name = v;
    }
    std::string release;
    // uname describes the running kernel whatever root is, so under another root the release has
    // to come from the file there.
    if (root == "/") {
        utsname u{};
        if (uname(&u) == 0) release = u.release;
    } else {
        release = first_line(at_root("/proc/sys/kernel/osrelease"));
    }
    // Name "X" and release "6.1" give "X (6.1)"; without a name the release stands alone.
    if (!release.empty()) name += name.empty() ? release : " (" + release + ")";
    set_text(build_number, 127, name);
    // Both results are dropped, so an unreadable processor source does not keep the displays from
    // being collected.
    sysinfo_cpu_collect();
    sysinfo_display_collect();
    return 0;
}

int sysinfo_cpu_collect()
{
    const std::vector<std::string> lines = read_lines(at_root("/proc/cpuinfo"));
    // Returning here leaves the processor texts of an earlier collection in place.
    if (lines.empty()) return -1;
    std::string model;
    int processors = 0;
    for (const std::string& line : lines) {
        // The entry is repeated for each logical processor; the first one found is kept.
        if (model.empty()) model = value_of(line, "model name", ':');
        // Each logical processor has its own "processor" line. The test is on text, so number "0"
        // counts as well.
        if (!value_of(line, "processor", ':').empty()) ++processors;
    }
    set_text(cpu_name, 256, model);
    char count[16];
    std::snprintf(count, sizeof count, "%d", processors);
    set_text(cpu_count, 16, count);
    return 0;
}

int sysinfo_display_collect()
{
    // Cleared before the directory is opened, so a failure leaves an empty text rather than an old
    // one.
    display_adapters[0] = 0;
    const std::string drm = at_root("/sys/class/drm");
    DIR* dir = opendir(drm.c_str());
    if (!dir) return -1;
    // The cards themselves, not their connectors ("card0-HDMI-A-1").
    std::vector<std::string> cards;
    while (dirent* e = readdir(dir)) {
        const std::string n = e->d_name;
        if (n.compare(0, 4, "card") == 0 && n.size() > 4 && n.find('-') == std::string::npos) cards.push_back(n);
    }
    closedir(dir);
    // readdir promises no order. Sorting first makes the text repeatable and decides which 16
    // cards stay; the order is textual, so card10 comes before card2.
    std::sort(cards.begin(), cards.end());
    if (cards.size() > 16) cards.resize(16);
    std::string text;
    for (const std::string& card : cards) {
        const std::string device = drm + "/" + card + "/device/";
        std::string driver;
        for (const std::string& line : read_lines(device + "uevent")) {
            std::string v = value_of(line, "DRIVER", '=');
            if (!v.empty()) driver = v;
        }
        std::string vendor = first_line(device + "vendor"), id = first_line(device + "device");
        std::string label = driver.empty() ? card : driver;
        // The files hold numbers such as 0x1234, and substr(2) drops the "0x". Driver "drv" with
        // 0x1234 and 0xabcd gives "drv (1234:abcd)"; if either number is missing, the label stays
        // bare.
        if (vendor.size() > 2 && id.size() > 2) label += " (" + vendor.substr(2) + ":" + id.substr(2) + ")";
        if (!text.empty()) text += "; ";
        text += label;
    }
    set_text(display_adapters, 2048, text);
    return 0;
}

const char16_t* sysinfo_build_number_get() { return build_number; }
const char16_t* sysinfo_cpu_name_get() { return cpu_name; }
const char16_t* sysinfo_cpu_count_get() { return cpu_count; }
const char16_t* sysinfo_display_adapters_get() { return display_adapters; }
const char16_t* xr_runtime_name_get() { return xr_name; }
const char16_t* xr_runtime_version_get() { return xr_version; }

int xr_extension_flags(const XrExtensionInfo* extensions, int count)
{
    auto has = [&](const char* name, uint32_t version) {
        for (int i = 0; i < count; ++i)
            if (std::strcmp(extensions[i].name, name) == 0 && extensions[i].version >= version) return true;
        return false;
    };
    // This program draws with OpenGL, so that is the binding a runtime must offer.
    if (!has(kOpenGlExtension, 5)) return -8010;
    // With both extensions the result is 17; xr_runtime_query tests bit 16 of it to decide what to
    // enable.
    return has("XR_MSFT_holographic_remoting", 3) ? 1 | 16 : 1;
}

void xr_version_text(uint64_t version, char16_t* out, int capacity)
{
    // The packed form has 16 bits major, 16 bits minor and 32 bits patch: 0x0001000200000003 gives
    // "1.2.3". The longest text has 22 characters.
    char text[48];
    std::snprintf(text, sizeof text, "%u.%u.%u", unsigned(version >> 48), unsigned((version >> 32) & 0xffff),
                  unsigned(version & 0xffffffff));
    str_copy_bounded(out, str_utf8_to_wide_ring(text, -1), size_t(capacity));
}

// The loader logs its errors to stderr unless XR_LOADER_DEBUG is "none", and reads the
// variable when it first logs. No runtime installed is the normal case, so the loader is
// quiet unless the user set the variable; the setting is made at start-up, before the
// toolkit's threads run, since they read the environment at any time.
bool xr_loader_quiet_start()
{
    // A variable that is set but empty also counts as the user's choice.
    if (std::getenv("XR_LOADER_DEBUG")) return true;
    return env_start_set("XR_LOADER_DEBUG", "none");
}

int xr_runtime_query()
{
    if (xr_instance != XR_NULL_HANDLE) return 1;
    uint32_t n = 0;
    // The first call, with capacity 0, only asks for the count; the second fills the array.
    XrResult r = xrEnumerateInstanceExtensionProperties(nullptr, 0, &n, nullptr);
    // Failed results are negative, and the offset keeps them apart from -8010: a result of -1
    // becomes -200001.
    if (XR_FAILED(r)) return int(r) - 200000;
    // OpenXR requires the type member of each element to be set before the call.
    std::vector<XrExtensionProperties> props(n, XrExtensionProperties{XR_TYPE_EXTENSION_PROPERTIES, nullptr, {}, 0});
    r = xrEnumerateInstanceExtensionProperties(nullptr, n, &n, props.data());
    if (XR_FAILED(r)) return int(r) - 200000;
    std::vector<XrExtensionInfo> list;
    // The list borrows the names from props, so props must outlive it.
    for (uint32_t i = 0; i < n; ++i) list.push_back({props[i].extensionName, props[i].extensionVersion});
    const int flags = xr_extension_flags(list.data(), int(list.size()));
    if (flags < 0) return flags;
    const char* enabled[2] = {kOpenGlExtension, "XR_MSFT_holographic_remoting"};
    XrInstanceCreateInfo info{};
    info.type = XR_TYPE_INSTANCE_CREATE_INFO;
    // Cuts the array to its first entry when remoting is not offered, so the OpenGL extension must
    // stay first.
    info.enabledExtensionCount = (flags & 16) ? 2 : 1;
    info.enabledExtensionNames = enabled;
    std::snprintf(info.applicationInfo.applicationName, sizeof info.applicationInfo.applicationName, "%s",
                  str_wide_to_utf8_ring(ui2_app_title_get(), -1));
    info.applicationInfo.applicationVersion = 260;
    std::snprintf(info.applicationInfo.engineName, sizeof info.applicationInfo.engineName, "ormix.xr1");
    info.applicationInfo.engineVersion = 10;
    info.applicationInfo.apiVersion = XR_MAKE_VERSION(1, 0, 15);
    r = xrCreateInstance(&info, &xr_instance);
    if (XR_FAILED(r)) {
        // Back to null so that the next query tries again and xr_instance_destroy has nothing to
        // destroy.
        xr_instance = XR_NULL_HANDLE;
        return int(r) - 200000;
    }
    PFN_xrVoidFunction fn = nullptr;
    r = xrGetInstanceProcAddr(xr_instance, "xrGetOpenGLGraphicsRequirementsKHR", &fn);
    if (XR_FAILED(r)) return int(r) - 200000;
    XrInstanceProperties p{};
    p.type = XR_TYPE_INSTANCE_PROPERTIES;
    r = xrGetInstanceProperties(xr_instance, &p);
    if (XR_FAILED(r)) return int(r) - 200000;
    set_text(xr_name, 128, p.runtimeName);
    xr_version_text(p.runtimeVersion, xr_version, 32);
    return 0;
}

void xr_instance_destroy()
{
    if (xr_instance != XR_NULL_HANDLE) xrDestroyInstance(xr_instance);
    // Makes a second call do nothing and lets a later query create a new instance.
    xr_instance = XR_NULL_HANDLE;
}

int sysinfo_rows(SysInfoRow* rows, int capacity)
{
    int n = 0;
    // n goes on counting when the array is full while writing stops; the return value is then cut
    // to capacity.
    auto add = [&](int kind, int label, const char16_t* text) {
        if (n < capacity) rows[n] = {kind, label, text};
        ++n;
    };
    const char16_t* log = ogl2_shader_log_text();
    // The order is the dialog's layout, each group closed by its end row. The table has 16
    // entries, and 15 come out when there is no shader log.
    const SysInfoRow all[] = {
        {SYSINFO_GROUP, 25657, nullptr},
        {SYSINFO_FIELD, 25660, cpu_name},
        {SYSINFO_FIELD, 25661, cpu_count},
        {SYSINFO_FIELD, 25659, build_number},
        {SYSINFO_END, 0, nullptr},
        {SYSINFO_GROUP, 25650, nullptr},
        {SYSINFO_FIELD, 25651, ogl2_glrenderer_string()},
        {SYSINFO_FIELD, 25652, ogl2_glversion_string()},
        {SYSINFO_MULTILINE, 25653, ogl2_glreport_string()},
        {SYSINFO_MULTILINE, 25696, log},  // only with a shader log
        {SYSINFO_FIELD, 25662, display_adapters},
        {SYSINFO_END, 0, nullptr},
        {SYSINFO_GROUP, 25654, nullptr},
        {SYSINFO_FIELD, 25655, xr_name},
        {SYSINFO_FIELD, 25656, xr_version},
        {SYSINFO_END, 0, nullptr},
    };
    for (const SysInfoRow& row : all)
        if (row.label != 25696 || (log && log[0])) add(row.kind, row.label, row.text);
    return n < capacity ? n : capacity;
}

int sysinfo_cmd()
{
    // The results of both steps are ignored, so the dialog also opens on a machine without a
    // runtime.
    sysinfo_collect();
    xr_runtime_query();
    return ui2_system_info_show();
}
