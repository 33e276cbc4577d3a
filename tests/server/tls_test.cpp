// TLS on the server's one port: a room server in the process with a certificate made for the run,
// TLS and plain clients side by side, clients that break the handshake, and the program's checks
// of its certificate options.

#include <gtest/gtest.h>

#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QProcess>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslSocket>
#include <QTemporaryDir>
#include <memory>

#include "../support/bytes.h"
#include "../support/loopback.h"
#include "raw_client.h"
#include "self_signed.h"
#include "server/room_server.h"
#include "server/tls_context.h"
#include "server/tls_session.h"

namespace xq::server::test {
namespace {

using xq::test::ConnectToLoopback;

using xq::test::Bytes;
using xq::test::Text;

const QByteArray kLogin(
    "\x82\x00"
    "500`DRAK`1",
    12);

// A table client over TLS (Qt's, as the table client has it) or plain TCP.
using Client = RawClient;

// A TLS client on a bare socket with a small receive buffer, which reads only when told: what
// the server sends piles up in the kernel, then in the server.
class PausedTlsReader {
public:
    PausedTlsReader(quint16 port, int receiveBuffer) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        connected_ = ConnectToLoopback(fd_, port) == 0;
        fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK);
        context_ = SSL_CTX_new(TLS_client_method());
        ssl_ = context_ ? SSL_new(context_) : nullptr;
        if (ssl_) SSL_set_fd(ssl_, fd_);
    }
    ~PausedTlsReader() {
        SSL_free(ssl_);
        SSL_CTX_free(context_);
        ::close(fd_);
    }
    // The server answers in this thread's event loop, which runs meanwhile.
    bool handshake() {
        return connected_ && ssl_ && WaitFor([&] { return SSL_connect(ssl_) == 1; });
    }
    QByteArray peerDigest() const {
        X509* peer = SSL_get1_peer_certificate(ssl_);
        if (!peer) return {};
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        X509_digest(peer, EVP_sha256(), digest, &length);
        X509_free(peer);
        return QByteArray(reinterpret_cast<const char*>(digest), static_cast<int>(length));
    }
    // Small writes: the kernel takes them whole.
    void send(const QByteArray& bytes) {
        std::size_t written = 0;
        SSL_write_ex(ssl_, bytes.constData(), static_cast<std::size_t>(bytes.size()), &written);
    }
    // The whole messages that have come.
    QList<QByteArray> take() {
        char buffer[16384];
        std::size_t got = 0;
        while (SSL_read_ex(ssl_, buffer, sizeof buffer, &got) == 1)
            reader_.feed(QByteArrayView(buffer, static_cast<qsizetype>(got)));
        QList<QByteArray> messages;
        while (reader_.hasFrame())
            messages.append(reader_.takeFrame());
        return messages;
    }

private:
    int fd_ = -1;
    bool connected_ = false;
    SSL_CTX* context_ = nullptr;
    SSL* ssl_ = nullptr;
    FrameReader reader_;
};

QByteArray chat(const QString& from, const QString& text) {
    return Text({1}, from + QStringLiteral("`所有人`") + from +
                         QStringLiteral("`所有人`12:00:00`%1`#000000`1`0`").arg(text));
}

class TlsServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QSslSocket::supportsSsl()) << "Qt has no TLS backend for the test's clients";
        ASSERT_TRUE(dir_.isValid());
        certificate_ = makeSelfSigned(dir_.path(), QStringLiteral("room"));
        ASSERT_FALSE(certificate_.certificateFile.isEmpty()) << "OpenSSL made no certificate";
    }
    void TearDown() override {
        if (HasFailure()) std::fprintf(stderr, "%s", log_.toUtf8().constData());
    }

    // A server with TLS (unless `tls` is false), chat as fast as it comes.
    void start(bool tls = true, bool tlsOnly = false) {
        server_.reset();
        ServerOptions options;
        options.chat = ChatRate{1000000, 1000};
        if (tls) {
            QString error;
            options.tls =
                TlsContext::load(certificate_.certificateFile, certificate_.keyFile, &error);
            ASSERT_TRUE(options.tls) << error.toStdString();
        }
        options.tlsOnly = tlsOnly;
        server_ =
            std::make_unique<RoomServer>([this](const QString& l) { log_ += l + u'\n'; }, options);
        ASSERT_TRUE(server_->listen(QHostAddress::LocalHost, 0));
    }
    quint16 port() const { return server_->port(); }

    std::unique_ptr<Client> client(const QString& name, bool tls) {
        auto c = std::make_unique<Client>(port(), tls);
        EXPECT_TRUE(c->ready()) << name.toStdString() << (tls ? " over TLS" : " plain");
        c->logIn(name);
        EXPECT_FALSE(c->waitForPrefix(Bytes({130, 3})).isEmpty()) << name.toStdString();
        return c;
    }

    // The server's number for the connection from this local port (0 when it has none).
    int connectionFrom(quint16 localPort) const {
        const QRegularExpression line(
            QStringLiteral("connection (\\d+) from 127\\.0\\.0\\.1:%1\\n").arg(localPort));
        const auto m = line.match(log_);
        return m.hasMatch() ? m.captured(1).toInt() : 0;
    }
    bool logged(const QString& text, int ms = 5000) {
        return WaitFor([&] { return log_.contains(text); }, ms);
    }

    QTemporaryDir dir_;
    SelfSigned certificate_;
    QString log_;
    std::unique_ptr<RoomServer> server_;
};

TEST_F(TlsServerTest, ATlsClientAndAPlainOnePlayATableOnTheSamePort) {
    start();
    auto red = client(QStringLiteral("张三"), true);
    auto black = client(QStringLiteral("李四"), false);
    auto watcher = client(QStringLiteral("王五"), true);
    EXPECT_EQ(red->ssl().peerCertificate().digest(QCryptographicHash::Sha256), certificate_.sha256);
    EXPECT_GE(red->ssl().sessionProtocol(), QSsl::TlsV1_2);
    EXPECT_EQ(QString::fromLatin1(certificate_.sha256.toHex(':').toUpper()),
              TlsContext::load(certificate_.certificateFile, certificate_.keyFile, nullptr)
                  ->fingerprint());

    // Terms, the start, a move and a resignation, as over plain frames.
    red->send(Text({112, 1}, QStringLiteral("张三")));
    ASSERT_FALSE(red->waitForPrefix(Text({111, 0}, QStringLiteral("1`0`0`1`0`1`0`"))).isEmpty());
    red->send(Text({112, 0}, QStringLiteral("张三`100`1000`10`5`50`0`0`30`0`0`30")));
    ASSERT_FALSE(black->waitForPrefix(Text({112, 1}, QStringLiteral("张三`100"))).isEmpty());
    black->send(Text({112, 1}, QStringLiteral("李四")));
    ASSERT_FALSE(red->waitForPrefix(Bytes({17})).isEmpty());
    ASSERT_FALSE(watcher->waitForPrefix(Bytes({17})).isEmpty());
    red->send(Bytes({19, 0, 0, 0x77, 19, 0x74, 0, 0, 0, 0}));
    const QByteArray echo = Bytes({19, 0, 0, 0x77, 19, 0x74, 0, 0, 0, 0});
    EXPECT_EQ(black->waitForPrefix(Bytes({19})), echo);
    EXPECT_EQ(watcher->waitForPrefix(Bytes({19})), echo);
    black->send(chat(QStringLiteral("李四"), QStringLiteral("好棋")));
    EXPECT_EQ(red->waitForPrefix(Bytes({1})), chat(QStringLiteral("李四"), QStringLiteral("好棋")));
    black->send(Bytes({22, 0, 1}));
    const QByteArray end = Text({25, 0, 0, 0, 0, 0, 0, 0, 0, 1},
                                QStringLiteral("认输（双方各走满两步才计分，本局不计分）"));
    EXPECT_EQ(red->waitForPrefix(Bytes({25})), end);
    EXPECT_EQ(watcher->waitForPrefix(Bytes({25})), end);
    EXPECT_TRUE(logged(QStringLiteral("speaks TLS (TLSv1.")));
}

TEST_F(TlsServerTest, ARefusedTlsLoginGetsItsReasonBeforeTheEnd) {
    start();
    auto first = client(QStringLiteral("张三"), true);
    Client again(port(), true);
    ASSERT_TRUE(again.ready());
    again.logIn(QStringLiteral("张三"));
    EXPECT_TRUE(again.waitForClose()) << "the server ends it after the notice";
    again.take();
    EXPECT_EQ(again.received,
              (QList<QByteArray>{Text({24}, QStringLiteral("用户名 张三 已在本桌"))}));
    EXPECT_TRUE(first->connected());
}

TEST_F(TlsServerTest, EachTransportIsTakenOrRefusedAsTheOptionsSay) {
    const struct {
        const char* what;
        bool tls, tlsOnly, clientTls;
        bool admitted;
        const char* logs;  // a line the server writes about it
    } cases[] = {
        {"plain, no TLS offered", false, false, false, true, "connection"},
        {"TLS to a server without it", false, false, true, false, "frame length out of bounds"},
        {"plain beside TLS", true, false, false, true, "connection"},
        {"TLS beside plain", true, false, true, true, "speaks TLS"},
        {"plain to --tls-only", true, true, false, false, "plain connection refused (--tls-only)"},
        {"TLS to --tls-only", true, true, true, true, "speaks TLS"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        log_.clear();
        start(c.tls, c.tlsOnly);
        Client one(port(), c.clientTls);
        if (!c.clientTls) {
            ASSERT_TRUE(one.ready());
        }
        one.logIn(QStringLiteral("张三"));
        if (c.admitted) {
            EXPECT_TRUE(one.ready());
            EXPECT_FALSE(one.waitForPrefix(Bytes({130, 3})).isEmpty());
        } else {
            EXPECT_TRUE(one.waitForClose());
            EXPECT_TRUE(one.received.isEmpty());
        }
        EXPECT_TRUE(logged(QString::fromUtf8(c.logs)));
    }
}

TEST_F(TlsServerTest, ABurstReachesASlowTlsReaderWholeAndInOrderUnlessItPassesTheCap) {
    const struct {
        const char* what;
        int lines;
        bool closed;
    } cases[] = {
        {"about 3 MiB: more than the kernel holds, less than the cap", 1700, false},
        {"about 21 MiB: more than the kernel and the cap hold together", 12000, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        log_.clear();
        start();
        auto talker = client(QStringLiteral("张三"), false);
        PausedTlsReader slow(port(), 4096);
        ASSERT_TRUE(slow.handshake());
        slow.send(encodeFrame(QByteArray(kHelloPrefix) + encodeCp936(QStringLiteral("慢"))) +
                  encodeFrame(kLogin));
        ASSERT_FALSE(talker->waitForPrefix(Text({130, 4}, QStringLiteral("慢`"))).isEmpty());
        EXPECT_EQ(slow.peerDigest(), certificate_.sha256);

        const QString filler(880, u'长');
        for (int i = 0; i < c.lines; ++i) {
            talker->send(chat(QStringLiteral("张三"), QStringLiteral("%1 %2").arg(i).arg(filler)));
            if (i % 100 == 99) {
                ASSERT_FALSE(talker->waitForPrefix(Bytes({1}), 10000).isEmpty());
            }
        }
        const auto chats = [](const QList<QByteArray>& got) {
            return std::count_if(got.begin(), got.end(),
                                 [](const QByteArray& m) { return m.startsWith('\x01'); });
        };
        ASSERT_TRUE(WaitFor([&] { return chats(talker->received) == c.lines; }, 20000));

        if (c.closed) {
            EXPECT_TRUE(logged(QStringLiteral("reads too slowly: closed")));
            talker->send(chat(QStringLiteral("张三"), QStringLiteral("还在")));
            EXPECT_FALSE(talker->waitForPrefix(chat(QStringLiteral("张三"), QStringLiteral("还在")))
                             .isEmpty())
                << "the others are not held up";
            continue;
        }
        QList<int> numbers;
        EXPECT_TRUE(WaitFor(
            [&] {
                for (const QByteArray& m : slow.take()) {
                    QString text;
                    if (m.startsWith('\x01') && decodeCp936(m.mid(1), text))
                        numbers.append(text.section(u'`', 5, 5).section(u' ', 0, 0).toInt());
                }
                return numbers.size() == c.lines;
            },
            20000))
            << numbers.size();
        ASSERT_EQ(numbers.size(), c.lines);
        for (int i = 0; i < numbers.size(); ++i)
            ASSERT_EQ(numbers[i], i);
        EXPECT_FALSE(log_.contains(QStringLiteral("reads too slowly")));
    }
}

TEST_F(TlsServerTest, BrokenHandshakesAreClosedOrWaitAndTheTableServesOthers) {
    start();
    const QByteArray hello12 = clientHello(TLS1_2_VERSION);
    const QByteArray hello11 = clientHello(TLS1_1_VERSION);
    ASSERT_GT(hello12.size(), 10);
    ASSERT_TRUE(hello12.startsWith('\x16'));
    const struct {
        const char* what;
        QByteArray bytes;
        bool clientCloses;  // after sending
        bool serverCloses;  // else it waits for the rest, within the login window
        const char* logs;
    } cases[] = {
        {"garbage after the handshake byte", QByteArray("\x16garbage, not a record\r\n\r\n"), false,
         true, "TLS error on connection %1 (-): "},
        {"a hello that offers only TLS 1.1", hello11, false, true,
         "TLS error on connection %1 (-): "},
        {"a hello cut half-way, then the end", hello12.left(hello12.size() / 2), true, true,
         "connection %1 closed"},
        {"a hello cut half-way, then silence", hello12.left(hello12.size() / 2), false, false, ""},
        {"a whole hello, then silence", hello12, false, false, ""},
    };
    std::vector<std::unique_ptr<Client>> waiting;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto raw = std::make_unique<Client>(port(), false);
        ASSERT_TRUE(raw->ready());
        // Taken now: a socket the server has closed no longer knows its port.
        const quint16 local = raw->socket().localPort();
        raw->socket().write(c.bytes);
        ASSERT_TRUE(WaitFor([&] { return connectionFrom(local) != 0; }));
        const int id = connectionFrom(local);
        if (c.clientCloses) raw->socket().disconnectFromHost();
        if (!c.serverCloses) {
            waiting.push_back(std::move(raw));
            continue;
        }
        if (!c.clientCloses) {
            EXPECT_TRUE(raw->waitForClose());
        }
        EXPECT_TRUE(logged(QString::fromUtf8(c.logs).arg(id)));
        EXPECT_TRUE(logged(QStringLiteral("connection %1 closed").arg(id)));
    }
    // Those that wait hold up nobody: a game is played past them.
    auto a = client(QStringLiteral("张三"), true);
    auto b = client(QStringLiteral("李四"), false);
    a->send(chat(QStringLiteral("张三"), QStringLiteral("有人吗")));
    EXPECT_FALSE(b->waitForPrefix(Bytes({1})).isEmpty());
    for (const auto& w : waiting) {
        EXPECT_TRUE(w->connected()) << "closed before its login window ended";
        EXPECT_TRUE(w->received.isEmpty());
    }
    EXPECT_FALSE(log_.contains(QStringLiteral("protocol error")));
}

// The session alone, against an OpenSSL client over memory: bytes cut however the network cuts
// them, and the kernel taking any part of what is to be sent.
TEST(TlsSessionTest, BytesComeWholeAndInOrderHoweverTheyAreCut) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const SelfSigned room = makeSelfSigned(dir.path(), QStringLiteral("room"));
    QString error;
    const auto context = TlsContext::load(room.certificateFile, room.keyFile, &error);
    ASSERT_TRUE(context) << error.toStdString();
    QByteArray data;
    for (int i = 0; data.size() < 70000; ++i)
        data += QByteArray::number(i) + ' ';

    for (const qsizetype piece : {1, 7, 1000, 20000}) {
        SCOPED_TRACE(piece);
        TlsSession server(context);
        std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> clientContext(
            SSL_CTX_new(TLS_client_method()), SSL_CTX_free);
        std::unique_ptr<SSL, decltype(&SSL_free)> client(SSL_new(clientContext.get()), SSL_free);
        BIO* toClient = BIO_new(BIO_s_mem());
        BIO* fromClient = BIO_new(BIO_s_mem());
        SSL_set_bio(client.get(), toClient, fromClient);
        SSL_set_connect_state(client.get());

        QByteArray plain;
        // What the client wrote goes to the server in pieces; what the server has to send goes
        // to the client as if the kernel took a piece at a time.
        const auto shuttle = [&] {
            char buffer[65536];
            int n;
            while ((n = BIO_read(fromClient, buffer, sizeof buffer)) > 0) {
                for (int at = 0; at < n; at += static_cast<int>(piece)) {
                    const int len = std::min(static_cast<int>(piece), n - at);
                    if (server.receive(QByteArrayView(buffer + at, len), plain) ==
                        TlsSession::Status::Failed)
                        return false;
                }
            }
            while (server.outgoingBytes() > 0) {
                const QByteArrayView next =
                    server.outgoing().first(std::min<qsizetype>(piece, server.outgoingBytes()));
                BIO_write(toClient, next.data(), static_cast<int>(next.size()));
                server.consumeOutgoing(next.size());
            }
            return true;
        };
        for (int i = 0; i < 20 && SSL_do_handshake(client.get()) != 1; ++i)
            ASSERT_TRUE(shuttle()) << server.error().toStdString();
        ASSERT_TRUE(shuttle());
        ASSERT_TRUE(server.established());

        std::size_t written = 0;
        ASSERT_EQ(SSL_write_ex(client.get(), data.constData(), data.size(), &written), 1);
        ASSERT_TRUE(shuttle());
        EXPECT_EQ(plain, data);

        ASSERT_EQ(server.send(data), TlsSession::Status::Ok);
        server.close();
        ASSERT_TRUE(shuttle());
        QByteArray got;
        char buffer[16384];
        std::size_t n = 0;
        while (SSL_read_ex(client.get(), buffer, sizeof buffer, &n) == 1)
            got.append(buffer, static_cast<qsizetype>(n));
        EXPECT_EQ(got, data);
        EXPECT_EQ(SSL_get_error(client.get(), 0), SSL_ERROR_ZERO_RETURN) << "the close follows";

        SSL_shutdown(client.get());
        char last[256];
        const int len = BIO_read(fromClient, last, sizeof last);
        ASSERT_GT(len, 0);
        plain.clear();
        EXPECT_EQ(server.receive(QByteArrayView(last, len), plain), TlsSession::Status::PeerClosed);
        EXPECT_TRUE(plain.isEmpty());
    }
}

// The program itself: its certificate options, checked before it listens.
TEST(TlsProgramTest, CertificateOptionsAreCheckedBeforeListening) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const SelfSigned room = makeSelfSigned(dir.path(), QStringLiteral("room"));
    const SelfSigned other = makeSelfSigned(dir.path(), QStringLiteral("other"));
    ASSERT_FALSE(room.keyFile.isEmpty());
    ASSERT_FALSE(other.keyFile.isEmpty());
    const QString missing = dir.filePath(QStringLiteral("missing.pem"));
    const QString garbage = dir.filePath(QStringLiteral("garbage.pem"));
    {
        QFile f(garbage);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("-----BEGIN PRIVATE KEY-----\nnot base64 at all\n-----END PRIVATE KEY-----\n");
    }
    const QString cert = QStringLiteral("--tls-cert"), key = QStringLiteral("--tls-key");
    const struct {
        const char* what;
        QStringList args;
        int exitCode;
        const char* says;
    } cases[] = {
        {"another certificate's key",
         {cert, room.certificateFile, key, other.keyFile},
         1,
         "does not belong to the certificate"},
        {"a key file that is not there",
         {cert, room.certificateFile, key, missing},
         1,
         "cannot read the key file"},
        {"a key file of garbage",
         {cert, room.certificateFile, key, garbage},
         1,
         "holds no PEM private key"},
        {"the key given as the certificate",
         {cert, room.keyFile, key, room.keyFile},
         1,
         "holds no PEM certificate"},
        {"a certificate without its key", {cert, room.certificateFile}, 2, "go together"},
        {"--tls-only alone", {QStringLiteral("--tls-only")}, 2, "needs --tls-cert"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QProcess server;
        server.start(
            QStringLiteral(XQ_SERVER_BINARY),
            QStringList{QStringLiteral("--no-db"), QStringLiteral("--port"), QStringLiteral("0")} +
                c.args);
        ASSERT_TRUE(server.waitForFinished(20000));
        EXPECT_EQ(server.exitCode(), c.exitCode);
        EXPECT_TRUE(server.readAllStandardError().contains(c.says));
        EXPECT_FALSE(server.readAllStandardOutput().contains("port ")) << "it never listened";
    }

    // The right pair: it listens and tells the fingerprint a member can compare.
    QProcess server;
    server.start(QStringLiteral(XQ_SERVER_BINARY),
                 {QStringLiteral("--no-db"), QStringLiteral("--port"), QStringLiteral("0"), cert,
                  room.certificateFile, key, room.keyFile, QStringLiteral("--tls-only")});
    ASSERT_TRUE(server.waitForStarted(10000));
    ASSERT_TRUE(WaitFor([&] { return server.canReadLine(); }, 10000));
    EXPECT_TRUE(server.readLine().startsWith("port "));
    QByteArray log;
    EXPECT_TRUE(WaitFor([&] {
        log += server.readAllStandardError();
        return log.contains("fingerprint " + room.sha256.toHex(':').toUpper());
    })) << log.toStdString();
    server.kill();
    server.waitForFinished(5000);
}

}  // namespace
}  // namespace xq::server::test
