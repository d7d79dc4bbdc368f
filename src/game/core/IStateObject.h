#pragma once

namespace sudsy {

// Marks an object that owns a state machine (the stage manager, the human).
class IStateObject {
public:
    virtual ~IStateObject() = default;
};

}  // namespace sudsy
