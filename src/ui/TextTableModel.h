#pragma once

#include <QAbstractTableModel>
#include <cstddef>
#include <span>

class QTableView;

namespace korvane {

// How a column of a report list looks: its caption, alignment and starting width (0 leaves the
// view's default).
struct ColumnLook {
    const char* Caption;
    Qt::Alignment Align;
    int Width;
};

// A read-only table of texts over rows that the logic owns. The logic changes the rows behind
// the model's back, so the window calls Reload afterwards; until then a row that no longer
// exists reads as empty.
class TextTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    TextTableModel(std::span<const ColumnLook> columns, QObject* parent);

    void Reload();
    QString Caption(int column) const;
    // Gives every column of view its starting width.
    void ApplyInitialWidths(QTableView& view) const;
    // Rows as high as the list's font with a small margin, so a screen shows as many as it can.
    static void FitRowsToFont(QTableView& view);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

protected:
    // Called once the subclass is constructed and its rows can be counted.
    void CountRows() { rows = static_cast<int>(RowTotal()); }
    virtual std::size_t RowTotal() const = 0;
    // The text of a row that exists.
    virtual QString Cell(std::size_t row, int column) const = 0;
    // The hint of a cell of a row that exists; none leaves the list's own hint.
    virtual QVariant CellHint(std::size_t /*row*/, int /*column*/) const { return {}; }

private:
    bool IsColumn(int column) const { return column >= 0 && column < static_cast<int>(columns.size()); }

    std::span<const ColumnLook> columns;
    int rows = 0;
};

}  // namespace korvane
