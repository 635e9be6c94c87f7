#include "appserver/storage/DatabaseLocation.h"

#include <gtest/gtest.h>

// How --database names a database.

namespace {

DatabaseLocation parsed(const QString& url) {
    QString whyNot;
    const std::optional<DatabaseLocation> location = parseDatabaseLocation(url, &whyNot);
    EXPECT_TRUE(location.has_value()) << whyNot.toStdString();
    return location.value_or(DatabaseLocation());
}

QString refusal(const QString& url) {
    QString whyNot;
    EXPECT_FALSE(parseDatabaseLocation(url, &whyNot).has_value()) << url.toStdString();
    return whyNot;
}

} // namespace

TEST(DatabaseLocationTest, ASqliteUrlNamesAFile) {
    const DatabaseLocation location = parsed("sqlite:/var/lib/vdr/app server.sqlite");
    EXPECT_EQ(location.kind, DatabaseLocation::Kind::Sqlite);
    EXPECT_EQ(location.sqlitePath, "/var/lib/vdr/app server.sqlite");
    EXPECT_FALSE(refusal("sqlite:").isEmpty());
}

TEST(DatabaseLocationTest, APostgresqlUrlNamesServerLoginAndDatabase) {
    for (const QString scheme : {"postgresql", "postgres"}) {
        const DatabaseLocation location = parsed(scheme + "://vdr:s3cret@db.example:6543/traducoes");
        EXPECT_EQ(location.kind, DatabaseLocation::Kind::Postgresql);
        EXPECT_EQ(location.host, "db.example");
        EXPECT_EQ(location.port, 6543);
        EXPECT_EQ(location.user, "vdr");
        EXPECT_EQ(location.password, "s3cret");
        EXPECT_EQ(location.databaseName, "traducoes");
    }
}

TEST(DatabaseLocationTest, ThePortAndPasswordMayBeLeftOutAndEscapesAreDecoded) {
    const DatabaseLocation plain = parsed("postgresql://vdr@127.0.0.1/vdr_test");
    EXPECT_EQ(plain.port, 5432);
    EXPECT_TRUE(plain.password.isEmpty());

    const DatabaseLocation escaped =
        parsed("postgresql://ana%40vdr:p%40ss%3Aw%2Fd@[::1]:5433/tradu%C3%A7%C3%B5es");
    EXPECT_EQ(escaped.user, "ana@vdr");
    EXPECT_EQ(escaped.password, "p@ss:w/d");
    EXPECT_EQ(escaped.host, "::1");
    EXPECT_EQ(escaped.databaseName, "traduções");
}

TEST(DatabaseLocationTest, DescribingNeverShowsThePassword) {
    const QString text = parsed("postgresql://vdr:s3cret@db.example:6543/traducoes").describe();
    EXPECT_EQ(text, "postgresql://vdr@db.example:6543/traducoes");
}

TEST(DatabaseLocationTest, IncompleteOrUnknownUrlsAreRefusedWithTheReason) {
    EXPECT_TRUE(refusal("postgresql://vdr@127.0.0.1").contains("database name"));
    EXPECT_TRUE(refusal("postgresql://vdr@127.0.0.1/").contains("database name"));
    EXPECT_TRUE(refusal("postgresql:///vdr_test").contains("host"));
    EXPECT_TRUE(refusal("postgresql://vdr@127.0.0.1/a/b").contains("database name"));
    EXPECT_TRUE(refusal("postgresql://vdr@127.0.0.1/vdr?sslmode=require").contains("PGSSLMODE"));
    EXPECT_TRUE(refusal("postgresql://vdr@127.0.0.1:99999/vdr").contains("postgresql://USER"));
    EXPECT_TRUE(refusal("mysql://vdr@127.0.0.1/vdr").contains("neither"));
    EXPECT_TRUE(refusal("/var/lib/vdr/appserver.sqlite").contains("neither"));
}
