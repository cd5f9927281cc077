// Writes the seed corpus of the dimension-settings fuzz target.
#include <string>
#include <vector>

#include "support/fuzzseeds.h"

namespace {

// The children go in unescaped, so a seed can hold nested elements and character references as
// written.
std::string doc(const std::string& children)
{
    return "<?xml version=\"1.0\"?><mass-definitions xmlns=\"http://example.org/dimension_settings/1.0\">" + children +
           "</mass-definitions>";
}

}  // namespace

int main(int argc, char** argv)
{
    // The first seed mixes decimal commas and points, a non-numeric value and an element inside
    // text; the second puts mass_lage both inside an unknown element and at the top level, beside
    // a character reference and an empty element.
    const std::vector<std::string> seeds = {
        doc("<mass_text_stift>2,7</mass_text_stift><mass_linien_stift>0</mass_linien_stift>"
            "<mass_dezimalen>12</mass_dezimalen><mass_in_ou>0,5</mass_in_ou><mass_ohne_mhl>0,5</mass_ohne_mhl>"
            "<mass_mit_dm_zeichen>abc</mass_mit_dm_zeichen><mass_font_name>Sans</mass_font_name>"
            "<mass_toleranz_minus>-0.1</mass_toleranz_minus><mass_stil_vortext>a<b>x</b>c</mass_stil_vortext>"),
        doc("<unknown><mass_lage>3</mass_lage><deeper/></unknown><mass_lage>2</mass_lage>"
            "<mass_stil_nachtext>&#x263a;</mass_stil_nachtext><mass_stil_untertext></mass_stil_untertext>"),
    };
    return fuzz_seeds_main(argc, argv, seeds, ".xml");
}
