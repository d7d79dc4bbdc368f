#pragma once
// A throw-away content root per test: write files, write its catalog, get an initialised store.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/assets/AssetStore.h"
#include "engine/assets/Catalog.h"
#include "support/EngineFixture.h"

namespace testsupport {

class TempFolder {
public:
    TempFolder() {
        static std::atomic<int> counter{0};
        path_ = std::filesystem::temp_directory_path() /
                ("sudsy-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& Path() const { return path_; }

    void Write(const std::string& relative, const std::string& text) const {
        const auto file = path_ / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    }

private:
    std::filesystem::path path_;
};

class ContentTest : public EngineTest {
protected:
    static constexpr const char* kRoot = "Assets/AddressableAssets/";

    // Files below the addressable root.
    void AddAsset(const std::string& below, const std::string& text) { content_.Write(kRoot + below, text); }
    void AddFile(const std::string& relative, const std::string& text) { content_.Write(relative, text); }

    // Writes the catalog of what is there now and gives the initialised store.
    engine::AssetStore& Store() {
        std::vector<std::string> problems;
        const engine::Catalog catalog = engine::BuildCatalog(content_.Path(), problems);
        for (auto& p : problems) ADD_FAILURE() << p;
        AddFile("catalog.json", engine::CatalogToJson(catalog));
        auto& store = E().Service<engine::AssetStore>();
        store.SetContentRoot(content_.Path());
        store.InitializeNow();
        return store;
    }

    // Whether an error line containing `part` was logged.
    bool LoggedError(std::string_view part) {
        for (const auto& line : Log().lines)
            if (line.level == engine::LogLevel::Error && line.text.find(part) != std::string::npos) return true;
        return false;
    }

    // Runs frames until the task is done; fails the test on the limit.
    template <class T>
    void Await(engine::Task<T>& task, int limit = 120) {
        ASSERT_TRUE(FramesUntil([&] { return task.IsDone(); }, limit)) << "the load did not complete";
    }

    // The message of the task's failure ("" when it did not fail).
    template <class T>
    static std::string FailureOf(engine::Task<T>& task) {
        try {
            task.Result();
        } catch (const engine::AssetError& e) {
            return e.what();
        }
        return "";
    }

    TempFolder content_;
};

}  // namespace testsupport
