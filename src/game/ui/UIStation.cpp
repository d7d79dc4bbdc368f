/*
 * Creates popups on demand and tracks where they are. A request goes from class name to kind, then
 * to the registry, and only an unregistered kind reaches Load, which instantiates the template and
 * records it. The registry and the two parents live in shared static state, while the line-up,
 * observers and scaler belong to the station instance. Awake must run before popups are loaded,
 * because it sets the parents that Load hands to them.
 */
#include "game/ui/UIStation.h"

#include <cstdlib>
#include <cxxabi.h>
#include <set>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/assets/Asset.h"
#include "engine/core/Log.h"
#include "engine/ui/CanvasScaler.h"
#include "game/assets/ResourceStation.h"
#include "game/core/ClassLevel.h"
#include "game/ui/DpiSystem.h"

namespace sudsy {

namespace {

// Shared by the whole run: the registry, the two parents, and the kinds being loaded now.
struct Shared {
    // Held as Refs, so Registered treats a destroyed popup like one never created, and the next
    // request loads it anew.
    std::map<eUI, engine::Ref<GUIBase>> collection;
    engine::Ref<engine::Node> enableCanvas;
    engine::Ref<engine::Node> disableCanvas;
    std::set<eUI> loading;
};

// The class name without its namespace, as the messages name it.
std::string TypeLabel(const std::type_info& type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    // If demangling fails the raw name is used. "sudsy::PopupRate" has its last "::" at 5, so the
    // text from 7, "PopupRate", is returned.
    std::string name = status == 0 && demangled ? demangled : type.name();
    // The demangler allocates this buffer with malloc, so it is released with free; null is fine.
    std::free(demangled);
    const size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

Shared& State() {
    static ClassLevel<Shared> shared{Shared{}};
    return shared.Get();
}

}  // namespace

UIStation::UIStation() = default;
UIStation::~UIStation() = default;

void UIStation::Awake() {
    if (!HasInstance()) SetInstance(this);
    canvasScaler = Find<engine::CanvasScaler>(NodePtr(), "");
    State().enableCanvas = Find(NodePtr(), "");
    engine::Node* parent = GetNode().Parent();
    State().disableCanvas = parent ? parent->Find("Disable") : nullptr;
    if (!State().disableCanvas) engine::LogError("UIStation: no sibling node \"Disable\" for closed popups");
    uiLineUp = std::make_unique<UiLineUp>(this);
    // Registered last, once the scaler that UpdateDPI uses has been looked up; OnDestroy takes the
    // station out again.
    DpiSystem::Instance().Register(this);
}

void UIStation::OnDestroy() { DpiSystem::Instance().UnRegister(this); }

// Also empties the set of kinds being loaded, since all of it sits in one struct.
void UIStation::ResetRegistry() { State() = Shared{}; }

eUI UIStation::GetUIClassType(std::string_view className) {
    for (eUI member : aUIAttribute::kMembers)
        if (aUIAttribute::GetClassType(member) == className) return member;
    return eUI::None;
}

GUIBase* UIStation::Registered(eUI kind) {
    auto it = State().collection.find(kind);
    return it == State().collection.end() ? nullptr : it->second.Get();
}

engine::Task<GUIBase*> UIStation::CanvasOf(eUI kind) {
    if (GUIBase* popup = Registered(kind)) co_return popup;
    // A second request while the first is loading gets the first one's popup.
    while (State().loading.count(kind)) {
        co_await engine::NextFrame{};
        if (GUIBase* popup = Registered(kind)) co_return popup;
    }
    // A kind without a file name becomes an empty string, which Load rejects with an error.
    const std::string name(aUIAttribute::GetFileName(kind).value_or(""));
    State().loading.insert(kind);
    GUIBase* popup = nullptr;
    try {
        popup = co_await Load(kind, name);
    } catch (...) {
        // The mark must go on failure too, or later requests for this kind would wait forever.
        State().loading.erase(kind);
        throw;
    }
    State().loading.erase(kind);
    co_return popup;
}

engine::Task<GUIBase*> UIStation::Load(eUI kind, std::string name) {
    if (name.empty()) throw engine::AssetError(fmt::format("the popup kind {} has no template", EnumName(kind)));
    ResourceStation::Template prefab = co_await ResourceStation::LoadAsset(eBundle::UI, name, ".prefab");
    if (!prefab) throw engine::AssetError(fmt::format("the popup template '{}' did not load", name));
    engine::Node* parent = State().enableCanvas.Get();
    // Without an enable canvas the station's own node serves as the parent.
    if (!parent) parent = Instance().NodePtr();
    engine::Node* node = prefab->Instantiate(parent);
    GUIBase* popup = node ? node->GetComponent<GUIBase>() : nullptr;
    if (!popup) {
        // The instance is already in the scene, so it has to be removed before the error is
        // raised.
        if (node) engine::Destroy(node);
        throw engine::AssetError(fmt::format("the popup template '{}' has no popup component on its root", name));
    }
    // The popup gets both parents before it is registered, so no caller can obtain it from the
    // registry without them.
    popup->SetAbleCanvas(State().enableCanvas.Get(), State().disableCanvas.Get());
    State().collection[kind] = popup;
    co_return popup;
}

namespace {
// Nobody awaits this task, so failures are logged here; cancellation still passes through.
engine::Task<void> ShowWhenLoaded(eUI kind) {
    try {
        GUIBase* popup = co_await UIStation::CanvasOf(kind);
        if (popup) popup->Show();
    } catch (const engine::Cancelled&) {
        throw;
    } catch (const std::exception& e) {
        engine::LogError(fmt::format("The popup {} cannot be shown: {}", EnumName(kind), e.what()));
    }
}
}  // namespace

void UIStation::ShowKind(eUI kind) { ShowWhenLoaded(kind); }

engine::Task<engine::Node*> UIStation::LoadElement(std::string name, engine::Node* parent) {
    co_return co_await ResourceStation::LoadGameObject(eBundle::Element, std::move(name), parent);
}

bool UIStation::IsExist(eUI kind) { return Registered(kind) != nullptr; }

bool UIStation::IsOpen(eUI kind) {
    GUIBase* popup = Registered(kind);
    return popup && popup->IsOpen();
}

void UIStation::Hide(eUI kind) {
    GUIBase* popup = Registered(kind);
    if (!popup) return;
    // A popup that exists but is not open may still be queued, so its entry is dropped instead.
    if (popup->IsOpen()) popup->Hide();
    else if (HasInstance()) Instance().RemoveAction(kind);
}

bool UIStation::HaveAnyPopupOpen() {
    engine::Node* enable = State().enableCanvas.Get();
    // Being a child of the enable canvas is enough; IsOpen is not asked.
    if (enable && enable->ChildCount() > 0) return true;
    return HasInstance() && Instance().uiLineUp && Instance().uiLineUp->HasUILiningUp();
}

std::vector<GUIBase*> UIStation::ActivePopups(engine::Node* root) {
    std::vector<GUIBase*> popups;
    if (!root) return popups;
    CollectActive(root, [&popups](engine::Node& n) {
        for (auto& c : n.Components())
            if (auto* popup = dynamic_cast<GUIBase*>(c.get()); popup && popup->Enabled()) popups.push_back(popup);
    });
    return popups;
}

void UIStation::CollectActive(engine::Node* root, const std::function<void(engine::Node&)>& visit) {
    // An inactive node ends the descent, so its whole subtree is left out.
    if (!root->ActiveInHierarchy()) return;
    visit(*root);
    for (size_t i = 0; i < root->ChildCount(); ++i) CollectActive(root->Child(i), visit);
}

bool UIStation::IsFullScreen() const {
    if (!HaveAnyPopupOpen()) return false;
    for (GUIBase* popup : ActivePopups(State().enableCanvas.Get()))
        if (popup->IsOpen()) return popup->IsFullScreen();
    return false;
}

bool UIStation::EscapeDo() {
    std::vector<GUIBase*> popups = ActivePopups(NodePtr());
    // Walks backwards so later siblings and deeper nodes come first. For three popups it tries 2,
    // 1, 0; for none the unsigned index never wraps into use.
    for (size_t i = popups.size(); i-- > 0;) {
        if (!popups[i]->IsOpen()) continue;
        popups[i]->EscapeDo();
        return true;
    }
    return false;
}

void UIStation::AddToLine(eUI ui, UiLineUp::Entry entry) { uiLineUp->AddToLine(ui, std::move(entry)); }

void UIStation::RemoveAction(eUI ui) {
    // The line-up exists only after Awake, so an earlier call is ignored.
    if (uiLineUp && uiLineUp->IsLiningUp(ui)) uiLineUp->RemoveAction(ui);
}

bool UIStation::IsLiningUp(eUI ui) const { return uiLineUp && uiLineUp->IsLiningUp(ui); }

void UIStation::RegisterUIOpen(IUIOpenObserver* o) {
    observer.Add(o);
    // The current state goes out to all registered observers, not just the new one.
    NotifyUIOpen(HaveAnyPopupOpen());
}

void UIStation::UnRegisterUIOpen(IUIOpenObserver* o) { observer.Remove(o); }

void UIStation::NotifyUIOpen(bool haveAnyPopupOpen) {
    observer.ForEach([haveAnyPopupOpen](IUIOpenObserver& o) { o.SwitchObserver(haveAnyPopupOpen); });
}

void UIStation::UpdateDPI(sDpiValue value) {
    if (canvasScaler) canvasScaler->SetReferenceResolution(value.Resolutions);
}

// The rect flag only changes the wording of the null-root message; the lookup is the same.
engine::Node* UIStation::FindLogged(engine::Node* root, std::string_view path, const std::type_info& type, bool rect) {
    if (!root) {
        engine::LogError(rect ? fmt::format("Find<{0}> rect is null", TypeLabel(type))
                              : fmt::format("Find<{0}> root is null", TypeLabel(type)));
        return nullptr;
    }
    engine::Node* node = root->Find(path);
    if (!node) engine::LogError(fmt::format("{0} is null", path));
    return node;
}

engine::Node* UIStation::Find(engine::Node* root, std::string_view path) {
    if (!root) {
        engine::LogError("Find root id null");
        return nullptr;
    }
    // Unlike FindLogged, this returns null for an unknown path without logging it.
    return root->Find(path);
}

}  // namespace sudsy
