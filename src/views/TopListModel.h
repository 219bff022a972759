#pragma once

#include "ui/TextTableModel.h"
#include "views/TopListReader.h"

namespace korvane {

// The rows of the day's top-process file as a read-only table: the running number, then the
// seven fields.
class TopListModel : public TextTableModel {
    Q_OBJECT

public:
    static constexpr int ColumnCount = TopListFieldCount + 1;

    explicit TopListModel(const TopListReader& reader, QObject* parent = nullptr);

protected:
    std::size_t RowTotal() const override { return reader.Rows().size(); }
    QString Cell(std::size_t row, int column) const override;

private:
    const TopListReader& reader;
};

}  // namespace korvane
