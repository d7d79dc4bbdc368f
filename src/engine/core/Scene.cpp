/*
 * Owns the root nodes by unique_ptr and hands out raw pointers, which stay valid only while the
 * nodes live.
 */
#include "engine/core/Scene.h"

#include "engine/core/Node.h"

namespace engine {

Scene::Scene(int buildIndex, std::string name) : buildIndex_(buildIndex), name_(std::move(name)) {}

Scene::~Scene() = default;

std::vector<Node*> Scene::Roots() const {
    std::vector<Node*> out;
    out.reserve(roots_.size());
    for (auto& r : roots_) out.push_back(r.get());
    return out;
}

}  // namespace engine
