// One prescription as the user chose it: in the issue panel, or in a prescription file. What its
// boxes print is decided here once, so every program that draws it prints the same.
#pragma once

#include "document/svRecipe.h"
#include "model/svMedicine.h"
#include "model/svPatient.h"

#include <QString>

#include <vector>

struct TPrescription
{
    TPacjent Patient;
    bool PatientChosen = false; // only a chosen patient is printed; typed search texts never are
    std::vector<TMedicine> Medicines;
    QString Entitlement; // the entitlement's code ("IB"); blank prints "X"
    bool Chronic = false;
    QString RealisationDate; // yyyy-MM-dd or empty
    TrpSpecialKind Special = rpNone;
    QString Number; // a number given with the prescription itself; empty: none
};

// The entitlement box: the code's first two characters, "X" when there is none.
QString PrintedEntitlement(const QString& code);
// The chronic-disease box: "P" for a chronic disease, else "X".
QString PrintedChronicMark(bool chronic);
// The NFZ branch printed: the chosen patient's two-digit code ("07" of "07 Mazowiecki ..."),
// else the provider's symbol.
QString PrintedBranch(const TPrescription& prescription, const QString& providerSymbol);
