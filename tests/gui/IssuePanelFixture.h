// The issue panel's test fixture: a real store with two patients, the window opened through the
// first-run wizard, and the steps a user takes (typing, a drug line, a patient, printing to PDF).
#pragma once
#include "UiTestSupport.h"

#include "document/svRecipe.h"
#include "model/svNumbers.h"
#include "gui/widgets/TSVPreview.h"
#include "settings/svUstawienia.h"
#include "gui/widgets/Ask.h"
#include "base/Startup.h"
#include "base/svGlobals.h"
#include "gui/app/TFormMain.h"
#include "store/svDB.h"
#include "store/svDBLeki.h"
#include "store/svDBPacjent.h"
#include "store/svDBPula.h"
#include "store/svSchema.h"
#include "support/Cups.h"
#include "support/TestSupport.h"
#include "gui/widgets/FilePicker.h"
#include "gui/registers/TFormListaLekow.h"
#include "gui/registers/TFormListaPacj.h"
#include "gui/issue/TPanelWystawienie.h"
#include "gui/widgets/TPrinterChoice.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QStackedWidget>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace issue_test
{
// The base prescription number from which num builds numbers for a given serial; kPesel is the
// first patient's PESEL, and kLicence is a licence number shared by the tests.
inline const QString kStart = QStringLiteral("0112304500000000000189");
inline const QString kPesel = QStringLiteral("44051401359");
inline const QString kLicence = QStringLiteral("1234567");

// Returns the number that kStart has with the given serial, as NumberWithSerial makes it.
inline QString num(qint64 serial)
{
    return NumberWithSerial(kStart, serial);
}

// Every barcode of the PDF's pages, as zbarimg reads them at 150 dpi ("CODE-128:...").
inline QStringList barcodesOf(const QString& pdf)
{
    QStringList codes;
    // Pages are read in order and their codes appended, so the codes of the first page come first.
    for (const QStringList& page : zbarReadPdfPages(pdf, 150))
        codes << page;
    return codes;
}

// Answers the first-run wizard with a provider and its branch; numbering stays on.
inline void FinishWizard(QWidget* wizard)
{
    // Goes through the wizard's pages in order: next, a provider name with non-ASCII quotes and
    // letters, a 9-digit REGON, next, an entry of the branch list, then save.
    Click(wizard, "BtnNastepna1");
    TypeText(Child<QLineEdit>(wizard, "EdNazwa1"), QStringLiteral("Przychodnia „Źródło”"));
    TypeText(Child<QLineEdit>(wizard, "EdRegon"), QStringLiteral("123456785"));
    Click(wizard, "BtnNastepna2");
    Child<QComboBox>(wizard, "CBNFZ")->setCurrentIndex(11);
    Click(wizard, "BtnZapisz");
}

} // namespace issue_test

using namespace issue_test;

class IssuePanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FilePicker::clearAsked();
        QString error;
        // The store is opened in the fixture's temporary folder before the patients are saved into
        // it.
        ASSERT_TRUE(Schema::OpenStore(folder.path(), &error)) << error.toStdString();
        // The first patient is complete, with PESEL, address, branch, rights and the chronic flag,
        // while the second has only a name, so tests can use either kind.
        TPacjent a;
        a.imie = QStringLiteral("Jan");
        a.nazwisko = QStringLiteral("Kowalski");
        a.pesel = kPesel;
        a.miasto = QStringLiteral("Katowice");
        a.ulica = QStringLiteral("Polna");
        a.nrDomu = QStringLiteral("3");
        a.kodPocztowy = QStringLiteral("40-001");
        a.KCh = BranchList().at(6); // "07 Mazowiecki ..."
        a.uprawnienia = QStringLiteral("IB");
        a.przewlekle = true;
        ASSERT_TRUE(SavePatient(a));
        TPacjent b;
        b.imie = QStringLiteral("Ewa");
        b.nazwisko = QStringLiteral("Nowak");
        ASSERT_TRUE(SavePatient(b));
    }
    void TearDown() override
    {
        // Modal watchers stop first, so none of them answers a dialog during shutdown; the window
        // is destroyed before the shared tables are freed and the store closed, so it goes while
        // they still exist.
        StopModalWatchers();
        FilePicker::clearQueue();
        FilePicker::clearAsked();
        m_window.reset();
        FreeSharedTables();
        Db::Close();
    }
    void OpenWindow(bool registers = false)
    {
        // The wizard's answer is set up before FormCreate, during which the first-run wizard
        // appears as a modal dialog.
        OnModal(FinishWizard);
        m_window = std::make_unique<TFormMain>();
        ASSERT_TRUE(m_window->FormCreate());
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        panel = m_window->IssuePanel();
        // With registers set, the panel keeps its own choosers, so the patient and drug lists open
        // as real dialogs.
        if (registers) {
            m_window->ShowIssuePanel();
            return;
        }
        // Most tests answer from the store as the dialogs would; a test may cancel.
        panel->choosePatient = [this](const TPacjent& filter) -> std::optional<TPacjent> {
            ++searches;
            lastFilter = filter;
            if (cancelSearch)
                return std::nullopt;
            // ListPatients takes a pointer to a filter it may change, hence the copy.
            TPacjent f = filter;
            const QList<TPacjent> found = ListPatients(&f);
            if (found.isEmpty())
                return std::nullopt;
            return found.first();
        };
        // Drugs are chosen the same way: the first line that ListMainDrugs finds for the filter,
        // or nothing.
        panel->chooseDrug = [](const TMedicine& filter) -> std::optional<TMedicine> {
            const QList<TMedicine> found = ListMainDrugs(filter);
            if (found.isEmpty())
                return std::nullopt;
            return found.first();
        };
        m_window->ShowIssuePanel();
    }
    template <typename T>
    T* get(const char* name)
    {
        T* w = m_window->findChild<T*>(QString::fromLatin1(name));
        // EXPECT rather than ASSERT: a missing widget is reported, and the caller gets a null
        // pointer.
        EXPECT_TRUE(w) << name;
        return w;
    }
    void typeInto(const char* name, const QString& text)
    {
        auto* edit = get<QLineEdit>(name);
        // After a modal list the window is made active again, as the window system does.
        QApplication::setActiveWindow(m_window.get());
        edit->setFocus();
        // The old text is selected and deleted with a key, then the new text is typed key by key,
        // so the edit reacts as it would to a user.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        TypeText(edit, text);
    }
    // Types a drug line and presses Enter in the name.
    void addDrug(const QString& name, const QString& quantity = QStringLiteral("1"))
    {
        // The quantity is typed before the name, so it is already in place when Return is pressed
        // in the name field.
        typeInto("EdLekiIlosc", quantity);
        typeInto("EdLekiNazwa", name);
        QTest::keyClick(get<QLineEdit>("EdLekiNazwa"), Qt::Key_Return);
    }
    QStringList lastBoxTexts(int n) const
    {
        QStringList texts;
        const QList<AskBox> all = Ask::shown();
        // Takes the last n boxes recorded by Ask, oldest first, or all of them when fewer were
        // shown.
        for (int i = std::max(0, int(all.size()) - n); i < all.size(); ++i)
            texts << all[i].text;
        return texts;
    }
    void takePatient()
    {
        // "Kow" matches Kowalski but not Nowak, so the fixture's search hook returns the first
        // patient.
        typeInto("EdNazwisko", QStringLiteral("Kow"));
        Click(m_window.get(), "BPacjentSearch");
    }
    // Chooses "Plik PDF" as the user would, and answers the file dialog with pdf.
    void printToPdf(const QString& pdf)
    {
        // The printer list must contain "Plik PDF", and both the combo box and the panel's printer
        // choice get its index.
        auto* printers = get<QComboBox>("CBLekiNazwaDrukarki");
        const int index = printers->findText(QStringLiteral("Plik PDF"));
        ASSERT_GE(index, 0);
        printers->setCurrentIndex(index);
        panel->PrinterChoice()->PickPrinter(index);
        // Queues the file name for FilePicker to give when printing asks where to write the PDF.
        FilePicker::queueFileName(pdf);
    }

    TempDataFolder folder{true};
    AskRecorder boxes;
    std::unique_ptr<TFormMain> m_window;
    // Set by OpenWindow, and null until then.
    TPanelWystawienie* panel = nullptr;
    // State of the patient search hook: how many searches ran, whether they are to be cancelled,
    // and the last filter passed in.
    int searches = 0;
    bool cancelSearch = false;
    TPacjent lastFilter;
};
