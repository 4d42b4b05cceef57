// The server connection's text forms: libpq's URI and key=value words, and the refusals.
#include "store/svServerConnection.h"
#include "support/TestSupport.h"

namespace
{
struct TForm
{
    const char* text;
    const char* host;
    int port;
    const char* dbname;
    const char* user;
    const char* password;
    const char* options;  // ConnectOptions()
    const char* describe; // Describe(): never the password
};

const TForm kForms[] = {
    {"postgresql://lekarz:tajne@serwer.local:5433/przychodnia?sslmode=require", "serwer.local", 5433, "przychodnia",
     "lekarz", "tajne", "sslmode='require'", "postgresql://lekarz@serwer.local:5433/przychodnia?sslmode=require"},
    {"postgres://10.0.0.5/recepty", "10.0.0.5", -1, "recepty", "", "", "", "postgresql://10.0.0.5/recepty"},
    {"POSTGRESQL://serwer", "serwer", -1, "", "", "", "", "postgresql://serwer/"},
    // Percent-escapes in every part; a password with ':' and '@' in it.
    {"postgresql://dr%20Kowalska:a%3Ab%40c@serwer/baza%C5%82?application_name=Solvira%20A", "serwer", -1, "bazał",
     "dr Kowalska", "a:b@c", "application_name='Solvira A'", "postgresql://dr%20Kowalska@serwer/baza%C5%82?application_name=Solvira%20A"},
    // A socket folder: as a query parameter, or %2F-encoded in the host's place.
    {"postgresql:///recepty?host=/var/run/postgresql&port=5432", "/var/run/postgresql", 5432, "recepty", "", "", "",
     "postgresql:///recepty?host=/var/run/postgresql&port=5432"},
    {"postgresql://%2Ftmp%2Fpg/recepty", "/tmp/pg", -1, "recepty", "", "", "", "postgresql:///recepty?host=/tmp/pg"},
    {"postgresql://[::1]:6000/r?connect_timeout=5&password=x", "::1", 6000, "r", "", "x", "connect_timeout='5'",
     "postgresql://[::1]:6000/r?connect_timeout=5"},
    // libpq's key=value words, quoted values with escapes.
    {"service=przychodnia", "", -1, "", "", "", "service='przychodnia'", "postgresql:///?service=przychodnia"},
    {"host=serwer port = 5433 dbname='moja baza' user=lek password='it\\'s' sslmode=verify-full", "serwer", 5433,
     "moja baza", "lek", "it's", "sslmode='verify-full'", "postgresql://lek@serwer:5433/moja%20baza?sslmode=verify-full"},
    {"  host=/run/pg   dbname=a\\ b  ", "/run/pg", -1, "a b", "", "", "", "postgresql:///a%20b?host=/run/pg"},
    // A value with a quote or backslash reaches libpq quoted.
    {"options='-c search_path=x' sslrootcert=C:\\\\ca", "", -1, "", "", "", "options='-c search_path=x';sslrootcert='C:\\\\ca'",
     "postgresql:///?options=-c%20search_path%3Dx&sslrootcert=C%3A%5Cca"},
};

TEST(ServerConnection, FormsOfLibpqGiveTheSameConnection)
{
    for (const TForm& f : kForms) {
        SCOPED_TRACE(f.text);
        QString error;
        const auto c = ParseServerConnection(QString::fromUtf8(f.text), &error);
        ASSERT_TRUE(c.has_value()) << qPrintable(error);
        EXPECT_EQ(c->host, QString::fromUtf8(f.host));
        EXPECT_EQ(c->port, f.port);
        EXPECT_EQ(c->dbname, QString::fromUtf8(f.dbname));
        EXPECT_EQ(c->user, QString::fromUtf8(f.user));
        EXPECT_EQ(c->password, QString::fromUtf8(f.password));
        EXPECT_EQ(c->ConnectOptions(), QString::fromUtf8(f.options));
        EXPECT_EQ(c->Describe(), QString::fromUtf8(f.describe));
        if (!c->password.isEmpty())
            EXPECT_FALSE(c->Describe().contains(c->password));
    }
}

TEST(ServerConnection, TextsThatAreNoConnectionAreRefusedInPolish)
{
    const struct
    {
        const char* text;
        const char* error;
    } bad[] = {
        {"", "opis połączenia z serwerem bazy danych jest pusty"},
        {"   ", "opis połączenia z serwerem bazy danych jest pusty"},
        {"mysql://serwer/baza", "adres serwera bazy danych musi zaczynać się od postgresql:// (jest „mysql://”)"},
        {"serwer", "„serwer” nie jest opisem połączenia z serwerem bazy danych (postgresql://… albo klucz=wartość, np. service=NAZWA)"},
        {"postgresql://serwer:65536/b", "nieprawidłowy port serwera bazy danych: „65536”"},
        {"postgresql://serwer:/b", "nieprawidłowy port serwera bazy danych: „”"},
        {"host=a port=54x2", "nieprawidłowy port serwera bazy danych: „54x2”"},
        {"postgresql://serwer/b%4", "nieprawidłowy kod „%4” w adresie serwera bazy danych"},
        {"postgresql://serwer/b?sslmode", "parametr „sslmode” adresu serwera bazy danych nie ma wartości"},
        {"postgresql://a,b/baza", "podaj jeden serwer bazy danych, nie listę: „a,b”"},
        {"postgresql://[::1/b", "niezamknięty nawias „[” w adresie serwera bazy danych"},
        {"host=a dbname", "brak „=” po „dbname” w opisie połączenia z serwerem bazy danych"},
        {"host=a =b", "brak nazwy parametru przed „=” w opisie połączenia z serwerem"},
        {"host='a", "niezamknięty cudzysłów w wartości „host” w opisie połączenia z serwerem"},
        {"host=a options='x;y'", "wartość parametru „options” nie może zawierać średnika"},
    };
    for (const auto& b : bad) {
        SCOPED_TRACE(b.text);
        QString error;
        EXPECT_FALSE(ParseServerConnection(QString::fromUtf8(b.text), &error).has_value());
        EXPECT_EQ(error, QString::fromUtf8(b.error));
    }
}
} // namespace
