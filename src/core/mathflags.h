// Get and set helpers of the low four bits of a flag word.
#pragma once

// Reads and replaces single bits of an int: the get forms return 0 or 1, the with forms return a
// changed copy, and the set forms write that copy back through a pointer.
inline int math_flagbit0_get(int w) { return w & 1; }
inline int math_flagbit1_get(int w) { return (w >> 1) & 1; }
inline int math_flagbit2_get(int w) { return (w >> 2) & 1; }
inline int math_flagbit3_get(int w) { return (w >> 3) & 1; }

// Any nonzero on sets the bit and zero clears it, with the other bits kept: bit 1 set in 5 gives
// 7.
inline int math_flagbit_with(int w, int bit, int on) { return on ? (w | (1 << bit)) : (w & ~(1 << bit)); }
inline int math_flagbit1_with(int w, int on) { return math_flagbit_with(w, 1, on); }
inline int math_flagbit2_with(int w, int on) { return math_flagbit_with(w, 2, on); }
inline int math_flagbit3_with(int w, int on) { return math_flagbit_with(w, 3, on); }

inline void math_flagbit1_set(int* p, int on) { *p = math_flagbit_with(*p, 1, on); }
inline void math_flagbit2_set(int* p, int on) { *p = math_flagbit_with(*p, 2, on); }
inline void math_flagbit3_set(int* p, int on) { *p = math_flagbit_with(*p, 3, on); }
