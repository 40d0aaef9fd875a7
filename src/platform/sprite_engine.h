#pragma once
// A 2D world of sprites drawn on a Surface: a camera offset and zoom, a move pass, a draw pass
// in ascending Z, a collision pass and a point query. Image sprites show one pattern of an image
// and play pattern animations; the background sprite fills the screen with a picture.
//
// Sections:
//   [Sprite]            position, size, Z, visibility, dead marking, the three overridable slots
//   [SpriteEngine]      ownership, camera, passes, queries
//   [ImageSprite]       pattern image and animation playback
//   [BackgroundSprite]  centred, tiled or repeated picture behind everything
//
// Coordinates: sprites live in world pixels. A world point p is shown at the screen point
// (p + offset - centre) * zoom + centre, where centre is the middle of the surface; so with
// zoom 1 the offset is simply added, and zooming keeps the screen centre where it is.
//
// Order: every pass and query visits the sprites in ascending Z; sprites of equal Z keep the
// order in which they were added. Z may change at any time; the order is taken anew each pass.
//
// Dead sprites: Kill marks a sprite, RemoveDead destroys the marked ones. Outside a pass that
// happens at once; inside a pass (a sprite killed from DoMove, DoCollision or DoDraw) dead
// sprites are skipped for the rest of the pass and destroyed when the outermost pass ends, so
// no sprite is destroyed while its own code runs.

#include "common/rect.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace kelvane {

class Image;
class Surface;
class SpriteEngine;

// ---------------------------------------------------------------------------------------------
// [Sprite]

class Sprite {
public:
    // Sprites are made by SpriteEngine::Add, which owns them.
    explicit Sprite(SpriteEngine& engine) : engine_(&engine) {}
    virtual ~Sprite() = default;
    Sprite(const Sprite&) = delete;
    Sprite& operator=(const Sprite&) = delete;

    SpriteEngine& Engine() const { return *engine_; }

    // World pixels; X, Y is the top-left corner.
    double X = 0;
    double Y = 0;
    double Width = 0;
    double Height = 0;
    // Draw order: higher is drawn later, on top.
    int Z = 0;
    // Hidden sprites are not drawn but still take part in collisions and point queries.
    bool Visible = true;
    // Whether the sprite is found by collision passes and point queries.
    bool CanCollide = true;

    // Marks the sprite for destruction (see the header comment).
    void Kill() { dead_ = true; }
    bool IsDead() const { return dead_; }

    // The sprite's rectangle in world pixels: (X, Y, X + Width, Y + Height).
    RectF WorldRect() const { return RectF{X, Y, X + Width, Y + Height}; }

    // Runs the engine's collision pass for this sprite: DoCollision for every other sprite
    // whose rectangle overlaps this one's (see SpriteEngine::CollisionPass).
    void Collision();

    // Per-frame update; TimeGap in seconds.
    virtual void DoMove(double TimeGap) { (void)TimeGap; }
    virtual void DoDraw() {}
    // Called by the collision pass for an overlapping sprite; setting done ends the pass.
    virtual void DoCollision(Sprite& other, bool& done)
    {
        (void)other;
        (void)done;
    }

private:
    SpriteEngine* engine_;
    bool dead_ = false;
};

// ---------------------------------------------------------------------------------------------
// [SpriteEngine]

class SpriteEngine {
public:
    // Draws on surface, which must outlive the engine.
    explicit SpriteEngine(Surface& surface) : surface_(surface) {}
    ~SpriteEngine();
    SpriteEngine(const SpriteEngine&) = delete;
    SpriteEngine& operator=(const SpriteEngine&) = delete;

    // Makes a sprite of type T (constructed with this engine and args) owned by the engine.
    // The reference stays valid until the sprite is destroyed by RemoveDead or the engine.
    template <class T, class... Args> T& Add(Args&&... args)
    {
        auto sprite = std::make_unique<T>(*this, std::forward<Args>(args)...);
        T& result = *sprite;
        sprites_.push_back(std::move(sprite));
        ++layout_;
        return result;
    }

    Surface& Parent() const { return surface_; }

    // Camera: screen offset in pixels and zoom factor (> 0).
    double X = 0;
    double Y = 0;
    double Zoom = 1;

    RectF WorldToScreen(const RectF& world) const;
    void WorldToScreen(double worldX, double worldY, double& screenX, double& screenY) const;
    void ScreenToWorld(double screenX, double screenY, double& worldX, double& worldY) const;

    // DoMove of every live sprite.
    void Move(double TimeGap);
    // DoDraw of every live, visible sprite.
    void Draw();
    // DoCollision(other) on sprite for every other live sprite with CanCollide whose world
    // rectangle overlaps sprite's (shared edges do not count); sprite's own rectangle is taken
    // anew for each candidate, so a sprite that moves itself out of one is tested as moved.
    void CollisionPass(Sprite& sprite);
    // Every live sprite with CanCollide whose drawn rectangle contains the screen point,
    // borders included, in pass order.
    std::vector<Sprite*> SpritesAt(double screenX, double screenY) const;
    // The first of those that accept takes, or nullptr; nothing is allocated, so a frame may ask.
    Sprite* FirstSpriteAt(double screenX, double screenY, const std::function<bool(Sprite&)>& accept) const;

    // Destroys the sprites marked dead (deferred to the end of a running pass).
    void RemoveDead();
    // Destroys every sprite.
    void Clear();

    // Live sprites, in the order they were added.
    std::size_t Count() const;
    // Live sprites in pass order.
    std::vector<Sprite*> Ordered() const;

private:
    // Counts nested passes; dead sprites are destroyed when the outermost one ends.
    class PassScope {
    public:
        explicit PassScope(SpriteEngine& engine) : engine_(engine) { ++engine_.passDepth_; }
        ~PassScope();
        PassScope(const PassScope&) = delete;
        PassScope& operator=(const PassScope&) = delete;

    private:
        SpriteEngine& engine_;
    };

    // The live sprites in pass order, written into the buffer of the pass now starting.
    std::vector<Sprite*>& OrderForPass();

    Surface& surface_;
    std::vector<std::unique_ptr<Sprite>> sprites_;
    int passDepth_ = 0;
    // One order buffer per nesting depth of passes, kept between frames so that a steady frame
    // does not allocate; a deque, because a nested pass adding one must not move the buffer an
    // outer pass is walking through.
    struct OrderEntry {
        int z;
        std::size_t added; // place in sprites_: equal Z keeps the order of adding
        Sprite* sprite;
    };
    // The entries of a depth's last pass, kept in their order so the next pass starts nearly
    // sorted; valid while the list of sprites has the layout it was made for.
    struct SortBuffer {
        std::vector<OrderEntry> entries;
        std::uint64_t layout = ~std::uint64_t{0};
    };
    std::deque<SortBuffer> sortBuffers_;
    // Counts changes to the list of sprites (adding, removing), so a kept order knows it is stale.
    std::uint64_t layout_ = 0;
    std::deque<std::vector<Sprite*>> orderBuffers_;
};

// ---------------------------------------------------------------------------------------------
// [ImageSprite]

// Shows pattern floor(AnimPos) of its image stretched over its rectangle. While AnimActive,
// every move adds AnimSpeed * TimeGap to AnimPos; once the whole part of AnimPos passes
// AnimStop, a looping animation restarts at AnimStart and a non-looping one stops at AnimStop
// (AnimActive false).
class ImageSprite : public Sprite {
public:
    explicit ImageSprite(SpriteEngine& engine) : Sprite(engine) {}

    // Borrowed: the image must outlive the sprite or be replaced first. Width and Height take
    // the image's pattern size (set them afterwards for another size).
    void SetImage(const Image* image);
    const Image* GetImage() const { return image_; }

    // Frame numbers are limited to the image's last pattern when the image has patterns.
    void SetAnimStart(int frame);
    void SetAnimStop(int frame);
    int AnimStart() const { return animStart_; }
    int AnimStop() const { return animStop_; }

    double AnimPos = 0;
    double AnimSpeed = 0; // frames per second
    bool AnimLoop = true;
    bool AnimActive = false;

    // The pattern drawn now.
    int Frame() const;

    void DoMove(double TimeGap) override;
    void DoDraw() override;

private:
    int LimitFrame(int frame) const;

    const Image* image_ = nullptr;
    int animStart_ = 0;
    int animStop_ = 0;
};

// ---------------------------------------------------------------------------------------------
// [BackgroundSprite]

// A picture behind the world, anchored at its X, Y in world pixels: with Tiled it repeats
// without end over the whole screen; otherwise it is drawn XTiles x YTiles times side by side.
// With Center the anchor is the middle of the (first) picture instead of its top-left corner.
// It takes no part in collisions or point queries.
class BackgroundSprite : public Sprite {
public:
    explicit BackgroundSprite(SpriteEngine& engine) : Sprite(engine) { CanCollide = false; }

    // Borrowed, as for ImageSprite.
    void SetImage(const Image* image) { image_ = image; }
    const Image* GetImage() const { return image_; }

    bool Center = false;
    bool Tiled = false;
    int XTiles = 1;
    int YTiles = 1;

    void DoDraw() override;

private:
    const Image* image_ = nullptr;
};

} // namespace kelvane
