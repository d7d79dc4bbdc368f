#pragma once
// --autoplay: a player made of code. At the end of every frame it looks at what the screen
// shows (the open popup and its buttons, the hand's pose on the striking layer, whether the cat
// still struggles, an ad card) and acts as a person would, through the same input paths: taps
// on the play area are pointer events posted to the engine, buttons are clicked by path through
// the event system, the back key is a key event.
//
// In a play it presses when it sees a strike begin, after a reaction time drawn around 0.22 s,
// with probability SKILL; otherwise it mistimes: too slow, or too early (while the hand still
// rests). For the big raised hand, whose fall it cannot see coming, it presses near the shortest
// wind-up it has seen so far, and again while the hand stays up once the cat has calmed down.
// Around the play it starts from the main screen, closes the tutorial once its button works,
// takes the revive about half the time (watching the ad to its end), plays again or goes home
// from the result, and now and then pauses and resumes, or opens the quit prompt and stays.
//
// Its draws come from a generator of its own seeded from the run's seed, so the game's random
// sequence does not shift with it and a headless autoplayed run repeats exactly.
#include <cstdint>
#include <memory>

namespace engine {
class Engine;
}

namespace sudsy::app {

class AutoPlayer {
public:
    // What the bot did so far.
    struct Tally {
        int64_t presses = 0;        // taps on the play area
        int64_t clicks = 0;         // buttons clicked
        int64_t backs = 0;          // back-key presses
        int64_t strikesSeen = 0;    // strikes whose start it saw
    };

    // Starts watching at once; stops when destroyed. `skill` is clamped to 0..1.
    AutoPlayer(engine::Engine& engine, double skill, uint64_t seed);
    ~AutoPlayer();
    AutoPlayer(const AutoPlayer&) = delete;
    AutoPlayer& operator=(const AutoPlayer&) = delete;

    const Tally& Done() const;

private:
    struct Brain;
    std::shared_ptr<Brain> brain_;  // the engine's frame hooks hold it weakly
};

}  // namespace sudsy::app
