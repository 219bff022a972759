#pragma once

class QTableView;

namespace korvane {

// Where a report list stood before its rows were refilled: the selected row and the scroll position.
struct ListPlace {
    int Index = 0;
    int Horizontal = 0;
    int Vertical = 0;
};

// The place of a list that has rows (one without rows keeps row 0 and zero offsets); its repainting
// is suspended until the place is restored.
ListPlace SaveListPlace(QTableView& list);
// Resumes repainting. A list with rows selects the saved row (its last row when it has fewer now),
// takes the focus and scrolls back.
void RestoreListPlace(QTableView& list, const ListPlace& place);

}  // namespace korvane
