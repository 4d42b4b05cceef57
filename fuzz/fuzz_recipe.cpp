// libFuzzer target: an arbitrary prescription file taken as print-single and render take it. A
// refusal must say why; an accepted prescription must hold what the window would let through
// (a PESEL of 11 digits with its check digit, names that show something, texts within their
// columns, at most five drug lines, a positive quantity) and is drawn on a small page.
#include "document/svRecipeJson.h"
#include "model/svFieldRules.h"
#include "printing/svPrescriptionJob.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Text on a picture needs the application object, never a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray json(reinterpret_cast<const char*>(data), qsizetype(size));
    TPrescription p;
    QString error;
    if (!ReadPrescriptionJson(json, &p, &error)) {
        if (error.isEmpty() || error.contains(QLatin1Char('\n')))
            __builtin_trap(); // a refusal always says why, in one line
        return 0;
    }
    if (p.Medicines.size() > 5 || !PatientLengthError(p.Patient).isEmpty() || !PeselAcceptable(p.Patient.pesel))
        __builtin_trap();
    if (p.PatientChosen && (!ShowsSomething(p.Patient.imie) || !ShowsSomething(p.Patient.nazwisko)))
        __builtin_trap();
    for (const TMedicine& m : p.Medicines)
        if (!ShowsSomething(m.Nazwa) || !DrugLengthError(m).isEmpty() || !(m.Ilosc >= 1))
            __builtin_trap();
    if (CheckNumberedPrescription(p, nullptr) != p.PatientChosen)
        __builtin_trap();

    // Drawn as render draws it, on an A4 page at 36 dpi.
    TPrintingData job;
    FillSingleJob(job, p, TFormSettings(), nullptr);
    QImage page(298, 421, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    if (!DrawSingleJobPage(painter, page.size(), 36, 36, job))
        __builtin_trap();
    return 0;
}
