// The register of issued prescriptions: one record for every taking of numbers from a pool (a
// single prescription or a serial printout), and for a single prescription a snapshot of what
// its form showed. Plain values; a record stands on its own: it keeps copies, not links, so
// deleting a patient, a drug or a pool leaves it whole.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

enum class TIssueKind { Single, Serial };

// What became of the numbers a record took.
enum class TIssueFate {
    Unconfirmed, // taken; no answer came (the program ended or was killed)
    Printed,     // "Tak"
    GivenBack,   // "Nie" (or a job that printed nothing) and the numbers went back to the pool
    PrintedUpTo, // a series answered "Nie" with a last good number: First..Kept printed, the rest went back
    Spoiled,     // the numbers could not go back (taken after them) or a failed job printed some;
                 // with Kept: First..Kept came out right and only the rest is wasted
};

// The names the machine output and the store use: "single", "serial"; "unconfirmed", "printed",
// "given-back", "printed-upto", "spoiled".
QString IssueKindName(TIssueKind kind);
QString IssueFateName(TIssueFate fate);
std::optional<TIssueKind> IssueKindFromName(const QString& name);
std::optional<TIssueFate> IssueFateFromName(const QString& name);

// One drug line as it was printed.
struct TIssueDrug
{
    QString Name;
    QString Form;
    QString Dose;
    double Quantity = 0;
    QString Unit;
    QString PaymentLevel; // as printed: "B", "R", "30%", "50%", "100%" (empty: none)
    QString Dosage;
    bool NoSubstitute = false; // "nie zamieniać"
};

// What a single prescription's form showed.
struct TIssueSnapshot
{
    qint32 PatientId = 0; // the register's patient at the time (may be deleted since); 0: none chosen
    QString Pesel;
    QString Name;    // imię
    QString Surname; // nazwisko
    QString City;
    QString PostCode;
    QString Street;
    QString House;
    QString Flat;
    QDate BirthDate;
    QString Sex;
    QString Branch;      // the patient's NFZ branch ("07 Mazowiecki ...")
    QString Entitlement; // the prescription's entitlement code; empty: none
    bool ProFamilia = false;
    bool ProAuctore = false;
    bool Chronic = false; // "przewlekłe"
    QDate IssueDate;
    QString RealisationDate; // yyyy-MM-dd or empty
    QString Doctor;          // the doctor's name
    QString Licence;         // the licence number ("prawo wykonywania zawodu")
    std::vector<TIssueDrug> Drugs;
};

struct TIssueRecord
{
    qint64 Id = 0;
    QDateTime Time;      // when the numbers were taken
    QString Workstation; // the workstation's name (the host name unless the server store names it)
    qint32 PoolId = 0;
    QString First;
    QString Last;
    qint64 Count = 0; // numbers taken: First..Last without the blocked ones
    TIssueKind Kind = TIssueKind::Single;
    TIssueFate Fate = TIssueFate::Unconfirmed;
    QString Kept; // the last number kept (printed-upto, or spoiled after a good part); empty: none
    std::optional<TIssueSnapshot> Snapshot; // single prescriptions
};
