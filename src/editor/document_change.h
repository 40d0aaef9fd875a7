#pragma once
// Undo and redo of the document. Every change is recorded as the document and the lists'
// selections before and after it, so undoing puts back exactly what was there and shows it
// selected; a text adventure is small enough for whole copies.

#include "textadventure/format/text_adventure.h"

#include <QUndoCommand>

namespace kelvane::editor {

class TForm1;

// The selected row of each list of the main window, -1 for none.
struct EditorSelection {
    int keyword = -1;
    int syntax = -1;
    int entry = -1;
    int set = -1;
    int met = -1;
    int notMet = -1;
    int error = -1;
    int variable = -1;

    bool operator==(const EditorSelection&) const = default;
};

struct EditorSnapshot {
    TextAdventureDocument document;
    EditorSelection selection;
};

class DocumentChange : public QUndoCommand {
public:
    // The change has already been made when it is recorded; the first redo does nothing.
    DocumentChange(TForm1& form, const QString& text, EditorSnapshot before, EditorSnapshot after);

    void undo() override;
    void redo() override;

private:
    TForm1& form_;
    EditorSnapshot before_;
    EditorSnapshot after_;
    bool done_ = true;
};

} // namespace kelvane::editor
