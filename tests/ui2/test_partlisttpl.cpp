// Parts-list templates from the settings folder: extensions, their order, folders
// skipped and the output extension of XSL templates.
#include "ui2/partlisttpl.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/enc.h"
#include "platform/dirs.h"

namespace {

struct Found {
    int label;
    std::string name, ext;
};

void collect(void* user, int label, const char16_t* path, int ext_count, const char16_t* ext)
{
    char p[1024], e[16];
    str_wide_to_utf8_buf(path, -1, p, sizeof p);
    str_wide_to_utf8_buf(ext, -1, e, sizeof e);
    EXPECT_EQ(ext_count, 1);
    static_cast<std::vector<Found>*>(user)->push_back({label, std::filesystem::path(p).filename().string(), e});
}

}  // namespace

TEST(PartlistTemplates, ExtensionsInOrderFoldersSkippedXslGivesXml)
{
    namespace fs = std::filesystem;
    char home[] = "/tmp/tpl_test_XXXXXX";
    ASSERT_TRUE(mkdtemp(home));
    const char* old = std::getenv("XDG_CONFIG_HOME");
    const std::string saved = old ? old : "";
    setenv("XDG_CONFIG_HOME", home, 1);
    dirs_cache_clear();
    const fs::path settings = fs::path(home) / "ormix-viewer" / "ORMIX26.0";
    const fs::path excel = settings / "ormix_partlist_templates_excel";
    fs::create_directories(excel / "c.xlsx");
    for (const char* name : {"b.xlsm", "a.xlsx", "d.XLSX", "e.xlsxx", "f.xls"}) std::ofstream(excel / name) << "x";
    fs::create_directories(settings / "ormix_partlist_templates_xml");
    std::ofstream(settings / "ormix_partlist_templates_xml" / "t.xsl") << "x";

    std::vector<Found> found;
    EXPECT_EQ(ui2_partlist_templates_excel(collect, &found), 3);
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].name, "a.xlsx");
    EXPECT_EQ(found[0].ext, ".xlsx");
    EXPECT_EQ(found[1].name, "d.XLSX");
    EXPECT_EQ(found[2].name, "b.xlsm");
    EXPECT_EQ(found[2].ext, ".xlsm");
    EXPECT_EQ(found[2].label, 24226);
    found.clear();
    EXPECT_EQ(ui2_partlist_templates_xml(collect, &found), 1);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].ext, ".xml");
    EXPECT_EQ(found[0].label, 24205);
    EXPECT_EQ(ui2_partlist_templates_word(collect, &found), 0);  // no folder: nothing

    fs::remove_all(home);
    if (old) setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
    dirs_cache_clear();
}
