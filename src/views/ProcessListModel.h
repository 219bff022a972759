#pragma once

#include <QAbstractTableModel>

#include "views/ProcessList.h"

namespace korvane {

// The rows of the process list as a read-only table. The snapshot changes the rows behind the
// model's back, so the window calls Reload afterwards; until then a row that no longer exists
// reads as empty.
class ProcessListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit ProcessListModel(const ProcessList& list, QObject* parent = nullptr);

    void Reload();

    static QString Caption(int column);
    static int InitialWidth(int column);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const ProcessList& list;
    int rows = 0;
};

}  // namespace korvane
