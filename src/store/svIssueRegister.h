// The register of issued prescriptions: what every taking of numbers took and what became of
// it, and the pool accounts drawn from it.
//
// Tables (schema version 10; an older store gets them through the upgrade on its next start):
//   data_112  one row a taking of numbers (a record), written by TakeNumbers in the same write
//             transaction that takes the numbers, completed by the answer:
//             id, time (yyyy-MM-dd HH:mm:ss), workstation (host name), idpool, first, last,
//             stem (NumberWithSerial(first, 0): the pool's constant part, for number lookups),
//             first_serial, last_serial, count (first..last without blocked numbers),
//             kind ('single'|'serial'), fate ('unconfirmed'|'printed'|'given-back'|'printed-upto'|
//             'spoiled'), kept (the last number kept; NULL when none);
//             a single prescription's snapshot in the same row: idPacjenta, pesel, imie, nazwisko,
//             miasto, kodPocztowy, ulica, nrDomu, nrMieszk, dataUr, plec, KCh, uprawnienia,
//             proFamilia, proAuctore, przewlekle, dataWystawienia, dataRealizacji, lekarz, prawoWyk.
//   data_113  the snapshot's drug lines: idwpisu (data_112.id), lp (1, 2, ...), nazwa, postac,
//             dawka, ilosc, jm, odplat (as printed: "B", "30%", ...), dawkowanie, nieZamieniac.
// Indexes: time; (pesel, time); (stem, last_serial); first; (idpool, first_serial); (idwpisu, lp);
// nazwisko without letter case (the search text's surname).
// Rows copy what they need and carry no foreign keys: deleting a patient, a drug or a pool
// deletes no record.
//
// Failures of the engine come back as nothing with *error set; "not found" is nothing with
// *error left empty.
#pragma once

#include "model/svIssueRecord.h"

#include <QDate>
#include <QIODevice>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

struct TIssueFilter
{
    QDate From; // the first day (invalid: no bound)
    QDate To;   // the last day, inclusive (invalid: no bound)
    QString Pesel;  // exactly
    // A whole number: the records holding it (first..last of the same pool's constant part). A
    // prefix does not match here; Text below does that.
    QString Number;
    qint32 PoolId = 0; // 0: any pool
    std::optional<TIssueKind> Kind;
    std::optional<TIssueFate> Fate;
    // The window's search text: the beginning of the surname (any letter case; a letter beyond
    // ASCII stands for any one, as LIKE cannot fold it), of the PESEL or of the first number.
    QString Text;
};

// A line of the list: the record (without its snapshot) and what the list shows of the patient.
struct TIssueRow
{
    TIssueRecord Record;
    QString Pesel;
    QString Surname;
    QString Name;
    int Drugs = 0;      // drug lines
    QString FirstDrug;  // the first drug line's name
};

// The filtered records, newest first (by time, then by id), handed to visit one at a time, which
// answers false to stop; limit < 0: all. False with *error when the store could not be read.
bool VisitIssues(const TIssueFilter& filter, const std::function<bool(const TIssueRow&)>& visit, int limit = -1,
                 int offset = 0, QString* error = nullptr);
// The same gathered in a list.
std::optional<QList<TIssueRow>> ListIssues(const TIssueFilter& filter, int limit = -1, int offset = 0,
                                           QString* error = nullptr);
// One record with its snapshot (single prescriptions).
std::optional<TIssueRecord> ReadIssue(qint64 id, QString* error = nullptr);
// The record holding the number: of several (numbers given back and taken again), the one whose
// numbers were not given back, then the newest.
std::optional<TIssueRecord> FindIssueHolding(const QString& number, QString* error = nullptr);

// A pool's numbers by what became of them; the six figures after Size add up to Size.
// A number given back is free; the kept part of a series counts as printed in series and its
// rest as what happened to it; blocked numbers count as blocked whatever the records say.
// Numbers the pool no longer offers that no record holds (printed before the register existed,
// or passed over by a series started further on) count as unconfirmed.
struct TPoolReport
{
    qint64 Size = 0;
    qint64 PrintedSingle = 0;
    qint64 PrintedSerial = 0;
    qint64 Spoiled = 0;
    qint64 Unconfirmed = 0;
    qint64 Blocked = 0;
    qint64 Free = 0;
};
std::optional<TPoolReport> ReportPool(qint32 poolId, QString* error = nullptr);

// The column names of the list's machine forms, in order: time, first, last, count, kind, fate,
// kept, pool, pesel, surname, name, drugs, workstation.
QStringList IssueColumns();
// A row's values in IssueColumns' order.
QStringList IssueFields(const TIssueRow& row);
// The rows as a spreadsheet in Polish opens them: UTF-8 with a byte-order mark, a header line of
// IssueColumns, one line a record ending in CR LF, ";" between fields, a field holding ";", a
// quote or a line break quoted with its quotes doubled.
QByteArray IssuesCsv(const QList<TIssueRow>& rows);
// The filtered records written to out in that form as they are read; the number of records, or
// nothing with *error when the store could not be read. A write that fails stops the writing:
// the device (an output file) refuses to commit what it could not write.
std::optional<qint64> WriteIssuesCsv(const TIssueFilter& filter, QIODevice& out, QString* error = nullptr);

// Writes the fate (and kept number; empty: none). A transaction the caller holds is used as it
// is. False with *error when the write failed or the record is gone.
bool SetIssueFate(qint64 id, TIssueFate fate, const QString& kept = QString(), QString* error = nullptr);
// Inserts the record with its snapshot and drug lines inside the caller's write transaction
// (TakeNumbers); an empty Time and Workstation take now and this workstation's name
// (Db::Workstation: [baza] stanowisko on a server, else the host name); Id takes the new id.
bool InsertIssueRecord(TIssueRecord& record, QString* error = nullptr);
