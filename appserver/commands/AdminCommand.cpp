#include "appserver/commands/AdminCommand.h"

#include "appserver/storage/DatabaseLocation.h"
#include "appserver/storage/Storage.h"

#include <QCommandLineParser>
#include <QTextStream>

#include <optional>

QString databaseOptionDescription() {
    return QCoreApplication::translate(
        "AdminCommand", "The database: sqlite:PATH (a SQLite file, created when missing) or "
                        "postgresql://user:pass@host:port/db. Default: appserver.sqlite in the "
                        "user's data directory. Environment: APPSERVER_DATABASE.");
}

AdminCommand::AdminCommand(QTextStream& out, QTextStream& err)
    : out_(out), err_(err),
      databaseOption_(QStringLiteral("database"), databaseOptionDescription(), QStringLiteral("URL")),
      helpOption_({QStringLiteral("h"), QStringLiteral("help")}, tr("Show this help.")) {}

AdminCommand::~AdminCommand() = default;

int AdminCommand::run(const QStringList& arguments, const QString& database) {
    inheritedDatabase_ = database;
    QCommandLineParser parser;
    declare(parser);
    parser.addOption(databaseOption_);
    parser.addOption(helpOption_);
    int status = kDone;
    if (!parser.parse(arguments)) {
        err_ << "appserver: " << parser.errorText() << "\n" << parser.helpText();
        status = kBadUsage;
    } else if (parser.isSet(helpOption_)) {
        out_ << parser.helpText();
    } else {
        try {
            status = execute(parser);
        } catch (const StorageError& error) {
            err_ << "appserver: " << error.message() << "\n";
            status = kFailed;
        }
    }
    out_.flush();
    err_.flush();
    return status;
}

std::unique_ptr<Storage> AdminCommand::openStorage(const QCommandLineParser& parser) {
    const QString url = parser.isSet(databaseOption_) ? parser.value(databaseOption_) : inheritedDatabase_;
    DatabaseLocation location;
    if (url.isEmpty()) {
        location = defaultDatabaseLocation();
    } else {
        QString whyNot;
        const std::optional<DatabaseLocation> parsed = parseDatabaseLocation(url, &whyNot);
        if (!parsed) {
            err_ << "appserver: --database: " << whyNot << "\n";
            return nullptr;
        }
        location = *parsed;
    }
    try {
        return std::make_unique<Storage>(location);
    } catch (const StorageError& error) {
        err_ << tr("appserver: cannot open the database: %1").arg(error.message()) << "\n";
        return nullptr;
    }
}

int AdminCommand::usageError(const QCommandLineParser& parser, const QString& message) {
    err_ << "appserver: " << message << "\n" << parser.helpText();
    return kBadUsage;
}
