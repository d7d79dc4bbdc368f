#pragma once
// A fresh Engine per test with every log line captured.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace testsupport {

class EngineTest : public ::testing::Test {
protected:
    EngineTest() : engine_(std::make_unique<engine::Engine>(engine::EngineConfig{1})) {
        log_ = static_cast<engine::CaptureSink*>(
            &engine_->log().AddSink(std::make_unique<engine::CaptureSink>()));
    }
    ~EngineTest() override { engine_.reset(); }

    engine::Engine& E() { return *engine_; }
    engine::CaptureSink& Log() { return *log_; }
    void Frames(int n) { engine_->RunFrames(n); }
    // Runs frames until `done` holds or `limit` frames have passed; false on the limit.
    template <class Pred>
    bool FramesUntil(Pred done, int limit = 600) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            engine_->RunFrame();
        }
        return done();
    }

private:
    std::unique_ptr<engine::Engine> engine_;
    engine::CaptureSink* log_ = nullptr;
};

}  // namespace testsupport
