// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <deque>
#include <string>
#include <vector>

class QLocalServer;
class QLocalSocket;

namespace pw {

// How a second start talks to the running window: one line "restore", then
// one line "import <path>" per bookmark file to import. In a path a
// backslash is sent as "\\" and a line break as "\n", so every path
// arrives whole.
struct InstanceRequest {
    enum Kind { Restore, Import } kind = Restore;
    QString path;  // for Import
    bool operator==(const InstanceRequest&) const = default;
};

QByteArray EncodeInstanceRequests(const QStringList& importPaths);
// Takes the complete lines off the front of `buffer` (a partial last line
// stays) and returns the requests among them; unknown lines are skipped.
std::vector<InstanceRequest> TakeInstanceRequests(QByteArray& buffer);

// The window's socket: one per user and home folder, so windows on
// different homes never take each other's requests.
QString WindowSocketName(const std::string& internalName, const std::string& homeFolder);

// Hands the restore request and the import paths to the running window.
// Keeps trying for up to `waitMs` (the first start may not listen yet).
// Returns whether it answered.
bool ForwardToRunningInstance(const QString& socketName, const QStringList& importPaths,
                              int waitMs = 5000);

// The running window's end of the channel. Requests that arrive before
// Deliver() are kept and handed over then.
class InstanceServer : public QObject {
    Q_OBJECT
  public:
    explicit InstanceServer(QString socketName, QObject* parent = nullptr);
    ~InstanceServer() override;

    // Listens on the socket, only for this user. The caller holds the
    // home's instance lock, so a socket file left by an ended run is
    // removed first. False (see ErrorString) when it cannot listen.
    bool Listen();
    QString ErrorString() const;
    // From now on requests are signalled as they come; the kept ones follow
    // at once.
    void Deliver();
    // Requests kept until Deliver().
    size_t KeptCount() const { return kept_.size(); }

  signals:
    void RestoreRequested();
    void ImportRequested(const QString& path);

  private:
    void Accept();
    void Read(QLocalSocket* socket);
    void HandOver();
    void Dispatch(const InstanceRequest& request);

    QString name_;
    QLocalServer* server_;
    bool delivering_ = false;
    std::vector<InstanceRequest> kept_;
    // Read, not yet handed over.
    std::deque<InstanceRequest> queue_;
    bool handOverQueued_ = false;
    bool handingOver_ = false;
};

}  // namespace pw
