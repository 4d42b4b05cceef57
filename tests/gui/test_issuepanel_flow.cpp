// The issue panel from one prescription to the next: the chosen pool, a prescription not yet
// printed, drug lines changed in place and the drug search that finds nothing.
#include "IssuePanelFixture.h"

#include "store/svDBLeki.h"

namespace
{
const QString kUnprinted =
    QStringLiteral("Wypełniona recepta nie została wydrukowana i zostanie utracona. Czy kontynuować?");
} // namespace

TEST_F(IssuePanelTest, TheChosenPoolStaysUntilItIsUsedUp)
{
    OpenWindow();
    ASSERT_TRUE(AddPool(num(1), num(3)));
    ASSERT_TRUE(AddPool(num(11), num(12)));
    m_window->ShowIssuePanel();
    auto* pools = get<QComboBox>("CBLekiPula");
    auto* next = get<QLabel>("LabelLekiNumer");
    ASSERT_EQ(pools->count(), 2);
    // The pool that is not the list's first: a jump back to the first would be seen.
    pools->setCurrentIndex(1);
    const int chosen = pools->currentData().toInt();
    // Another panel and back: the choice stays.
    m_window->ShowPoolPanel();
    m_window->ShowIssuePanel();
    ASSERT_EQ(pools->currentData().toInt(), chosen);
    const QString first = next->text();
    ASSERT_TRUE(first == num(1) || first == num(11)) << first.toStdString();
    const qint64 serial = first == num(1) ? 1 : 11;
    const int size = serial == 1 ? 3 : 2;
    takePatient();
    QTemporaryDir out;
    for (int printed = 1; printed <= size; ++printed) {
        SCOPED_TRACE(printed);
        printToPdf(out.filePath(QStringLiteral("%1.pdf").arg(printed)));
        Ask::clearShown();
        Ask::queueAnswer(AskAnswer::Yes); // the printout is correct
        Ask::queueAnswer(AskAnswer::Yes); // the same patient
        Click(m_window.get(), "BLekiDrukuj");
        // A confirmed printout leaves nothing unprinted: "Nowa" asks only for the patient.
        ASSERT_EQ(Ask::shown().size(), 2);
        EXPECT_EQ(Ask::shown().last().title, QStringLiteral("Kolejna recepta"));
        if (printed < size) {
            EXPECT_EQ(pools->currentData().toInt(), chosen);
            EXPECT_EQ(next->text(), num(serial + printed));
        }
    }
    // Used up: no pool is chosen in its place, and the panel says so where the number was.
    EXPECT_EQ(pools->count(), 1);
    EXPECT_EQ(pools->currentIndex(), -1);
    EXPECT_EQ(next->text(), QStringLiteral("Pula wyczerpana – wybierz inną pulę."));
    // Printing now is printing without a number, asked as when there is no pool at all.
    Ask::clearShown();
    Ask::queueAnswer(AskAnswer::No);
    Click(m_window.get(), "BLekiDrukuj");
    EXPECT_EQ(lastBoxTexts(1),
              QStringList{QStringLiteral("Brak puli numerów do wydruku recepty. Wydrukować receptę bez numeru?")});
    // The other pool is there to be chosen.
    pools->setCurrentIndex(0);
    EXPECT_EQ(next->text(), num(serial == 1 ? 11 : 1));
    // The patient kept for the next prescription is no unprinted prescription.
    Ask::clearShown();
    m_window->close();
    EXPECT_TRUE(Ask::shown().isEmpty());
    EXPECT_FALSE(m_window->isVisible());
}

TEST_F(IssuePanelTest, NewAndClosingAskBeforeAnUnprintedPrescriptionIsLost)
{
    OpenWindow();
    // Nothing entered: nothing to ask.
    Click(m_window.get(), "BReceptaNowa");
    EXPECT_TRUE(Ask::shown().isEmpty());

    // A drug line alone counts: "Nie" keeps it, "Tak" starts anew.
    addDrug(QStringLiteral("Apap"));
    Ask::clearShown();
    Ask::queueAnswer(AskAnswer::No);
    Click(m_window.get(), "BReceptaNowa");
    EXPECT_EQ(lastBoxTexts(5), QStringList{kUnprinted});
    EXPECT_EQ(Ask::shown().last().buttons, AskButtons::YesNo);
    EXPECT_EQ(get<QTreeWidget>("LVLeki")->topLevelItemCount(), 1);
    Ask::queueAnswer(AskAnswer::Yes);
    Click(m_window.get(), "BReceptaNowa");
    EXPECT_EQ(get<QTreeWidget>("LVLeki")->topLevelItemCount(), 0);

    // A patient alone counts too; closing with "Nie" keeps the window and the patient.
    takePatient();
    Ask::clearShown();
    Ask::queueAnswer(AskAnswer::No);
    m_window->close();
    EXPECT_EQ(lastBoxTexts(5), QStringList{kUnprinted});
    EXPECT_TRUE(m_window->isVisible());
    EXPECT_NE(m_window->CurrentPatient().idPacjenta, 0);
    Ask::clearShown();
    Ask::queueAnswer(AskAnswer::Yes);
    m_window->close();
    EXPECT_EQ(lastBoxTexts(5), QStringList{kUnprinted});
    EXPECT_FALSE(m_window->isVisible());
}

TEST_F(IssuePanelTest, ADrugLineIsChangedInPlaceAndEnterInTheDosageAddsIt)
{
    OpenWindow();
    auto* list = get<QTreeWidget>("LVLeki");
    auto* change = get<QPushButton>("ButtonZmien");
    ASSERT_TRUE(change);
    EXPECT_FALSE(change->isEnabled());
    // Enter in the dosage adds the line as Enter in the name does.
    typeInto("EdLekiNazwa", QStringLiteral("Apap"));
    typeInto("EdLekiDawkowanie", QStringLiteral("1 x 1"));
    QTest::keyClick(get<QLineEdit>("EdLekiDawkowanie"), Qt::Key_Return);
    ASSERT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(panel->DrugLines().at(0).Dawkowanie, QStringLiteral("1 x 1"));
    addDrug(QStringLiteral("Bisocard"));
    ASSERT_EQ(list->topLevelItemCount(), 2);

    // The first line loaded back, changed and put back where it was; its own name is no duplicate.
    list->setCurrentItem(list->topLevelItem(0));
    EXPECT_TRUE(change->isEnabled());
    EXPECT_EQ(get<QLineEdit>("EdLekiNazwa")->text(), QStringLiteral("Apap"));
    typeInto("EdLekiIlosc", QStringLiteral("2"));
    typeInto("EdLekiDawkowanie", QStringLiteral("2 x 1"));
    Ask::clearShown();
    Click(m_window.get(), "ButtonZmien");
    EXPECT_TRUE(Ask::shown().isEmpty());
    ASSERT_EQ(list->topLevelItemCount(), 2);
    const QList<TMedicine> lines = panel->DrugLines();
    EXPECT_EQ(lines.at(0).Nazwa, QStringLiteral("Apap"));
    EXPECT_EQ(lines.at(0).Ilosc, 2);
    EXPECT_EQ(lines.at(0).Dawkowanie, QStringLiteral("2 x 1"));
    EXPECT_EQ(lines.at(1).Nazwa, QStringLiteral("Bisocard"));
    EXPECT_EQ(list->topLevelItem(0)->text(2), QStringLiteral("2 op."));
    EXPECT_EQ(m_window->IssuePreview()->Sheet().Medicines.size(), 2u);
    EXPECT_FALSE(change->isEnabled()); // the change ends the selection

    // Changed to the other line's name: asked as an addition would be; "Nie" changes nothing.
    list->setCurrentItem(list->topLevelItem(0));
    typeInto("EdLekiNazwa", QStringLiteral("BISOCARD"));
    Ask::queueAnswer(AskAnswer::No);
    Click(m_window.get(), "ButtonZmien");
    EXPECT_EQ(Ask::shown().size(), 1);
    EXPECT_EQ(panel->DrugLines().at(0).Nazwa, QStringLiteral("Apap"));
}

TEST_F(IssuePanelTest, ADrugSearchWithoutAResultSaysSo)
{
    OpenWindow(true);
    const UnwantedModals unwanted;
    typeInto("EdLekiNazwa", QStringLiteral("Qxzq"));
    QTest::keyClick(get<QLineEdit>("EdLekiNazwa"), Qt::Key_F2);
    EXPECT_EQ(unwanted.Seen(), 0); // no empty list to close
    ASSERT_EQ(Ask::shown().size(), 1);
    EXPECT_EQ(Ask::shown()[0].title, QStringLiteral("Informacja"));
    EXPECT_EQ(Ask::shown()[0].text, QStringLiteral("Nie znaleziono leku: Qxzq"));
    EXPECT_EQ(get<QLineEdit>("EdLekiNazwa")->text(), QStringLiteral("Qxzq"));
}
