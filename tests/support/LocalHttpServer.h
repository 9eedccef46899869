/*
 * Runs a loopback HTTP server inside a test. Each accepted socket's bytes build up in its own
 * buffer until the head and a Content-Length body are complete. The request is then stored in
 * `requests` and answered with the front of the queued Answers, or the default 201 when none are
 * left. Queue answers with Then before the client sends, and let the event loop run, since reading
 * happens only in readyRead handlers.
 */
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <deque>
#include <vector>

// An HTTP server on 127.0.0.1 for the tests, never reachable from outside:
// reads each request (request line, headers, a body by Content-Length) and
// answers it as told, in order, or not at all. One request per connection.
class LocalHttpServer {
public:
    struct Answer {
        int status = 201;
        QByteArray reason = "Created";
        QByteArray body;
        bool silent = false;  // accept the request and never answer
    };
    struct Request {
        QByteArray method;
        QByteArray path;
        QMap<QByteArray, QByteArray> headers;  // names in lower case
        QByteArray body;
    };

    LocalHttpServer() {
        // One newConnection signal can cover several pending sockets, so the loop drains them all.
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                sockets_.append(socket);
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { Read(socket); });
            }
        });
        // No port is given, so the system picks a free one; Url reads it back from serverPort.
        listening_ = server_.listen(QHostAddress::LocalHost);
    }

    bool Listening() const { return listening_; }
    QByteArray Url() const {
        return "http://127.0.0.1:" + QByteArray::number(server_.serverPort()) + "/api/telemetry/";
    }
    // A URL on 127.0.0.1 where nothing listens: connections are refused.
    static QByteArray RefusingUrl() {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        const quint16 port = probe.serverPort();
        // Closing the probe leaves the port that was just free with nothing listening on it.
        probe.close();
        return "http://127.0.0.1:" + QByteArray::number(port) + "/api/telemetry/";
    }

    // The next requests are answered so; after these, 201 Created.
    void Then(const Answer& answer) { answers_.push_back(answer); }
    static Answer Status(int status, const QByteArray& reason, const QByteArray& body = {}) {
        return Answer{status, reason, body, false};
    }
    static Answer Silence() { return Answer{0, {}, {}, true}; }

    std::vector<Request> requests;

private:
    void Read(QTcpSocket* socket) {
        QByteArray& buffer = buffers_[socket];
        buffer += socket->readAll();
        const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
        // An incomplete head waits for the next readyRead, with the buffer kept.
        if (headEnd < 0) return;
        Request request;
        // Splitting on '\n' leaves a '\r' on each line; trimmed removes it.
        const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.path = first.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                request.headers[lines[i].left(colon).trimmed().toLower()] = lines[i].mid(colon + 1).trimmed();
        }
        // With no Content-Length the body is empty. For example, a head ending at offset 40 with
        // length 12 needs 40 + 4 + 12 = 56 bytes before it goes on.
        const qsizetype length = request.headers.value("content-length", "0").toLongLong();
        if (buffer.size() < headEnd + 4 + length) return;
        request.body = buffer.mid(headEnd + 4, length);
        buffers_.remove(socket);
        requests.push_back(request);
        Answer answer;
        if (!answers_.empty()) {
            answer = answers_.front();
            answers_.pop_front();
        }
        // A silent answer records the request but leaves the socket open with no reply.
        if (answer.silent) return;
        socket->write("HTTP/1.1 " + QByteArray::number(answer.status) + ' ' + answer.reason +
                      "\r\nContent-Type: text/plain\r\nContent-Length: " +
                      QByteArray::number(answer.body.size()) + "\r\nConnection: close\r\n\r\n" + answer.body);
        socket->disconnectFromHost();
    }

    QTcpServer server_;
    bool listening_ = false;
    QList<QPointer<QTcpSocket>> sockets_;
    QMap<QTcpSocket*, QByteArray> buffers_;
    std::deque<Answer> answers_;
};
