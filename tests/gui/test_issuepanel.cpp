// The issue panel "Wystawienie recepty" driven through its widgets on a real store: a whole
// prescription from the patient search to the confirmed printout read back from the PDF.
#include "IssuePanelFixture.h"

TEST_F(IssuePanelTest, PatientSearchTakesOneAndACancelledSearchKeepsIt)
{
    OpenWindow();
    // Nothing chosen yet: "&Dalej" refuses and the tab stays.
    Click(m_window.get(), "BLekiDalej");
    EXPECT_EQ(lastBoxTexts(1), QStringList{QStringLiteral("nie został wybrany pacjent; wybierz pacjenta z listy")});
    EXPECT_EQ(get<QTabWidget>("TabsWystawienie")->currentIndex(), 0);

    takePatient();
    EXPECT_EQ(lastFilter.nazwisko, QStringLiteral("Kow"));
    EXPECT_NE(m_window->CurrentPatient().idPacjenta, 0);
    EXPECT_EQ(get<QLineEdit>("EdImie")->text(), QStringLiteral("Jan"));
    EXPECT_EQ(get<QLineEdit>("EdPesel")->text(), kPesel);
    EXPECT_EQ(get<QLineEdit>("EdMiejscowosc")->text(), QStringLiteral("Katowice"));
    EXPECT_TRUE(get<QCheckBox>("CBLekiPrzewlekle")->isChecked());
    EXPECT_TRUE(get<QComboBox>("CBLekiUprawnienia")->currentText().startsWith(QStringLiteral("IB")));
    // The patient's own branch code is what the preview prints.
    EXPECT_EQ(m_window->IssuePreview()->Sheet().KasaChorych, QStringLiteral("07"));
    EXPECT_EQ(m_window->IssuePreview()->Sheet().Pesel, kPesel);

    // A second search typed with other letters and cancelled: the first patient stays chosen
    // and the fields show it again.
    cancelSearch = true;
    const qint32 chosen = m_window->CurrentPatient().idPacjenta;
    Click(m_window.get(), "BPacjentSearch");
    EXPECT_EQ(searches, 2);
    EXPECT_EQ(m_window->CurrentPatient().idPacjenta, chosen);

    // Editing a taken patient's field un-chooses the patient; the typed text is never printed.
    typeInto("EdNazwisko", QStringLiteral("Now*"));
    EXPECT_EQ(m_window->CurrentPatient().idPacjenta, 0);
    EXPECT_TRUE(m_window->IssuePreview()->Sheet().Pacjent.isEmpty());
    EXPECT_TRUE(m_window->IssuePreview()->Sheet().Pesel.isEmpty());
    Ask::queueAnswer(AskAnswer::Yes); // would be the "bez numeru" question; must not be reached
    Click(m_window.get(), "BLekiDrukuj");
    EXPECT_EQ(lastBoxTexts(1), QStringList{QStringLiteral("nie został wybrany pacjent; wybierz pacjenta z listy")});
    Ask::clearQueue();
}

TEST_F(IssuePanelTest, TheRegistersHandBackTheChosenPatientAndDrug)
{
    OpenWindow(true);
    typeInto("EdNazwisko", QStringLiteral("Kow"));
    QString listed;
    OnModal([&](QWidget* w) {
        auto* list = qobject_cast<TFormListaPacj*>(w);
        ASSERT_TRUE(list);
        ASSERT_EQ(list->Rows().size(), 1);
        listed = list->Rows().first().nazwisko;
        list->SelectRow(0);
        Click(w, "BWybierz");
    });
    Click(m_window.get(), "BPacjentSearch");
    EXPECT_EQ(listed, QStringLiteral("Kowalski"));
    EXPECT_NE(m_window->CurrentPatient().idPacjenta, 0);
    EXPECT_EQ(get<QLineEdit>("EdImie")->text(), QStringLiteral("Jan"));
    // A second search closed without a choice keeps the patient and the fields.
    const qint32 chosen = m_window->CurrentPatient().idPacjenta;
    OnModal([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
    Click(m_window.get(), "BPacjentSearch");
    EXPECT_EQ(m_window->CurrentPatient().idPacjenta, chosen);
    EXPECT_EQ(get<QLineEdit>("EdNazwisko")->text(), QStringLiteral("Kowalski"));

    typeInto("EdLekiDawkowanie", QStringLiteral("2 x 1"));
    typeInto("EdLekiNazwa", QStringLiteral("Abi"));
    OnModal([](QWidget* w) {
        auto* list = qobject_cast<TFormListaLekow*>(w);
        ASSERT_TRUE(list);
        ASSERT_FALSE(list->Rows().isEmpty());
        list->SelectRow(0);
        Click(w, "BWybierz");
    });
    QTest::keyClick(get<QLineEdit>("EdLekiNazwa"), Qt::Key_F2);
    EXPECT_EQ(get<QLineEdit>("EdLekiNazwa")->text(), QStringLiteral("Abilify"));
    EXPECT_TRUE(get<QLineEdit>("EdLekiDawkowanie")->text().isEmpty());
}

TEST_F(IssuePanelTest, EntitlementAnnotationsAndRealisationDateReachThePreview)
{
    OpenWindow();
    takePatient();
    TSVDrawSheet& sheet = m_window->IssuePreview()->Sheet();
    auto* entitlements = get<QComboBox>("CBLekiUprawnienia");
    entitlements->setFocus();
    entitlements->setCurrentIndex(0);
    QTest::keyClick(entitlements, Qt::Key_Down); // " X": the first entry after the empty one
    EXPECT_EQ(m_window->CurrentPatient().uprawnienia, QStringLiteral("X"));
    EXPECT_EQ(sheet.Uprawnienia, QStringLiteral(" X"));
    QTest::keyClick(entitlements, Qt::Key_Up); // the empty entry prints "X"
    EXPECT_EQ(sheet.Uprawnienia, QStringLiteral("X"));

    QTest::mouseClick(get<QCheckBox>("CBLekiPrzewlekle"), Qt::LeftButton);
    EXPECT_EQ(sheet.Przewlekle, QStringLiteral("X"));
    QTest::mouseClick(get<QCheckBox>("CBLekiProauctore"), Qt::LeftButton);
    EXPECT_EQ(sheet.Specjalny, rpProAuctore);
    QTest::mouseClick(get<QCheckBox>("CBLekiProfamilia"), Qt::LeftButton);
    EXPECT_FALSE(get<QCheckBox>("CBLekiProauctore")->isChecked());
    EXPECT_EQ(sheet.Specjalny, rpProFamilia);

    auto* date = get<QDateEdit>("DatePickerEdit1");
    EXPECT_FALSE(date->isEnabled());
    date->setDate(QDate(2026, 12, 20));
    EXPECT_TRUE(sheet.DataReal.isEmpty());
    QTest::mouseClick(get<QCheckBox>("CkDataRealizacji"), Qt::LeftButton);
    EXPECT_TRUE(date->isEnabled());
    EXPECT_EQ(date->displayFormat(), QStringLiteral("dd-MM-yyyy"));
    EXPECT_EQ(sheet.DataReal, QStringLiteral("2026-12-20"));
    QTest::mouseClick(get<QCheckBox>("CkDataRealizacji"), Qt::LeftButton);
    EXPECT_TRUE(sheet.DataReal.isEmpty());
}

TEST_F(IssuePanelTest, DrugLinesAreCheckedAndListed)
{
    OpenWindow();
    auto* list = get<QTreeWidget>("LVLeki");
    struct TCase
    {
        const char* quantity;
        const char* refusal; // nullptr: the line is added
    };
    const char* const bad = "nie została wprowadzona poprawnie ilość";
    const char* const notPositive = "ilość musi być większa od zera";
    const TCase quantities[] = {{"2,5", bad},          {"0", notPositive}, {"-3", notPositive}, {"-0", notPositive},
                                {"abc", bad},          {"", bad},          {"3", nullptr}};
    for (const TCase& c : quantities) {
        SCOPED_TRACE(c.quantity);
        Ask::clearShown();
        addDrug(QStringLiteral("Apap"), QString::fromLatin1(c.quantity));
        EXPECT_EQ(list->topLevelItemCount(), c.refusal ? 0 : 1);
        if (c.refusal) {
            EXPECT_EQ(lastBoxTexts(1), QStringList{QString::fromUtf8(c.refusal)});
        }
    }
    EXPECT_EQ(list->topLevelItem(0)->text(2), QStringLiteral("3 op."));
    EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("1"));
    // Fields reset after the addition.
    EXPECT_TRUE(get<QLineEdit>("EdLekiNazwa")->text().isEmpty());
    EXPECT_EQ(get<QLineEdit>("EdLekiIlosc")->text(), QStringLiteral("1"));

    // A duplicate name (letter case aside) is asked; No adds nothing and says nothing more.
    Ask::clearShown();
    Ask::queueAnswer(AskAnswer::No);
    addDrug(QStringLiteral("APAP"));
    EXPECT_EQ(list->topLevelItemCount(), 1);
    ASSERT_EQ(Ask::shown().size(), 1);
    EXPECT_EQ(Ask::shown()[0].title, QStringLiteral("Pytanie"));

    // A payment level that is none of the five is refused.
    auto* payment = get<QComboBox>("CBLekiOdplat");
    payment->setCurrentText(QStringLiteral("40%"));
    typeInto("EdLekiNazwa", QStringLiteral("Bisocard"));
    Click(m_window.get(), "BLekiAdd");
    EXPECT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(lastBoxTexts(1), QStringList{QStringLiteral("nie został wybrany poziom odpłatności")});
    payment->setCurrentIndex(2);

    // Clicking into the empty part of the list keeps the fields being typed.
    typeInto("EdLekiDawkowanie", QStringLiteral("1 x dziennie"));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(10, list->viewport()->height() - 5));
    get<QLineEdit>("EdLekiNazwa")->setFocus();
    EXPECT_EQ(get<QLineEdit>("EdLekiNazwa")->text(), QStringLiteral("Bisocard"));
    EXPECT_EQ(get<QLineEdit>("EdLekiDawkowanie")->text(), QStringLiteral("1 x dziennie"));
    QTest::keyClick(get<QLineEdit>("EdLekiNazwa"), Qt::Key_Return);
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(panel->DrugLines().at(1).Odplatnosc, 2);
    EXPECT_EQ(panel->DrugLines().at(1).Dawkowanie, QStringLiteral("1 x dziennie"));

    for (const char* name : {"Polpril", "Tritace", "Xanax"})
        addDrug(QString::fromLatin1(name));
    EXPECT_EQ(list->topLevelItemCount(), 5);
    addDrug(QStringLiteral("Zyrtec"));
    EXPECT_EQ(list->topLevelItemCount(), 5);
    EXPECT_EQ(lastBoxTexts(1), QStringList{QStringLiteral("przekroczono maksymalną liczbę leków na recepcie")});
    EXPECT_EQ(m_window->IssuePreview()->Sheet().Medicines.size(), 5u);

    // A selected row shows its line; delete renumbers.
    list->setCurrentItem(list->topLevelItem(1));
    EXPECT_EQ(get<QLineEdit>("EdLekiNazwa")->text(), QStringLiteral("Bisocard"));
    Click(m_window.get(), "BLekiDel");
    EXPECT_EQ(list->topLevelItemCount(), 4);
    EXPECT_EQ(list->topLevelItem(1)->text(0), QStringLiteral("2"));
    EXPECT_EQ(list->topLevelItem(1)->text(1), QStringLiteral("Polpril"));
}

TEST_F(IssuePanelTest, DrugFromTheMainBaseByThreeLetters)
{
    OpenWindow();
    auto* name = get<QLineEdit>("EdLekiNazwa");
    typeInto("EdLekiNazwa", QStringLiteral("Ab"));
    QTest::keyClick(name, Qt::Key_F2);
    ASSERT_EQ(Ask::shown().size(), 1);
    EXPECT_EQ(Ask::shown()[0].title, QStringLiteral("Ostrzeżenie"));
    EXPECT_EQ(Ask::shown()[0].text, QStringLiteral("Należy wprowadzić co najmniej 3 znaki"));
    typeInto("EdLekiDawkowanie", QStringLiteral("2 x 1"));
    typeInto("EdLekiNazwa", QStringLiteral("Abi"));
    QTest::keyClick(name, Qt::Key_F2);
    EXPECT_EQ(name->text(), QStringLiteral("Abilify"));
    EXPECT_EQ(get<QLineEdit>("EdLekiPostac")->text(), QStringLiteral("tabl."));
    // The strength carries its unit; the unit of the quantity is the package's ("1 op.", not "1 mg").
    EXPECT_EQ(get<QLineEdit>("EdLekiDawka")->text(), QStringLiteral("10 mg"));
    EXPECT_EQ(get<QLineEdit>("EdLekiJm")->text(), QStringLiteral("op."));
    EXPECT_TRUE(get<QLineEdit>("EdLekiDawkowanie")->text().isEmpty());
    EXPECT_EQ(get<QTreeWidget>("LVLeki")->topLevelItemCount(), 0); // the search adds no line
}

TEST_F(IssuePanelTest, PrintingTakesTheNumberAndTheAnswerKeepsOrGivesItBack)
{
    OpenWindow();
    ASSERT_TRUE(AddPool(num(1), num(3)));
    m_window->ShowIssuePanel();
    auto* pools = get<QComboBox>("CBLekiPula");
    auto* next = get<QLabel>("LabelLekiNumer");
    ASSERT_EQ(pools->count(), 1);
    EXPECT_EQ(pools->itemText(0), num(1) + QStringLiteral(" - ") + num(3) + QStringLiteral("  (3/3)"));
    EXPECT_EQ(next->text(), num(1));
    // The licence barcode is printed from the doctor's data.
    m_window->Settings().daneId2 = kLicence;
    m_window->Settings().nrPrawaDrukuj = 2;

    takePatient();
    addDrug(QStringLiteral("Apap"), QStringLiteral("2"));
    Click(m_window.get(), "BLekiDalej");
    EXPECT_EQ(get<QTabWidget>("TabsWystawienie")->currentIndex(), 1);

    // "Nie": nothing recorded, the same number is offered again, the prescription stays.
    QTemporaryDir out;
    printToPdf(out.filePath(QStringLiteral("nie.pdf")));
    Ask::queueAnswer(AskAnswer::No);
    Click(m_window.get(), "BLekiDrukuj");
    EXPECT_EQ(FilePicker::asked().value(0), QStringLiteral("Zapisz receptę jako PDF"));
    EXPECT_EQ(next->text(), num(1));
    EXPECT_EQ(get<QTreeWidget>("LVLeki")->topLevelItemCount(), 1);

    // "Tak": the number stays used, the label moves on, a new prescription starts with its question.
    printToPdf(out.filePath(QStringLiteral("tak.pdf")));
    Ask::clearShown();
    Ask::queueAnswer(AskAnswer::Yes); // the printout is correct
    Ask::queueAnswer(AskAnswer::Yes); // the same patient
    Click(m_window.get(), "BLekiDrukuj");
    const QList<AskBox> shown = Ask::shown();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[0].text.startsWith(QStringLiteral("Zaczekaj, aż recepta zostanie wydrukowana")));
    EXPECT_EQ(shown[1].title, QStringLiteral("Kolejna recepta"));
    EXPECT_EQ(next->text(), num(2));
    EXPECT_EQ(pools->itemText(0), num(1) + QStringLiteral(" - ") + num(3) + QStringLiteral("  (2/3)"));
    EXPECT_EQ(get<QTreeWidget>("LVLeki")->topLevelItemCount(), 0);
    EXPECT_NE(m_window->CurrentPatient().idPacjenta, 0); // "Tak" for the same patient
    EXPECT_EQ(get<QTabWidget>("TabsWystawienie")->currentIndex(), 0);

    const QStringList codes = barcodesOf(out.filePath(QStringLiteral("tak.pdf")));
    EXPECT_TRUE(codes.contains(QStringLiteral("CODE-128:") + num(1))) << codes.join(' ').toStdString();
    EXPECT_TRUE(codes.contains(QStringLiteral("CODE-128:") + PeselBarcodeText(kPesel))) << codes.join(' ').toStdString();
    EXPECT_TRUE(codes.contains(QStringLiteral("CODE-128:") + LicenceBarcodeText(kLicence))) << codes.join(' ').toStdString();
    const auto pool = FindPoolById(1);
    ASSERT_TRUE(pool);
    EXPECT_EQ(pool->LastPrinted, num(1));

    // A pool used up leaves the list; numbering on without a pool asks first.
    ASSERT_TRUE(TakeNumbers(1, num(2), num(3)));
    m_window->ShowIssuePanel();
    EXPECT_EQ(pools->count(), 0);
    EXPECT_EQ(next->text(), QStringLiteral("Jeden numer w puli"));
    EXPECT_FALSE(pools->isEnabled());
    takePatient();
    Ask::clearShown();
    Ask::queueAnswer(AskAnswer::No);
    Click(m_window.get(), "BLekiDrukuj");
    EXPECT_EQ(lastBoxTexts(1),
              QStringList{QStringLiteral("Brak puli numerów do wydruku recepty. Wydrukować receptę bez numeru?")});
    EXPECT_EQ(FilePicker::asked().size(), 2); // nothing printed
    // Yes prints the form without a number and asks nothing about it.
    Ask::clearShown();
    printToPdf(out.filePath(QStringLiteral("bez.pdf")));
    Ask::queueAnswer(AskAnswer::Yes); // without a number
    Ask::queueAnswer(AskAnswer::No);  // not the same patient
    Click(m_window.get(), "BLekiDrukuj");
    ASSERT_EQ(Ask::shown().size(), 2);
    EXPECT_EQ(Ask::shown()[1].title, QStringLiteral("Kolejna recepta"));
    const QStringList plain = barcodesOf(out.filePath(QStringLiteral("bez.pdf")));
    EXPECT_TRUE(plain.contains(QStringLiteral("CODE-128:") + PeselBarcodeText(kPesel))) << plain.join(' ').toStdString();
    for (const QString& code : plain)
        EXPECT_FALSE(code.contains(kStart.left(12))) << code.toStdString();
}

TEST_F(IssuePanelTest, AFailedJobSaysSoAndRecordsNothing)
{
    OpenWindow();
    ASSERT_TRUE(AddPool(num(1), num(3)));
    m_window->ShowIssuePanel();
    takePatient();
    // A file in a folder that does not exist: the printer cannot start the document.
    printToPdf(folder.file(QStringLiteral("brak/folderu/recepta.pdf")));
    Ask::clearShown();
    Click(m_window.get(), "BLekiDrukuj");
    ASSERT_EQ(Ask::shown().size(), 1);
    EXPECT_EQ(Ask::shown()[0].title, QStringLiteral("Błąd"));
    EXPECT_EQ(Ask::shown()[0].text, QStringLiteral("Drukowanie nie powiodło się."));
    EXPECT_TRUE(FindPoolById(1)->LastPrinted.isEmpty());
    EXPECT_EQ(get<QLabel>("LabelLekiNumer")->text(), num(1));
    EXPECT_TRUE(get<QAbstractButton>("BLekiDrukuj")->isEnabled());
    EXPECT_NE(m_window->CurrentPatient().idPacjenta, 0); // the prescription stays
}

TEST_F(IssuePanelTest, NewPrescriptionAsksForTheSamePatient)
{
    OpenWindow();
    takePatient();
    addDrug(QStringLiteral("Apap"));
    // No: fields and entitlement emptied, no patient chosen.
    Ask::queueAnswer(AskAnswer::Yes); // the unprinted prescription may go
    Ask::queueAnswer(AskAnswer::No);
    Click(m_window.get(), "BReceptaNowa");
    EXPECT_EQ(Ask::shown().last().text, QStringLiteral("Dla tego samego pacjenta?"));
    EXPECT_EQ(m_window->CurrentPatient().idPacjenta, 0);
    EXPECT_TRUE(get<QLineEdit>("EdNazwisko")->text().isEmpty());
    EXPECT_EQ(get<QComboBox>("CBLekiUprawnienia")->currentIndex(), 0);
    EXPECT_EQ(get<QTreeWidget>("LVLeki")->topLevelItemCount(), 0);
    // Without a patient nothing is asked.
    Ask::clearShown();
    Click(m_window.get(), "BReceptaNowa");
    EXPECT_TRUE(Ask::shown().isEmpty());
}

TEST_F(IssuePanelTest, PositionAndOrientationFollowTheButtonsAndTheSettings)
{
    OpenWindow();
    // A stored position outside 1..9 reads as the centre.
    EXPECT_EQ(panel->Alignment(), 5);
    EXPECT_TRUE(get<QAbstractButton>("BLekiCenterMiddle")->isChecked());
    QTest::mouseClick(get<QAbstractButton>("BLekiRightDown"), Qt::LeftButton);
    EXPECT_EQ(m_window->IssuePreview()->Sheet().HAlign, 2);
    EXPECT_EQ(m_window->IssuePreview()->Sheet().VAlign, 2);
    QTest::mouseClick(get<QAbstractButton>("BLekiRightDown"), Qt::LeftButton);
    EXPECT_TRUE(get<QAbstractButton>("BLekiRightDown")->isChecked()); // one is always down
    QTest::mouseClick(get<QRadioButton>("RBLekiPoziom"), Qt::LeftButton);
    m_window->ShowPoolPanel();
    EXPECT_EQ(m_window->Settings().prn_single_align, 9);
    EXPECT_TRUE(m_window->Settings().prn_single_rotate);
    m_window->ShowIssuePanel();
    EXPECT_TRUE(get<QAbstractButton>("BLekiRightDown")->isChecked());
    EXPECT_TRUE(get<QRadioButton>("RBLekiPoziom")->isChecked());

    // Settings read into the controls survive panel switches that never show the issue panel.
    m_window->Settings().prn_single_align = 7;
    m_window->Settings().prn_single_rotate = false;
    m_window->SettingsToControls();
    m_window->ShowSettingsPanel();
    m_window->ShowPoolPanel();
    EXPECT_EQ(m_window->Settings().prn_single_align, 7);
    EXPECT_FALSE(m_window->Settings().prn_single_rotate);
}

TEST_F(IssuePanelTest, EveryReachableControlHasAnAccessibleName)
{
    OpenWindow();
    QStringList unnamed;
    for (QWidget* w : panel->findChildren<QWidget*>()) {
        // Containers and the lists' own pop-ups are named by what they hold.
        if (!w->isEnabledTo(panel) || w->focusPolicy() == Qt::NoFocus || w->inherits("QTabBar")
            || qobject_cast<QTabWidget*>(w) || w->window() != panel->window()
            || qobject_cast<QAbstractItemView*>(w->parentWidget()) || w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        if (qobject_cast<QLineEdit*>(w) && qobject_cast<QAbstractSpinBox*>(w->parentWidget()))
            continue;
        if (qobject_cast<QLineEdit*>(w) && qobject_cast<QComboBox*>(w->parentWidget()))
            continue;
        const QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
        if (!a || a->text(QAccessible::Name).trimmed().isEmpty())
            unnamed << w->objectName() + QLatin1Char('(') + QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(')');
    }
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(QStringLiteral(", ")).toStdString();
}

TEST_F(IssuePanelTest, PrintsThroughARealCupsQueue)
{
    CupsPdfQueue cups;
    const QString queue = cups.Name();
    if (queue.isEmpty())
        GTEST_SKIP() << "CUPS is not usable here: " << qPrintable(cups.Why());
    OpenWindow();
    ASSERT_TRUE(AddPool(num(1), num(3)));
    m_window->ShowIssuePanel();
    takePatient();
    addDrug(QStringLiteral("Apap"));
    auto* printers = get<QComboBox>("CBLekiNazwaDrukarki");
    const int index = printers->findText(queue);
    ASSERT_GE(index, 0) << qPrintable(queue);
    printers->setCurrentIndex(index);
    panel->PrinterChoice()->PickPrinter(index);
    Ask::queueAnswer(AskAnswer::Yes);
    Ask::queueAnswer(AskAnswer::Yes);
    // The file system keeps whole seconds at worst.
    const QDateTime started = QDateTime::currentDateTime().addSecs(-2);
    Click(m_window.get(), "BLekiDrukuj");
    EXPECT_TRUE(FilePicker::asked().isEmpty()); // a system queue asks for no file
    // The single prescription's job is titled "Solvira" alone; a serial printout's title goes on.
    const QString pdf = cups.WaitForPdf(QStringLiteral("Solvira-job"), 60000, started);
    ASSERT_FALSE(pdf.isEmpty()) << "no PDF arrived from the queue";
    const QStringList codes = barcodesOf(pdf);
    EXPECT_TRUE(codes.contains(QStringLiteral("CODE-128:") + num(1))) << codes.join(' ').toStdString();
    EXPECT_TRUE(codes.contains(QStringLiteral("CODE-128:") + PeselBarcodeText(kPesel))) << codes.join(' ').toStdString();
    EXPECT_EQ(FindPoolById(1)->LastPrinted, num(1));
}

TEST_F(IssuePanelTest, CommandLineFillsTheFieldsButChoosesNoPatient)
{
    OnModal(FinishWizard);
    const TCommandLine line = SplitCommandLine({kPesel, QStringLiteral("Jan"), QStringLiteral("Ma&#322;ecki"),
                                                QStringLiteral("dr"), QStringLiteral("Anna"), QStringLiteral("Lis")});
    m_window = std::make_unique<TFormMain>(line);
    ASSERT_TRUE(m_window->FormCreate());
    m_window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    EXPECT_EQ(m_window->findChild<QStackedWidget*>("Panels")->currentWidget()->objectName(), QStringLiteral("PWystawienie"));
    EXPECT_EQ(get<QLineEdit>("EdPesel")->text(), kPesel);
    EXPECT_EQ(get<QLineEdit>("EdImie")->text(), QStringLiteral("Jan"));
    EXPECT_EQ(get<QLineEdit>("EdNazwisko")->text(), QStringLiteral("Małecki"));
    EXPECT_EQ(m_window->CurrentPatient().idPacjenta, 0);
    EXPECT_EQ(m_window->Settings().daneId, QStringLiteral("dr Anna Lis"));
    EXPECT_TRUE(m_window->IssuePreview()->Sheet().Pacjent.isEmpty());
}

namespace
{
// How many pixels of the picture are the logo's pure red.
int redPixels(const QImage& image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb p = rgb.pixel(x, y);
            n += qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60;
        }
    return n;
}

QString pdfText(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The PDF's first page in colour at 50 dpi.
QImage colourPage(const QString& pdf)
{
    const QString stem = pdf + QStringLiteral(".colour");
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-png"),
                                         QStringLiteral("-singlefile"), pdf, stem});
    p.waitForFinished(60000);
    return QImage(stem + QStringLiteral(".png"));
}

QJsonObject drugJson(const TMedicine& m)
{
    return {{"Nazwa", m.Nazwa},   {"Postac", m.Postac}, {"Dawka", m.Dawka},       {"Dawkowanie", m.Dawkowanie},
            {"Ilosc", m.Ilosc},   {"Jm", m.Jm},         {"Cito", m.Cito},         {"NieZamieniac", m.NieZamieniac},
            {"Odplatnosc", m.Odplatnosc}};
}
} // namespace

TEST_F(IssuePanelTest, PanelAndCommandLinePrintTheSamePageAndThePreviewDrawsIt)
{
    // The provider's logo, pure red, in the data folder both programs read.
    QImage logo(120, 60, QImage::Format_RGB32);
    logo.fill(Qt::red);
    ASSERT_TRUE(logo.save(folder.file(QStringLiteral("logopict.png"))));
    OpenWindow();
    ASSERT_TRUE(AddPool(num(1), num(3)));
    m_window->ShowIssuePanel();
    takePatient();
    addDrug(QStringLiteral("Apap"), QStringLiteral("2"));
    addDrug(QStringLiteral("Metformax"), QStringLiteral("1"));
    Click(m_window.get(), "BLekiDalej");

    // The preview carries the logo the printout carries.
    TSVPreview* preview = m_window->IssuePreview();
    EXPECT_NE(preview->Sheet().Logotyp, nullptr);
    EXPECT_GT(redPixels(preview->grab().toImage()), 0);

    QTemporaryDir out;
    const QString panelPdf = out.filePath(QStringLiteral("panel.pdf"));
    printToPdf(panelPdf);
    Ask::queueAnswer(AskAnswer::Yes); // the printout is correct
    Ask::queueAnswer(AskAnswer::Yes); // the same patient
    const TPacjent patient = m_window->CurrentPatient();
    QJsonArray drugs;
    for (const TMedicine& m : panel->DrugLines())
        drugs.append(drugJson(m));
    Click(m_window.get(), "BLekiDrukuj");
    ASSERT_EQ(FindPoolById(1)->LastPrinted, num(1));

    // The same prescription as a file: the patient chosen, the panel's entitlement and chronic mark.
    const QJsonObject prescription{
        {"patient", QJsonObject{{"imie", patient.imie}, {"nazwisko", patient.nazwisko}, {"pesel", patient.pesel},
                                {"miasto", patient.miasto}, {"ulica", patient.ulica}, {"nrDomu", patient.nrDomu},
                                {"kodPocztowy", patient.kodPocztowy}, {"KCh", patient.KCh}}},
        {"uprawnienia", patient.uprawnienia},
        {"przewlekle", patient.przewlekle},
        {"leki", drugs}};
    QFile json(out.filePath(QStringLiteral("r.json")));
    ASSERT_TRUE(json.open(QIODevice::WriteOnly));
    json.write(QJsonDocument(prescription).toJson());
    json.close();
    const QString cliPdf = out.filePath(QStringLiteral("cli.pdf"));
    const CliRun cli = runCli({"print-single", "--pool", "1", "--prescription", json.fileName(), "--pdf", cliPdf, "--confirm"},
                              folder.path());
    ASSERT_EQ(cli.exitCode, 0) << qPrintable(cli.err);
    ASSERT_EQ(cli.out, num(2) + QLatin1Char('\n'));

    // Texts and barcodes read back alike, but for the number each took.
    QString panelText = pdfText(panelPdf);
    QString cliText = pdfText(cliPdf);
    panelText.replace(num(1), QStringLiteral("<numer>"));
    cliText.replace(num(2), QStringLiteral("<numer>"));
    EXPECT_FALSE(panelText.trimmed().isEmpty());
    EXPECT_EQ(panelText, cliText);
    for (const char* expected : {"07", "Jan Kowalski", "Apap", "Metformax"})
        EXPECT_TRUE(cliText.contains(QString::fromUtf8(expected))) << expected;
    QStringList panelCodes = barcodesOf(panelPdf);
    QStringList cliCodes = barcodesOf(cliPdf);
    panelCodes.replaceInStrings(num(1), QStringLiteral("<numer>"));
    cliCodes.replaceInStrings(num(2), QStringLiteral("<numer>"));
    panelCodes.sort();
    cliCodes.sort();
    EXPECT_EQ(panelCodes, cliCodes);
    EXPECT_TRUE(cliCodes.contains(QStringLiteral("CODE-128:<numer>")));
    // The logo on both pages, as in the preview.
    EXPECT_GT(redPixels(colourPage(panelPdf)), 0);
    EXPECT_GT(redPixels(colourPage(cliPdf)), 0);
}
