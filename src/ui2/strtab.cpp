/*
 * Turns a numeric id into its text by scanning a fixed table from start to end, and hands the text
 * back in one of ten static buffers used in turn. A caller can also have the text copied into its
 * own buffer, which is the way to keep it for longer. An id that is not in the table goes the same
 * way with an empty text, so the result is never null.
 */
#include "ui2/strtab.h"

#include "core/str.h"

namespace {

// One table row. The text is a string literal, so it lives as long as the program and needs no
// freeing.
struct Entry {
    int id;
    const char16_t* text;
};

// English texts of the ids the program uses so far; the full tables come with the
// resource loader.
const Entry english[] = {
    {7257, u"Rectangle"},          {7258, u"Circle"},
    {8455, u"Block"},              {8456, u"Cylinder"},
    {8457, u"Sphere"},             {8458, u"Cone"},
    {8459, u"Ring"},               {8460, u"Pyramid"},
    {8461, u"Tube"},               {8463, u"Profile"},
    {8464, u"Revolve"},            {8465, u"Sweep"},
    {8469, u"NURSS"},              {8470, u"Loft"},
    {8472, u"Coons"},              {8474, u"3D text"},
    {8477, u"Archimedeans"},       {8479, u"Star Object"},
    {8526, u"My macro"},           {8527, u"My groove"},
    {8775, u"Super ellipse"},      {8778, u"Ellipse"},
    {8781, u"Rectangle rounded"},  {8789, u"Shamrock"},
    {10412, u"Tetrahedron"},       {10413, u"Cube"},
    {10414, u"Octahedron"},        {10415, u"Dodecahedron"},
    {10416, u"Icosahedron"},       {10572, u"Hyperboloid"},
    {10573, u"Paraboloid"},        {10574, u"Ellipsoid"},
    {10575, u"Snail"},             {10576, u"Spiral Object"},
    {10577, u"Moebius Object"},    {10578, u"Harmonics"},
    {10635, u"Dodecahedron star"}, {10636, u"Icosahedron star"},
    {10852, u"TetraTrunc"},        {10865, u"Duerers Solid"},
    {13012, u"Not available"},     {14253, u"File size:"},
    {14306, u"Face part"},         {14308, u"Curve extrude"},
    {14315, u"Truncated cone"},    {14319, u"Edge part"},
    {14320, u"Associative Section"}, {14328, u"Boolean deformed"},
    {14330, u"Multiple copy"},     {14333, u"Topologically changed"},
    {14334, u"Bezier deformed"},   {14335, u"Bezier control"},
    {14337, u"DXF object"},        {14338, u"STL-object"},
    {14357, u"HPGL data"},         {14360, u"Total part"},
    {14361, u"Frozen section"},    {14362, u"Drill holes"},
    {14363, u"Separated footprint"}, {14364, u"Wall 2D"},
    {14365, u"Wall 3D"},           {14366, u"Rounded block"},
    {14371, u"Laid flat"},         {14372, u"Nested"},
    {14373, u"Hole laid flat"},    {14374, u"Stock parts"},
    {14375, u"Router path laid flat"}, {14377, u"Relief"},
    {20774, u"Handle"},            {21037, u"My holes"},
    {21055, u"Point part"},        {21952, u"Parallel block"},
    {21953, u"Validated elements"}, {22115, u"Sine wave"},
    {22146, u"Pie"},               {22303, u"Triangle"},
    {22304, u"Milling path"},      {24214, u"Engraving text"},
    {24299, u"Iso Surface"},       {24325, u"Arc"},
    {24327, u"Ribs"},              {24337, u"Ribs Sweap"},
    {25602, u"Created by plug-in"}, {25830, u"Lightsource"},
    {6389, u"Filenot found:"},
    {7042, u"Ths is a omo for Viewer.\nFile cannot be opened in the modeller."},
    {10040, u"Warning: This file comes from a more recent\nORMIX version and cannot be read properly!"},
    {13957, u"Part %d is invalid."},
    {23689, u"File is corrupt:"},
    {21974, u"The windows for drawing with OpenGL could not be created. Please check, that graphics "
            u"hardware and -driver capable of OpenGL drawing are properly installed."},
    {21975, u"The currently active video-card or -driver may be insufficient to run the ORMIX modeller correctly."},
    {21976, u"The currently active video-card is possibly a weak on-board chip. If your computer has multiple "
            u"graphics-cards, then please change the driver settings to use a powerful one for running the "
            u"ORMIX modeller."},
    {21978, u"Video-driver vendor: "},
    {21979, u"Video-driver: "},
    {21980, u"Driver-Version: "},
    {21981, u"OpenGL-Version: "},
    {21009, u"Original layers"},
    {21097, u"Solid"},             {21098, u"Dashes"},
    {21099, u"Dash Dot"},          {21100, u"Small Dashes"},
    {21101, u"Dash Dot Dot"},      {22059, u"Lt 6"},
    {22060, u"Lt 7"},              {22061, u"Lt 8"},
    {22062, u"Lt 9"},              {22063, u"Lt 10"},
};

// Ten results can be in use at once, for instance several texts passed to one call. The eleventh
// call writes over the buffer returned by the first, so a pointer must not be stored.
char16_t ring[10][1024];
int ring_next = 0;

} // namespace

// Texts come back as they stand in the table: a placeholder such as the %d of id 13957 is left for
// the caller to fill in.
const char16_t* strtab_load(int id, char16_t* dst, int size)
{
    // Stays in force when no row matches.
    const char16_t* text = u"";
    // The rows are not sorted by id, so the scan cannot stop early at a larger id or be replaced
    // by a binary search.
    for (const Entry& e : english)
        if (e.id == id) text = e.text;
    char16_t* slot = ring[ring_next];
    // Wraps from 9 back to 0. The counter is plain shared state, so calls must not overlap between
    // threads.
    ring_next = (ring_next + 1) % 10;
    // A table text has to fit 1024 units to come back whole.
    str_copy_bounded(slot, text, 1024);
    // With the default size of -1 nothing is copied even if dst is given. The copy is taken from
    // the table text, not from the slot, so only size limits it.
    if (dst && size > 0) str_copy_bounded(dst, text, size_t(size));
    return slot;
}
