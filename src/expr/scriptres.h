// Lua scripts compiled into the program, found by their numeric resource id.
#pragma once
#include <cstddef>

// Resource id of the initialisation script of numeric evaluation.
constexpr int SCRIPT_ID_VARI_PRET_INIT = 44092;

// The bytes of script resource id; 0, or -1 when there is no such script.
int script_resource_get(int id, const char** data, size_t* size);
