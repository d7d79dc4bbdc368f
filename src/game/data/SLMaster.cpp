#include "game/data/SLMaster.h"

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "game/data/EditorMaster.h"
#include "game/data/RootMaster.h"

namespace sudsy {

std::unique_ptr<SLMaster> SLMaster::GetSLMaster() {
    if (engine::Engine::Current().Service<engine::Device>().IsEditor()) return std::make_unique<EditorMaster>();
    return std::make_unique<RootMaster>();
}

bool SLMaster::TryParse(std::string_view slot, const std::string& text, PlayerData& out) {
    if (text.empty()) {
        engine::LogInfo(fmt::format("Save slot {} is empty", slot));
        return false;
    }
    try {
        out = PlayerData::FromJson(text);
        return true;
    } catch (const SaveRecordError& e) {
        engine::LogInfo(fmt::format("Save slot {} cannot be read: {}", slot, e.what()));
        return false;
    }
}

std::string SLMaster::QuarantineName(std::string_view slot, int n) {
    return n <= 1 ? fmt::format("{}.quarantine", slot) : fmt::format("{}.quarantine.{}", slot, n);
}

std::string SLMaster::QuarantineNameFor(std::string_view slot, const std::string& text,
                                        const QuarantineReader& held, bool& alreadyKept) {
    // Enough for years of rare double failures; past it the earlier texts still stay untouched.
    constexpr int kMostKept = 100;
    alreadyKept = false;
    for (int n = 1; n <= kMostKept; ++n) {
        std::string name = QuarantineName(slot, n);
        const std::optional<std::string> there = held(name);
        if (!there || there->empty()) return name;
        if (*there == text) {
            alreadyKept = true;
            return name;
        }
    }
    return {};
}

void SLMaster::ReportBothUnreadable(std::string_view current, std::string_view backup,
                                    std::string_view currentKept, std::string_view backupKept) {
    auto kept = [](std::string_view name) { return name.empty() ? std::string("(nothing to keep)") : std::string(name); };
    engine::LogError(fmt::format(
        "Neither save slot can be read ({} and {}): starting a new record; their texts are kept as {} and {}",
        current, backup, kept(currentKept), kept(backupKept)));
}

}  // namespace sudsy
