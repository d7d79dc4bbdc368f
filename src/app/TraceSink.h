#pragma once
// The run's trace: one 64-bit xxHash (XXH3) over every log line in order, each as
// "<frame> <level> <text>\n", with the data folder's path replaced by "<data>" so that runs in
// different temporary folders compare equal.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/base/Hash.h"
#include "engine/core/Log.h"

namespace sudsy::app {

class TraceSink final : public engine::LogSink {
public:
    explicit TraceSink(std::string dataFolder) : dataFolder_(std::move(dataFolder)) {}

    void Write(engine::LogLevel level, int64_t frame, std::string_view text) override;
    uint64_t Digest() const;
    // Sixteen lower-case hex digits.
    std::string Hex() const;

private:
    engine::Hash64Stream hash_;
    std::string dataFolder_;
    std::string line_;  // reused, so tracing allocates only when a line is longer than any before
};

}  // namespace sudsy::app
