/*
 * Turns the number of a file kind into the filters of a file dialog. file_kind_filters finds the
 * kind's row in a fixed table and sends its entries, and for some kinds a shared set of 3D
 * formats, through add_split to a callback. With file_filter_add_to_list as that callback they end
 * up in a FileFilterList, where file_filter_add builds the label and the pattern as heap strings.
 * The list owns those strings until file_filter_list_free releases them.
 */
#include "ui2/filekind.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "core/memheap.h"
#include "core/str.h"
#include "platform/strtab.h"

namespace {

// One entry of a kind: c marks an entry added only with combined entries; exts is a
// blank-separated list.
struct Entry {
    bool combined;
    // The string table id of the filter's label; it is looked up only when file_filter_add builds
    // the text.
    int id;
    const char16_t* exts;
};

// One row of the table. ext is the default extension and has at most 7 units, as in ".omcurv",
// because file_kind_filters copies it with a bound of 8. With extras_3d the row's own entries are
// followed by those of file_kind_3d_extras.
struct Kind {
    int kind;
    const char16_t* ext;
    int description;
    bool extras_3d;
    std::vector<Entry> entries;
};

// Built on the first call and kept for the rest of the run, so the reference stays valid. The kind
// numbers have gaps (25, 26 and 43, for instance), so a row must be found by its number and not by
// its index. The order of a row's entries is the order in which the filters are added.
const std::vector<Kind>& kinds()
{
    static const std::vector<Kind> table = {
        {1, u".omo", 6302, false, {{true, 6302, u".omo .omox"}, {false, 6302, u".omo"}, {false, 6303, u".omox"}, {false, 10331, u".omov"}}},
        {2, u".omov", 6302, false, {{false, 6302, u".omov"}}},
        {3, u".omox", 6303, false, {{true, 6303, u".omox .omo"}, {false, 6303, u".omox"}, {false, 6302, u".omo"}, {false, 10331, u".omov"}}},
        {4, u".per", 6306, false, {{false, 6306, u".per"}}},
        {5, u".sol", 6308, false, {{false, 6308, u".sol"}}},
        {6, u".omhlin", 6342, false, {{false, 6342, u".omhlin"}}},
        {7, u".omcurv", 6334, false, {{false, 6334, u".omcurv .kur"}, {false, 6336, u".omcurv"}, {false, 6335, u".kur"}}},
        {8, u".omcurv", 6334, false, {{false, 6334, u".omcurv"}}},
        {9, u".ommat", 6503, false, {{true, 6503, u".ommat .mat"}, {false, 6503, u".ommat"}, {false, 6330, u".mat"}}},
        {10, u".stl", 6368, true, {{false, 6368, u".stl"}}},
        {11, u".jpg", 4156, false, {{false, 4156, u".jpg .tif"}, {false, 4157, u".jpg"}, {false, 4158, u".tif"}}},
        {12, u".asp", 6501, true, {{false, 6501, u".asp"}}},
        {13, u".txt", 4166, true, {{false, 4166, u".txt"}}},
        {14, u".din", 4162, false, {{false, 4162, u".din"}}},
        {15, u".dgn", 6369, false, {{false, 6369, u".dgn"}}},
        {16, u".dwg", 4167, true, {{false, 4167, u".dwg"}}},
        {17, u".dxf", 6360, true, {{false, 6360, u".dxf"}}},
        {18, u".dwg", 6379, true, {{false, 6379, u".dwg"}}},
        {19, u".exe", 6363, false, {{false, 6363, u".exe"}}},
        {20, u".ini", 6364, false, {{false, 6364, u".ini"}}},
        {21, u".dma", 6362, false, {{false, 6362, u".dma"}}},
        {22, u".emf", 4156, false, {{true, 4156, u".pdf .emf .dxf .plt .jpg .tif .png"}, {false, 6360, u".dxf"}, {false, 6365, u".emf"},
                                    {false, 6347, u".plt"}, {false, 4157, u".jpg"}, {false, 4158, u".tif"}, {false, 4159, u".png"},
                                    {false, 4160, u".bmp"}}},
        {23, u".svg", 6366, true, {{false, 6366, u".svg"}}},
        {24, u".txt", 21658, false, {{false, 21658, u".txt"}}},
        {27, u".*", 6358, false, {{false, 6358, u".*"}}},
        {28, u".jpg", 4156, false, {{true, 4156, u".jpg .tif .png .bmp"}, {false, 4157, u".jpg"}, {false, 4158, u".tif"},
                                    {false, 4159, u".png"}, {false, 4160, u".bmp"}}},
        {29, u".jpg", 4156, false, {{false, 4157, u".jpg"}}},
        {30, u".3ds", 6374, false, {{false, 6374, u".3ds"}}},
        {31, u".grd", 6405, false, {{false, 6405, u".grd"}}},
        {32, u".omlist", 6406, false, {{false, 6406, u".omlist"}}},
        {33, u".dgm", 6407, true, {{false, 6407, u".dgm"}}},
        {34, u".csv", 22827, false, {{false, 22823, u".csv .txt"}, {false, 22824, u".csv .txt"}, {false, 24210, u".csv .txt"},
                                     {false, 22822, u".txt .tsv .tab"}, {false, 22826, u".xml"}, {false, 22825, u".html .htm"},
                                     {false, 25923, u".xml"}, {false, 25915, u".stk"}}},
        {35, u".omplot", 6408, false, {{true, 6408, u".omplot .omo"}, {false, 6408, u".omplot"}, {false, 6408, u".omo"}}},
        {36, u".exe", 24221, false, {{true, 24220, u".exe .bat .vbs .ps1 .lnk"}}},
        {37, u".xcs", 6506, false, {{false, 6506, u".xcs"}}},
        {38, u".mpr", 6505, false, {{false, 6505, u".mpr"}}},
        {39, u".cix", 6507, false, {{false, 6507, u".cix"}}},
        {40, u".jpg", 4156, false, {{false, 4156, u".jpg .png"}, {false, 4157, u".jpg"}, {false, 4159, u".png"}}},
        {41, u".skp", 6375, true, {{false, 6375, u".skp"}}},
        {42, u".obj", 6376, true, {{false, 6376, u".obj"}}},
        {44, u".omlbl", 6408, false, {{true, 6408, u".omlbl .omplot"}, {false, 6408, u".omlbl"}, {false, 6408, u".omplot"}}},
        {45, u".xml", 6377, true, {{false, 6377, u".xml"}}},
        {46, u".json", 6378, true, {{false, 6378, u".json"}}},
        {47, u".omxcam", 6502, false, {{false, 6502, u".omxcam"}}},
        {49, u".stp", 6388, false, {{true, 6388, u".stp .step .p21"}, {false, 6388, u".stp"}, {false, 6388, u".step"}, {false, 6388, u".p21"}}},
        {50, u".ommat", 6503, false, {{false, 6503, u".ommat"}}},
        {51, u".hdr", 4156, false, {{true, 4156, u".hdr .jpg .tif .png .bmp"}, {false, 4161, u".hdr"}, {false, 6510, u".pfm"},
                                    {false, 4157, u".jpg"}, {false, 4158, u".tif"}, {false, 4159, u".png"}, {false, 4160, u".bmp"}}},
        {52, u".ommat", 6504, false, {{false, 6504, u".ommat .mat"}, {false, 6503, u".ommat"}, {false, 6330, u".mat"}}},
        {53, u".ncc", 6508, false, {{false, 6508, u".ncc"}}},
        {54, u".f4g", 6509, false, {{false, 6509, u".f4g"}}},
        {55, u".jpg", 4156, false, {{true, 4156, u".jpg .tif .png .bmp .hdr"}, {false, 4157, u".jpg"}, {false, 4158, u".tif"},
                                    {false, 4159, u".png"}, {false, 4160, u".bmp"}, {false, 4161, u".hdr"}, {false, 6510, u".pfm"}}},
        {57, u".omlog", 6511, false, {{false, 6511, u".omlog"}}},
        {58, u".mp4", 6512, false, {{false, 6512, u".mp4"}, {true, 6512, u".mp4 .mov .avi"}, {false, 6512, u".mp4"},
                                    {false, 6512, u".mov"}, {false, 6512, u".avi"}}},
        {59, u".glb", 6513, false, {{true, 6513, u".gltf .glb"}, {false, 6514, u".glb"}, {false, 6513, u".gltf"}}},
        {60, u".ompen", 6515, false, {{false, 6515, u".ompen"}}},
        {61, u".omcol", 6515, false, {{false, 6515, u".omcol"}}},
        {62, u".omlay", 6516, false, {{false, 6516, u".omlay"}, {true, 6516, u".omlay .txt"}, {false, 6516, u".omlay"}, {false, 6516, u".txt"}}},
        {63, u".omstat", 6517, false, {{false, 6517, u".omstat"}, {true, 6517, u".omstat .txt"}, {false, 6517, u".omstat"},
                                       {false, 6517, u".txt"}}},
        {64, u".omo", 4165, true, {{false, 4165, u".omo"}}},
    };
    return table;
}

// Calls add with the blank-separated extensions of exts.
void add_split(FileFilterAdd add, void* user, int id, const char16_t* exts)
{
    std::vector<std::u16string> parts;
    std::u16string current;
    for (const char16_t* p = exts;; ++p) {
        // The terminator closes a part just as a blank does, so the last extension is not lost.
        // Empty parts are dropped, which makes doubled or trailing blanks harmless: ".stp .step
        // .p21" gives three parts.
        if (*p == u' ' || *p == 0) {
            if (!current.empty()) parts.push_back(current);
            current.clear();
            if (*p == 0) break;
        } else {
            current.push_back(*p);
        }
    }
    // The pointers are taken only once parts is complete, since a growing vector moves its strings
    // and would leave earlier pointers dangling.
    std::vector<const char16_t*> pointers;
    for (const std::u16string& s : parts) pointers.push_back(s.c_str());
    // The pointers die with this call, so a callback that keeps the extensions must copy them. The
    // null path means that no file name goes into the label.
    add(user, id, nullptr, int(pointers.size()), pointers.data());
}

// Takes the block from the memory heap because file_filter_list_free gives it back there. ".omo"
// needs 5 units with its terminator; null means that the allocation failed.
char16_t* heap_copy(const std::u16string& s)
{
    auto* out = static_cast<char16_t*>(mem_heap_malloc((s.size() + 1) * sizeof(char16_t)));
    if (!out) return nullptr;
    for (size_t i = 0; i < s.size(); ++i) out[i] = s[i];
    out[s.size()] = 0;
    return out;
}

}  // namespace

// Appends one filter and returns the new count, or 0 when memory ran out; the count and the
// entries already in the list then stay as they were. With the extensions .jpg and .tif the text
// is the label followed by " (*.jpg; *.tif)" and the spec is "*.jpg;*.tif".
int file_filter_add(FileFilterList* list, int id, const char16_t* path, int n, const char16_t* const* extensions)
{
    std::u16string format = strtab_load(id);
    std::u16string text;
    size_t at = format.find(u"%s");
    // Only the first %s is replaced, by the part of the path after its last slash: "/t/parts.xml"
    // puts in "parts.xml". Without a path the label is used unchanged.
    if (path && at != std::u16string::npos) {
        const char16_t* name = path;
        for (const char16_t* p = path; *p; ++p)
            if (*p == u'/' || *p == u'\\') name = p + 1;
        text = format.substr(0, at) + name + format.substr(at + 2);
    } else {
        text = format;
    }
    std::u16string shown, spec;
    for (int i = 0; i < n; ++i) {
        // The shown form has a blank after each semicolon for reading; the spec has none, as its
        // pieces are the patterns themselves.
        shown += (i ? u"; *" : u"*") + std::u16string(extensions[i]);
        spec += (i ? u";*" : u"*") + std::u16string(extensions[i]);
    }
    // Caps the text at 515 units and the spec at 255, terminators not counted; what lies beyond is
    // cut off.
    text = (text + u" (" + shown + u")").substr(0, 515);
    spec = spec.substr(0, 255);
    if (list->count == list->capacity) {
        // The room goes from 16 to 32 to 64 entries. The list takes the new block and capacity
        // only after the call succeeded, so the two always agree.
        int capacity = list->capacity ? list->capacity * 2 : 16;
        auto* grown = static_cast<FileFilter*>(mem_heap_realloc(list->entries, size_t(capacity) * sizeof(FileFilter)));
        if (!grown) return 0;
        list->entries = grown;
        list->capacity = capacity;
    }
    // Both copies are made before a slot is used; if either fails, the other is released and the
    // count stays, so no entry with a null string gets into the list.
    FileFilter entry{heap_copy(text), heap_copy(spec)};
    if (!entry.text || !entry.spec) {
        mem_heap_free(entry.text);
        mem_heap_free(entry.spec);
        return 0;
    }
    list->entries[list->count++] = entry;
    return list->count;
}

// Frees the strings before the array that holds their pointers. The list is reset afterwards and
// can be filled again from empty.
void file_filter_list_free(FileFilterList* list)
{
    for (int i = 0; i < list->count; ++i) {
        mem_heap_free(list->entries[i].text);
        mem_heap_free(list->entries[i].spec);
    }
    mem_heap_free(list->entries);
    *list = FileFilterList{};
}

// Fits file_filter_add to the callback type; list must point to a FileFilterList. The result is
// dropped, so a filter that could not be added is left out and the walk goes on.
void file_filter_add_to_list(void* list, int id, const char16_t* path, int n, const char16_t* const* extensions)
{
    file_filter_add(static_cast<FileFilterList*>(list), id, path, n, extensions);
}

// Adds the 13 formats that droptarget.cpp also lists as open_extensions; a format added here
// belongs there as well. The joined entry comes first and includes own, while the single entries
// leave own out, because the kind's row has already added it. For ".stl" with combined set that
// makes 1 joined and 12 single entries; a null own keeps all 13.
void file_kind_3d_extras(const char16_t* own, int combined, FileFilterAdd add, void* user)
{
    if (combined) add_split(add, user, 4165, u".omo .omox .dwg .dxf .3ds .obj .skp .stl .asp .dgm .json .xml .txt");
    static const Entry singles[] = {
        {false, 6302, u".omo"}, {false, 6303, u".omox"}, {false, 6379, u".dwg"}, {false, 6360, u".dxf"},
        {false, 6374, u".3ds"}, {false, 6376, u".obj"},  {false, 6375, u".skp"}, {false, 6368, u".stl"},
        {false, 6501, u".asp"}, {false, 6407, u".dgm"},  {false, 6378, u".json"}, {false, 6377, u".xml"},
        {false, 4166, u".txt"},
    };
    for (const Entry& e : singles)
        if (!own || str_compare(own, e.exts, 1) != 0) add_split(add, user, e.id, e.exts);
}

// default_extension may be null, description_id may not. An unknown kind sets the description to
// 0, adds nothing and leaves default_extension untouched, so the caller has to initialise it. Kind
// 9 gives .ommat and .mat as two filters; with combined set, one filter for both comes before
// them.
void file_kind_filters(char16_t* default_extension, int* description_id, int kind, int combined, int, FileFilterAdd add,
                       void* user)
{
    *description_id = 0;
    for (const Kind& k : kinds()) {
        if (k.kind != kind) continue;
        if (default_extension) str_copy_bounded(default_extension, k.ext, 8);
        *description_id = k.description;
        for (const Entry& e : k.entries)
            if (!e.combined || combined) add_split(add, user, e.id, e.exts);
        if (k.extras_3d) file_kind_3d_extras(k.ext, combined, add, user);
        return;
    }
}
