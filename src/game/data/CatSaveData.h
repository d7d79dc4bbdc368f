#pragma once
// One cat the player owns.
#include <string>

namespace sudsy {

struct CatSaveData {
    std::string ID;  // the cat's key in the cat table
    bool Unlocked = false;
    bool IsNew = true;  // true from the cat's creation; nothing clears it

    CatSaveData(std::string id, bool unlocked) : ID(std::move(id)), Unlocked(unlocked), IsNew(true) {}
    void Unlock() { Unlocked = true; }
};

}  // namespace sudsy
