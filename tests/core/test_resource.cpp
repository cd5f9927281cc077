/*
 * Looks up embedded resources by type, name and language through resource_find. The build stamps
 * must be found with their exact byte sizes, while an unknown name, a different language or a null
 * type must give -8010.
 */
#include "core/resource.h"

#include <gtest/gtest.h>

#include <string>

TEST(Resource, BuildStampsAreNeutralUtf16Texts)
{
    const unsigned char* data = nullptr;
    size_t size = 0;
    ASSERT_EQ(resource_find(u"RCDATA", u"compile_date", 0, &data, &size), 0);
    ASSERT_EQ(size, 22u);  // "YYYY-MM-DD" and the terminating zero, two bytes each
    std::u16string date;
    // Joins the bytes low half first, so the result depends on neither host byte order nor
    // alignment.
    for (size_t i = 0; i + 1 < size; i += 2) date.push_back(char16_t(data[i] | (data[i + 1] << 8)));
    EXPECT_EQ(date.back(), u'\0');
    date.pop_back();
    ASSERT_EQ(date.size(), 10u);
    EXPECT_EQ(date[4], u'-');
    EXPECT_EQ(date[7], u'-');

    EXPECT_EQ(resource_find(u"RCDATA", u"COMPILE_TIME", 0, &data, &size), 0);
    EXPECT_EQ(size, 18u);
}

TEST(Resource, MissingNameOrLanguageIsMissingEntry)
{
    const unsigned char* data = nullptr;
    size_t size = 0;
    EXPECT_EQ(resource_find(u"RCDATA", u"NO_SUCH_RESOURCE", 0, &data, &size), -8010);
    EXPECT_EQ(resource_find(u"RCDATA", u"COMPILE_DATE", 0x0409, &data, &size), -8010);
    EXPECT_EQ(resource_find(nullptr, u"COMPILE_DATE", 0, &data, &size), -8010);
}
