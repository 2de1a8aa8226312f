#include "tests/support/static_server.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTcpServer>
#include <QTcpSocket>

#include <atomic>

class StaticServer::Worker : public QObject {
public:
    explicit Worker(const QString& root)
        : FRoot(QDir(root).canonicalPath())
    {
    }

    quint16 Listen()
    {
        FServer = new QTcpServer(this);
        QObject::connect(FServer, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = FServer->nextPendingConnection())
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { Answer(*socket); });
        });
        return FServer->listen(QHostAddress::LocalHost, 0) ? FServer->serverPort() : 0;
    }

    std::atomic<qint64> sent {0};

private:
    // One request per connection: GET of a file under the root.
    void Answer(QTcpSocket& socket)
    {
        QByteArray& request = FRequests[&socket];
        request += socket.readAll();
        if (!request.contains("\r\n\r\n"))
            return;
        const QList<QByteArray> line = request.left(request.indexOf("\r\n")).split(' ');
        FRequests.remove(&socket);
        const QString path = line.size() == 3 && line[0] == "GET"
            ? QUrl(QString::fromLatin1(line[1])).path(QUrl::FullyDecoded)
            : QString();
        QFile file(QFileInfo(FRoot + path).canonicalFilePath());
        const bool inside = !path.isEmpty() && file.fileName().startsWith(FRoot + QLatin1Char('/'));
        if (inside && file.open(QIODevice::ReadOnly)) {
            const QByteArray body = file.readAll();
            socket.write("HTTP/1.1 200 OK\r\nContent-Type: " + TypeOf(file.fileName())
                + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n");
            socket.write(body);
            sent += body.size();
        } else {
            socket.write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        }
        QObject::connect(&socket, &QTcpSocket::disconnected, &socket, &QObject::deleteLater);
        socket.disconnectFromHost();
    }

    static QByteArray TypeOf(const QString& name)
    {
        static const QHash<QString, QByteArray> types {
            {QStringLiteral("html"), "text/html; charset=utf-8"},
            {QStringLiteral("js"), "text/javascript"},
            {QStringLiteral("wasm"), "application/wasm"},
            {QStringLiteral("png"), "image/png"},
            {QStringLiteral("svg"), "image/svg+xml"},
        };
        return types.value(QFileInfo(name).suffix(), "application/octet-stream");
    }

    QString FRoot;
    QTcpServer* FServer = nullptr;
    QHash<QTcpSocket*, QByteArray> FRequests;
};

StaticServer::StaticServer(const QString& root)
    : FWorker(new Worker(root))
{
    FWorker->moveToThread(&FThread);
    QObject::connect(&FThread, &QThread::finished, FWorker, &QObject::deleteLater);
    FThread.start();
    QMetaObject::invokeMethod(FWorker, &Worker::Listen, Qt::BlockingQueuedConnection, &FPort);
}

StaticServer::~StaticServer()
{
    FThread.quit();
    FThread.wait();
}

QUrl StaticServer::Url(const QString& path) const
{
    return QUrl {QStringLiteral("http://127.0.0.1:%1/%2").arg(FPort).arg(path)};
}

qint64 StaticServer::BytesSent() const
{
    return FWorker->sent;
}
