// The main drug base (data_108, shipped, searched by the beginning of the name) and the
// doctor's own base (data_110, edited). Drugs travel as TMedicine values.
#pragma once

#include "model/svMedicine.h"

#include <QList>

// The filter's Nazwa holds the search text.
bool DrugMatches(const TMedicine& row, const TMedicine& filter);
// Each list is one query; rows in stored order. On failure the list is empty and the engine's
// reason goes to error.
QList<TMedicine> ListMainDrugs(const TMedicine& filter, QString* error = nullptr);
QList<TMedicine> ListOwnDrugs(const TMedicine* filter = nullptr, QString* error = nullptr);
// On failure the engine's reason goes to error.
bool SaveOwnDrug(TMedicine& drug, QString* error = nullptr);
bool DeleteOwnDrug(const TMedicine& drug, QString* error = nullptr);
bool DeleteMainDrug(const TMedicine& drug, QString* error = nullptr);

// One level of the ATC classification (data_107).
struct TAtcGroup
{
    QString kod;
    QString nazwa;
};
// The levels of an ATC code found in data_107, shortest first: for each prefix of the code the
// first row whose KOD_ATC equals it; prefixes without a row are left out. One query.
QList<TAtcGroup> AtcLevels(const QString& code);
