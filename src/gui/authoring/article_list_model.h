#pragma once

#include <QAbstractTableModel>
#include <QFont>
#include <QHash>
#include <QIcon>

#include <optional>
#include <vector>

#include "core/storage/articles.h"

namespace pw {

constexpr int kArticleIdRole = Qt::UserRole + 1;
constexpr int kArticleReadRole = Qt::UserRole + 2;
constexpr int kArticleFeedRole = Qt::UserRole + 3;
constexpr int kArticleEnclosureRole = Qt::UserRole + 4;

// The article list: title, feed and date (local time), newest first as the
// data module gives them; unread rows in bold, an enclosure marked by an
// icon on the title.
class ArticleListModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    enum Column { TitleColumn, FeedColumn, DateColumn, ColumnCount };

    explicit ArticleListModel(QObject* parent = nullptr);

    void SetRows(std::vector<ArticleSummary> rows, QHash<int32_t, QString> feedTitles);
    const std::vector<ArticleSummary>& Rows() const { return rows_; }
    std::optional<int> RowOf(int64_t id) const;
    void SetRead(int row, bool read);
    void SetBaseFont(const QFont& font) { font_ = font; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The date as the list shows it: local time, the locale's short form;
    // empty when the feed gave none.
    static QString DateText(int64_t published);

  private:
    std::vector<ArticleSummary> rows_;
    QHash<int32_t, QString> feedTitles_;
    QFont font_;
    QIcon enclosureIcon_;
};

}  // namespace pw
