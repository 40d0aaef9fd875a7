#pragma once
// One area of an adventure level drawn as the game draws it, with the game's own pictures:
// the background, floor tiles and objects at their positions and layers, the spawn points,
// the objects' collision boxes on demand and the screen's extent at a chosen resolution. The
// view zooms (Ctrl + wheel, or the editor's buttons) and pans (middle button, or the scroll
// bars); a click selects, a drag moves, the arrow keys nudge. The view changes no record
// itself: it reports what the user did and is redrawn from the records.

#include "levelformat/data_model.h"

#include <QGraphicsView>
#include <filesystem>
#include <map>
#include <set>
#include <string>

class QGraphicsItem;

namespace kelvane::editor {

// What is selected in an area: an object or a spawn point by index, or nothing.
struct AreaItem {
    enum class Kind { None, Object, Spawn } kind = Kind::None;
    int index = -1;
    bool operator==(const AreaItem&) const = default;
};

class AreaView : public QGraphicsView {
    Q_OBJECT

public:
    explicit AreaView(QWidget* parent = nullptr);

    // Redraws the area; pictures are looked up below gameFolder and kept until SetGameFolder.
    void ShowArea(const TCAreaRecord& area, const AreaItem& selected);
    void SetGameFolder(const std::filesystem::path& gameFolder);
    void SetShowCollision(bool show);
    void SetScreenSize(QSize size);
    void SetZoom(double zoom);
    // A view of a level that cannot be changed still selects, but drags and nudges nothing.
    void SetEditable(bool editable) { editable_ = editable; }
    // Objects of hidden layers are not drawn; those of locked layers are drawn but a click
    // goes through them to what lies below. Takes effect at the next ShowArea.
    void SetLayers(std::set<int32_t> hidden, std::set<int32_t> locked);
    // Dragged items land on a grid of this many world pixels (0: anywhere).
    void SetSnap(int grid) { snap_ = grid; }
    int Snap() const { return snap_; }
    // The picture an object shows at its default animation or tile, as drawn in the view.
    QPixmap PictureOf(const TCObjectRecord& object) { return ObjectPicture(object); }
    double Zoom() const { return zoom_; }

    // The scene item drawn for an object or spawn point (tests press on it as a user does).
    QGraphicsItem* ItemFor(const AreaItem& item) const;

signals:
    void ItemClicked(kelvane::editor::AreaItem item);
    // A drag ended with the item's top-left corner at position (world pixels).
    void ItemDragged(kelvane::editor::AreaItem item, QPointF position);
    void NudgeRequested(int dx, int dy);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The picture of an object as the game shows it at its default animation or tile.
    QPixmap ObjectPicture(const TCObjectRecord& object);
    QImage LoadPicture(const std::string& gfxName, bool keyed, uint32_t keyColour);
    AreaItem ItemAt(QPoint viewPoint) const;
    QPointF Snapped(QPointF position) const;

    std::filesystem::path gameFolder_;
    std::map<std::string, QImage> pictures_; // by "gfx name|key"
    TCAreaRecord area_;
    AreaItem selected_;
    std::map<QGraphicsItem*, AreaItem> items_;
    bool showCollision_ = false;
    bool editable_ = true;
    std::set<int32_t> hiddenLayers_;
    std::set<int32_t> lockedLayers_;
    int snap_ = 0;
    QSize screen_{800, 600};
    double zoom_ = 1;
    // A press on an item starts a drag of it; a middle press pans.
    AreaItem pressed_;
    QPointF pressScenePoint_;
    QPointF pressItemPosition_;
    bool dragging_ = false;
    bool panning_ = false;
    QPoint panFrom_;
};

} // namespace kelvane::editor
