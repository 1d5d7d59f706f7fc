#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "core/storage/global_settings.h"

namespace pw {

class HttpClient;

// One enclosure download (the engine's DownloadEnclosure, with its limits
// and the proxy and user agent of the settings) on a thread of its own.
// Progress and the end are told on the thread that made the object;
// destroying it aborts the transfer and waits for the thread.
class EnclosureDownload : public QObject {
    Q_OBJECT
  public:
    EnclosureDownload(std::string url, std::string folder, int64_t expectedLength,
                      const GlobalSettings& settings, QObject* parent = nullptr);
    ~EnclosureDownload() override;

    void Start();
    void Abort();

  signals:
    void Progress(qint64 received);
    // `message` is the saved file's path, or why it failed.
    void Finished(bool ok, const QString& message);

  private:
    void Run();

    std::string url_;
    std::string folder_;
    int64_t expectedLength_;
    GlobalSettings settings_;
    std::unique_ptr<HttpClient> http_;
    std::thread thread_;
    std::atomic<int64_t> lastTold_{-1};
};

}  // namespace pw
