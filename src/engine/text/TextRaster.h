#pragma once
// Lays text out in lines and draws it into a texture (white glyphs with coverage in alpha, so
// any colour can tint it). "\n" breaks a line; with a wrap width, lines break at spaces and
// between CJK characters. Each character comes from the first face of the font's chain that
// has it: the text is split into runs of one face each.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Font;
class Texture;

enum class TextAlign { Left, Center, Right };

struct TextStyle {
    int pixelSize = 32;
    TextAlign align = TextAlign::Left;
    float wrapWidth = 0;     // pixels; 0 never wraps
    float lineSpacing = 1;   // times the font's line height
    bool operator==(const TextStyle&) const = default;
};

struct TextRun {
    int face = -1;  // -1: no face has these characters (drawn with the first face)
    std::string utf8;
};

// Splits one line into runs by face.
std::vector<TextRun> SplitRuns(Font& font, std::string_view utf8);

struct RasterText {
    std::shared_ptr<Texture> texture;  // null for empty text
    int width = 0, height = 0;         // pixels
    int lines = 0;
    int missingGlyphs = 0;             // characters no face of the chain has
};

// Lines after wrapping (no drawing), for layout questions and tests.
std::vector<std::string> WrapLines(Font& font, std::string_view utf8, const TextStyle& style);
RasterText RasterizeText(Font& font, std::string_view utf8, const TextStyle& style);

}  // namespace engine
