/*
 * Undo restores the snapshot taken before the change and redo restores the one after it. done_
 * starts true, so the redo that QUndoStack::push calls at once does not restore the document a
 * second time.
 */
#include "editor/document_change.h"

#include "editor/main_form.h"

namespace kelvane::editor {

DocumentChange::DocumentChange(TForm1& form, const QString& text, EditorSnapshot before, EditorSnapshot after)
    : QUndoCommand(text), form_(form), before_(std::move(before)), after_(std::move(after))
{
}

void DocumentChange::undo()
{
    form_.RestoreSnapshot(before_);
    done_ = false;
}

void DocumentChange::redo()
{
    if (done_)
        return;
    form_.RestoreSnapshot(after_);
    done_ = true;
}

} // namespace kelvane::editor
