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

// Where an enclosure of a feed is saved: the feed's content folder (the
// FeaturePathName setting with the feed's title), and a file name made
// from the address's last part, which can never lead out of that folder.
std::string EnclosureFolder(const std::string& homeFolder, const GlobalSettings& settings,
                            const std::string& feedTitle);
std::string EnclosureFileName(const std::string& url);

// One enclosure download on a thread of its own, through the engine's HTTP
// client with the download limits, proxy and user agent of the settings.
// The file is written beside its final name and renamed once complete, so a
// broken download never looks like a finished one. Progress and the end are
// told on the thread that made the object; destroying it aborts the
// transfer and waits for the thread.
class EnclosureDownload : public QObject {
    Q_OBJECT
  public:
    EnclosureDownload(std::string url, std::string folder, const std::string& fileName,
                      const GlobalSettings& settings, QObject* parent = nullptr);
    ~EnclosureDownload() override;

    void Start();
    void Abort();
    const std::string& TargetPath() const { return target_; }

  signals:
    void Progress(qint64 received);
    // `message` is the saved file's path, or why it failed.
    void Finished(bool ok, const QString& message);

  private:
    void Run();

    std::string url_;
    std::string folder_;
    std::string target_;
    GlobalSettings settings_;
    std::unique_ptr<HttpClient> http_;
    std::thread thread_;
    std::atomic<int64_t> lastTold_{-1};
};

}  // namespace pw
