// The list animators and particle systems are stepped from: a failing item is logged and the
// others still run; items leaving or joining during a pass.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/UpdateList.h"
#include "support/EngineFixture.h"

namespace {

using namespace engine;

// Runs an UpdateList over small items whose step is a replaceable function, so a test can make an
// item throw or change the list in mid-pass. The fixture's Pass() hands the list two callables:
// one steps an item, the other names it for the log.
struct Item {
    std::string name;
    std::function<void(Item&)> step = [](Item&) {};
    int steps = 0;
};

class UpdateListTest : public testsupport::EngineTest {
protected:
    void Pass() {
        list.Pass(
            [](Item& i) {
                // Counted before the step runs, so an item that throws still shows that it had its
                // turn.
                ++i.steps;
                i.step(i);
            },
            [](Item& i) { return "Item " + i.name; });
    }
    UpdateList<Item> list;
};

TEST_F(UpdateListTest, AFailingItemIsLoggedAndTheOthersStillStep) {
    Item a{"a"}, b{"b", [](Item&) { throw std::runtime_error("broken"); }}, c{"c"};
    for (Item* i : {&a, &b, &c}) list.Add(*i);
    Pass();
    Pass();
    EXPECT_EQ(a.steps, 2);
    EXPECT_EQ(b.steps, 2);
    EXPECT_EQ(c.steps, 2);
    // One line for each pass: a failing item stays in the list and is tried again.
    EXPECT_EQ(Log().Count("Item b failed: broken"), 2);
}

TEST_F(UpdateListTest, ItemsLeavingOrJoiningDuringAPass) {
    Item late{"late"}, gone{"gone"};
    Item first{"first", [&](Item&) {
                   list.Remove(gone);
                   list.Add(late);
               }};
    list.Add(first);
    list.Add(gone);
    list.Add(first);  // once only
    Pass();
    EXPECT_EQ(first.steps, 1);
    EXPECT_EQ(gone.steps, 0) << "removed before its turn";
    EXPECT_EQ(late.steps, 0) << "added during the pass: next pass";
    // First and late remain: gone was removed, and adding first twice counted once.
    EXPECT_EQ(list.Count(), 2u);
    Pass();
    EXPECT_EQ(late.steps, 1);
}

}  // namespace
