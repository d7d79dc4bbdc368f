/*
 * Does decimal arithmetic on 128-bit integers, where a value is the mantissa divided by ten to the
 * power of the scale. Sums, quotients and converted floats end in Normalised, which trades decimal
 * places for room in the mantissa; Parse builds its result directly and refuses text instead of
 * rounding it. Equal values may have different scales, since trailing zeros can be kept, so
 * operands are brought to a common scale before they are added or compared. Division alone goes
 * through GMP, because its intermediate products outgrow 128 bits.
 */
#include "engine/core/Decimal.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include <gmpxx.h>

namespace engine {

namespace {

__extension__ typedef __int128 Int;
const Int kMaxMantissa = (Int(1) << 96) - 1;

// Ten to the power n, exact in Int up to n = 38; zero gives 1.
Int Pow10(int n) {
    Int r = 1;
    for (int i = 0; i < n; ++i) r *= 10;
    return r;
}

Int Abs(Int v) { return v < 0 ? -v : v; }

// Divides by 10 with round-half-to-even.
Int DivideBy10Even(Int v) {
    Int q = v / 10;
    Int r = v % 10;
    // The remainder has the sign of v, so it is made positive before it is compared with 5.
    if (r < 0) r = -r;
    // Ties go to the even neighbour: 25 gives 2, 35 gives 4 and -35 gives -4.
    if (r > 5 || (r == 5 && (q % 2 != 0))) q += v < 0 ? -1 : 1;
    return q;
}

mpz_class ToMpz(Int v) {
    const bool neg = v < 0;
    __extension__ typedef unsigned __int128 UInt;
    // The magnitude is passed to GMP as two 64-bit halves, and the sign is put back at the end.
    UInt u = neg ? static_cast<UInt>(-v) : static_cast<UInt>(v);
    mpz_class hi(static_cast<unsigned long>(u >> 64));
    mpz_class lo(static_cast<unsigned long>(u & 0xffffffffffffffffull));
    mpz_class r = (hi << 64) + lo;
    return neg ? mpz_class(-r) : r;
}

// Reads just the low two 64-bit halves of the magnitude, so the caller must pass a value that fits
// Int.
Int FromMpz(const mpz_class& z) {
    mpz_class a = abs(z);
    mpz_class lo = a & mpz_class("18446744073709551615");
    mpz_class hi = a >> 64;
    Int r = (Int(hi.get_ui()) << 64) | Int(lo.get_ui());
    return z < 0 ? -r : r;
}

}  // namespace

// Gives up decimal places one at a time until the mantissa fits 96 bits, and throws
// std::overflow_error if it is still too large at scale 0. Trailing zeros stay.
Decimal Decimal::Normalised(Int mantissa, int scale) {
    while (Abs(mantissa) > kMaxMantissa && scale > 0) {
        mantissa = DivideBy10Even(mantissa);
        --scale;
    }
    if (Abs(mantissa) > kMaxMantissa) throw std::overflow_error("decimal overflow");
    return Decimal(mantissa, scale);
}

Decimal Decimal::FromScientific(const char* text) {
    // "d.dddddde±XX": digits and a power of ten; trailing zeros of the fraction are dropped.
    Int mantissa = 0;
    int digitsAfterPoint = 0;
    bool afterPoint = false, negative = false;
    const char* p = text;
    if (*p == '-') {
        negative = true;
        ++p;
    }
    for (; *p && *p != 'e'; ++p) {
        if (*p == '.') {
            afterPoint = true;
            continue;
        }
        mantissa = mantissa * 10 + (*p - '0');
        if (afterPoint) ++digitsAfterPoint;
    }
    const int exponent = *p == 'e' ? std::atoi(p + 1) : 0;
    // 0.02f arrives as "2.000000e-02": mantissa 2000000 and scale 6 + 2 = 8, which the next loop
    // reduces to 2 at scale 2.
    int scale = digitsAfterPoint - exponent;
    while (scale > 0 && mantissa % 10 == 0) {
        mantissa /= 10;
        --scale;
    }
    // A negative scale means zeros before the point: "2.000000e+07" has scale -1 and becomes
    // 20000000 at scale 0.
    if (scale < 0) {
        mantissa *= Pow10(-scale);
        scale = 0;
    }
    while (scale > kMaxScale) {
        mantissa = DivideBy10Even(mantissa);
        --scale;
    }
    return Normalised(negative ? -mantissa : mantissa, scale);
}

Decimal Decimal::FromFloat(float value) {
    if (value == 0) return {};
    char buf[32];
    // One digit before the point and six after it make the seven significant digits.
    std::snprintf(buf, sizeof buf, "%.6e", static_cast<double>(value));
    return FromScientific(buf);
}

Decimal Decimal::FromDouble(double value) {
    if (value == 0) return {};
    char buf[40];
    // Fifteen significant digits hide binary noise: 0.1 + 0.2 prints as 3.00000000000000e-01 and
    // becomes 0.3.
    std::snprintf(buf, sizeof buf, "%.14e", value);
    return FromScientific(buf);
}

// Accepts a sign, digits and one point, so "5." and ".5" pass, while "-", "." and "1e3" give
// nullopt. Trailing zeros count towards the scale: "0.020" is 20 at scale 3.
std::optional<Decimal> Decimal::Parse(std::string_view text) {
    if (text.empty()) return std::nullopt;
    size_t i = 0;
    bool negative = false;
    if (text[0] == '-' || text[0] == '+') {
        negative = text[0] == '-';
        i = 1;
    }
    Int mantissa = 0;
    int scale = 0;
    bool point = false, digits = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (c < '0' || c > '9') return std::nullopt;
        digits = true;
        if (Abs(mantissa) > kMaxMantissa / 10) return std::nullopt;
        mantissa = mantissa * 10 + (c - '0');
        if (point) {
            // A 29th decimal place is refused even when it is a zero.
            if (++scale > kMaxScale) return std::nullopt;
        }
    }
    if (!digits) return std::nullopt;
    return Decimal(negative ? -mantissa : mantissa, scale);
}

Decimal Decimal::operator+(const Decimal& o) const {
    // The larger scale wins: 1.5 + 0.25 adds 150 and 25 to give 175 at scale 2.
    const int scale = scale_ > o.scale_ ? scale_ : o.scale_;
    const Int a = mantissa_ * Pow10(scale - scale_);
    const Int b = o.mantissa_ * Pow10(scale - o.scale_);
    return Normalised(a + b, scale);
}

Decimal Decimal::operator-(const Decimal& o) const { return *this + (-o); }

int Decimal::Compare(const Decimal& o) const {
    const int scale = scale_ > o.scale_ ? scale_ : o.scale_;
    const Int a = mantissa_ * Pow10(scale - scale_);
    const Int b = o.mantissa_ * Pow10(scale - o.scale_);
    return a < b ? -1 : (a > b ? 1 : 0);
}

Decimal Decimal::operator/(const Decimal& o) const {
    if (o.mantissa_ == 0) throw std::domain_error("decimal division by zero");
    // Exact quotient p/q, then the shortest scale that is exact, or scale 28 rounded half-even.
    const mpz_class p = ToMpz(mantissa_) * ToMpz(Pow10(o.scale_));
    const mpz_class q = ToMpz(o.mantissa_) * ToMpz(Pow10(scale_));
    mpz_class ten(10), factor(1);
    // Each round adds one decimal place and divides afresh, so the first zero remainder gives the
    // shortest exact result: 1 / 8 stops at scale 3 with 125.
    for (int scale = 0; scale <= kMaxScale; ++scale) {
        mpz_class num = p * factor;
        mpz_class quot, rem;
        mpz_tdiv_qr(quot.get_mpz_t(), rem.get_mpz_t(), num.get_mpz_t(), q.get_mpz_t());
        // Also stops when one more digit might not fit the mantissa: 200 / 3 ends at scale 27.
        const bool last = scale == kMaxScale || abs(quot) * 10 > ToMpz(kMaxMantissa);
        if (rem == 0 || last) {
            if (rem != 0) {
                const mpz_class twice = abs(rem) * 2;
                const int order = cmp(twice, abs(q));
                const bool odd = (quot % 2) != 0;
                // The direction comes from the operands' signs, because a quotient truncated to 0
                // has no sign of its own.
                if (order > 0 || (order == 0 && odd)) quot += ((num < 0) != (q < 0)) ? -1 : 1;
            }
            return Normalised(FromMpz(quot), scale);
        }
        factor *= ten;
    }
    return {};
}

double Decimal::ToDouble() const {
    return static_cast<double>(mantissa_) / static_cast<double>(Pow10(scale_));
}

std::string Decimal::ToString() const {
    Int v = Abs(mantissa_);
    std::string digits;
    // Runs at least once so that zero prints as "0". The padding below then leaves a digit before
    // the point: 5 at scale 2 becomes "005" and then "0.05".
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(v % 10)));
        v /= 10;
    } while (v > 0);
    while (static_cast<int>(digits.size()) <= scale_) digits.insert(digits.begin(), '0');
    if (scale_ > 0) digits.insert(digits.end() - scale_, '.');
    if (mantissa_ < 0) digits.insert(digits.begin(), '-');
    return digits;
}

}  // namespace engine
