#pragma once
// A scene: a set of root nodes, loaded from a build index (0 = start-up, 1 = game).
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Node;

enum class LoadSceneMode { Single, Additive };

class Scene {
public:
    Scene(int buildIndex, std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    int BuildIndex() const { return buildIndex_; }
    const std::string& Name() const { return name_; }
    bool IsLoaded() const { return loaded_; }
    size_t RootCount() const { return roots_.size(); }
    Node* Root(size_t i) const { return roots_[i].get(); }
    // Root nodes in order (a snapshot, safe to change the scene while walking it).
    std::vector<Node*> Roots() const;

private:
    friend class Node;
    friend class SceneManager;
    int buildIndex_;
    std::string name_;
    bool loaded_ = false;
    std::vector<std::unique_ptr<Node>> roots_;
};

}  // namespace engine
