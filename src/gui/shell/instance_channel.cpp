// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/shell/instance_channel.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QVariant>

#include <cstring>

#include "core/app/instance_lock.h"

namespace pw {

namespace {

// Passes restore and import requests from a second start of the program to the window already
// running, over a local socket. The sending side encodes them as lines and retries the connection
// until a deadline. The receiving side gathers each socket's bytes, cuts complete lines into
// requests and puts them in one queue. That queue is emptied later from the event loop, one
// request at a time, so order is kept even when a signal's receiver runs a nested loop. Until
// delivery is switched on, requests taken from the queue are kept aside.
constexpr const char* kRestore = "restore";
constexpr const char* kImport = "import ";
// A request line longer than this is not ours; the connection is dropped.
constexpr qsizetype kMaxLine = 64 * 1024;

// Works byte by byte on UTF-8, which is sound because neither a backslash nor a line feed occurs
// inside a multi-byte character.
QByteArray EscapePath(const QString& path) {
    QByteArray out;
    for (char c : path.toUtf8()) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

// Reads left to right and consumes each pair whole, so an escaped backslash followed by the letter
// n gives a backslash and an n, not a line break. A lone backslash at the end is kept as it is.
QString UnescapePath(const QByteArray& text) {
    QByteArray out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            ++i;
            out += text[i] == 'n' ? '\n' : text[i];
        } else {
            out += text[i];
        }
    }
    return QString::fromUtf8(out);
}

}  // namespace

QByteArray EncodeInstanceRequests(const QStringList& importPaths) {
    QByteArray out = QByteArray(kRestore) + "\n";
    for (const QString& path : importPaths) out += kImport + EscapePath(path) + "\n";
    return out;
}

std::vector<InstanceRequest> TakeInstanceRequests(QByteArray& buffer) {
    std::vector<InstanceRequest> requests;
    qsizetype start = 0;
    // `start` ends up just past the last line feed. With "restore\nimp" one request is taken,
    // `start` becomes 8 and "imp" stays in the buffer for the next read.
    for (qsizetype end; (end = buffer.indexOf('\n', start)) >= 0; start = end + 1) {
        QByteArray line = buffer.mid(start, end - start);
        if (line.endsWith('\r')) line.chop(1);
        if (line == kRestore) {
            requests.push_back({InstanceRequest::Restore, {}});
        } else if (line.startsWith(kImport) && line.size() > qsizetype(std::strlen(kImport))) {
            requests.push_back(
                {InstanceRequest::Import, UnescapePath(line.mid(qsizetype(std::strlen(kImport))))});
        }
    }
    buffer.remove(0, start);
    return requests;
}

QString WindowSocketName(const std::string& internalName, const std::string& homeFolder) {
    const QByteArray home = QByteArray::fromStdString(homeFolder);
    // Twelve hex digits keep the socket name short. The folder's text is hashed as given, so both
    // starts must spell it the same way.
    const QByteArray digest =
        QCryptographicHash::hash(home, QCryptographicHash::Sha1).toHex().left(12);
    return QString::fromStdString(InstanceSocketName(internalName)) + "-" +
           QString::fromLatin1(digest);
}

bool ForwardToRunningInstance(const QString& socketName, const QStringList& importPaths,
                              int waitMs) {
    QDeadlineTimer deadline(waitMs);
    QLocalSocket socket;
    for (;;) {
        socket.connectToServer(socketName);
        if (socket.waitForConnected(500)) break;
        // Checked only after an attempt, so even a wait of 0 tries once, and the last attempt can
        // run past the deadline.
        if (deadline.hasExpired()) return false;
        socket.abort();
        QThread::msleep(100);
    }
    socket.write(EncodeInstanceRequests(importPaths));
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(2000)) return false;
    }
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(2000);
    return true;
}

InstanceServer::InstanceServer(QString socketName, QObject* parent)
    : QObject(parent), name_(std::move(socketName)), server_(new QLocalServer(this)) {
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &InstanceServer::Accept);
}

InstanceServer::~InstanceServer() {
    server_->close();
}

bool InstanceServer::Listen() {
    if (server_->listen(name_)) return true;
    if (server_->serverError() != QAbstractSocket::AddressInUseError) return false;
    QLocalServer::removeServer(name_);
    return server_->listen(name_);
}

QString InstanceServer::ErrorString() const {
    return server_->errorString();
}

void InstanceServer::Accept() {
    // One signal may stand for several waiting connections, so all of them are taken.
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Read(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
            Read(socket);
            socket->deleteLater();
        });
        // Bytes that came before readyRead was connected raise no new signal, so they are read
        // here.
        Read(socket);
    }
}

void InstanceServer::Read(QLocalSocket* socket) {
    QByteArray buffer = socket->property("pending").toByteArray() + socket->readAll();
    const std::vector<InstanceRequest> requests = TakeInstanceRequests(buffer);
    if (buffer.size() > kMaxLine) {
        socket->abort();
        buffer.clear();
    }
    // The unfinished line travels with its socket, so connections cannot mix their bytes.
    socket->setProperty("pending", buffer);
    if (requests.empty()) return;
    queue_.insert(queue_.end(), requests.begin(), requests.end());
    // The window answers a request with boxes that run their own event loop,
    // in which the socket may be disconnected and deleted: the requests are
    // handed over from the event loop, never from inside the socket's signal.
    if (!handOverQueued_) {
        handOverQueued_ = true;
        QMetaObject::invokeMethod(this, &InstanceServer::HandOver, Qt::QueuedConnection);
    }
}

void InstanceServer::HandOver() {
    handOverQueued_ = false;
    // A request that arrives while one is handed over waits its turn in the
    // loop below.
    if (handingOver_) return;
    handingOver_ = true;
    while (!queue_.empty()) {
        // Copied and popped before the dispatch, because a receiver's event loop may append to the
        // queue meanwhile.
        const InstanceRequest request = queue_.front();
        queue_.pop_front();
        Dispatch(request);
    }
    handingOver_ = false;
}

void InstanceServer::Dispatch(const InstanceRequest& request) {
    if (!delivering_) {
        kept_.push_back(request);
        return;
    }
    if (request.kind == InstanceRequest::Restore)
        emit RestoreRequested();
    else
        emit ImportRequested(request.path);
}

void InstanceServer::Deliver() {
    // Set before the loop, otherwise Dispatch would put each request back into `kept_`.
    delivering_ = true;
    std::vector<InstanceRequest> kept;
    kept.swap(kept_);
    for (const InstanceRequest& request : kept) Dispatch(request);
}

}  // namespace pw
