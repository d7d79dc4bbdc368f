/*
 * Builds each log line in a reused buffer and feeds it to a running hash, so the digest depends on
 * the lines' text and order.
 */
#include "app/TraceSink.h"

#include <fmt/format.h>

namespace sudsy::app {

void TraceSink::Write(engine::LogLevel level, int64_t frame, std::string_view text) {
    line_.clear();
    fmt::format_to(std::back_inserter(line_), "{} {} ", frame, engine::LogLevelName(level));
    // An empty folder must skip the search: it would match at the same position without advancing,
    // and the loop would not end.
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
    hash_.Add(line_);
}

uint64_t TraceSink::Digest() const { return hash_.Value(); }

std::string TraceSink::Hex() const { return fmt::format("{:016x}", Digest()); }

}  // namespace sudsy::app
