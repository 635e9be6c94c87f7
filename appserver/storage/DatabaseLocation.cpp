#include "appserver/storage/DatabaseLocation.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QUrl>

namespace {

const QString kUsage = QStringLiteral("postgresql://USER[:PASSWORD]@HOST[:PORT]/DBNAME");

std::optional<DatabaseLocation> parsePostgresql(const QUrl& url, QString* whyNot) {
    if (url.hasQuery() || url.hasFragment()) {
        *whyNot = QCoreApplication::translate(
            "DatabaseLocation", "a PostgreSQL address takes no options after \"?\" or \"#\"; set them "
                                "in libpq's environment variables (PGSSLMODE, ...)");
        return std::nullopt;
    }
    DatabaseLocation location;
    location.kind = DatabaseLocation::Kind::Postgresql;
    location.host = url.host();
    location.port = url.port(5432);
    location.user = url.userName(QUrl::FullyDecoded);
    location.password = url.password(QUrl::FullyDecoded);
    location.databaseName = url.path(QUrl::FullyDecoded).mid(1);
    if (location.host.isEmpty() || location.databaseName.isEmpty() ||
        location.databaseName.contains(QLatin1Char('/'))) {
        *whyNot = QCoreApplication::translate("DatabaseLocation",
                                              "a PostgreSQL address needs a host and a database name: %1")
                      .arg(kUsage);
        return std::nullopt;
    }
    return location;
}

} // namespace

QString DatabaseLocation::describe() const {
    if (kind == Kind::Sqlite)
        return QStringLiteral("sqlite:%1").arg(sqlitePath);
    return QStringLiteral("postgresql://%1@%2:%3/%4").arg(user, host).arg(port).arg(databaseName);
}

std::optional<DatabaseLocation> parseDatabaseLocation(const QString& url, QString* whyNot) {
    DatabaseLocation location;
    if (url.startsWith(QLatin1String("sqlite:"))) {
        location.kind = DatabaseLocation::Kind::Sqlite;
        location.sqlitePath = url.mid(int(qstrlen("sqlite:")));
        if (location.sqlitePath.isEmpty()) {
            *whyNot =
                QCoreApplication::translate("DatabaseLocation", "\"sqlite:\" needs a file path after it");
            return std::nullopt;
        }
        return location;
    }
    const QUrl parsed(url, QUrl::StrictMode);
    if (parsed.isValid() &&
        (parsed.scheme() == QLatin1String("postgresql") || parsed.scheme() == QLatin1String("postgres")))
        return parsePostgresql(parsed, whyNot);
    *whyNot = QCoreApplication::translate("DatabaseLocation", "\"%1\" is neither sqlite:PATH nor %2")
                  .arg(withoutPassword(url), kUsage);
    return std::nullopt;
}

QString withoutPassword(const QString& address) {
    const qsizetype at = address.lastIndexOf(QLatin1Char('@'));
    if (at < 0)
        return address;
    const qsizetype slashes = address.indexOf(QLatin1String("//"));
    const qsizetype userStart = slashes >= 0 && slashes < at ? slashes + 2 : 0;
    const qsizetype colon = address.indexOf(QLatin1Char(':'), userStart);
    if (colon < 0 || colon > at)
        return address;
    return address.left(colon + 1) + QStringLiteral("***") + address.mid(at);
}

DatabaseLocation defaultDatabaseLocation() {
    const QString directory = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(directory);
    DatabaseLocation location;
    location.sqlitePath = QDir(directory).filePath(QStringLiteral("appserver.sqlite"));
    return location;
}
