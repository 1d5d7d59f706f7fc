#include "gui/authoring/enclosure_download.h"

#include <QMetaObject>
#include <QPointer>

#include "core/engine/enclosure_download.h"
#include "core/engine/http_client.h"

namespace pw {

namespace {

// Progress is told to the window in steps this large (or at the end).
constexpr int64_t kProgressStep = 64 * 1024;

}  // namespace

EnclosureDownload::EnclosureDownload(std::string url, std::string folder, int64_t expectedLength,
                                     const GlobalSettings& settings, QObject* parent)
    : QObject(parent),
      url_(std::move(url)),
      folder_(std::move(folder)),
      expectedLength_(expectedLength),
      settings_(settings),
      http_(std::make_unique<HttpClient>()) {}

EnclosureDownload::~EnclosureDownload() {
    Abort();
    if (thread_.joinable()) thread_.join();
}

void EnclosureDownload::Start() {
    if (thread_.joinable()) return;
    ProxySettings proxy;
    proxy.active = settings_.ProxyActive;
    if (proxy.active) {
        proxy.host = settings_.ProxyServer;
        proxy.port = settings_.ProxyPort;
        proxy.basicAuth = settings_.ProxyAuthentication;
        proxy.user = settings_.ProxyUsername;
        proxy.password = settings_.ProxyPassword;
    }
    http_->SetProxy(proxy);
    // The user asked for this one: the engine's limits, not the feed's own
    // size for automatic downloads.
    http_->SetTimeouts(EnclosureTimeouts(settings_, 0));
    thread_ = std::thread([this] { Run(); });
}

void EnclosureDownload::Abort() {
    http_->RequestAbort();
}

void EnclosureDownload::Run() {
    const EnclosureDownloadResult result =
        DownloadEnclosure(*http_, url_, folder_, expectedLength_, [this](uint64_t bytes, uint64_t) {
            const auto received = static_cast<int64_t>(bytes);
            if (received - lastTold_.load() < kProgressStep) return;
            lastTold_ = received;
            QMetaObject::invokeMethod(
                this, [this, received] { emit Progress(received); }, Qt::QueuedConnection);
        });
    // Queued to this object: dropped when it is gone by then.
    QMetaObject::invokeMethod(
        this,
        [this, ok = result.ok,
         text = QString::fromStdString(result.ok ? result.path : result.error)] {
            emit Finished(ok, text);
        },
        Qt::QueuedConnection);
}

}  // namespace pw
