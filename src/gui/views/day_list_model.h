// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gui/views/item_list_model.h"

namespace pw {

class ContentState;

// CalendarList: the items of the calendar's chosen day, by bookmark title.
class DayListModel : public ItemListModel {
    Q_OBJECT
  public:
    DayListModel(const ContentState& state, QObject* parent);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    int RowOf(int32_t id) const override;

  private:
    const ContentState& state_;
};

}  // namespace pw
