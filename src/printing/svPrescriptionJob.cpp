// The single prescription's way from the chosen values to the sheet.
#include "printing/svPrescriptionJob.h"

#include "base/Clock.h"
#include "base/svGlobals.h"
#include "document/svLayout.h"

#include <QPainter>

// The mode and the three Dr flags are set outright, overriding d's earlier values. The rest is
// copied from p and settings, except that the branch symbol is the one PrintedBranch picks for p.
void FillSingleJob(TPrintingData& d, const TPrescription& p, const TFormSettings& settings, const QImage* logo)
{
    d.Mode = 2;
    d.FormKind = 0;
    d.DrSwiadcz = true;
    d.DrRamki = true;
    d.DrSymbKCh = true;
    d.Settings = settings;
    d.Settings.symbolKCh = PrintedBranch(p, settings.symbolKCh);
    // Cleared first so that a job filled before keeps no patient when this prescription has none.
    d.PacjentLines.clear();
    d.Pesel.clear();
    if (p.PatientChosen) {
        p.Patient.Summary(d.PacjentLines, Clock::now());
        d.Pesel = p.Patient.pesel;
    }
    d.Medicines = p.Medicines;
    d.Przewlekle = PrintedChronicMark(p.Chronic);
    d.Uprawnienia = PrintedEntitlement(p.Entitlement);
    d.DataReal = p.RealisationDate;
    d.Specjalny = p.Special;
    d.Number = p.Number;
    d.Logotyp = logo;
    // The snapshot is built from the unaltered settings, and its issue date is read from the clock
    // separately from the patient summary above.
    d.Snapshot = IssueSnapshot(p, settings);
}

TIssueSnapshot IssueSnapshot(const TPrescription& p, const TFormSettings& settings)
{
    TIssueSnapshot s;
    if (p.PatientChosen) {
        const TPacjent& t = p.Patient;
        s.PatientId = t.idPacjenta;
        s.Pesel = t.pesel;
        s.Name = t.imie;
        s.Surname = t.nazwisko;
        s.City = t.miasto;
        s.PostCode = t.kodPocztowy;
        s.Street = t.ulica;
        s.House = t.nrDomu;
        s.Flat = t.nrMieszk;
        s.BirthDate = t.dataUr;
        s.Sex = t.plec;
        s.Branch = t.KCh;
    }
    s.Entitlement = p.Entitlement;
    s.ProFamilia = p.Special == rpProFamilia;
    s.ProAuctore = p.Special == rpProAuctore;
    s.Chronic = p.Chronic;
    s.IssueDate = Clock::now().date();
    s.RealisationDate = p.RealisationDate;
    s.Doctor = settings.daneId;
    s.Licence = settings.daneId2;
    // A drug's payment level is stored as its text from this list; an index past the list gives an
    // empty string.
    const QStringList& levels = PaymentLevelList();
    for (const TMedicine& m : p.Medicines)
        s.Drugs.push_back({m.Nazwa, m.Postac, m.Dawka, m.Ilosc, m.Jm, levels.value(m.Odplatnosc), m.Dawkowanie,
                           m.NieZamieniac});
    return s;
}

bool DrawSingleJobPage(QPainter& painter, const QSize& pageSize, int dpiX, int dpiY, const TPrintingData& job)
{
    std::unique_ptr<TSVNumGen> generator;
    // Without a number the sheet gets no generator and DrNumer is turned off, so the form prints
    // unnumbered.
    if (!job.Number.isEmpty())
        generator = std::make_unique<TSVNumGenFixed>(QStringList { job.Number });
    TSVDrawSheet sheet(&painter, 0, std::move(generator));
    if (!ConfigureSheet(sheet, job, pageSize, dpiX, dpiY))
        return false;
    sheet.DrNumer = !job.Number.isEmpty();
    sheet.Draw();
    return true;
}

TPrescription PrescriptionFromSnapshot(const TIssueSnapshot& s)
{
    TPrescription p;
    TPacjent& t = p.Patient;
    t.idPacjenta = s.PatientId;
    t.pesel = s.Pesel;
    t.imie = s.Name;
    t.nazwisko = s.Surname;
    t.miasto = s.City;
    t.kodPocztowy = s.PostCode;
    t.ulica = s.Street;
    t.nrDomu = s.House;
    t.nrMieszk = s.Flat;
    t.dataUr = s.BirthDate;
    t.plec = s.Sex;
    t.KCh = s.Branch;
    t.przewlekle = s.Chronic;
    t.uprawnienia = s.Entitlement;
    t.proFamilia = s.ProFamilia;
    t.proAuctore = s.ProAuctore;
    // A patient that was printed is one that had been chosen; an empty block was none.
    p.PatientChosen = s.PatientId != 0 || !s.Pesel.isEmpty() || !s.Surname.isEmpty();
    const QStringList& levels = PaymentLevelList();
    for (const TIssueDrug& d : s.Drugs)
        p.Medicines.emplace_back(d.Name, std::max<int>(0, levels.indexOf(d.PaymentLevel)), QString(), d.NoSubstitute,
                                 false, d.Unit, d.Quantity, d.Dosage, d.Dose, d.Form);
    p.Entitlement = s.Entitlement;
    p.Chronic = s.Chronic;
    p.RealisationDate = s.RealisationDate;
    // When both marks were saved, pro familia wins.
    p.Special = s.ProFamilia ? rpProFamilia : s.ProAuctore ? rpProAuctore : rpNone;
    return p;
}

bool DrawIssuePage(QPainter& painter, const QSize& pageSize, int dpiX, int dpiY, const TIssueRecord& record,
                   const TFormSettings& settings, const QImage* logo)
{
    // A record without a snapshot is drawn from a default-constructed one.
    const TIssueSnapshot snapshot = record.Snapshot.value_or(TIssueSnapshot());
    // Only the doctor and licence come from the record; the layout and everything else follow
    // today's settings.
    TFormSettings then = settings;
    then.daneId = snapshot.Doctor;
    then.daneId2 = snapshot.Licence;
    TPrintingData job;
    job.HAlign = 1;
    job.VAlign = 1;
    const TPrescription p = PrescriptionFromSnapshot(snapshot);
    FillSingleJob(job, p, then, logo);
    job.Number = record.First;
    job.PoolStart = record.First;
    // The age beside the name is the one of the day it was printed.
    const QDate day = snapshot.IssueDate.isValid() ? snapshot.IssueDate : record.Time.date();
    // FillSingleJob summarised the patient as of now, so the lines are rebuilt for the issue day,
    // taken at noon.
    if (p.PatientChosen) {
        job.PacjentLines.clear();
        p.Patient.Summary(job.PacjentLines, QDateTime(day, QTime(12, 0)));
    }
    // The generator is made even for an empty First; DrNumer then keeps the number off the sheet.
    TSVDrawSheet sheet(&painter, 0, std::make_unique<TSVNumGenFixed>(QStringList{record.First}));
    if (!ConfigureSheet(sheet, job, pageSize, dpiX, dpiY))
        return false;
    // Set after ConfigureSheet, the sheet's date shows the issue day, or the record's time when
    // the snapshot has no valid date.
    sheet.Data = day.toString(QStringLiteral("yyyy-MM-dd"));
    sheet.DrNumer = !record.First.isEmpty();
    sheet.Draw();
    return true;
}
