#include "app/TraceSink.h"

#include <fmt/format.h>
#include <xxhash.h>

namespace sudsy::app {

TraceSink::TraceSink(std::string dataFolder) : state_(XXH64_createState()), dataFolder_(std::move(dataFolder)) {
    XXH64_reset(state_, 0);
}

TraceSink::~TraceSink() { XXH64_freeState(state_); }

void TraceSink::Write(engine::LogLevel level, int64_t frame, std::string_view text) {
    line_.clear();
    fmt::format_to(std::back_inserter(line_), "{} {} ", frame, engine::LogLevelName(level));
    if (dataFolder_.empty()) {
        line_.append(text);
    } else {
        for (size_t at = 0;;) {
            const size_t found = text.find(dataFolder_, at);
            if (found == std::string_view::npos) {
                line_.append(text.substr(at));
                break;
            }
            line_.append(text.substr(at, found - at)).append("<data>");
            at = found + dataFolder_.size();
        }
    }
    line_.push_back('\n');
    XXH64_update(state_, line_.data(), line_.size());
}

uint64_t TraceSink::Digest() const { return XXH64_digest(state_); }

std::string TraceSink::Hex() const { return fmt::format("{:016x}", Digest()); }

}  // namespace sudsy::app
