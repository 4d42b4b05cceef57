/*
 * Copies the frame, font, footer text, identifier and REGON settings onto a form (drukTekst
 * becomes its Stopka), and loads the provider's logo from the current folder.
 */
#include "document/svFormSettings.h"

#include "document/svRecipe.h"
#include "base/svGlobals.h"

#include <QDir>

void ApplyFormSettings(TRecipe& r, const TFormSettings& s)
{
    r.FrameExist = s.frameExist;
    r.FrameSize = s.frameSize;
    r.FontName = s.fontName;
    r.BoldBase = s.boldBase;
    r.Stopka = s.drukTekst;
    r.DaneId = s.daneId;
    r.DaneId1 = s.daneId1;
    r.DaneId2 = s.daneId2;
    r.RegonDrukuj = s.regonDrukuj;
    r.NrPrawaDrukuj = s.nrPrawaDrukuj;
    r.Regon = s.regon;
    r.DrugFrameWidth = s.drugFrameWidth;
}

QImage LoadLogoPicture()
{
    QString name;
    // name starts empty, so when nothing fills it the logo is a null QImage.
    FirstMatchingFileName(QDir::currentPath() + QStringLiteral("/logopict.*"), name);
    return name.isEmpty() ? QImage() : QImage(QDir::current().filePath(name));
}
