// One prescription from what the user chose to what a sheet draws. The issue panel's preview,
// its printout, print-single and render all build their page here, so the NFZ branch, the
// marks, the logo and the patient block come out the same whichever program draws them.
#pragma once

#include "document/svPrescription.h"
#include "printing/svPrinting.h"

#include <QImage>

// The single job of this prescription: mode 2, settings (with the printed branch), patient lines
// and PESEL of a chosen patient, drug lines, marks, dates, the logo (not owned) and the snapshot
// the register keeps.
void FillSingleJob(
    TPrintingData& job, const TPrescription& prescription, const TFormSettings& settings, const QImage* logo);

// What the register keeps of the prescription as printed with these settings today.
TIssueSnapshot IssueSnapshot(const TPrescription& prescription, const TFormSettings& settings);

// Draws a single job on a page of pageSize device units at the given resolution, placed and
// sized by the sheet as a printer page would be. The number is the job's Number, if any.
// False when the page is too small to hold a paper size.
bool DrawSingleJobPage(QPainter& painter, const QSize& pageSize, int dpiX, int dpiY, const TPrintingData& job);
