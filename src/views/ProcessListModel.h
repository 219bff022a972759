#pragma once

#include "processes/ProcessList.h"
#include "ui/TextTableModel.h"

namespace korvane {

// The rows of the process list that its filter lets through, as a read-only table.
class ProcessListModel : public TextTableModel {
    Q_OBJECT

public:
    explicit ProcessListModel(const ProcessList& list, QObject* parent = nullptr);

protected:
    std::size_t RowTotal() const override { return list.ShownCount(); }
    QString Cell(std::size_t row, int column) const override;
    // The whole command line over its cut cell.
    QVariant CellHint(std::size_t row, int column) const override;

private:
    const ProcessList& list;
};

}  // namespace korvane
