// What the patient and drug lists decide without widgets: the order of their rows by a column
// and the new patient started from a search.
#pragma once

#include "model/svMedicine.h"
#include "model/svPatient.h"

#include <QList>
#include <QString>

// Columns of the patient list, left to right.
enum TPatientColumn : int {
    pcPesel,
    pcImie,
    pcNazwisko,
    pcMiasto,
    pcKodPocztowy,
    pcUlica,
    pcNrDomu,
    pcNrMieszk,
    pcPlec,
    pcDataUr,
    pcTelefon,
    pcKCh,
    pcPrzewlekle,
    pcUprawnienia,
    pcId,
    pcCount
};

// Columns of the drug list, left to right.
enum TDrugColumn : int { dcNazwa, dcPostac, dcDawka, dcIlosc, dcJm, dcAtc, dcCount };

// Orders the rows by the column's field (the birth date as yyyymmdd, none before any), upper-cased
// with UpperPl, in Windows-1250 code order, ascending or descending. "Przewlekłe" and "Id" have
// no key: under them all rows are equal.
// Rows with equal keys keep the store's order (ascending id), so the result is the same
// whichever order the rows were in before: that of a fresh read sorted the same way.
void SortPatients(QList<TPacjent>& rows, int column, bool ascending);
void SortDrugs(QList<TMedicine>& rows, int column, bool ascending);

// The patient a "Nowy" after a search starts with: imie, nazwisko and pesel of the filter
// without the wildcards the search used; nothing else.
TPacjent NewPatientFromFilter(const TPacjent& filter);
