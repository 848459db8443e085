#pragma once
// Servers on 127.0.0.1 for the online tests: an HTTP server that answers
// from a handler, and an SMTP sink that keeps the mails it received. Both run
// in the test's thread; the program's requests let events through while
// they wait, so they are served as they go.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <functional>

class LocalHttpServer {
 public:
  struct Response {
    int Status = 200;
    QByteArray Reason = "OK";
    QByteArray ContentType = "text/html";  // empty: no Content-Type header
    QByteArray Body;
    QList<QByteArray> ExtraHeaders;
    bool NeverAnswer = false;  // keep the connection open without a reply
  };
  using Handler = std::function<Response(const QByteArray& target)>;

  explicit LocalHttpServer(Handler handler) : handler_(std::move(handler)) {
    server_.listen(QHostAddress::LocalHost);
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* socket = server_.nextPendingConnection()) {
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { Serve(socket); });
      }
    });
  }
  QString Base() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }
  QList<QByteArray> targets;  // the request targets in order
  QList<QByteArray> requests;  // the whole request heads

 private:
  void Serve(QTcpSocket* socket) {
    QByteArray& buffer = pending_[socket];
    buffer += socket->readAll();
    const int end = buffer.indexOf("\r\n\r\n");
    if (end < 0) return;
    const QByteArray head = buffer.left(end);
    pending_.remove(socket);
    const QList<QByteArray> words = head.left(head.indexOf("\r\n")).split(' ');
    const QByteArray target = words.value(1);
    targets << target;
    requests << head;
    const Response response = handler_(target);
    if (response.NeverAnswer) return;
    QByteArray reply = "HTTP/1.1 " + QByteArray::number(response.Status) + " " + response.Reason + "\r\n";
    if (!response.ContentType.isEmpty()) reply += "Content-Type: " + response.ContentType + "\r\n";
    for (const QByteArray& header : response.ExtraHeaders) reply += header + "\r\n";
    reply += "Content-Length: " + QByteArray::number(response.Body.size()) + "\r\nConnection: close\r\n\r\n";
    reply += response.Body;
    socket->write(reply);
    socket->disconnectFromHost();
  }

  QTcpServer server_;
  Handler handler_;
  QHash<QTcpSocket*, QByteArray> pending_;
};

// A port on 127.0.0.1 where nobody listens.
inline quint16 RefusedLocalPort() {
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost);
  const quint16 port = probe.serverPort();
  probe.close();
  return port;
}

class LocalSmtpSink {
 public:
  struct Mail {
    QByteArray From;
    QList<QByteArray> To;
    QByteArray Data;  // the message, dots unstuffed, without the closing "."
  };

  LocalSmtpSink() {
    server_.listen(QHostAddress::LocalHost);
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* socket = server_.nextPendingConnection()) {
        sessions_[socket] = Session{};
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { Read(socket); });
        socket->write("220 sink ESMTP\r\n");
      }
    });
  }
  QString Server() const { return QStringLiteral("127.0.0.1:%1").arg(server_.serverPort()); }

  bool RequireLogin = false;  // answers MAIL FROM with 530
  int DataReplyDelayMs = 0;   // waits this long before the 354 to DATA
  QList<Mail> mails;          // the delivered mails
  QList<QByteArray> commands;

 private:
  struct Session {
    QByteArray Buffer;
    bool InData = false;
    Mail Current;
  };

  void Read(QTcpSocket* socket) {
    Session& session = sessions_[socket];
    session.Buffer += socket->readAll();
    int end;
    while ((end = session.Buffer.indexOf("\r\n")) >= 0) {
      QByteArray line = session.Buffer.left(end);
      session.Buffer.remove(0, end + 2);
      if (session.InData) {
        if (line == ".") {
          session.InData = false;
          mails << session.Current;
          session.Current = Mail{};
          socket->write("250 OK queued\r\n");
        } else {
          if (line.startsWith('.')) line.remove(0, 1);
          session.Current.Data += line + "\r\n";
        }
        continue;
      }
      commands << line;
      const QByteArray verb = line.left(4).toUpper();
      if (verb == "EHLO") {
        socket->write("250-sink\r\n250 8BITMIME\r\n");
      } else if (verb == "HELO") {
        socket->write("250 sink\r\n");
      } else if (verb == "MAIL") {
        if (RequireLogin) {
          socket->write("530 5.7.0 Authentication required\r\n");
        } else {
          session.Current.From = line.mid(line.indexOf(':') + 1).trimmed();
          socket->write("250 OK\r\n");
        }
      } else if (verb == "RCPT") {
        session.Current.To << line.mid(line.indexOf(':') + 1).trimmed();
        socket->write("250 OK\r\n");
      } else if (verb == "DATA") {
        session.InData = true;
        QPointer<QTcpSocket> guard(socket);
        if (DataReplyDelayMs > 0)
          QTimer::singleShot(DataReplyDelayMs, [guard] {
            if (guard) guard->write("354 go ahead\r\n");
          });
        else
          socket->write("354 go ahead\r\n");
      } else if (verb == "QUIT") {
        socket->write("221 bye\r\n");
        socket->disconnectFromHost();
      } else {
        socket->write("250 OK\r\n");
      }
    }
  }

  QTcpServer server_;
  QHash<QTcpSocket*, Session> sessions_;
};
