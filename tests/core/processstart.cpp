// Set for the whole process before the tests: a locale folder of its own (LOCPATH), where
// the tests that format in a user's locale compile it.
#include "support/processstart.h"

namespace {
const ProcessStart locales(process_start_locales);
}  // namespace
