#pragma once

#include "processes/ProcessList.h"
#include "ui/TextTableModel.h"

namespace korvane {

// The rows of the process list that its filter lets through, as a read-only table.
class ProcessListModel : public TextTableModel {
    Q_OBJECT

public:
    explicit ProcessListModel(const ProcessList& list, QObject* parent = nullptr);

    // The "CPU [%]" header's hint says what the figure is a share of.
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

protected:
    std::size_t RowTotal() const override { return list.ShownCount(); }
    QString Cell(std::size_t row, int column) const override;
    // The whole command line over its cut cell.
    QVariant CellHint(std::size_t row, int column) const override;

private:
    const ProcessList& list;
};

}  // namespace korvane
