// The normalised XML reader and its helpers: node sequences, text collection, subtrees,
// name escapes and Base64.
#include <gtest/gtest.h>

#include "attributes/xmlread.h"
#include "core/enc.h"
#include "core/memheap.h"

#include <climits>
#include <string>

namespace {

// Opens a reader over a string of XML and frees it when the scope ends, also when an ASSERT leaves
// the test early. The tests drive that one reader forward, by single nodes or from element to
// element, and ask about the node it stands on. Each step uses up input, so the order of the calls
// is part of what a test checks. The helpers for text and subtrees move the same reader and must
// leave it where the next step can go on. The number, name and Base64 tests work on plain strings
// and need no reader.
struct Doc {
    NormalizedXmlReader* r = nullptr;
    // ASSERT macros return from the function, which a constructor does not allow, so a failed open
    // is recorded with EXPECT.
    explicit Doc(const std::string& xml) { EXPECT_EQ(xml_reader_open_memory(&r, xml.data(), xml.size()), XML_S_OK); }
    ~Doc() { xml_reader_free(r); }
};

// A null name becomes visible text, so a comparison fails with a readable message instead of
// building a string from null.
std::string utf8(const char16_t* s) { return s ? enc_utf8_from_wide(s) : std::string("<null>"); }

std::string name_of(NormalizedXmlReader* r)
{
    const char16_t* n = nullptr;
    xml_reader_local_name(r, &n);
    return utf8(n);
}

// Every node as "type:name" (elements) or "type" (others), to the end of input.
std::string nodes(NormalizedXmlReader* r)
{
    std::string out;
    int type = 0;
    int rc;
    while ((rc = xml_reader_read(r, &type)) == XML_S_OK) {
        out += std::to_string(type);
        if (type == XML_NODE_ELEMENT || type == XML_NODE_END_ELEMENT) out += ":" + name_of(r);
        out += " ";
    }
    // The loop ends on an error as well as at the end of input; this check tells the two apart.
    EXPECT_EQ(rc, XML_S_FALSE);
    return out;
}

TEST(XmlReader, EmptyElementsComeAsStartAndEnd)
{
    // The declaration, the comment and the processing instruction are never reported: the first
    // read lands on a, the second on b.
    Doc d("<?xml version=\"1.0\"?><!-- c --><a><?pi x?><b k=\"1\"/></a>");
    int type = 0;
    ASSERT_EQ(xml_reader_read(d.r, &type), XML_S_OK);
    EXPECT_EQ(type, XML_NODE_ELEMENT);
    ASSERT_EQ(xml_reader_read(d.r, &type), XML_S_OK);
    EXPECT_EQ(name_of(d.r), "b");
    // Starts at -1 so that a call which leaves the count unwritten is noticed.
    int count = -1;
    xml_reader_attribute_count(d.r, &count);
    EXPECT_EQ(count, 1);
    ASSERT_EQ(xml_reader_read(d.r, &type), XML_S_OK);
    EXPECT_EQ(type, XML_NODE_END_ELEMENT);
    // The synthetic end still reports the element's name, but no attributes.
    EXPECT_EQ(name_of(d.r), "b");
    // Asks the reader itself for the type: it must agree with what the read handed out, although b
    // has no end tag in the input.
    xml_reader_node_type(d.r, &type);
    EXPECT_EQ(type, XML_NODE_END_ELEMENT);
    xml_reader_attribute_count(d.r, &count);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(xml_reader_move_to_first_attribute(d.r), XML_S_FALSE);
    EXPECT_EQ(xml_reader_is_empty_element(d.r), 0);
    ASSERT_EQ(xml_reader_read(d.r, &type), XML_S_OK);
    EXPECT_EQ(type, XML_NODE_END_ELEMENT);
    EXPECT_EQ(name_of(d.r), "a");
    EXPECT_EQ(xml_reader_read(d.r, &type), XML_S_FALSE);
}

TEST(XmlReader, WhiteSpaceIsKeptAndPassedOverByNextElement)
{
    Doc d("<a>\n  <b/>\n</a>");
    // 1 is a start, 15 an end and 13 white space. The single tag of b gives both "1:b" and "15:b",
    // and the line breaks around it give the two 13s.
    EXPECT_EQ(nodes(d.r), "1:a 13 1:b 15:b 13 15:a ");
    Doc e("<a>\n  <b/>\n</a>");
    EXPECT_EQ(xml_next_element(e.r, 1), 0);
    EXPECT_EQ(xml_next_element(e.r, 1), 0);
    EXPECT_EQ(name_of(e.r), "b");
    EXPECT_EQ(xml_next_element(e.r, 0), 0);  // stays on the current element
    // The result is 0 on a start and 1 on an end: first the end of b, then the end of a. After
    // that no element is left, which is an error and not another 1.
    EXPECT_EQ(xml_next_element(e.r, 1), 1);
    EXPECT_EQ(xml_next_element(e.r, 1), 1);
    EXPECT_EQ(xml_next_element(e.r, 1), XML_E_UNEXPECTED);
}

TEST(XmlReader, RefusesDoctypesAndBrokenInput)
{
    const struct {
        const char* what;
        const char* xml;
        int expected;
    } cases[] = {
        {"doctype", "<!DOCTYPE a [<!ENTITY x \"yy\">]><a>&x;</a>", XML_E_DTD_PROHIBITED},
        {"external entity", "<!DOCTYPE a SYSTEM \"file:///etc/passwd\"><a/>", XML_E_DTD_PROHIBITED},
        {"unclosed", "<a><b></a>", XML_E_SYNTAX},
        {"not xml", "\x01\x02garbage", XML_E_SYNTAX},
    };
    for (const auto& c : cases) {
        Doc d(c.xml);
        int type = 0, rc = XML_S_OK;
        // An error may come after good nodes: "<a><b></a>" can yield a and b before the wrong end
        // tag is met. The limit of ten reads keeps a reader that never fails from hanging the
        // test.
        for (int k = 0; k < 10 && rc == XML_S_OK; ++k) rc = xml_reader_read(d.r, &type);
        EXPECT_EQ(rc, c.expected) << c.what;
    }
}

TEST(XmlReader, ExpectElementComparesNameAndNamespaceExactly)
{
    Doc d("<m:lib xmlns:m=\"urn:x\"><plain/></m:lib>");
    xml_next_element(d.r, 1);
    EXPECT_EQ(xml_expect_element(d.r, u"lib", u"urn:x", 1), 0);
    EXPECT_EQ(xml_expect_element(d.r, u"Lib", u"urn:x", 1), XML_E_UNEXPECTED);
    // With 0 as the last argument a mismatch is the answer 1 instead of an error. A null namespace
    // means "in no namespace", not "any", so m:lib does not match it.
    EXPECT_EQ(xml_expect_element(d.r, u"lib", nullptr, 0), 1);
    xml_next_element(d.r, 1);
    EXPECT_EQ(xml_expect_element(d.r, u"plain", nullptr, 1), 0);
}

TEST(XmlReader, NamespaceGivenByItsPathMatchesAnyHost)
{
    const struct {
        const char16_t* uri;
        const char16_t* ns;
        int expected;
    } cases[] = {
        {u"http://a.example/materials/1.0", XML_NS_MATERIALS, 1},
        {u"/materials/1.0", XML_NS_MATERIALS, 1},
        {u"http://a.example/materials/1.0/", XML_NS_MATERIALS, 0},
        {u"http://a.example/attributes/1.0", XML_NS_MATERIALS, 0},
        {u"materials/1.0", XML_NS_MATERIALS, 0},
        {u"", XML_NS_MATERIALS, 0},
        {nullptr, nullptr, 1},
        {u"urn:x/materials/1.0", u"urn:x", 0},  // a full URI is matched whole
    };
    // Here 1 means a match, while xml_expect_element below answers 0 for one.
    for (const auto& c : cases) EXPECT_EQ(xml_namespace_matches(c.uri, c.ns), c.expected);
    Doc d("<m:lib xmlns:m=\"http://h.example/materials/1.0\"/>");
    xml_next_element(d.r, 1);
    EXPECT_EQ(xml_expect_element(d.r, u"lib", XML_NS_MATERIALS, 1), 0);
    EXPECT_EQ(xml_expect_element(d.r, u"lib", XML_NS_ATTRIBUTES, 0), 1);
}

TEST(XmlCodec, DecimalIntegersStopAtTheirLimitsAndReportTheirEnd)
{
    const char16_t* end = nullptr;
    // Leading blanks are skipped and the parse stops at the first character that is no digit, so
    // the end points at " 7".
    EXPECT_EQ(xml_parse_int64(u"  -42 7", &end), -42);
    EXPECT_EQ(std::u16string(end), u" 7");
    // Without digits the end stays at the start of the text, which is how a caller tells "no
    // number" from a real 0.
    EXPECT_EQ(xml_parse_int64(u"x1", &end), 0);
    EXPECT_EQ(std::u16string(end), u"x1");
    EXPECT_EQ(xml_parse_int64(u"-", &end), 0);
    EXPECT_EQ(xml_parse_int64(u"99999999999999999999", nullptr), INT64_MAX);
    EXPECT_EQ(xml_parse_int64(u"-99999999999999999999", nullptr), INT64_MIN);
    // The value fits 64 bits but not an int, so it stops at INT_MAX instead of losing its upper
    // bits.
    EXPECT_EQ(xml_parse_int(u"4000000000"), INT_MAX);
    EXPECT_EQ(xml_parse_int(nullptr), 0);
}

TEST(XmlText, CollectsAcrossCommentsAndCdataAndSkipsChildren)
{
    Doc d("<r><a>1<!--c-->2<![CDATA[3]]></a><b>a<c>b<d/></c>c</b><e/><f> x </f><g>abcdef</g></r>");
    xml_next_element(d.r, 1);
    char16_t* text = nullptr;
    xml_next_element(d.r, 1);
    // The call leaves the reader on the end of a, so the next step reaches b. The caller owns the
    // text and frees it with mem_heap_free.
    ASSERT_EQ(xml_read_text_alloc(&text, d.r), 0);
    EXPECT_EQ(utf8(text), "123");
    mem_heap_free(text);
    xml_next_element(d.r, 1);
    ASSERT_EQ(xml_read_text_alloc(&text, d.r), 0);
    // The child c is dropped with all it contains, and the text after it is still collected.
    EXPECT_EQ(utf8(text), "ac");
    mem_heap_free(text);
    xml_next_element(d.r, 1);
    ASSERT_EQ(xml_read_text_alloc(&text, d.r), 0);
    // An empty element succeeds with a null text, so callers must not take 0 to mean that there is
    // a string.
    EXPECT_EQ(text, nullptr);
    // A fixed buffer: white space kept unless skipped; a long text is cut and terminated.
    char16_t buffer[4];
    xml_next_element(d.r, 1);
    EXPECT_EQ(xml_read_text(buffer, 4, d.r, 0), 0);
    EXPECT_EQ(utf8(buffer), " x ");
    xml_next_element(d.r, 1);
    // Four units hold three characters and the terminator, so "abcdef" becomes "abc" and the
    // result 1 reports the cut.
    EXPECT_EQ(xml_read_text(buffer, 4, d.r, 0), 1);
    EXPECT_EQ(utf8(buffer), "abc");
    EXPECT_EQ(xml_next_element(d.r, 1), 1);  // the end of r: the reader went past g
}

TEST(XmlText, SkipSubtreeStopsAtTheOpenElementLimit)
{
    auto nested = [](int levels) {
        std::string xml;
        for (int k = 0; k < levels; ++k) xml += "<n>";
        for (int k = 0; k < levels; ++k) xml += "</n>";
        return "<r>" + xml + "<after/></r>";
    };
    Doc ok(nested(200));
    xml_next_element(ok.r, 1);
    xml_next_element(ok.r, 1);
    // The skip ends with the outermost n, so the next element found is its sibling "after".
    EXPECT_EQ(xml_skip_subtree(ok.r), 0);
    EXPECT_EQ(xml_next_element(ok.r, 1), 0);
    EXPECT_EQ(name_of(ok.r), "after");
    Doc deep(nested(300));
    xml_next_element(deep.r, 1);
    xml_next_element(deep.r, 1);
    EXPECT_LT(xml_skip_subtree(deep.r), 0);
    // The input ends with elements still open, which must be an error and not a finished skip.
    Doc cut("<r><a><b>");
    xml_next_element(cut.r, 1);
    xml_next_element(cut.r, 1);
    EXPECT_LT(xml_skip_subtree(cut.r), 0);
}

TEST(XmlCodec, UnescapesNameEscapes)
{
    const struct {
        const char16_t* in;
        const char* out;
        bool same;  // no escape: the input itself comes back
    } cases[] = {
        {u"a_x0020_b", "a b", false},
        {u"a_x002_b", "a_x002_b", true},
        {u"a_X0020_b", "a_X0020_b", true},
        {u"_x0041__x00e9_", "A\xc3\xa9", false},
        {u"plain", "plain", true},
    };
    // One buffer serves all the names and is freed once after the loop.
    XmlNameBuffer buffer{};
    for (const auto& c : cases) {
        const char16_t* out = nullptr;
        ASSERT_EQ(xml_unescape_name(&out, c.in, &buffer), 0);
        EXPECT_EQ(utf8(out), c.out) << c.out;
        // Compares pointers, not text: a name without a valid escape is handed back uncopied, so
        // the result must not be freed and lives no longer than the input.
        EXPECT_EQ(out == c.in, c.same) << c.out;
    }
    // Starts non-null to show that a null name overwrites the result and still succeeds.
    const char16_t* out = u"x";
    EXPECT_EQ(xml_unescape_name(&out, nullptr, &buffer), 0);
    EXPECT_EQ(out, nullptr);
    xml_name_buffer_free(&buffer);
}

TEST(XmlCodec, Base64GroupsPaddingAndCarriedBits)
{
    const struct {
        const char16_t* in;
        const char* bytes;
        int rc;
    } cases[] = {
        {u"TWFu", "Man", 0},
        {u"TWE=", "Ma", 0},
        {u"TQ==", "M", 0},
        {u"TW\r\nFu", "Man", 0},
        {u"TW", "", 1},
        {u"TW!u", "", -8003},
        {u"TW\u00e9u", "", -8003},
    };
    for (const auto& c : cases) {
        XmlBytes bytes{};
        // Four digits of 6 bits make three bytes. "TW" has just 12 bits, so it returns 1 and
        // delivers nothing.
        EXPECT_EQ(xml_base64_decode(&bytes, c.in, std::char_traits<char16_t>::length(c.in), nullptr, nullptr), c.rc);
        if (c.rc >= 0) {
            EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes.data), bytes.length), c.bytes);
        }
        xml_bytes_free(&bytes);
    }
    // Two digits carried into the next call complete the group.
    XmlBytes bytes{};
    uint32_t bits = 0;
    int count = 0;
    // The first four digits give "Man"; T and W stay behind as 12 bits. F and u in the next call
    // bring them to 24, and the second "Man" is appended to the same bytes.
    EXPECT_EQ(xml_base64_decode(&bytes, u"TWFuTW", 6, &bits, &count), 1);
    EXPECT_EQ(count, 12);
    EXPECT_EQ(xml_base64_decode(&bytes, u"Fu", 2, &bits, &count), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes.data), bytes.length), "ManMan");
    xml_bytes_free(&bytes);
}

}  // namespace
