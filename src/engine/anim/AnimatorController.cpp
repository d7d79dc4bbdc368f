/*
 * Turns state and parameter names into vector indices by exact, case-sensitive linear search.
 */
#include "engine/anim/AnimatorController.h"

namespace engine {

int AnimLayer::FindState(std::string_view stateName) const {
    // Among states with the same name, the lowest index wins.
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindParameter(std::string_view name) const {
    // Duplicates resolve to the first here too.
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

}  // namespace engine
