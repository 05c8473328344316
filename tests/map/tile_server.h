/*
 * Everything runs on the test thread's event loop. QTcpServer accepts sockets, and Read gathers
 * each socket's bytes until a header block is complete, records it and schedules Answer on a
 * timer. Answer then writes a 404, 304 or 200 with a PNG made by Tile. Tests set the public fields
 * before or between requests and read requests, connections and the outstanding counters
 * afterwards. Nothing is answered unless the event loop runs, so a test must wait in it.
 */
#pragma once
// A tile server on 127.0.0.1 for the map tests. Each tile is filled with a colour that encodes
// its z/x/y (red 10 z, green x, blue y, each modulo 256) and carries black 3x3 marks at the
// global pixels the test names; the server keeps every request's path and headers, can answer
// late, answer 404, answer 304 to a matching If-None-Match, or never answer at all.

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

struct ServedRequest {
  QString Path;
  std::map<QByteArray, QByteArray> Headers; // names in lower case
};

class TileServer : public QObject {
public:
  enum class Mode { Tiles, NotFound, Stall };

  TileServer()
  {
    // Port 0 lets the system pick a free port, which Template reads back.
    if (!m_server.listen(QHostAddress::LocalHost, 0))
      ADD_FAILURE() << "the tile server cannot listen";
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
      // Drains every pending socket, as one signal can stand for several connections.
      while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        ++connections;
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Read(socket); });
        // Each socket deletes itself after the peer disconnects.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
      }
    });
  }

  // An XYZ template on this server.
  QString Template() const
  {
    return QStringLiteral("http://127.0.0.1:%1/{z}/{x}/{y}.png").arg(m_server.serverPort());
  }

  Mode mode = Mode::Tiles;
  // Sent on both 200 and 304 answers, so a test can change how long the client keeps tiles.
  QByteArray cacheControl = "max-age=86400";
  int delayMs = 0;
  std::vector<QPointF> marks; // global pixels at the level of the tile asked for
  std::vector<ServedRequest> requests;
  int connections = 0;
  // Requests parsed but not yet answered; under Stall they stay counted, and mostOutstanding keeps
  // the peak to check how many requests a client runs at once.
  int outstanding = 0;
  int mostOutstanding = 0;

  std::vector<QString> Paths() const
  {
    std::vector<QString> paths;
    for (const ServedRequest& request : requests)
      paths.push_back(request.Path);
    std::sort(paths.begin(), paths.end());
    return paths;
  }

private:
  void Read(QTcpSocket* socket)
  {
    // Bytes wait per socket until a header block ends in a blank line; one read may hold part of a
    // request or several.
    QByteArray& buffer = m_buffers[socket];
    buffer += socket->readAll();
    qsizetype end;
    while ((end = buffer.indexOf("\r\n\r\n")) >= 0) {
      // Lines end in CR LF; splitting on LF leaves the CR, which the trims remove. Request bodies
      // are not read.
      const QList<QByteArray> lines = buffer.left(end).split('\n');
      buffer.remove(0, end + 4);
      ServedRequest request;
      request.Path = QString::fromLatin1(lines[0].split(' ').value(1));
      for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        // A colon at position 0 or none at all means no header name, and the line is skipped.
        if (colon > 0)
          request.Headers[lines[i].left(colon).trimmed().toLower()] = lines[i].mid(colon + 1).trimmed();
      }
      requests.push_back(request);
      ++outstanding;
      mostOutstanding = std::max(mostOutstanding, outstanding);
      // A stalled request is recorded and counted but never answered.
      if (mode == Mode::Stall)
        continue;
      // The socket is the timer's context, so if it is destroyed first the answer is dropped; the
      // request is captured by value.
      QTimer::singleShot(delayMs, socket, [this, socket, request] { Answer(socket, request); });
    }
  }

  void Answer(QTcpSocket* socket, const ServedRequest& request)
  {
    --outstanding;
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^/(\\d+)/(\\d+)/(\\d+)\\.png$")).match(request.Path);
    // The ETag is the quoted path, so a client repeating a path's tag gets a 304 with an empty
    // body.
    const QByteArray etag = '"' + request.Path.toLatin1() + '"';
    QByteArray head;
    QByteArray body;
    // Paths that are not /z/x/y.png get 404 in every mode.
    if (mode == Mode::NotFound || !match.hasMatch()) {
      head = "HTTP/1.1 404 Not Found\r\n";
    } else if (request.Headers.count("if-none-match") && request.Headers.at("if-none-match") == etag) {
      head = "HTTP/1.1 304 Not Modified\r\nCache-Control: " + cacheControl + "\r\n";
    } else {
      head = "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nCache-Control: " + cacheControl +
             "\r\nETag: " + etag + "\r\n";
      body = Tile(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    }
    // Content-Length is always sent, 0 for 404 and 304, and the connection stays open for further
    // requests.
    socket->write(head + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
  }

  QByteArray Tile(int z, int x, int y) const
  {
    QImage image(256, 256, QImage::Format_RGB32);
    // Example: z 3, x 5, y 300 fills with (30, 5, 44).
    image.fill(QColor((10 * z) % 256, x % 256, y % 256));
    for (const QPointF& mark : marks) {
      // A mark at global pixel (300.5, 10.2) on tile x 1, y 0 gives left 43 and top 9: the 3 by 3
      // block covers 43..45 and 9..11, centred on the floored pixel; parts off this tile are
      // clipped.
      const int left = static_cast<int>(std::floor(mark.x())) - 1 - 256 * x;
      const int top = static_cast<int>(std::floor(mark.y())) - 1 - 256 * y;
      for (int py = top; py < top + 3; ++py)
        for (int px = left; px < left + 3; ++px)
          if (image.rect().contains(px, py))
            image.setPixel(px, py, qRgb(0, 0, 0));
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
  }

  QTcpServer m_server;
  std::map<QTcpSocket*, QByteArray> m_buffers;
};
