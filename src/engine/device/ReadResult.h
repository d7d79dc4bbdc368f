#pragma once
// What a read of stored data found: a value, nothing at all, or a failure. A failure is never
// "nothing": a caller that took it for an absent value might write a fresh one over data it
// could not see.
#include <string>
#include <utility>

namespace engine {

enum class ReadStatus { Found, Absent, Failed };

template <class T>
struct ReadResult {
    ReadStatus status = ReadStatus::Absent;
    T value{};
    // For a failure: what went wrong, naming the file and the underlying message. Empty when the
    // source has already said so in the log (a store that could not be opened at all).
    std::string error;

    static ReadResult Hit(T v) { return {ReadStatus::Found, std::move(v), {}}; }
    static ReadResult Missing() { return {}; }
    static ReadResult Fail(std::string why) { return {ReadStatus::Failed, T{}, std::move(why)}; }

    bool Found() const { return status == ReadStatus::Found; }
    bool Absent() const { return status == ReadStatus::Absent; }
    bool Failed() const { return status == ReadStatus::Failed; }
    T ValueOr(T fallback) const { return Found() ? value : std::move(fallback); }
};

}  // namespace engine
