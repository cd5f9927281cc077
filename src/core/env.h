// The process environment as the program reads it. The toolkit's and the libraries' threads
// read the environment at any time, so nothing of ours writes it once they may run: a value
// the program must change for itself, or a test must put in front of the real one, goes in
// an override table that only these readers see.
#pragma once

#include <optional>
#include <string>

// The value of a variable: the override when one is set (std::nullopt for one that reads as
// unset), else the environment's, else std::nullopt.
std::optional<std::string> env_read(const char* name);

// The value of a variable, or fallback when it is unset or empty.
std::string env_read_or(const char* name, const std::string& fallback);

// Puts value in front of the environment for env_read (nullptr: reads as unset), until
// env_override_clear gives the variable back to the environment. Safe from any thread.
void env_override_set(const char* name, const char* value);
void env_override_clear(const char* name);
// Whether name has an override, and its value (std::nullopt: reads as unset).
bool env_override_get(const char* name, std::optional<std::string>* value);

// Sets a variable of the process itself (nullptr removes it), for the toolkit, the C library
// and the libraries to see; only at start-up, while the process runs one thread: false, and
// nothing written, once a second thread runs.
bool env_start_set(const char* name, const char* value);
