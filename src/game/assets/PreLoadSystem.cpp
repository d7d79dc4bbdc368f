#include "game/assets/PreLoadSystem.h"

#include <fmt/format.h>

#include <vector>

#include "engine/assets/Asset.h"
#include "engine/assets/DataAsset.h"
#include "engine/audio/AudioClip.h"
#include "engine/base/StartupProfile.h"
#include "engine/core/Log.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/text/Font.h"
#include "game/assets/ResourceStation.h"
#include "game/core/ClassLevel.h"

namespace sudsy {

namespace {

ClassLevel<bool>& PreloadedFlag() {
    static ClassLevel<bool> flag(false);
    return flag;
}

ClassLevel<int>& GroupPreloads() {
    static ClassLevel<int> count(0);
    return count;
}

// The groups of the current round and whether each has finished, in the order begun.
ClassLevel<std::vector<std::pair<eBundle, bool>>>& RoundGroups() {
    static ClassLevel<std::vector<std::pair<eBundle, bool>>> groups({});
    return groups;
}

engine::Task<void> Tracked(eBundle group, engine::Task<void> load) {
    co_await load;
    if (engine::StartupProfile::Enabled()) engine::StartupProfile::Mark(fmt::format("group {} preloaded", EnumName(group)));
    for (auto& [g, done] : RoundGroups().Get())
        if (g == group) done = true;
}

// The eighteen group preloads, all begun at once in this order. Animator is not preloaded:
// its templates load when first asked for.
std::vector<engine::Task<void>> BeginGroupPreloads() {
    using RS = ResourceStation;
    std::vector<engine::Task<void>> loads;
    loads.reserve(18);
    for (eBundle group : {eBundle::Game, eBundle::Cat, eBundle::Hand, eBundle::Bubble, eBundle::UI, eBundle::Element,
                          eBundle::Particle})
        loads.push_back(RS::asyncPreLoadAllPrefab(group));
    for (eBundle group : {eBundle::CatAtlas, eBundle::BackgroundAtlas, eBundle::HumanAtlas, eBundle::ResultSpriteAtlas,
                          eBundle::LocalizationAtlas})
        loads.push_back(RS::asyncPreLoadAllAsset<engine::SpriteAtlas>(group));
    loads.push_back(RS::asyncPreLoadAllAsset<engine::TextAsset>(eBundle::Table));
    loads.push_back(RS::asyncPreLoadAllAsset<engine::DataAsset>(eBundle::ScriptableObject));
    loads.push_back(RS::asyncPreLoadAllAsset<engine::AudioClip>(eBundle::BGM));
    loads.push_back(RS::asyncPreLoadAllAsset<engine::AudioClip>(eBundle::Sound));
    loads.push_back(RS::asyncPreLoadAllAsset<engine::Font>(eBundle::Font));
    loads.push_back(RS::asyncPreLoadAllAsset<engine::Font>(eBundle::TMFont));
    GroupPreloads().Set(GroupPreloads().Get() + static_cast<int>(loads.size()));
    static constexpr eBundle kOrder[] = {eBundle::Game, eBundle::Cat, eBundle::Hand, eBundle::Bubble, eBundle::UI,
                                         eBundle::Element, eBundle::Particle, eBundle::CatAtlas,
                                         eBundle::BackgroundAtlas, eBundle::HumanAtlas, eBundle::ResultSpriteAtlas,
                                         eBundle::LocalizationAtlas, eBundle::Table, eBundle::ScriptableObject,
                                         eBundle::BGM, eBundle::Sound, eBundle::Font, eBundle::TMFont};
    auto& round = RoundGroups().Get();
    round.clear();
    for (eBundle g : kOrder) round.emplace_back(g, false);
    std::vector<engine::Task<void>> tracked;
    tracked.reserve(loads.size());
    for (size_t i = 0; i < loads.size(); ++i) tracked.push_back(Tracked(kOrder[i], std::move(loads[i])));
    return tracked;
}

}  // namespace

bool PreLoadSystem::Preloaded() { return PreloadedFlag().Get(); }

int PreLoadSystem::GroupPreloadsStarted() { return GroupPreloads().Get(); }

int PreLoadSystem::GroupPreloadsDone() {
    int done = 0;
    for (const auto& [g, finished] : RoundGroups().Get()) done += finished ? 1 : 0;
    return done;
}

int PreLoadSystem::GroupPreloadsBegun() { return static_cast<int>(RoundGroups().Get().size()); }

std::string PreLoadSystem::PendingGroups() {
    std::string names;
    for (const auto& [g, finished] : RoundGroups().Get()) {
        if (finished) continue;
        if (!names.empty()) names += ", ";
        names += EnumName(g);
    }
    return names;
}

void PreLoadSystem::Preload() {
    StartRoutine([this]() { return PreloadRoutine(); });
}

engine::Task<void> PreLoadSystem::PreloadRoutine() {
    try {
        co_await engine::WhenAll(BeginGroupPreloads());
    } catch (const engine::Cancelled&) {
        throw;
    } catch (const std::exception& e) {
        // A group that cannot be loaded: no flag, and no new round that would fail the same way.
        engine::LogError(fmt::format("Preload failed: {}", e.what()));
        co_return;
    }
    if (Check()) PreloadedFlag().Set(true);
}

bool PreLoadSystem::Check() {
    if (ResourceStation::Instance().Check()) return true;
    Preload();
    return false;
}

}  // namespace sudsy
