#pragma once
// Every text the player reads, in the four languages, keyed by text identifier. Parsing a table
// fixes the language of every later lookup to the stored NowLanguage; "[r]" in a text stands
// for a line break. The class also names, per language, the fonts and the localised sprites.
#include <string>
#include <string_view>

#include "game/data/TableBase.h"
#include "game/data/eLanguage.h"

namespace sudsy {

struct LocalizationData {
    std::string EN;
    std::string ZH_TW;
    std::string ZH_CH;
    std::string JP;

    template <class V>
    void VisitFields(V&& v) {
        v("EN", EN);
        v("ZH_TW", ZH_TW);
        v("ZH_CH", ZH_CH);
        v("JP", JP);
    }
};

class LocalizationTable : public TableBase<LocalizationData> {
public:
    static constexpr std::string_view kTypeName = "LocalizationTable";
    static constexpr std::string_view RETURN = "[r]";
    static constexpr std::string_view NEWLINE = "\n";

    LocalizationTable() = default;
    // Parses the text, then takes the language of every lookup from the preferences.
    explicit LocalizationTable(std::string_view json);

    // The language of every lookup: EN until a table has been parsed in this run.
    static eLanguage language();
    static void SetLanguage(eLanguage language);

    // The text in the current language with "[r]" turned into line breaks; empty when absent.
    std::string LocalizationText(const std::string& id) const;
    // The stored texts, markers untouched; empty when absent.
    std::string TextEN(const std::string& id) const;
    std::string TextZH_TW(const std::string& id) const;
    std::string TextZH_CH(const std::string& id) const;
    std::string TextJA(const std::string& id) const;

    // Names for the current language (a language outside the four reads as EN).
    static std::string DefaultFont();      // group Font
    static std::string TMPDefaultFont();   // group TMFont
    static std::string TMPFontTutorial();  // group TMFont
    static std::string StartButtonName();  // LocalizationAtlas sprites
    static std::string ReviveTextName();
    static std::string LogoName();
};

}  // namespace sudsy
