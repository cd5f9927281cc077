/*
 * Builds small material library documents as strings and runs arbitrary bytes through the library
 * reader. The sample and the seeds are nested from the same two wrappers, one for the root and one
 * for attribute blocks, which keeps the namespaces in one place. The fuzz entry creates and
 * releases its own model and reader on each call, so a seed can be replayed by itself.
 */
#include "matxmlfiles.h"

#include "appearance/matxml.h"
#include "attributes/xmlread.h"
#include "model/model.h"

const char* const kOmmatNs = "http://xml.example.org/materials/1.0";
const char* const kOmmatAttrNs = "http://xml.example.org/attributes/1.0";

std::string ommat_doc(const std::string& body, const std::string& ns)
{
    // The body is pasted in without escaping, so it has to be markup already.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ommat xmlns=\"" + ns + "\">" + body + "</ommat>";
}

std::string ommat_attrs(const std::string& values)
{
    return "<attributes xmlns=\"" + std::string(kOmmatAttrNs) + "\">" + values + "</attributes>";
}

std::string ommat_sample()
{
    // The 8 PNG signature bytes, split over a text node, a CDATA section and a comment.
    const std::string preview = "<preview><image size=\"64\" type=\"image/jpeg\">/9j/</image>"
                                "<image size=\"32\" type=\"image/png\">iVBO<![CDATA[Rw0K]]><!-- c -->\n  GgoK</image>"
                                "</preview>";
    return ommat_doc(
        "<header><unit-system><length>cm</length></unit-system></header>"
        "<extension-attributes><extension-attribute id=\"4\" external-id=\"ext_x0041_\">" +
        ommat_attrs("") +
        "</extension-attribute></extension-attributes>"
        "<materials><material id=\"7\" name=\"Oak_x0020_light\" hidden=\"1\">" +
        ommat_attrs("<v id=\"900001\" t=\"i\">17</v>") + preview +
        "</material></materials>"
        "<assets><asset id=\"3\"><source url=\"tex/oak.jpg\"><ignored/></source></asset></assets>"
        "<symbols><symbol id=\"5\"><coordinates count=\"3\">0 0  2 1\n1 3</coordinates>"
        "<lines count=\"2\"><vertices>1 2 2 3</vertices><pen>4 5</pen><linetype>0 2</linetype><other/></lines>"
        "<source path=\"sym_x002F_tile.dxf\"/></symbol></symbols>"
        "<hatchings><hatching id=\"12\">" +
        ommat_attrs("<hatch-pattern t=\"i\">6</hatch-pattern><pattern-size t=\"d\">2.5</pattern-size>"
                    "<hatch-angle t=\"d\">30</hatch-angle><hatch-orientation t=\"i\">1</hatch-orientation>"
                    "<pattern-symbol t=\"i\">43</pattern-symbol><pattern-symbol t=\"i\">5</pattern-symbol>"
                    "<pattern-symbol t=\"i\">0</pattern-symbol><v id=\"62\" t=\"i\">7</v>") +
        "</hatching></hatchings>");
}

std::vector<std::string> ommat_fuzz_seeds()
{
    // The second seed declares two coordinates but gives one pair, and its line ends at vertex 9.
    // The third has a material without id or name and an element of no known kind.
    return {
        ommat_sample(),
        ommat_doc("<symbols><symbol id=\"1\"><coordinates count=\"2\">-1 -2</coordinates>"
                  "<lines count=\"1\"><vertices>1 9</vertices></lines></symbol></symbols>"),
        ommat_doc("<materials><material><preview><image size=\"1\" type=\"image/png\">QUJD</image></preview>"
                  "</material></materials><unknown><a/></unknown>"),
    };
}

int ommat_fuzz_one(const uint8_t* data, size_t size)
{
    ProjectModel* model = nullptr;
    // Without a model there is nothing to read into, and 0 keeps this apart from a reader error.
    if (model_create(&model, 0) < 0) return 0;
    NormalizedXmlReader* reader = nullptr;
    int rc = xml_reader_open_memory(&reader, reinterpret_cast<const char*>(data), size);
    // Runs only on an opened reader; otherwise the opening code is the result, and both objects
    // are still released below.
    if (rc == XML_S_OK) rc = mat_xml_read(model, reader, int64_t(size));
    xml_reader_free(reader);
    model_release(model);
    return rc;
}
