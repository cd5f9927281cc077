// What a test binary sets for the whole process before any test or thread runs: the
// variables the toolkit, the C library or a library must see (their threads read the
// environment at any time, so it is never written later). A binary registers its set-up
// with a ProcessStart object at namespace scope; the tests' main runs each, in order of
// registration, before the test framework starts.
#pragma once

#include <filesystem>

struct ProcessStart {
    explicit ProcessStart(void (*start)());
};

// Runs the registered set-ups (the tests' main, once).
void process_start_run();

// Locales compiled for the tests of this process: process_start_locales (a set-up) points
// LOCPATH at a fresh folder of the process's own, where test_locale_make compiles a locale
// source ("de_DE") as <name>.UTF-8 once; true when it is there. With LOCPATH set, the C
// library looks there and in its own folders, not in the machine's locale archive, so a
// test never depends on a locale the machine may lack.
void process_start_locales();
bool test_locale_make(const char* name);
const std::filesystem::path& test_locale_folder();
