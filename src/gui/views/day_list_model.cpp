/*
 * Serves the rows of the chosen day straight from ContentState, with no copy of its own, while the
 * base class decides how many the view sees.
 */
#include "gui/views/day_list_model.h"

#include "core/views/content_state.h"

namespace pw {

DayListModel::DayListModel(const ContentState& state, QObject* parent)
    : ItemListModel(parent), state_(state) {}

int DayListModel::Total() const {
    return static_cast<int>(state_.DayRows().size());
}

QVariant DayListModel::data(const QModelIndex& index, int role) const {
    if (!Shown(index)) return {};
    const RetrievedRow& row = state_.DayRows()[static_cast<size_t>(index.row())];
    return Decorate(role, row.id, row.Viewed != 0, QString::fromStdString(row.Title));
}

// Searches the unfetched rows too, so that RowOf can hand the view everything up to the match.
int DayListModel::PositionOf(int32_t id) const {
    const auto& rows = state_.DayRows();
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].id == id) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace pw
