#include "platform/os/FrontRequest.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>

namespace os {

namespace {

const QByteArray kRequest = QByteArrayLiteral("front\n");
const QByteArray kAnswer = QByteArrayLiteral("ok\n");
// A holder that is running answers at once; these only keep a copy that
// is not answering (stopped, or busy without its event loop) from holding
// up the one that asks.
constexpr int kConnectWaitMs = 5000;
constexpr int kAnswerWaitMs = 10000;

// The program's name in letters and digits only.
QString namePrefix()
{
    QString prefix;
    for (const QChar c : QCoreApplication::applicationName().toLower())
        if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            prefix += c;
    return prefix.isEmpty() ? QStringLiteral("front") : prefix + QStringLiteral("-front");
}

} // namespace

QString frontRequestName(const QString& heldPath)
{
    const QFileInfo file(heldPath);
    QString path = file.canonicalFilePath();
    if (path.isEmpty()) path = file.absoluteFilePath();
    const QByteArray digest = QCryptographicHash::hash(QFile::encodeName(path), QCryptographicHash::Sha256);
    // The user's own folder for such sockets, the same for each of their
    // processes whatever their temporary folder.
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + QLatin1Char('/') + namePrefix() +
           QLatin1Char('-') + QString::fromLatin1(digest.left(12).toHex());
}

FrontRequests::FrontRequests(const QString& heldPath, std::function<void()> onRequest)
    : server_(std::make_unique<QLocalServer>()), onRequest_(std::move(onRequest))
{
    const QString name = frontRequestName(heldPath);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // Only the holder listens: a name still there is a killed holder's.
    QLocalServer::removeServer(name);
    if (!server_->listen(name)) return;
    QLocalServer* server = server_.get();
    QObject::connect(server, &QLocalServer::newConnection, server, [this, server] {
        while (QLocalSocket* caller = server->nextPendingConnection()) {
            QObject::connect(caller, &QLocalSocket::disconnected, caller, &QObject::deleteLater);
            QObject::connect(caller, &QLocalSocket::readyRead, caller, [this, server, caller] {
                if (!caller->canReadLine()) return;
                const bool asked = caller->readLine() == kRequest;
                if (asked) {
                    caller->write(kAnswer);
                    caller->flush();
                }
                caller->disconnectFromServer();
                if (asked)
                    QTimer::singleShot(0, server, [this] {
                        if (onRequest_) onRequest_();
                    });
            });
        }
    });
}

FrontRequests::~FrontRequests() = default;

bool FrontRequests::listening() const { return server_ && server_->isListening(); }

bool askHolderToComeToFront(const QString& heldPath)
{
    QLocalSocket socket;
    socket.connectToServer(frontRequestName(heldPath));
    if (!socket.waitForConnected(kConnectWaitMs)) return false;
    socket.write(kRequest);
    if (!socket.waitForBytesWritten(kAnswerWaitMs)) return false;
    QByteArray answer;
    while (!answer.contains('\n') && socket.waitForReadyRead(kAnswerWaitMs)) answer += socket.readAll();
    answer += socket.readAll();
    return answer == kAnswer;
}

} // namespace os
