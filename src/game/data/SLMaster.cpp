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

void SLMaster::ReportBothUnreadable(std::string_view current, std::string_view backup) {
    engine::LogError(fmt::format(
        "Neither save slot can be read ({} and {}): starting a new record; their texts are kept as {} and {}",
        current, backup, QuarantineName(current), QuarantineName(backup)));
}

}  // namespace sudsy
