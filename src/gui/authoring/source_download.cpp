// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/authoring/source_download.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPushButton>
#include <QWidget>

#include "core/authoring/source_download.h"
#include "gui/widgets/status_display.h"

namespace pw {

SourceDownload::SourceDownload(SourceFetch fetch, GlobalSettings settings, QObject* parent)
    : QObject(parent), fetch_(std::move(fetch)), settings_(std::move(settings)) {
    // The worker emits Fetched; the queued connection runs this slot in the thread of this object,
    // so running_ and thread_ are touched there alone.
    connect(
        this, &SourceDownload::Fetched, this,
        [this](const std::optional<QByteArray>& source) {
            // The worker is at its end once it has emitted. It must be joined before Start assigns
            // a new thread, since assigning over a joinable std::thread ends the program.
            if (thread_.joinable()) thread_.join();
            // Cleared before Finished, so a listener may call Start again.
            running_ = false;
            emit Finished(source);
        },
        Qt::QueuedConnection);
}

SourceDownload::~SourceDownload() {
    // The abort comes first, or the join would wait for the whole fetch.
    client_.RequestAbort();
    if (thread_.joinable()) thread_.join();
}

void SourceDownload::Start() {
    if (running_) return;
    running_ = true;
    client_.ResetAbort();
    thread_ = std::thread([this] {
        const std::optional<std::string> source = DownloadPageSource(client_, fetch_, settings_);
        emit Fetched(source ? std::optional(QByteArray::fromStdString(*source)) : std::nullopt);
    });
}

void SourceDownload::Cancel() {
    // Does not wait: the outcome still arrives through Finished.
    client_.RequestAbort();
}

// The status text that the core gives, for the catalogue.
[[maybe_unused]] constexpr const char* kCoreText =
    QT_TRANSLATE_NOOP("pw::SourceDownload", "Downloading HTML Source Code...");

std::optional<std::string> DownloadSourceWithStatus(QWidget* owner, const SourceFetch& fetch,
                                                    const GlobalSettings& settings) {
    TStatusDisplay status(owner);
    QPushButton* cancel = status.AddCancelButton();
    SourceDownload download(fetch, settings);
    QEventLoop loop;
    std::optional<std::string> source;
    QObject::connect(&download, &SourceDownload::Finished, &loop,
                     [&](const std::optional<QByteArray>& body) {
                         if (body) source = body->toStdString();
                         loop.quit();
                     });
    QObject::connect(cancel, &QPushButton::clicked, &download, &SourceDownload::Cancel);
    status.SetStatus(QCoreApplication::translate("pw::SourceDownload", kDownloadingSourceText));
    status.ShowCentred();
    // Finished is queued, so even a very quick fetch cannot call quit before exec runs the loop,
    // and the wait cannot miss it.
    download.Start();
    loop.exec();
    return source;
}

}  // namespace pw
