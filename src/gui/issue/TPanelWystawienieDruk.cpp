// The issue panel's print tab: printer and paper, position and orientation, the pools and the
// next number, the preview, and the printout through the core's single print order.
#include "gui/issue/TPanelWystawienie.h"

#include "model/svFieldRules.h"

#include "document/svFormSettings.h"
#include "document/svLayout.h"
#include "printing/svPrescriptionJob.h"
#include "printing/svPrintOrder.h"
#include "gui/widgets/TSVPreview.h"
#include "settings/svUstawienia.h"
#include "gui/widgets/Ask.h"
#include "gui/widgets/AnswerBox.h"
#include "base/BusyCursor.h"
#include "base/Clock.h"
#include "base/svGlobals.h"
#include "store/svPoolView.h"
#include "gui/pools/TFormPulaWlasciwosci.h"
#include "gui/widgets/PoolList.h"
#include "gui/widgets/TPrinterChoice.h"
#include "ui_TPanelWystawienie.h"

#include <QButtonGroup>
#include <QAbstractItemView>
#include <QCoreApplication>
#include <QSignalBlocker>

#include <cmath>

namespace
{
const QString& kNoPatient = kNoPatientText;
const QString kNoPoolQuestion = QStringLiteral("Brak puli numerów do wydruku recepty. Wydrukować receptę bez numeru?");
const QString kPrintFailed = QStringLiteral("Drukowanie nie powiodło się.");
const QString kPoolUsedUp = QStringLiteral("Pula wyczerpana – wybierz inną pulę.");
const QString kConfirm = QStringLiteral("Zaczekaj, aż recepta zostanie wydrukowana, i odpowiedz na pytanie: czy wydruk jest poprawny?");
} // namespace

void TPanelWystawienie::ShowPanel()
{
    m_printers->Fill(m_settings.prn_single_name, m_settings.prn_single_format);
    FromSettings();
    ui->TabsWystawienie->setCurrentWidget(ui->TabLeki);
    // The pool chosen before the doctor went to another panel stays chosen.
    if (Numbering())
        FillIssuePools(ui->CBLekiPula->currentIndex() >= 0 ? ui->CBLekiPula->currentData().toInt() : -1);
    else
        ui->CBLekiPula->clear();
    UpdateNumberingControls();
    ShowNextNumber();
    SetupIssuePreview();
}

void TPanelWystawienie::ToSettings()
{
    if (!ui->CBLekiNazwaDrukarki->currentText().isEmpty())
        m_settings.prn_single_name = m_printers->PrinterName();
    if (!ui->CBLekiRozmPapieru->currentText().isEmpty())
        m_settings.prn_single_format = m_printers->PaperName();
    m_settings.prn_single_align = Alignment();
    m_settings.prn_single_rotate = ui->RBLekiPoziom->isChecked();
}

void TPanelWystawienie::FromSettings()
{
    const QSignalBlocker blocker(ui->RBLekiPoziom);
    SetAlignment(m_settings.prn_single_align);
    ui->RBLekiPoziom->setChecked(m_settings.prn_single_rotate);
    ui->RBLekiPion->setChecked(!m_settings.prn_single_rotate);
}

int TPanelWystawienie::Alignment() const
{
    const int id = m_positions->checkedId();
    return id >= 1 && id <= 9 ? id : 5;
}

void TPanelWystawienie::SetAlignment(int code)
{
    // A stored value outside 1..9 (0 in a new settings row) reads as the centre: one button is always down.
    if (code < 1 || code > 9)
        code = 5;
    m_positions->button(code)->setChecked(true);
}

bool TPanelWystawienie::Numbering() const
{
    return ui->CBLekiNumerowanie->isChecked();
}

void TPanelWystawienie::SetNumbering(bool on)
{
    ui->CBLekiNumerowanie->setChecked(on);
}

void TPanelWystawienie::numberingToggled(bool on)
{
    if (on)
        FillIssuePools();
    else
        ui->CBLekiPula->clear();
    UpdateNumberingControls();
    ShowNextNumber();
    refreshPreview();
}

void TPanelWystawienie::FillIssuePools(qint32 poolId, bool noneWhenGone)
{
    const QSignalBlocker blocker(ui->CBLekiPula);
    const auto pools = FillPoolCombo(ui->CBLekiPula, TPoolUse::Single, QStringLiteral("Nie można odczytać pul numerów"));
    if (!pools)
        return;
    int select = -1;
    for (int i = 0; i < pools->size() && select < 0; ++i)
        if (pools->at(i).Id == poolId || (poolId < 0 && !noneWhenGone))
            select = i;
    if (select < 0 && !noneWhenGone)
        select = ui->CBLekiPula->count() - 1;
    ui->CBLekiPula->setCurrentIndex(select);
    // The list is narrower than its entries: the open list shows them whole.
    ui->CBLekiPula->view()->setMinimumWidth(ui->CBLekiPula->view()->sizeHintForColumn(0));
}

void TPanelWystawienie::poolPicked()
{
    ShowNextNumber();
}

bool TPanelWystawienie::hasChosenPool() const
{
    return ui->CBLekiPula->currentIndex() >= 0;
}

void TPanelWystawienie::UpdateNumberingControls()
{
    const bool on = Numbering() && ui->CBLekiPula->count() > 0;
    for (QWidget* w : {static_cast<QWidget*>(ui->CBLekiPula), static_cast<QWidget*>(ui->BLekiEdPula),
                       static_cast<QWidget*>(ui->LabelLekiPula), static_cast<QWidget*>(ui->LabelLekiNastepny),
                       static_cast<QWidget*>(ui->LabelLekiNumer), static_cast<QWidget*>(ui->LabelLekiMaloNumerow)})
        w->setEnabled(on);
}

void TPanelWystawienie::ShowNextNumber()
{
    showLowFree(QString());
    if (ui->CBLekiPula->count() == 0) {
        ui->LabelLekiNumer->setText(QStringLiteral("Jeden numer w puli"));
        return;
    }
    if (!hasChosenPool()) {
        ui->LabelLekiNumer->setText(kPoolUsedUp);
        return;
    }
    QString error;
    const auto pool = FindPoolById(ui->CBLekiPula->currentData().toInt(), &error);
    ui->LabelLekiNumer->setText(pool ? NextFreeNumber(pool->Start, pool->End, &error) : QString());
    if (pool)
        if (const auto free = PoolFreeNumbers(*pool))
            showLowFree(LowFreeNote(*free, m_settings.pulaLimitWolnych));
}

void TPanelWystawienie::showLowFree(const QString& note)
{
    ui->LabelLekiMaloNumerow->setText(note);
    ui->LabelLekiMaloNumerow->setVisible(!note.isEmpty());
}

void TPanelWystawienie::ShowPoolProperties()
{
    if (!hasChosenPool())
        return;
    QString error;
    auto pool = FindPoolById(ui->CBLekiPula->currentData().toInt(), &error);
    if (!pool)
        return;
    const bool wasActive = pool->Active;
    const qint64 wasRestricted = pool->Restricted;
    TFormPulaWlasciwosci dialog(*pool, this);
    dialog.exec();
    const bool active = dialog.Active();
    bool refill = dialog.Pool().Restricted != wasRestricted;
    if (active != wasActive) {
        // Only the flag is written: a number taken meanwhile stays recorded.
        if (!SetPoolActive(pool->Id, active, &error))
            Ask::error(StoreFailureText(QStringLiteral("Nie można zapisać stanu puli"), error));
        else
            refill = true;
    }
    if (refill) {
        FillIssuePools(pool->Id);
        UpdateNumberingControls();
        ShowNextNumber();
        refreshPreview();
    }
}

void TPanelWystawienie::SetupIssuePreview()
{
    if (!m_preview)
        return;
    const bool painting = m_preview->IsPainting();
    m_preview->BeginUpdate();
    if (TSVPrinter* printer = m_printers->Printer()) {
        printer->SetOrientation(0);
        const int dx = printer->DpiX(), dy = printer->DpiY();
        const QSize physical = printer->PhysicalSize();
        const QPoint offset = printer->PhysicalOffset();
        const QSize printable = printer->PrintableSize();
        m_preview->SetPaperRect({0, 0, PixelsToMM(physical.width(), dx), PixelsToMM(physical.height(), dy)});
        m_preview->SetPrintableRect({PixelsToMM(offset.x(), dx), PixelsToMM(offset.y(), dy),
                                     PixelsToMM(offset.x() + printable.width(), dx),
                                     PixelsToMM(offset.y() + printable.height(), dy)});
    }
    // The preview draws the logo the printout carries.
    m_logo = LoadLogoPicture();
    PatientToPreview();
    if (painting)
        m_preview->EndUpdate();
}

void TPanelWystawienie::refreshPreview()
{
    if (!m_filling)
        PatientToPreview();
}

void TPanelWystawienie::PatientToPreview()
{
    if (!m_preview)
        return;
    TPrintingData job;
    job.HAlign = (Alignment() - 1) % 3;
    job.VAlign = (Alignment() - 1) / 3;
    FillSingleJob(job, CurrentPrescription(), m_settings.FormSettings(), m_logo.isNull() ? nullptr : &m_logo);
    TSVDrawSheet& sheet = m_preview->Sheet();
    PutJobOnSheet(sheet, job);
    sheet.SetOrientation(ui->RBLekiPoziom->isChecked() ? 1 : 0);
    // The number is printed when numbering is on and a pool gives one, as the job will do.
    sheet.DrNumer = Numbering() && hasChosenPool();
    m_preview->update();
}

bool TPanelWystawienie::PrintPrescription()
{
    if (m_printing)
        return false;
    if (m_patient.idPacjenta == 0) {
        Ask::error(kNoPatient);
        return false;
    }
    const bool numbering = Numbering();
    const bool hasPool = hasChosenPool();
    // A list whose used-up pool left no choice keeps none when it is read again.
    const bool noneChosen = ui->CBLekiPula->count() > 0 && !hasPool;
    // Asked before anything else: numbering is on, but no pool can give a number (none left, or
    // the chosen one used up and no other chosen).
    if (numbering && !hasPool && !Ask::question(kNoPoolQuestion))
        return false;
    TSVPrinter* printer = m_printers->Printer();
    if (!printer) {
        Ask::error(QStringLiteral("Nie wybrano drukarki."));
        return false;
    }
    if (!m_printers->PrepareOutput(this))
        return false;

    m_printing = true;
    ui->BLekiDrukuj->setEnabled(false);
    TSingleRequest request;
    // The pool is the one chosen now; every later step works on this id only.
    request.PoolId = numbering && hasPool ? ui->CBLekiPula->currentData().toInt() : 0;
    TPrintingData& d = request.Job;
    d.Printer = printer;
    d.Orientation = ui->RBLekiPoziom->isChecked() ? 1 : 0;
    d.HAlign = (Alignment() - 1) % 3;
    d.VAlign = (Alignment() - 1) / 3;
    m_logo = LoadLogoPicture();
    FillSingleJob(d, CurrentPrescription(), m_settings.FormSettings(), m_logo.isNull() ? nullptr : &m_logo);

    bool done = false;
    TSinglePrintOrder order;
    TAnswer why;
    if (!order.Plan(request, &why) || !order.Take(&why)) {
        // Nothing was printed; the pool may have been used up meanwhile.
        ShowAnswer(why, Ask::kTitleError);
        if (request.PoolId > 0) {
            FillIssuePools(request.PoolId, true);
            UpdateNumberingControls();
            ShowNextNumber();
        }
    } else {
        const bool printed = order.Print([this](int page, int pages) {
            if (printProgress)
                printProgress(page, pages);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
        if (printProgress)
            printProgress(0, 0);
        if (!printed) {
            Ask::error(kPrintFailed);
            order.Finish(false, &why);
        } else if (order.NeedsQuestion()) {
            const bool yes = Ask::question(kConfirm);
            if (!order.Finish(yes, &why))
                ShowAnswer(why, Ask::kTitleError);
            done = yes;
            // Read again whether confirmed or not: the pool may have changed meanwhile. The same
            // pool stays chosen while it can print; a used-up one is replaced by none, not by
            // another the doctor did not choose.
            FillIssuePools(request.PoolId > 0 ? request.PoolId : -1, request.PoolId > 0 || noneChosen);
            UpdateNumberingControls();
            ShowNextNumber();
        } else {
            order.Finish(true, &why);
            done = true;
        }
    }
    ui->BLekiDrukuj->setEnabled(true);
    m_printing = false;
    if (done) {
        // Printed: nothing is lost by starting the next one.
        m_unprinted = false;
        NewPrescription();
    }
    refreshPreview();
    return done;
}
