/*
 * Runs the start-up preload in rounds and keeps its progress in class-level state shared by all
 * instances. Preload starts PreloadRoutine, which waits for the whole table of groups, drops the
 * prefetched work and calls Check. A failed check calls Preload again, so rounds repeat until the
 * caches pass, a group load throws or the routine is cancelled. PrefetchGroups is a head start on
 * the same table and is of use only before the round begins.
 */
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

// Kept inside a function so it is built on first use and does not depend on the order in which
// files initialise their statics.
ClassLevel<bool>& PreloadedFlag() {
    static ClassLevel<bool> flag(false);
    return flag;
}

// Adds up over rounds, unlike RoundGroups, which is emptied for each: after a second round this
// holds 36 while the round lists 18.
ClassLevel<int>& GroupPreloads() {
    static ClassLevel<int> count(0);
    return count;
}

// The groups of the current round and whether each has finished, in the order begun.
ClassLevel<std::vector<std::pair<eBundle, bool>>>& RoundGroups() {
    static ClassLevel<std::vector<std::pair<eBundle, bool>>> groups({});
    return groups;
}

// Waits for one group's load and then marks it finished. The entry is looked up afterwards by
// group, not held by reference, because a new round clears and refills the vector. A load that
// throws skips the mark, so the group stays in PendingGroups.
engine::Task<void> Tracked(eBundle group, engine::Task<void> load) {
    co_await load;
    if (engine::StartupProfile::Enabled()) engine::StartupProfile::Mark(fmt::format("group {} preloaded", EnumName(group)));
    for (auto& [g, done] : RoundGroups().Get())
        if (g == group) done = true;
}

// The eighteen groups, preloaded all at once in this order, with the kind each loads (empty:
// node templates). Animator is not preloaded: its templates load when first asked for.
struct GroupLoad {
    eBundle group;
    std::string_view kind;
};
constexpr GroupLoad kGroupLoads[] = {
    {eBundle::Game, {}},
    {eBundle::Cat, {}},
    {eBundle::Hand, {}},
    {eBundle::Bubble, {}},
    {eBundle::UI, {}},
    {eBundle::Element, {}},
    {eBundle::Particle, {}},
    {eBundle::CatAtlas, engine::SpriteAtlas::kKind},
    {eBundle::BackgroundAtlas, engine::SpriteAtlas::kKind},
    {eBundle::HumanAtlas, engine::SpriteAtlas::kKind},
    {eBundle::ResultSpriteAtlas, engine::SpriteAtlas::kKind},
    {eBundle::LocalizationAtlas, engine::SpriteAtlas::kKind},
    {eBundle::Table, engine::TextAsset::kKind},
    {eBundle::ScriptableObject, engine::DataAsset::kKind},
    {eBundle::BGM, engine::AudioClip::kKind},
    {eBundle::Sound, engine::AudioClip::kKind},
    {eBundle::Font, engine::Font::kKind},
    {eBundle::TMFont, engine::Font::kKind},
};

// Turns the kind, known only at run time, into the template argument the station needs. Whatever
// matches no line, the empty kind included, loads as node templates, so a new kind in the table
// needs a line here too.
engine::Task<void> GroupPreload(const GroupLoad& load) {
    using RS = ResourceStation;
    if (load.kind == engine::SpriteAtlas::kKind) return RS::asyncPreLoadAllAsset<engine::SpriteAtlas>(load.group);
    if (load.kind == engine::TextAsset::kKind) return RS::asyncPreLoadAllAsset<engine::TextAsset>(load.group);
    if (load.kind == engine::DataAsset::kKind) return RS::asyncPreLoadAllAsset<engine::DataAsset>(load.group);
    if (load.kind == engine::AudioClip::kKind) return RS::asyncPreLoadAllAsset<engine::AudioClip>(load.group);
    if (load.kind == engine::Font::kKind) return RS::asyncPreLoadAllAsset<engine::Font>(load.group);
    return RS::asyncPreLoadAllPrefab(load.group);
}

std::vector<engine::Task<void>> BeginGroupPreloads() {
    auto& round = RoundGroups().Get();
    round.clear();
    std::vector<engine::Task<void>> tracked;
    tracked.reserve(std::size(kGroupLoads));
    for (const GroupLoad& load : kGroupLoads) {
        // The entry goes in before the load starts, so that a load finishing without a wait finds
        // something to mark.
        round.emplace_back(load.group, false);
        tracked.push_back(Tracked(load.group, GroupPreload(load)));
    }
    GroupPreloads().Set(GroupPreloads().Get() + static_cast<int>(tracked.size()));
    return tracked;
}

}  // namespace

bool PreLoadSystem::Preloaded() { return PreloadedFlag().Get(); }

int PreLoadSystem::GroupPreloadsStarted() { return GroupPreloads().Get(); }

// Meant to be read against GroupPreloadsBegun: with five groups loaded the pair is 5 of 18, and
// before the first round 0 of 0.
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

void PreLoadSystem::PrefetchGroups() {
    for (const GroupLoad& load : kGroupLoads) ResourceStation::Prefetch(load.group, load.kind);
}

void PreLoadSystem::Preload() {
    StartRoutine([this]() { return PreloadRoutine(); });
}

engine::Task<void> PreLoadSystem::PreloadRoutine() {
    try {
        co_await engine::WhenAll(BeginGroupPreloads());
    } catch (const engine::Cancelled&) {
        // A cancelled routine ends here without logging a failure or touching the prefetched work.
        throw;
    } catch (const std::exception& e) {
        // A group that cannot be loaded: no flag, and no new round that would fail the same way.
        engine::LogError(fmt::format("Preload failed: {}", e.what()));
        ResourceStation::ReleasePrefetched();
        co_return;
    }
    // The station's caches hold what the groups loaded now.
    ResourceStation::ReleasePrefetched();
    // The flag is raised only by a round that passes. Otherwise Check has already started the next
    // routine and this one ends.
    if (Check()) PreloadedFlag().Set(true);
}

bool PreLoadSystem::Check() {
    if (ResourceStation::Instance().Check()) return true;
    Preload();
    return false;
}

}  // namespace sudsy
