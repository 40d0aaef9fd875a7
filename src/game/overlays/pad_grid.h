#pragma once
// PadGrid: labelled cells in rows that a game controller's stick or D-pad walks through, drawn
// as a panel with the focused cell lit. The on-screen keyboard and level 1's command builder
// are made of one each.
//
// Left and Right go along a row and on into the next (past the last cell, back to the first);
// Up and Down go to the cell of the row above or below that lies nearest across, round from
// the last row to the first. A row may hold cells of different widths (a space bar).

#include "common/rect.h"
#include "common/rgba.h"
#include "platform/input.h"

#include <memory>
#include <string>
#include <vector>

namespace kelvane {

class Font;
class Surface;

struct PadGridCell {
    std::string label;
    int span = 1; // width in columns
};

class PadGrid {
public:
    PadGrid();
    ~PadGrid();
    PadGrid(const PadGrid&) = delete;
    PadGrid& operator=(const PadGrid&) = delete;

    // Replaces the cells; the focus goes to the first one.
    void SetRows(std::vector<std::vector<PadGridCell>> rows);
    // Lays Labels out in rows of Columns cells.
    void SetCells(const std::vector<std::string>& labels, int columns);

    void Step(Direction direction);
    // The focused cell's place in reading order (0 for the first cell), -1 for an empty grid.
    int Focus() const;
    void SetFocus(int index);
    std::string FocusedLabel() const;
    int CellCount() const;

    // Draws the panel into Area: a caption line (may be empty) over as many rows as fit, those
    // around the focused one. Pixels.
    void Draw(Surface& surface, const Rect& area, const std::string& caption);
    // The height a panel needs for its caption and VisibleRows rows, pixels.
    static int PanelHeight(int visibleRows);

private:
    int ColumnsInRow(size_t row) const;
    // Left edge of a cell in columns.
    int ColumnOf(size_t row, size_t cell) const;

    std::vector<std::vector<PadGridCell>> rows_;
    size_t row_ = 0;
    size_t cell_ = 0;
    std::unique_ptr<Font> font_;
    std::unique_ptr<Font> captionFont_;
};

} // namespace kelvane
