#pragma once
// An exact decimal number: a 96-bit integer mantissa, a sign and a power-of-ten scale (0..28).
// Addition, subtraction and comparison are exact and allocate nothing; division rounds to the
// 28th decimal place (ties to even). Used where counting in binary floats would drift.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Decimal {
public:
    static constexpr int kMaxScale = 28;

    constexpr Decimal() = default;
    static Decimal FromInt(int64_t value) { return Decimal(value, 0); }
    // A float rounded to 7 significant digits, as a float-to-decimal conversion does, so that
    // 0.02f becomes exactly 0.02.
    static Decimal FromFloat(float value);
    // A double rounded to 15 significant digits.
    static Decimal FromDouble(double value);
    static std::optional<Decimal> Parse(std::string_view text);

    Decimal operator+(const Decimal& o) const;
    Decimal operator-(const Decimal& o) const;
    Decimal operator-() const { return Decimal(-mantissa_, scale_); }
    Decimal operator/(const Decimal& o) const;  // throws std::domain_error on division by zero
    Decimal& operator+=(const Decimal& o) { return *this = *this + o; }
    Decimal& operator-=(const Decimal& o) { return *this = *this - o; }

    int Compare(const Decimal& o) const;
    bool operator==(const Decimal& o) const { return Compare(o) == 0; }
    bool operator<(const Decimal& o) const { return Compare(o) < 0; }
    bool operator<=(const Decimal& o) const { return Compare(o) <= 0; }
    bool operator>(const Decimal& o) const { return Compare(o) > 0; }
    bool operator>=(const Decimal& o) const { return Compare(o) >= 0; }

    double ToDouble() const;
    // Digits with as many decimals as the scale ("50", "49.98", "0.020").
    std::string ToString() const;
    int Scale() const { return scale_; }

private:
    __extension__ typedef __int128 Int;
    constexpr Decimal(Int mantissa, int scale) : mantissa_(mantissa), scale_(scale) {}
    static Decimal Normalised(Int mantissa, int scale);
    static Decimal FromScientific(const char* text);

    Int mantissa_ = 0;
    int scale_ = 0;
};

}  // namespace engine
