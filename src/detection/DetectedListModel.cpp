/*
 * Adapts the rows built by DetectedList to a Qt table through TextTableModel, which asks it for
 * RowTotal and Cell. It owns the row vector, reorders it in place on Sort and reloads the view
 * after every change. The sorted column's header text is replaced with "*" plus its caption.
 */
#include "detection/DetectedListModel.h"

#include <algorithm>
#include <array>

namespace korvane {

namespace {

Qt::Alignment AlignmentOf(ColumnAlignment alignment) {
    switch (alignment) {
        case ColumnAlignment::Centre:
            return Qt::AlignCenter;
        case ColumnAlignment::Right:
            return Qt::AlignRight | Qt::AlignVCenter;
        case ColumnAlignment::Left:
            break;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

// Built once from DetectedColumns; a width of -1, meaning the list's default, becomes 0 here.
const std::array<ColumnLook, DetectedListColumns> Looks = [] {
    std::array<ColumnLook, DetectedListColumns> looks{};
    for (std::size_t i = 0; i < looks.size(); ++i)
        looks[i] = {DetectedColumns[i].Caption, AlignmentOf(DetectedColumns[i].Alignment),
                    std::max(DetectedColumns[i].Width, 0)};
    return looks;
}();

}  // namespace

// The model holds no rows until SetRows gives it some.
DetectedListModel::DetectedListModel(QObject* parent) : TextTableModel(Looks, parent) { CountRows(); }

void DetectedListModel::SetRows(std::vector<DetectedRow> rows) {
    rows_ = std::move(rows);
    Reload();
}

void DetectedListModel::Sort(int column, int tag) {
    sortColumn_ = column;
    // A stable sort keeps rows that compare equal in their previous order, so sorting by one
    // column after another keeps the earlier order among ties.
    if (!rows_.empty())
        std::stable_sort(rows_.begin(), rows_.end(), [&](const DetectedRow& a, const DetectedRow& b) {
            return CompareDetectedRows(a, b, column, tag) < 0;
        });
    Reload();
    // Every header is reported changed, so the "*" leaves the old column and appears on the new
    // one.
    emit headerDataChanged(Qt::Horizontal, 0, DetectedListColumns - 1);
}

int DetectedListModel::RowOfSlot(int slot) const {
    const auto found =
        std::find_if(rows_.begin(), rows_.end(), [slot](const DetectedRow& row) { return row.Slot == slot; });
    // RebuildDetectedList gives each slot one row, so the first match is the only one.
    return found == rows_.end() ? -1 : static_cast<int>(found - rows_.begin());
}

int DetectedListModel::SlotOfRow(int row) const {
    return row >= 0 && static_cast<std::size_t>(row) < rows_.size()
               ? rows_[static_cast<std::size_t>(row)].Slot
               : -1;
}

QString DetectedListModel::SortCaption() const { return "*" + Caption(sortColumn_); }

QVariant DetectedListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role == Qt::DisplayRole && orientation == Qt::Horizontal && section == sortColumn_)
        return SortCaption();
    return TextTableModel::headerData(section, orientation, role);
}

QString DetectedListModel::Cell(std::size_t row, int column) const {
    return QString::fromStdString(rows_[row].Cells[static_cast<std::size_t>(column)]);
}

}  // namespace korvane
