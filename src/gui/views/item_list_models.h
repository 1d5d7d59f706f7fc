#pragma once

#include <QAbstractListModel>
#include <QFont>

#include <cstdint>
#include <string>
#include <vector>

namespace pw {

class ContentState;
class RetrievedList;

// The role that holds a row's retrieved item id.
constexpr int kItemIdRole = Qt::UserRole + 1;

// Shared drawing of both lists: an unviewed item is red and bold.
class ItemListModel : public QAbstractListModel {
    Q_OBJECT
  public:
    using QAbstractListModel::QAbstractListModel;
    // The list's own font, made bold for unviewed rows.
    void SetBaseFont(const QFont& font) { baseFont_ = font; }
    // The rows changed: the views read everything again.
    void Reset();
    // The row of an item id; -1 when absent.
    virtual int RowOf(int32_t id) const = 0;

  protected:
    // Called inside Reset() so that a model can read its rows again.
    virtual void Rebuild() {}
    QVariant Decorate(int role, int32_t id, bool viewed, const QString& text) const;

  private:
    QFont baseFont_;
};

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

// RetrievedListBox: the list of new items in its sorted order, by TitleDate;
// with a filter text, only the items whose title holds it.
class NewItemsModel : public ItemListModel {
    Q_OBJECT
  public:
    NewItemsModel(const RetrievedList& list, QObject* parent);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    int RowOf(int32_t id) const override;
    // Shows only titles that hold `text` (ASCII case ignored); empty shows all.
    void SetFilter(const QString& text);

  protected:
    void Rebuild() override;

  private:
    const RetrievedList& list_;
    std::string filter_;
    std::vector<size_t> shown_;  // indexes into the sorted list, when filtering
};

}  // namespace pw
