// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/authoring/export_dialog.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/app/message_box.h"
#include "core/exchange/bookmark_writer.h"
#include "core/exchange/opml.h"
#include "core/exchange/texts.h"
#include "core/storage/tdm.h"
#include "gui/authoring/subscription_tree_view.h"
#include "gui/shell/qt_values.h"
#include "gui/shell/texts.h"
#include "gui/widgets/status_display.h"

namespace pw {

namespace {

namespace xtext = exchange_text;
namespace gtext = gui_text;

// The export's texts that the exchange module gives, for the catalogue.
[[maybe_unused]] constexpr const char* kExchangeTexts[] = {
    QT_TRANSLATE_NOOP("pw::ExportDialog", "Exporting..."),
    QT_TRANSLATE_NOOP("pw::ExportDialog", "Export Bookmarks"),
    QT_TRANSLATE_NOOP("pw::ExportDialog", "&Export"),
    QT_TRANSLATE_NOOP("pw::ExportDialog", "&Cancel"),
    QT_TRANSLATE_NOOP("pw::ExportDialog", "There are no bookmarks \"Checked\" to export"),
    QT_TRANSLATE_NOOP("pw::ExportDialog", "Select some Bookmarks"),
    QT_TRANSLATE_NOOP("pw::ExportDialog", "Export Pagewren Bookmarks")};

// Shows a copy of the subscription tree with tickable bookmarks and writes the ticked ones to a
// file. CopyTree fills the widget through CopyLevel, which adds one level and calls itself for the
// children; a null parent means the top level. Kind and id are kept in each item's data, and
// CheckedIds later reads them back from there, so the SubscriptionTree is not needed after the
// copy. ExportClick then takes the ids, asks for a path and runs the writer that opml_ selects.
void CopyLevel(const std::vector<SubscriptionNode>& level, QTreeWidget* tree,
               QTreeWidgetItem* parent, const QIcon& groupIcon) {
    for (const SubscriptionNode& node : level) {
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
        item->setText(0, QString::fromStdString(node.text));
        item->setData(0, kNodeKindRole, int(node.kind));
        item->setData(0, kNodeIdRole, node.id);
        if (node.IsBookmark()) {
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            // Setting a check state is what makes the box appear; groups get none and so show just
            // their icon.
            item->setCheckState(0, Qt::Unchecked);
        } else {
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            item->setIcon(0, groupIcon);
        }
        CopyLevel(node.children, tree, item, groupIcon);
    }
}

// Adds an item before its children and the children from top to bottom, which gives tree order. A
// group holding bookmarks 5, 6 and 7 with 5 and 7 ticked yields 5, 7. An id that stands in the
// tree twice and is ticked twice is listed twice.
void CollectChecked(const QTreeWidgetItem* item, std::vector<int32_t>& ids) {
    if (RefOf(item).kind == TreeNodeKind::Bookmark && item->checkState(0) == Qt::Checked)
        ids.push_back(RefOf(item).id);
    for (int i = 0; i < item->childCount(); ++i) CollectChecked(item->child(i), ids);
}

}  // namespace

ExportDialog::ExportDialog(TDM& dm, Questions& questions, QWidget* parent)
    : QDialog(parent), dm_(dm), questions_(questions) {
    setObjectName("ExportBookmarkDialog");
    // tr looks a text up by its exact wording in this class's context, so the entries in
    // kExchangeTexts must match the exchange module's constants, or the text stays untranslated.
    setWindowTitle(tr(xtext::kExportCaption));
    auto* layout = new QVBoxLayout(this);
    tree_ = new QTreeWidget(this);
    tree_->setObjectName("SubTree");
    tree_->setAccessibleName(tr("Bookmarks to export"));
    tree_->setHeaderHidden(true);
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(tree_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    exportButton_ = new QPushButton(tr(xtext::kExportButton), this);
    exportButton_->setObjectName("Button1");
    exportButton_->setDefault(true);
    cancelButton_ = new QPushButton(tr(xtext::kCancelButton), this);
    cancelButton_->setObjectName("Button2");
    buttons->addWidget(exportButton_);
    buttons->addWidget(cancelButton_);
    layout->addLayout(buttons);
    connect(exportButton_, &QPushButton::clicked, this, &ExportDialog::ExportClick);
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
    resize(340, 420);
}

// Clearing first means that a second call also drops the ticks the user has set.
void ExportDialog::CopyTree(const SubscriptionTree& tree) {
    tree_->clear();
    CopyLevel(tree.roots, tree_, nullptr, style()->standardIcon(QStyle::SP_DirIcon));
    tree_->expandAll();
}

std::vector<int32_t> ExportDialog::CheckedIds() const {
    std::vector<int32_t> ids;
    for (int i = 0; i < tree_->topLevelItemCount(); ++i)
        CollectChecked(tree_->topLevelItem(i), ids);
    return ids;
}

// The flag is read again when the file is chosen and when it is written, so it has to be set
// before Export is pressed.
void ExportDialog::SetOpml(bool opml) {
    opml_ = opml;
    setWindowTitle(opml ? QCoreApplication::translate("gui_text", gtext::kExportOpmlCaption)
                        : tr(xtext::kExportCaption));
}

// A ChooseFile hook replaces the whole save dialog. Its path is used as given, without the default
// suffix being added.
QString ExportDialog::AskFile() {
    if (ChooseFile) return ChooseFile();
    QFileDialog dialog(this,
                       opml_ ? QCoreApplication::translate("gui_text", gtext::kExportOpmlCaption)
                             : tr(xtext::kExportSaveTitle),
                       QString(),
                       QCoreApplication::translate(
                           "gui_text", opml_ ? gtext::kOpmlFilter : gtext::kImportDialogFilter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Added only when the typed name has no suffix: "list" becomes "list.opml", while "list.txt"
    // stays.
    dialog.setDefaultSuffix(opml_ ? "opml" : "pwb");
    dialog.selectFile(opml_ ? gtext::kOpmlDefaultFileName : xtext::kExportDefaultFileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}

// The ticks are checked before a file is asked for, so the user does not choose a name in vain.
// Cancelling the file choice leaves the dialog open with its ticks.
void ExportDialog::ExportClick() {
    const std::vector<int32_t> ids = CheckedIds();
    if (ids.empty()) {
        questions_.Ask(S(tr(xtext::kNothingCheckedText)), S(tr(xtext::kNothingCheckedCaption)),
                       BoxStyle{Buttons::Ok});
        return;
    }
    const QString path = AskFile();
    if (path.isEmpty()) return;

    // Keeps a second click from starting another export while this one runs. Only the failure path
    // turns the buttons on again, as success closes the dialog.
    exportButton_->setEnabled(false);
    cancelButton_->setEnabled(false);
    BookmarkExportResult result;
    {
        // The inner block ends the status display before the error question appears or the dialog
        // closes.
        TStatusDisplay status(parentWidget() ? parentWidget() : this);
        status.SetStatus(tr(xtext::kExportingText));
        status.ShowCentred();
        if (opml_) {
            // This writer gets no progress callback, so the first status text stays up. Only its
            // saved flag is taken over.
            result.saved = ExportOpml(dm_, ids, path.toStdString()).saved;
        } else {
            result = ExportBookmarks(dm_, ids, path.toStdString(), [&](const std::string& text) {
                status.SetStatus(QString::fromStdString(text));
            });
        }
    }
    if (!result.saved) {
        // The writer logged why; the user learns that nothing was written.
        exportButton_->setEnabled(true);
        cancelButton_->setEnabled(true);
        questions_.Ask(S(QCoreApplication::translate(
                             "gui_text", opml_ ? gtext::kOpmlExportFailed : gtext::kExportFailed) +
                         path),
                       windowTitle().toStdString(), BoxStyle{Buttons::Ok, BoxIcon::Error});
        return;
    }
    // Reached only after a successful write, so an accepted result tells the caller that the file
    // was saved.
    accept();
}

}  // namespace pw
