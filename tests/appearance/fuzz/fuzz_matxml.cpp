// libFuzzer target of the material library (".ommat") reader.
#include <cstdint>

#include "attributes/attrreg.h"
#include "matxmlfiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const int registry = attr_registry_setup();  // the keys of attribute XML
    (void)registry;
    ommat_fuzz_one(data, size);
    return 0;
}
