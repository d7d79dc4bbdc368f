#pragma once
// The popup layer: a registry with at most one popup of each kind, created on the first request
// from its template (group UI), two parent nodes between which popups move (enableCanvas: the
// station's own node, open popups; disableCanvas: its sibling "Disable", closed popups), the
// escape key routed to the topmost open popup, the queue of deferred openings, and node and
// component lookups by path that log what is missing.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/Node.h"
#include "engine/task/Task.h"
#include "game/core/SingletonMono.h"
#include "game/ui/GUIBase.h"
#include "game/ui/IDpiObserver.h"
#include "game/ui/IUIOpenObserver.h"
#include "game/ui/UiLineUp.h"
#include "game/ui/eUI.h"
#include "game/util/ObserverList.h"

namespace engine {
class CanvasScaler;
}

namespace sudsy {

class UIStation final : public SingletonMono<UIStation>, public IDpiObserver, public IUIOpenSubject {
public:
    static constexpr std::string_view kTypeName = "UIStation";
    UIStation();
    ~UIStation() override;

    // ---- registry (static, shared by the process) ----
    // The popup of class T, created on the first request. Fails when its template cannot be
    // loaded; nothing is registered then and the next request tries again.
    template <class T>
    static engine::Task<T*> Canvas() {
        GUIBase* popup = co_await CanvasOf(GetUIClassType(T::kTypeName));
        co_return dynamic_cast<T*>(popup);
    }
    // Fire and forget: waits for the popup, then shows it.
    template <class T>
    static void Show() {
        ShowKind(GetUIClassType(T::kTypeName));
    }
    static engine::Task<GUIBase*> CanvasOf(eUI kind);
    static void ShowKind(eUI kind);
    // The member whose attribute names this class; None when none does.
    static eUI GetUIClassType(std::string_view className);

    static engine::Task<engine::Node*> LoadElement(std::string name, engine::Node* parent);
    template <class T>
    static engine::Task<T*> LoadElement(std::string name, engine::Node* parent) {
        engine::Node* node = co_await LoadElement(std::move(name), parent);
        co_return node ? node->GetComponent<T>() : nullptr;
    }

    static bool IsExist(eUI kind);
    static bool IsOpen(eUI kind);
    static void Hide(eUI kind);
    // Any popup open (a child under enableCanvas) or waiting in the line-up.
    static bool HaveAnyPopupOpen();
    // The popup registered for a kind (null when never created).
    static GUIBase* Registered(eUI kind);

    // ---- instance ----
    bool IsFullScreen() const;
    // Offers the key to the topmost open popup; true when one took it.
    bool EscapeDo();
    void AddToLine(eUI ui, UiLineUp::Entry entry);
    void RemoveAction(eUI ui);
    bool IsLiningUp(eUI ui) const;
    UiLineUp* LineUp() const { return uiLineUp.get(); }

    void RegisterUIOpen(IUIOpenObserver* o) override;
    void UnRegisterUIOpen(IUIOpenObserver* o) override;
    void NotifyUIOpen(bool haveAnyPopupOpen) override;

    void UpdateDPI(sDpiValue value) override;

    const std::string& AppVertion() const { return appVertion; }
    void SetAppVertion(std::string version) { appVertion = std::move(version); }

    // ---- lookups that log what is missing ----
    template <class T>
    static T* Find(engine::Node* root, std::string_view path) {
        engine::Node* node = FindLogged(root, path, typeid(T), false);
        return node ? node->GetComponent<T>() : nullptr;
    }
    template <class T>
    static T* FindRect(engine::Node* rect, std::string_view path) {
        engine::Node* node = FindLogged(rect, path, typeid(T), true);
        return node ? node->GetComponent<T>() : nullptr;
    }
    template <class T>
    static std::vector<T*> FindChildrens(engine::Node* root, std::string_view path) {
        std::vector<T*> found;
        engine::Node* node = FindLogged(root, path, typeid(T), false);
        if (node) CollectActive(node, [&found](engine::Node& n) {
            if (T* c = n.GetComponent<T>()) found.push_back(c);
        });
        return found;
    }
    static engine::Node* Find(engine::Node* root, std::string_view path);

    void Awake() override;
    void OnDestroy() override;

    // Forgets the registry and the two parents (a new game scene, tests).
    static void ResetRegistry();

private:
    static engine::Node* FindLogged(engine::Node* root, std::string_view path, const std::type_info& type, bool rect);
    static void CollectActive(engine::Node* root, const std::function<void(engine::Node&)>& visit);
    static engine::Task<GUIBase*> Load(eUI kind, std::string name);
    // The active popups in the subtree of `root`, parents before children.
    static std::vector<GUIBase*> ActivePopups(engine::Node* root);

    engine::Ref<engine::CanvasScaler> canvasScaler;
    std::string appVertion;
    std::unique_ptr<UiLineUp> uiLineUp;
    ObserverList<IUIOpenObserver> observer;
};

}  // namespace sudsy
