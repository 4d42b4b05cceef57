// A drug line of a prescription, and who the prescription is for.
#pragma once

#include <QString>

enum TrpSpecialKind : int { rpNone = 0, rpProFamilia = 1, rpProAuctore = 2 };

// One drug line; also carries a drug between the drug bases, the register and the issue panel.
class TMedicine
{
public:
    TMedicine() = default;
    TMedicine(const QString& nazwa, int odplatnosc, const QString& opakowanie, bool nieZamieniac,
              bool cito, const QString& jm, double ilosc, const QString& dawkowanie, const QString& dawka,
              const QString& postac);

    void Clear();
    // Copies every field except IdLeku.
    void Assign(const TMedicine& other);

    qint32 IdLeku = 0;
    QString Nazwa;
    QString Postac;
    QString Dawka;
    QString Dawkowanie;
    double Ilosc = 0;
    QString Jm;
    QString Opakowanie;
    bool Cito = false;
    bool NieZamieniac = false;
    QString Atc;
    bool Receptariusz = false;
    QString Uwagi;
    qint32 Odplatnosc = 0; // position in PaymentLevelList(): "B", "R", "30%", "50%", "100%"
};
