// What became of a request to the core: done; refused (input that breaks a rule, with the Polish
// message for the user); or failed (the Polish message, and beneath it the reason: the engine's
// own words, or the fault of a document being read). The core only answers; whether and how an
// answer is shown is the caller's choice (the windows show a box, the CLI one line on stderr).
#pragma once

#include <QString>

struct TAnswer
{
    enum Kind { Done, Refused, Failed };
    Kind Outcome = Done;
    QString Message; // Polish, for the user; empty when done
    QString Reason;  // what lies beneath the message, when anything does; may be empty

    bool Ok() const { return Outcome == Done; }

    static TAnswer done() { return {}; }
    static TAnswer refused(const QString& message, const QString& reason = {}) { return {Refused, message, reason}; }
    static TAnswer failed(const QString& message, const QString& reason = {}) { return {Failed, message, reason}; }
};
