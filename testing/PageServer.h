// A small HTTP server for the web view tests: it listens on 127.0.0.1 with
// a port of the system's choice and answers each GET or POST with the page
// held for its path (404 for any other path), then closes the connection.
// It keeps the bodies of posts. It runs on the test's event loop.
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
  // The bodies of the posts, in order.
  const std::vector<std::string>& Posts() const { return posts_; }

 private:
  static qsizetype ContentLength(const QByteArray& head) {
    for (const QByteArray& line : head.split('\n')) {
      if (line.toLower().startsWith("content-length:")) return line.mid(15).trimmed().toLongLong();
    }
    return 0;
  }

  void Answer(QTcpSocket& socket) {
    QByteArray& request = pending_[&socket];
    request += socket.readAll();
    const qsizetype headEnd = request.indexOf("\r\n\r\n");
    if (headEnd < 0) return;
    const QByteArray posted = request.mid(headEnd + 4);
    if (posted.size() < ContentLength(request.left(headEnd))) return;
    const QList<QByteArray> words = request.left(request.indexOf("\r\n")).split(' ');
    const std::string path = words.size() >= 2 ? words[1].toStdString() : "";
    pending_.erase(&socket);
    requests_.push_back(path);
    if (words[0] == "POST") posts_.push_back(posted.toStdString());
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
  std::vector<std::string> posts_;
};

}  // namespace hollis::test
