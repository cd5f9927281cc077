// Memory tuning: the tunables value a process restarts with.
#include "platform/memtune.h"

#include <gtest/gtest.h>

#include <string>

TEST(MemTune, AddsTheHugePageEntryOnlyWhereItIsMissing)
{
    struct Row {
        const char* what;
        const char* current;
        const char* expected;  // "" : no restart
    } rows[] = {
        {"unset", nullptr, "glibc.malloc.hugetlb=1"},
        {"empty", "", "glibc.malloc.hugetlb=1"},
        {"other entries are kept", "glibc.malloc.tcache_count=0", "glibc.malloc.tcache_count=0:glibc.malloc.hugetlb=1"},
        {"already tuned", "glibc.malloc.hugetlb=1", ""},
        {"the user's own choice holds", "glibc.malloc.hugetlb=0", ""},
    };
    for (const Row& r : rows) {
        char out[256];
        EXPECT_EQ(std::string(mem_tune_value(r.current, out, int(sizeof out))), r.expected) << r.what;
    }
}

TEST(MemTune, AValueTooLongToExtendIsLeftAlone)
{
    const std::string current(300, 'x');
    char out[256];
    EXPECT_STREQ(mem_tune_value(current.c_str(), out, int(sizeof out)), "");
}
