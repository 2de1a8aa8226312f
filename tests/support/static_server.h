#pragma once

// A plain static web server, as the page is meant to be served from: the
// files under a folder, over HTTP on 127.0.0.1, with their types. It answers
// from a thread of its own, so that a test may wait for the browser without
// running Qt's event loop, and it counts what it sends.

#include <QString>
#include <QThread>
#include <QUrl>

class StaticServer {
public:
    explicit StaticServer(const QString& root);
    ~StaticServer();
    StaticServer(const StaticServer&) = delete;
    StaticServer& operator=(const StaticServer&) = delete;

    bool Listening() const { return FPort != 0; }
    // The address of the file at path under the root.
    QUrl Url(const QString& path) const;
    // The bytes of the files sent so far.
    qint64 BytesSent() const;

private:
    class Worker;
    QThread FThread;
    Worker* FWorker;
    quint16 FPort = 0;
};
