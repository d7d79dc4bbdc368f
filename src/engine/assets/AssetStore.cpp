#include "engine/assets/AssetStore.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <mutex>
#include <sstream>
#include <unordered_map>

#include <fmt/format.h>

#include "engine/assets/Catalog.h"
#include "engine/assets/ContentRoot.h"
#include "engine/assets/CoreAssetKinds.h"
#include "engine/assets/WorkerPool.h"
#include "engine/base/StartupProfile.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// Reading and parsing many small files, rasterising atlases and decoding music: up to four
// threads keep a preload busy on a many-core machine without crowding a two-core one (which gets
// two), and without holding many large pictures and sounds in memory at once.
unsigned WorkerCount() {
    const unsigned hw = std::thread::hardware_concurrency();
    return std::clamp(hw > 1 ? hw - 1 : 1u, 2u, 4u);
}

std::string Quote(const std::string& s) { return "'" + s + "'"; }

class CatalogResourceLocator final : public ResourceLocator {
public:
    explicit CatalogResourceLocator(const CatalogLocator& data) : id_(data.id) {
        locations_.reserve(data.locations.size());
        for (const auto& l : data.locations) {
            locations_.push_back({l.address, l.path, l.kind, l.entry});
            declared_.push_back(l.kind);
        }
        for (const auto& k : data.keys) {
            keys_.push_back(k.key);
            auto& list = index_[k.key];
            for (size_t i : k.locations) list.push_back(&locations_[i]);
        }
    }
    const std::string& LocatorId() const override { return id_; }
    const std::vector<std::string>& Keys() const override { return keys_; }
    bool Locate(const std::string& key, std::vector<const ResourceLocation*>& out) const override {
        auto it = index_.find(key);
        if (it == index_.end() || it->second.empty()) return false;
        out.insert(out.end(), it->second.begin(), it->second.end());
        return true;
    }
    std::vector<ResourceLocation>& Locations() { return locations_; }
    // The kind a manifest declared for location i ("" when it goes by its extension).
    const std::string& Declared(size_t i) const { return declared_[i]; }

private:
    std::vector<std::string> declared_;
    std::string id_;
    std::vector<std::string> keys_;
    std::vector<ResourceLocation> locations_;  // never resized after construction
    std::unordered_map<std::string, std::vector<const ResourceLocation*>> index_;
};

// What the store knows at one moment; jobs keep the snapshot they started with.
struct Snapshot {
    fs::path root;
    std::unordered_map<std::string, const ResourceLocation*> byAddress;
    std::unordered_map<std::string, std::string> declaredKinds;  // address -> kind name
};

}  // namespace

// ---------------------------------------------------------------- jobs and requests

// One read and decode of one address, shared by every request that overlaps it.
struct Job {
    std::string address;
    std::string path;  // below the content root
    std::string entry;
    std::shared_ptr<const AssetKind> kind;  // null for plain work (the catalog)
    std::shared_ptr<const Snapshot> snapshot;
    // What each kind's prepare step gave when the load was asked for, by kind name; taken on
    // the main thread for every kind that has one, since dependencies may be of any kind.
    std::shared_ptr<const std::unordered_map<std::string, std::any>> prepared;
    std::function<void(Job&)> work;  // plain work instead of a load

    // Written by the worker before `done`; read by the main thread after it.
    std::shared_ptr<Asset> asset;
    std::string error;
    std::vector<std::string> problems;
    // Dependencies decoded for this job, innermost first, whose finish step is still due.
    std::vector<std::pair<std::shared_ptr<Asset>, std::shared_ptr<const AssetKind>>> unfinished;
    size_t filesRead = 0;
    bool done = false;      // guarded by Impl::mutex
    bool finished = false;  // main thread only
};

struct Request {
    std::vector<std::shared_ptr<Job>> jobs;
    std::string kindName;  // every object must be of this kind ("" for any)
    int64_t frame = 0;
    RecordId waiter;
    // Results, set on the main thread when the request is delivered.
    std::vector<std::shared_ptr<Asset>> assets;
    std::string error;
};

struct AssetStore::Impl {
    explicit Impl(Engine& e) : engine(e), pool(WorkerCount()) {}
    ~Impl() = default;

    Engine& engine;
    std::shared_ptr<int> lifetime = std::make_shared<int>(0);
    std::optional<bool> deterministic;
    bool initialized = false;
    bool pumpScheduled = false;
    Stats stats;
    std::deque<std::shared_ptr<Request>> queue;  // main thread
    std::vector<std::unique_ptr<ResourceLocator>> locators;
    std::vector<std::unique_ptr<ResourceLocator>> retired;  // earlier catalogs: their locations stay valid
    std::unordered_map<std::string, std::weak_ptr<Job>> inflight;  // main thread
    std::vector<std::shared_ptr<Job>> prefetched;                  // main thread

    // Shared with the workers.
    std::mutex mutex;
    std::condition_variable jobDone;
    std::unordered_map<std::string, std::shared_ptr<const AssetKind>> kinds;  // by extension
    std::unordered_map<std::string, std::shared_ptr<const AssetKind>> kindsByName;
    std::shared_ptr<const Snapshot> snapshot = std::make_shared<Snapshot>();
    std::unordered_map<std::string, std::weak_ptr<Asset>> cache;  // finished assets by address
    // Decodes under way on the workers, by address, so that jobs needing the same asset at the
    // same time (every template of a group naming one atlas) share one decode and one copy.
    struct SharedDecode {
        const Job* owner = nullptr;
        bool done = false;
        std::weak_ptr<Asset> asset;  // held by the owner's job until its completion caches it
        std::string error;
    };
    std::unordered_map<std::string, std::shared_ptr<SharedDecode>> decoding;
    std::unordered_map<const Job*, const SharedDecode*> waitingOn;  // which decode a job waits for
    std::condition_variable decodeDone;

    WorkerPool pool;  // last: joined before the rest goes away

    // ---- main thread ----
    // The kind that decodes the address: the one its manifest declares, else its extension's.
    std::shared_ptr<const AssetKind> KindOf(const std::string& address, const Snapshot* snap = nullptr);
    std::shared_ptr<Job> FailedJob(std::string address, std::string error);
    std::shared_ptr<Job> JobFor(const std::string& address, bool byPath);
    std::shared_ptr<const std::unordered_map<std::string, std::any>> Prepare();
    std::shared_ptr<Request> Submit(std::vector<std::shared_ptr<Job>> jobs, std::string kindName);
    void Start(const std::shared_ptr<Job>& job);
    void SchedulePump();
    void Pump();
    bool Deterministic() const;
    void WaitFor(const Request& request);
    void FinishJob(Job& job);
    void Complete(Request& request);
    void InstallCatalog(const Catalog& catalog);
    void RefreshLocationKinds(CatalogResourceLocator& locator);
    std::shared_ptr<Asset> LoadNow(const std::string& address, bool byPath);

    // ---- worker ----
    void Execute(Job& job);
    std::shared_ptr<Asset> Decode(Job& job, const std::string& address, const std::string& path,
                                  const std::string& entry, const AssetKind& kind, std::vector<std::string>& chain);
    // Decode, or the result of the decode of the same address that another worker is doing.
    std::shared_ptr<Asset> DecodeShared(Job& job, const std::string& address, const std::string& path,
                                        const std::string& entry, const AssetKind& kind,
                                        std::vector<std::string>& chain);
    // The asset of a decode of the address that another job finished or is doing (waiting for
    // it), or null with `mine` set when this job is to decode it and share the result, or null
    // with `mine` unset when it must make its own copy (sharing would close a circle of waits).
    std::shared_ptr<Asset> JoinOrClaim(Job& job, const std::string& address, std::shared_ptr<SharedDecode>& mine);
    void WaitForDecode(Job& job, const SharedDecode& other, std::unique_lock<std::mutex>& lock);  // mutex held
    // Ends a claimed decode with its asset or its failure and wakes the jobs that wait for it.
    void Publish(const std::string& address, SharedDecode& mine, const std::shared_ptr<Asset>& asset,
                 std::string error);
    bool WaitWouldCloseACircle(const Job& job, const SharedDecode& target) const;  // mutex held
    bool IsCached(const Asset& asset);  // this very object is the finished one of its address
    std::shared_ptr<Asset> LoadDependency(Job& job, const std::string& address, std::vector<std::string>& chain);
    std::string ReadFile(Job& job, const std::string& address, const std::string& path);
};

// Suspends the awaiting coroutine until the store delivers the request (always a later frame).
// Always co_await a named RequestAwaiter: g++ 12 destroys a braced temporary awaiter twice
// (co_await RequestAwaiter{...}), which drops the request's reference count one time too many.
struct RequestAwaiter {
    std::shared_ptr<Request> request;
    RecordId record;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) {
        record = CurrentScheduler().Suspend(h);
        request->waiter = record;
    }
    void await_resume() { CurrentScheduler().Resumed(record); }
};

// ---------------------------------------------------------------- submitting (main thread)

std::shared_ptr<const AssetKind> AssetStore::Impl::KindOf(const std::string& address, const Snapshot* snap) {
    std::lock_guard lock(mutex);
    if (snap) {
        auto declared = snap->declaredKinds.find(address);
        if (declared != snap->declaredKinds.end()) {
            auto it = kindsByName.find(declared->second);
            return it == kindsByName.end() ? nullptr : it->second;
        }
    }
    auto it = kinds.find(fs::path(address).extension().string());
    return it == kinds.end() ? nullptr : it->second;
}

std::shared_ptr<Job> AssetStore::Impl::FailedJob(std::string address, std::string error) {
    auto job = std::make_shared<Job>();
    job->address = std::move(address);
    job->error = std::move(error);
    job->done = true;
    return job;
}

std::shared_ptr<Job> AssetStore::Impl::JobFor(const std::string& address, bool byPath) {
    if (!IsPlainRelativePath(address)) return FailedJob(address, "Asset address " + Quote(address) + " leaves the content root");
    std::shared_ptr<const Snapshot> snap;
    {
        std::lock_guard lock(mutex);
        snap = snapshot;
    }
    std::string path = address, entry;
    if (!byPath) {
        auto it = snap->byAddress.find(address);
        if (it == snap->byAddress.end()) return FailedJob(address, "Unknown asset address " + Quote(address));
        path = it->second->internalId;
        entry = it->second->entry;
    }
    auto kind = KindOf(address, byPath ? nullptr : snap.get());
    if (!kind) return FailedJob(address, "No asset kind reads " + Quote(address));
    {
        std::lock_guard lock(mutex);
        auto cached = cache.find(address);
        if (cached != cache.end()) {
            if (auto asset = cached->second.lock()) {
                auto job = std::make_shared<Job>();
                job->address = address;
                job->kind = kind;
                job->asset = std::move(asset);
                job->done = job->finished = true;
                return job;
            }
            cache.erase(cached);
        }
    }
    if (auto it = inflight.find(address); it != inflight.end()) {
        if (auto job = it->second.lock()) return job;
    }
    auto job = std::make_shared<Job>();
    job->address = address;
    job->path = std::move(path);
    job->entry = std::move(entry);
    job->kind = std::move(kind);
    job->snapshot = std::move(snap);
    job->prepared = Prepare();
    inflight[address] = job;
    Start(job);
    return job;
}

std::shared_ptr<const std::unordered_map<std::string, std::any>> AssetStore::Impl::Prepare() {
    std::vector<std::shared_ptr<const AssetKind>> preparing;
    {
        std::lock_guard lock(mutex);
        for (const auto& [name, kind] : kindsByName)
            if (kind->prepare) preparing.push_back(kind);
    }
    auto values = std::make_shared<std::unordered_map<std::string, std::any>>();
    for (const auto& kind : preparing) (*values)[kind->name] = kind->prepare();
    return values;
}

void AssetStore::Impl::Start(const std::shared_ptr<Job>& held) {
    pool.Submit([this, job = std::shared_ptr<Job>(held)]() mutable {
        Execute(*job);
        {
            std::lock_guard lock(mutex);
            job->done = true;
            // Let go while the main thread still holds the job, so an asset is never freed here
            // and is free as soon as its last holder on the main thread drops it.
            job.reset();
        }
        jobDone.notify_all();
    });
}

std::shared_ptr<Request> AssetStore::Impl::Submit(std::vector<std::shared_ptr<Job>> jobs, std::string kindName) {
    auto request = std::make_shared<Request>();
    request->jobs = std::move(jobs);
    request->kindName = std::move(kindName);
    request->frame = engine.time().FrameCount();
    queue.push_back(request);
    SchedulePump();
    return request;
}

// ---------------------------------------------------------------- delivering (main thread)

bool AssetStore::Impl::Deterministic() const {
    return deterministic.value_or(engine.platform().IsHeadless());
}

void AssetStore::Impl::SchedulePump() {
    if (pumpScheduled) return;
    pumpScheduled = true;
    std::weak_ptr<int> alive = lifetime;
    engine.scheduler().Post([this, alive] {
        if (alive.expired()) return;
        pumpScheduled = false;
        Pump();
    });
}

void AssetStore::Impl::WaitFor(const Request& request) {
    StartupProfile::Scope profiled("main thread: wait for loads (a headless run completes them in order)");
    std::unique_lock lock(mutex);
    jobDone.wait(lock, [&] {
        return std::all_of(request.jobs.begin(), request.jobs.end(), [](auto& j) { return j->done; });
    });
}

void AssetStore::Impl::Pump() {
    const int64_t frame = engine.time().FrameCount();
    const bool inOrder = Deterministic();
    std::vector<std::shared_ptr<Request>> ready;
    if (inOrder) {
        // Every request of an earlier frame completes now, in request order, however long its
        // load takes: a headless run is then the same on every machine.
        while (!queue.empty() && queue.front()->frame < frame) {
            WaitFor(*queue.front());
            ready.push_back(std::move(queue.front()));
            queue.pop_front();
        }
    } else {
        std::lock_guard lock(mutex);
        for (auto it = queue.begin(); it != queue.end();) {
            const auto& r = **it;
            const bool allDone = std::all_of(r.jobs.begin(), r.jobs.end(), [](auto& j) { return j->done; });
            if (r.frame < frame && allDone) {
                ready.push_back(std::move(*it));
                it = queue.erase(it);
            } else {
                ++it;
            }
        }
    }
    std::weak_ptr<int> alive = lifetime;
    for (auto& request : ready) {
        Complete(*request);
        engine.scheduler().Resume(request->waiter);
        if (alive.expired()) return;  // a completion destroyed the store
    }
    if (!queue.empty()) SchedulePump();
}

void AssetStore::Impl::FinishJob(Job& job) {
    if (job.finished) return;
    StartupProfile::Scope profiled("main thread: finish loaded assets");
    job.finished = true;
    stats.filesRead += job.filesRead;
    if (auto it = inflight.find(job.address); it != inflight.end() && it->second.lock().get() == &job)
        inflight.erase(it);
    for (const auto& problem : job.problems) LogError(problem);
    if (!job.error.empty() || !job.kind) return;
    for (auto& [dependency, kind] : job.unfinished) {
        // A dependency shared with a job that completed first is finished and cached already.
        if (IsCached(*dependency)) continue;
        if (kind->finish) {
            try {
                kind->finish(*dependency);
            } catch (const std::exception& e) {
                LogError(fmt::format("{}: finishing its dependency {} failed: {}", job.address, dependency->Address(), e.what()));
            }
        }
        std::lock_guard lock(mutex);
        cache[dependency->Address()] = dependency;
    }
    if (job.kind->finish && !IsCached(*job.asset)) {
        try {
            job.kind->finish(*job.asset);
        } catch (const std::exception& e) {
            job.error = fmt::format("Cannot load {}: {}", Quote(job.address), e.what());
            job.asset.reset();
            return;
        }
    }
    std::lock_guard lock(mutex);
    cache[job.address] = job.asset;
    job.unfinished.clear();
}

void AssetStore::Impl::Complete(Request& request) {
    for (auto& job : request.jobs) FinishJob(*job);
    request.assets.reserve(request.jobs.size());
    for (auto& job : request.jobs) {
        if (!job->error.empty()) {
            request.error = job->error;
            request.assets.clear();
            return;
        }
        if (job->asset && !request.kindName.empty() && job->asset->Kind() != request.kindName) {
            request.error = fmt::format("{} is a {}, not a {}", Quote(job->address), job->asset->Kind(), request.kindName);
            request.assets.clear();
            return;
        }
        request.assets.push_back(job->asset);
    }
}

// ---------------------------------------------------------------- loading (worker)

void AssetStore::Impl::Execute(Job& job) {
    try {
        if (job.work) {
            job.work(job);
            return;
        }
        std::vector<std::string> chain;
        job.asset = DecodeShared(job, job.address, job.path, job.entry, *job.kind, chain);
    } catch (const std::exception& e) {
        job.error = e.what();
        job.asset.reset();
    }
}

std::string AssetStore::Impl::ReadFile(Job& job, const std::string& address, const std::string& path) {
    StartupProfile::Scope profiled("asset store: read a content file");
    const fs::path& root = job.snapshot->root;
    std::error_code ec;
    const fs::path canonicalRoot = fs::weakly_canonical(root, ec);
    if (ec) throw AssetError(fmt::format("Cannot load {}: the content root {} cannot be read ({})", Quote(address),
                                         root.generic_string(), ec.message()));
    const fs::path full = fs::weakly_canonical(root / path, ec);
    const fs::path inside = full.lexically_relative(canonicalRoot);
    if (ec || inside.empty() || *inside.begin() == "..")
        throw AssetError("Asset address " + Quote(address) + " leaves the content root");
    if (!fs::is_regular_file(full, ec))
        throw AssetError(fmt::format("Cannot load {}: no file at {}", Quote(address), full.generic_string()));
    std::ifstream in(full, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (!in && !in.eof()) throw AssetError(fmt::format("Cannot load {}: reading {} failed", Quote(address), full.generic_string()));
    ++job.filesRead;
    return std::move(bytes).str();
}

std::shared_ptr<Asset> AssetStore::Impl::Decode(Job& job, const std::string& address, const std::string& path,
                                                const std::string& entry, const AssetKind& kind,
                                                std::vector<std::string>& chain) {
    AssetSource source;
    source.address = address;
    source.name = fs::path(address).stem().string();
    source.path = job.snapshot->root / path;
    source.bytes = ReadFile(job, address, path);
    source.entry = entry;
    if (job.prepared)
        if (auto it = job.prepared->find(kind.name); it != job.prepared->end()) source.prepared = it->second;
    chain.push_back(address);
    source.dependency = [this, &job, &chain](const std::string& dependency) {
        return LoadDependency(job, dependency, chain);
    };
    source.problem = [&job](std::string message) { job.problems.push_back(std::move(message)); };
    source.forEach = [this](size_t count, const std::function<void(size_t)>& item) { pool.ForEach(count, item); };
    std::shared_ptr<Asset> asset;
    try {
        StartupProfile::Scope profiled(StartupProfile::Enabled() ? "decode " + kind.name + " " + address : std::string());
        asset = kind.decode(source);
    } catch (const AssetError& e) {
        chain.pop_back();
        const std::string what = e.what();
        // Keep messages that already name the address as they are.
        if (what.find(address) != std::string::npos) throw;
        throw AssetError(fmt::format("Cannot load {}: {}", Quote(address), what));
    } catch (const std::exception& e) {
        chain.pop_back();
        throw AssetError(fmt::format("Cannot load {}: {}", Quote(address), e.what()));
    }
    chain.pop_back();
    if (!asset) throw AssetError(fmt::format("Cannot load {}: its {} decoder gave nothing", Quote(address), kind.name));
    asset->SetIdentity(source.name, address);
    return asset;
}

std::shared_ptr<Asset> AssetStore::Impl::LoadDependency(Job& job, const std::string& address,
                                                        std::vector<std::string>& chain) {
    if (!IsPlainRelativePath(address)) throw AssetError("Asset address " + Quote(address) + " leaves the content root");
    if (std::find(chain.begin(), chain.end(), address) != chain.end())
        throw AssetError(fmt::format("{} depends on itself", Quote(address)));
    auto found = job.snapshot->byAddress.find(address);
    if (found == job.snapshot->byAddress.end()) throw AssetError("Unknown asset address " + Quote(address));
    std::shared_ptr<const AssetKind> kind = KindOf(address, job.snapshot.get());
    {
        std::lock_guard lock(mutex);
        auto cached = cache.find(address);
        if (cached != cache.end())
            if (auto asset = cached->second.lock()) return asset;
    }
    if (!kind) throw AssetError("No asset kind reads " + Quote(address));
    for (auto& [done, doneKind] : job.unfinished)
        if (done->Address() == address) return done;
    // Decoded here (or shared with a decode already running) rather than queued: a worker never
    // waits for work that has not started.
    auto asset = DecodeShared(job, address, found->second->internalId, found->second->entry, *kind, chain);
    job.unfinished.emplace_back(asset, kind);
    return asset;
}

std::shared_ptr<Asset> AssetStore::Impl::DecodeShared(Job& job, const std::string& address, const std::string& path,
                                                      const std::string& entry, const AssetKind& kind,
                                                      std::vector<std::string>& chain) {
    std::shared_ptr<SharedDecode> mine;
    if (std::shared_ptr<Asset> shared = JoinOrClaim(job, address, mine)) return shared;
    std::shared_ptr<Asset> asset;
    try {
        asset = Decode(job, address, path, entry, kind, chain);
    } catch (const std::exception& e) {
        if (mine) Publish(address, *mine, nullptr, e.what());
        throw;
    }
    if (mine) Publish(address, *mine, asset, {});
    return asset;
}

std::shared_ptr<Asset> AssetStore::Impl::JoinOrClaim(Job& job, const std::string& address,
                                                     std::shared_ptr<SharedDecode>& mine) {
    std::unique_lock lock(mutex);
    for (;;) {
        auto it = decoding.find(address);
        if (it == decoding.end()) {
            mine = std::make_shared<SharedDecode>();
            mine->owner = &job;
            decoding[address] = mine;
            return nullptr;
        }
        const std::shared_ptr<SharedDecode> other = it->second;
        if (other->done) {
            if (auto asset = other->asset.lock()) return asset;
            decoding.erase(it);  // decoded once and since let go: decode it again
            continue;
        }
        // Jobs that need each other's assets would wait for ever: this one makes its own copy.
        if (WaitWouldCloseACircle(job, *other)) return nullptr;
        WaitForDecode(job, *other, lock);
        if (!other->error.empty()) throw AssetError(other->error);
    }
}

void AssetStore::Impl::WaitForDecode(Job& job, const SharedDecode& other, std::unique_lock<std::mutex>& lock) {
    StartupProfile::Scope profiled("asset store: wait for a decode another job runs");
    // Meanwhile this worker helps with the pictures of an atlas being decoded, if any.
    waitingOn[&job] = &other;
    while (!other.done) {
        lock.unlock();
        const bool helped = pool.HelpOne();
        lock.lock();
        if (!helped) decodeDone.wait_for(lock, std::chrono::milliseconds(1), [&] { return other.done; });
    }
    waitingOn.erase(&job);
}

void AssetStore::Impl::Publish(const std::string& address, SharedDecode& mine, const std::shared_ptr<Asset>& asset,
                               std::string error) {
    {
        std::lock_guard lock(mutex);
        mine.asset = asset;
        mine.error = std::move(error);
        mine.done = true;
        // A failed decode is not kept: the next job to need the address tries again.
        if (!mine.error.empty())
            if (auto it = decoding.find(address); it != decoding.end() && it->second.get() == &mine) decoding.erase(it);
    }
    decodeDone.notify_all();
}

bool AssetStore::Impl::WaitWouldCloseACircle(const Job& job, const SharedDecode& target) const {
    for (const SharedDecode* d = &target; d;) {
        if (d->owner == &job) return true;
        auto it = waitingOn.find(d->owner);
        d = it == waitingOn.end() ? nullptr : it->second;
    }
    return false;
}

bool AssetStore::Impl::IsCached(const Asset& asset) {
    std::lock_guard lock(mutex);
    auto it = cache.find(asset.Address());
    return it != cache.end() && it->second.lock().get() == &asset;
}

// ---------------------------------------------------------------- catalog

void AssetStore::Impl::InstallCatalog(const Catalog& catalog) {
    auto snap = std::make_shared<Snapshot>();
    {
        std::lock_guard lock(mutex);
        snap->root = snapshot->root;
    }
    for (auto& l : locators) retired.push_back(std::move(l));
    locators.clear();
    for (const auto& data : catalog.locators) {
        auto locator = std::make_unique<CatalogResourceLocator>(data);
        auto& locations = locator->Locations();
        for (size_t i = 0; i < locations.size(); ++i) {
            snap->byAddress.emplace(locations[i].primaryKey, &locations[i]);
            if (!locator->Declared(i).empty()) snap->declaredKinds.emplace(locations[i].primaryKey, locator->Declared(i));
        }
        RefreshLocationKinds(*locator);
        locators.push_back(std::move(locator));
    }
    std::lock_guard lock(mutex);
    snapshot = std::move(snap);
    initialized = true;
}

// A location's kind is the declared one (registered or not), else its extension's.
void AssetStore::Impl::RefreshLocationKinds(CatalogResourceLocator& locator) {
    auto& locations = locator.Locations();
    for (size_t i = 0; i < locations.size(); ++i) {
        if (!locator.Declared(i).empty()) continue;
        auto kind = KindOf(locations[i].primaryKey);
        locations[i].kind = kind ? kind->name : "";
    }
}

// ---------------------------------------------------------------- AssetStore

AssetStore::AssetStore(Engine& engine) : impl_(std::make_unique<Impl>(engine)) {
    SetContentRoot(FindContentRoot());
    RegisterCoreAssetKinds(*this);
}

AssetStore::~AssetStore() = default;

void AssetStore::SetContentRoot(fs::path root) {
    root_ = std::move(root);
    std::lock_guard lock(impl_->mutex);
    auto snap = std::make_shared<Snapshot>(*impl_->snapshot);
    snap->root = root_;
    impl_->snapshot = std::move(snap);
}

namespace {
void ReadCatalogInto(const fs::path& root, Catalog& out, std::string& error) {
    const fs::path file = root / std::string(kCatalogFileName);
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = fmt::format("Cannot read the asset catalog {}: no such file; no asset can be loaded",
                            file.generic_string());
        return;
    }
    std::ostringstream text;
    text << in.rdbuf();
    try {
        out = ParseCatalogJson(text.str(), file.generic_string());
    } catch (const std::exception& e) {
        error = fmt::format("The asset catalog is broken, so no asset can be loaded: {}", e.what());
    }
}
}  // namespace

Task<void> AssetStore::Initialize() {
    auto catalog = std::make_shared<Catalog>();
    auto job = std::make_shared<Job>();
    const fs::path root = root_;
    job->work = [root, catalog](Job& j) { ReadCatalogInto(root, *catalog, j.error); };
    impl_->Start(job);
    auto request = impl_->Submit({job}, {});
    RequestAwaiter awaiter{request, {}};
    co_await awaiter;
    if (!job->error.empty()) LogError(job->error);
    impl_->InstallCatalog(*catalog);
}

void AssetStore::InitializeNow() {
    Catalog catalog;
    std::string error;
    ReadCatalogInto(root_, catalog, error);
    if (!error.empty()) LogError(error);
    impl_->InstallCatalog(catalog);
}

bool AssetStore::IsInitialized() const { return impl_->initialized; }

void AssetStore::RegisterKind(AssetKind kind) {
    auto shared = std::make_shared<const AssetKind>(std::move(kind));
    {
        std::lock_guard lock(impl_->mutex);
        for (const auto& ext : shared->extensions) impl_->kinds[ext] = shared;
        impl_->kindsByName[shared->name] = shared;
    }
    for (auto& locator : impl_->locators) impl_->RefreshLocationKinds(static_cast<CatalogResourceLocator&>(*locator));
}

const AssetKind* AssetStore::KindForExtension(std::string_view extension) const {
    std::lock_guard lock(impl_->mutex);
    auto it = impl_->kinds.find(std::string(extension));
    return it == impl_->kinds.end() ? nullptr : it->second.get();
}

const std::vector<std::unique_ptr<ResourceLocator>>& AssetStore::Locators() const { return impl_->locators; }

const ResourceLocation* AssetStore::FindLocation(const std::string& address) const {
    std::lock_guard lock(impl_->mutex);
    auto it = impl_->snapshot->byAddress.find(address);
    return it == impl_->snapshot->byAddress.end() ? nullptr : it->second;
}

Task<std::shared_ptr<Asset>> AssetStore::LoadAny(std::string address) {
    ++impl_->stats.requests;
    auto request = impl_->Submit({impl_->JobFor(address, false)}, {});
    RequestAwaiter awaiter{request, {}};
    co_await awaiter;
    if (!request->error.empty()) throw AssetError(request->error);
    co_return request->assets.front();
}

Task<std::shared_ptr<Asset>> AssetStore::LoadPath(std::string path) {
    ++impl_->stats.requests;
    auto request = impl_->Submit({impl_->JobFor(path, true)}, {});
    RequestAwaiter awaiter{request, {}};
    co_await awaiter;
    if (!request->error.empty()) throw AssetError(request->error);
    co_return request->assets.front();
}

Task<std::vector<std::shared_ptr<Asset>>> AssetStore::LoadLocations(std::vector<const ResourceLocation*> locations,
                                                                    std::string kindName) {
    ++impl_->stats.requests;
    std::vector<std::shared_ptr<Job>> jobs;
    jobs.reserve(locations.size());
    for (const ResourceLocation* location : locations) {
        jobs.push_back(location ? impl_->JobFor(location->primaryKey, false)
                                : impl_->FailedJob("", "A location list holds an empty location"));
    }
    auto request = impl_->Submit(std::move(jobs), std::move(kindName));
    RequestAwaiter awaiter{request, {}};
    co_await awaiter;
    if (!request->error.empty()) throw AssetError(request->error);
    co_return std::move(request->assets);
}

void AssetStore::Prefetch(const std::vector<const ResourceLocation*>& locations) {
    for (const ResourceLocation* location : locations)
        if (location) impl_->prefetched.push_back(impl_->JobFor(location->primaryKey, false));
}

void AssetStore::ReleasePrefetched() { impl_->prefetched.clear(); }

std::shared_ptr<Asset> AssetStore::Impl::LoadNow(const std::string& address, bool byPath) {
    ++stats.requests;
    Request request;
    request.jobs.push_back(JobFor(address, byPath));
    WaitFor(request);
    Complete(request);
    if (!request.error.empty()) throw AssetError(request.error);
    return request.assets.front();
}

std::shared_ptr<Asset> AssetStore::LoadNow(const std::string& address) { return impl_->LoadNow(address, false); }

std::shared_ptr<Asset> AssetStore::LoadPathNow(const std::string& path) { return impl_->LoadNow(path, true); }

void AssetStore::SetDeterministic(std::optional<bool> deterministic) { impl_->deterministic = deterministic; }

const AssetStore::Stats& AssetStore::GetStats() const { return impl_->stats; }

}  // namespace engine
