// Material library documents (".ommat") written for the reader's tests and fuzz seeds.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct ProjectModel;

// The namespaces as a library writes them: a host followed by the format's path.
extern const char* const kOmmatNs;
extern const char* const kOmmatAttrNs;

// A whole document: the root "ommat" in the namespace around the body.
std::string ommat_doc(const std::string& body, const std::string& ns = kOmmatNs);
// An "attributes" element in the attributes namespace around the values.
std::string ommat_attrs(const std::string& values);
// A library with one entry of each kind: unit cm, an attribute definition, material 7
// "Oak" with a split PNG preview, asset 3, symbol 5 (three vertices, two lines) and
// hatching 12 using that symbol.
std::string ommat_sample();
// Seed documents of the fuzz target.
std::vector<std::string> ommat_fuzz_seeds();
// Reads the bytes as a library into a fresh model and releases it; the reader's result.
int ommat_fuzz_one(const uint8_t* data, size_t size);
