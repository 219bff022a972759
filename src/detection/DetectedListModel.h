#pragma once

#include <vector>

#include "detection/DetectedList.h"
#include "ui/TextTableModel.h"

namespace korvane {

// The rows of the detected-process list, sorted by one column with its direction; the sorted
// column's caption starts with "*".
class DetectedListModel final : public TextTableModel {
    Q_OBJECT

public:
    explicit DetectedListModel(QObject* parent = nullptr);

    void SetRows(std::vector<DetectedRow> rows);
    const std::vector<DetectedRow>& Rows() const { return rows_; }
    // The row that shows the record in slot, -1 when none does; and the slot a row shows, -1
    // for a row outside the list.
    int RowOfSlot(int slot) const;
    int SlotOfRow(int row) const;
    // Sorts by the column with the tag's direction (-1 ascending, 1 descending) and marks it.
    void Sort(int column, int tag);
    int SortColumn() const { return sortColumn_; }
    QString SortCaption() const;

    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

protected:
    std::size_t RowTotal() const override { return rows_.size(); }
    QString Cell(std::size_t row, int column) const override;

private:
    std::vector<DetectedRow> rows_;
    int sortColumn_ = 0;
};

}  // namespace korvane
