// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/views/viewer_schemes.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QtGlobal>
#include <functional>
#include <string>
#include <utility>

#include "core/app/global_startup.h"
#include "gui/shell/translations.h"

// Resources of a static library must be named once from its code.
static void InitContentViewsResources() {
    // The macro must be expanded outside any namespace, because it declares the resource's init
    // function itself; that is why this helper stands before namespace pw.
    Q_INIT_RESOURCE(gui);
}

namespace pw {

namespace {

constexpr char kResScheme[] = "res";
constexpr char kIntScheme[] = "int";
// Placeholder in the page text; requestStarted replaces each occurrence with server_ before the
// page goes out.
constexpr char kServerCode[] = "%FEATURESERVER%";

// Serves the pages in the resources' "html" folder by the name at the end of
// the address, with the server address put in.
class ResourceSchemeHandler : public QWebEngineUrlSchemeHandler {
  public:
    explicit ResourceSchemeHandler(QObject* parent) : QWebEngineUrlSchemeHandler(parent) {}
    void SetFeatureServer(const QString& server) {
        // Kept without trailing slashes ("host//" becomes "host"), so a page can write its own
        // slash after the placeholder without doubling it.
        server_ = server;
        while (server_.endsWith('/')) server_.chop(1);
    }

    void requestStarted(QWebEngineUrlRequestJob* job) override {
        const QString name = ResourcePageName(job->requestUrl().toString());
        // ResourcePageName returns upper case, while resource paths are case-sensitive and stored
        // in lower case: START is looked up as start.htm.
        QFile file(PagePath(name.toLower()));
        if (name.isEmpty() || !file.open(QIODevice::ReadOnly)) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        QByteArray page = file.readAll();
        page.replace(kServerCode, server_.toUtf8());
        // The reply is read after this function returns, so the buffer must outlive it. As a child
        // of the job it is deleted together with the job.
        auto* buffer = new QBuffer(job);
        buffer->setData(page);
        buffer->open(QIODevice::ReadOnly);
        job->reply("text/html", buffer);
    }

  private:
    // The page in the window's language where there is a copy in it
    // (start.de.htm beside start.htm), else the English one.
    static QString PagePath(const QString& name) {
        const QString language = CatalogueLanguage(QLocale());
        if (!language.isEmpty()) {
            // Goes from the most specific language to the plainer one. For "pt_BR",
            // start.pt_BR.htm is tried, then start.pt.htm, then the loop ends and start.htm is
            // used. The cut is -1 without an underscore and 0 with a leading one; stopping there
            // keeps an empty language from being tried.
            for (QString tried = language;;) {
                QString translated = ":/html/" + name + "." + tried + ".htm";
                if (QFile::exists(translated)) return translated;
                const qsizetype cut = tried.lastIndexOf('_');
                if (cut <= 0) break;
                tried.truncate(cut);
            }
        }
        return ":/html/" + name + ".htm";
    }

    QString server_;
};

// Files of the home for the viewer: read-only, only inside the places, and
// every HTML page with the policy that keeps its scripts from running.
class ItemSchemeHandler : public QWebEngineUrlSchemeHandler {
  public:
    explicit ItemSchemeHandler(QObject* parent) : QWebEngineUrlSchemeHandler(parent) {}
    // Replaces both settings as a whole. They are read anew for each request, so a change reaches
    // the next load, while a page already delivered keeps the policy it was sent with.
    void Set(const ItemPlaces& places, bool remoteImages) {
        places_ = places;
        remoteImages_ = remoteImages;
    }
    void SetLog(std::function<void(const std::string&)> log) { log_ = std::move(log); }

    void requestStarted(QWebEngineUrlRequestJob* job) override {
        const QUrl url = job->requestUrl();
        // Any method but GET and any host but "home" is refused before the path is looked at.
        if (job->requestMethod() != "GET" || url.host() != QLatin1String("home")) {
            job->fail(QWebEngineUrlRequestJob::RequestDenied);
            return;
        }
        // Bundled templates live in the resources, not in the home, so their prefix must be caught
        // before ServableItemFile judges the path as a file. Comparing the decoded path makes a
        // percent-encoded spelling match too.
        if (url.path(QUrl::FullyDecoded)
                .startsWith(QLatin1String(kBundledTemplatePath.data(),
                                          qsizetype(kBundledTemplatePath.size())))) {
            ServeBundledTemplate(job, url);
            return;
        }
        // An empty result means the path may not be served. It is answered like a file that does
        // not open, so the page cannot tell the two cases apart.
        const std::string file =
            ServableItemFile(url.path(QUrl::FullyDecoded).toStdString(), places_);
        if (file.empty()) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        QFile in(QString::fromStdString(file));
        if (!in.open(QIODevice::ReadOnly)) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        QByteArray data = in.readAll();
        const QByteArray type = ContentType(QString::fromStdString(file));
        // Only HTML is rewritten; every other type goes out byte for byte. The type comes from the
        // extension alone, so the content is not examined.
        if (type == "text/html") {
            const std::string page =
                WithItemPolicy(data.toStdString(), ItemPagePolicy(remoteImages_));
            data = QByteArray::fromStdString(page);
        }
        auto* buffer = new QBuffer(job);
        buffer->setData(data);
        buffer->open(QIODevice::ReadOnly);
        job->reply(type, buffer);
    }

  private:
    // The viewer's script asks for a bundled template only when the chosen
    // one would not load or transform, so every answer here is worth a line
    // in the log.
    void ServeBundledTemplate(QWebEngineUrlRequestJob* job, const QUrl& url) {
        const std::string name = BundledTemplateName(url.path(QUrl::FullyDecoded).toStdString());
        QFile in(":/templates/" + QString::fromStdString(name));
        // An empty name is tested before the open, since the path would then be just the templates
        // folder.
        if (name.empty() || !in.open(QIODevice::ReadOnly)) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        // Reached only once the template has opened, so a failed request logs nothing. The check
        // is needed because log_ stays empty until SetLog, and calling an empty std::function
        // throws.
        if (log_) {
            log_("The chosen feed template could not be used; the bundled " + name +
                 " is shown instead");
        }
        auto* buffer = new QBuffer(job);
        buffer->setData(in.readAll());
        buffer->open(QIODevice::ReadOnly);
        job->reply("text/xml", buffer);
    }

    // By the file's extension; what is not known is plain bytes, which the
    // engine never runs.
    static QByteArray ContentType(const QString& file) {
        // Takes the text after the last dot of the whole path: "/a/feed.XML" gives "xml". Without
        // a dot the section is the entire path, which matches nothing below and ends as plain
        // bytes.
        const QString ext = file.section('.', -1).toLower();
        if (ext == "htm" || ext == "html") return "text/html";
        if (ext == "xml" || ext == "xsl" || ext == "rss" || ext == "rdf" || ext == "atom")
            return "text/xml";
        if (ext == "css") return "text/css";
        if (ext == "gif") return "image/gif";
        if (ext == "png") return "image/png";
        if (ext == "jpg" || ext == "jpeg" || ext == "jpe") return "image/jpeg";
        if (ext == "webp") return "image/webp";
        if (ext == "bmp") return "image/bmp";
        if (ext == "ico") return "image/x-icon";
        if (ext == "txt") return "text/plain";
        return "application/octet-stream";
    }

    ItemPlaces places_;
    // In force until Set is called, for instance when SetTemplateFallbackLog was the one to create
    // the handler.
    bool remoteImages_ = true;
    std::function<void(const std::string&)> log_;
};

// "int:" addresses are commands; nothing is ever loaded from them.
class InternalSchemeHandler : public QWebEngineUrlSchemeHandler {
  public:
    explicit InternalSchemeHandler(QObject* parent) : QWebEngineUrlSchemeHandler(parent) {}
    void requestStarted(QWebEngineUrlRequestJob* job) override {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
    }
};

}  // namespace

void LoadViewResources() {
    // The initialiser of a local static runs once, on the first call; later calls pass straight
    // over it.
    static const bool loaded = [] {
        InitContentViewsResources();
        return true;
    }();
    (void)loaded;
}

void RegisterViewerSchemes() {
    static bool registered = false;
    if (registered) return;
    // Qt WebEngine takes custom schemes only before the application object exists. The flag is
    // still false on this path, so each late call warns again.
    if (QCoreApplication::instance() != nullptr) {
        qWarning("RegisterViewerSchemes must run before the application object is created");
        return;
    }
    registered = true;
    QWebEngineUrlScheme res(kResScheme);
    // Path syntax has no host part: everything after the scheme is path, which suits an address
    // built from the program's file path.
    res.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    // Not a local scheme: a link of an item page may open the program's pages,
    // and they need no files.
    res.setFlags(QWebEngineUrlScheme::SecureScheme);
    QWebEngineUrlScheme::registerScheme(res);
    QWebEngineUrlScheme item(kItemScheme);
    // Host syntax gives the address a host but no port; ItemSchemeHandler relies on that host
    // being "home".
    item.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    item.setDefaultPort(QWebEngineUrlScheme::PortUnspecified);
    item.setFlags(QWebEngineUrlScheme::SecureScheme);
    QWebEngineUrlScheme::registerScheme(item);
    QWebEngineUrlScheme internal(kIntScheme);
    internal.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    QWebEngineUrlScheme::registerScheme(internal);
    // The web view shares its drawing context with the widgets.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

void InstallViewerSchemes(QWebEngineProfile* profile, const QString& featureServer) {
    // The profile hands its handler out as const, but SetFeatureServer must change it. The cast
    // gives null when no handler is installed yet, which leads to the creation below.
    auto* res = dynamic_cast<ResourceSchemeHandler*>(
        const_cast<QWebEngineUrlSchemeHandler*>(profile->urlSchemeHandler(kResScheme)));
    if (res == nullptr) {
        // Installing does not pass ownership to the profile; making the profile the parent is what
        // deletes the handler with it.
        res = new ResourceSchemeHandler(profile);
        profile->installUrlSchemeHandler(kResScheme, res);
    }
    // Outside the condition on purpose: a repeated call installs nothing new but still updates the
    // server address.
    res->SetFeatureServer(featureServer);
    if (profile->urlSchemeHandler(kIntScheme) == nullptr) {
        profile->installUrlSchemeHandler(kIntScheme, new InternalSchemeHandler(profile));
    }
}

namespace {

// Finds the profile's item handler or creates it. Both setters below go through here, so they may
// be called in either order and share one handler.
ItemSchemeHandler* ItemHandlerOf(QWebEngineProfile* profile) {
    auto* item = dynamic_cast<ItemSchemeHandler*>(
        const_cast<QWebEngineUrlSchemeHandler*>(profile->urlSchemeHandler(kItemScheme)));
    if (item == nullptr) {
        item = new ItemSchemeHandler(profile);
        profile->installUrlSchemeHandler(kItemScheme, item);
    }
    return item;
}

}  // namespace

void SetItemPlaces(QWebEngineProfile* profile, const ItemPlaces& places, bool remoteImages) {
    ItemHandlerOf(profile)->Set(places, remoteImages);
}

void SetTemplateFallbackLog(QWebEngineProfile* profile,
                            std::function<void(const std::string&)> log) {
    ItemHandlerOf(profile)->SetLog(std::move(log));
}

QString ResourcePageUrl(const QString& name) {
    QString program = QString::fromStdString(TheStartup().ExePath);
    // The startup's path comes first; Qt's own is the fallback when that is empty.
    // ResourcePageName ignores this part, so either yields an address that reads back to the same
    // name.
    if (program.isEmpty()) program = QCoreApplication::applicationFilePath();
    return QString(kResScheme) + "://" + program + "/HTML/" + name;
}

QString ResourcePageName(const QString& address) {
    // The last match counts, since the program's own path may contain a folder named html. From
    // "/opt/html/app/HTML/start?x=1#top" the 6 characters of "/HTML/" are skipped, leaving
    // "start?x=1#top", which ends as START.
    const qsizetype at = address.lastIndexOf("/HTML/", -1, Qt::CaseInsensitive);
    if (at < 0) return {};
    QString name = address.mid(at + 6);
    // Query and fragment go before the slash test, so a slash inside them does not reject the
    // name. A slash left after that means a subfolder, and the address names no page.
    const qsizetype end = name.indexOf(QRegularExpression("[?#]"));
    if (end >= 0) name.truncate(end);
    if (name.isEmpty() || name.contains('/')) return {};
    return name.toUpper();
}

}  // namespace pw
