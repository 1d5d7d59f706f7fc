// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QObject>

#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "core/authoring/capture_processing.h"
#include "core/engine/http_client.h"
#include "core/storage/global_settings.h"

class QWidget;

namespace pw {

// The page source download of the add-bookmark wizard on a worker thread
// of its own. Finished reaches the interface thread through a queued
// signal; Cancel (any time) makes a running fetch fail at once, which
// reports no source. The destructor cancels and waits for the thread.
class SourceDownload : public QObject {
    Q_OBJECT
  public:
    SourceDownload(SourceFetch fetch, GlobalSettings settings, QObject* parent = nullptr);
    ~SourceDownload() override;

    void Start();
    void Cancel();
    bool Running() const { return running_; }

  signals:
    // The body of an answer 200, else nullopt.
    void Finished(const std::optional<QByteArray>& source);

  private:
    // Carries the result from the worker to the interface thread.
    Q_SIGNAL void Fetched(const std::optional<QByteArray>& source);

    SourceFetch fetch_;
    GlobalSettings settings_;
    HttpClient client_;
    std::thread thread_;
    bool running_ = false;
};

// Downloads the page while the status window shows "Downloading HTML
// Source Code..." with a Cancel button; the interface stays responsive
// meanwhile. Returns the source, or nullopt when it failed or was cancelled.
std::optional<std::string> DownloadSourceWithStatus(QWidget* owner, const SourceFetch& fetch,
                                                    const GlobalSettings& settings);

}  // namespace pw
