#include "views/ProcessListModel.h"

#include <array>

namespace korvane {
namespace {

struct ColumnLook {
    const char* Caption;
    Qt::Alignment Align;
    int Width;
};

const std::array<ColumnLook, ProcessListColumnCount> Columns{{
    {"ROW", Qt::AlignLeft, 40},
    {"PID", Qt::AlignRight, 60},
    {"PROCESS NAME", Qt::AlignLeft, 250},
    {"WORK. SET [KB]", Qt::AlignRight, 110},
    {"FULL IMAGE PATH", Qt::AlignLeft, 550},
    {"CHECKED BY AV", Qt::AlignHCenter, 120},
    {"VIRLOG FILE", Qt::AlignHCenter, 210},
}};

bool IsColumn(int column) { return column >= 0 && column < ProcessListColumnCount; }

}  // namespace

ProcessListModel::ProcessListModel(const ProcessList& list, QObject* parent)
    : QAbstractTableModel(parent), list(list), rows(static_cast<int>(list.Rows.size())) {}

void ProcessListModel::Reload() {
    beginResetModel();
    rows = static_cast<int>(list.Rows.size());
    endResetModel();
}

QString ProcessListModel::Caption(int column) { return IsColumn(column) ? Columns[column].Caption : QString(); }

int ProcessListModel::InitialWidth(int column) { return IsColumn(column) ? Columns[column].Width : 0; }

int ProcessListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows; }

int ProcessListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ProcessListColumnCount;
}

QVariant ProcessListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !IsColumn(index.column())) return {};
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Columns[index.column()].Align | Qt::AlignVCenter);
    if (role != Qt::DisplayRole) return {};
    const auto row = static_cast<std::size_t>(index.row());
    if (row >= list.Rows.size()) return QString();
    return QString::fromStdString(list.Rows[row].Cells[index.column()]);
}

QVariant ProcessListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || !IsColumn(section)) return {};
    if (role == Qt::DisplayRole) return Caption(section);
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Columns[section].Align | Qt::AlignVCenter);
    return {};
}

}  // namespace korvane
