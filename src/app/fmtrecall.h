// Exact values behind rounded numbers on display: a displayed number followed by
// the recall mark and a tag reads back as the exact value.
#pragma once

// The exact value remembered for |value| under the one-character tag, with the
// sign of value; value itself when nothing matches or the tag is longer.
double fmt_recall_exact(double value, const char16_t* tag);
