#pragma once
// Loads, at start-up, every asset group the game needs during play into the resource station's
// caches, and raises the class-level flag `preloaded` once the caches pass their check. A check
// that fails starts the whole preload again.
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/task/Task.h"

namespace sudsy {

class PreLoadSystem : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "PreLoadSystem";
    std::string_view TypeName() const override { return kTypeName; }

    // Every preload finished and the caches passed their check; false at the start of a run.
    static bool Preloaded();
    // Begins decoding every group the preload will load, before the start-up steps reach it:
    // the preload then finds the work done or under way. Nothing counts as preloaded by it.
    static void PrefetchGroups();
    // Starts the preload routine and returns at once.
    void Preload();
    // The station's check; when it fails, starts Preload again and gives false.
    bool Check();

    // How many group preloads have been started in this run.
    static int GroupPreloadsStarted();
    // Progress of the current round, for the loading screen: groups finished and begun, and
    // the names of those still loading ("UI, Sound"), empty when none is.
    static int GroupPreloadsDone();
    static int GroupPreloadsBegun();
    static std::string PendingGroups();

private:
    engine::Task<void> PreloadRoutine();
};

}  // namespace sudsy
