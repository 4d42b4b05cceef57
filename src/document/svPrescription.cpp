// What the boxes of one prescription print.
#include "document/svPrescription.h"

#include "base/svGlobals.h"

QString PrintedEntitlement(const QString& code)
{
    const QString two = code.left(2);
    return IsBlank(two) ? QStringLiteral("X") : two;
}

QString PrintedChronicMark(bool chronic) { return chronic ? QStringLiteral("P") : QStringLiteral("X"); }

QString PrintedBranch(const TPrescription& p, const QString& providerSymbol)
{
    // The patient's whole list entry is stored ("12 Śląski ..."); its first two characters are the code.
    const QString own = p.PatientChosen ? TrimBlanks(p.Patient.KCh.left(2)) : QString();
    return own.isEmpty() ? TrimRightBlanks(providerSymbol) : own;
}
