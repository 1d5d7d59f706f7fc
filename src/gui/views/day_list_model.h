#pragma once

#include "gui/views/item_list_model.h"

namespace pw {

class ContentState;

// CalendarList: the items of the calendar's chosen day, by bookmark title.
class DayListModel : public ItemListModel {
    Q_OBJECT
  public:
    DayListModel(const ContentState& state, QObject* parent);
    QVariant data(const QModelIndex& index, int role) const override;

  protected:
    int Total() const override;
    int PositionOf(int32_t id) const override;

  private:
    const ContentState& state_;
};

}  // namespace pw
