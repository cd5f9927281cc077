// Attribute XML read into a store: keys and ids, value types, containers and failures.
#include <gtest/gtest.h>

#include "attributes/attrreg.h"
#include "attributes/attrstore.h"
#include "attributes/attrxml.h"
#include "attributes/xmlread.h"
#include "core/enc.h"
#include "core/seqcount.h"
#include "core/seqtree.h"

#include <string>
#include <vector>

namespace {

// Sets the attribute registry up for one test and frees it afterwards, so no test depends on what
// another one left registered.
struct Registry {
    Registry() { EXPECT_EQ(attr_registry_setup(), 0); }
    ~Registry() { attr_registry_free(); }
};

// Values of entity 1 as "key:type:row:code=value".
std::vector<std::string> dump(AttrStore* s)
{
    std::vector<std::string> out;
    int32_t start = 0, count = 0;
    if (seqtree_cnt_get(&s->index, 0, &start, &count) < 0) return out;
    for (int32_t k = start; k < start + count; ++k) {
        auto* v = static_cast<AttrValue*>(seqtree_at(&s->values, k, sizeof(AttrValue)));
        const uint32_t type = attr_value_type(v->type_word);
        // The row is bits 16 to 30 and the code bits 8 to 15; a word of 0x10402 prints as type 2,
        // row 1, code 4.
        std::string t = std::to_string(v->key) + ":" + std::to_string(type) + ":" +
                        std::to_string((v->type_word >> 16) & 0x7FFF) + ":" + std::to_string((v->type_word >> 8) & 0xFF);
        if (type == ATTR_STRING) t += "=" + enc_utf8_from_wide(v->payload.text);
        if (type == ATTR_DOUBLE) t += "=" + std::to_string(v->payload.number);
        if (type == ATTR_INT64) t += "=" + std::to_string(v->payload.integer);
        out.push_back(t);
    }
    return out;
}

// Reads the first element of xml (an attributes element) into entity 1 of store.
int read(AttrStore* store, const std::string& body)
{
    const std::string xml = "<attributes xmlns=\"http://xml.example.org" + enc_utf8_from_wide(XML_NS_ATTRIBUTES) + "\">" + body + "</attributes>";
    NormalizedXmlReader* r = nullptr;
    EXPECT_EQ(xml_reader_open_memory(&r, xml.data(), xml.size()), 0);
    // attrstore_read_xml expects the reader to stand on the attributes element already, so the
    // reader is moved there first.
    EXPECT_EQ(xml_next_element(r, 1), 0);
    const int rc = attrstore_read_xml(store, 1, r);
    xml_reader_free(r);
    return rc;
}

using V = std::vector<std::string>;

// The store is resized in SetUp and not in a constructor because ASSERT_EQ returns from the
// function it is used in, which a constructor doesn't allow.
struct AttrXml : ::testing::Test {
    Registry registry;
    AttrStore store{};
    void SetUp() override { ASSERT_EQ(attrstore_resize(&store, 1), 0); }
    void TearDown() override { attrstore_free(&store); }
};

TEST_F(AttrXml, KeysIdsAndTypedValues)
{
    // A known name gives the key, and an id must agree with it; an unknown name needs an id, which
    // becomes the key. Elements with neither are skipped together with their children, and an id
    // must not carry over to the next element. A missing type also skips the element.
    EXPECT_EQ(read(&store,
                   "<article-no t=\"s\">A123</article-no>"
                   "<unknown><deep t=\"s\">x</deep></unknown>"
                   "<unnamed t=\"dd\">no key and no id: its type is never read</unnamed>"
                   "<other id=\"777\" t=\"d\">1e3</other>"
                   "<name id=\"3\" t=\"s\">a_x0020_b_x002_c</name>"
                   "<count id=\"-5\" t=\"i\">12ab</count>"
                   "<notype id=\"9\">skipped</notype>"
                   "<again t=\"s\">no id after one with an id</again>"
                   "<empty id=\"8\" t=\"d\"/>"),
              0);
    // The result is in key order, not document order. "12ab" reads as 12, an empty double as 0,
    // and _x0020_ becomes a space, while _x002_ has only three digits and stays as text.
    EXPECT_EQ(dump(&store), (V{"-5:3:0:0=12", "2:1:0:0=A123", "3:1:0:0=a b_x002_c", "8:2:0:0=0.000000",
                               "777:2:0:0=1000.000000"}));
}

TEST_F(AttrXml, ContainersInDocumentOrderWithRowsAndCodes)
{
    // Everything inside goes under the one key 51, so insertion order alone preserves the nesting.
    // Children not named f and those without a type are left out.
    EXPECT_EQ(read(&store,
                   "<user-attri1 t=\"c\">"
                   "<f r=\"2\" t=\"s\">a</f><f r=\"1\" i=\"4\" t=\"d\">2.5</f><other t=\"s\">skip</other>"
                   "<f r=\"2\" t=\"c\"><f t=\"i\">7</f></f><f>no type</f>"
                   "</user-attri1>"),
              0);
    // The start (type 4, row 2) and end (type 5) belong to the inner container and enclose its 7;
    // the outer element writes no markers of its own.
    EXPECT_EQ(dump(&store), (V{"51:1:2:0=a", "51:2:1:4=2.500000", "51:4:2:0", "51:3:0:0=7", "51:5:0:0"}));
}

TEST_F(AttrXml, BadTypesAndContradictingIdsFail)
{
    // Each body must fail with -8008. The type "dd" fails here because the id makes the element
    // count, whereas an element without key or id never has its type read. For name, id 4
    // contradicts its key 3.
    const struct {
        const char* what;
        const char* body;
    } cases[] = {
        {"two letters", "<x id=\"5\" t=\"dd\">1</x>"},
        {"unknown letter", "<x id=\"5\" t=\"x\">1</x>"},
        {"id against key", "<name id=\"4\" t=\"s\">n</name>"},
        {"bad type in a container", "<x id=\"5\" t=\"c\"><f t=\"q\">1</f></x>"},
    };
    for (const auto& c : cases) {
        AttrStore s{};
        attrstore_resize(&s, 1);
        EXPECT_EQ(read(&s, c.body), -8008) << c.what;
        attrstore_free(&s);
    }
    // The values read before the failure stay.
    EXPECT_EQ(read(&store, "<name t=\"s\">kept</name><name id=\"4\" t=\"s\">n</name>"), -8008);
    EXPECT_EQ(dump(&store), (V{"3:1:0:0=kept"}));
}

TEST_F(AttrXml, CutInputIsReportedAndKindsWithoutStoreAreLeft)
{
    // The input ends inside the name element, so reading has to return an error and not pass the
    // cut text off as complete.
    const std::string xml = "<attributes><name t=\"s\">x";
    NormalizedXmlReader* r = nullptr;
    ASSERT_EQ(xml_reader_open_memory(&r, xml.data(), xml.size()), 0);
    xml_next_element(r, 1);
    EXPECT_LT(attrstore_read_xml(&store, 1, r), 0);
    // A kind without a store returns 1, distinct from success (0) and from errors (negative), and
    // a null model does no harm for such a kind.
    EXPECT_EQ(attrstore_read_xml_for_kind(nullptr, 99, 1, r), 1);
    xml_reader_free(r);
}

}  // namespace
