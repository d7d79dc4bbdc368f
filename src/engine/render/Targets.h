#pragma once
// What animation, tweens, particles and the renderer need from the things that draw, without
// knowing them: components that have a colour or a sprite, or that draw, implement these.
#include <memory>
#include <vector>

#include "engine/math/Affine2D.h"
#include "engine/math/Vec.h"

namespace engine {

struct Sprite;
class RenderDevice;

// Sprite renderers, images, texts.
class IColorTarget {
public:
    virtual ~IColorTarget() = default;
    virtual Color GetColor() const = 0;
    virtual void SetColor(Color color) = 0;
};

// Sprite renderers and images.
class ISpriteTarget {
public:
    virtual ~ISpriteTarget() = default;
    virtual std::shared_ptr<const Sprite> GetSprite() const = 0;
    virtual void SetSprite(std::shared_ptr<const Sprite> sprite) = 0;
};

// One textured quad in world space: the sprite's rectangle, placed by `transform` (world units;
// the sprite's pivot at the origin), tinted, in sorting order (higher draws later).
struct WorldQuad {
    std::shared_ptr<const Sprite> sprite;
    Affine2D transform;
    Color color;
    int sortingOrder = 0;
};

// A component that draws quads in world space (sprite renderers, particle systems).
class IWorldDrawable {
public:
    virtual ~IWorldDrawable() = default;
    virtual void CollectWorldQuads(std::vector<WorldQuad>& out) const = 0;
};

// A component that draws over the world in screen pixels (a UI canvas), after the world and in
// sorting order (higher on top; equals in hierarchy order).
class IScreenDrawable {
public:
    virtual ~IScreenDrawable() = default;
    // False when it is drawn as part of another one (a canvas inside a canvas).
    virtual bool DrawsOnItsOwn() const = 0;
    virtual int ScreenSortingOrder() const = 0;
    virtual void DrawScreen(RenderDevice& device, Vec2 screen) = 0;
};

}  // namespace engine
