// The editor's area view with a big area: what one frame of dragging an object, one frame of
// panning, and the redraw after a drop cost with 1,000 objects, beside the same with 10 objects
// as the yardstick (what the view costs whatever the area holds). A frame is the event and the
// repaint of a 1280×800 view into a picture, as the screen would get it.

#include "common/files.h"
#include "editor/area_view.h"

#include <QApplication>
#include <QGraphicsItem>
#include <QMouseEvent>
#include <QPixmap>
#include <QScrollBar>
#include <benchmark/benchmark.h>
#include <cstdlib>

namespace {

using kelvane::editor::AreaItem;
using kelvane::editor::AreaView;

QApplication& Application()
{
    static int argc = 1;
    static char name[] = "bench_area_view";
    static char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QApplication application(argc, argv);
    return application;
}

// An area of count objects from the demo game's pictures spread over 4,000×3,000 pixels: half
// of them floor tiles, half animated objects, on three layers.
kelvane::TCAreaRecord BigArea(int count)
{
    kelvane::TCAreaRecord area;
    area.ID = "big";
    for (int i = 0; i < count; ++i) {
        kelvane::TCObjectRecord object;
        object.ID = "o" + std::to_string(i);
        object.Pos = {static_cast<double>((i * 127) % 4000), static_cast<double>((i * 71) % 3000), i % 3};
        if (i % 2 == 0) {
            object.EntityType = kelvane::cnFloor;
            object.Texture = "stone.png";
            object.Width = 128;
            object.Height = 128;
            object.DefaultAnim = i % 4;
        } else {
            object.EntityType = kelvane::cnObject;
            object.Texture = "crate.png";
            object.Animations = "crate.can";
            object.Width = 48;
            object.Height = 48;
        }
        object.CollisionRect = {0, 0, object.Width, object.Height};
        area.Objects.push_back(std::move(object));
    }
    area.SpawnPoints.push_back({"start", {200, 200, 1}, U'S'});
    return area;
}

struct ViewFixture {
    explicit ViewFixture(int count) : area(BigArea(count))
    {
        kelvane::SetGameFolder(KELVANE_DATA_DIR);
        view.SetGameFolder(KELVANE_DATA_DIR);
        view.resize(1280, 800);
        view.show();
        view.ShowArea(area, selected);
        QApplication::processEvents();
    }
    void Frame() { benchmark::DoNotOptimize(view.viewport()->grab()); }

    // First, so the application exists before the view is made.
    QApplication& application = Application();
    kelvane::TCAreaRecord area;
    AreaItem selected{AreaItem::Kind::Object, 1};
    AreaView view;
};

void SendMouse(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent event(type, QPointF(at), QPointF(target->mapToGlobal(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

void DragFrame(benchmark::State& state)
{
    ViewFixture fixture(static_cast<int>(state.range(0)));
    QWidget* viewport = fixture.view.viewport();
    const QGraphicsItem* item = fixture.view.ItemFor(fixture.selected);
    fixture.view.centerOn(item);
    const QPoint from = fixture.view.mapFromScene(item->sceneBoundingRect().center());
    SendMouse(viewport, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    int step = 0;
    for (auto _ : state) {
        step = (step + 1) % 40;
        SendMouse(viewport, QEvent::MouseMove, from + QPoint(5 + step, step), Qt::NoButton, Qt::LeftButton);
        fixture.Frame();
    }
    SendMouse(viewport, QEvent::MouseButtonRelease, from, Qt::LeftButton, Qt::NoButton);
}
BENCHMARK(DragFrame)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);

void PanFrame(benchmark::State& state)
{
    ViewFixture fixture(static_cast<int>(state.range(0)));
    QScrollBar* bar = fixture.view.horizontalScrollBar();
    int direction = 12;
    for (auto _ : state) {
        if (bar->value() + direction > bar->maximum() || bar->value() + direction < bar->minimum())
            direction = -direction;
        bar->setValue(bar->value() + direction);
        fixture.Frame();
    }
}
BENCHMARK(PanFrame)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);

// After a drop the editor records the move and draws the area again from its record.
void RedrawAfterDrop(benchmark::State& state)
{
    ViewFixture fixture(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        fixture.area.Objects[1].Pos.X += 1;
        fixture.view.ShowArea(fixture.area, fixture.selected);
        fixture.Frame();
    }
}
BENCHMARK(RedrawAfterDrop)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
