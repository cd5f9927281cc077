// Writes the bundled sample project (a small kitchen) to the path given, and beside it
// the material library its materials name, with the textures the library points to.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "appearance/img.h"
#include "core/memheap.h"
#include "support/projscene.h"

namespace {

namespace fs = std::filesystem;

// A texture of 256 x 256 texels, BGRA, made from its texel function (red, green, blue in
// 0..1 of x and y in 0..1), written as a PNG file.
template <class Texel>
bool texture_write(const fs::path& path, Texel texel)
{
    constexpr int kSide = 256;
    std::vector<uint8_t> px(size_t(kSide) * kSide * 4);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            double rgb[3];
            texel(x / double(kSide), y / double(kSide), rgb);
            uint8_t* p = &px[(size_t(y) * kSide + x) * 4];
            for (int k = 0; k < 3; ++k) p[2 - k] = uint8_t(std::lround(std::fmin(1, std::fmax(0, rgb[k])) * 255));
            p[3] = 255;
        }
    ImageInfo info{};
    info.format = 0, info.width = kSide, info.height = kSide;
    uint8_t* png = nullptr;
    size_t length = 0;
    if (img_memory_png_write(&png, &length, &info, px.data(), 0, 0) != 0) return false;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(png), std::streamsize(length));
    mem_heap_free(png);
    return bool(out);
}

// Small repeatable noise in 0..1.
double noise(int x, int y)
{
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return double(h ^ (h >> 16)) / 4294967295.0;
}

// Oak: light and dark bands of growth rings along the board, their edges wavy.
void oak(double x, double y, double* rgb)
{
    const double ring = 0.5 + 0.5 * std::sin(2 * M_PI * (9 * y + 0.35 * std::sin(2 * M_PI * (x + 0.2 * y))));
    const double fine = noise(int(x * 256), int(y * 64)) * 0.08;
    const double light[3] = {0.80, 0.62, 0.40}, dark[3] = {0.58, 0.40, 0.22};
    for (int k = 0; k < 3; ++k) rgb[k] = dark[k] + (light[k] - dark[k]) * ring * ring - fine;
}

// Slate: dark grey with lighter specks.
void slate(double x, double y, double* rgb)
{
    const double n = noise(int(x * 256), int(y * 256));
    const double v = 0.24 + 0.06 * noise(int(x * 32), int(y * 32)) + (n > 0.93 ? 0.25 : 0);
    rgb[0] = v, rgb[1] = v * 1.02, rgb[2] = v * 1.08;
}

// One material of the library: its name, sRGB colour and, when it has one, its texture
// (the asset's id) drawn at size x size millimetres, and how it lies on the parts.
std::string material(int id, const char* name, const double* rgb, int asset, double size)
{
    std::string a = "<material id=\"" + std::to_string(id) + "\" name=\"" + name + "\">"
                    "<attributes xmlns=\"http://xml.example.org/attributes/1.0\">";
    for (int k = 0; k < 3; ++k) a += "<color-srgb t=\"d\">" + std::to_string(rgb[k]) + "</color-srgb>";
    a += "<diffuse t=\"d\">0.9</diffuse>";
    if (asset) {
        // A reference is three values marked as one (code 1): the kind (33, a file
        // reference), its id and its owner (none), written as the values of a container.
        // Plain numbers would be no reference: resolving the material from the library
        // would then leave its picture behind.
        a += "<texture-asset t=\"c\"><f t=\"i\" i=\"1\">33</f><f t=\"i\" i=\"1\">" + std::to_string(asset) +
             "</f><f t=\"i\" i=\"1\">0</f></texture-asset>";
        a += "<texture-mapping t=\"i\">1</texture-mapping>";
        a += "<texture-size t=\"d\">" + std::to_string(size) + "</texture-size><texture-size t=\"d\">" +
             std::to_string(size) + "</texture-size>";
    }
    return a + "</attributes></material>";
}

bool library_write(const fs::path& folder)
{
    if (!texture_write(folder / "kitchen-oak.png", oak) || !texture_write(folder / "kitchen-slate.png", slate))
        return false;
    const double oak_rgb[3] = {0.72, 0.53, 0.32}, white[3] = {0.94, 0.93, 0.90}, slate_rgb[3] = {0.27, 0.28, 0.30};
    std::ofstream out(folder / "kitchen.ommat");
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<ommat xmlns=\"http://xml.example.org/materials/1.0\">"
           "<header><unit-system><length>mm</length></unit-system></header><materials>"
        << material(1, "Oak", oak_rgb, 1, 400) << material(2, "White_x0020_lacquer", white, 0, 0)
        << material(3, "Slate", slate_rgb, 2, 600)
        << "</materials><assets>"
           "<asset id=\"1\"><source url=\"kitchen-oak.png\"/></asset>"
           "<asset id=\"2\"><source url=\"kitchen-slate.png\"/></asset>"
           "</assets></ommat>\n";
    return bool(out);
}

}  // namespace

int main(int argc, char** argv)
{
    // --long-cell: the sample with one door named past its parts-list column, the input
    // of the desktop case that the column cuts the name on screen as on paper.
    const bool long_cell = argc == 3 && std::string(argv[1]) == "--long-cell";
    if (argc != 2 && !long_cell) {
        std::fprintf(stderr, "usage: samplegen [--long-cell] <output.omo>\n");
        return 2;
    }
    const char* path = argv[argc - 1];
    ProjScene sample = projscene_sample();
    if (long_cell)
        for (SceneBox& b : sample.boxes)
            if (b.name == u"Base 60 II door") b.name = u"Larder door with a handle bar along its top edge";
    if (!sample.writer().write_path(path, PwOrder::Little)) {
        std::fprintf(stderr, "samplegen: cannot write %s\n", path);
        return 1;
    }
    const fs::path folder = fs::absolute(path).parent_path();
    if (!library_write(folder)) {
        std::fprintf(stderr, "samplegen: cannot write the material library into %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
