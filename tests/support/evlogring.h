// Attaches a ring to an EventLog for the length of a test and decodes the
// records written into it, so that tests can assert event numbers and fields.
#pragma once
#include "core/eventlog.h"

#include <cstdint>
#include <string>
#include <vector>

struct EvlogValue {
    char type = 0;
    int64_t i = 0;  // integer kinds (sign-extended for the 32-bit ones)
    double d = 0;
    std::u16string text;   // S
    std::string text8;     // s
};

struct EvlogRecord {
    uint32_t offset = 0;
    uint32_t size = 0;
    uint32_t previous = 0;
    int category = 0;
    int level = 0;
    std::vector<EvlogValue> fields;
    // The R/r field, the event's message id (0 when none).
    int64_t message() const;
};

class EvlogTestRing {
public:
    explicit EvlogTestRing(uint32_t bytes = 1u << 16, int level = 8, EventLog* log = evlog_program());
    ~EvlogTestRing();
    EvlogTestRing(const EvlogTestRing&) = delete;
    EvlogTestRing& operator=(const EvlogTestRing&) = delete;

    uint8_t* ring() const { return ring_; }
    uint32_t bytes() const { return bytes_; }
    // Newest first, along the links; stops at a record whose mark or size is wrong.
    std::vector<EvlogRecord> records() const;
    // Decodes the record at an offset (size 0 when it is not a record).
    EvlogRecord decode(uint32_t offset) const;

private:
    EventLog* log_;
    uint8_t* old_ring_;
    int32_t old_level_;
    uint8_t* ring_;
    uint32_t bytes_;
};
