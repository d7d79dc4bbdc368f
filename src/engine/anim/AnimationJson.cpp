// JSON of clips and controllers (the one translation unit of the animation code that parses).
#include <fmt/format.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "engine/anim/AnimationLoader.h"
#include "engine/assets/AssetStore.h"
#include "engine/core/SafePath.h"
#include "engine/core/Log.h"
#include "engine/render/Sprite.h"

namespace engine {

namespace {

using Json = nlohmann::json;

// A JSON value with its place in the file, for messages.
struct At {
    // The value and file name are borrowed, so the parsed document and the name must outlive this
    // object; only the place is its own copy.
    const Json& v;
    std::string place;  // JSON pointer, "" for the root
    const std::string& file;

    [[noreturn]] void Fail(std::string_view message) const {
        // A message reads like "a.anim: /tracks/0/keys: expected a list"; the root's empty place
        // is shown as "/".
        throw AssetError(fmt::format("{}: {}: {}", file, place.empty() ? "/" : place, message));
    }
    At operator[](std::string_view key) const {
        const std::string k(key);
        // The object check comes first so that a list or number in the wrong place is reported as
        // a missing field at its place, not as a json library error.
        if (!v.is_object() || !v.contains(k)) Fail(fmt::format("missing field '{}'", key));
        return {v.at(k), place + "/" + k, file};
    }
    // Callers stay below the size that Array returned; an index past the end would raise the json
    // library's exception, which Guarded rewraps without the place.
    At operator[](size_t i) const { return {v.at(i), place + "/" + std::to_string(i), file}; }
    // False for a value that is not an object. A field set to null counts as present and then
    // fails its type check.
    bool Has(std::string_view key) const { return v.contains(std::string(key)); }

    // Rejects fields outside the list, so a misspelt optional field such as "lop" fails the load
    // instead of silently leaving the default.
    const Json& Object(std::initializer_list<std::string_view> allowed) const {
        if (!v.is_object()) Fail("expected an object");
        for (const auto& [key, value] : v.items()) {
            bool known = false;
            for (std::string_view a : allowed) known = known || a == key;
            if (!known) Fail(fmt::format("unknown field '{}'", key));
        }
        return v;
    }
    size_t Array() const {
        if (!v.is_array()) Fail("expected a list");
        return v.size();
    }
    double Number() const {
        // Integers pass as well as fractions; a number written as text does not.
        if (!v.is_number()) Fail("expected a number");
        return v.get<double>();
    }
    bool Bool() const {
        if (!v.is_boolean()) Fail("expected true or false");
        return v.get<bool>();
    }
    std::string Text() const {
        if (!v.is_string()) Fail("expected a text");
        return v.get<std::string>();
    }
    std::string Name() const {
        std::string s = Text();
        if (s.empty()) Fail("expected a name, not an empty text");
        return s;
    }
};

Json ParseJson(std::string_view text, const std::string& file) {
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error& e) {
        // The byte position is given because without a parsed document there is no JSON pointer to
        // name the place.
        throw AssetError(fmt::format("{}: not JSON (byte {}): {}", file, e.byte, e.what()));
    }
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // Marks a character that is no hex digit; ReadColor checks for it before combining the digits.
    return -1;
}

// "RRGGBB", "RRGGBBAA", [r, g, b] or [r, g, b, a] in 0..1.
void ReadColor(const At& at, float out[4]) {
    // Opaque unless a fourth component overwrites it, so the three-part forms need no case of
    // their own.
    out[3] = 1;
    if (at.v.is_string()) {
        const std::string s = at.Text();
        if (s.size() != 6 && s.size() != 8) at.Fail("expected a colour as RRGGBB or RRGGBBAA");
        for (size_t i = 0; i < s.size(); i += 2) {
            const int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
            if (hi < 0 || lo < 0) at.Fail("expected a colour as RRGGBB or RRGGBBAA");
            // Each pair of digits fills one component: in "FF8000" i = 2 reads "80", which is 128,
            // and stores about 0.502 in out[1].
            out[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        return;
    }
    const size_t n = at.Array();
    if (n != 3 && n != 4) at.Fail("expected a colour as [r, g, b] or [r, g, b, a]");
    for (size_t i = 0; i < n; ++i) out[i] = static_cast<float>(at[i].Number());
}

// [x, y] or [x, y, z]; z defaults to `z`.
void ReadVector(const At& at, float z, float out[4]) {
    const size_t n = at.Array();
    if (n != 2 && n != 3) at.Fail("expected [x, y] or [x, y, z]");
    // Set before the loop so that a third number replaces it. A scale of [2, 3] becomes 2, 3, 1,
    // while a position of [2, 3] becomes 2, 3, 0, since the caller picks the default.
    out[2] = z;
    for (size_t i = 0; i < n; ++i) out[i] = static_cast<float>(at[i].Number());
}

// Reads one track and adds it to the clip only after its keys have all passed. Sprite keys add
// their sprites to the clip's table on the way, so a failure leaves the clip half built; the
// exception then discards it.
void ReadTrack(const At& at, AnimationClip& clip, const AnimationSources& sources) {
    at.Object({"path", "property", "atlas", "keys"});
    AnimTrack track;
    track.path = at.Has("path") ? at["path"].Text() : std::string();
    const std::string property = at["property"].Text();
    if (!AnimPropertyParse(property, track.property))
        at["property"].Fail(fmt::format("unknown property '{}' (localPosition, localRotation, localScale, "
                                        "color, alpha, sprite or active)", property));
    const bool isSprite = track.property == AnimProperty::Sprite;
    std::string atlas;
    if (isSprite) {
        atlas = at["atlas"].Name();
        // Checked before the keys, since calling an empty std::function would throw an error that
        // says nothing about the cause.
        if (!sources.sprite) at.Fail("a sprite track needs sprite atlases, which this loader cannot load");
    } else if (at.Has("atlas")) {
        at["atlas"].Fail("only sprite tracks name an atlas");
    }
    const At keys = at["keys"];
    // SampleTrack reads the first key without checking, so an empty track must not get through.
    if (keys.Array() == 0) keys.Fail("a track needs at least one key");
    for (size_t i = 0; i < keys.v.size(); ++i) {
        const At key = keys[i];
        key.Object({"time", "value"});
        AnimKey k;
        k.time = static_cast<float>(key["time"].Number());
        if (k.time < 0) key["time"].Fail("a time cannot be negative");
        // Compared after the conversion to float, so two times that differ only as doubles are
        // refused too. SampleTrack divides by the difference between neighbouring keys and needs
        // it above zero.
        if (!track.keys.empty() && k.time <= track.keys.back().time)
            key["time"].Fail("key times must increase");
        const At value = key["value"];
        switch (track.property) {
            // Without a third number a position gets z = 0 and a scale gets z = 1, which leaves
            // depth unscaled.
            case AnimProperty::LocalPosition: ReadVector(value, 0, k.v); break;
            case AnimProperty::LocalScale: ReadVector(value, 1, k.v); break;
            case AnimProperty::LocalRotation:
            case AnimProperty::Alpha: k.v[0] = static_cast<float>(value.Number()); break;
            case AnimProperty::Color: ReadColor(value, k.v); break;
            // Stored as exactly 0 or 1; active tracks step, so sampling yields no value in
            // between.
            case AnimProperty::Active: k.v[0] = value.Bool() ? 1.0f : 0.0f; break;
            case AnimProperty::Sprite: {
                const std::string name = value.Name();
                std::shared_ptr<const Sprite> sprite;
                try {
                    sprite = sources.sprite(atlas, name);
                } catch (const std::exception& e) {
                    // Only the callback's own exceptions are put down to the atlas. The null check
                    // stays outside the try, so its message about the missing sprite is not caught
                    // and reworded here.
                    at["atlas"].Fail(fmt::format("the atlas '{}' did not load: {}", atlas, e.what()));
                }
                if (!sprite) value.Fail(fmt::format("the atlas '{}' has no sprite '{}'", atlas, name));
                // Each key adds its own table entry: in a new clip, keys naming A, B, A get the
                // indices 0, 1, 2.
                k.v[0] = static_cast<float>(clip.AddSprite(std::move(sprite)));
                break;
            }
        }
        track.keys.push_back(k);
    }
    clip.AddTrack(std::move(track));
}

// Fields are checked and applied one by one to a new clip, which reaches the caller only when the
// whole file has passed. With no optional fields the clip loops and lasts the minimum length.
std::shared_ptr<AnimationClip> ReadClip(const Json& json, const std::string& file, const AnimationSources& sources) {
    const At root{json, "", file};
    root.Object({"length", "loop", "tracks", "events"});
    auto clip = std::make_shared<AnimationClip>();
    if (root.Has("length")) {
        const double length = root["length"].Number();
        // Tested as a double before SetLength raises short lengths to the minimum; otherwise a
        // zero or negative length would pass as one frame.
        if (length <= 0) root["length"].Fail("a length must be above 0");
        clip->SetLength(static_cast<float>(length));
    }
    if (root.Has("loop")) clip->SetLoop(root["loop"].Bool());
    if (root.Has("tracks")) {
        const At tracks = root["tracks"];
        for (size_t i = 0; i < tracks.Array(); ++i) ReadTrack(tracks[i], *clip, sources);
    }
    if (root.Has("events")) {
        const At events = root["events"];
        for (size_t i = 0; i < events.Array(); ++i) {
            const At e = events[i];
            e.Object({"time", "function"});
            AnimEvent event;
            event.time = static_cast<float>(e["time"].Number());
            // Events may be listed in any order, unlike keys, because AddEvent sorts them in.
            if (event.time < 0) e["time"].Fail("a time cannot be negative");
            event.function = e["function"].Name();
            clip->AddEvent(std::move(event));
        }
    }
    // Must follow the tracks and events, since a length that was not given comes from the last of
    // them, and must precede the check below, which compares against it.
    clip->FinishBuilding();
    // A derived length already covers the last event, so this can fail only with an explicit one:
    // length 1 with an event at 1.5 is refused, an event at exactly 1 is kept.
    for (size_t i = 0; i < clip->Events().size(); ++i)
        if (clip->Events()[i].time > clip->Length())
            root["events"].Fail(fmt::format("event '{}' at {} s lies after the clip's end ({} s)",
                                            clip->Events()[i].function, clip->Events()[i].time, clip->Length()));
    return clip;
}

// Turns state and parameter names into indices, so the layer's states and the controller's
// parameters must be complete before this is called.
AnimTransition ReadTransition(const At& at, const AnimLayer& layer, const AnimatorController& ctrl, bool anyState) {
    // canTransitionToSelf is accepted only on transitions from any state; on a state's own
    // transition it is reported as an unknown field.
    if (anyState)
        at.Object({"to", "conditions", "exitTime", "canTransitionToSelf"});
    else
        at.Object({"to", "conditions", "exitTime"});
    AnimTransition t;
    const std::string to = at["to"].Name();
    t.to = layer.FindState(to);
    // FindState's negative result means that the name is not in this layer; a state of another
    // layer cannot be a target.
    if (t.to < 0) at["to"].Fail(fmt::format("the layer '{}' has no state '{}'", layer.name, to));
    if (at.Has("conditions")) {
        const At conditions = at["conditions"];
        for (size_t i = 0; i < conditions.Array(); ++i) {
            const At c = conditions[i];
            c.Object({"parameter", "value"});
            AnimCondition condition;
            const std::string name = c["parameter"].Name();
            condition.parameter = ctrl.FindParameter(name);
            if (condition.parameter < 0) c["parameter"].Fail(fmt::format("no parameter '{}'", name));
            // A condition that only names its parameter asks for it to be true.
            condition.value = c.Has("value") ? c["value"].Bool() : true;
            t.conditions.push_back(condition);
        }
    }
    if (at.Has("exitTime")) {
        // The flag keeps an exit time of 0 distinct from no exit time at all.
        t.hasExitTime = true;
        t.exitTime = static_cast<float>(at["exitTime"].Number());
        if (t.exitTime < 0) at["exitTime"].Fail("an exit time cannot be negative");
    }
    if (anyState && at.Has("canTransitionToSelf")) t.canTransitionToSelf = at["canTransitionToSelf"].Bool();
    return t;
}

// Reads the parameters first, then each layer in two passes, because transitions refer to both
// parameters and states by index. A failure anywhere throws, so no partly read controller is
// returned.
std::shared_ptr<AnimatorController> ReadController(const Json& json, const std::string& file,
                                                   const AnimationSources& sources) {
    const At root{json, "", file};
    root.Object({"parameters", "layers"});
    auto ctrl = std::make_shared<AnimatorController>();
    if (root.Has("parameters")) {
        const At params = root["parameters"];
        for (size_t i = 0; i < params.Array(); ++i) {
            const At p = params[i];
            p.Object({"name", "type", "default"});
            // The type may be left out; when written it must be "bool".
            if (p.Has("type") && p["type"].Text() != "bool") p["type"].Fail("only bool parameters exist");
            AnimParameter parameter{p["name"].Name(), p.Has("default") ? p["default"].Bool() : false};
            // Conditions find parameters by name, so a duplicate would make the reference
            // ambiguous.
            if (ctrl->FindParameter(parameter.name) >= 0)
                p["name"].Fail(fmt::format("a second parameter '{}'", parameter.name));
            ctrl->parameters.push_back(std::move(parameter));
        }
    }
    // Shared by all layers of this controller and keyed by the address as written.
    std::map<std::string, std::shared_ptr<const AnimationClip>> clips;  // a clip used twice loads once
    const At layers = root["layers"];
    if (layers.Array() == 0) layers.Fail("a controller needs at least one layer");
    for (size_t l = 0; l < layers.v.size(); ++l) {
        const At at = layers[l];
        at.Object({"name", "weight", "defaultState", "states", "anyState"});
        AnimLayer layer;
        layer.name = at["name"].Name();
        // The layer being read is not in the list yet, so it is compared only with those before
        // it.
        for (const AnimLayer& other : ctrl->layers)
            if (other.name == layer.name) at["name"].Fail(fmt::format("a second layer '{}'", layer.name));
        if (at.Has("weight")) {
            layer.defaultWeight = static_cast<float>(at["weight"].Number());
            if (layer.defaultWeight < 0 || layer.defaultWeight > 1) at["weight"].Fail("a weight lies in 0..1");
        }
        const At states = at["states"];
        if (states.Array() == 0) states.Fail("a layer needs at least one state");
        // Names first, so transitions may lead to states listed after them.
        for (size_t s = 0; s < states.v.size(); ++s) {
            const At st = states[s];
            st.Object({"name", "clip", "speed", "transitions"});
            AnimState state;
            state.name = st["name"].Name();
            // Checked before the state is added, so a state does not collide with itself.
            if (layer.FindState(state.name) >= 0) st["name"].Fail(fmt::format("a second state '{}'", state.name));
            if (st.Has("speed")) {
                state.speed = static_cast<float>(st["speed"].Number());
                if (state.speed < 0) st["speed"].Fail("a speed cannot be negative");
            }
            // A state may go without a clip; its pointer then keeps its default.
            if (st.Has("clip")) {
                const std::string address = st["clip"].Name();
                // The reference points into the map, so the assignment below also fills the cache.
                // For a new address it starts out null, which triggers the load.
                auto& clip = clips[address];
                if (!clip) {
                    if (!sources.clip) st["clip"].Fail("this loader cannot load clips");
                    try {
                        clip = sources.clip(address);
                    } catch (const std::exception& e) {
                        st["clip"].Fail(fmt::format("the clip '{}' did not load: {}", address, e.what()));
                    }
                    // A callback may report failure by null instead of throwing; both end the load
                    // with the clip's address in the message.
                    if (!clip) st["clip"].Fail(fmt::format("the clip '{}' did not load", address));
                }
                state.clip = clip;
            }
            layer.states.push_back(std::move(state));
        }
        // The second pass runs once the layer's names are all known. States were added in file
        // order without gaps, so index s means the same state in the JSON and in the layer.
        for (size_t s = 0; s < states.v.size(); ++s) {
            const At st = states[s];
            if (!st.Has("transitions")) continue;
            const At ts = st["transitions"];
            for (size_t i = 0; i < ts.Array(); ++i)
                layer.states[s].transitions.push_back(ReadTransition(ts[i], layer, *ctrl, false));
        }
        // Also has to wait for the first pass, as these transitions look up their targets in the
        // same layer.
        if (at.Has("anyState")) {
            const At ts = at["anyState"];
            for (size_t i = 0; i < ts.Array(); ++i) layer.anyState.push_back(ReadTransition(ts[i], layer, *ctrl, true));
        }
        // When the field is absent the layer keeps its initial defaultState.
        if (at.Has("defaultState")) {
            const std::string name = at["defaultState"].Name();
            layer.defaultState = layer.FindState(name);
            if (layer.defaultState < 0) at["defaultState"].Fail(fmt::format("no state '{}' in this layer", name));
        }
        // Added last, when its transitions no longer need the layer under its local name; it is
        // moved from here on.
        ctrl->layers.push_back(std::move(layer));
    }
    return ctrl;
}

// Wraps the json library's own errors (a wrong type slipping through) with the file's name.
template <class Fn>
auto Guarded(const std::string& file, Fn&& fn) {
    try {
        return fn();
    } catch (const AssetError&) {
        // Passed on unchanged, because these messages already name the file and usually the place
        // within it.
        throw;
    } catch (const Json::exception& e) {
        throw AssetError(fmt::format("{}: {}", file, e.what()));
    }
}

// An address below the content root: plain relative names only.
std::filesystem::path Below(const std::filesystem::path& root, const std::string& address) {
    // Checked before joining, because appending an absolute path with "/" would replace the root,
    // and ".." parts could climb out of it.
    if (!IsPlainRelativePath(address))
        throw AssetError(fmt::format("'{}' leaves the content root", address));
    return root / address;
}

std::string ReadFile(const std::filesystem::path& root, const std::string& address) {
    // Binary mode keeps the bytes as stored, so byte positions in parse errors match the file on
    // every platform.
    std::ifstream in(Below(root, address), std::ios::binary);
    if (!in) throw AssetError(fmt::format("{}: cannot be read", address));
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

std::shared_ptr<AnimationClip> ParseAnimationClip(std::string_view json, const std::string& where,
                                                  const AnimationSources& sources) {
    // The parsed document is a temporary that lives until ReadClip returns; the result holds
    // copies and no reference into it.
    return Guarded(where, [&] { return ReadClip(ParseJson(json, where), where, sources); });
}

std::shared_ptr<AnimatorController> ParseAnimatorController(std::string_view json, const std::string& where,
                                                            const AnimationSources& sources) {
    return Guarded(where, [&] { return ReadController(ParseJson(json, where), where, sources); });
}

// Unlike ParseAnimationClip this does not pass on load errors: they are logged and the caller gets
// null, which it must check.
std::shared_ptr<AnimationClip> LoadAnimationClipFile(
    const std::filesystem::path& contentRoot, const std::string& address,
    std::function<std::shared_ptr<const Sprite>(const std::string&, const std::string&)> sprite) {
    try {
        AnimationSources sources;
        // An empty callback is allowed; a clip with a sprite track then fails to load, others are
        // not affected.
        sources.sprite = std::move(sprite);
        auto clip = ParseAnimationClip(ReadFile(contentRoot, address), address, sources);
        // The name is the file name without folder and extension: "Cat/Jump.anim" becomes "Jump",
        // while the full address is kept beside it.
        clip->SetIdentity(std::filesystem::path(address).stem().string(), address);
        return clip;
    } catch (const std::exception& e) {
        LogError(fmt::format("Animation clip not loaded: {}", e.what()));
        return nullptr;
    }
}

std::shared_ptr<AnimatorController> LoadAnimatorControllerFile(
    const std::filesystem::path& contentRoot, const std::string& address,
    std::function<std::shared_ptr<const Sprite>(const std::string&, const std::string&)> sprite) {
    try {
        AnimationSources sources;
        sources.sprite = std::move(sprite);
        // Captures sources by reference, the very object it is stored in, so that clips are parsed
        // with the same sprite callback. This holds because sources outlives the parse and the
        // controller does not keep the callback.
        sources.clip = [&](const std::string& clipAddress) -> std::shared_ptr<const AnimationClip> {
            // Errors are left to propagate: ReadController adds the state's place to them, and the
            // outer catch logs the result once. One bad clip therefore fails the whole controller.
            auto clip = ParseAnimationClip(ReadFile(contentRoot, clipAddress), clipAddress, sources);
            clip->SetIdentity(std::filesystem::path(clipAddress).stem().string(), clipAddress);
            return clip;
        };
        auto ctrl = ParseAnimatorController(ReadFile(contentRoot, address), address, sources);
        // Set after parsing, since the parser uses the address only for messages and gives the
        // controller no identity.
        ctrl->SetIdentity(std::filesystem::path(address).stem().string(), address);
        return ctrl;
    } catch (const std::exception& e) {
        LogError(fmt::format("Animator controller not loaded: {}", e.what()));
        return nullptr;
    }
}

}  // namespace engine
