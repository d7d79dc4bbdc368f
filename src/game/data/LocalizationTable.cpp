/*
 * Looks up texts and asset names for one language shared by the whole class. Parsing a table sets
 * that language from the preferences, and SetLanguage can change it afterwards. Texts come from
 * the table's records, while font and sprite names come from the fixed arrays below and need no
 * table.
 */
#include "game/data/LocalizationTable.h"

#include <array>

#include "game/core/ClassLevel.h"
#include "game/data/PlayerPrefsSystem.h"

namespace sudsy {

namespace {

ClassLevel<eLanguage>& Language() {
    static ClassLevel<eLanguage> language(eLanguage::EN);
    return language;
}

// Column of a language in the name table; anything outside the four reads as EN.
size_t Column(eLanguage language) {
    // The number is used directly as an index, so the enumerators must keep the order of Names. A
    // value of 7, for example, gives column 0.
    const auto n = static_cast<int32_t>(language);
    return n >= 0 && n <= 3 ? static_cast<size_t>(n) : 0;
}

using Names = std::array<std::string_view, 4>;  // EN, ZH_TW, ZH_CH, JP

constexpr Names kDefaultFont = {"mini-wakuwaku", "sjis_sp_setofont", "FZHei", "mini-wakuwaku"};
constexpr Names kTMPDefaultFont = {"sjis_sp_setofont", "sjis_sp_setofont", "sjis_sp_setofont",
                                   "sjis_sp_setofont"};
constexpr Names kTMPFontTutorial = {"VAG-Rundschrift-D_47301 SDF", "GenJyuuGothicDialog", "FZHeiDialog",
                                    "GenJyuuGothicDialog"};
constexpr Names kStartButtonName = {"Start_en", "Start_ch", "Start_ch", "Start_jp"};
constexpr Names kReviveTextName = {"ReviveText_en", "ReviveText_ch", "ReviveText_ch", "ReviveText_jp"};
constexpr Names kLogoName = {"UI_Logo_en", "UI_Logo_ch", "UI_Logo_ch", "UI_Logo_jp"};

std::string NameFor(const Names& names) { return std::string(names[Column(LocalizationTable::language())]); }

// The search goes on behind each match in the source text, so inserted text is never replaced
// again. For "A[r]B" the match is at 1, "A" and the replacement are appended, start becomes 4, and
// the tail "B" follows after the loop. The marker must not be empty, or start would never advance.
std::string ReplaceAll(const std::string& text, std::string_view from, std::string_view to) {
    std::string out;
    out.reserve(text.size());
    size_t start = 0;
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, start)) {
        out.append(text, start, at - start).append(to);
        start = at + from.size();
    }
    return out.append(text, start, std::string::npos);
}

}  // namespace

// Constructing any further table from text sets the shared language again and so undoes an earlier
// SetLanguage, which does not itself store the preference.
LocalizationTable::LocalizationTable(std::string_view json) : TableBase(json) {
    SetLanguage(PlayerPrefsSystem::NowLanguage());
}

eLanguage LocalizationTable::language() { return Language().Get(); }
void LocalizationTable::SetLanguage(eLanguage language) { Language().Set(language); }

std::string LocalizationTable::LocalizationText(const std::string& id) const {
    const LocalizationData* record = Find(id);
    if (!record) return {};
    const std::string* text = nullptr;
    // An unexpected language falls to EN here, as it does in Column, so texts and asset names stay
    // in step.
    switch (language()) {
        case eLanguage::ZH_TW: text = &record->ZH_TW; break;
        case eLanguage::ZH_CH: text = &record->ZH_CH; break;
        case eLanguage::JP: text = &record->JP; break;
        default: text = &record->EN; break;
    }
    return ReplaceAll(*text, RETURN, NEWLINE);
}

// This and the next three read a fixed column whatever the current language is.
std::string LocalizationTable::TextEN(const std::string& id) const {
    const LocalizationData* r = Find(id);
    return r ? r->EN : std::string();
}
std::string LocalizationTable::TextZH_TW(const std::string& id) const {
    const LocalizationData* r = Find(id);
    return r ? r->ZH_TW : std::string();
}
std::string LocalizationTable::TextZH_CH(const std::string& id) const {
    const LocalizationData* r = Find(id);
    return r ? r->ZH_CH : std::string();
}
std::string LocalizationTable::TextJA(const std::string& id) const {
    const LocalizationData* r = Find(id);
    return r ? r->JP : std::string();
}

std::string LocalizationTable::DefaultFont() { return NameFor(kDefaultFont); }
std::string LocalizationTable::TMPDefaultFont() { return NameFor(kTMPDefaultFont); }
std::string LocalizationTable::TMPFontTutorial() { return NameFor(kTMPFontTutorial); }
std::string LocalizationTable::StartButtonName() { return NameFor(kStartButtonName); }
std::string LocalizationTable::ReviveTextName() { return NameFor(kReviveTextName); }
std::string LocalizationTable::LogoName() { return NameFor(kLogoName); }

}  // namespace sudsy
