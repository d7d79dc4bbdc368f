// The network monitor: one notification per change of reachability, through the frame dispatch.
#include <gtest/gtest.h>

#include <vector>

#include "engine/device/Device.h"
#include "engine/platform/HeadlessPlatform.h"
#include "game/services/NetworkMonitor.h"
#include "support/EngineFixture.h"

using namespace engine;
using sudsy::NetworkMonitor;

namespace {

using R = NetworkReachability;

// Checks that the monitor reports changes of reachability and not the state itself. The tests set
// what the device reports, let frames run and compare what the observers heard. Initialize takes
// the current state as the starting point and joins the frame dispatch, so the first state has to
// be set before it. From then on each frame compares the device's answer with the last one.
struct Listener : sudsy::iStateObserver {
    std::vector<R> heard;
    void Notified(R r) override { heard.push_back(r); }
};

class NetworkMonitorTest : public testsupport::EngineTest {
protected:
    // Uses the device's override, so the real network of the machine does not matter.
    void Set(R r) { E().Service<Device>().SetReachabilityOverride(r); }
};

TEST_F(NetworkMonitorTest, WifiToCarrierNotifiesOnceAndStayingNotifiesNothing) {
    Set(R::ReachableViaLocalAreaNetwork);
    NetworkMonitor::Instance().Initialize();
    Listener a;
    NetworkMonitor::Instance().Register(&a);
    Frames(10);
    EXPECT_TRUE(a.heard.empty());
    Set(R::ReachableViaCarrierDataNetwork);
    // Ten frames for one change: a monitor that notified on each frame would leave ten entries,
    // not one.
    Frames(10);
    EXPECT_EQ(a.heard, std::vector<R>{R::ReachableViaCarrierDataNetwork});
}

TEST_F(NetworkMonitorTest, EveryChangeReachesEveryObserverInRegistrationOrder) {
    Set(R::NotReachable);
    NetworkMonitor::Instance().Initialize();
    std::vector<int> order;
    // Packs the observer and the state into one number: tag times ten plus the enum value. The
    // second observer hearing the local network (2) gives 22.
    struct Tagged : sudsy::iStateObserver {
        std::vector<int>* order;
        int tag;
        Tagged(std::vector<int>* o, int t) : order(o), tag(t) {}
        void Notified(R r) override { order->push_back(tag * 10 + static_cast<int>(r)); }
    } first(&order, 1), second(&order, 2);
    NetworkMonitor::Instance().Register(&first);
    NetworkMonitor::Instance().Register(&second);
    NetworkMonitor::Instance().Register(&first);  // already there: no second call
    Set(R::ReachableViaLocalAreaNetwork);
    // One frame for each change. If both were set before a frame, the monitor would find the state
    // it already knew and report nothing.
    Frames(1);
    Set(R::NotReachable);
    Frames(1);
    // First observer before second for each change: 12 and 22 for the local network, then 10 and
    // 20 for its loss.
    EXPECT_EQ(order, (std::vector<int>{12, 22, 10, 20}));
}

TEST_F(NetworkMonitorTest, AChangeBeforeInitializeIsTheStartingPointNotAChange) {
    Set(R::ReachableViaCarrierDataNetwork);
    Listener a;
    NetworkMonitor::Instance().Register(&a);
    Frames(3);  // not registered with the dispatch yet: no checks
    NetworkMonitor::Instance().Initialize();
    Frames(3);
    EXPECT_TRUE(a.heard.empty());
    // The state is known although nobody was told of it.
    EXPECT_EQ(NetworkMonitor::Instance().NowNetworkState(), R::ReachableViaCarrierDataNetwork);
}

TEST_F(NetworkMonitorTest, ScriptedNetworkEventsAreWhatTheMonitorSees) {
    Set(R::ReachableViaLocalAreaNetwork);
    NetworkMonitor::Instance().Initialize();
    Listener a;
    NetworkMonitor::Instance().Register(&a);
    auto& platform = static_cast<HeadlessPlatform&>(E().platform());
    // The event's last field is the new reachability, here 0 for NotReachable. It takes the place
    // of the value set above.
    platform.Inject({PlatformEvent::Type::NetworkChange, {}, 0, Key::Count, 0, 0});
    Frames(1);
    platform.Inject({PlatformEvent::Type::NetworkChange, {}, 0, Key::Count, 0, 0});  // the same again
    Frames(1);
    EXPECT_EQ(a.heard, std::vector<R>{R::NotReachable});
}

}  // namespace
