// Set for the whole process before the tests, as the program's main does before the
// toolkit starts: the runtime loader's log switch.
#include "app/sysinfo.h"
#include "support/processstart.h"

namespace {
const ProcessStart program([] { xr_loader_quiet_start(); });
}  // namespace
