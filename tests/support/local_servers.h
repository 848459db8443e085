#pragma once
// Servers on 127.0.0.1 for the online tests: an HTTP server that answers
// from a handler, in the test's thread (the program's requests let events
// through while they wait), and an SMTP sink that keeps the mails it
// received.

#include <QByteArray>
#include <QEventLoop>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QWaitCondition>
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
    // >= 0: the Content-Length sent instead of the body's size; a larger one
    // leaves the connection open after the body (a stall after the headers).
    qint64 DeclaredLength = -1;
    bool NoContentLength = false;  // the body ends when the connection closes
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
  QList<QByteArray> targets;   // the request targets in order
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
    if (!response.NoContentLength) {
      const qint64 length = response.DeclaredLength >= 0 ? response.DeclaredLength : response.Body.size();
      reply += "Content-Length: " + QByteArray::number(length) + "\r\n";
    }
    reply += "Connection: close\r\n\r\n";
    reply += response.Body;
    socket->write(reply);
    if (response.DeclaredLength <= response.Body.size()) socket->disconnectFromHost();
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

// The sink runs in a thread of its own: libcurl waits for the reply to the
// mail's closing line without letting events through.
class LocalSmtpSink {
 public:
  struct Mail {
    QByteArray From;
    QList<QByteArray> To;
    QByteArray Data;  // the message, dots unstuffed, without the closing "."
  };

  // requireLogin answers MAIL FROM with 530; dataReplyDelayMs waits this
  // long before the 354 to DATA.
  explicit LocalSmtpSink(bool requireLogin = false, int dataReplyDelayMs = 0)
      : requireLogin_(requireLogin), dataReplyDelayMs_(dataReplyDelayMs) {
    thread_ = QThread::create([this] { Run(); });
    QMutexLocker lock(&mutex_);
    thread_->start();
    ready_.wait(&mutex_);
  }
  ~LocalSmtpSink() {
    if (loop_) QMetaObject::invokeMethod(loop_, [loop = loop_] { loop->quit(); });
    thread_->wait();
    delete thread_;
  }
  QString Server() const { return QStringLiteral("127.0.0.1:%1").arg(port_); }

  QList<Mail> mails() const {
    QMutexLocker lock(&mutex_);
    return mails_;
  }
  QList<QByteArray> commands() const {
    QMutexLocker lock(&mutex_);
    return commands_;
  }
  // Connections that have ended (the client closed or quit).
  int closedSessions() const {
    QMutexLocker lock(&mutex_);
    return closed_;
  }

 private:
  struct Session {
    QByteArray Buffer;
    bool InData = false;
    Mail Current;
  };

  void Run() {
    QEventLoop loop;
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    QHash<QTcpSocket*, Session> sessions;
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
      while (QTcpSocket* socket = server.nextPendingConnection()) {
        sessions[socket] = Session{};
        QObject::connect(socket, &QTcpSocket::readyRead, socket,
                         [this, socket, &sessions] { Read(socket, sessions[socket]); });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, [this] {
          QMutexLocker lock(&mutex_);
          ++closed_;
        });
        socket->write("220 sink ESMTP\r\n");
      }
    });
    {
      QMutexLocker lock(&mutex_);
      port_ = server.serverPort();
      loop_ = &loop;
      ready_.wakeAll();
    }
    loop.exec();
  }

  void Read(QTcpSocket* socket, Session& session) {
    session.Buffer += socket->readAll();
    int end;
    while ((end = session.Buffer.indexOf("\r\n")) >= 0) {
      QByteArray line = session.Buffer.left(end);
      session.Buffer.remove(0, end + 2);
      if (session.InData) {
        if (line == ".") {
          session.InData = false;
          {
            QMutexLocker lock(&mutex_);
            mails_ << session.Current;
          }
          session.Current = Mail{};
          socket->write("250 OK queued\r\n");
        } else {
          if (line.startsWith('.')) line.remove(0, 1);
          session.Current.Data += line + "\r\n";
        }
        continue;
      }
      {
        QMutexLocker lock(&mutex_);
        commands_ << line;
      }
      const QByteArray verb = line.left(4).toUpper();
      if (verb == "EHLO") {
        socket->write("250-sink\r\n250 8BITMIME\r\n");
      } else if (verb == "HELO") {
        socket->write("250 sink\r\n");
      } else if (verb == "MAIL") {
        if (requireLogin_) {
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
        if (dataReplyDelayMs_ > 0)
          QTimer::singleShot(dataReplyDelayMs_, socket, [guard] {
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

  const bool requireLogin_;
  const int dataReplyDelayMs_;
  QThread* thread_ = nullptr;
  QEventLoop* loop_ = nullptr;
  quint16 port_ = 0;
  mutable QMutex mutex_;
  QWaitCondition ready_;
  QList<Mail> mails_;
  QList<QByteArray> commands_;
  int closed_ = 0;
};
