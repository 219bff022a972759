/*
 * Wraps a refill of a report list: saving records the first selected row and both scroll offsets
 * and stops repainting; restoring turns repainting back on, reselects and scrolls back.
 */
#include "ui/ListPlace.h"

#include <QScrollBar>
#include <QTableView>
#include <algorithm>

namespace korvane {

ListPlace SaveListPlace(QTableView& list) {
    ListPlace place;
    if (list.model() && list.model()->rowCount() > 0) {
        const QModelIndexList selected = list.selectionModel()->selectedRows();
        place.Index = selected.isEmpty() ? 0 : selected.first().row();
        place.Horizontal = list.horizontalScrollBar()->value();
        place.Vertical = list.verticalScrollBar()->value();
    }
    // Repainting stops even for a list without rows, so RestoreListPlace must always follow.
    list.setUpdatesEnabled(false);
    return place;
}

void RestoreListPlace(QTableView& list, const ListPlace& place) {
    list.setUpdatesEnabled(true);
    const int rows = list.model() ? list.model()->rowCount() : 0;
    if (rows == 0) return;
    list.selectRow(std::min(place.Index, rows - 1));
    list.setFocus();
    // Laying out first gives the scroll bars their new ranges, so the saved values are not clamped
    // to the old ones.
    list.doItemsLayout();
    list.horizontalScrollBar()->setValue(place.Horizontal);
    list.verticalScrollBar()->setValue(place.Vertical);
}

}  // namespace korvane
