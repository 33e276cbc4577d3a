#include <gtest/gtest.h>

#include "server/store/store_location.h"

namespace xq::server {
namespace {

using Params = QMap<QString, QString>;

TEST(StoreLocationTest, PostgresStringsAreReadAsLibpqReadsThem) {
    struct Case {
        const char* where;
        Params expected;
    };
    const Case cases[] = {
        {"postgresql://xq:s%40cret@db.example:6543/room",
         {{"user", "xq"},
          {"password", "s@cret"},
          {"host", "db.example"},
          {"port", "6543"},
          {"dbname", "room"}}},
        {"postgres://db.example/room?sslmode=require&connect_timeout=3",
         {{"host", "db.example"},
          {"dbname", "room"},
          {"sslmode", "require"},
          {"connect_timeout", "3"}}},
        {"postgresql://[::1]:5433/r", {{"host", "::1"}, {"port", "5433"}, {"dbname", "r"}}},
        {"postgresql://a:1,b:2/r", {{"host", "a,b"}, {"port", "1,2"}, {"dbname", "r"}}},
        {"postgresql://%2Fvar%2Frun%2Fpostgresql/r",
         {{"host", "/var/run/postgresql"}, {"dbname", "r"}}},
        {"postgresql:///r?host=/tmp/s", {{"dbname", "r"}, {"host", "/tmp/s"}}},
        {"host=127.0.0.1 port=5432 dbname=room user=xq",
         {{"host", "127.0.0.1"}, {"port", "5432"}, {"dbname", "room"}, {"user", "xq"}}},
        {"  dbname = 'my room'  password='it\\'s \\\\ me' user=a\\ b ",
         {{"dbname", "my room"}, {"password", "it's \\ me"}, {"user", "a b"}}},
        {"password=''", {{"password", ""}}},
    };
    for (const Case& c : cases) {
        QString error;
        const auto location = parseStoreLocation(QString::fromUtf8(c.where), &error);
        ASSERT_TRUE(location) << c.where << ": " << error.toStdString();
        EXPECT_EQ(location->kind, StoreLocation::Kind::Postgres) << c.where;
        EXPECT_EQ(location->params, c.expected) << c.where;
    }
}

TEST(StoreLocationTest, AnythingElseIsAFileAndUnreadableStringsAreRefused) {
    for (const char* path : {"players.db", "/srv/xq/players.db", "./dbname=x", "a b=c",
                             "房间/棋手.db", "hostname=x"}) {
        QString error;
        const auto location = parseStoreLocation(QString::fromUtf8(path), &error);
        ASSERT_TRUE(location) << path;
        EXPECT_EQ(location->kind, StoreLocation::Kind::Sqlite) << path;
        EXPECT_EQ(location->path, QString::fromUtf8(path));
    }
    for (const char* bad :
         {"", "   ", "postgresql://h:port/x", "postgresql://h:99999/x", "postgresql://[::1/x",
          "postgresql://h/x?nosuch=1", "host=x dbnam=y", "dbname='unclosed", "host=x port"}) {
        QString error;
        EXPECT_FALSE(parseStoreLocation(QString::fromUtf8(bad), &error)) << bad;
        EXPECT_FALSE(error.isEmpty()) << bad;
    }
}

}  // namespace
}  // namespace xq::server
