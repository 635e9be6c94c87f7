#pragma once

#include <QString>

#include <optional>

// Where the server keeps its data, from --database. "sqlite:PATH" is a SQLite file;
// "postgresql://USER[:PASSWORD]@HOST[:PORT]/DBNAME" (or "postgres://…") a PostgreSQL database.
struct DatabaseLocation {
    enum class Kind { Sqlite, Postgresql };
    Kind kind = Kind::Sqlite;
    QString sqlitePath;
    QString host, user, password, databaseName;
    int port = 5432;

    // For messages: never shows a password.
    QString describe() const;
};

// Percent-escapes in the user, password and database name are decoded. Options after "?" are
// refused: libpq takes them from its environment variables (PGSSLMODE, PGPASSWORD, ...).
std::optional<DatabaseLocation> parseDatabaseLocation(const QString& url, QString* whyNot);

// address with its password, if it seems to hold one, replaced by "***": for echoing a --database
// value in messages even when it cannot be parsed (a misspelt scheme, say). Errs on the side of
// hiding: everything from the first ":" after "//" (or the start) to the last "@".
QString withoutPassword(const QString& address);

// A SQLite file in the user's data directory (QStandardPaths::AppDataLocation); the directory is
// created when missing. Needs the application and organisation names set.
DatabaseLocation defaultDatabaseLocation();
