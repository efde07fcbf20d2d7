// Inside the engine: every object the engine hands out is owned by the engine root and
// freed when the engine is released.
#pragma once

namespace kx {

class CEngineObject {
public:
    virtual ~CEngineObject() = default;
};

}  // namespace kx
