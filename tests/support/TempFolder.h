#pragma once
// A temporary folder of this test process alone: CTest runs tests as parallel processes, so a
// fixed name under the system's temp folder would be shared between them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>

namespace testsupport {

inline std::filesystem::path ProcessTempFolder(const std::string& name) {
    static std::atomic<int> counter{0};
    return std::filesystem::path(::testing::TempDir()) /
           (name + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
}

}  // namespace testsupport
