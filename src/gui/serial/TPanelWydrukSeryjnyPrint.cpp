// The serial panel's printout and its pool properties: the steps that reach the store.
#include "gui/serial/TPanelWydrukSeryjny.h"

#include "printing/svPrintOrder.h"
#include "gui/serial/TFormNrSerPrint.h"
#include "gui/widgets/TSVPreview.h"
#include "gui/widgets/Ask.h"
#include "gui/widgets/AnswerBox.h"
#include "base/svGlobals.h"
#include "gui/widgets/ListHelpers.h"
#include "gui/widgets/PreviewBatch.h"
#include "gui/pools/TFormPulaWlasciwosci.h"
#include "gui/widgets/TPrinterChoice.h"
#include "ui_TPanelWydrukSeryjny.h"

// Reads the chosen pool fresh from the store, shows the properties dialog on that copy and then
// compares the dialog's values with it. A changed restricted flag, or an active flag that was
// written successfully, refills the panel with the same pool chosen; a failed write shows the
// store error and refills nothing.
void TPanelWydrukSeryjny::poolProperties()
{
    const auto pool = storedChosenPool();
    // No pool chosen, or it could not be read; storedChosenPool has already shown the read
    // failure, so nothing more is reported here.
    if (!pool)
        return;
    TFormPulaWlasciwosci dialog(*pool, this);
    dialog.exec();
    // The restricted flag is only compared here, never written; a difference still counts as a
    // change that needs the lists refreshed.
    bool changed = dialog.Pool().Restricted != pool->Restricted;
    QString error;
    if (dialog.Active() != pool->Active) {
        // Only the flag is written: a number taken meanwhile stays recorded.
        if (SetPoolActive(pool->Id, dialog.Active(), &error))
            changed = true;
        else
            Ask::error(StoreFailureText(QStringLiteral("Nie można zapisać stanu puli"), error));
    }
    if (changed)
        RefillWithPool(pool->Id);
}

// The preview batch spans every step below. The order matters: the pool list and its index come
// first, then the range lists of that pool, then enabling, page geometry, and last the controls
// read back from the preview.
void TPanelWydrukSeryjny::RefillWithPool(qint64 poolId)
{
    TPreviewBatch batch(m_preview);
    const int index = FillPoolList(poolId);
    {
        // The quiet guard raises m_quiet for this block only, so setting the index does not run
        // the panel's own change handlers.
        TQuiet quiet(m_quiet);
        ui->CBDrPula->setCurrentIndex(index);
    }
    FillRangeLists();
    EnablePoolControls();
    UpdatePageGeometry();
    ControlsFromPreview();
}

void TPanelWydrukSeryjny::Print()
{
    // The button is disabled while pages print, so a second call during a printout returns here.
    if (!ui->BRozmDrukuj->isEnabled())
        return;
    const bool numbered = ui->CBWydrSerNumer->isChecked();
    const auto pool = ChosenPool();
    // Only numbered printouts need a pool; an unnumbered one goes on without it.
    if (numbered && !pool) {
        Ask::refused(QStringLiteral("nie wybrano puli numerów"));
        return;
    }
    TSVPrinter* printer = m_printer->Printer();
    if (!printer) {
        Ask::error(QStringLiteral("Nie wybrano drukarki."));
        return;
    }
    TSerialRequest request;
    TPrintingData& d = request.Job;
    d.Printer = printer;
    d.Title = kProductWord + QStringLiteral(" - wydruk seryjny");
    // Mode 0 is numbered and 1 is unnumbered.
    d.Mode = numbered ? 0 : 1;
    d.PerPage = ui->EdRozmLiczba->value();
    // The controls already show what automatic arrangement chose; the job prints that.
    d.Auto = false;
    d.Orientation = ui->RBPion->isChecked() ? 0 : 1;
    const TAlignment a = ReadAlignment();
    d.HAlign = a.HAlign;
    d.VAlign = a.VAlign;
    d.EqSpaceH = ui->BRozmHoriz->isChecked();
    d.EqSpaceV = ui->BRozmVert->isChecked();
    d.DrSwiadcz = ui->CBWydrSerSwiadcz->isChecked();
    d.DrRamki = ui->CBWydrSerRamki->isChecked();
    d.DrSymbKCh = ui->CBWydrSerKasaCh->isChecked();
    d.Settings = m_settings.FormSettings();
    // The logo lives in a member because the job keeps only a pointer to it; a null image leaves
    // the job with no logo.
    m_logo = LoadLogoPicture();
    d.Logotyp = m_logo.isNull() ? nullptr : &m_logo;
    d.FormKind = 0;
    // Pool and range are filled only for numbered requests; an unnumbered request keeps its
    // defaults.
    if (numbered) {
        request.PoolId = pool->Id;
        request.From = ui->CBStart->value();
        request.To = ui->CBEnd->value();
    }
    TSerialPrintOrder order;
    TAnswer why;
    // Plan checks the request before any dialog, and its answer is shown as it is.
    if (!order.Plan(request, &why)) {
        ShowAnswer(why);
        return;
    }
    TFormNrSerPrint dialog(this);
    // Cancelling or choosing zero pages ends here, before the output is prepared and before any
    // number is taken.
    if (dialog.Execute(numbered ? order.CountText() : QString(), order.FormsPerPage(), numbered) != QDialog::Accepted
        || dialog.Pages() <= 0)
        return;
    order.SetPages(dialog.Pages());
    if (!m_printer->PrepareOutput(this))
        return;
    // Only a numbered printout touched a pool, so only it refills the lists from the store.
    auto refill = [&] {
        if (numbered)
            RefillWithPool(pool->Id);
    };
    // Numbers are taken only after the output is ready. On failure the lists are still refilled,
    // so the panel shows the pool as the store holds it now.
    if (!order.Take(&why)) {
        ShowAnswer(why);
        refill();
        return;
    }
    ui->BRozmDrukuj->setEnabled(false);
    const bool ok = order.Print([this](int page, int pages) {
        if (progress)
            progress(page, pages);
    });
    ui->BRozmDrukuj->setEnabled(true);
    if (progress)
        progress(0, 0);
    if (!ok) {
        Ask::error(QStringLiteral("Drukowanie nie powiodło się."));
        if (!order.Finish(false, &why))
            ShowAnswer(why);
        refill();
        return;
    }
    bool confirmed = false;
    // With no question, Finish is called with false. With a question, "Tak" calls Finish(true) and
    // "Nie" goes to the last-good choice.
    if (order.NeedsQuestion())
        confirmed = Ask::question(QStringLiteral("Zaczekaj, aż wszystkie strony zostaną wydrukowane, i odpowiedz "
                                                 "na pytanie: czy wydruk jest poprawny?"));
    bool recorded = true;
    if (confirmed || !order.NeedsQuestion()) {
        recorded = order.Finish(confirmed, &why);
    } else {
        // "Nie": the pages before a jam came out right; their numbers must stay used.
        const QString lastGood = askLastGoodNumber(order.Printed());
        recorded = order.FinishUpTo(lastGood, &why);
    }
    if (!recorded)
        ShowAnswer(why);
    refill();
}

QString TPanelWydrukSeryjny::askLastGoodNumber(const QStringList& printed)
{
    // Example: printed {"A1","A2"} gives the choices A1, A2, żaden, and index 2 is preselected.
    AskBox box{Ask::kTitleQuestion, AskIcon::Question, QStringLiteral("Ostatni poprawnie wydrukowany numer:")};
    const QString none = QStringLiteral("żaden");
    box.choices = printed;
    box.choices << none;
    // Offered first as "Nie" meant before: nothing came out right.
    box.choice = int(box.choices.size()) - 1;
    const int chosen = Ask::choose(box);
    // Cancelled: nothing is given back, so no number can be printed twice.
    if (chosen < 0 || chosen >= box.choices.size())
        return printed.last();
    // The last entry maps to an empty string for FinishUpTo; any other index returns its printed
    // number.
    return chosen == box.choices.size() - 1 ? QString() : box.choices.at(chosen);
}
