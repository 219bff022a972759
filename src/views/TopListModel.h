#pragma once

#include <QAbstractTableModel>

#include "views/TopListReader.h"

namespace korvane {

// The rows of the day's top-process file as a read-only table: the running number, then the
// seven fields. The reader changes its rows behind the model's back, so the window calls Reload
// after every load.
class TopListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    static constexpr int ColumnCount = TopListFieldCount + 1;

    explicit TopListModel(const TopListReader& reader, QObject* parent = nullptr);

    void Reload();

    // The width a column starts with; 0 leaves the view's default.
    static int InitialWidth(int column);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QString Cell(const TopListRow& row, int column) const;

    const TopListReader& reader;
    int rows = 0;
};

}  // namespace korvane
