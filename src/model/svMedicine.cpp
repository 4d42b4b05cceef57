/*
 * Builds, resets and copies a drug line. Clear replaces the whole object with a default one, while
 * Assign copies another line but puts back this line's own IdLeku afterwards.
 */
#include "model/svMedicine.h"

TMedicine::TMedicine(const QString& nazwa, int odplatnosc, const QString& opakowanie, bool nieZamieniac,
                     bool cito, const QString& jm, double ilosc, const QString& dawkowanie, const QString& dawka,
                     const QString& postac)
    : Nazwa(nazwa), Postac(postac), Dawka(dawka), Dawkowanie(dawkowanie), Ilosc(ilosc), Jm(jm),
      Opakowanie(opakowanie), Cito(cito), NieZamieniac(nieZamieniac), Odplatnosc(odplatnosc)
{
}

void TMedicine::Clear()
{
    *this = TMedicine();
}

void TMedicine::Assign(const TMedicine& other)
{
    const qint32 id = IdLeku;
    *this = other;
    IdLeku = id;
}
