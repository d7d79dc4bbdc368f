#pragma once
// The game as the executable runs it: the content scenes from the start-up scene on, the end of
// a run as the application's quit (window close, SIGTERM, SIGINT, the game's own quit, the end
// of a headless run), and what the headless summary reports of the game.
#include <cstdint>
#include <string>

namespace engine {
class Engine;
}

namespace sudsy::app {

// Registers the component types, reads the build list and starts loading scene 0.
void StartGame(engine::Engine& engine);

struct GameSummary {
    std::string stage = "None";  // the stage state's name at the end
    int64_t score = 0;
    int64_t blood = 0;
    int64_t plays = 0;  // the stored play count
};
GameSummary SummariseGame();

// Watches for the ways a run ends. Finish tells every object that the application quits,
// unless a quit event already did, so the game saves exactly once.
class QuitWatch {
public:
    explicit QuitWatch(engine::Engine& engine);
    ~QuitWatch();
    QuitWatch(const QuitWatch&) = delete;
    QuitWatch& operator=(const QuitWatch&) = delete;

    bool ShouldStop() const;
    void Finish();

private:
    engine::Engine& engine_;
    uint64_t subscription_ = 0;
    bool quitSent_ = false;
};

}  // namespace sudsy::app
