#pragma once
// A visible frame around whatever has the keyboard focus in the editor's windows: lists, text
// boxes, buttons and fields alike, whatever the desktop's style draws (some draw nothing).

#include <QObject>
#include <QPointer>
#include <memory>

class QFocusFrame;
class QStyle;
class QWidget;

namespace kelvane::editor {

class FocusRing : public QObject {
    Q_OBJECT

public:
    explicit FocusRing(QObject* parent = nullptr);
    ~FocusRing() override;

    // The widget the frame is drawn around, or null while the focus is nowhere it can frame.
    QWidget* FramedWidget() const;

private:
    void Follow(QWidget* focus);

    std::unique_ptr<QStyle> style_;
    // The frame lives among the framed widget's siblings, so it goes when that window goes.
    QPointer<QFocusFrame> frame_;
};

// Makes Tab and Shift+Tab move the focus out of every multi-line text box below root, as in
// the other fields, instead of typing a tab character into the text.
void LetTabLeaveTextBoxes(QWidget& root);

} // namespace kelvane::editor
