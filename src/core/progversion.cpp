/*
 * Hands out the version text that the build supplies as ORMIX_VERSION.
 */
#include "core/progversion.h"

const char* str_program_version() { return ORMIX_VERSION; }
