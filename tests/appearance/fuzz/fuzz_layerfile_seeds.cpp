// Writes the seed corpus of the layer-file fuzz target: one file of each form, its first
// byte the form as the target reads it.
#include <string>
#include <vector>

#include "support/fuzzseeds.h"

int main(int argc, char** argv)
{
    std::string preset = std::string(1, '\0') + "head 1\nhead 2\n\nhead 3\n";
    for (int i = 1; i <= 3; ++i) preset += "layer\n  Name " + std::to_string(i) + "\t\n\n1,0,1,140,3\n";
    std::string sets = std::string(1, '\2') + "h\nh\nh\n2\n";
    for (const char* name : {"Doors", "Fronts"}) {
        sets += std::string("set\n") + name + "\n1\n";
        for (int i = 1; i <= 4; ++i) sets += i == 4 ? "0,1\n" : "1,1,0\n";
    }
    const std::vector<std::string> seeds = {
        preset,
        "\1[Layer_info]\nVersion=1\nSprache=english\nNumberOfLayers=300\n[DefaultValues]\nVisible=1\nPickable=0\n"
        "Pen=9\n[Layer_2]\nName=\"Fronts\"\nVisible=0\nLinetype=4\nPen=130\n[Layer_256]\nName=Last\n",
        sets,
        "\3[Layer_status_info]\nVersion=2\nAnzahl_Status=2\n[Vorgabewerte]\nPickbar=0\n[Layer_status_02]\n"
        "Status_Name=Doors\nStatus_Status=5\n[Status_02_Layer_003]\nSichtbar=0\n",
    };
    return fuzz_seeds_main(argc, argv, seeds, "");
}
