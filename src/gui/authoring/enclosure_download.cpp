#include "gui/authoring/enclosure_download.h"

#include <stdio.h>

#include <QMetaObject>
#include <QPointer>
#include <QUrl>

#include <chrono>
#include <fstream>

#include "core/base/paths.h"
#include "core/base/text.h"
#include "core/engine/http_client.h"
#include "core/engine/routine_rules.h"
#include "core/engine/substitution.h"

namespace pw {

namespace {

// Progress is told to the window in steps this large (or at the end).
constexpr int64_t kProgressStep = 64 * 1024;
constexpr size_t kMaxFileName = 200;

}  // namespace

std::string EnclosureFolder(const std::string& homeFolder, const GlobalSettings& settings,
                            const std::string& feedTitle) {
    const std::string title = PathSafeTitle(feedTitle);
    SubstitutionValues values;
    values.title = title;
    values.homeFolder = homeFolder;
    values.featurePathName = settings.FeaturePathName;
    values.supportPathName = settings.SupportPathName;
    const std::string folder = Substitute(settings.FeaturePathName, values);
    return WithTrailingSlash(NormalizePath(FullFolder(homeFolder, SlashPath(folder))));
}

std::string EnclosureFileName(const std::string& url) {
    const QUrl address(QString::fromStdString(url));
    // The decoded last part of the path: "%2F" and ".." become plain
    // characters of one name, never a folder step.
    std::string name = address.fileName(QUrl::FullyDecoded).toStdString();
    name = PathSafeTitle(name);
    if (name == "_" || name.empty()) name = "enclosure";
    return TruncateUtf8(name, kMaxFileName);
}

EnclosureDownload::EnclosureDownload(std::string url, std::string folder,
                                     const std::string& fileName, const GlobalSettings& settings,
                                     QObject* parent)
    : QObject(parent),
      url_(std::move(url)),
      folder_(std::move(folder)),
      target_(folder_ + fileName),
      settings_(settings),
      http_(std::make_unique<HttpClient>()) {}

EnclosureDownload::~EnclosureDownload() {
    Abort();
    if (thread_.joinable()) thread_.join();
}

void EnclosureDownload::Start() {
    if (thread_.joinable()) return;
    thread_ = std::thread([this] { Run(); });
}

void EnclosureDownload::Abort() {
    http_->RequestAbort();
}

void EnclosureDownload::Run() {
    const QPointer<EnclosureDownload> self(this);
    auto finish = [this, self](bool ok, const std::string& message) {
        QMetaObject::invokeMethod(
            this,
            [this, self, ok, text = QString::fromStdString(message)] {
                if (self) emit Finished(ok, text);
            },
            Qt::QueuedConnection);
    };
    if (!ForceFolders(folder_)) {
        finish(false, "Cannot create the folder " + folder_);
        return;
    }
    const std::string part = target_ + ".part";
    std::ofstream file(part, std::ios::binary | std::ios::trunc);
    if (!file) {
        finish(false, "Cannot write " + part);
        return;
    }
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
    HttpTimeouts timeouts;
    timeouts.total = std::chrono::seconds(settings_.REQUEST_TIMEOUT);
    timeouts.maxBody = static_cast<uint64_t>(settings_.MAX_DOWNLOAD_MB) << 20;
    http_->SetTimeouts(timeouts);
    http_->SetProgressHandler([this](uint64_t bytes) {
        const auto received = static_cast<int64_t>(bytes);
        if (received - lastTold_.load() < kProgressStep) return;
        lastTold_ = received;
        QMetaObject::invokeMethod(
            this, [this, received] { emit Progress(received); }, Qt::QueuedConnection);
    });
    HttpRequest request;
    request.url = url_;
    request.userAgent = settings_.UserAgent;
    const HttpResult result = http_->Get(request, [&file](std::string_view piece) {
        file.write(piece.data(), static_cast<std::streamsize>(piece.size()));
        return bool(file);
    });
    file.close();
    if (!result.ok || !file) {
        ::remove(part.c_str());
        finish(false, result.ok ? "Cannot write " + part : result.error);
        return;
    }
    if (::rename(part.c_str(), target_.c_str()) != 0) {
        ::remove(part.c_str());
        finish(false, "Cannot write " + target_);
        return;
    }
    finish(true, target_);
}

}  // namespace pw
