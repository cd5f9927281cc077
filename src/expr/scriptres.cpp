#include "expr/scriptres.h"

#include "core/resource.h"

#include <string>

int script_resource_get(int id, const char** data, size_t* size)
{
    // Numeric resource ids are stored under their decimal text.
    std::u16string name;
    for (char c : std::to_string(id)) name.push_back(char16_t(c));
    const unsigned char* bytes = nullptr;
    size_t n = 0;
    if (resource_find(u"LUA", name.c_str(), 0, &bytes, &n) != 0) return -1;
    *data = reinterpret_cast<const char*>(bytes);
    *size = n;
    return 0;
}
