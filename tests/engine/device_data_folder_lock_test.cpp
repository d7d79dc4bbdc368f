// One holder of a data folder at a time; the lock goes with its holder; a folder where no lock
// file can be made says why.
#include <gtest/gtest.h>

#include <memory>

#include "assets_fixture.h"
#include "engine/device/DataFolderLock.h"

namespace {

using engine::DataFolderLock;

TEST(DataFolderLockTest, OneHolderAtATimeAndTheLockGoesWithItsHolder) {
    testsupport::TempFolder folder;
    const auto data = folder.Path() / "data";
    auto first = std::make_unique<DataFolderLock>(data);
    EXPECT_EQ(first->GetState(), DataFolderLock::State::Held);
    EXPECT_EQ(first->File(), data / "sudsy.lock");
    for (int i = 0; i < 2; ++i) EXPECT_EQ(DataFolderLock(data).GetState(), DataFolderLock::State::HeldElsewhere);
    EXPECT_EQ(DataFolderLock(folder.Path()).GetState(), DataFolderLock::State::Held);  // another folder
    first.reset();
    EXPECT_EQ(DataFolderLock(data).GetState(), DataFolderLock::State::Held);
    EXPECT_NE(DataFolderLock::AlreadyRunningMessage(data).find("already running with this data folder (" + data.string() + ")"),
              std::string::npos);
}

TEST(DataFolderLockTest, AFolderWhereNoLockFileCanBeMadeSaysWhy) {
    testsupport::TempFolder folder;
    folder.Write("blocker", "a file where the data folder should be");
    const DataFolderLock lock(folder.Path() / "blocker");
    EXPECT_EQ(lock.GetState(), DataFolderLock::State::Unavailable);
    EXPECT_NE(lock.Error().find((folder.Path() / "blocker" / "sudsy.lock").string()), std::string::npos) << lock.Error();
    EXPECT_NE(lock.Error().find("Not a directory"), std::string::npos) << lock.Error();
}

}  // namespace
