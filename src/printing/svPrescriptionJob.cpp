// The single prescription's way from the chosen values to the sheet.
#include "printing/svPrescriptionJob.h"

#include "base/Clock.h"
#include "base/svGlobals.h"
#include "document/svLayout.h"

#include <QPainter>

void FillSingleJob(TPrintingData& d, const TPrescription& p, const TFormSettings& settings, const QImage* logo)
{
    d.Mode = 2;
    d.FormKind = 0;
    d.DrSwiadcz = true;
    d.DrRamki = true;
    d.DrSymbKCh = true;
    d.Settings = settings;
    d.Settings.symbolKCh = PrintedBranch(p, settings.symbolKCh);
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
    const QStringList& levels = PaymentLevelList();
    for (const TMedicine& m : p.Medicines)
        s.Drugs.push_back({m.Nazwa, m.Postac, m.Dawka, m.Ilosc, m.Jm, levels.value(m.Odplatnosc), m.Dawkowanie,
                           m.NieZamieniac});
    return s;
}

bool DrawSingleJobPage(QPainter& painter, const QSize& pageSize, int dpiX, int dpiY, const TPrintingData& job)
{
    std::unique_ptr<TSVNumGen> generator;
    if (!job.Number.isEmpty())
        generator = std::make_unique<TSVNumGenFixed>(QStringList { job.Number });
    TSVDrawSheet sheet(&painter, 0, std::move(generator));
    if (!ConfigureSheet(sheet, job, pageSize, dpiX, dpiY))
        return false;
    sheet.DrNumer = !job.Number.isEmpty();
    sheet.Draw();
    return true;
}
