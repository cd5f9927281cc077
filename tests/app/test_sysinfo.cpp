// System information: the facts read from the system's files, the OpenXR extension
// rule and version text, and the dialog's rows.
#include "app/sysinfo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/childtest.h"
#include "support/projwriter.h"

namespace {

namespace fs = std::filesystem;

void write(const fs::path& p, const std::string& text)
{
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
}

std::u16string s(const char16_t* t) { return t ? std::u16string(t) : std::u16string(); }

struct FakeRoot {
    fs::path dir = fs::path(pw_temp_dir()) / "sysroot";
    FakeRoot()
    {
        write(dir / "etc/os-release", "NAME=Debian\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n");
        write(dir / "proc/sys/kernel/osrelease", "6.1.0-test\n");
        write(dir / "proc/cpuinfo",
              "processor\t: 0\nmodel name\t: Test CPU 9000\n\nprocessor\t: 1\nmodel name\t: Test CPU 9000\n");
        write(dir / "sys/class/drm/card1/device/uevent", "DRIVER=amdgpu\n");
        write(dir / "sys/class/drm/card1/device/vendor", "0x1002\n");
        write(dir / "sys/class/drm/card1/device/device", "0x73bf\n");
        write(dir / "sys/class/drm/card0/device/uevent", "DRIVER=i915\n");
        write(dir / "sys/class/drm/card0-HDMI-A-1/status", "connected\n");
        sysinfo_root_set(dir.c_str());
    }
    ~FakeRoot() { sysinfo_root_set(nullptr); }
};

}  // namespace

TEST(SysInfo, FactsFromTheSystemFilesReadAfreshAtEveryOpening)
{
    FakeRoot root;
    for (int opening = 0; opening < 2; ++opening) {
        EXPECT_EQ(sysinfo_collect(), 0);
        EXPECT_EQ(s(sysinfo_build_number_get()), u"Debian GNU/Linux 12 (bookworm) (6.1.0-test)");
        EXPECT_EQ(s(sysinfo_cpu_name_get()), u"Test CPU 9000");
        EXPECT_EQ(s(sysinfo_cpu_count_get()), u"2");
        // Connectors are no adapters; the list is not doubled by a second opening.
        EXPECT_EQ(s(sysinfo_display_adapters_get()), u"i915; amdgpu (1002:73bf)");
    }
    fs::remove_all(root.dir / "sys");
    EXPECT_LT(sysinfo_display_collect(), 0);
    EXPECT_EQ(s(sysinfo_display_adapters_get()), u"");
}

TEST(SysInfo, OpenXrExtensionRuleAndVersionText)
{
    struct Case {
        std::vector<XrExtensionInfo> extensions;
        int flags;
    };
    const Case cases[] = {
        {{}, -8010},
        {{{"XR_KHR_opengl_enable", 4}}, -8010},
        {{{"XR_KHR_D3D11_enable", 9}}, -8010},
        {{{"XR_KHR_opengl_enable", 5}}, 1},
        {{{"XR_MSFT_holographic_remoting", 3}, {"XR_KHR_opengl_enable", 10}}, 17},
        {{{"XR_MSFT_holographic_remoting", 2}, {"XR_KHR_opengl_enable", 10}}, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(xr_extension_flags(c.extensions.data(), int(c.extensions.size())), c.flags);
    char16_t text[32];
    xr_version_text((uint64_t(1) << 48) | (uint64_t(2) << 32) | 3, text, 32);
    EXPECT_EQ(s(text), u"1.2.3");
}

// The loader's log switch is set at the start unless the user set it: the query says
// nothing on stderr without it, and a user's own switch keeps the loader's log. Each start
// runs in a process of its own, started with the user's variable or without it.
TEST(SysInfo, TheRuntimeLoaderIsQuietUnlessTheUserAskedForItsLog)
{
    if (!child_test_is_child()) {
        EXPECT_EQ(child_test_run({{"XR_LOADER_DEBUG", std::nullopt}}), 0) << "without the variable";
        EXPECT_EQ(child_test_run({{"XR_LOADER_DEBUG", "error"}}), 0) << "with the user's";
        return;
    }
    const char* switch_value = std::getenv("XR_LOADER_DEBUG");
    ASSERT_NE(switch_value, nullptr) << "not set at the start";
    const bool quiet = std::string(switch_value) == "none";
    testing::internal::CaptureStderr();
    EXPECT_LT(xr_runtime_query(), 0);
    EXPECT_LT(xr_runtime_query(), 0);
    const std::string log = testing::internal::GetCapturedStderr();
    if (quiet) EXPECT_EQ(log, "");
    else EXPECT_NE(log, "") << switch_value;
}

TEST(SysInfo, RowsInThreeGroupsAndNoRuntimeLeavesItsFieldsEmpty)
{
    // Without an installed runtime the query fails every time and the texts stay empty.
    EXPECT_LT(xr_runtime_query(), 0);
    EXPECT_LT(xr_runtime_query(), 0);
    SysInfoRow rows[24];
    const int n = sysinfo_rows(rows, 24);
    int groups = 0, ends = 0;
    for (int i = 0; i < n; ++i) {
        groups += rows[i].kind == SYSINFO_GROUP;
        ends += rows[i].kind == SYSINFO_END;
    }
    EXPECT_EQ(groups, 3);
    EXPECT_EQ(ends, 3);
    EXPECT_EQ(rows[0].label, 25657);
    EXPECT_EQ(rows[n - 3].label, 25655);
    EXPECT_EQ(s(rows[n - 3].text), u"");
    EXPECT_EQ(s(rows[n - 2].text), u"");
}
