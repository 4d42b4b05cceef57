// One prescription from what the user chose to what a sheet draws. The issue panel's preview,
// its printout, print-single and render all build their page here, so the NFZ branch, the
// marks, the logo and the patient block come out the same whichever program draws them.
#pragma once

#include "document/svPrescription.h"
#include "printing/svPrinting.h"
#include "model/svIssueRecord.h"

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

// The prescription a register record's snapshot shows: its patient (chosen when the record had
// one), drug lines, marks and dates; the reverse of IssueSnapshot.
TPrescription PrescriptionFromSnapshot(const TIssueSnapshot& snapshot);

// Draws a single prescription's record as it was printed: the snapshot with the record's first
// number, the doctor and the date of that day, on the form settings given (today's layout). Only
// to look at: nothing is printed and no number is taken. False as DrawSingleJobPage.
bool DrawIssuePage(QPainter& painter, const QSize& pageSize, int dpiX, int dpiY, const TIssueRecord& record,
                   const TFormSettings& settings, const QImage* logo);
