// Which shared GL context is the current one: caches of GL names check it, since names
// kept from an older context name nothing in a new one.
#pragma once

// Counts the shared contexts made so far.
unsigned ogl2_shared_context_generation();
