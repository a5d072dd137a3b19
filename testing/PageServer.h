// A small HTTP server for the web view tests: it listens on 127.0.0.1 with
// a port of the system's choice and answers each GET with the page held
// for its path (404 for any other path), then closes the connection. It
// runs on the test's event loop.
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <map>
#include <string>
#include <vector>

namespace hollis::test {

class PageServer {
 public:
  PageServer() {
    server_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
      while (QTcpSocket* socket = server_.nextPendingConnection()) {
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { Answer(*socket); });
      }
    });
  }

  // The page served at `path` (UTF-8 HTML).
  void Serve(const std::string& path, const std::string& html) { pages_[path] = html; }
  int Port() const { return server_.serverPort(); }
  // "http://127.0.0.1:<port>" followed by the path.
  std::string Address(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(Port()) + path; }
  // The paths asked for, in order.
  const std::vector<std::string>& Requests() const { return requests_; }

 private:
  void Answer(QTcpSocket& socket) {
    QByteArray& request = pending_[&socket];
    request += socket.readAll();
    if (!request.contains("\r\n\r\n")) return;
    const QList<QByteArray> words = request.left(request.indexOf("\r\n")).split(' ');
    const std::string path = words.size() >= 2 ? words[1].toStdString() : "";
    pending_.erase(&socket);
    requests_.push_back(path);
    const auto page = pages_.find(path);
    const std::string body = page == pages_.end() ? "not found" : page->second;
    const std::string status = page == pages_.end() ? "404 Not Found" : "200 OK";
    const std::string answer = "HTTP/1.1 " + status + "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                               std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    socket.write(answer.data(), static_cast<qint64>(answer.size()));
    socket.disconnectFromHost();
  }

  QTcpServer server_;
  std::map<std::string, std::string> pages_;
  std::map<QTcpSocket*, QByteArray> pending_;
  std::vector<std::string> requests_;
};

}  // namespace hollis::test
