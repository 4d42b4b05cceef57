// The printer and paper choice of a printing panel, working on the panel's own controls (so
// each panel keeps its control names): a list of printers, a list of papers and a properties
// button.
//
//     m_choice = new TPrinterChoice(ui->CBNazwaDrukarki, ui->CBPaperNames, ui->BWlasciwosci,
//                                   QStringLiteral("Zapisz wydruk jako PDF"), this);
//     connect(m_choice, &TPrinterChoice::changed, this, [this] { /* read the geometry again */ });
//     m_choice->Fill(settings.prn_seria_name, settings.prn_seria_format);   // on showing the panel
//     ...
//     if (!m_choice->PrepareOutput(this)) return;       // "Plik PDF": asks for the file
//     job.Printer = m_choice->Printer();
//
// The printers are the system's queues and "Plik PDF" (the printer layer). The panel prints
// through its own printer object, which always stands for the printer and paper the lists show:
// Fill opens it for the shown entry, and a pick of the user (QComboBox::activated) opens the
// picked printer or sets the picked paper; filling the lists from code never counts as a pick.
// "Właściwości" opens the system's page setup dialog on that printer; afterwards the paper
// list and the geometry are read again. Every change of printer, paper or properties made by
// the user is announced with changed().
#pragma once

#include "printing/svPrinter.h"

#include <QObject>
#include <QPointer>

#include <memory>

class QAbstractButton;
class QComboBox;
class QWidget;

class TPrinterChoice : public QObject
{
    Q_OBJECT
public:
    // The controls belong to the panel; pdfCaption is the caption of the file dialog "Plik PDF"
    // asks with at each printout.
    TPrinterChoice(QComboBox* printers, QComboBox* papers, QAbstractButton* properties, const QString& pdfCaption,
                   QObject* parent = nullptr);
    ~TPrinterChoice() override;

    // Lists the printers and the papers. The printer named printerName and the paper named
    // paperName are shown when listed (letter case aside); otherwise the printer shown before,
    // else the system's default, and the printer's current paper. Emits nothing.
    void Fill(const QString& printerName, const QString& paperName);

    // The printer object of the shown entries; null when none could be opened.
    TSVPrinter* Printer() const { return m_printer.get(); }
    QString PrinterName() const;
    QString PaperName() const;

    // Before each printout: for "Plik PDF", asks for the file name (FilePicker with the caption
    // given) and directs the printer to it. False when the user cancelled; true at once for a
    // system queue.
    bool PrepareOutput(QWidget* parent);
    // The file the last PrepareOutput chose ("Plik PDF" only).
    QString OutputFile() const { return m_outputFile; }

    // The handlers of the controls, callable by tests.
    void PickPrinter(int index);
    void PickPaper(int index);
    void ShowProperties();

signals:
    // The user chose another printer or paper, or accepted the properties dialog.
    void changed();

private:
    bool open(const QString& name);
    void fillPapers(const QString& paperName);

    QPointer<QComboBox> m_printers;
    QPointer<QComboBox> m_papers;
    QPointer<QAbstractButton> m_properties;
    QString m_pdfCaption;
    std::unique_ptr<TSVPrinter> m_printer;
    QString m_outputFile;
};
