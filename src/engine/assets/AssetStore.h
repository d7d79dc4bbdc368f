#pragma once
// The asset store: every file under the content root's "Assets/AddressableAssets/" has an
// address (its path from the content root, e.g. "Assets/AddressableAssets/Table/ValueTable.json").
// A catalog written at build time lists them; the store answers resource locators with their
// keys and the locations a key finds, loads one asset of a kind by address, and loads a list of
// locations with one completion.
//
// Loading reads and decodes on a small worker pool; completions run on the main thread in a
// later frame (never inside the call that asked). In headless mode completions are delivered in
// request order, so runs are reproducible. Failures (an unknown address, one that leaves the
// content root, a file that does not decode, an object of another kind than asked) fail the
// returned task with an AssetError whose message names the address.
//
// Asset kinds are plug-ins: each subsystem registers how to decode its files (by extension) and,
// optionally, a finishing step on the main thread (a texture upload). The store registers the
// core kinds itself (text, data asset, node template, scene: see CoreAssetKinds.h); others add
// theirs with RegisterKind, for example:
//
//   store.RegisterKind({"SpriteAtlas", {".spriteatlas"},
//                       [](const AssetSource& src) { return DecodeAtlas(src); },   // worker
//                       [](Asset& a) { UploadAtlas(static_cast<SpriteAtlas&>(a)); }}); // main
//
// Releasing: there are no handles to release. An asset lives as long as someone holds its
// shared_ptr; dropping the last one frees it. While an asset is alive, further loads of the
// same address share it (assets are immutable once loaded), and loads of one address that
// overlap share one read and decode - also when the address is a dependency that several
// templates decoding at the same time name (one atlas, not one copy per template). A shared
// dependency is finished once, by the first completion that carries it.
//
// The store is an engine service: engine.Service<AssetStore>(). Its content root starts as
// FindContentRoot() (ContentRoot.h) and can be changed before Initialize.
#include <any>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/task/Task.h"

namespace engine {

class Engine;

struct AssetError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One addressable file.
struct ResourceLocation {
    std::string primaryKey;  // its address
    std::string internalId;  // the file path below the content root
    std::string kind;        // the kind its extension decodes to ("" when none is registered)
    std::string entry;       // the entry name when a manifest serves this address, else ""
};

// A named set of keys, each of which finds one or more locations (an address finds its file;
// a label finds every file that carries it).
class ResourceLocator {
public:
    virtual ~ResourceLocator() = default;
    virtual const std::string& LocatorId() const = 0;
    virtual const std::vector<std::string>& Keys() const = 0;
    // Appends the locations the key finds; false when it finds none.
    virtual bool Locate(const std::string& key, std::vector<const ResourceLocation*>& out) const = 0;
};

// What a decoder gets: the file's bytes and where it came from. Runs on a worker thread:
// touch no engine, game or scene state (what it needs from them comes in `prepared`).
struct AssetSource {
    std::string address;
    std::string name;  // file name without extension
    std::filesystem::path path;
    std::string bytes;
    // For a location declared by a manifest (several addresses served by one file, such as
    // the font manifest): the manifest's entry name; empty for a plain file.
    std::string entry;
    // Loads another asset this one depends on (a template's sprites, an atlas's images) and
    // waits for it; for use inside decoders only.
    // Throws AssetError when the dependency does not load.
    std::function<std::shared_ptr<Asset>(const std::string& address)> dependency;
    // Reports a problem that does not fail the load (a bad field, a missing dependency); the
    // store logs it as an error on the main thread when the load completes.
    std::function<void(std::string message)> problem = {};  // "= {}": aggregate initialisers may stop before it
    // Runs item(0) .. item(count - 1) spread over the store's workers and returns when all have
    // run (rethrowing the first failure); items must not load anything. Empty outside the store:
    // then a decoder runs its items itself.
    std::function<void(size_t count, const std::function<void(size_t)>& item)> forEach = {};
    // What the kind's prepare step gave on the main thread when the load was asked for (empty
    // when the kind has none).
    std::any prepared = {};
};

struct AssetKind {
    std::string name;                     // "SpriteAtlas"
    std::vector<std::string> extensions;  // {".spriteatlas"}
    // Worker thread. Throws AssetError (or any std::exception) with a message on bad input.
    std::function<std::shared_ptr<Asset>(const AssetSource&)> decode;
    // Main thread, after decode and before the load completes; may be empty.
    std::function<void(Asset&)> finish;
    // Main thread, when a load is asked for: the values its decodes of this kind need from the
    // engine (the screen's scale, say), handed to them as AssetSource::prepared. May be empty.
    std::function<std::any()> prepare = {};
};

class AssetStore {
public:
    explicit AssetStore(Engine& engine);
    ~AssetStore();
    AssetStore(const AssetStore&) = delete;
    AssetStore& operator=(const AssetStore&) = delete;

    // Where content lives; the catalog is read from "<root>/catalog.json".
    void SetContentRoot(std::filesystem::path root);
    const std::filesystem::path& ContentRoot() const { return root_; }
    // Reads the catalog on a worker; completes on the main thread. Loads before it has
    // completed find no addresses.
    Task<void> Initialize();
    // The same, blocking (start-up of tools and tests). A missing or broken catalog is logged
    // and leaves the store without addresses; both forms then still complete.
    void InitializeNow();
    bool IsInitialized() const;

    void RegisterKind(AssetKind kind);
    const AssetKind* KindForExtension(std::string_view extension) const;

    const std::vector<std::unique_ptr<ResourceLocator>>& Locators() const;
    // The locations whose address the catalog lists for `key` (nullptr when none).
    const ResourceLocation* FindLocation(const std::string& address) const;

    // One asset of kind T at the address. T derives from Asset.
    template <class T>
    Task<std::shared_ptr<T>> Load(std::string address);
    // One asset of whatever kind its extension gives.
    Task<std::shared_ptr<Asset>> LoadAny(std::string address);
    // Every location in order (duplicates included), as any kind (kindName empty) or as one
    // kind; one completion with every object in the same order. A failure of any fails all.
    Task<std::vector<std::shared_ptr<Asset>>> LoadLocations(std::vector<const ResourceLocation*> locations,
                                                            std::string kindName = {});

    // Begins decoding these locations on the workers with no one waiting yet, so that loads
    // asked for later find the work done or under way (and complete as they would have, in a
    // later frame). What it begins is held until ReleasePrefetched.
    void Prefetch(const std::vector<const ResourceLocation*>& locations);
    // Lets go of what Prefetch holds; what a load has taken since stays with that load.
    void ReleasePrefetched();

    // A file below the content root by its relative path, whether or not the catalog lists it
    // (scenes, the build list, animation data); decoded by the kind of its extension.
    Task<std::shared_ptr<Asset>> LoadPath(std::string path);

    // Blocking loads for start-up, tools and tests: they stall the calling thread until the
    // file is read and decoded, so a running game does not use them in its frames.
    std::shared_ptr<Asset> LoadNow(const std::string& address);
    std::shared_ptr<Asset> LoadPathNow(const std::string& path);

    // Whether completions wait for their loads so that every run sees them in the same frame
    // and in request order. Unset: on when the platform is headless.
    void SetDeterministic(std::optional<bool> deterministic);

    struct Stats {
        size_t requests = 0;
        size_t filesRead = 0;
    };
    const Stats& GetStats() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::filesystem::path root_;
};

template <class T>
Task<std::shared_ptr<T>> AssetStore::Load(std::string address) {
    std::shared_ptr<Asset> any = co_await LoadAny(address);
    auto typed = std::dynamic_pointer_cast<T>(any);
    if (!typed) {
        throw AssetError("'" + address + "' is a " + std::string(any ? any->Kind() : "nothing") +
                         ", not a " + std::string(T::kKind));
    }
    co_return typed;
}

}  // namespace engine
