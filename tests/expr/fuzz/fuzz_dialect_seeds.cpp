// Writes the seed corpus of the expression dialect's fuzz target: typed texts with units,
// functions, several values and scripts that loop, build tables and call the libraries.
#include <string>
#include <vector>

#include "support/fuzzseeds.h"

int main(int argc, char** argv)
{
    const std::vector<std::string> seeds = {
        "1m + 20cm",
        "2*pi*3, sqrt(16); 5inch",
        "(1+2)*3 - -4 / 0.5, 1e3",
        "local t = {} for i = 1, 100 do t[i] = 100 - i end table.sort(t) return t[1]",
        "return string.rep('ab', 10):len() + #('x'):rep(3)",
        "while true do end",
        "local s = 0 for k, v in pairs({a = 1, b = 2}) do s = s + v end return s",
        "return math.floor(2.5) + math.max(1, 7) + tonumber('0x10')",
        "return (string.gsub('a.b.c', '%.', '')):len()",
    };
    return fuzz_seeds_main(argc, argv, seeds, "");
}
