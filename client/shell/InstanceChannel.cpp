/*
 * Lets client processes of one user find and address each other through local sockets in a shared
 * state folder. A process listens on a socket named after its role and process id; another finds
 * it with FindEarlierInstance and passes the path to Send. A message is one kind byte, followed by
 * a record for kInstancePeer, and is answered with "1" or "0". The listening side runs on Qt's
 * signals, while the two static functions block with timeouts.
 */
#include "client/shell/InstanceChannel.h"

#include <filesystem>
#include <unistd.h>

#include <QLocalServer>
#include <QLocalSocket>

#include "common/BridgeRecords.h"

namespace {

// Answers come from a client's event loop, which a modal box may hold
// for a moment.
constexpr int kConnectTimeoutMs = 2000;
constexpr int kAnswerTimeoutMs = 5000;

const char* RoleName(InstanceRole role) { return role == InstanceRole::kLogin ? "login." : "frame."; }

std::string SocketPath(const std::string& folder, InstanceRole role) {
  return folder + "/" + RoleName(role) + std::to_string(getpid());
}

// Sender and receiver must agree on this size. An unknown kind counts as one byte, so it is still
// read and answered with "0".
size_t MessageSize(char kind) { return kind == kInstancePeer ? 1 + sizeof(bridge::BridgePeerRecord) : 1; }

}  // namespace

CInstanceChannel::CInstanceChannel(std::string stateFolder, CInstanceChannelOwner* owner)
    : stateFolder_(std::move(stateFolder)), owner_(owner) {}

CInstanceChannel::~CInstanceChannel() {
  if (server_) server_->close();
}

// A second call closes the first server, so one channel can move from the login role to the frame
// role.
bool CInstanceChannel::Listen(InstanceRole role) {
  if (server_) server_->close();
  server_ = std::make_unique<QLocalServer>();
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  const std::string path = SocketPath(stateFolder_, role);
  // A process that ended abruptly can leave a socket file under a process id that is now in use
  // again; listen would fail on it.
  QLocalServer::removeServer(QString::fromStdString(path));
  connect(server_.get(), &QLocalServer::newConnection, this, &CInstanceChannel::OnConnection);
  return server_->listen(QString::fromStdString(path));
}

void CInstanceChannel::OnConnection() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { OnReadable(socket); });
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    // Bytes that came in before readyRead was connected raise no new signal, so they are looked
    // for here.
    if (socket->bytesAvailable() > 0) OnReadable(socket);
  }
}

void CInstanceChannel::OnReadable(QLocalSocket* socket) {
  // peek leaves the byte in the buffer. A message that is still incomplete stays there whole until
  // the next readyRead.
  const QByteArray head = socket->peek(1);
  if (head.isEmpty() || socket->bytesAvailable() < static_cast<qint64>(MessageSize(head[0]))) return;
  const QByteArray message = socket->read(static_cast<qint64>(MessageSize(head[0])));
  bool acted = false;
  if (message[0] == kInstanceClose) {
    // The answer is flushed before the owner is told, because closing may end the process before
    // the event loop can send it.
    socket->write("1", 1);
    socket->flush();
    owner_->OnInstanceClose();
    return;
  }
  if (message[0] == kInstancePeer) {
    const auto record = bridge::ReadBridgeRecord<bridge::BridgePeerRecord>(
        {reinterpret_cast<const uint8_t*>(message.constData() + 1), sizeof(bridge::BridgePeerRecord)});
    acted = record && record->type == bridge::JY_PEER && owner_->OnPeerWindow(record->window);
  }
  socket->write(acted ? "1" : "0", 1);
  socket->flush();
}

std::string CInstanceChannel::FindEarlierInstance(const std::string& stateFolder, InstanceRole role) {
  const std::string prefix = RoleName(role);
  const std::string own = prefix + std::to_string(getpid());
  std::error_code error;
  // With the error code overload a folder that cannot be opened yields an empty loop, and so the
  // empty "none found" result.
  for (const auto& entry : std::filesystem::directory_iterator(stateFolder, error)) {
    const std::string name = entry.path().filename();
    if (!name.starts_with(prefix) || name == own || !entry.is_socket()) continue;
    QLocalSocket probe;
    probe.connectToServer(QString::fromStdString(entry.path().string()));
    if (probe.waitForConnected(kConnectTimeoutMs)) return entry.path().string();
    // A refused connection means the file exists but nobody listens, so it is a leftover and goes.
    // After a timeout or another error it stays, as its owner may just be busy.
    if (probe.error() == QLocalSocket::ConnectionRefusedError) std::filesystem::remove(entry.path(), error);
  }
  return {};
}

bool CInstanceChannel::Send(const std::string& instance, char kind, int32_t window) {
  QLocalSocket socket;
  socket.connectToServer(QString::fromStdString(instance));
  if (!socket.waitForConnected(kConnectTimeoutMs)) return false;
  QByteArray message(1, kind);
  if (kind == kInstancePeer) {
    const bridge::BridgePeerRecord record{bridge::JY_PEER, window};
    message.append(reinterpret_cast<const char*>(&record), sizeof record);
  }
  socket.write(message);
  if (!socket.waitForBytesWritten(kConnectTimeoutMs)) return false;
  // The timeout holds for each wait. A false result covers a refusal by the other side as well as
  // a missing answer.
  while (socket.bytesAvailable() < 1) {
    if (!socket.waitForReadyRead(kAnswerTimeoutMs)) return false;
  }
  return socket.read(1) == "1";
}
