#include "appserver/AdminCommands.h"

#include "appserver/DataPacket.h"
#include "appserver/DatabaseLocation.h"
#include "appserver/Records.h"
#include "appserver/Storage.h"
#include "appserver/TranslationKey.h"
#include "wire/CsvWriter.h"

#include <QCommandLineParser>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QTextStream>

#include <map>
#include <memory>

namespace {

constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kBadUsage = 2;

QTextStream& out() {
    static QTextStream stream(stdout);
    return stream;
}

QTextStream& err() {
    static QTextStream stream(stderr);
    return stream;
}

const QCommandLineOption& databaseOption() {
    static const QCommandLineOption option(QStringLiteral("database"), databaseOptionDescription(),
                                           QStringLiteral("URL"));
    return option;
}

const QCommandLineOption& helpOption() {
    static const QCommandLineOption option({QStringLiteral("h"), QStringLiteral("help")},
                                           QStringLiteral("Show this help."));
    return option;
}

// Parses arguments; nullopt when the command should go on, else the exit status (help shown or
// bad usage).
std::optional<int> parseOrStop(QCommandLineParser& parser, const QStringList& arguments) {
    parser.addOption(databaseOption());
    parser.addOption(helpOption());
    if (!parser.parse(arguments)) {
        err() << "appserver: " << parser.errorText() << "\n" << parser.helpText();
        err().flush();
        return kBadUsage;
    }
    if (parser.isSet(helpOption())) {
        out() << parser.helpText();
        out().flush();
        return kDone;
    }
    return std::nullopt;
}

// Says why the database refused and gives the exit status for it.
int storageFailure(const StorageError& error) {
    err() << "appserver: " << error.message() << "\n";
    err().flush();
    return kFailed;
}

std::unique_ptr<Storage> openStorage(const QCommandLineParser& parser, const QString& inherited) {
    const QString url = parser.isSet(databaseOption()) ? parser.value(databaseOption()) : inherited;
    DatabaseLocation location;
    if (url.isEmpty()) {
        location = defaultDatabaseLocation();
    } else {
        QString whyNot;
        const std::optional<DatabaseLocation> parsed = parseDatabaseLocation(url, &whyNot);
        if (!parsed) {
            err() << "appserver: --database: " << whyNot << "\n";
            err().flush();
            return nullptr;
        }
        location = *parsed;
    }
    try {
        return std::make_unique<Storage>(location);
    } catch (const StorageError& error) {
        err() << "appserver: cannot open the database: " << error.message() << "\n";
        err().flush();
        return nullptr;
    }
}

int usageError(const QCommandLineParser& parser, const QString& message) {
    err() << "appserver: " << message << "\n" << parser.helpText();
    err().flush();
    return kBadUsage;
}

QString numberText(double number) {
    return QString::number(number, 'g', QLocale::FloatingPointShortest);
}

QStringList csvFields(const TranslationRow& row) {
    return {row.program,
            row.form,
            row.component,
            row.property,
            numberText(row.number),
            row.state.value_or(QString()),
            row.value,
            row.value2.value_or(QString()),
            row.updated.value_or(QString()),
            row.language};
}

// The rows the --language, --program and --state options keep; codes compare after upper-casing
// a-z, as the server matches keys. An empty --state keeps the rows without a state.
class RowFilter {
public:
    RowFilter(const QCommandLineParser& parser, const QCommandLineOption& language,
              const QCommandLineOption& program, const QCommandLineOption* state = nullptr)
        : byLanguage_(parser.isSet(language)), byProgram_(parser.isSet(program)),
          byState_(state && parser.isSet(*state)), language_(upperAsciiLetters(parser.value(language))),
          program_(upperAsciiLetters(parser.value(program))),
          state_(state ? upperAsciiLetters(parser.value(*state)) : QString()) {}

    bool keeps(const TranslationRow& row) const {
        return (!byLanguage_ || upperAsciiLetters(row.language) == language_) &&
               (!byProgram_ || upperAsciiLetters(row.program) == program_) &&
               (!byState_ || upperAsciiLetters(row.state.value_or(QString())) == state_);
    }

private:
    bool byLanguage_, byProgram_, byState_;
    QString language_, program_, state_;
};

QCommandLineOption languageFilter(const QString& what) {
    return {QStringLiteral("language"), QStringLiteral("Only %1 of this language.").arg(what),
            QStringLiteral("CODE")};
}

QCommandLineOption programFilter(const QString& what) {
    return {QStringLiteral("program"), QStringLiteral("Only %1 of this program.").arg(what),
            QStringLiteral("CODE")};
}

int addLanguage(Storage& storage, const QCommandLineParser& parser, const QStringList& args) {
    if (args.size() < 3 || args.size() > 4)
        return usageError(parser, QStringLiteral("languages add takes CODE DESCRIPTION [PROP]"));
    // Codes are compared as the capture tool sends them: upper-cased a-z.
    const LanguageEntry entry{upperAsciiLetters(args.at(1)), args.at(2),
                              upperAsciiLetters(args.size() == 4 ? args.at(3) : args.at(1))};
    const Layout& layout = Layouts::languageEntry();
    const QStringList values{entry.code, entry.description, entry.prop};
    for (int i = 0; i < layout.size(); ++i) {
        const QString problem = checkValue(layout.at(i), values.at(i));
        if (!problem.isEmpty())
            return usageError(parser, problem);
        if (values.at(i).trimmed().isEmpty())
            return usageError(parser, QStringLiteral("%1 cannot be empty").arg(layout.at(i).name));
    }
    try {
        storage.addLanguage(entry);
    } catch (const StorageError& error) {
        return storageFailure(error);
    }
    out() << "added " << entry.code << "\t" << entry.description << "\t" << entry.prop << "\n";
    out().flush();
    return kDone;
}

} // namespace

QString databaseOptionDescription() {
    return QStringLiteral("The database: sqlite:PATH (a SQLite file, created when missing) or "
                          "postgresql://user:pass@host:port/db. Default: appserver.sqlite in the "
                          "user's data directory. Environment: APPSERVER_DATABASE.");
}

int runLanguagesCommand(const QStringList& arguments, const QString& database) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Lists the languages the capture tool offers, in their order, one per line as "
                       "CODE<tab>DESCRIPTION<tab>PROP; or, with \"add\", appends one. CODE and PROP "
                       "are upper-cased (a-z only) and hold at most 3 characters, DESCRIPTION at most "
                       "30; PROP defaults to CODE."));
    parser.addPositionalArgument(QStringLiteral("add"), QStringLiteral("Append a language."),
                                 QStringLiteral("[add CODE DESCRIPTION [PROP]]"));
    if (const std::optional<int> stop = parseOrStop(parser, arguments))
        return *stop;
    const QStringList args = parser.positionalArguments();
    if (!args.isEmpty() && args.first() != QLatin1String("add"))
        return usageError(parser, QStringLiteral("unknown languages subcommand \"%1\"").arg(args.first()));

    const std::unique_ptr<Storage> storage = openStorage(parser, database);
    if (!storage)
        return kFailed;
    if (!args.isEmpty())
        return addLanguage(*storage, parser, args);
    try {
        for (const LanguageEntry& entry : storage->languages())
            out() << entry.code << "\t" << entry.description << "\t" << entry.prop << "\n";
    } catch (const StorageError& error) {
        return storageFailure(error);
    }
    out().flush();
    return kDone;
}

int runExportCommand(const QStringList& arguments, const QString& database) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Writes the translation rows to stdout in the order stored, as UTF-8.\n"
        "csv: RFC 4180 with a header row of the field names, CRLF line ends; empty fields for null.\n"
        "json: an array with one object per row, keyed by field name; null for null.\n"
        "The filters compare codes after upper-casing a-z, as the server matches keys."));
    const QCommandLineOption format(QStringLiteral("format"), QStringLiteral("csv or json (required)."),
                                    QStringLiteral("FORMAT"));
    const QCommandLineOption language = languageFilter(QStringLiteral("rows"));
    const QCommandLineOption program = programFilter(QStringLiteral("rows"));
    const QCommandLineOption state(QStringLiteral("state"),
                                   QStringLiteral("Only rows in this translation state (IDSITTRADUCAO; "
                                                  "empty for rows without one)."),
                                   QStringLiteral("CODE"));
    parser.addOptions({format, language, program, state});
    if (const std::optional<int> stop = parseOrStop(parser, arguments))
        return *stop;
    if (!parser.positionalArguments().isEmpty())
        return usageError(parser, QStringLiteral("export takes no arguments besides its options"));
    const QString formatName = parser.value(format);
    if (formatName != QLatin1String("csv") && formatName != QLatin1String("json"))
        return usageError(parser, QStringLiteral("--format must be csv or json"));

    const std::unique_ptr<Storage> storage = openStorage(parser, database);
    if (!storage)
        return kFailed;
    const RowFilter filter(parser, language, program, &state);
    const Layout& layout = Layouts::translationRow();

    QStringList header;
    for (const FieldDef& field : layout)
        header.append(field.name);
    QJsonArray objects;
    if (formatName == QLatin1String("csv"))
        out() << csvRecord(header);
    try {
        storage->forEachTranslation([&](const TranslationRow& row) {
            if (!filter.keeps(row))
                return;
            if (formatName == QLatin1String("csv")) {
                out() << csvRecord(csvFields(row));
                return;
            }
            objects.append(toJsonObject(row));
        });
    } catch (const StorageError& error) {
        return storageFailure(error);
    }
    if (formatName == QLatin1String("json"))
        out() << QString::fromUtf8(QJsonDocument(objects).toJson(QJsonDocument::Indented));
    out().flush();
    return kDone;
}

namespace {

// Rows counted by language and state, and by program, each in code order.
struct RowCounts {
    int rows = 0;
    std::map<QString, int> byLanguage;
    std::map<QString, std::map<QString, int>> byLanguageAndState; // state "" for none
    std::map<QString, int> byProgram;

    void add(const TranslationRow& row) {
        const QString language = upperAsciiLetters(row.language);
        ++rows;
        ++byLanguage[language];
        ++byLanguageAndState[language][row.state.value_or(QString())];
        ++byProgram[upperAsciiLetters(row.program)];
    }

    // Tab-separated lines that say what they count: "rows N", "language CODE N",
    // "state LANGUAGE STATE N" (STATE empty for none), "program CODE N".
    void writeText(QTextStream& to) const {
        to << "rows\t" << rows << "\n";
        for (const auto& [language, states] : byLanguageAndState) {
            to << "language\t" << language << "\t" << byLanguage.at(language) << "\n";
            for (const auto& [state, count] : states)
                to << "state\t" << language << "\t" << state << "\t" << count << "\n";
        }
        for (const auto& [program, count] : byProgram)
            to << "program\t" << program << "\t" << count << "\n";
    }

    QJsonObject toJson() const {
        QJsonArray languages;
        for (const auto& [language, states] : byLanguageAndState) {
            QJsonArray stateCounts;
            for (const auto& [state, count] : states) {
                stateCounts.append(
                    QJsonObject{{QStringLiteral("state"), state.isEmpty() ? QJsonValue() : state},
                                {QStringLiteral("rows"), count}});
            }
            languages.append(QJsonObject{{QStringLiteral("language"), language},
                                         {QStringLiteral("rows"), byLanguage.at(language)},
                                         {QStringLiteral("states"), stateCounts}});
        }
        QJsonArray programs;
        for (const auto& [program, count] : byProgram)
            programs.append(
                QJsonObject{{QStringLiteral("program"), program}, {QStringLiteral("rows"), count}});
        return {{QStringLiteral("rows"), rows},
                {QStringLiteral("languages"), languages},
                {QStringLiteral("programs"), programs}};
    }
};

} // namespace

int runStatsCommand(const QStringList& arguments, const QString& database) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Counts the translation rows: in all, per language and per translation state (IDSITTRADUCAO) "
        "within it, and per program. text: one count per line, tab-separated, saying what it counts "
        "(\"rows N\", \"language CODE N\", \"state LANGUAGE STATE N\" with STATE empty for rows "
        "without one, \"program CODE N\"). json: {\"rows\", \"languages\": [{\"language\", \"rows\", "
        "\"states\": [{\"state\", \"rows\"}]}], \"programs\": [{\"program\", \"rows\"}]}. Codes are "
        "upper-cased a-z, as the server matches keys, and listed in order."));
    const QCommandLineOption format(QStringLiteral("format"), QStringLiteral("text (the default) or json."),
                                    QStringLiteral("FORMAT"), QStringLiteral("text"));
    const QCommandLineOption language = languageFilter(QStringLiteral("count rows"));
    const QCommandLineOption program = programFilter(QStringLiteral("count rows"));
    parser.addOptions({format, language, program});
    if (const std::optional<int> stop = parseOrStop(parser, arguments))
        return *stop;
    if (!parser.positionalArguments().isEmpty())
        return usageError(parser, QStringLiteral("stats takes no arguments besides its options"));
    const QString formatName = parser.value(format);
    if (formatName != QLatin1String("text") && formatName != QLatin1String("json"))
        return usageError(parser, QStringLiteral("--format must be text or json"));

    const std::unique_ptr<Storage> storage = openStorage(parser, database);
    if (!storage)
        return kFailed;
    const RowFilter filter(parser, language, program);
    RowCounts counts;
    try {
        storage->forEachTranslation([&](const TranslationRow& row) {
            if (filter.keeps(row))
                counts.add(row);
        });
    } catch (const StorageError& error) {
        return storageFailure(error);
    }
    if (formatName == QLatin1String("json"))
        out() << QString::fromUtf8(QJsonDocument(counts.toJson()).toJson(QJsonDocument::Indented));
    else
        counts.writeText(out());
    out().flush();
    return kDone;
}

int runVersionCommand(const QStringList& arguments, const QString& database) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Shows the version record: DTGERARQTRAD, the time the translation data were last "
                       "generated (\"not set\" until a capture run stamps it), and the schema version."));
    if (const std::optional<int> stop = parseOrStop(parser, arguments))
        return *stop;
    if (!parser.positionalArguments().isEmpty())
        return usageError(parser, QStringLiteral("version takes no arguments"));
    const std::unique_ptr<Storage> storage = openStorage(parser, database);
    if (!storage)
        return kFailed;
    try {
        const std::optional<QDateTime> stamp = storage->versionStamp();
        out() << "DTGERARQTRAD: " << (stamp ? formatDateTime(*stamp) : QStringLiteral("not set")) << "\n";
        out() << "schema version: " << storage->schemaVersion() << "\n";
    } catch (const StorageError& error) {
        return storageFailure(error);
    }
    out().flush();
    return kDone;
}
