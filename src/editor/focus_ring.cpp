#include "editor/focus_ring.h"

#include <QApplication>
#include <QFocusFrame>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QStyleOption>
#include <QTextEdit>

namespace kelvane::editor {

namespace {

constexpr int kRingWidth = 2;

// Draws the focus frame as a ring in the palette's highlight colour just outside the widget.
class RingStyle : public QProxyStyle {
public:
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        if (element != CE_FocusFrame) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, false);
        QPen pen(option->palette.color(QPalette::Active, QPalette::Highlight), kRingWidth);
        pen.setJoinStyle(Qt::MiterJoin);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(
            QRectF(option->rect)
                .adjusted(kRingWidth / 2.0, kRingWidth / 2.0, -kRingWidth / 2.0, -kRingWidth / 2.0));
        painter->restore();
    }

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        if (metric == PM_FocusFrameHMargin || metric == PM_FocusFrameVMargin)
            return kRingWidth;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

} // namespace

FocusRing::FocusRing(QObject* parent) : QObject(parent), style_(std::make_unique<RingStyle>())
{
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { Follow(now); });
}

FocusRing::~FocusRing()
{
    // The frame may outlive this object in its window; it must not keep drawing with a style
    // that is gone.
    delete frame_.data();
}

QWidget* FocusRing::FramedWidget() const
{
    return frame_ && frame_->isVisible() ? frame_->widget() : nullptr;
}

void FocusRing::Follow(QWidget* focus)
{
    // A window itself, a menu or a popup has no room around it for a frame.
    const bool frameable = focus && !focus->isWindow() && focus->parentWidget() &&
                           !(focus->windowFlags() & Qt::Popup) && !qobject_cast<QFocusFrame*>(focus);
    if (!frameable) {
        if (frame_)
            frame_->setWidget(nullptr);
        return;
    }
    if (!frame_) {
        frame_ = new QFocusFrame(focus);
        frame_->setStyle(style_.get());
    }
    frame_->setWidget(focus);
}

void LetTabLeaveTextBoxes(QWidget& root)
{
    for (QPlainTextEdit* box : root.findChildren<QPlainTextEdit*>())
        box->setTabChangesFocus(true);
    for (QTextEdit* box : root.findChildren<QTextEdit*>())
        box->setTabChangesFocus(true);
}

} // namespace kelvane::editor
