// Print jobs: a serial printout of a pool's numbers (mode 0), of forms without numbers
// (mode 1), or one prescription (mode 2). The job writes nothing to the store; its callers
// record the printout after the user confirmed it.
#pragma once

#include "document/svRecipe.h"
#include "printing/svDrawSheet.h"
#include "document/svFormSettings.h"
#include "model/svIssueRecord.h"
#include "printing/svNumGen.h"
#include "printing/svPrinter.h"

#include <functional>
#include <memory>

struct TPrintingData
{
    TSVPrinter* Printer = nullptr; // not owned
    QString Title;                 // the document's title in the printer's queue; empty: the program's name
    int Mode = 0;                  // 0 serial with numbers, 1 serial without, 2 one prescription
    // The pool, as the caller read it from the store. PoolFound false: the pool is gone.
    bool PoolFound = false;
    QString PoolStart;
    QString PoolEnd;
    QString LastPrinted;
    QList<TSerialRange> Blocks;
    qint64 FirstSerial = 0;        // mode 0
    qint64 LastSerial = -1;        // mode 0: the last serial that may be printed; -1 the pool's end
    QString Number;                // mode 2: the number taken for this form, printed as it is
    int Pages = 0;                 // modes 0 and 1
    int PerPage = 0;               // modes 0 and 1
    bool Auto = false;             // modes 0 and 1: the job turns the printer as the arrangement turns the sheet
    int Orientation = 0;
    int HAlign = alCenter;
    int VAlign = alMiddle;
    bool EqSpaceH = false;         // modes 0 and 1: forms spread evenly across / down the sheet
    bool EqSpaceV = false;
    int FormKind = 0;
    bool DrSwiadcz = true;
    bool DrRamki = true;
    bool DrSymbKCh = true;
    TFormSettings Settings;
    // Mode 2.
    QStringList PacjentLines; // the patient's Summary
    QString Pesel;
    std::vector<TMedicine> Medicines;
    QString Przewlekle;
    QString Uprawnienia;
    QString DataReal;
    TrpSpecialKind Specjalny = rpNone;
    const QImage* Logotyp = nullptr;
    // Mode 2: what the register of issued prescriptions keeps of this form.
    TIssueSnapshot Snapshot;
};

class TSVPrinting
{
public:
    using Progress = std::function<void(int page, int pages)>;

    TSVPrinting(TPrintingData data, Progress progress = {});
    TSVPrinting(const TSVPrinting&) = delete;
    TSVPrinting& operator=(const TSVPrinting&) = delete;

    // Prints the whole job; Failed() tells whether anything went wrong. Nothing is shown.
    void Print();
    bool Failed() const { return m_failed; }
    // The numbers the job printed, in order (the single job's one number, or none). After a
    // failure: those that may be on paper (none for a file, which is then not written).
    QStringList Printed() const { return m_printed; }

private:
    bool drawCounted(TSVDrawSheet& sheet);

    TPrintingData m_data;
    Progress m_progress;
    bool m_failed = false;
    QStringList m_printed;
};

// Sets the sheet up for the job on a page of the given device size and resolution (the canvas's
// origin at the paper's corner). False when the device gives no size.
bool ConfigureSheet(TSVDrawSheet& sheet, const TPrintingData& job, const QSize& physical, int dpiX, int dpiY);
// What a sheet draws of the job: the form, its frames, branch and logo, the alignment, and the
// patient, marks and drugs of a single prescription. The printout and the preview both take it
// from here.
void PutJobOnSheet(TSVDrawSheet& sheet, const TPrintingData& job);

// The orientation of a serial job's page: with automatic arrangement the one that holds more
// forms on the printer's paper (forms stay at their true size), otherwise the job's own.
int JobOrientation(const TPrintingData& d);
// How many forms one page of a serial job carries (the sheet's MaxNum), with the printer turned
// as the job turns it. 0 when the printer gives no device values.
int FormsPerPage(const TPrintingData& d);

// The printer's paper and printable area in whole mm, as the page preview takes them
// (SetPaperRect, SetPrintableRect), for its current orientation.
TRectL PrinterPaperMM(TSVPrinter& printer);
TRectL PrinterPrintableMM(TSVPrinter& printer);

// The page count the page-count dialog proposes: the count text of the serial panel ("120",
// or "120-5" when 5 of the 120 are blocked), forms per page, and whether numbers are printed.
// The count is at most kMaxPrintPages, the page-count dialog's limit.
int ProposedPageCount(const QString& countText, int perPage, bool numbering);
inline constexpr int kMaxPrintPages = 999;
