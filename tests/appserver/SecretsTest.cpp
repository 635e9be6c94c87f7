#include "appserver/commands/TokenSource.h"
#include "appserver/storage/DatabaseConnection.h"
#include "appserver/storage/DatabaseLocation.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

// What the server keeps secret at its start: a database password it echoes, a token file it
// reads, a database file it creates.

namespace {

struct MaskCase {
    const char* name;
    const char* address;
    const char* shown; // withoutPassword(address)
};

std::vector<MaskCase> maskCases() {
    return {
        {"AWellFormedAddress", "postgresql://vdr:s3cret@db.example:6543/vdr",
         "postgresql://vdr:***@db.example:6543/vdr"},
        {"AMisspeltScheme", "postgresq://vdr:s3cret@db.example/vdr", "postgresq://vdr:***@db.example/vdr"},
        {"ASlashInThePassword", "postgresql://vdr:s3/cret@db.example/vdr",
         "postgresql://vdr:***@db.example/vdr"},
        {"AnAtInThePassword", "postgresql://vdr:s3@cret@db.example/vdr",
         "postgresql://vdr:***@db.example/vdr"},
        {"OneSlashOnly", "postgresql:/vdr:s3cret@db.example/vdr", "postgresql:***@db.example/vdr"},
        {"NoScheme", "vdr:s3cret@db.example/vdr", "vdr:***@db.example/vdr"},
        {"NoPassword", "postgresql://vdr@db.example:6543/vdr", "postgresql://vdr@db.example:6543/vdr"},
        {"NoLogin", "postgresql://db.example:6543/vdr", "postgresql://db.example:6543/vdr"},
        {"ASqliteFile", "sqlite:/var/lib/vdr/app.sqlite", "sqlite:/var/lib/vdr/app.sqlite"},
    };
}

// Addresses refused with the address in the reason; the password must not be in it.
const char* const kRefused[] = {
    "postgresq://vdr:s3cret@db.example/vdr",
    "postgresql://vdr:s3cret@db.example:99999/vdr",
    "postgresql://vdr:s3cret@db example/vdr",
    "mysql://vdr:s3cret@db.example/vdr",
    "postgresql://vdr:s3cret@db.example/vdr?sslmode=require",
    "postgresql://vdr:s3cret@db.example/",
};

struct TokenLengthCase {
    const char* name;
    const char32_t* token;
    int characters; // code points; under 16 refuses the start
};

// U+1F511 (a key) takes two UTF-16 units; U+0301 is a combining acute accent.
std::vector<TokenLengthCase> tokenLengthCases() {
    return {
        {"SixteenAsciiLetters", U"abcdefghijklmnop", 16},
        {"FifteenAsciiLetters", U"abcdefghijklmno", 15},
        {"EightEmojiAreEightNotSixteen",
         U"\U0001F511\U0001F511\U0001F511\U0001F511\U0001F511\U0001F511"
         U"\U0001F511\U0001F511",
         8},
        {"FifteenAsciiAndAnEmoji", U"abcdefghijklmno\U0001F511", 16},
        {"ACombiningAccentCountsOnItsOwn", U"e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301", 16},
        {"SevenAccentedAndOne", U"e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301x", 15},
        {"AccentedLettersInOneCodePoint", U"\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9", 8},
    };
}

// The permission bits of path; none when it does not exist.
std::optional<mode_t> modeOf(const QString& path) {
    struct stat status {};
    if (stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return status.st_mode & 0777;
}

template <typename Case> std::string caseName(const ::testing::TestParamInfo<Case>& param) {
    return param.param.name;
}

} // namespace

class SecretsTest : public ::testing::Test {
protected:
    QTemporaryDir dir_;
};

class PasswordMaskTest : public SecretsTest, public ::testing::WithParamInterface<MaskCase> {};
INSTANTIATE_TEST_SUITE_P(, PasswordMaskTest, ::testing::ValuesIn(maskCases()), caseName<MaskCase>);

TEST_P(PasswordMaskTest, HidesWhatMayBeAPassword) {
    EXPECT_EQ(withoutPassword(QString::fromLatin1(GetParam().address)),
              QString::fromLatin1(GetParam().shown));
}

class TokenLengthTest : public SecretsTest, public ::testing::WithParamInterface<TokenLengthCase> {};
INSTANTIATE_TEST_SUITE_P(, TokenLengthTest, ::testing::ValuesIn(tokenLengthCases()),
                         caseName<TokenLengthCase>);

TEST_P(TokenLengthTest, CountsCharactersNotUtf16Units) {
    const TokenLengthCase& c = GetParam();
    QString whyNot;
    const std::optional<ConfiguredToken> token = loadToken(QString(), QString::fromUcs4(c.token), &whyNot);
    EXPECT_EQ(token.has_value(), c.characters >= kMinTokenChars) << whyNot.toStdString();
    if (!token) {
        EXPECT_TRUE(whyNot.contains(QStringLiteral("has %1 characters").arg(c.characters)))
            << whyNot.toStdString();
    }
}

TEST_F(SecretsTest, ARefusedAddressIsNeverEchoedWithItsPassword) {
    for (const char* address : kRefused) {
        QString whyNot;
        EXPECT_FALSE(parseDatabaseLocation(QString::fromLatin1(address), &whyNot)) << address;
        EXPECT_FALSE(whyNot.isEmpty()) << address;
        EXPECT_FALSE(whyNot.contains(QLatin1String("s3cret"))) << whyNot.toStdString();
    }
}

TEST_F(SecretsTest, ATokenFileThatIsNotARegularFileFailsAtOnce) {
    const QString fifo = dir_.filePath(QStringLiteral("token"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QElapsedTimer elapsed;
    elapsed.start();
    for (const QString& file : {fifo, QStringLiteral("/dev/zero"), dir_.path()}) {
        QString whyNot;
        EXPECT_FALSE(loadToken(file, std::nullopt, &whyNot)) << file.toStdString();
        EXPECT_TRUE(whyNot.contains(QLatin1String("not a regular file"))) << whyNot.toStdString();
    }
    EXPECT_LT(elapsed.elapsed(), 2000);
}

TEST_F(SecretsTest, ANewSqliteFileIsTheOwnersOnlyWhateverTheUmask) {
    const mode_t previous = umask(022);
    const QString path = dir_.filePath(QStringLiteral("new.sqlite"));
    DatabaseLocation location;
    location.sqlitePath = path;
    {
        DatabaseConnection connection(location);
        EXPECT_EQ(modeOf(path), 0600u);
        // the write-ahead log files follow the database file
        for (const char* suffix : {"-wal", "-shm"}) {
            const std::optional<mode_t> mode = modeOf(path + QLatin1String(suffix));
            EXPECT_EQ(mode.value_or(0600), 0600u) << suffix;
        }
    }
    umask(previous);
}

TEST_F(SecretsTest, AnExistingSqliteFileKeepsItsMode) {
    const QString path = dir_.filePath(QStringLiteral("shared.sqlite"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ASSERT_TRUE(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                    QFileDevice::ReadGroup | QFileDevice::WriteGroup));
    DatabaseLocation location;
    location.sqlitePath = path;
    DatabaseConnection connection(location);
    EXPECT_EQ(modeOf(path), 0660u);
}
