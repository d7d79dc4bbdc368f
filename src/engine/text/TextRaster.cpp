/*
 * Turns a UTF-8 string into one texture of white pixels whose alpha holds the glyph coverage.
 * WrapLines cuts the text into lines, SplitRuns cuts each line into stretches that share a face,
 * and RasterizeText measures those runs, sizes the bitmap from them and then blends them in.
 * Measuring and drawing pick the face by the same rule and at the same pixel size, so the widths
 * of the first pass suit the second.
 */
#include "engine/text/TextRaster.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>

#include "engine/assets/Texture.h"
#include "engine/text/Font.h"

namespace engine {

namespace {

// Decodes one UTF-8 character at `i` (advancing it); bad bytes read as U+FFFD.
char32_t NextCodepoint(std::string_view s, size_t& i) {
    const auto c = static_cast<unsigned char>(s[i]);
    // The lead byte gives the length: 0xE2 >> 4 is 14, so three bytes. A stray continuation byte
    // such as 0x80 fits no pattern and gives 0.
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > s.size()) {
        // Bad input advances by one byte only, so decoding picks up again at the next byte and a
        // caller's loop still ends.
        ++i;
        return 0xFFFD;
    }
    // The lead byte's payload bits come first, then six bits from each following byte: E2 82 AC
    // goes 0x2, 0x82, 0x20AC.
    char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k < len; ++k) {
        const auto cc = static_cast<unsigned char>(s[i + k]);
        if ((cc >> 6) != 2) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (cc & 0x3F);
    }
    i += len;
    return cp;
}

// Scripts written without spaces: a line may break before or after any of these.
bool BreaksAnywhere(char32_t cp) {
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
           (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x20000 && cp <= 0x3FFFF);
}

// A run without a face (-1) is measured with face 0, as it is drawn. A face that cannot be had or
// measured counts as width 0.
int RunWidth(Font& font, const TextRun& run, int pixelSize) {
    TTF_Font* f = font.FaceAt(run.face < 0 ? 0 : static_cast<size_t>(run.face), pixelSize);
    int w = 0, h = 0;
    if (!f || TTF_SizeUTF8(f, run.utf8.c_str(), &w, &h) != 0) return 0;
    return w;
}

int LineWidth(Font& font, std::string_view line, int pixelSize) {
    int w = 0;
    for (const TextRun& run : SplitRuns(font, line)) w += RunWidth(font, run, pixelSize);
    return w;
}

std::string_view TrimRight(std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// Break units of a paragraph: a word with its trailing spaces, or one character of a script
// that breaks anywhere.
std::vector<std::string_view> BreakUnits(std::string_view para) {
    std::vector<std::string_view> units;
    size_t start = 0, i = 0;
    bool sawSpace = false;
    while (i < para.size()) {
        const size_t at = i;
        const char32_t cp = NextCodepoint(para, i);
        if (BreaksAnywhere(cp)) {
            // The word before this character is closed first: "ab 中c" gives "ab ", "中" and "c".
            if (at > start) units.push_back(para.substr(start, at - start));
            units.push_back(para.substr(at, i - at));
            start = i;
            sawSpace = false;
        } else if (cp == ' ') {
            sawSpace = true;
        } else if (sawSpace) {
            // The first character after spaces opens a new unit, so the spaces stay with the word
            // before them; leading spaces become a unit of their own.
            units.push_back(para.substr(start, at - start));
            start = at;
            sawSpace = false;
        }
    }
    if (start < para.size()) units.push_back(para.substr(start));
    return units;
}

}  // namespace

std::vector<TextRun> SplitRuns(Font& font, std::string_view utf8) {
    std::vector<TextRun> runs;
    size_t i = 0;
    while (i < utf8.size()) {
        const size_t at = i;
        const char32_t cp = NextCodepoint(utf8, i);
        // Spaces and controls stay in the run they are in.
        int face = cp <= 0x20 && !runs.empty() ? runs.back().face : font.FaceFor(cp);
        if (runs.empty() || runs.back().face != face) runs.push_back({face, {}});
        // The raw bytes are copied, malformed ones too, so the runs joined together equal the
        // input.
        runs.back().utf8.append(utf8.substr(at, i - at));
    }
    return runs;
}

// Gives at least one line, and an empty paragraph keeps its line: "a\n" becomes "a" and "".
std::vector<std::string> WrapLines(Font& font, std::string_view utf8, const TextStyle& style) {
    std::vector<std::string> lines;
    size_t pos = 0;
    while (true) {
        const size_t nl = utf8.find('\n', pos);
        std::string_view para = utf8.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        if (!para.empty() && para.back() == '\r') para.remove_suffix(1);
        if (style.wrapWidth <= 0) {
            lines.emplace_back(para);
        } else {
            std::string line;
            for (std::string_view unit : BreakUnits(para)) {
                std::string candidate = line + std::string(unit);
                // Greedy filling: a unit joins the line while the result fits without its trailing
                // spaces. A unit wider than wrapWidth still goes on an empty line and sticks out,
                // since it is not split further.
                if (!line.empty() && LineWidth(font, TrimRight(candidate), style.pixelSize) > style.wrapWidth) {
                    lines.emplace_back(TrimRight(line));
                    line = std::string(unit);
                } else {
                    line = std::move(candidate);
                }
            }
            lines.emplace_back(TrimRight(line));
        }
        if (nl == std::string_view::npos) break;
        pos = nl + 1;
    }
    return lines;
}

RasterText RasterizeText(Font& font, std::string_view utf8, const TextStyle& style) {
    RasterText out;
    // At least one face is needed from here on, because face 0 stands in for missing ones and
    // used[0] is written.
    if (utf8.empty() || font.FaceCount() == 0 || style.pixelSize <= 0) return out;
    const std::vector<std::string> lines = WrapLines(font, utf8, style);

    struct LineRuns {
        std::vector<TextRun> runs;
        int width = 0;
    };
    std::vector<LineRuns> laid(lines.size());
    std::vector<bool> used(font.FaceCount(), false);
    for (size_t l = 0; l < lines.size(); ++l) {
        laid[l].runs = SplitRuns(font, lines[l]);
        for (const TextRun& r : laid[l].runs) {
            if (r.face < 0) {
                // Such a run can hold spaces and controls as well, so its characters are decoded
                // again and only those above 0x20 are counted.
                size_t i = 0;
                while (i < r.utf8.size())
                    if (NextCodepoint(r.utf8, i) > 0x20) ++out.missingGlyphs;
            }
            used[r.face < 0 ? 0 : static_cast<size_t>(r.face)] = true;
            laid[l].width += RunWidth(font, r, style.pixelSize);
        }
    }
    // Face 0 always counts, so blank lines have a height too and fallback text keeps at least the
    // first face's metrics.
    used[0] = true;
    // One line height and baseline for the whole text, from every face it uses.
    int ascent = 0, lineSkip = 0;
    for (size_t f = 0; f < used.size(); ++f) {
        if (!used[f]) continue;
        if (TTF_Font* face = font.FaceAt(f, style.pixelSize)) {
            ascent = std::max(ascent, TTF_FontAscent(face));
            lineSkip = std::max(lineSkip, TTF_FontLineSkip(face));
        }
    }
    if (lineSkip <= 0) return out;
    // Rounded to the nearest pixel: a lineSkip of 37 at spacing 1.5 is 55.5 and gives 56.
    const int step = std::max(1, static_cast<int>(lineSkip * style.lineSpacing + 0.5f));
    int width = 0;
    for (auto& l : laid) width = std::max(width, l.width);
    // Spacing applies between lines only, and the last takes a plain lineSkip: three lines are 2 *
    // 56 + 37 = 149.
    const int height = step * static_cast<int>(lines.size() - 1) + lineSkip;
    out.lines = static_cast<int>(lines.size());
    // Text with nothing to draw still reports its height and line count, but gets no texture.
    if (width <= 0) {
        out.height = height;
        return out;
    }

    // Clear pixels are white as well, so filtering at glyph edges does not mix in a dark colour.
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, 0x00FFFFFFu);
    const SDL_Color white{255, 255, 255, 255};
    for (size_t l = 0; l < laid.size(); ++l) {
        // Lines align within the widest line, not within wrapWidth: at width 200, a line of 120
        // starts at 40 centred or 80 on the right.
        int x = style.align == TextAlign::Left ? 0
                : style.align == TextAlign::Center ? (width - laid[l].width) / 2
                                                   : width - laid[l].width;
        const int baseline = static_cast<int>(l) * step + ascent;
        for (const TextRun& run : laid[l].runs) {
            TTF_Font* face = font.FaceAt(run.face < 0 ? 0 : static_cast<size_t>(run.face), style.pixelSize);
            if (!face) continue;
            SDL_Surface* glyphs = TTF_RenderUTF8_Blended(face, run.utf8.c_str(), white);
            if (!glyphs) continue;
            SDL_Surface* argb = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(glyphs);
            if (!argb) continue;
            // Faces share a baseline: with a common ascent of 30, a face whose ascent is 24 starts
            // 6 pixels lower.
            const int y0 = baseline - TTF_FontAscent(face);
            for (int y = 0; y < argb->h; ++y) {
                const int ty = y0 + y;
                if (ty < 0 || ty >= height) continue;
                const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch);
                for (int gx = 0; gx < argb->w; ++gx) {
                    const int tx = x + gx;
                    if (tx < 0 || tx >= width) continue;
                    const uint32_t sa = row[gx] >> 24;
                    if (sa == 0) continue;
                    uint32_t& d = pixels[static_cast<size_t>(ty) * width + tx];
                    const uint32_t da = d >> 24;
                    // Overlapping glyphs add coverage without passing 255: 128 over 128 gives 128
                    // + 63 = 191.
                    const uint32_t a = sa + da * (255 - sa) / 255;
                    d = (a << 24) | 0x00FFFFFFu;
                }
            }
            x += argb->w;
            SDL_FreeSurface(argb);
        }
    }
    out.texture = std::make_shared<Texture>(width, height, std::move(pixels));
    out.width = width;
    out.height = height;
    return out;
}

}  // namespace engine
