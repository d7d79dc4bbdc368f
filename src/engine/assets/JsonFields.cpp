/*
 * Parses node trees, data assets and the scene build list from JSON, and reads fields on demand.
 * Parser walks a tree or data asset once, copies each 'fields' object into a FieldSource and lists
 * the assets named on the way. ReadFields later wraps such a source in a JsonFieldReader, which
 * looks members up call by call. A root that cannot be used throws, lesser faults in a tree go
 * into a list of problems, and the reader logs and falls back. Places are JSON pointers
 * throughout.
 */
#include "engine/assets/JsonFields.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <set>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/assets/Asset.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/JsonText.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"

namespace engine {

using Json = nlohmann::ordered_json;

// Code such as DataAsset holds this through a shared_ptr without its definition, and so needs no
// JSON library.
struct FieldSource {
    Json value;
};

namespace {

// Static, so a reader that has no object of its own can keep a pointer to it and simply finds no
// members.
const Json& EmptyObject() {
    static const Json empty = Json::object();
    return empty;
}

// A member name as a JSON pointer segment.
std::string Segment(std::string_view name) {
    std::string out;
    for (char c : name) {
        // A single pass over the input, so the '~' of an added "~1" is not escaped again: "a/b~c"
        // gives "a~1b~0c".
        if (c == '~') out += "~0";
        else if (c == '/') out += "~1";
        else out += c;
    }
    return out;
}

// Extends a place by one step: At("", "roots") is "/roots", and index 2 below that is "/roots/2".
std::string At(const std::string& where, std::string_view name) { return where + "/" + Segment(name); }
std::string At(const std::string& where, size_t index) { return fmt::format("{}/{}", where, index); }

bool IsNumber(const Json& j) { return j.is_number(); }

// A JSON number as a float; values beyond float's range become its largest value (converting
// them directly is undefined behaviour).
float ToFloat(const Json& j) {
    const double d = j.get<double>();
    // Clamping would let NaN through, as it compares false with both limits. A value such as 1e39
    // ends at FLT_MAX, about 3.4e38.
    if (std::isnan(d)) return 0;
    return static_cast<float>(std::clamp(d, -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX)));
}

// Takes two or three numbers. With two, z comes from the fallback: [1, 2] with a fallback z of 5
// gives (1, 2, 5).
std::optional<Vec3> ToVector(const Json& j, Vec3 fallback) {
    if (!j.is_array() || j.size() < 2 || j.size() > 3) return std::nullopt;
    for (const auto& e : j)
        if (!IsNumber(e)) return std::nullopt;
    return Vec3{ToFloat(j[0]), ToFloat(j[1]), j.size() == 3 ? ToFloat(j[2]) : fallback.z};
}

// The -1 marks a character that is no hex digit; ToColor has to test for it before it combines two
// digits.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<Color> ToColor(const Json& j) {
    if (j.is_string()) {
        std::string_view s = j.get_ref<const std::string&>();
        if (!s.empty() && s.front() == '#') s.remove_prefix(1);
        // With 6 or 8 digits the loop can read s[i + 1] without passing the end, and fills three
        // or four channels.
        if (s.size() != 6 && s.size() != 8) return std::nullopt;
        float channel[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < s.size(); i += 2) {
            const int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
            if (hi < 0 || lo < 0) return std::nullopt;
            // "#FF8000" gives 255 / 255 = 1, then 128 / 255, about 0.502, then 0. With six digits
            // alpha keeps its initial 1.
            channel[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        return Color{channel[0], channel[1], channel[2], channel[3]};
    }
    // Numbers in a list are taken as they are, neither divided by 255 nor limited: [1, 0.5, 0] is
    // on the scale of the hex form, while 255 stays 255.
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        float channel[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < j.size(); ++i) {
            if (!IsNumber(j[i])) return std::nullopt;
            channel[i] = ToFloat(j[i]);
        }
        return Color{channel[0], channel[1], channel[2], channel[3]};
    }
    return std::nullopt;
}

// ---------------------------------------------------------------- the reader

class JsonFieldReader final : public FieldReader {
public:
    // `object` points into JSON that `keep` owns, so nested readers share `keep` and stay valid
    // after their parent is gone. The context is held by reference and has to outlive this reader
    // and those made from it. A null or non-object value reads as an object without members.
    JsonFieldReader(std::shared_ptr<const FieldSource> keep, const Json* object, std::string where,
                    const BindContext& context)
        : keep_(std::move(keep)), object_(object && object->is_object() ? object : &EmptyObject()),
          where_(std::move(where)), context_(context) {}

    // Also true for a member that is null or has the wrong type.
    bool Has(std::string_view field) const override { return Find(field) != nullptr; }

    // The pattern of the single-value getters: a missing member gives the fallback silently, one
    // of the wrong type gives it with a logged error. A null counts as a wrong type here.
    bool Bool(std::string_view field, bool fallback) const override {
        const Json* j = Find(field);
        if (!j) return fallback;
        if (j->is_boolean()) return j->get<bool>();
        return Wrong(field, "true or false", fallback);
    }

    int64_t Int(std::string_view field, int64_t fallback) const override {
        const Json* j = Find(field);
        if (!j) return fallback;
        if (j->is_number_integer()) return j->get<int64_t>();
        if (j->is_number_unsigned()) {
            if (j->get<uint64_t>() <= static_cast<uint64_t>(INT64_MAX)) return static_cast<int64_t>(j->get<uint64_t>());
        } else if (j->is_number_float()) {
            const double d = j->get<double>();
            // A float passes when it has no fraction: 3.0 gives 3, while 3.5 is reported. The
            // limit lies below the int64_t maximum of about 9.22e18, because casting a value
            // beyond that is undefined.
            if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e18) return static_cast<int64_t>(d);
        }
        return Wrong(field, "a whole number", fallback);
    }

    double Number(std::string_view field, double fallback) const override {
        const Json* j = Find(field);
        if (!j) return fallback;
        if (j->is_number()) return j->get<double>();
        return Wrong(field, "a number", fallback);
    }

    std::string Text(std::string_view field, std::string_view fallback) const override {
        const Json* j = Find(field);
        if (!j) return std::string(fallback);
        if (j->is_string()) return j->get<std::string>();
        return Wrong(field, "a text", std::string(fallback));
    }

    Vec2 Vector2(std::string_view field, Vec2 fallback) const override {
        const Json* j = Find(field);
        if (!j) return fallback;
        // The size is tested first because ToVector takes three numbers as well.
        if (j->is_array() && j->size() == 2) {
            if (auto v = ToVector(*j, {})) return v->xy();
        }
        return Wrong(field, "[x, y]", fallback);
    }

    Vec3 Vector3(std::string_view field, Vec3 fallback) const override {
        const Json* j = Find(field);
        if (!j) return fallback;
        if (auto v = ToVector(*j, fallback)) return *v;
        return Wrong(field, "[x, y] or [x, y, z]", fallback);
    }

    Color ColorValue(std::string_view field, Color fallback) const override {
        const Json* j = Find(field);
        if (!j) return fallback;
        if (auto c = ToColor(*j)) return *c;
        return Wrong(field, "\"RRGGBB\", \"RRGGBBAA\" or [r, g, b, a]", fallback);
    }

    // A bad element is reported and left out, so those after it move up: ["a", 5, "b"] gives two
    // texts. NumberList, Vector3List and ObjectList do the same.
    std::vector<std::string> TextList(std::string_view field) const override {
        std::vector<std::string> out;
        EachOf(field, [&](const Json& e, const std::string& where) {
            if (e.is_string()) out.push_back(e.get<std::string>());
            else ErrorAt(where, "should be a text");
        });
        return out;
    }

    std::vector<double> NumberList(std::string_view field) const override {
        std::vector<double> out;
        EachOf(field, [&](const Json& e, const std::string& where) {
            if (e.is_number()) out.push_back(e.get<double>());
            else ErrorAt(where, "should be a number");
        });
        return out;
    }

    std::vector<Vec3> Vector3List(std::string_view field) const override {
        std::vector<Vec3> out;
        EachOf(field, [&](const Json& e, const std::string& where) {
            if (auto v = ToVector(e, {})) out.push_back(*v);
            else ErrorAt(where, "should be [x, y] or [x, y, z]");
        });
        return out;
    }

    // A null is a deliberate "no node" and is silent. A path that finds nothing also gives
    // nullptr, but ResolveNode logs it.
    Node* NodeRef(std::string_view field) const override {
        const Json* j = Find(field);
        if (!j || j->is_null()) return nullptr;
        if (!j->is_string()) return Wrong(field, "a node path", static_cast<Node*>(nullptr));
        return ResolveNode(j->get_ref<const std::string&>(), At(where_, field));
    }

    // Nulls and paths that find nothing keep their place as nullptr. An element of another type is
    // left out, and the entries after it move up.
    std::vector<Node*> NodeRefList(std::string_view field) const override {
        std::vector<Node*> out;
        EachOf(field, [&](const Json& e, const std::string& where) {
            if (e.is_null()) out.push_back(nullptr);
            else if (e.is_string()) out.push_back(ResolveNode(e.get_ref<const std::string&>(), where));
            else ErrorAt(where, "should be a node path");
        });
        return out;
    }

    Component* ComponentRef(std::string_view field) const override {
        const Json* j = Find(field);
        if (!j || j->is_null()) return nullptr;
        const std::string where = At(where_, field);
        // contains() has to come before operator[], which on a const JSON object requires the key
        // to exist.
        if (!j->is_object() || !j->contains("node") || !(*j)["node"].is_string() || !j->contains("type") ||
            !(*j)["type"].is_string()) {
            ErrorAt(where, "should be {\"node\": \"<path>\", \"type\": \"<component type>\"}");
            return nullptr;
        }
        Node* node = ResolveNode((*j)["node"].get_ref<const std::string&>(), where + "/node");
        // ResolveNode has already logged the reason, so a second message is not needed.
        if (!node) return nullptr;
        const std::string& type = (*j)["type"].get_ref<const std::string&>();
        // Without a findComponent callback the component counts as not found.
        Component* c = context_.findComponent ? context_.findComponent(*node, type) : nullptr;
        if (!c) ErrorAt(where, fmt::format("the node '{}' has no {} component", (*j)["node"].get<std::string>(), type));
        return c;
    }

    std::shared_ptr<Asset> AssetRef(std::string_view field) const override {
        const Json* j = Find(field);
        if (!j || j->is_null()) return nullptr;
        return ResolveAsset(*j, At(where_, field));
    }

    // Each element gives one entry, nullptr for a null, malformed or failed one, so positions
    // match the list in the file.
    std::vector<std::shared_ptr<Asset>> AssetRefList(std::string_view field) const override {
        std::vector<std::shared_ptr<Asset>> out;
        EachOf(field, [&](const Json& e, const std::string& where) {
            out.push_back(e.is_null() ? nullptr : ResolveAsset(e, where));
        });
        return out;
    }

    // Gives nullptr for a missing field and for a wrong type, so callers have to test the result.
    // The wrong type is logged, the missing field is not.
    std::unique_ptr<FieldReader> Object(std::string_view field) const override {
        const Json* j = Find(field);
        if (!j) return nullptr;
        if (!j->is_object()) return Wrong(field, "an object", std::unique_ptr<FieldReader>());
        return std::make_unique<JsonFieldReader>(keep_, j, At(where_, field), context_);
    }

    std::vector<std::unique_ptr<FieldReader>> ObjectList(std::string_view field) const override {
        std::vector<std::unique_ptr<FieldReader>> out;
        EachOf(field, [&](const Json& e, const std::string& where) {
            if (e.is_object()) out.push_back(std::make_unique<JsonFieldReader>(keep_, &e, where, context_));
            else ErrorAt(where, "should be an object");
        });
        return out;
    }

    // The names come in file order, because ordered_json keeps members as they were inserted.
    std::vector<std::string> FieldNames() const override {
        std::vector<std::string> names;
        for (auto it = object_->begin(); it != object_->end(); ++it) names.push_back(it.key());
        return names;
    }

    // Lets the caller report a fault it finds itself. The message carries the place of this whole
    // object, not of one field.
    void Error(std::string_view message) const override { ErrorAt(where_, message); }
    std::string Where() const override { return fmt::format("{}: {}", context_.file, where_.empty() ? "/" : where_); }

private:
    // nullptr means the member is absent; a JSON null still gives a pointer, and the getters treat
    // it each in their own way. The pointer leads into the JSON that keep_ holds.
    const Json* Find(std::string_view field) const {
        auto it = object_->find(field);
        return it == object_->end() ? nullptr : &*it;
    }

    void ErrorAt(const std::string& where, std::string_view message) const {
        LogError(fmt::format("{}: {}: {}", context_.file, where.empty() ? "/" : where, message));
    }

    // Hands the fallback back after logging, so a getter can report and return in one statement.
    template <class T>
    T Wrong(std::string_view field, std::string_view expected, T fallback) const {
        ErrorAt(At(where_, field), fmt::format("'{}' should be {}", field, expected));
        return fallback;
    }

    // A missing or null field makes no call and logs nothing, so it reads as an empty list. `fn`
    // gets each element with its own place, such as "/fields/points/2", and decides itself what to
    // do with a wrong type.
    template <class Fn>
    void EachOf(std::string_view field, Fn&& fn) const {
        const Json* j = Find(field);
        if (!j || j->is_null()) return;
        const std::string where = At(where_, field);
        if (!j->is_array()) {
            ErrorAt(where, fmt::format("'{}' should be a list", field));
            return;
        }
        for (size_t i = 0; i < j->size(); ++i) fn((*j)[i], At(where, i));
    }

    Node* ResolveNode(const std::string& path, const std::string& where) const {
        // Not every context can look up nodes. Without findNode a reference is reported and reads
        // as nullptr.
        if (!context_.findNode) {
            ErrorAt(where, "there are no nodes to refer to here");
            return nullptr;
        }
        Node* n = context_.findNode(path);
        if (!n) ErrorAt(where, fmt::format("no node at the path '{}'", path));
        return n;
    }

    // Looks the address up among assets loaded beforehand and loads nothing itself. CollectAssets
    // therefore has to recognise the same {"asset": ...} form, or the address would be absent from
    // the table.
    std::shared_ptr<Asset> ResolveAsset(const Json& j, const std::string& where) const {
        if (!j.is_object() || !j.contains("asset") || !j["asset"].is_string()) {
            ErrorAt(where, "should be {\"asset\": \"<address>\"}");
            return nullptr;
        }
        const std::string& address = j["asset"].get_ref<const std::string&>();
        if (!context_.assets) return nullptr;
        auto it = context_.assets->find(address);
        // A failed dependency was logged when it failed; say nothing more here.
        return it == context_.assets->end() ? nullptr : it->second;
    }

    std::shared_ptr<const FieldSource> keep_;
    const Json* object_;
    std::string where_;
    const BindContext& context_;
};

// ---------------------------------------------------------------- parsing

struct Parser {
    // One Parser serves one file. `file` and `problems` belong to the caller and have to outlive
    // it; `dependencies` and `seen` grow over the whole file.
    const std::string& file;
    std::vector<std::string>& problems;
    std::vector<AssetDependency> dependencies;
    std::set<std::string> seen;

    void Problem(const std::string& where, std::string_view what) {
        problems.push_back(fmt::format("{}: {}: {}", file, where.empty() ? "/" : where, what));
    }

    // Every {"asset": "<address>"} anywhere inside the fields.
    void CollectAssets(const Json& j, const std::string& where) {
        if (j.is_object()) {
            auto a = j.find("asset");
            if (a != j.end() && a->is_string()) {
                // insert() reports true just the first time an address turns up. Each address is
                // listed once, with the place where it was first named, and a failed load is
                // reported at that place.
                if (seen.insert(a->get<std::string>()).second) dependencies.push_back({a->get<std::string>(), where});
            }
            // Goes on below an object that names an asset, since its members can name further
            // ones.
            for (auto it = j.begin(); it != j.end(); ++it) CollectAssets(*it, At(where, it.key()));
        } else if (j.is_array()) {
            for (size_t i = 0; i < j.size(); ++i) CollectAssets(j[i], At(where, i));
        }
    }

    // Gives a source in every case, holding an empty object when 'fields' is missing or malformed.
    // The JSON is copied because the parsed file is gone once the parse function returns.
    std::shared_ptr<FieldSource> Fields(const Json* fields, const std::string& where) {
        auto source = std::make_shared<FieldSource>();
        source->value = Json::object();
        if (!fields) return source;
        if (!fields->is_object()) {
            Problem(where, "'fields' should be an object (left out)");
            return source;
        }
        source->value = *fields;
        CollectAssets(source->value, where);
        return source;
    }

    // The caller passes the current default, which stays when the member is missing or malformed
    // and lends its z to a two-number list.
    Vec3 VectorMember(const Json& j, const char* name, Vec3 fallback, const std::string& where) {
        auto it = j.find(name);
        if (it == j.end()) return fallback;
        if (auto v = ToVector(*it, fallback)) return *v;
        Problem(At(where, name), fmt::format("'{}' should be [x, y] or [x, y, z] (left at its default)", name));
        return fallback;
    }

    Vec2 Vector2Member(const Json& j, const char* name, Vec2 fallback, const std::string& where) {
        auto it = j.find(name);
        if (it == j.end()) return fallback;
        if (it->is_array() && it->size() == 2)
            if (auto v = ToVector(*it, {})) return v->xy();
        Problem(At(where, name), fmt::format("'{}' should be [x, y] (left at its default)", name));
        return fallback;
    }

    // Starts from a default RectTransform and replaces the members that are given, so a malformed
    // one costs that member and not the whole rect.
    RectTransform Rect(const Json& j, const std::string& where) {
        RectTransform r;
        if (!j.is_object()) {
            Problem(where, "'rect' should be an object (left at its default)");
            return r;
        }
        static const std::set<std::string> known = {"anchorMin", "anchorMax", "pivot", "size"};
        for (auto it = j.begin(); it != j.end(); ++it)
            if (!known.count(it.key())) Problem(At(where, it.key()), fmt::format("unknown member '{}' (left out)", it.key()));
        r.anchorMin = Vector2Member(j, "anchorMin", r.anchorMin, where);
        r.anchorMax = Vector2Member(j, "anchorMax", r.anchorMax, where);
        r.pivot = Vector2Member(j, "pivot", r.pivot, where);
        r.sizeDelta = Vector2Member(j, "size", r.sizeDelta, where);
        return r;
    }

    std::optional<ComponentDesc> ParseComponent(const Json& j, const std::string& where) {
        if (!j.is_object()) {
            Problem(where, "a component is an object (left out)");
            return std::nullopt;
        }
        ComponentDesc desc;
        desc.where = where;
        // Remembered here and read after the loop. A component without a type is dropped, and the
        // assets its fields name must not become dependencies then.
        const Json* fields = nullptr;
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            if (key == "type") {
                // Any other value leaves desc.type empty, and the check after the loop reports it
                // together with a missing type.
                if (it->is_string() && !it->get<std::string>().empty()) desc.type = it->get<std::string>();
            } else if (key == "enabled") {
                if (it->is_boolean()) desc.enabled = it->get<bool>();
                else Problem(At(where, key), "'enabled' should be true or false (left at true)");
            } else if (key == "fields") {
                fields = &*it;
            } else {
                Problem(At(where, key), fmt::format("unknown member '{}' (left out)", key));
            }
        }
        if (desc.type.empty()) {
            Problem(where, "a component needs a 'type' text (left out)");
            return std::nullopt;
        }
        desc.fields = Fields(fields, At(where, "fields"));
        return desc;
    }

    // Calls itself for the children and returns a node in every case, an empty one for a value
    // that is no object, so siblings keep their positions. `defaultName` is the file's stem for
    // the root of a template and "Node" elsewhere.
    NodeDesc ParseNode(const Json& j, const std::string& where, std::string defaultName) {
        NodeDesc desc;
        desc.where = where;
        desc.name = std::move(defaultName);
        if (!j.is_object()) {
            Problem(where, "a node is an object (an empty node is used)");
            return desc;
        }
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            const std::string at = At(where, key);
            if (key == "name") {
                if (it->is_string()) {
                    desc.name = it->get<std::string>();
                    // `given` records what the file states, which tells an explicit value that
                    // equals the default from one that is absent.
                    desc.given |= NodeDesc::kName;
                } else {
                    Problem(at, "'name' should be a text");
                }
            } else if (key == "active") {
                if (it->is_boolean()) {
                    desc.active = it->get<bool>();
                    desc.given |= NodeDesc::kActive;
                } else {
                    Problem(at, "'active' should be true or false (left at true)");
                }
            } else if (key == "position") {
                desc.position = VectorMember(j, "position", desc.position, where);
                desc.given |= NodeDesc::kPosition;
            } else if (key == "rotation") {
                if (it->is_number()) {
                    desc.rotation = ToFloat(*it);
                    desc.given |= NodeDesc::kRotation;
                } else {
                    Problem(at, "'rotation' should be a number of degrees (left at 0)");
                }
            } else if (key == "scale") {
                desc.scale = VectorMember(j, "scale", desc.scale, where);
                desc.given |= NodeDesc::kScale;
            } else if (key == "rect") {
                desc.rect = Rect(*it, at);
                desc.given |= NodeDesc::kRect;
            } else if (key == "template") {
                auto a = it->is_object() ? it->find("asset") : it->end();
                // The object has to hold 'asset' and nothing else. A faulty one skips this member
                // alone; the node's other members, components and children included, are still
                // read.
                if (!it->is_object() || a == it->end() || !a->is_string() || a->get<std::string>().empty() ||
                    it->size() != 1) {
                    Problem(at, "'template' should be {\"asset\": \"<address of a .prefab>\"} (an empty node is used)");
                    continue;
                }
                desc.templateAddress = a->get<std::string>();
                // `seen` is shared with CollectAssets, so an address used as a template and in a
                // field is listed once. The node keeps its templateAddress even when the
                // dependency is already there.
                if (seen.insert(desc.templateAddress).second) dependencies.push_back({desc.templateAddress, At(at, "asset")});
            } else if (key == "components") {
                if (!it->is_array()) {
                    Problem(at, "'components' should be a list (left out)");
                    continue;
                }
                // The index counts the list in the file, so a dropped component does not change
                // the places reported for those after it.
                for (size_t i = 0; i < it->size(); ++i)
                    if (auto c = ParseComponent((*it)[i], At(at, i))) desc.components.push_back(std::move(*c));
            } else if (key == "children") {
                if (!it->is_array()) {
                    Problem(at, "'children' should be a list (left out)");
                    continue;
                }
                for (size_t i = 0; i < it->size(); ++i) desc.children.push_back(ParseNode((*it)[i], At(at, i), "Node"));
            } else {
                Problem(at, fmt::format("unknown member '{}' (left out)", key));
            }
        }
        return desc;
    }
};

// "UI/Popup.prefab" gives "Popup" and "a.b.prefab" gives "a.b". A name whose last dot is its first
// character is kept whole, so the result is not cut to nothing.
std::string FileStem(const std::string& file) {
    const size_t slash = file.find_last_of('/');
    std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

}  // namespace

std::unique_ptr<FieldReader> ReadFields(std::shared_ptr<const FieldSource> source, std::string where,
                                        const BindContext& context) {
    // Taken before the shared_ptr is moved. The FieldSource itself stays where it is, so the
    // pointer remains valid. A null source leads to a reader without members.
    const Json* object = source ? &source->value : nullptr;
    return std::make_unique<JsonFieldReader>(std::move(source), object, std::move(where), context);
}

// A scene is an object around a 'roots' list, while a template is itself one node, so its places
// start at the empty pointer and read like "/children/0/name". Only a root or a 'roots' list of
// the wrong shape throws here; faults inside the nodes go to `problems`.
NodeTree ParseNodeTree(std::string_view text, const std::string& file, bool scene, std::vector<std::string>& problems) {
    const Json root = ParseContentJson(text, file);
    if (!root.is_object()) throw AssetError(fmt::format("{}: /: a {} is an object", file, scene ? "scene" : "template"));
    Parser parser{file, problems, {}, {}};
    NodeTree tree;
    if (scene) {
        for (auto it = root.begin(); it != root.end(); ++it)
            if (it.key() != "roots") parser.Problem(At("", it.key()), fmt::format("unknown member '{}' (left out)", it.key()));
        auto roots = root.find("roots");
        if (roots == root.end() || !roots->is_array())
            throw AssetError(fmt::format("{}: /roots: a scene needs a 'roots' list of nodes", file));
        for (size_t i = 0; i < roots->size(); ++i) tree.roots.push_back(parser.ParseNode((*roots)[i], At("/roots", i), "Node"));
    } else {
        tree.roots.push_back(parser.ParseNode(root, "", FileStem(file)));
    }
    // Moved out last, after the nodes have added the assets they name.
    tree.dependencies = std::move(parser.dependencies);
    return tree;
}

DataAssetData ParseDataAsset(std::string_view text, const std::string& file, std::vector<std::string>& problems) {
    const Json root = ParseContentJson(text, file);
    if (!root.is_object()) throw AssetError(fmt::format("{}: /: a data asset is an object", file));
    Parser parser{file, problems, {}, {}};
    DataAssetData data;
    // Stays null when the file has no 'fields'; parser.Fields then supplies an empty object.
    const Json* fields = nullptr;
    for (auto it = root.begin(); it != root.end(); ++it) {
        if (it.key() == "type") {
            if (it->is_string()) data.type = it->get<std::string>();
        } else if (it.key() == "fields") {
            fields = &*it;
        } else {
            parser.Problem(At("", it.key()), fmt::format("unknown member '{}' (left out)", it.key()));
        }
    }
    // Covers a missing type, one that is no text and an empty one. Unlike a component without a
    // type, which is left out of its node, this refuses the whole asset.
    if (data.type.empty()) throw AssetError(fmt::format("{}: /type: a data asset needs a 'type' text", file));
    data.fields = parser.Fields(fields, "/fields");
    data.dependencies = std::move(parser.dependencies);
    return data;
}

// One bad name refuses the whole list. A position in it is a build index, so leaving a name out
// would move the scenes after it to other indexes. An empty list is accepted.
std::vector<std::string> ParseBuildList(std::string_view text, const std::string& file) {
    const Json root = ParseContentJson(text, file);
    auto scenes = root.is_object() ? root.find("scenes") : root.end();
    if (!root.is_object() || scenes == root.end() || !scenes->is_array())
        throw AssetError(fmt::format("{}: /scenes: the build list needs a 'scenes' list of names", file));
    std::vector<std::string> names;
    for (size_t i = 0; i < scenes->size(); ++i) {
        const Json& name = (*scenes)[i];
        // The name is later put into "Scenes/<name>.scene", so separators, ':' and the names "."
        // and ".." are refused to keep it a single file name in that folder.
        const bool plain = name.is_string() && !name.get<std::string>().empty() &&
                           name.get<std::string>().find_first_of("/\\:") == std::string::npos &&
                           name.get<std::string>() != "." && name.get<std::string>() != "..";
        if (!plain) throw AssetError(fmt::format("{}: /scenes/{}: a scene name is a plain file name", file, i));
        names.push_back(name.get<std::string>());
    }
    return names;
}

}  // namespace engine
