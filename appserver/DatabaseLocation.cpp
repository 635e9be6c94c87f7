#include "DatabaseLocation.h"

#include <QDir>
#include <QStandardPaths>
#include <QUrl>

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
            *whyNot = QStringLiteral("\"sqlite:\" needs a file path after it");
            return std::nullopt;
        }
        return location;
    }
    const QUrl parsed(url, QUrl::StrictMode);
    if (parsed.isValid() &&
        (parsed.scheme() == QLatin1String("postgresql") || parsed.scheme() == QLatin1String("postgres"))) {
        location.kind = DatabaseLocation::Kind::Postgresql;
        location.host = parsed.host();
        location.port = parsed.port(5432);
        location.user = parsed.userName();
        location.password = parsed.password();
        location.databaseName = parsed.path().mid(1);
        if (location.host.isEmpty() || location.databaseName.isEmpty()) {
            *whyNot = QStringLiteral("a PostgreSQL address needs a host and a database name");
            return std::nullopt;
        }
        return location;
    }
    *whyNot =
        QStringLiteral("\"%1\" is neither sqlite:PATH nor postgresql://user:pass@host:port/db").arg(url);
    return std::nullopt;
}

DatabaseLocation defaultDatabaseLocation() {
    const QString directory = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(directory);
    DatabaseLocation location;
    location.sqlitePath = QDir(directory).filePath(QStringLiteral("appserver.sqlite"));
    return location;
}
