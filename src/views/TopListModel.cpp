#include "views/TopListModel.h"

#include <array>

namespace korvane {
namespace {

struct ColumnLook {
    const char* Caption;
    Qt::Alignment Align;
    int Width;
};

const std::array<ColumnLook, TopListModel::ColumnCount> Columns{{
    {"ROW", Qt::AlignLeft, 0},
    {"DATE", Qt::AlignHCenter, 140},
    {"PID", Qt::AlignRight, 60},
    {"IMAGE NAME", Qt::AlignLeft, 250},
    {"WORKING SET [KB]", Qt::AlignRight, 130},
    {"PROC LOAD [%]", Qt::AlignHCenter, 110},
    {"FULL IMAGE PATH", Qt::AlignLeft, 550},
    {"SYS LOAD [%]", Qt::AlignHCenter, 110},
}};

bool IsColumn(int column) { return column >= 0 && column < TopListModel::ColumnCount; }

}  // namespace

TopListModel::TopListModel(const TopListReader& reader, QObject* parent)
    : QAbstractTableModel(parent), reader(reader), rows(static_cast<int>(reader.Rows().size())) {}

void TopListModel::Reload() {
    beginResetModel();
    rows = static_cast<int>(reader.Rows().size());
    endResetModel();
}

int TopListModel::InitialWidth(int column) { return IsColumn(column) ? Columns[column].Width : 0; }

int TopListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows; }

int TopListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QString TopListModel::Cell(const TopListRow& row, int column) const {
    if (column == 0) return QString::number(row.Number);
    return QString::fromStdString(row.Fields[column - 1]);
}

QVariant TopListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !IsColumn(index.column())) return {};
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Columns[index.column()].Align | Qt::AlignVCenter);
    if (role != Qt::DisplayRole) return {};
    const auto row = static_cast<std::size_t>(index.row());
    if (row >= reader.Rows().size()) return QString();
    return Cell(reader.Rows()[row], index.column());
}

QVariant TopListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || !IsColumn(section)) return {};
    if (role == Qt::DisplayRole) return QString(Columns[section].Caption);
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Columns[section].Align | Qt::AlignVCenter);
    return {};
}

}  // namespace korvane
