// The values each column of the settings row may hold: the range of its control on the settings
// panel (spins, lists, check boxes) and, for a text, the length of its column. Every writer of the
// settings checks against these rules, and the reader brings a hand-edited row back inside them, so
// a stored value can never make the drawing loop or allocate without bound.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

struct TSettingRule
{
    enum class Kind { Integer, Boolean, Text, Choice, Branch };
    QString column;    // as the settings table spells it
    Kind kind = Kind::Text;
    int min = 0;       // Integer: the control's range
    int max = 0;       // Integer: the control's range; Text: the column's length
    QStringList choices; // Choice: the list's entries
};

// Every column of the settings row, in the table's order.
const QList<TSettingRule>& SettingRules();
// The rule of a column, its name matched without regard to letter case; nullptr when none.
const TSettingRule* FindSettingRule(const QString& column);

// Checks a value given as text (the command line, a tool) against the column's rule. On success
// *stored holds what goes into the column (a whole number, 0 or 1, the text); on refusal *error
// holds a Polish message that names the setting and what it accepts.
bool CheckSettingText(const QString& column, const QString& text, QVariant* stored, QString* error);

// Checks a typed value (as the settings object holds it).
bool CheckSettingInt(const TSettingRule& rule, qint64 value, QString* error);
bool CheckSettingString(const TSettingRule& rule, const QString& value, QString* error);

// The nearest allowed value, for a reader of a row edited by hand.
int ClampSettingInt(const TSettingRule& rule, qint64 value);
QString ClampSettingString(const TSettingRule& rule, const QString& value, const QString& fallback);
