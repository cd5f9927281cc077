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

TEST(MemTune, RestoringTakesOffOnlyOurEntry)
{
    struct Row {
        const char* what;
        const char* current;
        const char* expected;  // "" : unset
    } rows[] = {
        {"ours alone", "glibc.malloc.hugetlb=1", ""},
        {"ours after the user's", "glibc.malloc.tcache_count=0:glibc.malloc.hugetlb=1", "glibc.malloc.tcache_count=0"},
        {"the user's own value", "glibc.malloc.hugetlb=0", "glibc.malloc.hugetlb=0"},
        {"ours not at the end", "glibc.malloc.hugetlb=1:glibc.malloc.tcache_count=0",
         "glibc.malloc.hugetlb=1:glibc.malloc.tcache_count=0"},
        {"a longer name ending alike", "xglibc.malloc.hugetlb=1", "xglibc.malloc.hugetlb=1"},
    };
    for (const Row& r : rows) {
        char out[256];
        EXPECT_EQ(std::string(mem_tune_value_restored(r.current, out, int(sizeof out))), r.expected) << r.what;
        // Adding and taking off again gives back what the user had.
        char added[256], back[256];
        if (mem_tune_value(r.expected[0] ? r.expected : nullptr, added, int(sizeof added))[0]) {
            EXPECT_EQ(std::string(mem_tune_value_restored(added, back, int(sizeof back))), r.expected) << r.what;
        }
    }
}

TEST(MemTune, AValueTooLongToExtendIsLeftAlone)
{
    const std::string current(300, 'x');
    char out[256];
    EXPECT_STREQ(mem_tune_value(current.c_str(), out, int(sizeof out)), "");
}
