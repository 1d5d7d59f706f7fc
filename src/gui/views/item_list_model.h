#pragma once

#include <QAbstractListModel>
#include <QFont>

#include <cstdint>

namespace pw {

// The role that holds a row's retrieved item id.
constexpr int kItemIdRole = Qt::UserRole + 1;

// Shared drawing of both lists: an unviewed item is red and bold. The rows
// are handed to the view a batch at a time as it scrolls (fetchMore), so a
// list of a hundred thousand items starts as fast as one of a few hundred.
class ItemListModel : public QAbstractListModel {
    Q_OBJECT
  public:
    // How many rows the view is given at start and at each fetch.
    static constexpr int kFetchBatch = 200;

    using QAbstractListModel::QAbstractListModel;
    // The list's own font, made bold for unviewed rows.
    void SetBaseFont(const QFont& font) { baseFont_ = font; }
    // The rows changed: the views read everything again.
    void Reset();
    // The row of an item id, handing the view the rows up to it first; -1
    // when absent.
    int RowOf(int32_t id);

    int rowCount(const QModelIndex& parent = {}) const final;
    bool canFetchMore(const QModelIndex& parent) const final;
    void fetchMore(const QModelIndex& parent) final;

  protected:
    // Called inside Reset() so that a model can read its rows again.
    virtual void Rebuild() {}
    // Every row the model has, fetched or not.
    virtual int Total() const = 0;
    // Position of an id among all rows; -1 when absent.
    virtual int PositionOf(int32_t id) const = 0;
    QVariant Decorate(int role, int32_t id, bool viewed, const QString& text) const;
    // Whether the index is a fetched row of this list.
    bool Shown(const QModelIndex& index) const;

  private:
    QFont baseFont_;
    int fetched_ = 0;  // rows the view has been given

    void FetchTo(int count);
};

}  // namespace pw
