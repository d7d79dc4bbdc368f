/*
 * Copies SVG text tag by tag, writing a stop tag a second time right after the first.
 */
#include "engine/render/SvgStops.h"

namespace engine {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

bool IsStopTag(std::string_view tag) {
    size_t start = 0;
    while (start < tag.size() && IsSpace(tag[start])) ++start;
    size_t end = start;
    while (end < tag.size() && !IsSpace(tag[end])) ++end;
    return tag.substr(start, end - start) == "stop";
}

}  // namespace

std::string WithEveryGradientStopTwice(std::string_view svg) {
    std::string out;
    out.reserve(svg.size() + svg.size() / 8);
    size_t at = 0;
    for (;;) {
        const size_t open = svg.find('<', at);
        // Without the npos test, open + 1 would wrap to 0 and search from the start.
        const size_t close = open == std::string_view::npos ? open : svg.find('>', open + 1);
        if (close == std::string_view::npos) break;
        out.append(svg.substr(at, close + 1 - at));
        if (IsStopTag(svg.substr(open + 1, close - open - 1))) out.append(svg.substr(open, close + 1 - open));
        at = close + 1;
    }
    // Copies the tail as it is, an unclosed tag included; at never exceeds the size, so substr
    // cannot throw.
    out.append(svg.substr(at));
    return out;
}

}  // namespace engine
