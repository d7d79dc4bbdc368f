#include "engine/core/Rational.h"

namespace engine {

bool IsWhole(const mpq_class& value) { return value.get_den() == 1; }

std::string DecimalText(const mpq_class& value, int maxFractionDigits) {
    mpq_class v = value;
    v.canonicalize();
    if (IsWhole(v)) return v.get_num().get_str();
    const bool negative = v < 0;
    mpq_class a = abs(v);
    mpz_class whole = a.get_num() / a.get_den();
    mpz_class rem = a.get_num() % a.get_den();
    // Appended piece by piece: `const char* + string` inserts at the front, which GCC 12 reports as
    // a false -Wrestrict in Release builds.
    std::string text = negative ? "-" : "";
    text += whole.get_str();
    text += '.';
    for (int i = 0; i < maxFractionDigits && rem != 0; ++i) {
        rem *= 10;
        mpz_class digit = rem / a.get_den();
        rem %= a.get_den();
        text += static_cast<char>('0' + digit.get_si());
    }
    return text;
}

mpz_class RoundToWhole(const mpq_class& value) {
    mpq_class a = abs(value);
    mpq_class shifted = a + mpq_class(1, 2);
    mpz_class whole = shifted.get_num() / shifted.get_den();
    return value < 0 ? mpz_class(-whole) : whole;
}

}  // namespace engine
