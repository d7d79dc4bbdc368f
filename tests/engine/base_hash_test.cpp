// Hash64 is XXH3 with 64 bits: the values must match the reference tool (xxhsum -H3), whatever
// way the bytes are handed over.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Hash.h"

namespace {

using engine::Hash64;
using engine::Hash64Stream;

TEST(Hash64, MatchesTheReferenceValues) {
    // printf '' | xxhsum -H3; printf 'Sudsy' | xxhsum -H3
    EXPECT_EQ(Hash64(std::string_view()), 0x2d06800538d394c2ull);
    EXPECT_EQ(Hash64(nullptr, 0), 0x2d06800538d394c2ull);
    EXPECT_EQ(Hash64("Sudsy"), 0xa6b135e7fb246c9dull);
    EXPECT_NE(Hash64("Sudsy", 1), Hash64("Sudsy")) << "the seed takes part";

    // Three 32-bit pixels must hash as their 12 bytes in memory, so the span's length counts
    // elements and has to be scaled by the element size.
    const std::vector<uint32_t> pixels = {0x11223344u, 0xAABBCCDDu, 0u};
    EXPECT_EQ(Hash64(std::span<const uint32_t>(pixels)),
              Hash64(std::string_view(reinterpret_cast<const char*>(pixels.data()), pixels.size() * 4)));
}

TEST(Hash64, PiecesHashAsTheWholeAndTheValueCanBeReadBetween) {
    std::string text;
    for (int i = 0; i < 500; ++i) text += static_cast<char>('a' + i % 26);  // past XXH3's 240-byte path
    for (const uint64_t seed : {0ull, 7ull}) {
        // 13 does not divide 500: the last piece starts at 494 and substr cuts it to 6 bytes. 500
        // hands over the whole text in one Add.
        for (const size_t piece : {1u, 13u, 64u, 240u, 500u}) {
            Hash64Stream stream(seed);
            for (size_t at = 0; at < text.size(); at += piece) {
                stream.Add(std::string_view(text).substr(at, piece));
                const std::string_view sofar = std::string_view(text).substr(0, std::min(text.size(), at + piece));
                // Reading the value after each piece must leave the stream able to take more,
                // since the same stream goes on to the next Add.
                ASSERT_EQ(stream.Value(), Hash64(sofar, seed)) << "piece " << piece << " at " << at;
            }
        }
    }
    Hash64Stream values;
    // The two values add 4 + 8 = 12 bytes with no padding between them; hashing a struct of both
    // would usually take in 4 padding bytes as well.
    values.AddValue(uint32_t{0x11223344u}).AddValue(uint64_t{5});
    const unsigned char bytes[] = {0x44, 0x33, 0x22, 0x11, 5, 0, 0, 0, 0, 0, 0, 0};  // little-endian
    EXPECT_EQ(values.Value(), Hash64(bytes, sizeof bytes));
}

}  // namespace
