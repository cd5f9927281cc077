// Read-only resources compiled into the program (string tables, shader sources,
// scripts, textures, texts), found by type, name and language.
#pragma once
#include <cstddef>

struct ResourceEntry {
    const char16_t* type;
    const char16_t* name;
    int lang;               // language id; 0 = neutral
    const unsigned char* data;
    size_t size;            // bytes
};

// The generated table (resources/resources.list plus the build stamps).
extern const ResourceEntry resource_entries[];
extern const int resource_entry_count;

// Numeric resource ids are listed and looked up under their decimal text.
// Finds the resource of this type, name (both compared ignoring ASCII case) and
// language; 0 with data and size, -8010 when there is none.
int resource_find(const char16_t* type, const char16_t* name, int lang, const unsigned char** data,
                  size_t* size);
