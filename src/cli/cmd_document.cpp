// solvira-cli commands over the printed form: barcodes and the rendering of one prescription.
#include "cli/Cli.h"
#include "document/svLayout.h"
#include "printing/svOutputFile.h"
#include "printing/svPrescriptionJob.h"
#include "document/svRecipeJson.h"
#include "document/svBarcode.h"
#include "document/svFormSettings.h"
#include "settings/svFormSettingsStore.h"
#include "store/svDB.h"
#include "store/svSchema.h"
#include "store/svStoreChoice.h"
#include "base/svGlobals.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <memory>

namespace
{
int barcode(CliContext& ctx)
{
    if (ctx.args.size() != 1)
        return ctx.usage();
    const QString text = TrimBlanks(ctx.args.at(0));
    if (text.isEmpty())
        return ctx.refuse(QStringLiteral("kod kreskowy nie może być pusty"));
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return ctx.refuse(QStringLiteral("kod kreskowy może zawierać tylko cyfry"));
    const TBarcodeEncoding code = EncodeEAN128C(ctx.args.at(0));
    if (!code.ok())
        return ctx.refuse(code.error);
    ctx.pair(QStringLiteral("text"), code.text);
    ctx.pair(QStringLiteral("elements"), code.elements);
    ctx.pair(QStringLiteral("width"), BarcodeModules(code.elements));
    return ExitDone;
}

// The settings a rendered form takes: the settings row of the store the folder works on (the
// server's, or the folder's file when it holds one), else the defaults of a new installation.
bool loadFormSettings(const CliContext& ctx, TFormSettings* settings, QString* error)
{
    *settings = TFormSettings();
    TStoreChoice choice;
    if (!ChooseStore(QDir::currentPath(), ctx.dbOverride, &choice, error))
        return false;
    if (!choice.server && !QFileInfo::exists(QDir::current().filePath(Db::kFileName)))
        return true;
    // Only read: a store the user may not write still renders.
    if (!OpenChosenStore(QDir::currentPath(), ctx.dbOverride, error, Schema::TStoreUse::Read))
        return false;
    *settings = FormSettingsFromStore();
    return true;
}

int render(CliContext& ctx)
{
    QString jsonPath;
    QString outPath;
    QString dpiText;
    if (!ctx.takeOption(QStringLiteral("--prescription"), &jsonPath) || !ctx.takeOption(QStringLiteral("--out"), &outPath))
        return ctx.usage();
    const bool hasDpi = ctx.takeOption(QStringLiteral("--dpi"), &dpiText);
    if (ctx.hasUnknownOptions() || !ctx.args.isEmpty())
        return ctx.usage();
    int dpi = 150;
    if (hasDpi) {
        bool ok = false;
        dpi = dpiText.toInt(&ok);
        if (!ok || dpi < 36 || dpi > 1200)
            return ctx.usage(QStringLiteral("--dpi must be a whole number from 36 to 1200"));
    }
    const QString suffix = QFileInfo(outPath).suffix().toLower();
    if (suffix != QLatin1String("png") && suffix != QLatin1String("pdf"))
        return ctx.usage(QStringLiteral("--out must name a .png or .pdf file"));
    // Paths are taken before the data folder becomes the current directory.
    jsonPath = QFileInfo(jsonPath).absoluteFilePath();
    outPath = QFileInfo(outPath).absoluteFilePath();

    TPrescription prescription;
    QString error;
    if (!ReadPrescriptionJsonFile(jsonPath, &prescription, &error)
        || (!prescription.Number.isEmpty() && !CheckNumberedPrescription(prescription, &error))
        || !TOutputFile::Check(outPath, &error))
        return ctx.refuse(error);
    if (!ctx.enterDataFolder())
        return ExitFailure;
    TFormSettings settings;
    if (!loadFormSettings(ctx, &settings, &error))
        return ctx.fail(error);
    const QImage logo = LoadLogoPicture();
    // One form on an A4 portrait page, centred both ways, placed by the sheet as a printout is.
    TPrintingData job;
    FillSingleJob(job, prescription, settings, logo.isNull() ? nullptr : &logo);

    // Written through a link to its target, into a temporary file that takes the path only
    // when every write succeeded.
    TOutputFile out(outPath);
    const QString cannotWrite = QStringLiteral("nie można zapisać pliku %1").arg(outPath);
    if (!out.Open())
        return ctx.fail(cannotWrite);
    bool drawn = false;
    if (suffix == QLatin1String("png")) {
        QImage page(RoundEven(210.0L * dpi / 25.4L), RoundEven(297.0L * dpi / 25.4L), QImage::Format_RGB32);
        page.fill(Qt::white);
        const int dpm = RoundEven(dpi / 0.0254L);
        page.setDotsPerMeterX(dpm);
        page.setDotsPerMeterY(dpm);
        QPainter painter(&page);
        DrawSingleJobPage(painter, page.size(), dpi, dpi, job);
        // Encoded in memory first: the encoder would say a failed write on stderr in English.
        QByteArray png;
        QBuffer buffer(&png);
        drawn = painter.end() && buffer.open(QIODevice::WriteOnly) && page.save(&buffer, "PNG")
            && out.Device()->write(png) == png.size();
    } else {
        QPdfWriter pdf(out.Device());
        pdf.setTitle(QStringLiteral("Solvira"));
        pdf.setCreator(ProgramTitle());
        pdf.setResolution(dpi);
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        QPainter painter;
        if (painter.begin(&pdf)) {
            DrawSingleJobPage(painter, QSize(pdf.width(), pdf.height()), dpi, dpi, job);
            drawn = painter.end();
        }
    }
    if (!drawn || !out.Commit())
        return ctx.fail(cannotWrite);
    ctx.pair(QStringLiteral("out"), outPath);
    return ExitDone;
}

SOLVIRA_CLI_COMMAND({QStringLiteral("barcode"), QStringLiteral("barcode TEXT"),
                     QStringLiteral("GS1-128 code set C of a digit text: normalised text, element string, width"),
                     barcode});
SOLVIRA_CLI_COMMAND({QStringLiteral("render"),
                     QStringLiteral("render --prescription FILE.json --out FILE.png|.pdf [--dpi N]"),
                     QStringLiteral("draw one complete prescription form on an A4 page (PNG or PDF)"), render});
} // namespace
