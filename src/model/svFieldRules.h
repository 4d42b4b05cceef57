// The checks a patient and a drug line pass before they are printed, shared by the windows and
// the prescription file so that both refuse the same input with the same Polish words.
#pragma once

#include "model/svMedicine.h"
#include "model/svPatient.h"

#include <QString>

// The patient card's and the issue panel's refusals.
inline const QString kNoPatientText = QStringLiteral("nie został wybrany pacjent; wybierz pacjenta z listy");
inline const QString kBadPeselText = QStringLiteral("wprowadzony PESEL jest niepoprawny!");
inline const QString kNoDrugNameText = QStringLiteral("nie została wprowadzona nazwa leku");
inline const QString kBadQuantityText = QStringLiteral("nie została wprowadzona poprawnie ilość");
inline const QString kQuantityNotPositiveText = QStringLiteral("ilość musi być większa od zera");
inline const QString kMissingFieldText = QStringLiteral("nie zostało wprowadzone wymagane pole: ");

// True when the text would put something on paper: a character that is neither a blank of any
// kind (tab, no-break space, ...) nor an invisible format or control character (zero-width space).
bool ShowsSomething(const QString& text);
// The length as a reader counts it: characters (code points), not UTF-16 units.
qsizetype CharacterCount(const QString& text);
// A PESEL the patient card takes: empty, or 11 digits with a right check digit.
bool PeselAcceptable(const QString& pesel);

// The first text of the patient that exceeds its column, "" when all fit: the message names the
// field and its limit in characters.
QString PatientLengthError(const TPacjent& patient);
QString DrugLengthError(const TMedicine& drug);
// Why a drug line's quantity cannot be printed, "" when it can: a whole number of units, at
// least one. A quantity of 0 or below is said to be so (kQuantityNotPositiveText).
QString QuantityError(double quantity);
