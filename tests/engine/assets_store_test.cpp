// The asset store: loading by address on workers, completions on the main thread in a later
// frame and in request order, lists of locations, kinds, dependencies and failures.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <sstream>
#include <thread>

#include "assets_fixture.h"
#include "engine/assets/DataAsset.h"
#include "engine/assets/NodeTemplate.h"
#include "engine/render/RenderAssetKinds.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/task/Task.h"

namespace {

using namespace engine;
using testsupport::TempFolder;

// Runs the asset store on small content folders that the tests write themselves, and checks what a
// load gives, in which frame and on which thread. A test writes its files first, then takes the
// store, asks for loads and steps frames until the tasks are done. The small kinds defined between
// the tests record threads, decodes and finishing steps, so a test can see whether work was shared
// or done twice. Failures are read from the finished task, while problems that do not fail a load
// are looked for in the log.
class AssetsStore : public testsupport::ContentTest {};

// A kind with a main-thread finishing step, to see where and when it runs.
struct Probe final : Asset {
    // The same text is written out in RegisterProbe and in the manifest test's "kind" field, so
    // the three must change together.
    static constexpr std::string_view kKind = "Probe";
    std::string_view Kind() const override { return kKind; }
    std::string entry, bytes;
    // A default thread id equals that of no running thread, so a step that was skipped cannot pass
    // for one that ran on the main thread.
    std::thread::id decodedOn, finishedOn;
    bool finished = false;
};

// Registers two steps: the first builds the probe from the source's entry and bytes, the second
// marks it finished. Both note the thread they run on, for the tests to compare with their own.
void RegisterProbe(AssetStore& store, std::vector<std::string> extensions = {".probe"}) {
    store.RegisterKind({"Probe", std::move(extensions),
                        [](const AssetSource& s) {
                            auto p = std::make_shared<Probe>();
                            p->entry = s.entry;
                            p->bytes = s.bytes;
                            p->decodedOn = std::this_thread::get_id();
                            return p;
                        },
                        [](Asset& a) {
                            // The cast is unchecked, so this step may only be handed what the
                            // decoder above made.
                            auto& p = static_cast<Probe&>(a);
                            p.finished = true;
                            p.finishedOn = std::this_thread::get_id();
                        }});
}

// A coroutine awaits the load and notes the frame and thread in which it goes on; these are then
// held against the values taken before asking.
TEST_F(AssetsStore, LoadCompletesOnTheMainThreadInALaterFrame) {
    AddAsset("Table/ValueTable.json", R"({"a": 1})");
    AssetStore& store = Store();
    const auto main = std::this_thread::get_id();
    const int64_t asked = E().time().FrameCount();
    // If the coroutine never got past its await, this value would remain and the comparison with
    // the asking frame would fail.
    int64_t completedIn = -100;
    std::thread::id completedOn;
    std::shared_ptr<TextAsset> text;
    // Kept in a named variable because a coroutine lambda reaches its captures through the closure
    // object, which therefore has to outlive the task.
    auto body = [&]() -> Task<void> {
        text = co_await store.Load<TextAsset>("Assets/AddressableAssets/Table/ValueTable.json");
        completedIn = E().time().FrameCount();
        completedOn = std::this_thread::get_id();
    };
    auto task = body();
    // Even a tiny file may not complete inside the call that asks for it, so a caller's next
    // statements run before the result arrives.
    EXPECT_FALSE(task.IsDone());
    Await(task);
    task.Result();
    EXPECT_GT(completedIn, asked);
    EXPECT_EQ(completedOn, main);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->Text(), R"({"a": 1})");
    // The name is the last part of the address without its extension; the address stays whole.
    EXPECT_EQ(text->Name(), "ValueTable");
    EXPECT_EQ(text->Address(), "Assets/AddressableAssets/Table/ValueTable.json");
    EXPECT_EQ(store.GetStats().filesRead, 1u);
}

// Without the switch used in the next test, the store has to hold back the small files that are
// ready early and wait for the big one of 4 << 20 = 4,194,304 bytes. If the loads are asked for in
// frame 5, all three must complete in frame 6, in the order asked.
TEST_F(AssetsStore, HeadlessCompletionsArriveInRequestOrderInTheNextFrame) {
    // The first file is big, so a worker finishes the later small ones first.
    AddAsset("Big.txt", std::string(4 << 20, 'x'));
    AddAsset("Small1.txt", "1");
    AddAsset("Small2.txt", "2");
    AssetStore& store = Store();
    std::vector<std::string> order;
    std::vector<int64_t> frames;
    // The name is taken by value so that the coroutine keeps its own copy; a reference to the
    // temporary made from the literal would dangle once the coroutine is suspended.
    auto load = [&](std::string name) -> Task<void> {
        auto a = co_await store.LoadAny("Assets/AddressableAssets/" + name);
        order.push_back(a->Name());
        frames.push_back(E().time().FrameCount());
    };
    const int64_t asked = E().time().FrameCount();
    auto t1 = load("Big.txt");
    auto t2 = load("Small1.txt");
    auto t3 = load("Small2.txt");
    Frames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"Big", "Small1", "Small2"}));
    // The round brackets make three copies of asked + 1; curly ones would make the two-element
    // list 3, asked + 1.
    EXPECT_EQ(frames, (std::vector<int64_t>(3, asked + 1)));
}

// With determinism off the exact frame is no longer fixed, so only a strictly later frame is
// required. The main thread is still a must.
TEST_F(AssetsStore, WithoutDeterminismLoadsStillCompleteLaterOnTheMainThread) {
    AddAsset("A.txt", "a");
    AssetStore& store = Store();
    store.SetDeterministic(false);
    const auto main = std::this_thread::get_id();
    const int64_t asked = E().time().FrameCount();
    std::thread::id on;
    int64_t frame = -1;
    auto body = [&]() -> Task<void> {
        co_await store.LoadAny("Assets/AddressableAssets/A.txt");
        on = std::this_thread::get_id();
        frame = E().time().FrameCount();
    };
    auto task = body();
    // Headless frames take no time: run them until the worker is done, however long it takes.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!task.IsDone() && std::chrono::steady_clock::now() < giveUp) {
        Frames(1);
        // Gives the worker a chance to run where cores are few, as this loop would otherwise spin
        // through empty frames.
        std::this_thread::yield();
    }
    // Stops the test on a timeout, so that Result() is asked of a finished task only.
    ASSERT_TRUE(task.IsDone());
    task.Result();
    EXPECT_EQ(on, main);
    EXPECT_GT(frame, asked);
}

// The result has one slot for each requested location, duplicates included: A, B, A gives three
// objects from two file reads, and the third slot holds the very object of the first.
TEST_F(AssetsStore, LoadLocationsGivesEveryObjectInOrderWithOneCompletion) {
    AddAsset("Table/A.json", "A");
    AddAsset("Table/B.json", "B");
    AssetStore& store = Store();
    std::vector<const ResourceLocation*> found;
    // The folder's own address works as a key as well, and gives the two files below it in the
    // order A, B.
    ASSERT_TRUE(store.Locators().at(0)->Locate("Assets/AddressableAssets/Table", found));
    ASSERT_EQ(found.size(), 2u);
    found.push_back(found[0]);  // a location listed twice, as under an address and a label
    int completions = 0;
    std::vector<std::shared_ptr<Asset>> objects;
    auto body = [&]() -> Task<void> {
        objects = co_await store.LoadLocations(found);
        ++completions;
    };
    auto task = body();
    Await(task);
    // These extra frames give a wrong second completion time to show up in the counter.
    Frames(3);
    EXPECT_EQ(completions, 1);
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_EQ(objects[0]->Name(), "A");
    EXPECT_EQ(objects[1]->Name(), "B");
    EXPECT_EQ(objects[2], objects[0]);
    EXPECT_EQ(store.GetStats().filesRead, 2u);
}

// The folder holds a text file and a prefab, and the list is asked for as templates. The text file
// alone is enough to fail the task as a whole, and the message names it with both its real and its
// wanted kind.
TEST_F(AssetsStore, LoadLocationsOfAKindFailsWholeWhenOneIsAnother) {
    AddAsset("Mixed/A.json", "{}");
    AddAsset("Mixed/P.prefab", "{}");
    AssetStore& store = Store();
    std::vector<const ResourceLocation*> found;
    store.Locators().at(0)->Locate("Assets/AddressableAssets/Mixed", found);
    auto task = store.LoadLocations(found, std::string(NodeTemplate::kKind));
    Await(task);
    EXPECT_EQ(FailureOf(task), "'Assets/AddressableAssets/Mixed/A.json' is a TextAsset, not a NodeTemplate");
}

// Bad addresses must fail through the task in a later frame, not by an exception out of LoadAny,
// and the message carries the address just as the caller wrote it.
TEST_F(AssetsStore, FailuresNameTheAddressAndArriveLater) {
    AddAsset("Table/A.json", "{}");
    AddAsset("Prefab/Broken.prefab", "{not json");
    AddAsset("Odd.xyz", "?");
    // Lies in the content root but beside the asset folder. The link Link.json may lead to it,
    // while the addresses below that climb to it with .. are refused.
    AddFile("secret.json", "{}");
    // A catalogued file that is a link to a file outside the content root.
    std::filesystem::create_symlink(content_.Path() / "secret.json", content_.Path() / kRoot / "Table/Link.json");
    // A separate folder that the store must not read from. Far.json has an ordinary address
    // without any .., so its refusal has to come from where the link leads, not from the spelling.
    TempFolder outside;
    outside.Write("far.json", "{}");
    std::filesystem::create_symlink(outside.Path() / "far.json", content_.Path() / kRoot / "Table/Far.json");
    AssetStore& store = Store();

    // Pairs an address with the start of its expected message. In the third case the two steps up
    // cancel the two folders before them and end at secret.json inside the root, yet the address
    // is still refused.
    struct Case {
        std::string address;
        std::string message;
    } cases[] = {
        {"Assets/AddressableAssets/Table/Nope.json", "Unknown asset address 'Assets/AddressableAssets/Table/Nope.json'"},
        {"../secret.json", "Asset address '../secret.json' leaves the content root"},
        {"Assets/AddressableAssets/../../secret.json", "Asset address 'Assets/AddressableAssets/../../secret.json' leaves the content root"},
        {"/etc/passwd", "Asset address '/etc/passwd' leaves the content root"},
        {"Assets/AddressableAssets/Table/Far.json", "Asset address 'Assets/AddressableAssets/Table/Far.json' leaves the content root"},
        {"Assets/AddressableAssets/Odd.xyz", "No asset kind reads 'Assets/AddressableAssets/Odd.xyz'"},
        {"Assets/AddressableAssets/Prefab/Broken.prefab", "Assets/AddressableAssets/Prefab/Broken.prefab: byte"},
    };
    for (const auto& c : cases) {
        auto task = store.LoadAny(c.address);
        // Holds for failures that could be known at once, too, so callers meet errors and results
        // in the same way.
        EXPECT_FALSE(task.IsDone()) << c.address;
        Await(task);
        const std::string message = FailureOf(task);
        // Only the start is compared, because the message for the broken prefab goes on after
        // "byte" with details of the parse.
        EXPECT_EQ(message.substr(0, c.message.size()), c.message) << message;
    }
    // Inside the root a link is just another path.
    auto inside = store.LoadAny("Assets/AddressableAssets/Table/Link.json");
    Await(inside);
    // An empty text from FailureOf means that the task succeeded.
    EXPECT_EQ(FailureOf(inside), "");

    auto wrongKind = store.Load<NodeTemplate>("Assets/AddressableAssets/Table/A.json");
    Await(wrongKind);
    EXPECT_EQ(FailureOf(wrongKind), "'Assets/AddressableAssets/Table/A.json' is a TextAsset, not a NodeTemplate");
}

// Two addresses point into one manifest file. A location keeps the file in internalId and the
// entry name beside it, so the decoder receives the manifest's whole text and tells by the entry
// which part is wanted.
TEST_F(AssetsStore, ManifestAddressReachesTheDecoderWithItsEntryName) {
    const std::string manifest = R"({"locations": [
        {"address": "Assets/AddressableAssets/Font/round.probe", "entry": "round"},
        {"address": "Assets/AddressableAssets/TMProFont/round.asset", "entry": "round", "kind": "Probe"}]})";
    AddFile("Fonts/fonts.locations.json", manifest);
    AssetStore& store = Store();
    RegisterProbe(store);
    const ResourceLocation* location = store.FindLocation("Assets/AddressableAssets/Font/round.probe");
    ASSERT_TRUE(location);
    EXPECT_EQ(location->internalId, "Fonts/fonts.locations.json");
    EXPECT_EQ(location->kind, "Probe");  // kinds registered after the catalog still count

    // A declared kind wins over the extension (".asset" would be a data asset).
    EXPECT_EQ(store.FindLocation("Assets/AddressableAssets/TMProFont/round.asset")->kind, "Probe");
    auto declared = store.Load<Probe>("Assets/AddressableAssets/TMProFont/round.asset");
    Await(declared);
    EXPECT_EQ(declared.Result()->entry, "round");

    auto task = store.Load<Probe>("Assets/AddressableAssets/Font/round.probe");
    Await(task);
    auto probe = task.Result();
    EXPECT_EQ(probe->entry, "round");
    EXPECT_EQ(probe->bytes, manifest);
    // The name is that of the single asset; one taken from the file that was read would come from
    // "fonts.locations.json" instead.
    EXPECT_EQ(probe->Name(), "round");
    EXPECT_NE(probe->decodedOn, std::this_thread::get_id());
    EXPECT_TRUE(probe->finished);
    EXPECT_EQ(probe->finishedOn, std::this_thread::get_id());
}

// The scale is fetched at the moment of asking and travels with that load. Box is 40 wide, so the
// load asked for at scale 0.5 gives a sprite 20 wide although the scale is 2 by the time it
// completes, and the later load gives 80.
TEST_F(AssetsStore, AnAtlasScaleIsAskedOnTheMainThreadWhenTheLoadIsAsked) {
    AddAsset("Art/Box.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20">)"
                            R"(<rect width="40" height="20" fill="red"/></svg>)");
    AddAsset("Art/Art.spriteatlas", R"({"sprites": [{"name": "Box", "source": "Box.svg"}]})");
    AddAsset("Art/Uses.prefab", R"({"components": [{"type": "X", "fields": {
        "atlas": {"asset": "Assets/AddressableAssets/Art/Art.spriteatlas"}}}]})");
    AssetStore& store = Store();
    std::vector<std::thread::id> askedOn;
    float scale = 0.5f;
    RegisterRenderAssetKinds(store, [&] {
        // Appending without a lock relies on the very thing under test, that the callback runs on
        // the main thread.
        askedOn.push_back(std::this_thread::get_id());
        return scale;
    });
    auto direct = store.Load<SpriteAtlas>("Assets/AddressableAssets/Art/Art.spriteatlas");
    scale = 2;  // a later change does not reach a load asked for before it
    Await(direct);
    ASSERT_EQ(FailureOf(direct), "");
    EXPECT_NEAR(direct.Result()->GetSprite("Box")->width, 20, 1);
    // Lets go of the atlas made at scale 0.5. Were it still alive, the template's dependency would
    // share it, and the width below would be 20 instead of 80.
    direct = {};
    // As a dependency decoded inside another load, too.
    auto tmpl = store.Load<NodeTemplate>("Assets/AddressableAssets/Art/Uses.prefab");
    Await(tmpl);
    auto atlas = std::dynamic_pointer_cast<SpriteAtlas>(
        tmpl.Result()->Dependencies().at("Assets/AddressableAssets/Art/Art.spriteatlas"));
    ASSERT_TRUE(atlas);
    EXPECT_NEAR(atlas->GetSprite("Box")->width, 80, 1);
    // An empty list would let the loop below pass without having checked anything.
    ASSERT_FALSE(askedOn.empty());
    for (const auto& id : askedOn) EXPECT_EQ(id, std::this_thread::get_id());
}

// A finished asset lives only as long as someone holds it. Two loads share one object and one
// read; once both tasks are emptied the object is gone, and asking again reads the file a second
// time.
TEST_F(AssetsStore, LiveAssetsAreSharedAndDroppingThemReleases) {
    AddAsset("A.txt", "a");
    AssetStore& store = Store();
    auto first = store.LoadAny("Assets/AddressableAssets/A.txt");
    auto second = store.LoadAny("Assets/AddressableAssets/A.txt");
    Await(first);
    Await(second);
    EXPECT_EQ(first.Result(), second.Result());
    EXPECT_EQ(store.GetStats().filesRead, 1u);

    std::weak_ptr<Asset> watch = first.Result();
    // Assigning an empty task drops the result it owned; the weak pointer shows whether anything
    // else still holds the asset.
    first = {};
    second = {};
    EXPECT_TRUE(watch.expired());
    auto again = store.LoadAny("Assets/AddressableAssets/A.txt");
    Await(again);
    EXPECT_EQ(store.GetStats().filesRead, 2u);
}

// What the preload will ask for begins decoding early; a load then shares that decode (still
// completing in a later frame), and what no load took goes once it is let go of.
struct Counted final : Asset {
    // Atomic because decoders run on workers, and static because the test must count objects that
    // no load ever handed to it. The counts run on for the whole process, and the checks below
    // expect them to start at zero.
    static inline std::atomic<int> decodes{0}, alive{0};
    Counted() { ++alive; }
    ~Counted() override { --alive; }
    std::string_view Kind() const override { return "Counted"; }
    std::string bytes;
};

// Follows two counts. A and B are both decoded ahead, which makes 2 decodes; the load of A takes
// the one already made, so the count stays at 2. After the release 1 object is alive, the A held
// by its task, and emptying that task brings it to 0.
TEST_F(AssetsStore, APrefetchedDecodeIsSharedByALaterLoadAndLetGoOfWhenReleased) {
    AddAsset("A.counted", "a");
    AddAsset("B.counted", "b");
    AssetStore& store = Store();
    store.RegisterKind({"Counted", {".counted"}, [](const AssetSource& s) {
                            auto c = std::make_shared<Counted>();
                            c->bytes = s.bytes;
                            ++Counted::decodes;
                            return c;
                        },
                        {}});
    // The null at the end shows that a list may hold one and the locations before it are still
    // decoded.
    store.Prefetch({store.FindLocation("Assets/AddressableAssets/A.counted"),
                    store.FindLocation("Assets/AddressableAssets/B.counted"), nullptr});
    auto a = store.LoadAny("Assets/AddressableAssets/A.counted");
    EXPECT_FALSE(a.IsDone());
    Await(a);
    ASSERT_EQ(FailureOf(a), "");
    EXPECT_EQ(static_cast<const Counted&>(*a.Result()).bytes, "a");
    // Frames are quick here and the workers are not: a generous count of them.
    constexpr int kFrames = 1'000'000;
    // B has to be decoded before the release; otherwise a low count of living objects could just
    // mean that B had not been made yet.
    ASSERT_TRUE(FramesUntil([] { return Counted::decodes == 2; }, kFrames));
    store.ReleasePrefetched();
    // Polled over frames, so the release need not have taken effect by the time the call returns.
    EXPECT_TRUE(FramesUntil([] { return Counted::alive == 1; }, kFrames)) << "B, which no load took, goes; A stays";
    EXPECT_EQ(Counted::decodes, 2) << "the load took the prefetched decode of A";
    a = {};
    EXPECT_TRUE(FramesUntil([] { return Counted::alive == 0; }, kFrames));
}

// A screen that shows a sprite holds only the sprite, not its atlas: a later load of the atlas
// must still find that one, not build and upload a second texture of the same pictures.
TEST_F(AssetsStore, ASpriteInUseKeepsItsAtlasSharedAndLettingGoOfItReleases) {
    AddAsset("Art/Box.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20">)"
                            R"(<rect width="40" height="20" fill="red"/></svg>)");
    AddAsset("Art/Art.spriteatlas", R"({"sprites": [{"name": "Box", "source": "Box.svg"}]})");
    AssetStore& store = Store();
    RegisterRenderAssetKinds(store, [] { return 1.0f; });
    auto first = store.Load<SpriteAtlas>("Assets/AddressableAssets/Art/Art.spriteatlas");
    Await(first);
    ASSERT_EQ(FailureOf(first), "");
    std::shared_ptr<const Sprite> shown = first.Result()->GetSprite("Box");
    // A plain pointer, used only to compare identity; an owning one would keep the texture alive
    // and blur what the sprite itself holds.
    const Texture* texture = shown->texture.get();
    std::weak_ptr<SpriteAtlas> watch = first.Result();
    first = {};
    // The task was the visible owner and is now empty, so it must be the sprite that keeps the
    // whole atlas alive.
    ASSERT_FALSE(watch.expired());
    auto again = store.Load<SpriteAtlas>("Assets/AddressableAssets/Art/Art.spriteatlas");
    Await(again);
    EXPECT_EQ(again.Result(), watch.lock());
    EXPECT_EQ(again.Result()->GetSprite("Box")->texture.get(), texture);
    EXPECT_EQ(store.GetStats().filesRead, 1u);
    again = {};
    // The last hold on the atlas goes here, and it must vanish at once. A sprite and an atlas that
    // owned each other would form a cycle and fail this check.
    shown.reset();
    EXPECT_TRUE(watch.expired());
}

// A template completes only after what it names has been decoded and finished on the main thread,
// so its user can take the dependencies as they are. Cats.probe is named twice but read once,
// which with the template makes 2 files. A missing dependency is logged and does not fail the
// template.
TEST_F(AssetsStore, DependenciesLoadAndFinishBeforeTheirTemplateCompletes) {
    AddAsset("Atlas/Cats.probe", "cats");
    AddAsset("Prefab/Uses.prefab", R"({"components": [{"type": "X", "fields": {
        "atlas": {"asset": "Assets/AddressableAssets/Atlas/Cats.probe"},
        "again": {"asset": "Assets/AddressableAssets/Atlas/Cats.probe"},
        "missing": {"asset": "Assets/AddressableAssets/Atlas/Gone.probe"}}}]})");
    AssetStore& store = Store();
    RegisterProbe(store);
    auto task = store.Load<NodeTemplate>("Assets/AddressableAssets/Prefab/Uses.prefab");
    Await(task);
    auto tmpl = task.Result();
    const auto& deps = tmpl->Dependencies();
    auto atlas = std::dynamic_pointer_cast<Probe>(deps.at("Assets/AddressableAssets/Atlas/Cats.probe"));
    ASSERT_TRUE(atlas);
    EXPECT_TRUE(atlas->finished);
    EXPECT_EQ(atlas->finishedOn, std::this_thread::get_id());
    // at() throws for a key that is absent, so the missing asset must have an entry of its own
    // that holds null.
    EXPECT_EQ(deps.at("Assets/AddressableAssets/Atlas/Gone.probe"), nullptr);
    EXPECT_EQ(store.GetStats().filesRead, 2u);  // the template and one read of the atlas
    EXPECT_TRUE(Log().Contains(LogLevel::Error, "Assets/AddressableAssets/Prefab/Uses.prefab: /components/0/fields/missing: "
                                                "Unknown asset address 'Assets/AddressableAssets/Atlas/Gone.probe'"));
    // The finished dependency is shared with a later direct load.
    auto direct = store.Load<Probe>("Assets/AddressableAssets/Atlas/Cats.probe");
    Await(direct);
    EXPECT_EQ(direct.Result(), atlas);
}

// A needs B and B needs A. The circle has to be noticed and cut: the load of A still succeeds, and
// the log names the address that came round again.
TEST_F(AssetsStore, TemplatesThatDependOnEachOtherDoNotHang) {
    AddAsset("A.prefab", R"({"components": [{"type": "X", "fields": {"b": {"asset": "Assets/AddressableAssets/B.prefab"}}}]})");
    AddAsset("B.prefab", R"({"components": [{"type": "X", "fields": {"a": {"asset": "Assets/AddressableAssets/A.prefab"}}}]})");
    AssetStore& store = Store();
    auto task = store.Load<NodeTemplate>("Assets/AddressableAssets/A.prefab");
    Await(task);
    EXPECT_EQ(FailureOf(task), "");
    EXPECT_TRUE(LoggedError("'Assets/AddressableAssets/A.prefab' depends on itself"));
}

// Decodes that wait for each other, so that they surely run at the same time.
class Meeting {
public:
    explicit Meeting(int size) : size_(size) {}
    // Waits until `size` decodes have arrived (or a long while, so a fault fails instead of hanging).
    void Arrive() {
        std::unique_lock lock(mutex_);
        ++arrived_;
        met_.notify_all();
        // With a size of 2 the first arrival sleeps, and the second raises the count to 2 and
        // frees both. The count never goes down, so later arrivals pass straight through. After
        // ten seconds the wait ends without an error and the decode simply goes on.
        met_.wait_for(lock, std::chrono::seconds(10), [&] { return arrived_ >= size_; });
    }

private:
    // Guards arrived_; size_ is set in the constructor and only read afterwards, so it needs no
    // guard.
    std::mutex mutex_;
    std::condition_variable met_;
    int size_;
    int arrived_ = 0;
};

// A kind whose file lists the addresses it depends on, one a line; it counts its decodes and
// finishing steps, so sharing shows. Those with dependencies meet another before asking for them.
struct Link final : Asset {
    static constexpr std::string_view kKind = "Link";
    std::string_view Kind() const override { return kKind; }
    // Owning pointers in the order of the file's lines. A dependency that throws leaves no slot,
    // so the size can be less than the number of lines.
    std::vector<std::shared_ptr<Asset>> needs;
    // Must stand at 1 for a shared object; a higher number means the finishing step was run once
    // for each of several users.
    std::atomic<int> finishes{0};
};

// The registered decoder keeps references to the counter and the meeting, so both must outlive the
// loads that use it.
void RegisterLink(AssetStore& store, std::atomic<int>& decodes, Meeting& meeting) {
    store.RegisterKind({"Link", {".link"},
                        [&decodes, &meeting](const AssetSource& s) {
                            ++decodes;
                            // A file without dependencies skips the meeting. It would otherwise
                            // take one of the places and let a single dependent through without a
                            // partner.
                            if (!s.bytes.empty()) meeting.Arrive();
                            auto link = std::make_shared<Link>();
                            std::istringstream lines(s.bytes);
                            // getline drops the line end, so a file with one address and a closing
                            // newline gives one address and no empty second one.
                            for (std::string address; std::getline(lines, address);) {
                                // dependency() reports a failure by throwing. Catching it line by
                                // line turns it into a reported problem, and the link still loads
                                // with the rest of what it needs.
                                try {
                                    link->needs.push_back(s.dependency(address));
                                } catch (const std::exception& e) {
                                    s.problem(e.what());
                                }
                            }
                            return link;
                        },
                        [](Asset& a) { ++static_cast<Link&>(a).finishes; }});
}

// Six links need one atlas that is also in the list itself, and the meeting has two of them
// decoding at once before they ask for it. Sharing must still give 6 + 1 = 7 decodes, one atlas
// object and one finishing step.
TEST_F(AssetsStore, AssetsLoadedTogetherShareOneDecodeOfWhatTheyNeed) {
    const std::string atlas = std::string(kRoot) + "Atlas/Shared.link";
    AddAsset("Atlas/Shared.link", "");
    for (int i = 0; i < 6; ++i) AddAsset("Cat/Cat" + std::to_string(i) + ".link", atlas + "\n");
    AssetStore& store = Store();
    std::atomic<int> decodes{0};
    // Kept at the smallest useful size: a waiting decode blocks its worker, so a meeting larger
    // than the number of workers could not be met and would wait out its time limit.
    Meeting meeting(2);
    RegisterLink(store, decodes, meeting);
    std::vector<const ResourceLocation*> all;
    for (int i = 0; i < 6; ++i) all.push_back(store.FindLocation(std::string(kRoot) + "Cat/Cat" + std::to_string(i) + ".link"));
    all.push_back(store.FindLocation(atlas));
    auto task = store.LoadLocations(all);
    Await(task);
    ASSERT_EQ(FailureOf(task), "");
    const auto& loaded = task.Result();
    auto shared = std::dynamic_pointer_cast<Link>(loaded.back());
    ASSERT_TRUE(shared);
    // Leaves out the last slot, which is the atlas itself. Adding on the left avoids size() - 1,
    // which would wrap round for an empty list.
    for (size_t i = 0; i + 1 < loaded.size(); ++i) {
        auto cat = std::dynamic_pointer_cast<Link>(loaded[i]);
        ASSERT_EQ(cat->needs.size(), 1u);
        EXPECT_EQ(cat->needs[0].get(), shared.get()) << i;
    }
    EXPECT_EQ(decodes.load(), 7) << "six templates and one atlas";
    EXPECT_EQ(shared->finishes.load(), 1);
    // Waiting for a decode that another worker has under way must not be mistaken for a circle,
    // which would leave an error here.
    EXPECT_EQ(Log().lines.size(), 0u);
}

// Both ends of the circle are asked for together, and the meeting holds each decode until the
// other has begun. Each then needs an asset that is in work elsewhere, a circle that spans two
// loads rather than lying within one.
TEST_F(AssetsStore, AssetsThatNeedEachOtherLoadedAtOnceDoNotHang) {
    AddAsset("A.link", std::string(kRoot) + "B.link\n");
    AddAsset("B.link", std::string(kRoot) + "A.link\n");
    AssetStore& store = Store();
    std::atomic<int> decodes{0};
    Meeting meeting(2);
    RegisterLink(store, decodes, meeting);
    auto task = store.LoadLocations({store.FindLocation(std::string(kRoot) + "A.link"),
                                     store.FindLocation(std::string(kRoot) + "B.link")});
    Await(task);
    EXPECT_EQ(FailureOf(task), "");
    // Names no address, because which of the two meets the circle first depends on timing.
    EXPECT_TRUE(LoggedError("depends on itself"));
}

// Takes the service itself instead of Store(), so that the test decides when the catalog is read:
// first with no file there, then with a broken one.
TEST_F(AssetsStore, MissingOrBrokenCatalogIsLoggedAndLeavesNoAddresses) {
    auto& store = E().Service<AssetStore>();
    store.SetContentRoot(content_.Path());
    auto init = store.Initialize();
    Await(init);
    init.Result();
    // A missing catalog is no failure of the start-up: the store counts as initialized and the log
    // holds the path it looked for.
    EXPECT_TRUE(store.IsInitialized());
    EXPECT_TRUE(LoggedError((content_.Path() / "catalog.json").generic_string()));

    // This is proper JSON, but the key points at location 3 of an empty list; the log gives the
    // place of that index.
    AddFile("catalog.json", R"({"version": 1, "locators": [{"id": "C", "locations": [], "keys": [{"key": "k", "locations": [3]}]}]})");
    store.InitializeNow();
    EXPECT_TRUE(LoggedError("/locators/0/keys/0/locations/0"));
    auto load = store.LoadAny("Assets/AddressableAssets/A.json");
    Await(load);
    EXPECT_NE(FailureOf(load).find("Unknown asset address"), std::string::npos);
}

// A field of the wrong type reads as the caller's fallback: "speed" holds the text "fast", so
// Number gives back 2.5 and the log names the file and the field.
TEST_F(AssetsStore, DataAssetExposesItsTypeAndFields) {
    AddAsset("ScriptableObject/AnimationCurve.asset",
          R"({"type": "AnimationCurve", "fields": {"PopupScale": {"keys": [{"time": 0, "value": 1}]}, "speed": "fast"}})");
    AssetStore& store = Store();
    auto task = store.Load<DataAsset>("Assets/AddressableAssets/ScriptableObject/AnimationCurve.asset");
    Await(task);
    auto data = task.Result();
    EXPECT_EQ(data->TypeName(), "AnimationCurve");
    ASSERT_TRUE(data->Fields().Object("PopupScale"));
    EXPECT_EQ(data->Fields().Number("speed", 2.5), 2.5);
    EXPECT_TRUE(LoggedError("Assets/AddressableAssets/ScriptableObject/AnimationCurve.asset: /fields/speed: "));
}

// LoadPath takes a path from the content root and needs no catalog entry, but the root is still
// the limit: Scenes goes one folder down, the two steps up go one above the root, and the load
// fails.
TEST_F(AssetsStore, LoadPathReadsFilesTheCatalogDoesNotList) {
    AddFile("Scenes/BuildList.json", R"({"scenes": []})");
    AssetStore& store = Store();
    auto task = store.LoadPath("Scenes/BuildList.json");
    Await(task);
    EXPECT_EQ(std::dynamic_pointer_cast<TextAsset>(task.Result())->Text(), R"({"scenes": []})");
    auto escape = store.LoadPath("Scenes/../../etc/passwd");
    Await(escape);
    EXPECT_EQ(FailureOf(escape), "Asset address 'Scenes/../../etc/passwd' leaves the content root");
}

}  // namespace
