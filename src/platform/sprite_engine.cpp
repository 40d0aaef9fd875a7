/*
 * Owns the sprites and runs move, draw and collision passes over them in Z order. It also maps
 * between world and screen coordinates, using a pan (X, Y) and a Zoom about the surface centre,
 * and draws image and tiled background sprites. Each pass holds a PassScope. Killed sprites stay
 * in the list and are skipped by IsDead checks until the last open scope closes. RemoveDead then
 * destroys them and bumps layout_, so the cached orders are rebuilt. Passes may nest, and each
 * nesting depth keeps its own order and sort buffers.
 */
#include "platform/sprite_engine.h"

#include "platform/image.h"
#include "platform/surface.h"

#include <algorithm>
#include <cmath>

namespace kelvane {

// ---------------------------------------------------------------------------------------------
// Sprite

void Sprite::Collision()
{
    engine_->CollisionPass(*this);
}

// ---------------------------------------------------------------------------------------------
// SpriteEngine

SpriteEngine::~SpriteEngine()
{
    // Sprites may look at the engine while they are destroyed; keep it whole until they are gone.
    while (!sprites_.empty())
        sprites_.pop_back();
}

SpriteEngine::PassScope::~PassScope()
{
    // Only the closing of the outermost scope removes sprites, so no pass's order list loses a
    // sprite it still walks.
    if (--engine_.passDepth_ == 0)
        engine_.RemoveDead();
}

RectF SpriteEngine::WorldToScreen(const RectF& world) const
{
    RectF screen;
    WorldToScreen(world.Left, world.Top, screen.Left, screen.Top);
    WorldToScreen(world.Right, world.Bottom, screen.Right, screen.Bottom);
    return screen;
}

void SpriteEngine::WorldToScreen(double worldX, double worldY, double& screenX, double& screenY) const
{
    // Pan first, then zoom about the screen centre: on an 800-wide surface with X=0 and Zoom=2,
    // world x 500 becomes (500-400)*2+400 = 600.
    const double centreX = surface_.Width() / 2.0;
    const double centreY = surface_.Height() / 2.0;
    screenX = (worldX + X - centreX) * Zoom + centreX;
    screenY = (worldY + Y - centreY) * Zoom + centreY;
}

void SpriteEngine::ScreenToWorld(double screenX, double screenY, double& worldX, double& worldY) const
{
    // The inverse of WorldToScreen: screen x 600 with Zoom 2 gives (600-400)/2+400-0 = 500.
    const double centreX = surface_.Width() / 2.0;
    const double centreY = surface_.Height() / 2.0;
    worldX = (screenX - centreX) / Zoom + centreX - X;
    worldY = (screenY - centreY) / Zoom + centreY - Y;
}

std::vector<Sprite*> SpriteEngine::Ordered() const
{
    // Builds a fresh list on each call, so const hit tests can use it. The stable sort keeps list
    // order among equal Z.
    std::vector<Sprite*> order;
    order.reserve(sprites_.size());
    for (const auto& sprite : sprites_) {
        if (!sprite->IsDead())
            order.push_back(sprite.get());
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const Sprite* a, const Sprite* b) { return a->Z < b->Z; });
    return order;
}

std::vector<Sprite*>& SpriteEngine::OrderForPass()
{
    // Called inside the pass's scope, so depth 1 is the outermost pass.
    const auto depth = static_cast<std::size_t>(passDepth_);
    // Buffers are indexed by depth-1, so a nested pass fills its own list instead of refilling the
    // one an outer pass is walking.
    while (orderBuffers_.size() < depth) {
        orderBuffers_.emplace_back();
        sortBuffers_.emplace_back();
    }
    SortBuffer& buffer = sortBuffers_[depth - 1];
    std::vector<OrderEntry>& entries = buffer.entries;
    // The place of adding as a second key makes an unstable sort give the stable order.
    const auto before = [](const OrderEntry& a, const OrderEntry& b) {
        // Equal Z falls back to the sprite's index in sprites_, so equal-depth sprites keep list
        // order.
        return a.z != b.z ? a.z < b.z : a.added < b.added;
    };
    // The stamps match while the sprite list is unchanged since this buffer was built; RemoveDead
    // bumps layout_ on any removal.
    if (buffer.layout == layout_) {
        // The same sprites as last time, in last time's order: depths change a little from one
        // pass to the next (sprites sorted by their feet), so an insertion sort moves few entries
        // and a crowd costs the same per sprite as a handful. A reshuffle falls back to sorting.
        for (OrderEntry& entry : entries)
            entry.z = entry.sprite->Z;
        // Gives up after four shifts per entry plus 64: for 100 sprites, 464 shifts, then a full
        // sort.
        std::size_t budget = entries.size() * 4 + 64;
        bool reshuffled = false;
        for (std::size_t i = 1; i < entries.size() && !reshuffled; ++i) {
            const OrderEntry moving = entries[i];
            std::size_t j = i;
            for (; j > 0 && before(moving, entries[j - 1]); --j) {
                entries[j] = entries[j - 1];
                if (--budget == 0) {
                    reshuffled = true;
                    break;
                }
            }
            entries[j] = moving;
        }
        if (reshuffled)
            std::sort(entries.begin(), entries.end(), before);
    } else {
        entries.clear();
        // The added key is the index in sprites_ at rebuild time.
        for (std::size_t i = 0; i < sprites_.size(); ++i)
            entries.push_back(OrderEntry{sprites_[i]->Z, i, sprites_[i].get()});
        std::sort(entries.begin(), entries.end(), before);
        buffer.layout = layout_;
    }
    std::vector<Sprite*>& order = orderBuffers_[depth - 1];
    order.clear();
    // Dead sprites stay in entries until the layout changes. This is harmless, because removing
    // them bumps layout_ and forces a rebuild before the next pass.
    for (const OrderEntry& entry : entries) {
        if (!entry.sprite->IsDead())
            order.push_back(entry.sprite);
    }
    return order;
}

std::size_t SpriteEngine::Count() const
{
    return static_cast<std::size_t>(std::count_if(sprites_.begin(), sprites_.end(),
                                                  [](const auto& sprite) { return !sprite->IsDead(); }));
}

void SpriteEngine::Move(double TimeGap)
{
    PassScope pass(*this);
    // A sprite added during the pass is not moved before the next one.
    for (Sprite* sprite : OrderForPass()) {
        // Checked again because an earlier sprite's move in the same pass may have killed this
        // one.
        if (!sprite->IsDead())
            sprite->DoMove(TimeGap);
    }
}

void SpriteEngine::Draw()
{
    PassScope pass(*this);
    for (Sprite* sprite : OrderForPass()) {
        if (!sprite->IsDead() && sprite->Visible)
            sprite->DoDraw();
    }
}

void SpriteEngine::CollisionPass(Sprite& sprite)
{
    PassScope pass(*this);
    bool done = false;
    for (Sprite* other : OrderForPass()) {
        // DoCollision sets done to end the scan early. The scan also ends as soon as the sprite
        // itself dies.
        if (done || sprite.IsDead())
            break;
        if (other == &sprite || other->IsDead() || !other->CanCollide)
            continue;
        const RectF a = sprite.WorldRect();
        const RectF b = other->WorldRect();
        // Strict comparisons: rectangles that only touch (a.Right == b.Left == 10) do not collide.
        if (a.Left < b.Right && a.Right > b.Left && a.Top < b.Bottom && a.Bottom > b.Top)
            sprite.DoCollision(*other, done);
    }
}

std::vector<Sprite*> SpriteEngine::SpritesAt(double screenX, double screenY) const
{
    std::vector<Sprite*> found;
    // The callback always refuses, so FirstSpriteAt visits every hit and returns null. Hits come
    // in ascending Z, the order they are drawn.
    FirstSpriteAt(screenX, screenY, [&](Sprite& sprite) {
        found.push_back(&sprite);
        return false;
    });
    return found;
}

Sprite* SpriteEngine::FirstSpriteAt(double screenX, double screenY,
                                    const std::function<bool(Sprite&)>& accept) const
{
    // Uses Ordered rather than the pass buffers, so it needs no pass and works on a const engine.
    // Edges count as hits here, unlike in CollisionPass.
    for (Sprite* sprite : Ordered()) {
        if (!sprite->CanCollide)
            continue;
        const RectF drawn = WorldToScreen(sprite->WorldRect());
        if (screenX >= drawn.Left && screenX <= drawn.Right && screenY >= drawn.Top &&
            screenY <= drawn.Bottom && accept(*sprite))
            return sprite;
    }
    return nullptr;
}

void SpriteEngine::RemoveDead()
{
    // Inside a pass, removal waits for the outermost PassScope to end.
    if (passDepth_ > 0)
        return;
    // Taken out of the list before they are destroyed, so a destructor that looks at the engine
    // never meets a half-destroyed sprite.
    std::vector<std::unique_ptr<Sprite>> dead;
    for (auto& sprite : sprites_) {
        if (sprite->IsDead())
            dead.push_back(std::move(sprite));
    }
    if (dead.empty())
        return;
    // Removes the null pointers left by the moves above.
    std::erase_if(sprites_, [](const auto& sprite) { return sprite == nullptr; });
    ++layout_;
    // Destroyed only after sprites_ and layout_ are consistent again.
    dead.clear();
}

void SpriteEngine::Clear()
{
    for (auto& sprite : sprites_)
        sprite->Kill();
    // Inside a pass this only kills; the sprites go when the pass ends.
    RemoveDead();
}

// ---------------------------------------------------------------------------------------------
// ImageSprite

void ImageSprite::SetImage(const Image* image)
{
    image_ = image;
    // With a null image, the previous Width and Height are kept.
    if (image_) {
        Width = image_->PatternWidth();
        Height = image_->PatternHeight();
    }
}

int ImageSprite::LimitFrame(int frame) const
{
    // Clamps only from above: negative frames, or any frame with no image or no patterns, pass
    // unchanged.
    if (image_ && image_->PatternCount() > 0)
        return std::min(frame, image_->PatternCount() - 1);
    return frame;
}

void ImageSprite::SetAnimStart(int frame)
{
    animStart_ = LimitFrame(frame);
}

void ImageSprite::SetAnimStop(int frame)
{
    animStop_ = LimitFrame(frame);
}

int ImageSprite::Frame() const
{
    return static_cast<int>(std::floor(AnimPos));
}

void ImageSprite::DoMove(double TimeGap)
{
    if (!AnimActive)
        return;
    // AnimSpeed is in frames per second: speed 10 over 0.25 s moves 2.5 frames. From 2.0 with a
    // stop of 3, AnimPos reaches 4.5, and frame 4 > 3 triggers the branch. On a loop, the
    // overshoot is dropped and play restarts exactly at animStart_.
    AnimPos += AnimSpeed * TimeGap;
    if (Frame() > animStop_) {
        if (AnimLoop) {
            AnimPos = animStart_;
        } else {
            AnimPos = animStop_;
            AnimActive = false;
        }
    }
}

void ImageSprite::DoDraw()
{
    if (!image_)
        return;
    const RectF drawn = Engine().WorldToScreen(WorldRect());
    // A sprite wholly outside the picture costs nothing to draw; crowded areas are mostly off
    // screen.
    const Surface& surface = Engine().Parent();
    // Touching an edge still counts as visible.
    if (drawn.Right < 0 || drawn.Bottom < 0 || drawn.Left > surface.Width() || drawn.Top > surface.Height())
        return;
    image_->DrawStretch(drawn, Frame());
}

// ---------------------------------------------------------------------------------------------
// BackgroundSprite

void BackgroundSprite::DoDraw()
{
    if (!image_ || image_->IsEmpty())
        return;
    const SpriteEngine& engine = Engine();
    // Tile size in screen pixels. The zero check below keeps the tiling loops from never
    // advancing.
    const double tileWidth = image_->Width() * engine.Zoom;
    const double tileHeight = image_->Height() * engine.Zoom;
    if (tileWidth <= 0 || tileHeight <= 0)
        return;
    double anchorX = X;
    double anchorY = Y;
    if (Center) {
        // Center shifts the anchor by half the image in world units, before the zoom.
        anchorX -= image_->Width() / 2.0;
        anchorY -= image_->Height() / 2.0;
    }
    double left = 0;
    double top = 0;
    engine.WorldToScreen(anchorX, anchorY, left, top);

    auto drawAt = [&](double x, double y) {
        image_->DrawStretch(RectF{x, y, x + tileWidth, y + tileHeight}, 0);
    };
    if (Tiled) {
        const double screenWidth = engine.Parent().Width();
        const double screenHeight = engine.Parent().Height();
        // Backs up a whole number of tiles to at or left of the screen edge. With left 130 and a
        // tile of 100, ceil(1.3)=2 gives -70; with left -250, ceil(-2.5)=-2 gives -50.
        const double startX = left - std::ceil(left / tileWidth) * tileWidth;
        const double startY = top - std::ceil(top / tileHeight) * tileHeight;
        for (double y = startY; y < screenHeight; y += tileHeight) {
            for (double x = startX; x < screenWidth; x += tileWidth)
                drawAt(x, y);
        }
        return;
    }
    // Only the tiles that reach the screen are drawn: a background may declare far more tiles
    // than any screen shows.
    const auto visible = [](double origin, double tile, double screen, int tiles) {
        // Clamps the range to [0, tiles] so an off-screen grid yields an empty range. With origin
        // -250, tile 100, screen 800 and 5 tiles, first = floor(2.5) = 2 and end = min(5,
        // ceil(10.5)) = 5, so columns 2 to 4 are drawn.
        const double first = std::max(0.0, std::floor(-origin / tile));
        const double end = std::min(static_cast<double>(tiles), std::ceil((screen - origin) / tile));
        return std::pair<int, int>{static_cast<int>(std::min(first, static_cast<double>(tiles))),
                                   static_cast<int>(std::max(end, 0.0))};
    };
    const auto [firstColumn, endColumn] = visible(left, tileWidth, engine.Parent().Width(), XTiles);
    const auto [firstRow, endRow] = visible(top, tileHeight, engine.Parent().Height(), YTiles);
    for (int row = firstRow; row < endRow; ++row) {
        for (int column = firstColumn; column < endColumn; ++column)
            drawAt(left + column * tileWidth, top + row * tileHeight);
    }
}

} // namespace kelvane
