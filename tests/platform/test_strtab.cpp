#include "platform/strtab.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

struct Row {
    int lang;
    int id;
    const char16_t* text;
};

// English is complete, German has one text of its own, 1036 (the UI language of
// nobody here) is not asked; an entry of count 0 counts as absent.
const Row rows[] = {
    {1033, 100, u"English 100"}, {1031, 100, u"Deutsch 100"}, {1031, 200, u"Nur Deutsch"},
    {1033, 300, u""},            {1031, 300, u"Leer auf Englisch"},
};

int injected(int lang, int id, const char16_t** text, int* count)
{
    for (const Row& r : rows) {
        if (r.lang != lang || r.id != id) continue;
        *text = r.text;
        *count = int(std::char_traits<char16_t>::length(r.text));
        return 1;
    }
    return 0;
}

struct Injected {
    Injected() { old = strtab_lookup_set(injected); }
    ~Injected() { strtab_lookup_set(old); }
    StrTabLookup old;
};

}  // namespace

TEST(StrTab, FallsBackFromUiLanguageToEnglishToGerman)
{
    Injected tables;
    EXPECT_EQ(std::u16string(strtab_load(100)), u"English 100");
    EXPECT_EQ(std::u16string(strtab_load(200)), u"Nur Deutsch");
    EXPECT_EQ(std::u16string(strtab_load(300)), u"Leer auf Englisch");  // count 0 is absent
    const char16_t* unknown = strtab_load(999);
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(unknown[0], 0);
}

TEST(StrTab, ResultsRotateThroughTenSlots)
{
    Injected tables;
    const char16_t* first = strtab_load(100);
    const char16_t* seen[9];
    for (int i = 0; i < 9; ++i) {
        seen[i] = strtab_load(200);
        EXPECT_NE(seen[i], first);
    }
    EXPECT_EQ(std::u16string(first), u"English 100");  // ten loads keep it
    const char16_t* eleventh = strtab_load(200);
    EXPECT_EQ(eleventh, first);
    EXPECT_EQ(std::u16string(first), u"Nur Deutsch");
}

// Each thread rotates through slots of its own: loads on another thread leave a text
// this one holds as it was.
TEST(StrTab, AnotherThreadsLoadsLeaveThisThreadsTexts)
{
    Injected tables;
    const char16_t* held = strtab_load(100);
    std::thread([] {
        for (int i = 0; i < 25; ++i) strtab_load(200);
    }).join();
    EXPECT_EQ(std::u16string(held), u"English 100");
}

TEST(StrTab, DestinationCopyIsWholeOrEmpty)
{
    Injected tables;
    char16_t dst[32] = u"old";
    strtab_load(100, dst, 32);
    EXPECT_EQ(std::u16string(dst), u"English 100");
    strtab_load(100, dst, 5);  // too small for the text and its terminator
    EXPECT_EQ(dst[0], 0);
    std::u16string big(64, u'x');
    strtab_load(999, big.data(), -1);
    EXPECT_EQ(big[0], 0);
}

TEST(StrTab, CompiledEnglishTableHoldsTheProgramsTexts)
{
    // The texts as the system shows them, typos included.
    EXPECT_EQ(std::u16string(strtab_load(6389)), u"File not found:");
    EXPECT_EQ(std::u16string(strtab_load(7042)), u"This is an omo file for the Viewer.\nFile cannot be opened in the modeller.");
    EXPECT_EQ(std::u16string(strtab_load(40329)), u"Measure distance point-point\nMeasure distance");
    EXPECT_EQ(std::u16string(strtab_load(27006)), u"Function \"{Name 1}\" called.");
    // Each language's own text, found by its language.
    const char16_t* text = nullptr;
    int count = 0;
    ASSERT_EQ(strtab_find(1033, 6389, &text, &count), 1);
    EXPECT_EQ(std::u16string(text, size_t(count)), u"File not found:");
    ASSERT_EQ(strtab_find(1031, 6389, &text, &count), 1);
    EXPECT_EQ(std::u16string(text, size_t(count)), u"Datei nicht gefunden:");
    ASSERT_EQ(strtab_find(1031, 40329, &text, &count), 1);
    EXPECT_EQ(std::u16string(text, size_t(count)), u"Abstand Punkt-Punkt messen\nAbstand messen");
    EXPECT_EQ(strtab_find(1036, 6389, &text, &count), 0);  // no French table
}
