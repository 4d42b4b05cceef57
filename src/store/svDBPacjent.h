// Patients (data_106): the record, its summary for the printed form, the search filter and the
// store operations.
#pragma once

#include "model/svPatient.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>


// One query; the rows in stored order. On failure the list is empty and the engine's reason
// goes to error.
QList<TPacjent> ListPatients(TPacjent* filter = nullptr, QString* error = nullptr);
// On failure the engine's reason goes to error.
bool SavePatient(TPacjent& patient, QString* error = nullptr);
bool DeletePatient(const TPacjent& patient, QString* error = nullptr);
