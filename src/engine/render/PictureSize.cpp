#include "engine/render/PictureSize.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <set>

#include <fmt/format.h>

#include "engine/assets/AssetStore.h"
#include "engine/base/Quote.h"

namespace engine {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

[[noreturn]] void Refuse(const std::string& file, const std::string& why) { throw AssetError(file + ": " + why); }

PictureSize Checked(double width, double height, float ppu, const std::string& file, std::string_view how = {}) {
    if (!(width <= kMaxAtlasSide && height <= kMaxAtlasSide))
        Refuse(file, fmt::format("the picture would be {:.0f} x {:.0f} pixels{}, more than the {} an atlas holds on a side",
                                 width, height, how, kMaxAtlasSide));
    return {std::max(1, static_cast<int>(width)), std::max(1, static_cast<int>(height)), ppu};
}

PictureSize MeasurePng(std::string_view bytes, const std::string& file) {
    static constexpr unsigned char kMagic[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    auto at = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    bool png = bytes.size() >= 24 && bytes.substr(12, 4) == "IHDR";
    for (size_t i = 0; png && i < 8; ++i) png = at(i) == kMagic[i];
    if (!png) Refuse(file, "not a PNG picture (no PNG header)");
    auto be32 = [&](size_t i) { return uint32_t{at(i)} << 24 | uint32_t{at(i + 1)} << 16 | uint32_t{at(i + 2)} << 8 | at(i + 3); };
    const uint32_t w = be32(16), h = be32(20);
    if (w == 0 || h == 0) Refuse(file, fmt::format("the PNG declares {} x {} pixels", w, h));
    return Checked(w, h, 100, file);
}

// A length as the root <svg> element gives it, in pixels at 96 per inch; nothing when it is
// relative (to a viewport or font the picture does not have) or not above zero.
std::optional<double> SvgLength(std::string_view text, const char* attribute, const std::string& file) {
    // Space after the number is fine, space before it is not (the rasteriser reads no number then).
    std::string_view t = text;
    while (!t.empty() && IsSpace(t.back())) t.remove_suffix(1);
    double value = 0;
    const auto [end, ec] = std::from_chars(t.data() + (!t.empty() && t[0] == '+'), t.data() + t.size(), value);
    if (ec != std::errc() || !std::isfinite(value))
        Refuse(file, fmt::format("the SVG's {} {} is not a length", attribute, Quoted(text)));
    const std::string_view unit = t.substr(static_cast<size_t>(end - t.data()));
    static constexpr std::pair<std::string_view, double> kUnits[] = {
        {"", 1}, {"px", 1}, {"pt", 96.0 / 72}, {"pc", 16}, {"mm", 96 / 25.4}, {"cm", 96 / 2.54}, {"in", 96}};
    for (const auto& [name, pixels] : kUnits)
        if (unit == name) return value > 0 ? std::optional<double>(value * pixels) : std::nullopt;
    if (unit == "%" || unit == "em" || unit == "ex") return std::nullopt;
    Refuse(file, fmt::format("the SVG's {} {} is not a length", attribute, Quoted(text)));
}

// The viewBox's width and height, when it gives four numbers and those two are above zero.
// Read as the rasteriser reads it: the first number at once, then white space, commas or '%'
// between numbers (with a space or comma first, it reads the numbers shifted by one).
std::optional<std::pair<double, double>> SvgViewBox(std::string_view text) {
    double v[4] = {};
    const char* p = text.data();
    const char* const end = text.data() + text.size();
    for (int i = 0; i < 4; ++i) {
        while (i > 0 && p < end && (IsSpace(*p) || *p == ',' || *p == '%')) ++p;
        if (p < end && *p == '+') ++p;
        const auto [next, ec] = std::from_chars(p, end, v[i]);
        if (ec != std::errc() || !std::isfinite(v[i])) return std::nullopt;
        p = next;
    }
    if (!(v[2] > 0 && v[3] > 0)) return std::nullopt;
    return std::pair(v[2], v[3]);
}

// After `from`: only white space and comments.
bool OnlyTrailer(std::string_view rest) {
    for (rest = Trim(rest); !rest.empty(); rest = Trim(rest)) {
        if (rest.substr(0, 4) != "<!--") return false;
        const size_t close = rest.find("-->", 4);
        if (close == std::string_view::npos) return false;
        rest.remove_prefix(close + 3);
    }
    return true;
}

struct SvgRoot {
    std::string_view width, height, viewBox;
    bool hasWidth = false, hasHeight = false, hasViewBox = false;
};

// The root element's size attributes; refuses a file with no <svg> root or one that ends before
// the root is closed.
SvgRoot ReadSvgRoot(std::string_view bytes, const std::string& file) {
    size_t at = 0;
    for (;;) {  // past the XML declaration, processing instructions, comments and the doctype
        at = bytes.find('<', at);
        if (at == std::string_view::npos) Refuse(file, "not an SVG picture (no <svg> element)");
        const std::string_view rest = bytes.substr(at);
        size_t skip = std::string_view::npos;
        if (rest.substr(0, 2) == "<?") skip = rest.find("?>");
        else if (rest.substr(0, 4) == "<!--") skip = rest.find("-->", 4);
        else if (rest.substr(0, 2) == "<!") {
            const size_t subset = rest.find('['), close = rest.find('>');
            skip = subset < close ? rest.find("]>", subset) : close;
        } else
            break;
        if (skip == std::string_view::npos) Refuse(file, "the SVG ends inside its prologue (cut short?)");
        at += skip + 1;
    }
    size_t i = at + 1;
    while (i < bytes.size() && !IsSpace(bytes[i]) && bytes[i] != '>' && bytes[i] != '/') ++i;
    const std::string_view name = bytes.substr(at + 1, i - at - 1);
    if (name != "svg") Refuse(file, fmt::format("not an SVG picture (its first element is {})", Quoted(name)));

    SvgRoot root;
    std::set<std::string_view> seen;
    bool selfClosed = false;
    for (;;) {
        while (i < bytes.size() && IsSpace(bytes[i])) ++i;
        if (i >= bytes.size()) Refuse(file, "the SVG ends inside its <svg> element (cut short?)");
        if (bytes[i] == '>') break;
        if (bytes[i] == '/' && i + 1 < bytes.size() && bytes[i + 1] == '>') {
            selfClosed = true;
            ++i;
            break;
        }
        const size_t nameStart = i;
        while (i < bytes.size() && !IsSpace(bytes[i]) && bytes[i] != '=' && bytes[i] != '>' && bytes[i] != '/') ++i;
        const std::string_view attribute = bytes.substr(nameStart, i - nameStart);
        while (i < bytes.size() && IsSpace(bytes[i])) ++i;
        if (i < bytes.size() && bytes[i] == '=') ++i;
        else if (i < bytes.size() || attribute.empty()) Refuse(file, "the SVG's <svg> element is not well formed");
        while (i < bytes.size() && IsSpace(bytes[i])) ++i;
        if (i >= bytes.size()) Refuse(file, "the SVG ends inside its <svg> element (cut short?)");
        if (bytes[i] != '"' && bytes[i] != '\'') Refuse(file, "the SVG's <svg> element is not well formed");
        const size_t close = bytes.find(bytes[i], i + 1);
        if (close == std::string_view::npos) Refuse(file, "the SVG ends inside its <svg> element (cut short?)");
        const std::string_view value = bytes.substr(i + 1, close - i - 1);
        // The rasteriser ends a tag at its first '>', quoted or not.
        if (value.find('>') != std::string_view::npos) Refuse(file, "the SVG's <svg> element has a '>' inside a value");
        i = close + 1;
        if (!seen.insert(attribute).second)
            Refuse(file, fmt::format("the SVG's <svg> element gives {} twice", Quoted(attribute)));
        if (attribute == "width") root.width = value, root.hasWidth = true;
        else if (attribute == "height") root.height = value, root.hasHeight = true;
        else if (attribute == "viewBox") root.viewBox = value, root.hasViewBox = true;
    }
    const std::string_view after = bytes.substr(i + 1);
    bool closed = selfClosed && OnlyTrailer(after);
    if (!selfClosed) {
        // The last element is the root's end tag: "</svg>", perhaps with space before the '>'.
        const size_t end = after.rfind("</svg");
        closed = end != std::string_view::npos && Trim(after.substr(end + 5)).substr(0, 1) == ">" &&
                 OnlyTrailer(after.substr(after.find('>', end) + 1));
    }
    if (!closed) Refuse(file, "the SVG ends before its closing </svg> (cut short?)");
    return root;
}

PictureSize MeasureSvg(std::string_view bytes, float scale, const std::string& file) {
    // The rasteriser reads text up to its first NUL byte; an SVG has none.
    if (const size_t nul = bytes.find('\0'); nul != std::string_view::npos)
        Refuse(file, fmt::format("not an SVG picture (a NUL byte at {})", nul));
    const SvgRoot root = ReadSvgRoot(bytes, file);
    // Zero stands for a size the attribute does not give.
    double width = root.hasWidth ? SvgLength(root.width, "width", file).value_or(0) : 0;
    double height = root.hasHeight ? SvgLength(root.height, "height", file).value_or(0) : 0;
    const auto box = root.hasViewBox ? SvgViewBox(root.viewBox) : std::nullopt;
    if (root.hasViewBox && !box)
        Refuse(file, fmt::format("the SVG's viewBox {} is not four numbers with a size above zero", Quoted(root.viewBox)));
    if (width == 0 || height == 0) {
        if (!box) Refuse(file, "the SVG declares no size (give its <svg> element width and height, or a viewBox)");
        if (width == 0) width = box->first;
        if (height == 0) height = box->second;
    }
    // Drawn at its own size rounded up, then scaled: as the rasteriser sizes it.
    const double naturalW = std::ceil(width), naturalH = std::ceil(height);
    const double s = scale > 0 && std::isfinite(scale) ? scale : 1.0;
    const double w = std::max(1.0, std::round(naturalW * s)), h = std::max(1.0, std::round(naturalH * s));
    const std::string how = s == 1 ? std::string() : fmt::format(" (declared {} x {}, drawn at {} times that)", naturalW, naturalH, s);
    return Checked(w, h, static_cast<float>(100.0 * w / naturalW), file, how);
}

}  // namespace

PictureSize MeasurePicture(std::string_view bytes, const std::string& extension, float scale, const std::string& file) {
    if (bytes.empty()) Refuse(file, "empty or missing picture");
    return extension == ".png" ? MeasurePng(bytes, file) : MeasureSvg(bytes, scale, file);
}

}  // namespace engine
