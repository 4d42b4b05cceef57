// A complete prescription with every field filled: provider, patient aged 70, five drugs, pro familia,
// the date of realisation, REGON and licence barcodes. Tests and benchmarks draw the same form.
#pragma once

#include "document/svRecipe.h"

#include <QImage>

#include <vector>

// Fills r in place with fixed values for every field, so the tests and benchmarks that call it
// draw and compare one and the same form. The logo pointer is stored as given. The five drugs come
// from a loop over the name table, and their other arguments are derived from the index i: i
// itself is the second argument, the fourth is true for i = 0, 2 and 4, the fifth is true for i <
// 3, and the amount is 1 + i × 0.5, which gives 1, 1.5, 2, 2.5 and 3. AssignMedicines hands the
// vector over as the last step.
inline void FillSamplePrescription(TRecipe& r, const QImage* logo)
{
    r.Numer = QStringLiteral("0112345678901234567890");
    r.KasaChorych = QStringLiteral("07");
    r.Uprawnienia = QStringLiteral("IB");
    r.Data = QStringLiteral("2026-12-10");
    r.DataReal = QStringLiteral("2026-12-20");
    r.Swiadczeniodawca = {QStringLiteral("Przychodnia Lekarska \"Zdrowie\" sp. z o.o."),
                          QStringLiteral("NZOZ Poradnia Ogólna"), QStringLiteral("ul. Marszałkowska 140/12"),
                          QStringLiteral("00-061 Warszawa"), QStringLiteral("REGON 012345678")};
    r.Pacjent = {QStringLiteral("Małgorzata Żółkiewska (70 lat)"), QStringLiteral("ul. Świętokrzyska 12/4"),
                 QStringLiteral("00-916 Warszawa")};
    r.Pesel = QStringLiteral("56021512345");
    r.Specjalny = rpProFamilia;
    r.Regon = QStringLiteral("012345678");
    r.RegonDrukuj = 2;
    r.NrPrawaDrukuj = 2;
    r.DaneId = QStringLiteral("lek. med. Jan Kowalski");
    r.DaneId1 = QStringLiteral("specjalista chorób wewnętrznych");
    r.DaneId2 = QStringLiteral("1234567");
    r.Logotyp = logo;
    const char* names[5] = {"Amoxicillinum", "Metforminum", "Ramiprilum", "Atorvastatinum", "Paracetamolum"};
    std::vector<TMedicine> drugs;
    for (int i = 0; i < 5; ++i)
        drugs.emplace_back(QString::fromLatin1(names[i]), i, QStringLiteral("16"), i % 2 == 0, i < 3,
                           QStringLiteral("op."), 1 + i * 0.5, QStringLiteral("1 tabl. 3 razy dziennie"),
                           QStringLiteral("500 mg"), QStringLiteral("tabl. powl."));
    r.AssignMedicines(drugs);
}
