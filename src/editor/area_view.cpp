/*
 * Draws one level area into a QGraphicsScene and turns mouse and key input on it into signals.
 * ShowArea rebuilds the whole scene from a stored copy of the area. It draws background copies or
 * a tiled brush, objects stacked by layer and file order, optional collision boxes, spawn markers,
 * the screen frame and a selection frame. It also records each pickable graphic with its AreaItem
 * key in items_. The collision and screen-size setters re-run ShowArea on the stored copy.
 * LoadPicture caches decoded pictures by name and colour key until the game folder changes.
 * Presses, drags and arrow keys report back through ItemClicked, ItemDragged and NudgeRequested,
 * while middle-button panning and Ctrl+wheel zoom act on the view directly.
 */
#include "editor/area_view.h"

#include "common/fatal_error.h"
#include "common/files.h"
#include "levelformat/animation_set.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <numeric>

namespace kelvane::editor {

namespace {

// Stacking within the scene: the background below every layer, markers above.
constexpr double kBackgroundZ = -1e6;
// These stack above every object, whose z values run from 0 upward in drawing order. Spawn markers
// sit highest, and the selection frame one above them.
constexpr double kCollisionZ = 1e6;
constexpr double kScreenZ = 1e6 + 1;
constexpr double kSpawnZ = 1e6 + 2;
// This is the side of a spawn marker's square in scene units; the marker's label is placed just
// below it.
constexpr int kSpawnSize = 16;
// A guard against absurd tile counts in a file; far more than any screen shows.
constexpr int kMostBackgroundTiles = 256;

QColor FromTColor(uint32_t colour)
{
    // The low byte is red, the next green and the third blue; the top byte is ignored. For
    // example, 0x0000FF gives pure red.
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}

// A frame of a picture cut into patterns of width x height, counted along rows.
QImage Pattern(const QImage& image, int width, int height, int index)
{
    // With no usable pattern size, or no picture, the whole image is returned uncut.
    if (width <= 0 || height <= 0 || image.isNull())
        return image;
    // A picture smaller than one pattern still counts as one column or row, so the count is never
    // zero.
    const int across = std::max(1, image.width() / width);
    const int down = std::max(1, image.height() / height);
    // An index past the last pattern falls back to the first. A 64×32 picture with 32×32 patterns
    // holds 2, so index 5 gives pattern 0.
    if (index < 0 || index >= across * down)
        index = 0;
    // In a grid 2 patterns wide, index 3 sits at column 1, row 1.
    return image.copy((index % across) * width, (index / across) * height, width, height);
}

// What stands in for a picture that cannot be read: the author sees where the object is and
// which name failed.
QPixmap MissingPicture(int width, int height, const QString& name)
{
    // The placeholder is at least 8×8, so an object of zero size still shows.
    QPixmap pixmap(std::max(width, 8), std::max(height, 8));
    pixmap.fill(QColor(255, 0, 255, 90));
    QPainter painter(&pixmap);
    painter.setPen(Qt::red);
    painter.drawRect(0, 0, pixmap.width() - 1, pixmap.height() - 1);
    painter.drawText(pixmap.rect(), Qt::AlignCenter | Qt::TextWordWrap, name);
    return pixmap;
}

} // namespace

AreaView::AreaView(QWidget* parent) : QGraphicsView(parent)
{
    setScene(new QGraphicsScene(this));
    setFocusPolicy(Qt::StrongFocus);
    // Zooming keeps the scene point under the cursor in place.
    setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    // Scaled pictures keep hard pixel edges.
    setRenderHint(QPainter::SmoothPixmapTransform, false);
}

void AreaView::SetGameFolder(const std::filesystem::path& gameFolder)
{
    gameFolder_ = gameFolder;
    // Cached pictures came from the old folder, so they are dropped.
    pictures_.clear();
}

void AreaView::SetShowCollision(bool show)
{
    showCollision_ = show;
    // The scene is redrawn from the stored copy of the area, and the selection is kept.
    ShowArea(area_, selected_);
}

void AreaView::SetScreenSize(QSize size)
{
    screen_ = size;
    ShowArea(area_, selected_);
}

void AreaView::SetZoom(double zoom)
{
    // The zoom is clamped to 1/8 through 8. The transform is replaced, not multiplied, so zoom_
    // always matches the view's scale.
    zoom_ = std::clamp(zoom, 0.125, 8.0);
    setTransform(QTransform::fromScale(zoom_, zoom_));
}

QImage AreaView::LoadPicture(const std::string& gfxName, bool keyed, uint32_t keyColour)
{
    // The key joins the name with the colour key, or "-" when unkeyed, so keyed and unkeyed copies
    // of one picture are cached apart.
    const std::string cacheKey = gfxName + "|" + (keyed ? std::to_string(keyColour) : std::string("-"));
    if (const auto found = pictures_.find(cacheKey); found != pictures_.end())
        return found->second;
    QImage image;
    if (!gfxName.empty()) {
        const std::filesystem::path path = ResolveGamePath((gameFolder_ / "gfx").string() + "/" + gfxName);
        // A failed load leaves image null.
        image.load(QString::fromStdString(path.string()));
    }
    if (!image.isNull()) {
        image = image.convertToFormat(QImage::Format_ARGB32);
        if (keyed) {
            // Alpha is masked off on both sides so only colour is compared. Matching pixels become
            // 0, fully transparent.
            const QRgb key = FromTColor(keyColour).rgb() & 0xFFFFFF;
            for (int y = 0; y < image.height(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
                for (int x = 0; x < image.width(); ++x) {
                    if ((line[x] & 0xFFFFFF) == key)
                        line[x] = 0;
                }
            }
        }
    }
    // A null image is cached too, so a missing file is not read again on every redraw.
    pictures_[cacheKey] = image;
    return image;
}

QPixmap AreaView::ObjectPicture(const TCObjectRecord& object)
{
    const QString name = QString::fromStdString(object.Texture);
    if (object.EntityType == cnFloor) {
        TileSet tiles;
        try {
            tiles = ReadTileSet(object.Texture);
        } catch (const LoadError&) {
            return MissingPicture(object.Width, object.Height, QStringLiteral("gfx/sets.ini"));
        }
        // A TransparentColor above 0xFFFFFF means the tile set has no colour key.
        const bool keyed = tiles.TransparentColor <= 0xFFFFFF;
        const QImage image = LoadPicture(object.Texture, keyed, tiles.TransparentColor);
        if (image.isNull())
            return MissingPicture(object.Width, object.Height, name);
        return QPixmap::fromImage(Pattern(image, tiles.TileWidth, tiles.TileHeight, object.DefaultAnim)
                                      .scaled(std::max(1, object.Width), std::max(1, object.Height)));
    }
    if (object.EntityType == cnObject) {
        TAnimationSet set;
        try {
            set = LoadAnimationSet("ani\\" + object.Animations);
        } catch (const LoadError&) {
            return MissingPicture(object.Width, object.Height, QString::fromStdString(object.Animations));
        }
        const QImage image = LoadPicture(object.Texture, set.Transparency, set.TransparentColor);
        if (image.isNull())
            return MissingPicture(object.Width, object.Height, name);
        int frame = 0;
        if (!set.Animations.empty()) {
            // A DefaultAnim out of range falls back to animation 0. The picture shown is the start
            // frame of that animation.
            const size_t anim =
                object.DefaultAnim >= 0 && static_cast<size_t>(object.DefaultAnim) < set.Animations.size()
                    ? static_cast<size_t>(object.DefaultAnim)
                    : 0;
            frame = set.Animations[anim].StartFrame;
        }
        return QPixmap::fromImage(Pattern(image, set.TileWidth, set.TileHeight, frame)
                                      .scaled(std::max(1, object.Width), std::max(1, object.Height)));
    }
    // Any other entity type is drawn as a placeholder labelled with its texture name.
    return MissingPicture(object.Width, object.Height, name);
}

void AreaView::ShowArea(const TCAreaRecord& area, const AreaItem& selected)
{
    // Copies are kept so the setters can redraw without the caller.
    area_ = area;
    selected_ = selected;
    QGraphicsScene& s = *scene();
    s.clear();
    // clear() deletes every item, so the map is emptied too; otherwise its keys would point at
    // deleted graphics.
    items_.clear();

    const TCBackground& bg = area.Background;
    s.setBackgroundBrush(QColor(bg.BGColor.r, bg.BGColor.g, bg.BGColor.b));
    // The extent starts as the screen rectangle and grows to cover the background and every
    // object.
    QRectF extent(0, 0, screen_.width(), screen_.height());
    // The background exactly as the game draws it: anchored at the world's origin (its centre
    // there with Center), TilesX × TilesY copies (none when either is 0), or, with Tile, the
    // picture repeated over everything the screen can show.
    QImage background;
    QPointF anchor;
    if (bg.UseImage) {
        background = LoadPicture(bg.Texture, bg.BGTransparent, bg.TransColor);
        if (bg.BGCenter)
            anchor = QPointF(-background.width() / 2.0, -background.height() / 2.0);
    }
    if (!background.isNull() && !bg.BGTile) {
        // Both counts are clamped to 0 through 256. For example, 3 × 2 gives six copies laid out
        // from the anchor.
        const int across = std::clamp(bg.BGTiles.X, 0, kMostBackgroundTiles);
        const int down = std::clamp(bg.BGTiles.Y, 0, kMostBackgroundTiles);
        const QPixmap pixmap = QPixmap::fromImage(background);
        for (int y = 0; y < down; ++y) {
            for (int x = 0; x < across; ++x) {
                QGraphicsPixmapItem* item = s.addPixmap(pixmap);
                item->setPos(anchor + QPointF(x * background.width(), y * background.height()));
                item->setZValue(kBackgroundZ);
            }
        }
        // The extent grows only when copies were actually drawn.
        if (across > 0 && down > 0)
            extent = extent.united(
                QRectF(anchor, QSizeF(across * background.width(), down * background.height())));
    }

    // Objects in the game's drawing order: by layer, then in file order.
    std::vector<size_t> order(area.Objects.size());
    std::iota(order.begin(), order.end(), size_t{0});
    // stable_sort keeps file order within a layer. Objects 0, 1 and 2 on layers 1, 0 and 1 draw in
    // the order 1, 0, 2.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return area.Objects[a].Pos.Z < area.Objects[b].Pos.Z; });
    double z = 0;
    for (const size_t index : order) {
        const TCObjectRecord& object = area.Objects[index];
        // Hidden layers get no item at all. Locked layers are drawn but left out of items_, so
        // they can be neither picked nor dragged.
        if (hiddenLayers_.contains(object.Pos.Z))
            continue;
        QGraphicsPixmapItem* item = s.addPixmap(ObjectPicture(object));
        // A click on a transparent pixel goes through to what is drawn below.
        item->setShapeMode(QGraphicsPixmapItem::MaskShape);
        item->setPos(object.Pos.X, object.Pos.Y);
        // z counts up in drawing order, so later objects lie above earlier ones.
        item->setZValue(z++);
        item->setToolTip(QString::fromStdString(object.ID));
        const AreaItem key{AreaItem::Kind::Object, static_cast<int>(index)};
        if (!lockedLayers_.contains(object.Pos.Z))
            items_[item] = key;
        extent = extent.united(item->sceneBoundingRect());
        if (showCollision_) {
            const Rect& c = object.CollisionRect;
            // The collision rectangle is relative to the object's position.
            QGraphicsRectItem* box = s.addRect(
                QRectF(object.Pos.X + c.Left, object.Pos.Y + c.Top, c.Right - c.Left, c.Bottom - c.Top),
                QPen(QColor(255, 60, 60), 0), QColor(255, 60, 60, 50));
            box->setZValue(kCollisionZ);
        }
        if (key == selected) {
            QGraphicsRectItem* frame =
                s.addRect(item->sceneBoundingRect(), QPen(QColor(255, 220, 0), 0, Qt::DashLine));
            frame->setZValue(kSpawnZ + 1);
        }
    }

    for (size_t index = 0; index < area.SpawnPoints.size(); ++index) {
        const TCSpawnPoint& spawn = area.SpawnPoints[index];
        const AreaItem key{AreaItem::Kind::Spawn, static_cast<int>(index)};
        const bool isSelected = key == selected;
        QGraphicsRectItem* marker =
            s.addRect(QRectF(0, 0, kSpawnSize, kSpawnSize),
                      QPen(isSelected ? QColor(255, 220, 0) : Qt::white, 0), QColor(40, 200, 90, 200));
        marker->setPos(spawn.Pos.X, spawn.Pos.Y);
        marker->setZValue(kSpawnZ);
        marker->setToolTip(QString::fromStdString(spawn.ID));
        // The label is a child of the marker, so it moves with it; the direction value is shown as
        // a single character.
        auto* label = new QGraphicsSimpleTextItem(QString::fromStdString(spawn.ID) + QStringLiteral(" ") +
                                                      QString(QChar(static_cast<char16_t>(spawn.Direction))),
                                                  marker);
        label->setBrush(Qt::white);
        label->setPos(0, kSpawnSize);
        // Spawn markers are always pickable, whatever the layer settings.
        items_[marker] = key;
    }

    QGraphicsRectItem* screen = s.addRect(QRectF(0, 0, screen_.width(), screen_.height()),
                                          QPen(QColor(120, 180, 255), 0, Qt::DashLine));
    screen->setZValue(kScreenZ);
    // A 64-unit margin on every side lets the view scroll a little past the content.
    const QRectF sceneRect = extent.adjusted(-64, -64, 64, 64);
    if (!background.isNull() && bg.BGTile) {
        // One item whose brush repeats the picture from the anchor on, over the whole scene.
        QBrush brush(QPixmap::fromImage(background));
        // Translating the brush to the anchor lines the tiles up with the same origin as the
        // counted copies.
        brush.setTransform(QTransform::fromTranslate(anchor.x(), anchor.y()));
        QGraphicsRectItem* tiles = s.addRect(sceneRect, Qt::NoPen, brush);
        tiles->setZValue(kBackgroundZ);
    }
    s.setSceneRect(sceneRect);
}

QGraphicsItem* AreaView::ItemFor(const AreaItem& item) const
{
    // This is a linear search. It returns null when the key has no graphic, as for an object on a
    // hidden or locked layer.
    for (const auto& [graphic, key] : items_) {
        if (key == item)
            return graphic;
    }
    return nullptr;
}

AreaItem AreaView::ItemAt(QPoint viewPoint) const
{
    // items() lists the topmost first and, for pictures, only where they are not transparent.
    // A spawn point's label is only a caption: the click goes to what lies under it.
    for (QGraphicsItem* item : items(viewPoint)) {
        // Child items such as spawn labels are skipped so the search reaches what lies under them.
        if (item->parentItem())
            continue;
        if (const auto found = items_.find(item); found != items_.end())
            return found->second;
    }
    // Empty space, or only unpickable graphics, gives the default AreaItem.
    return {};
}

QPointF AreaView::Snapped(QPointF position) const
{
    // A snap of zero or less turns snapping off.
    if (snap_ <= 0)
        return position;
    // Rounds to the nearest multiple: with snap 16, 23 becomes 16 and 25 becomes 32.
    return QPointF(std::round(position.x() / snap_) * snap_, std::round(position.y() / snap_) * snap_);
}

void AreaView::SetLayers(std::set<int32_t> hidden, std::set<int32_t> locked)
{
    // The sets take effect at the next ShowArea; nothing is redrawn here.
    hiddenLayers_ = std::move(hidden);
    lockedLayers_ = std::move(locked);
}

void AreaView::mousePressEvent(QMouseEvent* event)
{
    setFocus();
    if (event->button() == Qt::MiddleButton) {
        panning_ = true;
        panFrom_ = event->pos();
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    // The picked key, the press point and the item's position are kept so later moves are measured
    // from the press.
    pressed_ = ItemAt(event->pos());
    dragging_ = false;
    pressScenePoint_ = mapToScene(event->pos());
    // The position is read before ItemClicked, whose handler may rebuild the scene.
    if (QGraphicsItem* item = ItemFor(pressed_))
        pressItemPosition_ = item->pos();
    emit ItemClicked(pressed_);
    // The click redraws the scene: the pressed item is found again by its key.
}

void AreaView::mouseMoveEvent(QMouseEvent* event)
{
    if (panning_) {
        const QPoint delta = event->pos() - panFrom_;
        panFrom_ = event->pos();
        // Moving the mouse right by 10 pixels lowers the scroll value by 10, so the content
        // follows the mouse.
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - delta.x());
        verticalScrollBar()->setValue(verticalScrollBar()->value() - delta.y());
        return;
    }
    if (!(event->buttons() & Qt::LeftButton) || pressed_.kind == AreaItem::Kind::None || !editable_)
        return;
    const QPointF delta = mapToScene(event->pos()) - pressScenePoint_;
    // A move counts as a drag only once (|dx|+|dy|) in scene units times the zoom reaches 3 screen
    // pixels. At zoom 2, a scene delta of 1 and 0.5 gives 3 and starts the drag.
    if (!dragging_ && (std::abs(delta.x()) + std::abs(delta.y())) * zoom_ < 3)
        return;
    dragging_ = true;
    // Only the graphic moves during the drag. area_ stays unchanged until whoever handles
    // ItemDragged redraws.
    if (QGraphicsItem* item = ItemFor(pressed_))
        item->setPos(Snapped(pressItemPosition_ + delta));
}

void AreaView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::MiddleButton) {
        panning_ = false;
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    if (dragging_ && pressed_.kind != AreaItem::Kind::None && editable_) {
        // The final position is computed again from the release point, snapped, and rounded to
        // whole units before it is reported.
        const QPointF delta = mapToScene(event->pos()) - pressScenePoint_;
        const QPointF target = Snapped(pressItemPosition_ + delta);
        dragging_ = false;
        emit ItemDragged(pressed_, QPointF(std::round(target.x()), std::round(target.y())));
    }
    // Any release of the left button ends the press, whether or not it was a drag.
    pressed_ = {};
}

void AreaView::wheelEvent(QWheelEvent* event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        // Each notch up multiplies the zoom by 1.25 and each notch down by 0.8, so one of each
        // returns to the start.
        SetZoom(zoom_ * (event->angleDelta().y() > 0 ? 1.25 : 0.8));
        return;
    }
    QGraphicsView::wheelEvent(event);
}

void AreaView::keyPressEvent(QKeyEvent* event)
{
    // A view that cannot be edited hands keys to the base class, which scrolls with the arrows.
    if (!editable_) {
        QGraphicsView::keyPressEvent(event);
        return;
    }
    // Holding Shift nudges by 10 units instead of 1.
    const int step = (event->modifiers() & Qt::ShiftModifier) ? 10 : 1;
    switch (event->key()) {
    case Qt::Key_Left:
        emit NudgeRequested(-step, 0);
        return;
    case Qt::Key_Right:
        emit NudgeRequested(step, 0);
        return;
    case Qt::Key_Up:
        emit NudgeRequested(0, -step);
        return;
    case Qt::Key_Down:
        emit NudgeRequested(0, step);
        return;
    default:
        // Other keys keep the base class's handling.
        QGraphicsView::keyPressEvent(event);
    }
}

} // namespace kelvane::editor
