// The byte output of the file devices (HPGL, DXF, PDF): a write function with its user
// data, and formatted writing whose numbers always use the C locale's decimal point.
#pragma once
#include <cstddef>
#include <cstdint>

struct PlotOutput {
    // Writes count elements of size bytes; returns the elements written.
    size_t (*write)(const void* data, size_t size, size_t count, void* user);
    void* user;
};

// 0, or -1 when fewer bytes were written (or the text could not be formatted).
int plot_out_bytes(const PlotOutput* out, const void* data, size_t n);
int plot_out_printf(const PlotOutput* out, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Formats into buf (size bytes) in the C locale: the length, or -1 when it did not fit.
int plot_format(char* buf, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));

// An output into a FILE* (user), for the export entry and tests.
size_t plot_out_file_write(const void* data, size_t size, size_t count, void* user);
