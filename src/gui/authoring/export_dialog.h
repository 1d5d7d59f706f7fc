// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

#include <functional>
#include <vector>

#include "core/authoring/subscription_tree.h"

class QPushButton;
class QTreeWidget;

namespace pw {

class Questions;
class TDM;

// "Export Bookmarks": a copy of the subscription tree with every bookmark
// unticked; Export writes the ticked ones, in tree order, to a bookmark file.
class ExportDialog : public QDialog {
    Q_OBJECT
  public:
    ExportDialog(TDM& dm, Questions& questions, QWidget* parent = nullptr);

    // Copies the subscription tree: texts, ids and which entries have a
    // check box; all boxes start unticked.
    void CopyTree(const SubscriptionTree& tree);
    // The ticked bookmarks in tree order.
    std::vector<int32_t> CheckedIds() const;

    // Chooses the file to write; the save dialog by default. Empty: cancelled.
    std::function<QString()> ChooseFile;
    // Writes an OPML list of the ticked feeds instead of a bookmark file.
    void SetOpml(bool opml);

    QTreeWidget* SubTree() const { return tree_; }
    QPushButton* ExportButton() const { return exportButton_; }
    QPushButton* CancelButton() const { return cancelButton_; }

  private:
    void ExportClick();
    QString AskFile();

    TDM& dm_;
    Questions& questions_;
    bool opml_ = false;
    QTreeWidget* tree_;
    QPushButton* exportButton_;
    QPushButton* cancelButton_;
};

}  // namespace pw
