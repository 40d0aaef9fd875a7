/*
 * Stores the grid as rows of cells, with the focus given by a row index and a cell index, and
 * draws it. SetRows and SetCells replace the cells, Step and SetFocus move the focus, and Focus
 * and FocusedLabel read it. Draw paints the rows that fit around the focus. A stored row is never
 * empty, and every access through row_ and cell_ relies on that.
 */
#include "game/overlays/pad_grid.h"

#include "common/fatal_error.h"
#include "platform/font.h"
#include "platform/surface.h"

#include <algorithm>
#include <cstdlib>

namespace kelvane {

namespace {

// Panel layout in pixels: outer margin, caption line, row pitch, and the gap left to the right of
// and below each cell.
constexpr int kMargin = 10;
constexpr int kCaptionHeight = 26;
constexpr int kRowHeight = 34;
constexpr int kGap = 4;
constexpr Rgba kPanel{16, 20, 32, 225};
constexpr Rgba kPanelEdge{214, 200, 160, 255};
constexpr Rgba kCell{44, 52, 74, 255};
constexpr Rgba kFocusCell{240, 214, 120, 255};
constexpr Rgba kLabel{236, 232, 220, 255};
constexpr Rgba kFocusLabel{16, 20, 32, 255};

} // namespace

PadGrid::PadGrid()
{
    font_ = std::make_unique<Font>(FontSettings{.family = "Lucida Console", .size = 12, .color = kLabel});
    captionFont_ =
        std::make_unique<Font>(FontSettings{.family = "Lucida Console", .size = 11, .color = kPanelEdge});
}

PadGrid::~PadGrid() = default;

void PadGrid::SetRows(std::vector<std::vector<PadGridCell>> rows)
{
    // Dropping empty rows keeps rows_[row_][cell_] valid whenever rows_ holds any row.
    rows_.clear();
    for (auto& row : rows) {
        if (!row.empty())
            rows_.push_back(std::move(row));
    }
    row_ = 0;
    cell_ = 0;
}

void PadGrid::SetCells(const std::vector<std::string>& labels, int columns)
{
    KELVANE_ASSERT(columns > 0);
    std::vector<std::vector<PadGridCell>> rows;
    // A new row starts every Columns labels: 7 labels in 3 columns give rows of 3, 3 and 1, and no
    // labels give no rows.
    for (size_t i = 0; i < labels.size(); ++i) {
        if (i % static_cast<size_t>(columns) == 0)
            rows.emplace_back();
        rows.back().push_back({.label = labels[i]});
    }
    SetRows(std::move(rows));
}

int PadGrid::CellCount() const
{
    int count = 0;
    for (const auto& row : rows_)
        count += static_cast<int>(row.size());
    return count;
}

int PadGrid::Focus() const
{
    if (rows_.empty())
        return -1;
    int index = 0;
    // Cells in the rows above plus the place in this row: cell 2 of the third row, with 10-cell
    // rows, is 22.
    for (size_t r = 0; r < row_; ++r)
        index += static_cast<int>(rows_[r].size());
    return index + static_cast<int>(cell_);
}

void PadGrid::SetFocus(int index)
{
    if (rows_.empty())
        return;
    // An index out of range goes to the first or last cell; the loop then subtracts each row's
    // size until the index falls inside a row.
    index = std::clamp(index, 0, CellCount() - 1);
    for (size_t r = 0; r < rows_.size(); ++r) {
        if (index < static_cast<int>(rows_[r].size())) {
            row_ = r;
            cell_ = static_cast<size_t>(index);
            return;
        }
        index -= static_cast<int>(rows_[r].size());
    }
}

std::string PadGrid::FocusedLabel() const
{
    return rows_.empty() ? std::string() : rows_[row_][cell_].label;
}

int PadGrid::ColumnsInRow(size_t row) const
{
    int columns = 0;
    for (const PadGridCell& cell : rows_[row])
        columns += cell.span;
    return columns;
}

int PadGrid::ColumnOf(size_t row, size_t cell) const
{
    int column = 0;
    for (size_t i = 0; i < cell; ++i)
        column += rows_[row][i].span;
    return column;
}

void PadGrid::Step(Direction direction)
{
    if (rows_.empty())
        return;
    switch (direction) {
    case Direction::Left:
        // Left and Right walk in reading order and wrap at both ends of the whole grid, not of the
        // row.
        SetFocus(Focus() == 0 ? CellCount() - 1 : Focus() - 1);
        return;
    case Direction::Right:
        SetFocus(Focus() + 1 >= CellCount() ? 0 : Focus() + 1);
        return;
    case Direction::Up:
    case Direction::Down: {
        // Twice the centre, so cells of odd spans compare without rounding.
        const int centre = 2 * ColumnOf(row_, cell_) + rows_[row_][cell_].span;
        row_ = direction == Direction::Down ? (row_ + 1) % rows_.size()
                                            : (row_ + rows_.size() - 1) % rows_.size();
        size_t best = 0;
        int bestDistance = -1;
        for (size_t i = 0; i < rows_[row_].size(); ++i) {
            const int distance = std::abs(2 * ColumnOf(row_, i) + rows_[row_][i].span - centre);
            // Strict less-than keeps the leftmost cell when two are equally near.
            if (bestDistance < 0 || distance < bestDistance) {
                best = i;
                bestDistance = distance;
            }
        }
        cell_ = best;
        return;
    }
    case Direction::None:
        return;
    }
}

int PadGrid::PanelHeight(int visibleRows)
{
    // Margin above and below, the caption, then the rows: five rows need 20 + 26 + 170 = 216.
    return 2 * kMargin + kCaptionHeight + visibleRows * kRowHeight;
}

void PadGrid::Draw(Surface& surface, const Rect& area, const std::string& caption)
{
    surface.FillRect(area, kPanel);
    surface.DrawRectOutline(area, kPanelEdge, 2);
    captionFont_->TextOut(surface, area.Left + kMargin, area.Top + kMargin, caption);
    if (rows_.empty())
        return;

    // Every row is laid over the widest row's column count, so a narrower row leaves room on the
    // right.
    int columns = 1;
    for (size_t r = 0; r < rows_.size(); ++r)
        columns = std::max(columns, ColumnsInRow(r));
    const int top = area.Top + kMargin + kCaptionHeight;
    // At least one row is drawn even when the area is too short for one.
    const int fitting = std::max(1, (area.Bottom - kMargin - top) / kRowHeight);
    // The rows around the focused one, the focused row as low as it may be while the first
    // rows are shown from the top.
    size_t first = 0;
    // With five rows, three fitting and the focus on row 4, first is 2, so rows 2 to 4 are shown
    // with the focus at the bottom.
    if (row_ + 1 > static_cast<size_t>(fitting))
        first = row_ + 1 - static_cast<size_t>(fitting);
    const double columnWidth = static_cast<double>(area.Width() - 2 * kMargin) / columns;
    for (size_t r = first; r < rows_.size() && r < first + static_cast<size_t>(fitting); ++r) {
        const int y = top + static_cast<int>(r - first) * kRowHeight;
        for (size_t c = 0; c < rows_[r].size(); ++c) {
            // Edges come from column boundaries times a fractional column width, so rounding does
            // not build up along a row.
            const int left = area.Left + kMargin + static_cast<int>(ColumnOf(r, c) * columnWidth);
            const int right = area.Left + kMargin +
                              static_cast<int>((ColumnOf(r, c) + rows_[r][c].span) * columnWidth) - kGap;
            const Rect box{left, y, right, y + kRowHeight - kGap};
            const bool focused = r == row_ && c == cell_;
            surface.FillRect(box, focused ? kFocusCell : kCell);
            const std::string& label = rows_[r][c].label;
            // One font draws every label, so its colour is set for each cell.
            font_->SetColor(focused ? kFocusLabel : kLabel);
            // A label wider than its cell starts 4 pixels in rather than left of the cell.
            const int x = left + std::max(4, (box.Width() - font_->TextWidth(label)) / 2);
            font_->TextOut(surface, x, y + (box.Height() - font_->TextHeight(label)) / 2, label);
        }
    }
}

} // namespace kelvane
