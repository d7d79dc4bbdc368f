/*
 * Wraps XXH3 for one-shot and piecewise hashing, with the library's state held behind a pointer.
 */
#include "engine/base/Hash.h"

#include <new>

#include <xxhash.h>

namespace engine {

uint64_t Hash64(const void* data, size_t size, uint64_t seed) {
    // An empty view may carry a null pointer, which is not passed on.
    return XXH3_64bits_withSeed(size ? data : "", size, seed);
}

struct Hash64Stream::State {
    XXH3_state_t* xxh = XXH3_createState();
    State() {
        // Thrown before any use, so the other methods can rely on a non-null state.
        if (!xxh) throw std::bad_alloc();
    }
    ~State() { XXH3_freeState(xxh); }
};

Hash64Stream::Hash64Stream(uint64_t seed) : state_(std::make_unique<State>()) {
    XXH3_64bits_reset_withSeed(state_->xxh, seed);
}

Hash64Stream::~Hash64Stream() = default;

Hash64Stream& Hash64Stream::Add(const void* data, size_t size) {
    if (size) XXH3_64bits_update(state_->xxh, data, size);
    return *this;
}

uint64_t Hash64Stream::Value() const { return XXH3_64bits_digest(state_->xxh); }

}  // namespace engine
