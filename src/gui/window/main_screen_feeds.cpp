// The main window's feed list commands (OPML in from other readers and out
// to them, through the core's reader and writer) and the desktop
// notification of a run's new items.
#include <QAction>
#include <QFileDialog>
#include <QTabWidget>

#include "core/app/message_box.h"
#include "core/app/questions.h"
#include "core/exchange/opml.h"
#include "core/run/new_items_notice.h"
#include "gui/authoring/export_dialog.h"
#include "gui/authoring/subscription_tree_view.h"
#include "gui/shell/texts.h"
#include "gui/views/content_views.h"
#include "gui/window/desktop_notifier.h"
#include "gui/window/main_screen.h"

namespace pw {

namespace text = gui_text;

// Import turns a chosen path into a result from the core, then either reports a failure or refills
// the subscription tree and shows the counts. Export passes a copy of the tree view's model to a
// modal dialog. A new-items notification creates its notifier on first use, and a click on it
// comes back through ShowListTab, which restores the window and then selects the list tab.
void TPWMainScreen::ImportOpmlClick() {
    if (TutorialRunning()) return;
    QString path;
    if (ChooseImportFile) {
        path = ChooseImportFile();
    } else {
        QFileDialog dialog(this, text::kImportOpmlCaption, QString(), text::kOpmlFilter);
        dialog.setFileMode(QFileDialog::ExistingFile);
        // Cancelling leaves path empty, so the command ends below without a message.
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            path = dialog.selectedFiles().first();
    }
    if (path.isEmpty()) return;
    OpmlImportResult r;
    Guarded([&] { r = ImportOpmlFile(*dm_, path.toStdString()); });
    // A file that was read but came with an error text counts as failed too, and the tree is then
    // not refilled.
    if (!r.read || !r.error.empty()) {
        Ask().Ask(text::kOpmlImportFailed + path.toStdString() + "\n" + r.error,
                  text::kImportOpmlCaption, BoxStyle{Buttons::Ok, BoxIcon::Error});
        return;
    }
    FillSubscriptionTree();
    std::string summary = std::to_string(r.added) + " feeds added, " +
                          std::to_string(r.duplicates) + " already present.";
    if (r.unusable > 0)
        summary += "\n" + std::to_string(r.unusable) +
                   " entries skipped: their address is not http or https.";
    Ask().Ask(summary, text::kImportOpmlCaption, BoxStyle{Buttons::Ok, BoxIcon::Information});
}

void TPWMainScreen::ExportOpmlClick() {
    ExportDialog dialog(*dm_, Ask(), this);
    dialog.SetOpml(true);
    dialog.CopyTree(subscriptions_->Model());
    dialog.ChooseFile = ChooseExportFile;
    dialog.exec();
}

void TPWMainScreen::NotifyNewItems(int count, const std::vector<std::string>& titles) {
    // One notifier serves later calls as well; connecting again on each call would run ShowListTab
    // several times per click.
    if (!notifier_) {
        notifier_ = new DesktopNotifier(trayIcon_, this);
        connect(notifier_, &DesktopNotifier::Clicked, this, &TPWMainScreen::ShowListTab);
    }
    const NewItemsNotice notice = MakeNewItemsNotice(count, titles);
    notifier_->Show(QString::fromStdString(notice.summary), QString::fromStdString(notice.body),
                    QString::fromStdString(notice.plainBody));
}

void TPWMainScreen::ShowListTab() {
    RestoreFromTray();
    if (views_) boxControl_->setCurrentWidget(views_->ListTab());
}

}  // namespace pw
