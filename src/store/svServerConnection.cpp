#include "store/svServerConnection.h"

#include <QUrl>

namespace
{
// Fills *error only when the caller asked for it and always answers false, so a check can end in
// one line with return fail(...).
bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

// %XX escapes of the URI form; a '%' not followed by two hex digits is an error.
bool percentDecode(const QString& in, QString* out, QString* error)
{
    // This loop only validates; the decoding is done once at the end by Qt. "a%2Fb" passes, while
    // "%4" fails because mid yields one character and "%zz" fails at toInt.
    for (qsizetype i = 0; i < in.size(); ++i) {
        if (in.at(i) != QLatin1Char('%'))
            continue;
        const QString hex = in.mid(i + 1, 2);
        bool ok = hex.size() == 2;
        if (ok)
            hex.toInt(&ok, 16);
        if (!ok)
            return fail(error, QStringLiteral("nieprawidłowy kod „%1” w adresie serwera bazy danych").arg(in.mid(i, 3)));
    }
    *out = QString::fromUtf8(QByteArray::fromPercentEncoding(in.toUtf8()));
    return true;
}

bool parsePort(const QString& text, int* port, QString* error)
{
    // Empty text fails, and each character must be an ASCII digit, which refuses signs, blanks and
    // other scripts' digits that QChar::isDigit accepts.
    bool ok = !text.isEmpty();
    for (const QChar c : text)
        ok = ok && c.isDigit() && c.unicode() < 0x80;
    const int value = ok ? text.toInt(&ok) : 0;
    // "0" and "70000" are refused by the range; a digit run too long for int makes toInt clear ok.
    if (!ok || value < 1 || value > 65535)
        return fail(error, QStringLiteral("nieprawidłowy port serwera bazy danych: „%1”").arg(text));
    *port = value;
    return true;
}

// A keyword of libpq: the ones the connection holds as fields, the rest kept as options.
bool setKeyword(TServerConnection& c, const QString& key, const QString& value, QString* error)
{
    // Word form "=x" reaches here with an empty key.
    if (key.isEmpty())
        return fail(error, QStringLiteral("brak nazwy parametru przed „=” w opisie połączenia z serwerem"));
    // A repeated keyword overwrites the earlier value; only port is checked.
    if (key == QLatin1String("host"))
        c.host = value;
    else if (key == QLatin1String("port"))
        return parsePort(value, &c.port, error);
    else if (key == QLatin1String("dbname"))
        c.dbname = value;
    else if (key == QLatin1String("user"))
        c.user = value;
    else if (key == QLatin1String("password"))
        c.password = value;
    else if (value.contains(QLatin1Char(';')))
        // QPSQL splits its options at ';': such a value would reach libpq changed.
        return fail(error, QStringLiteral("wartość parametru „%1” nie może zawierać średnika").arg(key));
    else
        c.options.append({key, value});
    return true;
}

// Called with the text after the scheme. The query is cut off first, then the path after the first
// '/', so an '@' or ':' in them never splits the authority. Example:
// "jan:ha%40slo@serwer:5433/apteka?sslmode=require" gives user jan, password ha@slo, host serwer,
// port 5433, dbname apteka and option sslmode.
bool parseUri(QString rest, TServerConnection& c, QString* error)
{
    QString query;
    if (const qsizetype q = rest.indexOf(QLatin1Char('?')); q >= 0) {
        query = rest.mid(q + 1);
        rest.truncate(q);
    }
    QString path;
    if (const qsizetype slash = rest.indexOf(QLatin1Char('/')); slash >= 0) {
        path = rest.mid(slash + 1);
        rest.truncate(slash);
    }
    // The last '@' ends the user info, so an unencoded '@' inside a password stays part of it.
    if (const qsizetype at = rest.lastIndexOf(QLatin1Char('@')); at >= 0) {
        const QString userInfo = rest.left(at);
        rest = rest.mid(at + 1);
        const qsizetype colon = userInfo.indexOf(QLatin1Char(':'));
        if (!percentDecode(userInfo.left(colon < 0 ? userInfo.size() : colon), &c.user, error))
            return false;
        if (colon >= 0 && !percentDecode(userInfo.mid(colon + 1), &c.password, error))
            return false;
    }
    if (rest.contains(QLatin1Char(',')))
        return fail(error, QStringLiteral("podaj jeden serwer bazy danych, nie listę: „%1”").arg(rest));
    QString hostPart = rest;
    QString portPart;
    // A bracketed IPv6 host: "[::1]:5432" gives host ::1 and port 5432. Text after ']' must start
    // with ':', and "[::1]:" fails because the empty port does.
    if (rest.startsWith(QLatin1Char('['))) {
        const qsizetype close = rest.indexOf(QLatin1Char(']'));
        if (close < 0)
            return fail(error, QStringLiteral("niezamknięty nawias „[” w adresie serwera bazy danych"));
        hostPart = rest.mid(1, close - 1);
        const QString after = rest.mid(close + 1);
        if (!after.isEmpty() && !after.startsWith(QLatin1Char(':')))
            return fail(error, QStringLiteral("nieprawidłowy adres serwera bazy danych: „%1”").arg(rest));
        portPart = after.mid(1);
        if (after.startsWith(QLatin1Char(':')) && !parsePort(portPart, &c.port, error))
            return false;
    } else if (const qsizetype colon = rest.indexOf(QLatin1Char(':')); colon >= 0) {
        hostPart = rest.left(colon);
        if (!parsePort(rest.mid(colon + 1), &c.port, error))
            return false;
    }
    // Host and path are decoded only after splitting, so an encoded '/', ':' or '@' inside them
    // stays a character. An empty path leaves dbname empty.
    if (!percentDecode(hostPart, &c.host, error) || !percentDecode(path, &c.dbname, error))
        return false;
    if (query.isEmpty())
        return true;
    // Empty pieces from "&&" are skipped. Each pair goes through setKeyword after the authority,
    // so "?host=/tmp" replaces the host given before it.
    for (const QString& pair : query.split(QLatin1Char('&'))) {
        if (pair.isEmpty())
            continue;
        const qsizetype eq = pair.indexOf(QLatin1Char('='));
        if (eq < 0)
            return fail(error, QStringLiteral("parametr „%1” adresu serwera bazy danych nie ma wartości").arg(pair));
        QString key, value;
        if (!percentDecode(pair.left(eq), &key, error) || !percentDecode(pair.mid(eq + 1), &value, error)
            || !setKeyword(c, key, value, error))
            return false;
    }
    return true;
}

// libpq's key = value words: a value may be quoted ('...'), a backslash takes the next character.
bool parseWords(const QString& text, TServerConnection& c, QString* error)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto skipBlanks = [&] {
        while (i < n && text.at(i).isSpace())
            ++i;
    };
    while (true) {
        skipBlanks();
        if (i >= n)
            return true;
        const qsizetype start = i;
        // The key ends at '=' or a blank, so both "port=5432" and "port = 5432" are read.
        while (i < n && text.at(i) != QLatin1Char('=') && !text.at(i).isSpace())
            ++i;
        const QString key = text.mid(start, i - start);
        skipBlanks();
        if (i >= n || text.at(i) != QLatin1Char('='))
            return fail(error, QStringLiteral("brak „=” po „%1” w opisie połączenia z serwerem bazy danych").arg(key));
        ++i;
        skipBlanks();
        QString value;
        // Inside quotes a backslash takes the next character as it is, and the first unescaped
        // quote ends the value. "password='a b\'c'" gives a b'c.
        if (i < n && text.at(i) == QLatin1Char('\'')) {
            ++i;
            bool closed = false;
            while (i < n) {
                const QChar ch = text.at(i++);
                if (ch == QLatin1Char('\\') && i < n) {
                    value += text.at(i++);
                } else if (ch == QLatin1Char('\'')) {
                    closed = true;
                    break;
                } else {
                    value += ch;
                }
            }
            if (!closed)
                return fail(error, QStringLiteral("niezamknięty cudzysłów w wartości „%1” w opisie połączenia z serwerem").arg(key));
        } else {
            // An unquoted value ends at the first blank. A backslash as the last character is kept
            // as itself.
            while (i < n && !text.at(i).isSpace()) {
                const QChar ch = text.at(i++);
                if (ch == QLatin1Char('\\') && i < n)
                    value += text.at(i++);
                else
                    value += ch;
            }
        }
        if (!setKeyword(c, key, value, error))
            return false;
    }
}

// Backslashes are doubled before quotes are escaped, so the backslash added for a quote is not
// doubled again. "it's" becomes 'it\'s', which parseWords reads back as it's.
QString quoted(const QString& value)
{
    QString v = value;
    v.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    v.replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + v + QLatin1Char('\'');
}

// Percent-encodes every character except the unreserved ones and those listed in keep.
QString encoded(const QString& text, const QByteArray& keep = {})
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text, keep));
}
} // namespace

std::optional<TServerConnection> ParseServerConnection(const QString& textIn, QString* error)
{
    const QString text = textIn.trimmed();
    if (text.isEmpty()) {
        fail(error, QStringLiteral("opis połączenia z serwerem bazy danych jest pusty"));
        return std::nullopt;
    }
    TServerConnection c;
    const QString lower = text.toLower();
    // The prefix is compared on the lowered copy, but the rest is taken from the original text,
    // keeping the case of user, password and names. 13 and 11 are the lengths of the two schemes.
    bool ok = false;
    if (lower.startsWith(QLatin1String("postgresql://")))
        ok = parseUri(text.mid(13), c, error);
    else if (lower.startsWith(QLatin1String("postgres://")))
        ok = parseUri(text.mid(11), c, error);
    else if (text.contains(QLatin1String("://")))
        ok = fail(error, QStringLiteral("adres serwera bazy danych musi zaczynać się od postgresql:// (jest „%1”)")
                             .arg(text.left(text.indexOf(QLatin1String("://")) + 3)));
    else if (!text.contains(QLatin1Char('=')))
        ok = fail(error, QStringLiteral("„%1” nie jest opisem połączenia z serwerem bazy danych "
                                        "(postgresql://… albo klucz=wartość, np. service=NAZWA)").arg(text));
    else
        ok = parseWords(text, c, error);
    if (!ok)
        return std::nullopt;
    return c;
}

// Each option becomes key='value', joined by ';'. setKeyword has already refused values containing
// ';'.
QString TServerConnection::ConnectOptions() const
{
    QStringList parts;
    for (const auto& [key, value] : options)
        parts << key + QLatin1Char('=') + quoted(value);
    return parts.join(QLatin1Char(';'));
}

QString TServerConnection::Describe() const
{
    QString out = QStringLiteral("postgresql://");
    if (!user.isEmpty())
        out += encoded(user) + QLatin1Char('@');
    const bool socket = host.startsWith(QLatin1Char('/'));
    if (!socket)
        out += host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : encoded(host, ".");
    if (port > 0 && !socket)
        out += QLatin1Char(':') + QString::number(port);
    out += QLatin1Char('/') + encoded(dbname);
    QStringList query;
    if (socket)
        query << QStringLiteral("host=") + encoded(host, "/");
    if (port > 0 && socket)
        query << QStringLiteral("port=") + QString::number(port);
    for (const auto& [key, value] : options)
        query << encoded(key) + QLatin1Char('=') + encoded(value, "/");
    if (!query.isEmpty())
        out += QLatin1Char('?') + query.join(QLatin1Char('&'));
    return out;
}
