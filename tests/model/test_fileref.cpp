/*
 * Tests the conversion between file paths and file URLs, and the model's table of file references
 * built on it. References are read from project blocks or added by path, then looked up by index
 * or id, compared, copied and removed. Indexes count from 1 and close up on removal, while ids
 * stay with their reference and are compared as unsigned numbers. Attribute values live in a
 * separate store keyed by index, so they have to follow when a reference moves.
 */
#include "model/fileref.h"

#include "model/fileurl.h"
#include "model/header.h"
#include "model/model.h"
#include "support/projwriter.h"

#include <gtest/gtest.h>

#include <string>

TEST(FileUrl, PathsAndUrls)
{
    struct Case {
        std::u16string path, url;
    } cases[] = {
        {u"D:\\lib\\oak.jpg", u"file:///D:/lib/oak.jpg"},
        {u"/home/me/dark oak.jpg", u"file:///home/me/dark%20oak.jpg"},
        {u"textures/oak.jpg", u"file:textures/oak.jpg"},
        {u"/p/\u00e9t\u00e9.png", u"file:///p/%C3%A9t%C3%A9.png"},
    };
    for (const Case& c : cases) {
        std::u16string url, back;
        ASSERT_TRUE(fileurl_from_path(c.path, &url));
        EXPECT_EQ(url, c.url);
        ASSERT_TRUE(fileurl_to_path(url, &back));
        std::u16string slashed = c.path;
        for (char16_t& ch : slashed)
            if (ch == u'\\') ch = u'/';
        EXPECT_EQ(back, slashed);
    }
    std::u16string out;
    // Refused are another scheme, an escape cut off after one digit, and %C3, which opens a
    // two-byte UTF-8 sequence that never continues.
    EXPECT_FALSE(fileurl_to_path(u"http://example.org/a", &out));
    EXPECT_FALSE(fileurl_to_path(u"file:///a%2", &out));
    EXPECT_FALSE(fileurl_to_path(u"file:///a%C3", &out));
}

TEST(FileRef, ReadResolvesRelativeReferencesAndCountsAboveTheTopBit)
{
    ProjectModel m{};
    // The document path must be set before reading, since relative URLs are resolved against its
    // folder, here /work/p.
    model_doc_path_set(&m, u"/work/p/plan.omo");
    ProjWriter w;
    w.int32s("FILE_OWN_PID", {3, 7, 9});
    w.text_pair("FILE_URL_STR_LEN", "FILE_URL_STR_TXT",
                {u"file:textures/oak.jpg", u"file:///D:/lib/oak.jpg", u"http://example.org/x.png"});
    PwOpened f(w, PwOrder::Little);
    ASSERT_EQ(fileref_blocks_read(f.stream, &m, f.r()), 0);
    ASSERT_EQ(fileref_count(&m), 3);
    EXPECT_EQ(std::u16string(fileref_url_get(&m, 1)), u"file:///work/p/textures/oak.jpg");
    EXPECT_EQ(std::u16string(fileref_url_get(&m, 2)), u"file:///D:/lib/oak.jpg");
    EXPECT_EQ(std::u16string(fileref_url_get(&m, 3)), u"http://example.org/x.png");
    char16_t path[64];
    EXPECT_EQ(fileref_path_get(&m, path, 64, 1), 0);
    EXPECT_EQ(std::u16string(path), u"/work/p/textures/oak.jpg");
    // Reading leaves the counter at the top bit although the highest id read is 9, so ids handed
    // out afterwards cannot meet those from the file. As signed numbers they would be negative and
    // sort before 3.
    EXPECT_EQ(uint32_t(fileref_last_id_get(&m)), 0x80000000u);
    int index = 0;
    ASSERT_EQ(fileref_append(&m, &index, 1), 0);
    EXPECT_EQ(uint32_t(fileref_id_from_index(&m, index)), 0x80000001u);
    EXPECT_EQ(fileref_index_from_id(&m, int32_t(0x80000001u)), 4);  // sorts after 3, 7 and 9
    EXPECT_EQ(fileref_index_from_id(&m, 7), 2);
    EXPECT_EQ(fileref_path_get(&m, path, 64, 4), 1);  // no URL
    // -1 is the highest unsigned id. The append fails without adding a row, so the count stays at
    // 4.
    fileref_last_id_set(&m, -1);
    EXPECT_EQ(fileref_append(&m, &index, 1), -8014);  // would wrap to "none"
    EXPECT_EQ(fileref_count(&m), 4);
    model_free_all(&m);
}

TEST(FileRef, FindOrAddMatchesPathsIgnoringCaseAndSeparators)
{
    ProjectModel m{};
    int index = -1;
    // An empty path is no error: the result is 1, and the index is set to 0 instead of keeping its
    // old value.
    EXPECT_EQ(fileref_find_or_add(&m, &index, u""), 1);
    EXPECT_EQ(index, 0);
    ASSERT_EQ(fileref_find_or_add(&m, &index, u"/p/tex/Oak.jpg"), 0);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(fileref_id_from_index(&m, 1), 1);
    EXPECT_EQ(std::u16string(fileref_url_get(&m, 1)), u"file:///p/tex/Oak.jpg");
    for (const char16_t* same : {u"/P/TEX/oak.JPG", u"\\p\\tex\\oak.jpg"}) {
        // Clearing the index first proves that the call itself reports the existing reference.
        index = 0;
        EXPECT_EQ(fileref_find_or_add(&m, &index, same), 0);
        EXPECT_EQ(index, 1);
    }
    ASSERT_EQ(fileref_find_or_add(&m, &index, u"D:\\lib\\pine.png"), 0);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(fileref_id_from_index(&m, 2), 2);
    // A path whose URL is too long: the new reference goes again, its id stays used.
    const std::u16string longer(3000, u'a');
    // The reference is appended before its URL is set, so the failure has to take the row away
    // again. Id 3 is spent, and the next reference would get 4.
    EXPECT_EQ(fileref_find_or_add(&m, &index, longer.c_str()), -8003);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(fileref_count(&m), 2);
    EXPECT_EQ(fileref_last_id_get(&m), 3);
    EXPECT_EQ(fileref_url_from_path(&m, 3, u"/x"), -8002);
    model_free_all(&m);
}

TEST(FileRef, RemoveCompareAndCopy)
{
    ProjectModel a{}, b{};
    int index = 0;
    for (const char16_t* p : {u"/a.png", u"/b.png", u"/c.png"}) ASSERT_EQ(fileref_find_or_add(&a, &index, p), 0);
    ASSERT_EQ(attrstore_add_double(fileref_attrstore(&a), 3, 5, 0, 2.5, 0), 0);
    // Removing the second reference moves the third to index 2, and its attribute 5 must be keyed
    // to 2 from then on.
    fileref_remove(&a, 2);
    ASSERT_EQ(fileref_count(&a), 2);
    EXPECT_EQ(fileref_id_from_index(&a, 2), 3);  // ids are not renumbered
    EXPECT_EQ(std::u16string(fileref_url_get(&a, 2)), u"file:///c.png");
    double v = 0;
    ASSERT_EQ(attrstore_get_double(fileref_attrstore(&a), 2, 5, &v), 0);  // the attributes moved along
    EXPECT_EQ(v, 2.5);
    fileref_remove(&a, 9);  // ignored
    EXPECT_EQ(fileref_count(&a), 2);

    ASSERT_EQ(fileref_append(&b, &index, 0), 0);
    EXPECT_LT(fileref_compare(&b, 1, &a, 1, nullptr), 0);  // no URL orders first
    // With a last argument of 0 the URL and attributes are copied but the id stays 0. The
    // comparison still reports equality, so ids play no part in it.
    ASSERT_EQ(fileref_copy_from(&b, 1, &a, 2, 0), 0);
    EXPECT_EQ(fileref_id_from_index(&b, 1), 0);
    EXPECT_EQ(fileref_compare(&a, 2, &b, 1, nullptr), 0);
    ASSERT_EQ(fileref_url_set(&b, 1, u"FILE:///C.PNG"), 0);
    EXPECT_EQ(fileref_compare(&a, 2, &b, 1, nullptr), 0);  // URLs compare ignoring case
    ASSERT_EQ(attrstore_set_double(fileref_attrstore(&b), 1, 5, 3.0, 0), 0);
    EXPECT_NE(fileref_compare(&a, 2, &b, 1, nullptr), 0);  // then the attribute values
    // With 1 the id comes along too, and the copy replaces both the changed URL and the attribute
    // value 3.0.
    ASSERT_EQ(fileref_copy_from(&b, 1, &a, 2, 1), 0);
    EXPECT_EQ(fileref_id_from_index(&b, 1), 3);
    EXPECT_EQ(fileref_compare(&a, 2, &b, 1, nullptr), 0);
    // The target must already exist: b holds a single reference, so index 2 is refused and not
    // appended.
    EXPECT_EQ(fileref_copy_from(&b, 2, &a, 1, 1), -8002);
    model_free_all(&a);
    model_free_all(&b);
}
