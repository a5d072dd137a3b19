// How trading clients of one user find and address each other: each
// client listens on a Unix-domain socket in the client state folder, named
// after its role and process id ("login.1234" while its login dialog is
// open, "frame.1234" once its main window runs).
//
// A message is one kind byte and its data; the receiver answers one byte,
// '1' when it acted on the message, '0' when not:
//   'C'             close the login dialog or main window (a later client logged in)
//   'P' + 8 bytes   the JY_PEER record {int32 0x1011, int32 window}: the
//                   analysis program's window, handed over by a later client
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <QObject>

class QLocalServer;
class QLocalSocket;

enum class InstanceRole { kLogin, kFrame };

inline constexpr char kInstanceClose = 'C';
inline constexpr char kInstancePeer = 'P';

// What a client does with the messages of later clients.
class CInstanceChannelOwner {
 public:
  virtual ~CInstanceChannelOwner() = default;
  virtual bool OnInstanceClose() = 0;
  virtual bool OnPeerWindow(int32_t window) = 0;
};

class CInstanceChannel : public QObject {
  Q_OBJECT

 public:
  CInstanceChannel(std::string stateFolder, CInstanceChannelOwner* owner);
  ~CInstanceChannel() override;

  // Listens under the role, in place of the role listened under before.
  bool Listen(InstanceRole role);

  // The socket of another live client of that role, or empty. Sockets left
  // by clients that ended are removed on the way.
  static std::string FindEarlierInstance(const std::string& stateFolder, InstanceRole role);
  // Sends a message and waits for the answer; true when the receiver acted.
  static bool Send(const std::string& instance, char kind, int32_t window = 0);

 private:
  void OnConnection();
  void OnReadable(QLocalSocket* socket);

  std::string stateFolder_;
  CInstanceChannelOwner* owner_;  // not owned: the application object, which outlives the channel
  std::unique_ptr<QLocalServer> server_;
};
