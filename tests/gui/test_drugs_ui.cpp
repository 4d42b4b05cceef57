// The drug register with the ATC tree; help, names and the menu entries of both registers.
#include "RegistersTestSupport.h"

// Opens the main base filtered by the start of a name, checks the rows and buttons, then deletes a
// drug there and in the own base after a Yes answer.
TEST_F(RegistersTest, DrugListBasesActionsAndDeletingFromTheMainBase)
{
    // One own drug is saved first, so the own base shows exactly one row later.
    TMedicine own;
    own.Nazwa = QStringLiteral("Maść własna");
    ASSERT_TRUE(SaveOwnDrug(own));
    TMedicine filter;
    filter.Nazwa = QStringLiteral("biso");
    TFormListaLekow list(filter);
    list.show();
    // The search field shows the filter text followed by "...".
    EXPECT_EQ(Get<QLineEdit>(&list, "EdSearch")->text(), QStringLiteral("biso..."));
    ASSERT_FALSE(list.Rows().isEmpty());
    const int found = int(list.Rows().size());
    for (const TMedicine& m : list.Rows())
        EXPECT_TRUE(m.Nazwa.startsWith(QStringLiteral("Biso"), Qt::CaseInsensitive));
    // In the main base, new and edit are off and only delete is on.
    EXPECT_FALSE(Get<QPushButton>(&list, "BNowy")->isEnabled());
    EXPECT_FALSE(Get<QPushButton>(&list, "BZmien")->isEnabled());
    EXPECT_TRUE(Get<QPushButton>(&list, "BUsun")->isEnabled());
    EXPECT_TRUE(Get<QWidget>(&list, "Panel1")->isVisible());

    list.SelectRow(0);
    const TMedicine first = list.Rows().at(0);
    // Yes is queued before the click, so the confirmation is answered without a modal step.
    Ask::queueAnswer(AskAnswer::Yes);
    Click(&list, "BUsun");
    ASSERT_EQ(boxes.shown().size(), 1);
    // The main base confirmation names the drug and warns about reinstalling; the own base box
    // below leaves that note out.
    EXPECT_TRUE(boxes.shown().at(0).text.startsWith(QStringLiteral("Czy chcesz usunąć z listy lek: ") + first.Nazwa + "?"));
    EXPECT_TRUE(boxes.shown().at(0).text.contains(QStringLiteral("ponownej instalacji")));
    // The drug is gone both from the list and from the stored main base: each is one shorter.
    EXPECT_EQ(list.Rows().size(), found - 1);
    EXPECT_EQ(ListMainDrugs(filter).size(), found - 1);

    // The own base: the whole of it, no search text and no ATC panel; new and edit enabled.
    Get<QRadioButton>(&list, "RBLekiLocal")->click();
    ASSERT_EQ(list.Rows().size(), 1);
    EXPECT_EQ(list.Rows().at(0).Nazwa, QStringLiteral("Maść własna"));
    EXPECT_FALSE(Get<QWidget>(&list, "EdSearch")->isVisible());
    EXPECT_FALSE(Get<QWidget>(&list, "Panel1")->isVisible());
    EXPECT_TRUE(list.AtcShown().isEmpty());
    EXPECT_TRUE(Get<QPushButton>(&list, "BNowy")->isEnabled());
    EXPECT_TRUE(Get<QPushButton>(&list, "BZmien")->isEnabled());
    // Shown boxes are cleared so that at(0) below is the own base confirmation.
    Ask::clearShown();
    Ask::queueAnswer(AskAnswer::Yes);
    Click(&list, "BUsun");
    EXPECT_FALSE(boxes.shown().at(0).text.contains(QStringLiteral("instalacji")));
    EXPECT_TRUE(ListOwnDrugs().isEmpty());

    // A search text that begins no name: an empty main list.
    filter.Nazwa = QStringLiteral("Qqq");
    // Never shown: the rows are filled when it is built.
    TFormListaLekow none(filter);
    EXPECT_TRUE(none.Rows().isEmpty());
    EXPECT_TRUE(none.AtcShown().isEmpty());
}

// Adds three drugs and two ATC names, then checks that selecting a row shows one expanded chain of
// levels and that the same code keeps the tree.
TEST_F(RegistersTest, AtcTreeShowsTheLevelsFoundAndIsRebuiltOnlyForANewCode)
{
    // Two drugs share Q99AA01, and data_107 names only Q99 and Q99AA01. The chain for that code
    // therefore has just those two levels, and levels without a name are left out.
    ASSERT_TRUE(Db::Exec(QStringLiteral("INSERT INTO data_108 (nazwa, atc) VALUES ('Zzlek a', 'Q99AA01'), ('Zzlek b', 'Q99AA01'), "
                                        "('Zzlek c', 'C07AB07')")));
    ASSERT_TRUE(Db::Exec(QStringLiteral("INSERT INTO data_107 (KOD_ATC, NAZWA) VALUES ('Q99', 'grupa'), ('Q99AA01', 'substancja')")));
    TMedicine filter;
    filter.Nazwa = QStringLiteral("zzlek");
    TFormListaLekow list(filter);
    list.show();
    auto* tree = Get<QTreeWidget>(&list, "ATCTree");
    ASSERT_EQ(list.Rows().size(), 3);
    // Follows the first child down from the top. Each item must be expanded unless it is a leaf,
    // with at most one child, so the tree is a single path.
    auto chain = [&] {
        QStringList out;
        for (QTreeWidgetItem* item = tree->topLevelItem(0); item; item = item->child(0)) {
            EXPECT_TRUE(item->isExpanded() || item->childCount() == 0);
            EXPECT_LE(item->childCount(), 1);
            out << item->text(0);
        }
        return out;
    };
    // Row 2 holds the C07AB07 drug: one item for each of the code's prefixes of length 1, 3, 4, 5
    // and 7.
    list.SelectRow(2);
    EXPECT_EQ(chain(), (QStringList{"C - Układ sercowo-naczyniowy", "C07 - Leki beta-adrenolityczne", "C07A - Leki beta-adrenolityczne",
                                    "C07AB - Leki beta-adrenolityczne selektywne", "C07AB07 - bisoprolol"}));
    EXPECT_EQ(tree->topLevelItemCount(), 1);
    list.SelectRow(0);
    EXPECT_EQ(chain(), (QStringList{"Q99 - grupa", "Q99AA01 - substancja"}));
    // Keeps the top item to show that selecting another row with the same code does not rebuild
    // the tree.
    QTreeWidgetItem* top = tree->topLevelItem(0);
    list.SelectRow(1); // the same code: the tree stays
    EXPECT_EQ(tree->topLevelItem(0), top);
    // No row selected leaves the tree empty.
    list.SelectRow(-1);
    EXPECT_EQ(tree->topLevelItemCount(), 0);
}

TEST_F(RegistersTest, NewDrugCardPresetsTheUnitAndWantsAName)
{
    TMedicine filter;
    // Browse mode hides the choose button.
    TFormListaLekow list(filter, TFormListaLekow::TMode::Browse);
    list.show();
    EXPECT_FALSE(Get<QPushButton>(&list, "BWybierz")->isVisible());
    // The own base is shown because only there is new enabled.
    list.ShowOwnBase(true);
    QString unit;
    bool okAtStart = true, okWithBlanks = true;
    OnModalOf<TFormKartaLeku>([&](TFormKartaLeku* card) {
        unit = Get<QLineEdit>(card, "EdJM")->text();
        auto* ok = Get<QPushButton>(card, "BOk");
        okAtStart = ok->isEnabled();
        auto* name = Get<QLineEdit>(card, "EdNazwa");
        EXPECT_EQ(card->focusWidget(), name);
        // Blanks alone leave OK off, so a name of spaces does not count.
        TypeText(name, QStringLiteral("   "));
        okWithBlanks = ok->isEnabled();
        name->clear();
        TypeText(name, QStringLiteral("Żel łagodzący"));
        TypeText(Get<QLineEdit>(card, "EdDawka"), QStringLiteral("5%"));
        Click(card, "BOk");
    });
    // The card opens from BNowy; the step above fills it in and saves.
    Click(&list, "BNowy");
    // A new card comes with the unit "op." already filled in.
    EXPECT_EQ(unit, QStringLiteral("op."));
    EXPECT_FALSE(okAtStart);
    EXPECT_FALSE(okWithBlanks);
    ASSERT_EQ(list.Rows().size(), 1);
    const TMedicine stored = ListOwnDrugs().at(0);
    EXPECT_EQ(stored.Nazwa, QStringLiteral("Żel łagodzący"));
    EXPECT_EQ(stored.Dawka, QStringLiteral("5%"));
    EXPECT_EQ(stored.Jm, QStringLiteral("op."));

    // Editing keeps the fields the card does not show; a stored drug's card starts on OK.
    ASSERT_TRUE(Db::Exec(QStringLiteral("UPDATE data_110 SET atc = 'C07AB07', odplat = 3")));
    // The rows are reread after the direct change.
    list.Refill();
    list.SelectRow(0);
    OnModalOf<TFormKartaLeku>([&](TFormKartaLeku* card) {
        // A stored drug's card starts on OK, so Return after editing saves it.
        EXPECT_EQ(card->focusWidget()->objectName(), QStringLiteral("BOk"));
        Get<QLineEdit>(card, "EdPostac")->setText(QStringLiteral("żel"));
        QTest::keyClick(card, Qt::Key_Return);
    });
    QTest::keyClick(Get<QTableView>(&list, "LV"), Qt::Key_Return); // Enter opens the card when browsing
    const TMedicine edited = ListOwnDrugs().at(0);
    EXPECT_EQ(edited.Postac, QStringLiteral("żel"));
    EXPECT_EQ(edited.Atc, QStringLiteral("C07AB07"));
    EXPECT_EQ(edited.Odplatnosc, 3);
}

// When the drug was deleted elsewhere, a failed save reports it and leaves the card open with the
// typed name, while the list keeps the stored name.
TEST_F(RegistersTest, AFailedSaveOfAnOwnDrugKeepsTheCard)
{
    TMedicine own;
    own.Nazwa = QStringLiteral("Syrop");
    ASSERT_TRUE(SaveOwnDrug(own));
    TFormListaLekow list{TMedicine()};
    list.ShowOwnBase(true);
    list.show();
    list.SelectRow(0);
    bool stillOpen = false;
    OnModalOf<TFormKartaLeku>([&](TFormKartaLeku* card) {
        // The row is deleted while the card is open, so the save must fail.
        ASSERT_TRUE(Db::Exec(QStringLiteral("DELETE FROM data_110")));
        Get<QLineEdit>(card, "EdNazwa")->setText(QStringLiteral("Syrop z babki"));
        Click(card, "BOk");
        stillOpen = card->isVisible() && Get<QLineEdit>(card, "EdNazwa")->text() == QStringLiteral("Syrop z babki");
        // The card is rejected so that the modal card ends and Click returns.
        card->reject();
    });
    Click(&list, "BZmien");
    EXPECT_TRUE(stillOpen);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().at(0).text, QStringLiteral("Nie udało się zapisać leku: lek został usunięty w innym oknie."));
    EXPECT_EQ(list.Rows().at(0).Nazwa, QStringLiteral("Syrop"));
}

// A double-click on a main base row accepts the dialog with every field of that drug.
TEST_F(RegistersTest, ChoosingADrugHandsBackAllItsFields)
{
    TMedicine filter;
    filter.Nazwa = QStringLiteral("Acard");
    TFormListaLekow list(filter);
    list.show();
    ASSERT_FALSE(list.Rows().isEmpty());
    DoubleClickRow(Get<QTableView>(&list, "LV"), 0);
    EXPECT_EQ(list.result(), QDialog::Accepted);
    EXPECT_EQ(list.Chosen().Nazwa, QStringLiteral("Acard"));
    EXPECT_EQ(list.Chosen().Atc, QStringLiteral("B01AC06"));
    EXPECT_EQ(list.Chosen().Postac, QStringLiteral("tabl. dojel."));
    EXPECT_EQ(list.Chosen().Dawka, QStringLiteral("150 mg"));
    EXPECT_TRUE(list.Chosen().Jm.isEmpty()); // the quantity's unit: "op."
    EXPECT_EQ(list.Chosen().Opakowanie, QStringLiteral("60 szt."));
    // A chosen main base drug carries a positive id.
    EXPECT_GT(list.Chosen().IdLeku, 0);
}

// The patient list's help button opens topic 30201 and F1 on the drug list opens 30202. Neither
// hands a URL to the opener.
TEST_F(RegistersTest, HelpButtonsAndKeysOpenTheirTopics)
{
    TFormListaPacj patients{TPacjent()};
    patients.show();
    QTest::mouseClick(Get<QToolButton>(&patients, "PicBtn1"), Qt::LeftButton);
    ASSERT_TRUE(HelpWindow());
    EXPECT_EQ(HelpWindow()->Topic(), 30201);
    TFormListaLekow drugs{TMedicine()};
    drugs.show();
    // The drug list is made active so that the F1 key press goes to it.
    QApplication::setActiveWindow(&drugs);
    QTest::keyClick(&drugs, Qt::Key_F1);
    EXPECT_EQ(HelpWindow()->Topic(), 30202);
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(RegistersTest, EveryReachableControlHasAnAccessibleName)
{
    TPacjent p;
    TMedicine m;
    TFormListaPacj patients{TPacjent()};
    TFormKartaPacj patientCard(p, QString());
    TFormListaLekow drugs{TMedicine()};
    TFormKartaLeku drugCard(m);
    // The check sees a control nothing names.
    QDialog bare;
    (new QLineEdit(&bare))->setObjectName(QStringLiteral("EdBezNazwy"));
    bare.show();
    // The check works: the one control with no accessible name is reported by its object name.
    EXPECT_EQ(Unnamed(&bare), QStringList{"EdBezNazwy"});
    // Each of the four dialogs must report no unnamed control; a failure is labelled with the
    // dialog's objectName.
    for (QDialog* d : std::initializer_list<QDialog*>{&patients, &patientCard, &drugs, &drugCard}) {
        d->show();
        EXPECT_EQ(Unnamed(d), QStringList()) << d->objectName().toStdString();
    }
}

TEST_F(RegistersTest, MainMenuOpensBothRegistersForBrowsing)
{
    AddSomePatients();
    // Accepts whatever modal comes first, so that building the main window goes on.
    OnModal([](QWidget* w) { qobject_cast<QDialog*>(w)->accept(); }); // the first-run wizard
    TFormMain window;
    // FormCreate returns whether the main window was built.
    ASSERT_TRUE(window.FormCreate());
    auto* patients = window.findChild<QAction*>("MPacjenci");
    auto* drugs = window.findChild<QAction*>("MLeki");
    ASSERT_TRUE(patients && drugs);
    EXPECT_EQ(patients->text(), QStringLiteral("Pa&cjenci..."));
    EXPECT_EQ(drugs->text(), QStringLiteral("&Leki..."));
    int rows = -1;
    bool choosing = true;
    // Counts the rows and checks the choose button, then rejects so that the modal list ends and
    // trigger returns.
    OnModalOf<TFormListaPacj>([&](TFormListaPacj* list) {
        rows = int(list->Rows().size());
        choosing = Get<QPushButton>(list, "BWybierz")->isVisible();
        list->reject();
    });
    patients->trigger();
    // The five patients added by AddSomePatients.
    EXPECT_EQ(rows, 5);
    EXPECT_FALSE(choosing);
    OnModalOf<TFormListaLekow>([&](TFormListaLekow* list) {
        rows = int(list->Rows().size());
        choosing = Get<QPushButton>(list, "BWybierz")->isVisible();
        list->reject();
    });
    drugs->trigger();
    // The drug register opened from the menu lists every main base drug, since the filter is
    // empty.
    EXPECT_EQ(rows, 740);
    EXPECT_FALSE(choosing);
}
