#pragma once
// Helpers for the exact rational numbers (GMP's mpq_class) used for money and large-number text.
#include <string>

#include <gmpxx.h>

namespace engine {

// The decimal text of a rational: the digits of a whole number ("0", "1234"), or a point and
// at most `maxFractionDigits` decimals, truncated, for a fraction ("0.125", "0.333...").
std::string DecimalText(const mpq_class& value, int maxFractionDigits = 30);
// The nearest whole number; halves go away from zero.
mpz_class RoundToWhole(const mpq_class& value);
bool IsWhole(const mpq_class& value);

}  // namespace engine
