#pragma once
// Fast 64-bit hashes (XXH3) for content, frames and traces: the same bytes give the same value
// on every machine and in every run. Not for secrets or identifiers that must not be guessed.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <type_traits>

namespace engine {

uint64_t Hash64(const void* data, size_t size, uint64_t seed = 0);
inline uint64_t Hash64(std::string_view bytes, uint64_t seed = 0) { return Hash64(bytes.data(), bytes.size(), seed); }
// Values whose bytes are all value (no padding), such as pixels or plain integers.
template <class T>
    requires std::has_unique_object_representations_v<T>
uint64_t Hash64(std::span<const T> values, uint64_t seed = 0) {
    return Hash64(values.data(), values.size_bytes(), seed);
}

// The same hash over bytes that arrive in pieces: Value() of the pieces equals Hash64 of them
// joined. Value() may be asked at any time and adding may go on after it.
class Hash64Stream {
public:
    explicit Hash64Stream(uint64_t seed = 0);
    ~Hash64Stream();
    Hash64Stream(const Hash64Stream&) = delete;
    Hash64Stream& operator=(const Hash64Stream&) = delete;

    Hash64Stream& Add(const void* data, size_t size);
    Hash64Stream& Add(std::string_view bytes) { return Add(bytes.data(), bytes.size()); }
    template <class T>
        requires std::has_unique_object_representations_v<T>
    Hash64Stream& AddValue(const T& value) {
        return Add(&value, sizeof value);
    }
    uint64_t Value() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace engine
